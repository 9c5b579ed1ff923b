// The page's selections and drags stay in the strip.
//
// The engine reaches the desktop's selections from this process: every
// change of the page's selection (a script's, a text area's select(), an
// editable text's) makes this process the owner of PRIMARY, a copy the owner
// of CLIPBOARD, and a middle click or a paste in the page reads them.  The
// engine asks the toolkit for those clipboards by gtk_clipboard_get_for_display()
// alone, so this program defines that function: the engine's calls resolve
// to it (the toolkit's own calls stay inside the toolkit, which binds its
// symbols to itself), and it hands out clipboards on selections of the
// strip's own instead.  Copy and paste inside the page work as before;
// nothing the page selects reaches the desktop, and nothing of the user's
// reaches the page.
#include "Selections.h"

#include <dlfcn.h>

#include <string>
#include <string_view>

namespace marvolt::strip {

namespace {

// The strip's own selection for a selection of the desktop ("PRIMARY" gives
// "_MARVOLT_STRIP_PRIMARY"); a selection already of the strip stays.
constexpr std::string_view OwnPrefix = "_MARVOLT_STRIP_";

GdkAtom OwnSelection(GdkAtom selection) {
    g_autofree char* name = gdk_atom_name(selection);
    if (std::string_view(name).starts_with(OwnPrefix)) return selection;
    return gdk_atom_intern((std::string(OwnPrefix) + name).c_str(), FALSE);
}

using TGetClipboard = GtkClipboard* (*)(GdkDisplay*, GdkAtom);

TGetClipboard ToolkitGetClipboard() {
    static const auto toolkit =
        reinterpret_cast<TGetClipboard>(dlsym(RTLD_NEXT, "gtk_clipboard_get_for_display"));
    if (!toolkit) g_error("The toolkit has no gtk_clipboard_get_for_display: %s", dlerror());
    return toolkit;
}

// Whatever is dragged out of the page goes without data: the engine's own
// handler has filled it in by now, and a length below zero tells the
// toolkit to refuse the other program's request.
void RefuseDragData(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
    g_debug("A drag out of the page gets no data");
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8, nullptr, -1);
}

}  // namespace

void KeepDragsInside(WebKitWebView* view) {
    gtk_drag_dest_unset(GTK_WIDGET(view));
    g_signal_connect_after(view, "drag-data-get", G_CALLBACK(RefuseDragData), nullptr);
}

}  // namespace marvolt::strip

// The one way the engine reaches a clipboard; see above.
extern "C" GtkClipboard* gtk_clipboard_get_for_display(GdkDisplay* display, GdkAtom selection) {
    using namespace marvolt::strip;
    return ToolkitGetClipboard()(display, OwnSelection(selection));
}
