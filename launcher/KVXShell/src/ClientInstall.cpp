#include "KVXShell/ClientInstall.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Archiver/FaceZip.h"
#include "os/FileVersion.h"
#include "os/Files.h"

namespace kvxshell {

namespace {

const wchar_t* const kStagingSuffix = L".partial";

// Writes every file and folder of the tree to the disk, so that the rename which follows never
// publishes a folder whose contents a crash could still lose.
bool SyncTree(const std::string& root)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    auto sync = [](const fs::path& path, int flags) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return false;
        const bool ok = ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    };
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status st = it->symlink_status(ec);
        if (ec) return false;
        if (fs::is_regular_file(st) && !sync(it->path(), O_RDONLY)) return false;
        if (fs::is_directory(st) && !sync(it->path(), O_RDONLY | O_DIRECTORY)) return false;
    }
    return !ec && sync(root, O_RDONLY | O_DIRECTORY);
}

CString WithoutSlash(CString path)
{
    while (path.GetLength() > 1 && path.Right(1) == L"/") path = path.Left(path.GetLength() - 1);
    return path;
}

}  // namespace

void KillPointForTests(const char* step)
{
    const char* at = std::getenv("KVX_SHELL_TEST_KILL_AT");
    if (at && std::strcmp(at, step) == 0) ::raise(SIGKILL);
}

CString CClientInstall::StagingDir(const CString& version) const
{
    return m_paths.GetClientRootDir() + L"." + version + kStagingSuffix + L"/";
}

void CClientInstall::RemoveLeftovers() const
{
    const CString root = m_paths.GetClientRootDir();
    for (const os::FindEntry& entry : os::FindFiles(root + L"*.*")) {
        const CString& name = entry.name;
        if (!entry.isDirectory || name.Left(1) != L"." || name.Right(8) != kStagingSuffix) continue;
        DeleteDirTree(root + name, true);
    }
}

bool CClientInstall::Install(const ClientPackage& package, CString& logLine)
{
    logLine.Empty();
    m_installed = ClientEntry();
    // Both name folders of the client root.
    for (const CString* version : {&package.version, &package.installedVersion}) {
        if (!IsClientVersion(*version)) {
            logLine = CString::Formatted(L"版本号%s无效", static_cast<const wchar_t*>(*version));
            return false;
        }
    }
    const CString root = m_paths.GetClientRootDir();
    const CString staging = StagingDir(package.version);
    const CString target = root + package.version + L"/";
    const CString base = root + package.installedVersion + L"/";
    auto fail = [&](const CString& line) {
        logLine = line;
        DeleteDirTree(staging, true);
        // What the download left is of no further use: the next try downloads afresh.
        DeleteDirTree(m_paths.GetShareDir(), false);
        DeleteDirTree(m_paths.GetDownloadDir(), false);
        return false;
    };

    DeleteDirTree(staging, true);
    if (!CreateDirTree(staging)) {
        const int error = errno;
        return fail(CString::Formatted(L"目标路径%s创建失败! 错误码:%d", static_cast<const wchar_t*>(target), error));
    }
    // An incremental package holds only the changes: the installed version is its ground, and a
    // copy that fails fails the install (the package alone would be an incomplete client).
    if (package.incremental && (!os::IsDirectory(base) || !CopyDirTree(base, staging))) {
        const int error = errno;
        return fail(CString::Formatted(L"无法解压文件%s! 错误码:%d", static_cast<const wchar_t*>(package.path), error));
    }
    KillPointForTests("base-copied");
    errno = 0;
    if (!PACKER_NS::CFaceZip::UnZip(package.path, staging)) {
        const int error = errno;
        if (!os::PathExists(package.path))
            return fail(
                CString::Formatted(L"解压文件%s不存在! 错误码:%d", static_cast<const wchar_t*>(package.path), error));
        return fail(CString::Formatted(L"无法解压文件%s! 错误码:%d", static_cast<const wchar_t*>(package.path), error));
    }
    KillPointForTests("unpacking");
    if (!SyncTree(os::NativePath(WithoutSlash(staging)))) {
        const int error = errno;
        return fail(CString::Formatted(L"无法解压文件%s! 错误码:%d", static_cast<const wchar_t*>(package.path), error));
    }

    // Into place: a folder of that version already there (an earlier install of it) is swapped
    // out whole and goes with the staging name.
    const std::string from = os::NativePath(WithoutSlash(staging));
    const std::string to = os::NativePath(WithoutSlash(target));
    const bool swapped = os::IsDirectory(target);
    if (swapped ? !os::ExchangePaths(WithoutSlash(staging), WithoutSlash(target))
                : ::rename(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        return fail(CString::Formatted(L"目标路径%s创建失败! 错误码:%d", static_cast<const wchar_t*>(target), error));
    }
    if (const int fd = ::open(os::NativePath(WithoutSlash(root)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    KillPointForTests("renamed");
    if (swapped) DeleteDirTree(staging, true);

    // The list names the new version before anything of the old one goes.
    const bool carryOver = IsSameMajorMinor(package.installedVersion, package.version) &&
                           IsNewerVersion(package.version, package.installedVersion);
    const bool replaces =
        (package.incremental || carryOver) && package.replaceInstalled && package.installedVersion != package.version;
    if (replaces) m_clients.RemoveEntries(package.installedVersion);
    m_clients.RemoveEntries(package.version);
    m_installed = {target, package.version};
    m_clients.AddClient(m_installed);
    const bool listed = m_clients.Save();
    KillPointForTests("list-saved");
    // A list that could not be saved still names the old version: it stays.
    if (replaces && listed) {
        bool first = true;
        os::DeleteTree(WithoutSlash(base), [&first](const CString&) {
            if (first) KillPointForTests("removing");
            first = false;
        });
    }
    return true;
}

}  // namespace kvxshell
