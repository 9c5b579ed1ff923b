/*
 * Collects the objects placed directly in the object "Layout", in file order, and serves them from
 * lists kept for the life of the program. Start, End and Text share one TParse and tell levels
 * apart by the number of open elements, counted from the layout's own <object>. Current stays on
 * one component from its <object> until its <child> ends, so sizes, style classes and packing all
 * reach it. Components parses the file on first use, and the other lookups select from its list.
 */
#include "Layout.h"

#include <glib.h>

#include <algorithm>
#include <stdexcept>

namespace marvolt::test {

namespace {

// The window's children are the objects in the <child> elements of its
// fixed layout "Layout"; each has its size requests among its properties
// and its place among the packing's.
struct TParse {
    std::vector<TComponent> Components;
    std::vector<std::string> Elements;  // the open elements
    std::vector<std::string> Objects;   // the ids of the open objects
    // With interface, a window object, a child and the layout's object open this is 4; a placed
    // object and its packing are then at 6, their properties at 7 and a style's class at 8.
    int LayoutDepth = -1;               // of the layout's <object>, while open
    TComponent* Current = nullptr;      // the child being read
    std::string Property;               // the property whose text comes next
    bool InPacking = false;
};

const char* Attribute(const char** names, const char** values, const char* wanted) {
    for (; *names; ++names, ++values)
        if (std::string(*names) == wanted) return *values;
    return "";
}

void Start(GMarkupParseContext*, const char* element, const char** names, const char** values,
           gpointer data, GError**) {
    auto& parse = *static_cast<TParse*>(data);
    const std::string name = element;
    parse.Elements.push_back(name);
    parse.Property.clear();
    const int depth = static_cast<int>(parse.Elements.size());
    if (name == "object") {
        const std::string id = Attribute(names, values, "id");
        parse.Objects.push_back(id);
        if (id == "Layout") parse.LayoutDepth = depth;
        // With no layout open the depth is -1, and -1 + 2 would match an object at depth 1; the
        // first test rules that out.
        if (parse.LayoutDepth > 0 && depth == parse.LayoutDepth + 2) {
            TComponent component;
            component.Name = id;
            parse.Components.push_back(component);
            // Taken anew after each push_back, so a reallocation leaves no stale pointer in use.
            parse.Current = &parse.Components.back();
        }
    } else if (!parse.Current) {
        return;
    } else if (name == "packing" && depth == parse.LayoutDepth + 2) {
        parse.InPacking = true;
    } else if (name == "property") {
        const std::string property = Attribute(names, values, "name");
        const bool own = depth == parse.LayoutDepth + 3 && !parse.InPacking;
        const bool packing = parse.InPacking && depth == parse.LayoutDepth + 3;
        // The accessible name is accepted at any depth inside the child, as it may belong to a
        // nested accessible object. Other properties of nested objects are passed over, so they
        // cannot overwrite the child's own sizes.
        if (own || packing || property == "AtkObject::accessible-name") parse.Property = property;
    } else if (name == "class" && depth == parse.LayoutDepth + 4) {
        parse.Current->StyleClasses.insert(Attribute(names, values, "name"));
    }
}

void End(GMarkupParseContext*, const char* element, gpointer data, GError**) {
    auto& parse = *static_cast<TParse*>(data);
    const std::string name = element;
    // Taken before the pop, so it equals the depth Start saw for the same element.
    const int depth = static_cast<int>(parse.Elements.size());
    if (name == "object") {
        parse.Objects.pop_back();
        if (depth == parse.LayoutDepth) parse.LayoutDepth = -1;
    } else if (name == "packing") {
        parse.InPacking = false;
    } else if (name == "child" && depth == parse.LayoutDepth + 1) {
        // Waits for the <child> to end, not the object, because the <packing> in between still
        // writes to Current; nested children end deeper and leave it alone.
        parse.Current = nullptr;
    }
    parse.Elements.pop_back();
    parse.Property.clear();
}

void Text(GMarkupParseContext*, const char* text, gsize length, gpointer data, GError**) {
    auto& parse = *static_cast<TParse*>(data);
    if (parse.Property.empty() || !parse.Current) return;
    const std::string value(text, length);
    TComponent& component = *parse.Current;
    if (parse.Property == "AtkObject::accessible-name") component.AccessibleName = value;
    if (parse.Property == "x") component.Left = std::stoi(value);
    if (parse.Property == "y") component.Top = std::stoi(value);
    if (parse.Property == "width-request") component.Width = std::stoi(value);
    if (parse.Property == "height-request") component.Height = std::stoi(value);
}

std::vector<TComponent> ReadLayout(const char* path) {
    g_autofree gchar* contents = nullptr;
    gsize length = 0;
    g_autoptr(GError) error = nullptr;
    if (!g_file_get_contents(path, &contents, &length, &error))
        throw std::runtime_error(std::string("cannot read the layout description: ") +
                                 error->message);
    TParse parse;
    parse.Components.reserve(128);  // Current points into it
    const GMarkupParser parser{Start, End, Text, nullptr, nullptr};
    g_autoptr(GMarkupParseContext) context =
        g_markup_parse_context_new(&parser, GMarkupParseFlags{}, &parse, nullptr);
    const bool parsed =
        g_markup_parse_context_parse(context, contents, static_cast<gssize>(length), &error) &&
        g_markup_parse_context_end_parse(context, &error);
    if (!parsed)
        throw std::runtime_error(std::string(path) + " is not well-formed: " + error->message);
    if (parse.Components.empty())
        throw std::runtime_error(std::string(path) + " places no components");
    return parse.Components;
}

}  // namespace

// If reading throws, the list stays unset and the next call reads the file again; once read,
// references into it hold until the program's static objects are destroyed.
const std::vector<TComponent>& Components() {
    static const std::vector<TComponent> components = ReadLayout(MARVOLT_LAYOUT_FILE);
    return components;
}

// Returns the first match, as a reference into the kept list; an unknown name throws instead of
// giving an empty rectangle.
const TComponent& Component(const std::string& name) {
    for (const auto& component : Components())
        if (component.Name == name) return component;
    throw std::logic_error("the layout has no component " + name);
}

const std::vector<TComponent>& ClickAreas() {
    static const std::vector<TComponent> areas = [] {
        std::vector<TComponent> found;
        for (const auto& component : Components())
            if (component.StyleClasses.contains("clickarea")) found.push_back(component);
        return found;
    }();
    return areas;
}

// Builds a new list on each call, without the two areas that the soak run also leaves out because
// they end or hide the window.
std::vector<TComponent> KeypadAreas() {
    std::vector<TComponent> keypad;
    for (const auto& area : ClickAreas())
        if (area.Name != "Image2" && area.Name != "Image12") keypad.push_back(area);
    return keypad;
}

}  // namespace marvolt::test
