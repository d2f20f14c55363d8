#include "LocalLibrary.h"

#include <string>

#include "LibraryLog.h"
#include "os/Files.h"
#include "os/Registry.h"

namespace library_fetch {

CString TrimTrailing(CString text, const wchar_t* set)
{
    const std::wstring chars(set);
    while (!text.IsEmpty() && chars.find(text[text.GetLength() - 1]) != std::wstring::npos)
        text = text.Left(text.GetLength() - 1);
    return text;
}

CString TrimFolder(CString folder)
{
    while (folder.GetLength() > 1 && (folder.Right(1) == L"/" || folder.Right(1) == L"\\"))
        folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

bool IsNamePart(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c == L'/' || c == L'\\' || c == L'\0') return false;
    }
    return true;
}

bool InstalledRoot(CString& root)
{
    const os::registry::Key key{os::registry::Root::LocalMachine, L"SOFTWARE\\Tavrelsoft"};
    if (!os::registry::KeyExists(key)) {
        WriteLog(L"打开tavrelsoft注册表失败。");
        return false;
    }
    // Read whatever its length: a fixed buffer would take a long root for a missing one.
    std::wstring value;
    if (!os::registry::GetString(key, L"LibraryPath", value)) {
        WriteLog(L"读取tavrelsoft注册表LibraryPath项失败，可能没有安装造价公共库。");
        return false;
    }
    if (value.empty()) {
        WriteLog(L"造价公共库目录为空。");
        return false;
    }
    if (!os::PathExists(CString(value))) {
        WriteLog(L"造价公共库目录不存在。");
        return false;
    }
    root = value;
    return true;
}

bool FindInTree(const CString& folder, const CString& name, CString& path)
{
    const CString base = TrimFolder(folder);
    for (const os::FindEntry& entry : os::FindFiles(base + L"/*.*")) {
        if (entry.isDirectory) {
            if (entry.name.Left(1) != L"." && FindInTree(base + L"/" + entry.name, name, path)) return true;
        } else if (!entry.isLink && entry.name == name) {
            path = base + L"/" + entry.name;
            return true;
        }
    }
    return false;
}

}  // namespace library_fetch
