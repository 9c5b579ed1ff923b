/*
 * Turns a layout file into a map from object id to place, size and style classes in one pass of
 * GLib's markup parser. ReadLayout hands Start, End and Text one TParse as user data: Start notes
 * which property is open, Text stores its value and End closes what Start opened. An object's
 * sizes come while it is open but its place comes in a <packing> after its end, so the state also
 * remembers the object last closed.
 */
#include "Layout.h"

#include <glib.h>

#include <stdexcept>
#include <vector>

namespace marvolt::soak {

namespace {

struct TParse {
    std::map<std::string, TComponent> Components;
    std::vector<std::string> Elements;  // the open elements
    std::vector<std::string> Objects;   // the ids of the open objects
    std::string LastClosed;             // the object a following <packing> belongs to
    std::string Property;               // the property whose text comes next
    bool InPacking = false;
};

const char* Attribute(const char** names, const char** values, const char* wanted) {
    for (; *names; ++names, ++values)
        if (std::string(*names) == wanted) return *values;
    return "";
}

// Start has already pushed the element itself, so its parent is the last but one: with interface,
// object and property open, that is index 1.
bool Within(const TParse& parse, const char* parent) {
    return parse.Elements.size() > 1 && parse.Elements[parse.Elements.size() - 2] == parent;
}

void Start(GMarkupParseContext*, const char* element, const char** names, const char** values,
           gpointer data, GError**) {
    auto& parse = *static_cast<TParse*>(data);
    const std::string name = element;
    parse.Elements.push_back(name);
    parse.Property.clear();
    if (name == "object") {
        parse.Objects.push_back(Attribute(names, values, "id"));
        // Makes the entry at once, so an object with neither sizes nor packing is still in the
        // result, all zeros.
        parse.Components[parse.Objects.back()];
    } else if (name == "packing") {
        parse.InPacking = true;
    } else if (name == "property" && (Within(parse, "object") || Within(parse, "packing"))) {
        parse.Property = Attribute(names, values, "name");
    } else if (name == "class" && Within(parse, "style") && !parse.Objects.empty()) {
        parse.Components[parse.Objects.back()].StyleClasses.insert(
            Attribute(names, values, "name"));
    }
}

void End(GMarkupParseContext*, const char* element, gpointer data, GError**) {
    auto& parse = *static_cast<TParse*>(data);
    const std::string name = element;
    if (name == "object") {
        // Each end overwrites this: for a label inside a button the label is noted first, then the
        // button, so the button's <packing> finds the button.
        parse.LastClosed = parse.Objects.back();
        parse.Objects.pop_back();
    } else if (name == "packing") {
        parse.InPacking = false;
    }
    parse.Elements.pop_back();
    // Whitespace between elements reaches Text too; with no property set it is dropped and never
    // gets to stoi.
    parse.Property.clear();
}

void Text(GMarkupParseContext*, const char* text, gsize length, gpointer data, GError**) {
    auto& parse = *static_cast<TParse*>(data);
    if (parse.Property.empty()) return;
    const std::string value(text, length);
    const auto number = [&] { return std::stoi(value); };
    // The object being placed has left Objects by now; the last entry there would be its
    // container.
    if (parse.InPacking && !parse.LastClosed.empty()) {
        auto& component = parse.Components[parse.LastClosed];
        if (parse.Property == "x") component.X = number();
        if (parse.Property == "y") component.Y = number();
    } else if (!parse.InPacking && !parse.Objects.empty()) {
        auto& component = parse.Components[parse.Objects.back()];
        if (parse.Property == "width-request") component.Width = number();
        if (parse.Property == "height-request") component.Height = number();
    }
}

}  // namespace

std::map<std::string, TComponent> ReadLayout(const std::string& path) {
    gchar* contents = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("cannot read the layout " + path + ": " + message);
    }
    TParse parse;
    const GMarkupParser parser{Start, End, Text, nullptr, nullptr};
    GMarkupParseContext* context =
        g_markup_parse_context_new(&parser, GMarkupParseFlags{}, &parse, nullptr);
    // The second call runs only after a good parse and catches elements left open; whichever fails
    // sets error.
    const bool parsed =
        g_markup_parse_context_parse(context, contents, static_cast<gssize>(length), &error) &&
        g_markup_parse_context_end_parse(context, &error);
    g_markup_parse_context_free(context);
    g_free(contents);
    if (!parsed) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("the layout " + path + " is not well-formed: " + message);
    }
    return parse.Components;
}

}  // namespace marvolt::soak
