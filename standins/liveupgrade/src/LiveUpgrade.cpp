/*
 * Carries a launcher upgrade from the decoded hand-off to a replaced folder, in steps the caller
 * runs in order: read the hand-off, download, install, start. An Install value takes the folder,
 * client type, hand-off and status callback from step to step, and a failing step leaves its text
 * in the caller's reason. The installation builds the new version beside the launcher's folder and
 * exchanges the two at the end, so a failure before that leaves the installed program files as
 * they were. The download can run while the old launcher is still up; the installation waits for
 * it to end.
 */
#include "LiveUpgrade.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "Archiver/FaceZip.h"
#include "SoapEnv/ClientContext.h"
#include "Swarm/P2SPDownload.h"
#include "UpgradeSoapQVUpgradeModuleFileWebServiceServiceSoapBindingProxy.h"
#include "os/FileLock.h"
#include "os/FileVersion.h"
#include "os/Files.h"
#include "os/NamedMapping.h"
#include "os/Process.h"
#include "os/Profile.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"

namespace liveupgrade {

namespace fs = std::filesystem;

namespace {

// The last field read is the four-byte file size at offset 845, so 845 + 4 = 849 bytes must be
// there.
constexpr std::size_t kInfoBytes = 849;
constexpr auto kPoll = std::chrono::milliseconds(200);
constexpr auto kDownloadLimit = std::chrono::minutes(10);

// Little-endian, put together byte by byte because the fields sit at odd offsets such as 1 and
// 845. The bytes 07 00 00 00 give 7. Widening to unsigned first keeps a high top byte from being
// shifted into a signed int.
std::int32_t Int32(const unsigned char* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// A text that fills its field has no terminator; the search stops at the width and the whole field
// is taken.
std::string Text(const unsigned char* p, std::size_t width)
{
    const auto* end = static_cast<const unsigned char*>(std::memchr(p, 0, width));
    return std::string(reinterpret_cast<const char*>(p), end ? static_cast<std::size_t>(end - p) : width);
}

// Empty parts are kept, so "a::b" gives "a", "" and "b", and an empty text gives one empty part.
// The caller can therefore check the exact number of fields.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Every regular file and folder of `from` into `to`; links are never followed nor copied.
bool CopyTree(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return false;
    for (fs::recursive_directory_iterator it(from, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        // Asks about the entry itself, so a link to a folder is seen as a link and not as a folder
        // to create.
        const fs::file_status status = it->symlink_status(ec);
        if (ec) return false;
        const fs::path target = to / fs::relative(it->path(), from, ec);
        if (fs::is_directory(status)) {
            fs::create_directories(target, ec);
        } else if (fs::is_regular_file(status)) {
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
        } else if (fs::is_symlink(status)) {
            it.disable_recursion_pending();
        }
        if (ec) return false;
    }
    // The loop also ends when opening the folder or stepping on fails; only the error code tells
    // that from a finished walk.
    return !ec;
}

// The package over the copy; shconfig's files stay the user's, but for shellversion.ini, which
// carries the new version.
bool Overlay(const fs::path& unpacked, const fs::path& copy)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(unpacked, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), unpacked, ec);
        const fs::file_status status = it->symlink_status(ec);
        const fs::path target = copy / rel;
        if (fs::is_directory(status)) {
            fs::create_directories(target, ec);
        } else if (fs::is_regular_file(status)) {
            // An existing shconfig/shellcfg.ini is left alone, while a shconfig file the copy
            // lacks is still installed.
            const bool userFile = rel.begin() != rel.end() && *rel.begin() == "shconfig" &&
                                  rel != fs::path("shconfig/shellversion.ini") && fs::exists(target);
            if (!userFile) {
                // A file that replaces one keeps its mode (a program stays runnable: the archive
                // carries no modes).
                const bool replaces = fs::exists(fs::symlink_status(target));
                // Read before the copy, which can change the target's mode.
                const fs::perms mode = replaces ? fs::symlink_status(target).permissions() : fs::perms::none;
                fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
                if (!ec && replaces) fs::permissions(target, mode, ec);
            }
        }
        if (ec) return false;
    }
    return !ec;
}

// Every file of the tree on the disk before the swap.
void SyncTree(const fs::path& root)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        // Folders open read-only too, so their entries are synced as well as file contents.
        // O_NOFOLLOW makes the open fail on a link, which is then passed over.
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    // The walk yields what is below the root but not the root itself.
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Without its trailing slash the path can take a suffix: "/a/shell/" becomes "/a/shell", and
// "/a/shell.upgrade" is then a sibling, not something inside the folder. A lone "/" stays.
fs::path FolderPath(const CString& folder)
{
    std::string native = os::NativePath(folder);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return native;
}

}  // namespace

