#pragma once

#include <string_view>

#include "os/CString.h"

namespace os {

// True when the text names one entry of a folder: not empty, not "." or "..", and without "/", "\" or
// NUL, so a path joined from a folder and this name stays inside that folder.
inline bool IsPlainName(const CString& name)
{
    if (name.IsEmpty() || name == L"." || name == L"..") return false;
    return name.FindOneOf(std::wstring_view(L"/\\\0", 3)) < 0;
}

}  // namespace os
