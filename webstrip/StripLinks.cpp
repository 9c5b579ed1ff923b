/*
 * Moves NUL-terminated addresses from a non-blocking pipe to the desktop's URI opener, driven by
 * the main loop. Open makes the pipe and its watch, HelperStarted drops the writing end held here,
 * and Readable calls Read until that reports the end. Both descriptors are -1 while closed, so
 * Close can be repeated and Open can follow it.
 */
#include "StripLinks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <glib-unix.h>

#include "StripAddress.h"

namespace marvolt {

TStripLinks::TStripLinks(GtkWidget* window) : Window(window) {}

TStripLinks::~TStripLinks() {
    Close();
}

int TStripLinks::Open() {
    Close();
    int ends[2];
    if (!g_unix_open_pipe(ends, FD_CLOEXEC, nullptr)) return -1;
    Own = ends[0];
    Helpers = ends[1];
    g_unix_set_fd_nonblocking(Own, TRUE, nullptr);
    Watch = g_unix_fd_add(Own, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), Readable,
                          this);
    return Helpers;
}

void TStripLinks::HelperStarted() {
    // While a writing end stays open here, read never returns 0 and the helper's exit goes
    // unnoticed.
    if (Helpers >= 0) close(Helpers);
    Helpers = -1;
}

void TStripLinks::Close() {
    Watch.Remove();
    HelperStarted();
    if (Own >= 0) close(Own);
    Own = -1;
    Pending.clear();
}

gboolean TStripLinks::Readable(gint, GIOCondition, gpointer data) {
    auto& links = *static_cast<TStripLinks*>(data);
    if (links.Read()) return G_SOURCE_CONTINUE;
    // Returning G_SOURCE_REMOVE destroys the source, so Watch learns of it before Close calls
    // Remove.
    links.Watch.Ended();
    links.Close();
    return G_SOURCE_REMOVE;
}

// False once the pipe has nothing more to give: the helper closed it, or
// wrote more than an address.
bool TStripLinks::Read() {
    char buffer[4096];
    const ssize_t got = read(Own, buffer, sizeof buffer);
    if (got < 0) return errno == EAGAIN || errno == EINTR;
    if (got == 0) return false;
    Pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = Pending.find('\0')) != std::string::npos;) {
        OpenInBrowser(Pending.substr(0, end));
        Pending.erase(0, end + 1);
    }
    // Only the unfinished tail counts: 8192 bytes may wait, 8193 end the reading.
    return Pending.size() <= MaxAddressBytes;
}

void TStripLinks::OpenInBrowser(const std::string& address) const {
    try {
        CheckStripAddress(address);
    } catch (const EStripAddressError& error) {
        g_message("The web strip's link is not opened: %s", error.what());
        return;
    }
    GtkWidget* toplevel = gtk_widget_get_toplevel(Window);
    g_autoptr(GError) error = nullptr;
    if (!gtk_show_uri_on_window(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
                                address.c_str(), GDK_CURRENT_TIME, &error))
        g_message("Cannot open %s: %s", address.c_str(), error->message);
}

}  // namespace marvolt
