#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "os/CString.h"

namespace report::detail {

// A template file as read: elements with their attributes, in document order. Kept by the report
// so Reset can build the model again without reading the file.
struct TemplateElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // UTF-8
    std::vector<TemplateElement> children;
    std::string where;  // "<report>/<detailGrid>/<column> 3", for messages
};

// Reads `path` (UTF-8 XML; no document type, so no entities; nothing fetched). On failure the text
// says what is wrong, with the line for a file that is not well-formed.
std::shared_ptr<const TemplateElement> ReadTemplateTree(const CString& path, CString& error);

}  // namespace report::detail
