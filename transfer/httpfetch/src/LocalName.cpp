#include "LocalName.h"

#include "DownloadKinds.h"

namespace httpfetch {

CString FileNameSafe(const CString& text)
{
    CString safe = text;
    for (wchar_t& c : safe) {
        if (c < 0x20 || c == 0x7f || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos) c = L'_';
    }
    return safe;
}

CString MakeLocalName(const Ferry::DownProjXUnit& task)
{
    CString name = FileNameSafe(task.ProjName);
    if (task.Unpack) name += L"_" + FileNameSafe(task.ProjKey);
    // "." and ".." (and nothing at all) would name the folder or its parent, not a file in it.
    if (name.find_first_not_of(L'.') == CString::npos)
        name = CString(L'_', name.GetLength() > 0 ? name.GetLength() : 1);
    if (task.ProjType == kTypeCost) name += L".qvzj";
    else if (task.DLType == kKindQuantity3D) name += L".hsf";
    else if (task.ProjType == kTypeCivil || task.ProjType == kTypeRebar || task.ProjType == kTypeInstall)
        name += L".kvx";
    return name;
}

}  // namespace httpfetch
