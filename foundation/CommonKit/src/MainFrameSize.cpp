#include "CommonKit/MainFrameSize.h"

#include <cstdlib>

#include "ToolboxPaths.h"
#include "os/Files.h"
#include "os/Profile.h"

namespace TKVX_TOOLBOX {
namespace {

constexpr const wchar_t* kSection = L"TKVXMAINFRAMESIZE";
constexpr const wchar_t* kWidthKey = L"WIDTH";
constexpr const wchar_t* kHeightKey = L"HEIGTH";  // spelled so in the stored files
constexpr const wchar_t* kMaxSizeKey = L"ISMAXSIZE";
// The frame's border and caption on top of the client size.
constexpr int kBorderWidth = 8;
constexpr int kCaptionHeight = 34;
constexpr int kValueChars = 30;

CString SizeFile(int nKind)
{
    if (nKind == kMainFrameKindManager) return paths::ConfigDir() + L"Mnglog.ini";
    if (nKind == kMainFrameKindClient) return paths::ConfigDir() + L"Clientlog.ini";
    return CString();
}

int ReadNumber(const CString& file, const wchar_t* key)
{
    const CString value = os::GetPrivateProfileString(kSection, key, L"", file, kValueChars);
    return static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
}

}  // namespace

void WriteMainFrameSizeToFile(int nWidth, int nHeight, int nMaxSize, int nKind)
{
    const CString file = SizeFile(nKind);
    if (file.IsEmpty()) return;
    os::SetFileAttributes(file, os::kAttrNormal);
    os::WritePrivateProfileString(kSection, kWidthKey, CString::Formatted(L"%d", nWidth + kBorderWidth), file);
    os::WritePrivateProfileString(kSection, kHeightKey, CString::Formatted(L"%d", nHeight + kCaptionHeight), file);
    os::WritePrivateProfileString(kSection, kMaxSizeKey, CString::Formatted(L"%d", nMaxSize), file);
}

void GetMainFrameSize(int& nWidth, int& nHeight, int& nMaxSize, int nKind)
{
    const CString file = SizeFile(nKind);
    nWidth = ReadNumber(file, kWidthKey);
    nHeight = ReadNumber(file, kHeightKey);
    nMaxSize = ReadNumber(file, kMaxSizeKey) == 1 ? 1 : 0;
}

}  // namespace TKVX_TOOLBOX
