// The frames a page's markup declares, read from the page's bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marvolt::strip {

// The address of every frame the markup declares (iframe and frame src, or
// about:blank without one, an iframe's srcdoc as about:srcdoc, object data,
// embed src), once per element, resolved against the document's address
// (or the markup's <base href>), in Comparable() form.  Comments and the
// text of script, style and the like declare nothing.
std::vector<std::string> FrameAddresses(std::string_view markup, const char* documentAddress);

// An address in the one form in which the engine's requests and the
// markup's addresses are compared: resolved against `base` (nullptr for an
// absolute address), without fragment, scheme and host in lower case, no
// default port; "" when it is no address.
std::string Comparable(std::string_view address, const char* base = nullptr);

}  // namespace marvolt::strip
