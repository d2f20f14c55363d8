#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform_server {

// One linear pass over a request envelope before gSOAP reads it. gSOAP 2.8 accepts mismatched end
// tags and characters XML 1.0 forbids, and it looks attributes and namespace declarations up in
// lists, so thousands of them on one element cost it seconds; it bounds only the nesting depth
// (soap->maxlevel). The pass refuses what gSOAP should not see, so a bad envelope costs a fault.
struct XmlLimits {
    std::size_t maxAttributes = 64;              // per element, namespace declarations included
    std::size_t maxNamespaceDeclarations = 256;  // in the whole document
    std::size_t maxDepth = 128;                  // elements open at once
};

// True when `xml` is one well-formed element tree within `limits` (a declaration, comments,
// processing instructions and blanks around it). False with a short reason otherwise: a tag that
// does not match, a character or character reference XML 1.0 does not allow, a document type
// declaration, or a limit passed.
bool PreScanXml(std::string_view xml, const XmlLimits& limits, std::string& why);

}  // namespace platform_server
