// The frames a page's markup declares.  A small reading of HTML's tags, as
// far as frames go: tags, their attributes (quoted or not, with character
// references), comments and the elements whose content is text.  It need
// not be exact: an address it finds that the engine would not load only
// lets the page load that address once more; one it misses is a frame that
// does not load.
#include "FrameMarkup.h"

#include <glib.h>

#include <algorithm>
#include <map>
#include <utility>

namespace marvolt::strip {

namespace {

// Elements whose content is text up to their end tag, never markup.
constexpr std::string_view TextElements[] = {"script",   "style",    "textarea", "title",
                                             "xmp",      "iframe",   "noembed",  "noframes",
                                             "noscript", "plaintext"};

// The frame an element declares: the attribute that holds its address (a
// frame without one shows an empty document, about:blank).
constexpr std::pair<std::string_view, std::string_view> FrameAttributes[] = {
    {"iframe", "src"},
    {"frame", "src"},
    {"object", "data"},
    {"embed", "src"},
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return g_ascii_tolower(c); });
    return lower;
}

// The character references of an attribute value replaced by their text.
std::string Unescaped(std::string_view value) {
    static const std::map<std::string_view, std::string_view> named = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::size_t end = value[i] == '&' ? value.find(';', i) : std::string_view::npos;
        if (end == std::string_view::npos) {
            text += value[i];
            continue;
        }
        const std::string_view name = value.substr(i + 1, end - i - 1);
        if (const auto found = named.find(name); found != named.end()) {
            text += found->second;
        } else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits(name.substr(hex ? 2 : 1));
            char character[6];
            text.append(character, g_unichar_to_utf8(static_cast<gunichar>(g_ascii_strtoull(
                                                         digits.c_str(), nullptr, hex ? 16 : 10)),
                                                     character));
        } else {
            text += value.substr(i, end - i + 1);
        }
        i = end;
    }
    return text;
}

// An address as an attribute holds it: around it and within it, the white
// space that the engine drops.
std::string AddressIn(std::string_view value) {
    std::string address;
    for (const char c : Unescaped(value))
        if (c != '\t' && c != '\n' && c != '\r') address += c;
    const auto first = std::find_if_not(address.begin(), address.end(), IsSpace);
    const auto last = std::find_if_not(address.rbegin(), address.rend(), IsSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

// One start tag: its name and its attributes (the first of each name).
struct TTag {
    std::string Name;
    std::map<std::string, std::string> Attributes;
};

// Reads the start tag whose name begins at `at`; returns where it ends, or
// the markup's end for a tag left open, which declares nothing.
std::size_t ReadTag(std::string_view markup, std::size_t at, TTag& tag) {
    std::size_t i = at;
    while (i < markup.size() && g_ascii_isalnum(markup[i])) ++i;
    tag.Name = Lower(markup.substr(at, i - at));
    while (i < markup.size() && markup[i] != '>') {
        if (IsSpace(markup[i]) || markup[i] == '/') {
            ++i;
            continue;
        }
        const std::size_t nameStart = i++;
        while (i < markup.size() && !IsSpace(markup[i]) && markup[i] != '/' && markup[i] != '>' &&
               markup[i] != '=')
            ++i;
        const std::string name = Lower(markup.substr(nameStart, i - nameStart));
        while (i < markup.size() && IsSpace(markup[i])) ++i;
        std::string_view value;
        if (i < markup.size() && markup[i] == '=') {
            ++i;
            while (i < markup.size() && IsSpace(markup[i])) ++i;
            if (i < markup.size() && (markup[i] == '"' || markup[i] == '\'')) {
                const std::size_t end = markup.find(markup[i], i + 1);
                value = markup.substr(i + 1, std::min(end, markup.size()) - i - 1);
                i = end == std::string_view::npos ? markup.size() : end + 1;
            } else {
                const std::size_t valueStart = i;
                while (i < markup.size() && !IsSpace(markup[i]) && markup[i] != '>') ++i;
                value = markup.substr(valueStart, i - valueStart);
            }
        }
        tag.Attributes.emplace(name, value);
    }
    return i;
}

// Where the text of a text element ends: at its end tag, or at the end.
std::size_t TextEnd(std::string_view markup, std::size_t from, const std::string& name) {
    for (std::size_t i = markup.find("</", from); i != std::string_view::npos;
         i = markup.find("</", i + 2))
        if (markup.size() - i - 2 >= name.size() &&
            g_ascii_strncasecmp(markup.data() + i + 2, name.c_str(), name.size()) == 0)
            return i;
    return markup.size();
}

}  // namespace

std::string Comparable(std::string_view address, const char* base) {
    g_autofree char* resolved = g_uri_resolve_relative(base, std::string(address).c_str(),
                                                       G_URI_FLAGS_PARSE_RELAXED, nullptr);
    if (!resolved) return {};
    g_autoptr(GUri) uri =
        g_uri_parse(resolved,
                    static_cast<GUriFlags>(G_URI_FLAGS_PARSE_RELAXED | G_URI_FLAGS_ENCODED |
                                           G_URI_FLAGS_SCHEME_NORMALIZE),
                    nullptr);
    if (!uri) return {};
    g_autofree char* scheme = g_ascii_strdown(g_uri_get_scheme(uri), -1);
    g_autofree char* host =
        g_uri_get_host(uri) ? g_ascii_strdown(g_uri_get_host(uri), -1) : nullptr;
    g_autoptr(GUri) lower =
        g_uri_build(static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE),
                    scheme, g_uri_get_userinfo(uri), host, g_uri_get_port(uri), g_uri_get_path(uri),
                    g_uri_get_query(uri), nullptr);
    g_autofree char* text = g_uri_to_string(lower);
    return text;
}

std::vector<std::string> FrameAddresses(std::string_view markup, const char* documentAddress) {
    std::vector<std::string> frames;
    std::string base = documentAddress;
    bool baseSet = false;
    for (std::size_t i = markup.find('<'); i != std::string_view::npos; i = markup.find('<', i)) {
        if (markup.substr(i, 4) == "<!--") {
            const std::size_t end = markup.find("-->", i + 4);
            i = end == std::string_view::npos ? markup.size() : end + 3;
            continue;
        }
        ++i;
        if (i >= markup.size() || !g_ascii_isalpha(markup[i])) continue;
        TTag tag;
        i = ReadTag(markup, i, tag);
        if (i >= markup.size()) break;
        const auto attribute = [&](const char* name) -> const std::string* {
            const auto found = tag.Attributes.find(name);
            return found == tag.Attributes.end() ? nullptr : &found->second;
        };
        if (tag.Name == "base" && !baseSet && attribute("href")) {
            const std::string resolved = Comparable(AddressIn(*attribute("href")), base.c_str());
            if (!resolved.empty()) base = resolved;
            baseSet = true;
        }
        for (const auto& [element, source] : FrameAttributes) {
            if (tag.Name != element) continue;
            const std::string* address = attribute(std::string(source).c_str());
            const std::string text = address ? AddressIn(*address) : std::string();
            if (tag.Name == "iframe" && attribute("srcdoc")) {
                frames.push_back("about:srcdoc");
            } else if (!text.empty()) {
                const std::string frame = Comparable(text, base.c_str());
                if (!frame.empty()) frames.push_back(frame);
            } else if (tag.Name == "iframe" || tag.Name == "frame") {
                frames.push_back("about:blank");
            }
        }
        if (std::find(std::begin(TextElements), std::end(TextElements), tag.Name) !=
            std::end(TextElements))
            i = TextEnd(markup, i, tag.Name);
    }
    return frames;
}

}  // namespace marvolt::strip
