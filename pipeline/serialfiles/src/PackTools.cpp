#include "PackTools.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CommonKit/Digest.h"
#include "DocDownload/DocDownload.h"
#include "DocUpload/DocUpload.h"
#include "SerialFolders.h"
#include "SerialLog.h"
#include "SvcExtract/ExtractServices.h"
#include "Utilities/StallWatch.h"
#include "Utilities/Tools.h"
#include "os/Files.h"

namespace serial_files {

namespace {

using namespace SvcExtract_Serv;

constexpr auto kDownloadPoll = std::chrono::milliseconds(10);
constexpr auto kUploadPoll = std::chrono::milliseconds(1000);
std::atomic<std::chrono::milliseconds::rep> g_stallMs{std::chrono::milliseconds(std::chrono::minutes(10)).count()};

// A transfer without progress for the limit ends as failed.
KVX_TOOLS::StallWatch NewStallWatch() { return KVX_TOOLS::StallWatch(std::chrono::milliseconds(g_stallMs.load())); }

// The server's pack list of one project, fetched once per project (and again after Forget).
class CFileDownloadTool {
public:
    bool FindSerialFileUuid(int proxyId, const CString& key, const CString& name, CString& id)
    {
        if (!m_cached || proxyId != m_proxyId || key != m_key) {
            m_files.clear();
            if (!GetExtractWebInterface()->getSerialFileInfo(proxyId, key, m_files)) {
                WriteLogF(L"下载序列化文件：%d-%s失败", proxyId, key);
                // The list is gone: the project asked before is fetched again rather than found empty.
                m_cached = false;
                return false;
            }
            m_cached = true;
            m_proxyId = proxyId;
            m_key = key;
        }
        for (const StSerialFileInfo& f : m_files)
            if (f.type == name) {
                id = f.uuid;
                break;
            }
        return true;
    }

    bool DownloadSerialFile(int proxyId, const CString& key, const CString& folder, const CString& name, CString& id)
    {
        if (!FindSerialFileUuid(proxyId, key, name, id) || (!id.IsEmpty() && !IsPlainName(id))) {
            WriteLogF(L"下载序列化文件：%d-%s获得文件uuid失败", proxyId, key);
            return false;
        }
        if (id.IsEmpty()) return true;
        ExtractConnInfo conn;
        if (!GetServUrlInterface()->GetServUrl(proxyId, key, kPlatformServer, conn)) {
            WriteLogF(L"下载序列化文件：%d-%s获得文件服务地址失败", proxyId, key);
            return false;
        }
        Doc_Download::IDocDownload* down = GetDocDownLPtr();
        down->StartDownload(id, {conn.baseUrl, id, TrimEnd(folder) + L"/" + id}, Doc_Download::KIND_BLOCK);
        KVX_TOOLS::StallWatch watch = NewStallWatch();
        for (;;) {
            // The poll period is the bound: the wait ends as soon as the download has.
            down->WaitForEnd(id, static_cast<int>(kDownloadPoll.count()));
            int state = 0, done = 0;
            if (!down->GetProgress(id, state, done)) return false;
            if (state == Doc_Download::STATE_FINISHED) return true;
            // A transfer that no longer moves must not hold the merge's lock for ever.
            if (state == Doc_Download::STATE_FAILED || watch.Stalled(done)) {
                CString text;
                down->GetStatusText(id, text);
                WriteLogF(L"下载序列化文件：%d--%s--%s", proxyId, key, text);
                return false;
            }
        }
    }

