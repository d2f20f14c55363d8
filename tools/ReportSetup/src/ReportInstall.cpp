#include "ReportInstall.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "os/Files.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace reportsetup {

CString ProgramsRoot(const CString& programFolder)
{
    CString root;
    if (const char* dir = std::getenv(os::text::ToUtf8(kProgramsVariable).c_str()); dir && *dir) {
        root = os::text::FromUtf8(dir);
    } else {
        // <root>/<a>/<b>/: the program folder's two levels up.
        root = programFolder;
        for (int level = 0; level < 3; ++level) {
            while (!root.IsEmpty() && root.back() == L'/') root.pop_back();
            if (level < 2) root = root.Left(root.ReverseFind(L'/') + 1);
        }
    }
    if (root.IsEmpty() || root.back() != L'/') root += L'/';
    return root;
}

CString InstalledName(const CString& designName)
{
    CString stem = designName;
    if (stem.GetLength() > 4 && stem.Right(4).CompareNoCase(L".dll") == 0) stem = stem.Left(stem.GetLength() - 4);
    return L"lib" + stem + L".so";
}

bool InstallControlFile(const CString& sourceFolder, const CString& targetFolder, const ControlFile& file)
{
    const CString target = targetFolder + InstalledName(file.designName);
    if (!os::CopyFile(sourceFolder + file.library, target, false)) {
        uikit::MessageBox(file.designName + CString(kCopyFailed), kCaption, uikit::MB_OK);
        return false;
    }
    errno = 0;
    if (!os::registry::CreateKey(kRegistration) || !os::registry::SetString(kRegistration, file.designName, target)) {
        uikit::MessageBox(CString::Formatted(kRegisterFailed, errno), kCaption, uikit::MB_OK);
        return false;
    }
    return true;
}

void InstallReportControl(const CString& sourceFolder, const CString& programsRoot)
{
    const CString targetFolder = programsRoot + kTargetFolder + L"/";
    // An existing folder is fine; a programs root of its own may not exist yet.
    std::error_code ignored;
    std::filesystem::create_directories(os::text::ToUtf8(targetFolder), ignored);
    for (const ControlFile& file : kControlFiles) InstallControlFile(sourceFolder, targetFolder, file);
}

}  // namespace reportsetup
