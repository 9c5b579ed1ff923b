// Ownership of the toolkit's objects, visible where they are held.  A member
// or a local of one of these types holds what it names and releases it when
// it goes; nothing else releases it.  A plain pointer to a toolkit object is
// a view of something another holder keeps (a window keeps its widgets).
// Within one function, g_autoptr(GError), g_autofree and g_auto(GStrv) do
// the same.
#pragma once

#include <gtk/gtk.h>

#include <memory>

namespace marvolt {

// Releases with one C function.
template <auto Release>
struct TReleaseWith {
    void operator()(auto* held) const { Release(held); }
};

// A reference to a GObject, from a function that hands the caller its own.
template <class T>
using TRef = std::unique_ptr<T, TReleaseWith<g_object_unref>>;

// One more reference to an object that others hold too.
template <class T>
TRef<T> AddRef(T* object) {
    return TRef<T>(static_cast<T*>(g_object_ref(object)));
}

using TBytes = std::unique_ptr<GBytes, TReleaseWith<g_bytes_unref>>;
using TSurface = std::unique_ptr<cairo_surface_t, TReleaseWith<cairo_surface_destroy>>;
using TRegion = std::unique_ptr<cairo_region_t, TReleaseWith<cairo_region_destroy>>;
using TFontOptions =
    std::unique_ptr<cairo_font_options_t, TReleaseWith<cairo_font_options_destroy>>;
using TAttrList = std::unique_ptr<PangoAttrList, TReleaseWith<pango_attr_list_unref>>;

// A widget made by its holder, destroyed when the holder goes: a window of
// its own with all it holds, or a child that the holder puts into
// containers and takes out again.  Destroying it takes along every handler
// connected to it.
struct TDestroyWidget {
    void operator()(gpointer widget) const {
        gtk_widget_destroy(GTK_WIDGET(widget));
        g_object_unref(widget);
    }
};

template <class T>
using TWidget = std::unique_ptr<T, TDestroyWidget>;

// Holds a widget, new or built from a layout description.
template <class T>
TWidget<T> HoldWidget(T* widget) {
    g_object_ref_sink(widget);
    return TWidget<T>(widget);
}

// A main-loop source (a timeout, an idle, a child watch) added by its
// holder, removed when the holder goes.  A source whose callback returns
// G_SOURCE_REMOVE says so with Ended() first.
class TSource {
public:
    TSource() = default;
    TSource(const TSource&) = delete;
    TSource& operator=(const TSource&) = delete;
    ~TSource() { Remove(); }

    // Takes the source just added; one held before is removed.
    TSource& operator=(guint id) {
        Remove();
        Id = id;
        return *this;
    }

    bool Active() const { return Id != 0; }
    void Remove() { g_clear_handle_id(&Id, g_source_remove); }
    void Ended() { Id = 0; }

private:
    guint Id = 0;
};

}  // namespace marvolt