    void Forget() { m_cached = false; }

private:
    bool m_cached = false;
    int m_proxyId = 0;
    CString m_key;
    std::vector<StSerialFileInfo> m_files;
};

class CFileUploadTool {
public:
    bool UploadSerialFile(SerialUploadJob& job)
    {
        struct stat st;
        const int size = ::stat(os::NativePath(job.packPath).c_str(), &st) == 0
                             ? static_cast<int>(static_cast<std::uint32_t>(st.st_size))
                             : 0;
        // The pack's digest is made while the server names it, as the result package's (README).
        TKVX_TOOLBOX::FileMd5Ahead digest(job.packPath);
        CString verifyName, enterpriseId;
        if (!Get3DFileMngInterface()->getVerifyFileName(job.proxyId, job.projKey, size, verifyName, enterpriseId)) {
            WriteLogF(L"上传序列化文件：%d-%s获得验证文件名失败", job.proxyId, job.projKey);
            return false;
        }
        ExtractConnInfo conn;
        if (!GetServUrlInterface()->GetServUrl(job.proxyId, job.projKey, kDocumentServer, conn)) {
            WriteLogF(L"上传序列化文件：%d-%s获得文件服务地址失败", job.proxyId, job.projKey);
            return false;
        }
        Doc_Upload::DocUploadRequest request{conn.baseUrl, enterpriseId, CString::Formatted(L"%d", job.proxyId),
                                             verifyName, job.packPath};
        request.md5 = digest.Take();
        if (!Wait(request, size)) {
            WriteLogF(L"上传序列化文件：%d-%s上传失败", job.proxyId, job.projKey);
            return false;
        }
        int total = 0;
        CString md5;
        if (!GetDocUpLPtr()->GetResult(verifyName, total, md5, job.docId)) {
            WriteLog(L"获得序列化上传文件的结果信息失败！");
            WriteLogF(L"上传序列化文件：%d-%s获得上传信息失败", job.proxyId, job.projKey);
            return false;
        }
        job.items.push_back(KVX_TOOLS::GetStrMd5Code(job.name) + L"_" + job.docId + L"_" + md5);
        return true;
    }

private:
    static bool Wait(const Doc_Upload::DocUploadRequest& request, int size)
    {
        Doc_Upload::IDocUpload* up = GetDocUpLPtr();
        up->StartUpload(request.uuid, request, Doc_Upload::STORE_MODEL_DB);
        KVX_TOOLS::StallWatch watch = NewStallWatch();
        for (;;) {
            // The poll period is the bound: the wait ends as soon as the upload has.
            up->WaitForEnd(request.uuid, static_cast<int>(kUploadPoll.count()));
            int status = 0, offset = 0;
            if (!up->GetProgress(request.uuid, status, offset)) {
                WriteLog(L"上传序列化文件:获得上传信息失败！");
                return false;
            }
            if (status == Doc_Upload::STATUS_FINISHED) {
                WriteLogF(L"上传序列化文件：上传序列化文件%s成功！", request.filePath);
                return true;
            }
            if (status == Doc_Upload::STATUS_FAILED || watch.Stalled(offset)) {
                WriteLog(L"上传序列化文件：上传序列化文件失败！");
                return false;
            }
            if (status == Doc_Upload::STATUS_UPLOADING)
                WriteLogF(L"上传序列化文件：上传文件大小:%d--已上传:%d！", size, offset);
        }
    }
};

class LibraryPackTools : public ISerialPackTools {
public:
    bool FindSerialFileUuid(int proxyId, const CString& key, const CString& name, CString& id) override
    {
        return m_down.FindSerialFileUuid(proxyId, key, name, id);
    }
    bool DownloadSerialFile(int proxyId, const CString& key, const CString& folder, const CString& name,
                            CString& id) override
    {
        return m_down.DownloadSerialFile(proxyId, key, folder, name, id);
    }
    bool UploadSerialFile(SerialUploadJob& job) override { return m_up.UploadSerialFile(job); }
    bool GetServerCheckCodes(int proxyId, const CString& key, std::vector<CString>& codes) override
    {
        BlockCheckCodes blocks;
        std::vector<StDimCheckCode> dims;
        if (!GetExtractWebInterface()->getCheckCodeInfo(proxyId, key, blocks, dims)) return false;
        for (const auto& [where, code] : blocks) codes.push_back(code.checkSum);
        return true;
    }
    void Forget() override { m_down.Forget(); }

private:
    CFileDownloadTool m_down;
    CFileUploadTool m_up;
};

ISerialPackTools* g_tools = nullptr;

}  // namespace

ISerialPackTools& ThePackTools()
{
    // Never destroyed: a merge may still run while the process ends.
    static LibraryPackTools* const s_library = new LibraryPackTools;
    return g_tools ? *g_tools : *s_library;
}

void UsePackTools(ISerialPackTools* tools) { g_tools = tools; }

void SetTransferStallLimit(std::chrono::milliseconds limit) { g_stallMs = limit.count(); }

}  // namespace serial_files
