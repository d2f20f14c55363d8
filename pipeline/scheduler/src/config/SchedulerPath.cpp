#include "config/SchedulerPath.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "Archiver/FaceZip.h"
#include "CommonKit/FileUtils.h"
#include "Utilities/Tools.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/LogFolder.h"
#include "os/Module.h"

namespace conductor {

namespace {

// The folders outlive every static object of the library: the frame released when the library
// goes (Exports.cpp) releases the workspace, and static objects of two sources go in no set order.
struct Folders {
    std::mutex lock;
    std::unique_ptr<CSchedulerPath> path;
    std::unique_ptr<CWorkspace> workspace;
};

Folders& TheFolders()
{
    static Folders* const folders = new Folders;
    return *folders;
}

// parent + name, created when nothing of that name exists, with "/".
CString SubFolder(const CString& parent, const CString& name)
{
    const CString path = parent + name;
    if (!os::PathExists(path)) os::CreateDirectory(path);
    return path + L"/";
}

// SubFolder for a folder that stays once it is there: `made` tells that it was.
CString KeptSubFolder(const CString& parent, const CString& name, std::atomic<bool>& made)
{
    const CString path = parent + name;
    if (!made.load(std::memory_order_acquire)) {
        if (os::PathExists(path) || os::CreateDirectory(path)) made.store(true, std::memory_order_release);
    }
    return path + L"/";
}

CString WithoutTrailingSeparators(CString path)
{
    path.TrimRight(L"/\\");
    return path;
}

CString ProjectFolderName(int agentId, const CString& key)
{
    CString name;
    name.Format(L"%s-%d", key.GetString(), agentId);
    return name;
}

constexpr const wchar_t* kPackageFolder = L"project";
constexpr const wchar_t* kWorkspaceFolder = L"workspace";

}  // namespace

CSchedulerPath::CSchedulerPath(const CString& exeDir) : m_exeDir(exeDir)
{
    if (!m_exeDir.IsEmpty() && m_exeDir.Right(1) != L"/") m_exeDir += L"/";
}

CString CSchedulerPath::GetConfigDir() const { return SubFolder(m_exeDir, L"config"); }
CString CSchedulerPath::GetWorkspaceDir() const { return KeptSubFolder(m_exeDir, kWorkspaceFolder, m_workspaceMade); }
CString CSchedulerPath::WorkspacePath() const { return m_exeDir + kWorkspaceFolder + L"/"; }
CString CSchedulerPath::GetLogDir() const { return os::LogFolderIn(m_exeDir); }
CString CSchedulerPath::GetConfigFile() const { return GetConfigDir() + L"SchedulerCfg.ini"; }
CString CSchedulerPath::GetMsgDir() const { return KeptSubFolder(GetWorkspaceDir(), L"Msg", m_msgMade); }

void CSchedulerPath::ForgetWorkspace() const
{
    m_msgMade.store(false, std::memory_order_release);
    m_workspaceMade.store(false, std::memory_order_release);
}

CString CSchedulerPath::GetProjectDir(int agentId, const CString& key) const
{
    return SubFolder(GetWorkspaceDir(), ProjectFolderName(agentId, key));
}

CString CSchedulerPath::ProjectPath(int agentId, const CString& key) const
{
    return WorkspacePath() + ProjectFolderName(agentId, key) + L"/";
}

CString CSchedulerPath::GetPackageDir(int agentId, const CString& key) const
{
    return SubFolder(GetProjectDir(agentId, key), kPackageFolder);
}

CString CSchedulerPath::PackagePathInProjectDir(int agentId, const CString& key) const
{
    return GetProjectDir(agentId, key) + kPackageFolder + L"/";
}

CString CSchedulerPath::GetImportFileDir(int agentId, const CString& key) const
{
    return SubFolder(GetProjectDir(agentId, key), L"importfile");
}

CString CSchedulerPath::GetUploadFileDir(int agentId, const CString& key) const
{
    return SubFolder(GetProjectDir(agentId, key), L"uploadfile");
}

CString CSchedulerPath::GetSerialFileDir(int agentId, const CString& key) const
{
    // Not made: the merge makes it with the first serial file it writes, and most packages have none.
    return GetProjectDir(agentId, key) + L"serialfile/";
}

CSchedulerPath& GetSchedulerPath()
{
    Folders& folders = TheFolders();
    std::lock_guard<std::mutex> hold(folders.lock);
    if (!folders.path) folders.path = std::make_unique<CSchedulerPath>(os::GetProgramFolder());
    return *folders.path;
}

void ReleaseSchedulerPath()
{
    Folders& folders = TheFolders();
    std::lock_guard<std::mutex> hold(folders.lock);
    folders.path.reset();
}

void UseSchedulerFolder(const CString& exeDir)
{
    Folders& folders = TheFolders();
    std::lock_guard<std::mutex> hold(folders.lock);
    folders.path = std::make_unique<CSchedulerPath>(exeDir);
}

CWorkspace::CWorkspace(const CSchedulerPath& path)
{
    // The path only: a missing workspace was made here to be removed at once.
    KVX_TOOLS::DeleteNoNullDirectory(path.WorkspacePath().GetString());
    path.ForgetWorkspace();
}

CWorkspace& GetWorkspace()
{
    CSchedulerPath& path = GetSchedulerPath();
    Folders& folders = TheFolders();
    std::lock_guard<std::mutex> hold(folders.lock);
    if (!folders.workspace) folders.workspace = std::make_unique<CWorkspace>(path);
    return *folders.workspace;
}

void ReleaseWorkspace()
{
    Folders& folders = TheFolders();
    std::lock_guard<std::mutex> hold(folders.lock);
    folders.workspace.reset();
}

bool FindBlockFiles(int agentId, const CString& key, BlockFolder& found, std::vector<CString>& files)
{
    const CString folder = GetSchedulerPath().GetWorkspaceDir() + ProjectFolderName(agentId, key);
    if (!os::IsDirectory(folder)) return true;
    found.workDir = folder + L"/";
    if (found.blockDir.IsEmpty()) {
        std::vector<CString> subFolders;
        ListSubFolders(found.workDir, subFolders);
        for (const CString& name : subFolders) {
            std::vector<CString> parts;
            SplitText(name, L"-", parts);
            if (parts.size() == 2 && parts[0] == L"blocksfile") {
                found.blockCount = static_cast<int>(std::wcstol(parts[1].GetString(), nullptr, 10));
                found.blockDir = name + L"/";
                break;
            }
        }
    }
    ListBlockFiles(found.workDir + found.blockDir, files);
    return true;
}

void ListSubFolders(const CString& folder, std::vector<CString>& names)
{
    for (const os::FindEntry& e : os::FindFiles(WithoutTrailingSeparators(folder) + L"/*"))
        if (e.isDirectory) names.push_back(e.name);
}

void ListBlockFiles(const CString& folder, std::vector<CString>& names)
{
    for (const os::FindEntry& e : os::FindFiles(WithoutTrailingSeparators(folder) + L"/*.block"))
        if (!e.isDirectory) names.push_back(e.name);
}

void SplitText(const CString& text, const CString& separator, std::vector<CString>& parts)
{
    CString rest = text;
    if (!separator.IsEmpty()) {
        for (int at = rest.Find(separator); at >= 0; at = rest.Find(separator)) {
            parts.push_back(rest.Left(at));
            rest = rest.Mid(at + separator.GetLength());
        }
    }
    if (!rest.IsEmpty() && rest != separator) parts.push_back(rest);
}

bool IsFolderEmpty(const CString& folder) { return TKVX_TOOLBOX::IsEmptyDirectory(folder) != 0; }

namespace {

CString PackInto(const CString& source, const CString& archive, const PACKER_NS::DeflatedFolder* ahead = nullptr,
                 bool intoMadeFile = false, PACKER_NS::AheadCheck check = PACKER_NS::AheadCheck::Bytes)
{
    if (!os::IsDirectory(source)) return CString();
    const int packed = intoMadeFile ? PACKER_NS::CFaceZip::ZipInto(source, archive, ahead, check)
                                    : PACKER_NS::CFaceZip::Zip(source, archive, ahead, check);
    return packed ? archive : CString();
}

}  // namespace

CString PackFolder(const CString& name, const CString& parent)
{
    const CString source = WithoutTrailingSeparators(parent) + L"/" + name;
    return PackInto(source, source + L".rar");
}

CString PackFolderInto(const CString& name, const CString& parent, const CString& archive,
                       const PACKER_NS::DeflatedFolder* ahead, bool intoMadeFile, PACKER_NS::AheadCheck check)
{
    return PackInto(WithoutTrailingSeparators(parent) + L"/" + name, archive, ahead, intoMadeFile, check);
}

CString PackPubFiles(const CString& workDir)
{
    const CString folder = WithoutTrailingSeparators(workDir);
    return PackInto(folder + L"/pubfiles", folder + L"/tmp.rar");
}

bool UnpackArchive(const CString& archive, const CString& targetDir)
{
    if (!os::PathExists(archive)) return false;
    const CString target = WithoutTrailingSeparators(targetDir);
    if (os::PathExists(target)) PACKER_NS::CFaceZip::DirectDelDir(target, true);
    return PACKER_NS::CFaceZip::UnZip(archive, target) != 0;
}

bool StorePubFilesArchive(const CString& workDir, const std::string& bytes)
{
    const CString folder = WithoutTrailingSeparators(workDir);
    const CString archive = folder + L"/tmp.rar";
    if (!os::WriteFile(archive, bytes)) return false;
    const bool unpacked = UnpackArchive(archive, folder + L"/pubfiles");
    os::DeleteFile(archive);
    return unpacked;
}

int DeleteNullFiles()
{
    DeleteNullFilesIn(GetWaypoints()->GetShellDir());
    return 1;
}

void DeleteNullFilesIn(const CString& folder)
{
    std::vector<CString> files;
    TKVX_TOOLBOX::GetDirFiles(folder, files);
    const CString base = WithoutTrailingSeparators(folder) + L"/";
    for (const CString& name : files)
        if (name.Left(4) == L"null") os::DeleteFile(base + name);
}

}  // namespace conductor
