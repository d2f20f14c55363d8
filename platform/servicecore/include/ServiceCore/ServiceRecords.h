#pragma once

#include <vector>

#include "os/CString.h"

// Plain records that the interfaces of several service add-ins share, declared once here so a
// caller can hand the same list to any of them.

// One dimension filter of an area or list query: the dimension's name, the comparison (a decimal
// mode number or an operator such as "==", as the service expects) and the values it compares with.
// Each service decides how the three go on the wire.
struct StDimFilter {
    CString name;
    CString mode;
    std::vector<CString> values;
};
