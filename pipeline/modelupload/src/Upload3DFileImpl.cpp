#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "CommonKit/Digest.h"
#include "CommonKit/FileUtils.h"
#include "CommonKit/KeptThreads.h"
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

// A project's key for its upload service and its stop ("<proxy>$<key>").
CString ProjectKey(int proxyId, const CString& projKey)
{
    return CString::Formatted(L"%d$%s", proxyId, projKey.c_str());
}

struct Verified {
    int size = 0;
    CString fileId;
    CString enterpriseId;
};

CString ReadModelStoreAddress()
{
    CString value = os::GetPrivateProfileString(L"FILEUPDOWN", L"HOSTPORT", L"",
                                                os::GetProgramFolder() + L"config/ServicesTime.ini");
    while (value.Right(1) == L"/") value = value.Left(value.GetLength() - 1);
    return value;
}

// The store's address the project's server information gives (kept by the extraction library; nothing is sent).
CString RegisteredModelStoreAddress(const Request& rq)
{
    ExtractConnInfo conn;
    return GetServUrlInterface()->GetServUrl(rq.proxyId, rq.projKey, kDocumentServer, conn) ? conn.baseUrl : CString();
}

CString QueryModelStoreAddress(const Request& rq)
{
    const CString base = RegisteredModelStoreAddress(rq);
    if (base.IsEmpty()) Log(L"获取mongodb服务地址失败");
    return base;
}

// Threads kept from one upload to the next for the work that goes beside the name query (CommonKit's
// KeptThreads): starting a thread for every upload took most of the round trip the look saves (0.05-0.2 ms
// before the name query went out, in stamped chain rounds).
using TKVX_TOOLBOX::KeptThreads;

KeptThreads& Beside()
{
    static KeptThreads s_threads;
    return s_threads;
}

// A file of up to this size is digested beside the name query even when its kind turns out stored; a larger
// one only once the look has said the kind is not stored, after the name query, as before.
constexpr int kDigestAheadBytes = 4 * 1024 * 1024;

// The local work of a transfer, done beside the name query: the project's upload service (made at the project's
// first upload), the store's address in the program folder's settings and the service's settings its first chunk
// reads, the file's digest and its first chunk as the digest read them (the file's bytes read once).
struct Prepared {
    MongoDB_Serv::IFileToMDBServ* serv = nullptr;
    CString base;
    CString md5;
    std::string head;
};

Prepared PrepareTransfer(const Request& rq)
{
    Prepared p;
    p.serv = GeMDBServGrp()->GetServ(ProjectKey(rq.proxyId, rq.projKey));
    p.base = ReadModelStoreAddress();
    // The upload service's settings for the address the first chunk goes to: the settings' or, without one, the
    // registered one (the transfer looks that up again, with its log line when there is none).
    if (const CString base = p.base.IsEmpty() ? RegisteredModelStoreAddress(rq) : p.base; !base.IsEmpty())
        p.serv->ReadSettingsAhead(base);
    p.md5 = TKVX_TOOLBOX::GetFileMD5Code(rq.path, p.head, kChunkBytes);
    if (p.md5 == TKVX_TOOLBOX::kFileMd5OpenError) p.md5.Empty();  // taken again before the first chunk
    return p;
}

// What goes beside the name query: whether the kind is stored already (a read, on a connection of its own) and
// the transfer's local reads. Their answers are taken only after the name query's, so a failed name query fails
// the upload as before; both are waited for when the call ends.
struct Ahead {
    KeptThreads::Pending<bool> stored;
    KeptThreads::Pending<Prepared> prepared;
};

// The name query; a file of 2 GiB or more, or one held by another, gets none.
bool VerifyModelFile(const Request& rq, Verified& out, Ahead& ahead)
{
    struct stat st;
    if (!TKVX_TOOLBOX::CanOpenFile(rq.path) || ::stat(os::NativePath(rq.path).c_str(), &st) != 0) return false;
    if (st.st_size > std::numeric_limits<int>::max()) return false;
    out.size = static_cast<int>(st.st_size);
    ahead.stored = Beside().Run<bool>(
        [rq] { return Get3DFileMngInterface()->isSLModelUpload(rq.proxyId, rq.projKey, rq.kindCode); });
    if (out.size <= kDigestAheadBytes) ahead.prepared = Beside().Run<Prepared>([rq] { return PrepareTransfer(rq); });
    return Get3DFileMngInterface()->getVerifyFileName(rq.proxyId, rq.projKey, out.size, out.fileId, out.enterpriseId);
}

