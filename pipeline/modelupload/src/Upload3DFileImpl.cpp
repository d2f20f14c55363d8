#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "CommonKit/Digest.h"
#include "CommonKit/FileUtils.h"
#include "Journal/QXLog.h"
#include "ModelUpload/Upload3DFile.h"
#include "SvcExtract/ExtractServices.h"
#include "SvcMongoStore/MongoDBServ.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace model_upload {

namespace {

using namespace SvcExtract_Serv;

constexpr int kChunkBytes = 51200;
constexpr int kSendsPerChunk = 5;
constexpr int kProgressEvery = 10;

struct Kind {
    const wchar_t* code;
    const wchar_t* name;
};
constexpr Kind kKinds[] = {
    {L"engexp", L"旧格式三维文件"}, {L"region", L"施工段三维文件"},   {L"newhsf", L"新格式三维文件"},
    {L"hsfpic", L"三维缩略小图"},   {L"hsfpic_big", L"三维缩略大图"}, {L"taghsf", L"钢筋标注三维文件"},
    {L"newqvg", L"新格式QVG文件"},  {L"tagqvg", L"钢筋标注QVG文件"},
};

CString KindCode(int kind) { return kind >= 0 && kind < static_cast<int>(std::size(kKinds)) ? kKinds[kind].code : L""; }

void Log(const CString& text)
{
    static QX_LOG::IQXLogFile* const s_log = QX_LOG::GetProgramLogFile(L"ModelUpload.log");
    if (s_log) s_log->Write(text);
}

template <class... Args>
void LogF(const wchar_t* format, const Args&... args)
{
    Log(CString::Formatted(format, args...));
}

struct Request {
    int proxyId = 0;
    CString projKey;
    CString path;
    CString kindCode;
};

struct Verified {
    int size = 0;
    CString fileId;
    CString enterpriseId;
};

// What is asked beside the name query: whether the kind is stored already and, when it is not, the file's digest.
struct Ahead {
    bool stored = false;
    CString md5;
};

// The name query; a file of 2 GiB or more, or one held by another, gets none. Whether the kind is stored
// already is a read, so it is asked beside the name query, on a connection of its own, and the file's digest
// taken there too (`ahead`); their answer is taken only after the name query's, so a failed name query fails
// the upload as before.
bool VerifyModelFile(const Request& rq, Verified& out, std::future<Ahead>& ahead)
{
    struct stat st;
    if (!TKVX_TOOLBOX::CanOpenFile(rq.path) || ::stat(os::NativePath(rq.path).c_str(), &st) != 0) return false;
    if (st.st_size > std::numeric_limits<int>::max()) return false;
    out.size = static_cast<int>(st.st_size);
    // Deferred (asked after the name query) only when no thread can be started.
    ahead = std::async(std::launch::async | std::launch::deferred, [&rq] {
        Ahead a;
        a.stored = Get3DFileMngInterface()->isSLModelUpload(rq.proxyId, rq.projKey, rq.kindCode);
        if (!a.stored) a.md5 = TKVX_TOOLBOX::GetFileMD5Code(rq.path);
        return a;
    });
    return Get3DFileMngInterface()->getVerifyFileName(rq.proxyId, rq.projKey, out.size, out.fileId, out.enterpriseId);
}

CString ReadModelStoreAddress()
{
    CString value = os::GetPrivateProfileString(L"FILEUPDOWN", L"HOSTPORT", L"",
                                                os::GetProgramFolder() + L"config/ServicesTime.ini");
    while (value.Right(1) == L"/") value = value.Left(value.GetLength() - 1);
    return value;
}

CString QueryModelStoreAddress(const Request& rq)
{
    ExtractConnInfo conn;
    if (GetServUrlInterface()->GetServUrl(rq.proxyId, rq.projKey, kDocumentServer, conn)) return conn.baseUrl;
    Log(L"获取mongodb服务地址失败");
    return CString();
}

// The projects whose uploads were asked to stop ("<proxy>$<key>"), until their next upload starts.
std::mutex g_stoppedLock;
std::set<CString> g_stopped;

CString ProjectKey(int proxyId, const CString& projKey)
{
    return CString::Formatted(L"%d$%s", proxyId, projKey.c_str());
}

bool Stopped(const CString& project)
{
    std::lock_guard<std::mutex> hold(g_stoppedLock);
    return g_stopped.count(project) != 0;
}

void StartAfresh(const CString& project)
{
    std::lock_guard<std::mutex> hold(g_stoppedLock);
    g_stopped.erase(project);
}

struct Job {
    MongoDB_Serv::IFileToMDBServ* serv = nullptr;
    CString project;  // ProjectKey, for the stop
    CString path;
    CString fileId;
    CString base;
    int size = 0;
    CString md5;
    CString storedId;
    CString proxyText;
    CString enterpriseId;
};

// One chunk: 1 stored, -1 refused, 0 failed; `end` becomes the confirmed offset.
int SendChunk(int start, int& end, Job& job)
{
    std::string chunk(static_cast<std::size_t>(end - start), '\0');
    {
        std::ifstream in(os::NativePath(job.path), std::ios::binary);
        in.seekg(start);
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    if (job.md5.IsEmpty()) job.md5 = TKVX_TOOLBOX::GetFileMD5Code(job.path);
    auto* in = job.serv->GetInput();
    in->SetData(chunk.data());
    in->SetSize(static_cast<int>(chunk.size()));
    in->SetOffset(CString::Formatted(L"%d", start));
    in->SetIsOver(end >= job.size);
    in->SetFileInfo({job.enterpriseId, job.md5, job.fileId, job.proxyText, {}, {}});
    const int run = job.serv->Run(job.base);
    if (run != 1) LogF(L"发送三维文件数据包失败，区间{%d-%d}", start, end);
    UploadFileResult answer;
    job.serv->GetOutput()->GetResult(answer);
    if (answer.offset < end) {
        Log(L"已经上传大小不正确。");
        return 0;
    }
    end = answer.offset;
    if (answer.offset >= job.size) job.storedId = answer.uuid;
    return run;
}

bool SendAllChunks(Job& job)
{
    job.storedId.Empty();
    LogF(L"文件总大小：%d", job.size);
    // A file of no bytes is never registered as stored.
    if (job.size <= 0) return false;
    int offset = 0;
    for (int count = 1;; ++count) {
        if (count % kProgressEvery == 0)
            Log(CString::Formatted(L"文件已经上传%d,%.2f", offset, static_cast<double>(offset) / job.size * 100.0) +
                L"%");
        int end = 0;
        int result = 0;
        for (int send = 0; send < kSendsPerChunk && result == 0; ++send) {
            if (Stopped(job.project)) return false;
            end = std::min(offset + kChunkBytes, job.size);
            result = SendChunk(offset, end, job);
        }
        if (result != 1) return false;
        offset = end;
        if (offset >= job.size) return true;
    }
}

// `md5` is the file's digest when it was taken already (empty: taken before the first chunk).
bool SendModelFile(const Verified& verified, const Request& rq, CString& storedId, CString& md5)
{
    CString base = ReadModelStoreAddress();
    if (base.IsEmpty()) base = QueryModelStoreAddress(rq);
    if (base.IsEmpty()) {
        Log(L"读取资料服务地址失败");
        return false;
    }
    Job job;
    job.project = ProjectKey(rq.proxyId, rq.projKey);
    job.serv = GeMDBServGrp()->GetServ(job.project);
    job.path = rq.path;
    job.fileId = verified.fileId;
    job.base = base;
    job.size = verified.size;
    job.proxyText = CString::Formatted(L"%d", rq.proxyId);
    job.enterpriseId = verified.enterpriseId;
    job.md5 = md5;
    if (!SendAllChunks(job)) {
        Log(L"上传三维文件失败");
        return false;
    }
    storedId = job.storedId;
    md5 = job.md5;
    return true;
}

class CUpload3DFileImpl : public V_8_0::IUpload3DFile {
public:
    bool Upload3DFile(int proxyId, const CString& projKey, const CString& filePath, int kind) override
    {
        if (!TKVX_TOOLBOX::SeekFile(filePath)) return false;
        StartAfresh(ProjectKey(proxyId, projKey));
        const Request rq{proxyId, projKey, filePath, KindCode(kind)};
        Log(L"正在获取三维文件验证名称...");
        Verified verified;
        std::future<Ahead> ahead;  // waited for when the call ends, whatever it answers
        if (!VerifyModelFile(rq, verified, ahead)) {
            Log(L"获取三维文件验证名称失败");
            return false;
        }
        const Ahead checked = ahead.get();
        if (checked.stored) {
            Log(L"三维文件已经存在。");
            return true;
        }
        Log(L"开始上传三维文件到Mongodb...");
        CString storedId, md5 = checked.md5;
        if (!SendModelFile(verified, rq, storedId, md5)) {
            Log(L"上传三维文件到mongodb失败");
            return false;
        }
        Log(L"正在更新数据库三维文件信息");
        if (!Get3DFileMngInterface()->uploadSL3DComplete(proxyId, projKey, storedId, md5, rq.kindCode)) {
            Log(L"更新三维文件消息到数据库失败");
            return false;
        }
        Log(L"更新数据库三维文件信息完成");
        return true;
    }
    bool UploadNamed3DFile(int proxyId, const CString& projKey, const CString& filePath, CString& storedId) override
    {
        if (!TKVX_TOOLBOX::SeekFile(filePath)) return false;
        StartAfresh(ProjectKey(proxyId, projKey));
        const Request rq{proxyId, projKey, filePath, CString()};
        LogF(L"正在获取三维文件验证名称:%d--%s", proxyId, projKey);
        Verified verified;
        std::future<Ahead> ahead;  // waited for when the call ends, whatever it answers
        if (!VerifyModelFile(rq, verified, ahead)) {
            Log(L"获取三维文件验证名称失败");
            return false;
        }
        const Ahead checked = ahead.get();
        if (checked.stored) {
            Log(L"三维文件已经存在。");
            return true;
        }
        Log(L"开始上传三维文件到Mongodb...");
        CString md5 = checked.md5;
        if (!SendModelFile(verified, rq, storedId, md5)) {
            Log(L"上传三维文件到mongodb失败");
            return false;
        }
        Log(L"上传三维文件完成");
        return true;
    }
    void StopUploads(int proxyId, const CString& projKey) override
    {
        std::lock_guard<std::mutex> hold(g_stoppedLock);
        g_stopped.insert(ProjectKey(proxyId, projKey));
    }
    CString GetKindName(int kind) override
    {
        return kind >= 0 && kind < static_cast<int>(std::size(kKinds)) ? kKinds[kind].name : L"";
    }
};

}  // namespace

}  // namespace model_upload

V_8_0::IUpload3DFile* GetUpload3DFileInterface()
{
    static const std::unique_ptr<model_upload::CUpload3DFileImpl> s_upload =
        std::make_unique<model_upload::CUpload3DFileImpl>();
    return s_upload.get();
}
