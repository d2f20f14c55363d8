#pragma once

#include <utility>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

namespace KVX_TOOLS {

struct StAttrGroup {
    CString name;
    CString label;
    std::vector<std::pair<CString, CString>> attributes;
};

// Cuts a component's attribute text back into groups of name and value pairs. Both operations
// append to the caller's list.
class KVX_API ICompAttrParse {
public:
    virtual ~ICompAttrParse() = default;
    virtual void ParseCompAttr(const CString& text, const CString& label, std::vector<StAttrGroup>& groups) = 0;
    virtual void ParseAttrGroups(const CString& text, std::vector<StAttrGroup>& groups) = 0;
};

}  // namespace KVX_TOOLS

KVX_EXTERN_C KVX_TOOLS::ICompAttrParse* GetCompAttrParse();
