// The page's selections and drags stay in the strip.
//
// No drag starts in the page (below); what is dragged all the same carries
// no data out of it.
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

// No drag starts in the page: its image would be a window of the page's
// over the whole screen, as large as the page asks, for as long as the
// button is held.  In every frame, before the page's own scripts, a
// listener of the strip's own (in a script world the page cannot reach)
// cancels each drag as it would start.
constexpr char NoDragScript[] =
    "addEventListener('dragstart', event => event.preventDefault(), true);";
constexpr char StripWorld[] = "marvolt-strip";

// A drag the engine starts all the same is cancelled as soon as the toolkit
// has set it up, before its image has been shown.
gboolean CancelDrag(gpointer context) {
    gtk_drag_cancel(GDK_DRAG_CONTEXT(context));
    return G_SOURCE_REMOVE;
}

void DragBegins(GtkWidget*, GdkDragContext* context, gpointer) {
    g_debug("A drag out of the page is cancelled");
    g_idle_add_full(G_PRIORITY_HIGH, CancelDrag, g_object_ref(context), g_object_unref);
}

}  // namespace

void KeepDragsInside(WebKitWebView* view) {
    gtk_drag_dest_unset(GTK_WIDGET(view));
    g_signal_connect_after(view, "drag-data-get", G_CALLBACK(RefuseDragData), nullptr);
    g_signal_connect(view, "drag-begin", G_CALLBACK(DragBegins), nullptr);
    g_autoptr(WebKitUserScript) noDrag = webkit_user_script_new_for_world(
        NoDragScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, StripWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), noDrag);
}

}  // namespace marvolt::strip

// The one way the engine reaches a clipboard; see above.
extern "C" GtkClipboard* gtk_clipboard_get_for_display(GdkDisplay* display, GdkAtom selection) {
    using namespace marvolt::strip;
    return ToolkitGetClipboard()(display, OwnSelection(selection));
}
