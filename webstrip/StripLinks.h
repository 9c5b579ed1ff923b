// The links the user clicks in the strip, opened by the calculator.
//
// The user's browser is the user's own program: the calculator starts it,
// not the strip's helper, so it runs as the calculator's user in the
// calculator's namespaces, apart from the strip's processes and their
// bound, and it stays when the calculator ends.  The helper, which decides
// which click gives which address, writes each address followed by a NUL
// byte into a pipe whose other end the calculator reads; the calculator
// opens each address that passes the strip's own check of addresses, and
// nothing else.  A helper that writes more than one address can be long
// without its NUL has the pipe closed.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "Owned.h"

namespace marvolt {

class TStripLinks {
public:
    // The longest address the helper may hand over, NUL excluded.
    static constexpr std::size_t MaxAddressBytes = 8192;
    // The helper's end of the pipe, as the helper finds it.
    static constexpr int HelperDescriptor = 3;

    // The window the browser is started for (its display and screen).
    explicit TStripLinks(GtkWidget* window);
    ~TStripLinks();
    TStripLinks(const TStripLinks&) = delete;
    TStripLinks& operator=(const TStripLinks&) = delete;

    // Makes a new pipe and watches its reading end; returns the end for the
    // helper, -1 when no pipe could be made.
    int Open();
    // Closes this process's copy of the helper's end, once the helper holds
    // it or has not started.
    void HelperStarted();
    // Stops reading and closes both ends.
    void Close();

private:
    static gboolean Readable(gint descriptor, GIOCondition condition, gpointer links);
    bool Read();
    void OpenInBrowser(const std::string& address) const;

    GtkWidget* const Window;
    int Own = -1;
    int Helpers = -1;
    std::string Pending;  // what came after the last NUL
    TSource Watch;
};

}  // namespace marvolt
