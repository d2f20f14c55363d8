#include "net/SharingService.h"

#include <cerrno>

#include "AutoLock.h"
#include "Digest.h"
#include "Log4C.h"
#include "P2SPConfig.h"
#include "net/P2PClient.h"
#include "os/Files.h"
#include "store/BPFileMng.h"
#include "store/SharedFileMng.h"

namespace {

// The listing pattern of the design had room for 260 characters with its terminator.
constexpr int kPatternLimit = 260;

CString TrimmedFolder(const CString& folder)
{
    CString trimmed = folder;
    while (!trimmed.IsEmpty() && (trimmed.Right(1) == L"/" || trimmed.Right(1) == L"\\"))
        trimmed = trimmed.Left(trimmed.GetLength() - 1);
    return trimmed;
}

// The files of the shared folder (no folders); false when it cannot be listed.
bool ListSharedFolder(const CString& folder, std::vector<os::FindEntry>& files)
{
    const CString pattern = TrimmedFolder(folder) + L"/*";
    if (pattern.GetLength() + 1 > kPatternLimit || !os::IsDirectory(TrimmedFolder(folder))) {
        P2SPLog(L"[ERROR]: FindFirstFile(%s) failed.\nError code:%d", pattern,
                pattern.GetLength() + 1 > kPatternLimit ? ENAMETOOLONG : ENOENT);
        return false;
    }
    for (auto& entry : os::FindFiles(pattern))
        if (!entry.isDirectory) files.push_back(std::move(entry));
    return true;
}

// The name split at its last '.': a name without one is all extension.
void SplitName(const CString& name, CString& base, CString& extension)
{
    const int dot = name.ReverseFind(L'.');
    base = dot < 0 ? CString() : name.Left(dot);
    extension = dot < 0 ? name : name.Mid(dot + 1);
}

}  // namespace

bool ScanSharedFolder(const CString& folder, std::list<CString>& copies, std::list<CString>& breakPoints)
{
    copies.clear();
    breakPoints.clear();
    std::vector<os::FindEntry> files;
    if (!ListSharedFolder(folder, files)) return false;
    for (const auto& file : files) {
        CString base, extension;
        SplitName(file.name, base, extension);
        if (extension == L"shr") copies.push_back(file.name);
        else if (extension == L"bp") breakPoints.push_back(base);
    }
    return true;
}

void SharingResourceThread(CP2PClient& client)
{
    P2SPLog(L"[EVENT]: Sharing resource service(0x%x) is startup!", CurrentThreadTag());
    const CString folder = TrimmedFolder(CP2SPConfig::Instance()->GetShareDir());
    std::list<CString> copies, breakPoints;
    ScanSharedFolder(folder, copies, breakPoints);
    auto stopped = [&client] {
        if (!client.StopRequested()) return false;
        P2SPLog(L"[INFO]: Share resource service thread exit as request!");
        return true;
    };
    for (const CString& name : breakPoints) {
        if (stopped()) return;
        CBPFileMng bp;
        if (!bp.OpenBPFile(folder + L"/" + name + L".bp")) continue;
        const CString key = bp.GetFileMD5();
        const std::list<int> finished = bp.GetFinishedBlock();
        bp.ForgetFile();
        if (key.IsEmpty() || finished.empty()) continue;
        client.ShareResource(key, finished);
        GetSharedFileMng()->SetFilePath(key, name + L".p2sp");
    }
    for (const CString& name : copies) {
        if (stopped()) return;
        const CString key = MD5OfFile(folder + L"/" + name);
        if (key.IsEmpty()) continue;
        if (GetSharedFileMng()->IsFullShared(key)) continue;
        client.ShareResource(key, {});
        GetSharedFileMng()->SetFilePath(key, name);
        CAutoLock lock(kSharedFileMapLock);
        GetSharedFileMng()->GetEntry(key).bWholeFile = true;
    }
    P2SPLog(L"[EVENT]: Sharing resource service is complete!");
}

void ClearSharingFiles()
{
    const CString folder = TrimmedFolder(CP2SPConfig::Instance()->GetShareDir());
    std::vector<os::FindEntry> files;
    if (folder.IsEmpty() || !ListSharedFolder(folder, files)) return;
    for (const auto& file : files) {
        CString base, extension;
        SplitName(file.name, base, extension);
        if (extension != L"shr") continue;
        const CString path = folder + L"/" + file.name;
        if (os::DeleteFile(path)) P2SPLog(L"[INFO]: Clear sharing file '%s' ok!", path);
        else P2SPLog(L"[ERROR]: Clear sharing file '%s' failed!Error code:%d", path, errno);
    }
}
