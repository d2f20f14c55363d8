#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <new>
#include <vector>

#include "LibraryFetch/PubLibMng.h"
#include "LibraryLog.h"
#include "LocalLibrary.h"
#include "PeerTransfer.h"
#include "SvcFiles/FileServGrp.h"
#include "Utilities/Tools.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Module.h"

namespace ZJPUBLIB {

namespace {

using namespace library_fetch;

// Transfers of one process run one at a time: a second caller for the same file waits here, then
// finds it.
std::mutex g_downloadLock;
// The file service's object is one per process; its input and reply belong to one request at a time.
std::mutex g_requestLock;

// <data folder>/Lib (the program folder's when there is no data folder), made when missing.
CString DownloadFolder()
{
    CString base = TrimFolder(GetWaypoints()->GetDataDir());
    if (base.IsEmpty() || !os::IsDirectory(base)) base = TrimFolder(os::GetProgramFolder());
    const CString folder = base + L"/Lib";
    if (!os::IsDirectory(folder)) os::CreateDirectory(folder);
    return folder;
}

CString VersionOf(const CString& name) { return name.Mid(name.ReverseFind(L'_') + 1); }

// The small version a local copy's name carries.
CString LocalSmallVersion(const CString& name)
{
    CString rest = TrimTrailing(TrimTrailing(TrimTrailing(name, L".dek"), L".qdk"), L".ldb");
    const int at = rest.ReverseFind(L'_');
    return at > 0 ? rest.Mid(at + 1) : rest;
}

CString TargetName(const CString& guid, int bigVersion, const CString& smallVersion, const CString& type)
{
    CString name = CString::Formatted(L"%s_%d_%s", guid, bigVersion, smallVersion);
    if (type == L"QD") name += L".qdk";
    else if (type == L"DE") name += L".dek";
    return name;
}

class CPubLibMngImpl : public IPubLibMng {
public:
    bool FindLocalLibrary(const QuotaLibraryQuery& query, CString& path) override
    {
        CString root;
        if (!InstalledRoot(root)) return false;
        const CString folder = CString::Formatted(L"%s/%d/%s/%d/定额库", TrimFolder(root), query.bigVersion,
                                                  query.folderName, query.folderNumber);
        const CString wanted = TrimTrailing(query.libraryName, L".dek") + L".dek";
        if (FindInTree(folder, wanted, path)) return true;
        WriteLogF(L"目录:%s中找不到%s库文件，GUID:%s。", folder, query.libraryName, query.libraryGuid);
        return false;
    }

    bool GetLocalLibraryPath(const BillLibraryQuery& query, CString& path) override
    {
        CString root;
        if (!InstalledRoot(root)) return false;
        const CString folder =
            CString::Formatted(L"%s/%d/清单库/%s", TrimFolder(root), query.bigVersion, query.folderName);
        const CString wanted = TrimTrailing(query.libraryName, L".qdk") + L".qdk";
        if (FindInTree(folder, wanted, path)) return true;
        WriteLogF(L"目录:%s中找不到{%s}库文件，GUID:%s。", folder, query.libraryName, query.libraryGuid);
        return false;
    }

    bool DownloadLibrary(CString baseUrl, const CString& type, const CString& guid, int bigVersion,
                         CString& path) override
    {
        // The guid becomes part of a file name.
        if (!IsNamePart(guid)) {
            WriteLogF(L"下载GUID为%s的文件失败!", guid);
            return false;
        }
        const CString folder = DownloadFolder();
        WriteLogF(L"开始查找本地文件夹：%s", folder + L"/*.*");
        const CString prefix = CString::Formatted(L"%s_%d_", guid, bigVersion);
        std::vector<CString> copies;
        for (const os::FindEntry& entry : os::FindFiles(folder + L"/*.*")) {
            const CString& name = entry.name;
            if (name.Find(prefix) >= 0 &&
                (name.Find(L".qdk") >= 0 || name.Find(L".dek") >= 0 || name.Find(L".rcj") >= 0))
                copies.push_back(name);
        }
        CString localSmall;
        if (!copies.empty()) {
            std::stable_sort(copies.begin(), copies.end(), [](const CString& a, const CString& b) {
                return KVX_TOOLS::IsCurVerSmall(VersionOf(a), VersionOf(b));
            });
            path = folder + L"/" + copies.back();
            localSmall = LocalSmallVersion(copies.back());
        } else {
            WriteLogF(L"%s找不到，GUID为%s的文件", folder, guid);
        }
        WriteLogF(L"开始下载公共库!参数:%s, %s, %s, %d, %s, %s", baseUrl, type, guid, bigVersion, localSmall, folder);
        if (AskAndFetch(baseUrl, type, guid, bigVersion, localSmall, folder, path)) return true;
        WriteLogF(L"下载GUID为%s的文件失败!", guid);
        return false;
    }

    void Cancel() override { m_waits.Cancel(); }

private:
    bool AskAndFetch(const CString& baseUrl, const CString& type, const CString& guid, int bigVersion,
                     const CString& localSmall, const CString& folder, CString& path)
    {
        StZJLibDLInfo reply;
        {
            std::lock_guard<std::mutex> hold(g_requestLock);
            File_Serv::IFileServGrp* group = GetFileServGrp();
            File_Serv::IGetZjStdLibFileInfoServ* service =
                group ? group->GetZjStdLibFileInfoServ(L"GetZJStdLibDLInfoServ") : nullptr;
            if (!service) return false;
            File_Serv::IWSInGetZjStdLibFileInfo* in = service->GetInput();
            in->SetLibGuid(guid);
            in->SetBigVersion(bigVersion);
            in->SetLibType(type);
            in->SetSmallVersion(localSmall);
            if (service->Run(baseUrl) != 1) return false;
            service->GetOutput()->GetZJLibDLInfo(reply);
        }
        if (!reply.canFindLib) {
            WriteLog(L"服务端没有找到对应的库文件。");
            return false;
        }
        if (reply.same) {
            WriteLog(L"本地库文件与服务端库文件一致不需要下载。");
            return true;
        }
        // The server's small version becomes part of a file name.
        if (!IsNamePart(reply.smallVersion)) return false;
        const CString target = folder + L"/" + TargetName(guid, bigVersion, reply.smallVersion, type);
        std::lock_guard<std::mutex> hold(g_downloadLock);
        // Only a regular file is a library; anything else there is not taken.
        std::error_code ec;
        if (std::filesystem::symlink_status(os::NativePath(target.GetString()), ec).type() ==
            std::filesystem::file_type::regular) {
            path = target;
            return true;
        }
        if (reply.blockInfo.IsEmpty() || reply.p2pServerURL.IsEmpty()) {
            WriteLog(L"无效的pspServerUrl");
            return false;
        }
        if (m_waits.Cancelled()) return false;
        if (!TransferLibrary({reply.blockInfo, reply.p2pServerURL, reply.urls, reply.compress}, target, m_waits))
            return false;
        path = target;
        return true;
    }

    TransferWaits m_waits;
};

}  // namespace

void SetTransferStallLimit(std::chrono::milliseconds limit) { SetStallLimit(limit); }

}  // namespace ZJPUBLIB

ZJPUBLIB::IPubLibMng* GetPubLibMng() { return new (std::nothrow) ZJPUBLIB::CPubLibMngImpl; }
