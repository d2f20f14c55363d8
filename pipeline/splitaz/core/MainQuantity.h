#pragma once

#include <map>

#include "os/CString.h"

namespace AZBlock {

// Type code (and "QTXM", "电缆桥架\电缆头") -> the name of the block's main quantity.
using MainQuantityRules = std::map<CString, CString, os::text::Utf16Less>;

// The 198 type codes, "QTXM" (twice) and the cable head, one AddMainQuantityRule each.
void InitMainQuantityRules(MainQuantityRules& rules);
// The first value of a key stays.
void AddMainQuantityRule(MainQuantityRules& rules, const CString& key, const CString& name);
// "#" for a key without a rule.
CString GetMainQuantityName(const MainQuantityRules& rules, const CString& key);

}  // namespace AZBlock
