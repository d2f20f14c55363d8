#include "ReportCommon/ExportPlace.h"

#include <algorithm>

#include "os/ConfigFolder.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "uikit/Prompter.h"

namespace ReportCommon {

namespace {
// The user's settings folder: the program folder is the installation's, shared by its users and
// shipped as built, so nothing a run remembers goes there.
CString SettingFile() { return CString(os::UserConfigFolder()) + L"/setting.ini"; }
}  // namespace

CString ExportFolder()
{
    // Until the user chose a folder, the home folder: the program folder is the installation's, not the user's.
    const CString folder = os::GetPrivateProfileString(L"export", L"dir", L"", SettingFile());
    return folder.IsEmpty() ? CString(os::UserHomeFolder()) + L"/" : folder;
}

bool ConfirmExportFile(const CString& file)
{
    if (os::PathExists(file) &&
        uikit::MessageBox(L"文件已存在,是否覆盖？", L"提示", uikit::MB_OKCANCEL | uikit::MB_ICONWARNING) != uikit::IDOK)
        return false;
    const int slash = std::max(file.ReverseFind(L'/'), file.ReverseFind(L'\\'));
    os::EnsurePrivateFolder(os::UserConfigFolder());
    os::WritePrivateProfileString(L"export", L"dir", file.Left(slash + 1), SettingFile());
    return true;
}

}  // namespace ReportCommon
