#include "CommonKit/VersionText.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <vector>

namespace TKVX_TOOLBOX {

namespace {

constexpr size_t kMinPieces = 3;

std::vector<int64_t> VersionPieces(const CString& text)
{
    std::vector<int64_t> pieces;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find(L'.', start);
        const std::wstring piece = text.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start);
        pieces.push_back(std::wcstoll(piece.c_str(), nullptr, 10));
        if (dot == std::wstring::npos) break;
        start = dot + 1;
    }
    return pieces;
}

}  // namespace

int CompareVersionText(const CString& a, const CString& b)
{
    std::vector<int64_t> left = VersionPieces(a), right = VersionPieces(b);
    const size_t length = std::max({left.size(), right.size(), kMinPieces});
    left.resize(length, 0);
    right.resize(length, 0);
    if (left < right) return -1;
    return left == right ? 0 : 1;
}

}  // namespace TKVX_TOOLBOX