bool ReadHandOff(int argc, char** argv, HandOff& handOff, CString& reason)
{
    const std::vector<std::string> fields = argc == 2 ? Split(argv[1], ':') : std::vector<std::string>();
    // A process id that is zero, negative or no number is refused here. The fifth field must be
    // present, but its value is not looked at.
    if (fields.size() != 5 || fields[0] != "KVXShell.exe" || std::atoi(fields[1].c_str()) <= 0 || fields[2].empty() ||
        fields[3].empty()) {
        reason = kBadCommandLine;
        return false;
    }
    handOff.launcherPid = std::atoi(fields[1].c_str());
    handOff.infoBlock = os::text::FromGbk(fields[2]);
    handOff.reservedBlock = os::text::FromGbk(fields[3]);
    auto info = os::NamedMapping::Open(handOff.infoBlock);
    auto reserved = os::NamedMapping::Open(handOff.reservedBlock);
    // The size check covers the fixed offsets read below. The reserved block only has to exist;
    // its content is not read.
    if (!info || !reserved || info->Size() < kInfoBytes) {
        reason = L"无法读取升级信息";
        return false;
    }
    const unsigned char* p = info->Data();
    // The values are copied out, so the hand-off does not depend on the block after the return.
    handOff.productId = Int32(p + 1);
    handOff.currentVersion = Text(p + 205, 20);
    handOff.newVersion = Text(p + 225, 20);
    handOff.fileName = Text(p + 245, 100);
    handOff.fileSize = Int32(p + 845);
    if (p[0] != 1 || handOff.productId == 0 || handOff.fileSize == 0) {
        reason = L"升级信息不完整";
        return false;
    }
    return true;
}

CString DownloadPackage(const Install& install, CString& reason)
{
    const CString address = os::GetPrivateProfileString(L"service address", L"address", L"ERROR",
                                                        install.folder + L"shconfig/shellversion.ini", 50);
    const std::string endpoint = os::text::ToGbk(address + L"/webservice/upgrade/QVUpgradeModuleFile");
    UpgradeSoap::QVUpgradeModuleFileWebServiceServiceSoapBindingProxy proxy;
    soap_env::PrepareUtf8Client(proxy.soap);
    // The requests hold pointers to these locals, which must therefore outlive both service calls.
    int productId = install.handOff.productId;
    std::string current = os::text::ToUtf8(os::text::FromGbk(install.handOff.currentVersion));
    std::string next = os::text::ToUtf8(os::text::FromGbk(install.handOff.newVersion));
    UpgradeSoap::ns1__getBlocksInfo blocksRequest;
    blocksRequest.productId = &productId;
    blocksRequest.version = &current;
    blocksRequest.serverVersion = &next;
    UpgradeSoap::ns1__getBlocksInfoResponse blocks;
    UpgradeSoap::ns1__getVersionDownloadURLList urlsRequest;
    urlsRequest.productId = &productId;
    urlsRequest.vsersion = &current;
    urlsRequest.serverVersion = &next;
    UpgradeSoap::ns1__getVersionDownloadURLListResponse urls;
    if (proxy.getBlocksInfo(endpoint.c_str(), "", &blocksRequest, blocks) != SOAP_OK || !blocks.return_ ||
        proxy.getVersionDownloadURLList(endpoint.c_str(), "", &urlsRequest, urls) != SOAP_OK || urls.return_.empty()) {
        reason = L"无法获取升级包信息";
        return {};
    }

    P2SP_DL::IP2SPDownload* engine = GetP2SPDownload();
    const CString folder = install.folder + L"download/";
    os::CreateDirectory(folder);
    // The engine's shared-file records stay with the download, which the new folder leaves behind.
    if (engine) engine->SetShareDir(folder + L"Shared/");
    P2SP_DL::P2SPTaskInfo task;
    task.strTaskID = CString(L"QVLiveUpgrade-") + CString(os::text::FromUtf8(next));
    task.strFinalFullPath = folder + CString(os::text::FromGbk(install.handOff.fileName));
    // Removes a leftover of the same name, so the existence check after the loop is not met by an
    // earlier download.
    os::DeleteFile(task.strFinalFullPath);
    P2SP_DL::SetBlockInfo(task, *blocks.return_);
    for (const std::string& url : urls.return_) task.lstMirrors.push_back(os::text::FromUtf8(url));
    // A missing engine and a refused task both end up as null, and one check handles them.
    P2SP_DL::IP2SPTask* running = engine ? engine->CreateTask(task) : nullptr;
    if (!running) {
        reason = L"无法开始下载";
        return {};
    }
    running->Start();
    const auto until = std::chrono::steady_clock::now() + kDownloadLimit;
    int state = P2SP_DL::P2SP_STATE_DOWNLOADING;
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(kPoll);
        state = running->GetState();
        // A stopped task is waited for like a running one, so one that never resumes ends at the
        // ten-minute limit. The state then is not the finished one and the download counts as
        // failed.
        if (state != P2SP_DL::P2SP_STATE_DOWNLOADING && state != P2SP_DL::P2SP_STATE_STOPPED) break;
    }
    // Done for every outcome; the state was taken before, and the task is not touched afterwards.
    engine->DeleteTask(task.strTaskID);
    if (state != P2SP_DL::P2SP_STATE_FINISHED || !os::PathExists(task.strFinalFullPath)) {
        reason = L"升级包下载失败";
        return {};
    }
    return task.strFinalFullPath;
}

