// marvolt-strip: the calculator's web strip, in a process of its own.
//
//   marvolt-strip SOCKET-WINDOW-ID ADDRESS
//
// Shows the page at ADDRESS (http or https) in a GtkPlug that it embeds over
// XEmbed into the calculator's GtkSocket SOCKET-WINDOW-ID (decimal, or hex
// with 0x).  The page comes from the internet and is treated as hostile: it
// may show itself in the strip's rectangle and nothing else.  It cannot
// navigate anywhere, open windows or dialogs, download, print, play or record
// media, ask for permissions, keep anything on disk, take the keyboard or
// reach the desktop's selections; a link the user clicks goes to the
// calculator, through the pipe it hands over as descriptor 3, and opens in
// the user's own browser.  The engine runs it in its sandbox, and one watch bounds the
// memory and processor time of this process and every process below it.
// Its connections all go through this process's network proxy, which
// reaches only the public network and bounds the traffic.
// Whatever the page does, it can only end up "unavailable": this process
// then exits and the calculator shows its own message in the strip.
//
// The process ends with its parent: the calculator starts it with
// PR_SET_PDEATHSIG, as the leader of a process group that the engine's web
// and network processes join, and ends that group when this process has
// ended.  The engine may abort this process (SIGTRAP) when one of its own
// processes dies while starting; the calculator takes any end but status 0
// as "unavailable".
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <set>
#include <string>
#include <vector>

#include "Owned.h"

namespace marvolt::strip {

enum TExitStatus : int {
    ExitGone = 0,         // the calculator went away, or SIGTERM, SIGINT, SIGHUP
    ExitUsage = 2,        // wrong arguments, or no display
    ExitUnavailable = 3,  // the page cannot be shown
    ExitNotEmbedded = 4,  // the plug was never embedded
};

// The page's frames: once the page's markup has arrived, the addresses of
// the frames it declares that have not loaded yet; until then, the frames'
// loads waiting for it (each decision holds a reference).
struct TFrames {
    bool MarkupRead = false;
    std::vector<std::string> Unloaded;
    std::vector<TRef<WebKitPolicyDecision>> Waiting;
};

// The one strip of the process.
struct TStrip {
    TWidget<GtkWidget> Plug;  // the plug the calculator embeds, with the view inside
    WebKitWebView* View = nullptr;
    const char* Address = nullptr;
    bool PageRequested = false;  // the page's one load has been let through
    bool LoadStarted = false;    // ... has started
    bool FirstLoadDone = false;  // ... and finished: from now on nothing loads
    bool Secure = false;         // the page's load is on https: no redirect leaves it
    TFrames Frames;
    bool GestureUnused = false;  // the user's last click or key in the page opened nothing yet
    std::set<guint16> KeysDown;  // the keys held in the page, by hardware code
    bool Finishing = false;
    int ExitCode = ExitGone;
    TSource UnresponsiveTimer;  // while the web process does not answer
};

// Leaves the main loop; main() then takes the view down, ends the engine's
// processes and exits with the status of the first call.
void Finish(TStrip& strip, int status);

// The page cannot be shown, for the reason given (for the log).
void Unavailable(TStrip& strip, const char* why);

// Only http and https addresses are pages.
bool IsWebAddress(const char* uri);

}  // namespace marvolt::strip
