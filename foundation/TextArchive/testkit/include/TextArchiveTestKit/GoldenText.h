#pragma once

// Pieces of expected archive texts for the byte-exact tests of record headers.

#include <string>

#include "os/TextCodec.h"

namespace TextArchiveTestKit {

// What every archive text starts with: its signature and the library version that wrote it.
inline const std::string kHeader = "22 serialization::archive 9";

// The raw UTF-16LE bytes a text is written as.
inline std::string U16(const std::wstring& s) { return os::text::ToUtf16Le(s); }

inline std::string Repeat(const std::string& piece, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += piece;
    return s;
}

}  // namespace TextArchiveTestKit