// Lower-casing makes "QX" and "qx" share one lock file. The launcher must build the same name, or
// the two would not exclude each other.
CString InstanceLockPath(const CString& clientType)
{
    CString type = clientType;
    type.MakeLower();
    return os::GetRuntimeFolder() + os::RuntimeFileName(L"tavrelsoft::kvx::shell::" + type);
}

bool InstallPackage(const Install& install, const CString& package, CString& reason)
{
    install.status(L"正在等待登陆器退出...");
    while (os::process::IsRunning(install.handOff.launcherPid)) std::this_thread::sleep_for(kPoll);
    os::FileLock lock(InstanceLockPath(install.clientType));
    // However the install ends, the lock's file goes with it unless the new launcher holds it by then.
    struct RemoveLock {
        os::FileLock& lock;
        // Declared after the lock, so it is destroyed first and works on a live object. It runs
        // before the caller starts the launcher, which can then take the lock.
        ~RemoveLock() { lock.CloseAndRemove(); }
    } removeLock{lock};
    if (!lock.Lock()) {
        reason = L"无法锁定登陆器";
        return false;
    }
    install.status(L"正在安装新版本...");
    const fs::path folder = FolderPath(install.folder);
    const fs::path copy = folder.string() + ".upgrade";
    const fs::path unpacked = folder.string() + ".package";
    std::error_code ec;
    // An interrupted run can leave both folders behind, and their old files would otherwise be
    // mixed into this installation.
    fs::remove_all(copy, ec);
    fs::remove_all(unpacked, ec);
    auto fail = [&](const wchar_t* why) {
        fs::remove_all(copy, ec);
        fs::remove_all(unpacked, ec);
        reason = why;
        return false;
    };
    if (!CopyTree(folder, copy)) return fail(L"复制登陆器目录失败");
    // Only the copy loses its downloads; the package is still read from the original folder in the
    // next step.
    fs::remove_all(copy / "download", ec);
    if (PACKER_NS::CFaceZip::UnZip(package, os::FromNativePath(unpacked.string())) == 0) return fail(L"升级包无法解压");
    if (!Overlay(unpacked, copy)) return fail(L"升级包无法安装");
    fs::remove_all(unpacked, ec);
    // Must come before the exchange, so that the folder going live does not depend on data still
    // waiting to be written.
    SyncTree(copy);
    // After the exchange the ".upgrade" path names the old folder, so removing it below deletes
    // the old version. The failure helper must not be used past this point, and an error in that
    // last removal does not undo the success.
    if (!os::ExchangePaths(os::FromNativePath(folder.string()), os::FromNativePath(copy.string())))
        return fail(L"无法替换登陆器目录");
    // From here on the folder is the new one; the old one goes.
    fs::remove_all(copy, ec);
    return true;
}

// The same folder path serves both outcomes: after a swap it leads to the new program, otherwise
// to the old one.
bool StartLauncher(const CString& folder)
{
    os::process::ProcessId pid = 0;
    return os::process::Start(folder + L"KVXShell", {}, pid, folder);
}

}  // namespace liveupgrade