// The projects whose uploads were asked to stop ("<proxy>$<key>"), until their next upload starts.
std::mutex g_stoppedLock;
std::set<CString> g_stopped;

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
    std::string head;  // the file's first bytes as its digest read them
    CString storedId;
    CString proxyText;
    CString enterpriseId;
};

// One chunk: 1 stored, -1 refused, 0 failed; `end` becomes the confirmed offset.
int SendChunk(int start, int& end, Job& job)
{
    const auto size = static_cast<std::size_t>(end - start);
    // The first chunk as the digest read it, sent from there; any other read into a zeroed buffer.
    std::string chunk;
    const char* data = job.head.data();
    if (start != 0 || job.head.size() < size) {
        chunk.assign(size, '\0');
        std::ifstream in(os::NativePath(job.path), std::ios::binary);
        in.seekg(start);
        in.read(chunk.data(), static_cast<std::streamsize>(size));
        data = chunk.data();
    }
    if (job.md5.IsEmpty()) job.md5 = TKVX_TOOLBOX::GetFileMD5Code(job.path);
    auto* in = job.serv->GetInput();
    in->SetData(data);
    in->SetSize(static_cast<int>(size));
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

// A project's chunks go one upload at a time: its uploads share the project's upload service and so one SOAP
// context, which two threads' chunks at once broke (a crash in the read of an answer).
std::mutex& TransferLock(const MongoDB_Serv::IFileToMDBServ* serv)
{
    static std::mutex s_lock;
    static std::map<const MongoDB_Serv::IFileToMDBServ*, std::mutex> s_locks;
    std::lock_guard<std::mutex> hold(s_lock);
    return s_locks[serv];
}

// `prepared` holds the transfer's local reads when they were made beside the name query (an empty digest: taken
// before the first chunk); `md5` becomes the digest sent.
bool SendModelFile(const Verified& verified, const Request& rq, KeptThreads::Pending<Prepared>& ahead,
                   CString& storedId, CString& md5)
{
    Prepared prepared = ahead.Valid() ? ahead.Get() : Prepared{nullptr, ReadModelStoreAddress(), {}, {}};
    CString base = prepared.base;
    if (base.IsEmpty()) base = QueryModelStoreAddress(rq);
    if (base.IsEmpty()) {
        Log(L"读取资料服务地址失败");
        return false;
    }
    Job job;
    job.project = ProjectKey(rq.proxyId, rq.projKey);
    job.serv = prepared.serv ? prepared.serv : GeMDBServGrp()->GetServ(job.project);
    job.path = rq.path;
    job.fileId = verified.fileId;
    job.base = base;
    job.size = verified.size;
    job.proxyText = CString::Formatted(L"%d", rq.proxyId);
    job.enterpriseId = verified.enterpriseId;
    job.md5 = prepared.md5;
    job.head = std::move(prepared.head);
    std::unique_lock<std::mutex> transfer(TransferLock(job.serv));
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
        Ahead ahead;
        if (!VerifyModelFile(rq, verified, ahead)) {
            Log(L"获取三维文件验证名称失败");
            return false;
        }
        if (ahead.stored.Get()) {
            Log(L"三维文件已经存在。");
            return true;
        }
        Log(L"开始上传三维文件到Mongodb...");
        CString storedId, md5;
        if (!SendModelFile(verified, rq, ahead.prepared, storedId, md5)) {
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
        Ahead ahead;
        if (!VerifyModelFile(rq, verified, ahead)) {
            Log(L"获取三维文件验证名称失败");
            return false;
        }
        if (ahead.stored.Get()) {
            Log(L"三维文件已经存在。");
            return true;
        }
        Log(L"开始上传三维文件到Mongodb...");
        CString md5;
        if (!SendModelFile(verified, rq, ahead.prepared, storedId, md5)) {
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
