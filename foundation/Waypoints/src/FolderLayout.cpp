#include "FolderLayout.h"

#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

#include "PathRules.h"
#include "os/Files.h"
#include "os/Guid.h"
#include "os/Module.h"
#include "os/TextCodec.h"
#include "os/Time.h"

namespace waypoints {

CString ComposeFolder(const CString& base, const CString& name)
{
    const CString path = base + name;
    if (!os::PathExists(path)) os::CreateDirectory(path);
    // An empty name (no one signed in yet) gives the base itself, not a doubled '/'.
    return (!path.IsEmpty() && path.back() == L'/') ? path : path + L"/";
}

CString SettingsFile(const CString& folder, const wchar_t* file, const FolderLayout& layout, const wchar_t* templ)
{
    const CString target = folder + file;
    if (os::PathExists(target)) return target;
    // Templates the installation lacks, by the layout's root and name: the installation does not change while
    // the program runs, so each is looked for once, not at every call that finds its settings file missing.
    static std::mutex lock;
    static std::set<std::wstring> missing;
    const std::wstring key = std::wstring(layout.Root().c_str()) + L'\n' + templ;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (missing.count(key) != 0) return target;
    }
    const CString source = layout.Template() + templ;
    if (!os::CopyFile(source, target, true) && !os::PathExists(source)) {
        const std::lock_guard<std::mutex> guard(lock);
        missing.insert(key);
    }
    return target;
}

CString FolderLayout::NewTempFolder() const { return ComposeFolder(GuidTemp(), os::GuidToHex32(os::NewGuid())); }

bool FolderLayout::ClearGuidTemp() const
{
    const CString folder = Temp() + kFixedTempFolder;
    const CString log = Log() + kLocalLogFile;
    return os::DeleteTree(folder, [&log](const CString& file) {
        const CString line = os::FormatLocalTime(L"%Y-%m-%d %H:%M:%S") + L"删除文件：" + file + L"\r\n";
        os::AppendToFile(log, os::text::ToGbk(line));
    });
}

bool FolderLayout::InstallBase(CString& base) const { return InstallBaseOf(root_, base); }

CString FolderLayout::Data() const
{
    // $KVX_DATA_DIR stands in for the data folder of the running program's own installation: every test
    // points itself and the programs of the build it runs at a folder of its own so, and the build's data
    // folder stays as an installation holds it; a user's run never sets it. A root elsewhere (a test's
    // own installation tree) keeps its "data/".
    const char* dir = std::getenv("KVX_DATA_DIR");
    if (dir && *dir && root_ == os::GetProgramFolder()) {
        CString folder = os::text::FromUtf8(dir);
        if (folder.back() != L'/') folder += L'/';
        return ComposeFolder(folder, CString());
    }
    CString base;
    return ComposeFolder(InstallBase(base) ? base : root_, kDataFolder);
}

CString FolderLayout::Shell() const
{
    CString base;
    return ComposeFolder(InstallBase(base) ? base : root_, kShellFolder);
}

}  // namespace waypoints
