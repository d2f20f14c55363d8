/*
 * Uploads a local file block by block on a thread for each task, while callers follow the task by
 * its key. StartUpload puts the task in the table, checks and measures the file on the caller's
 * thread and then starts Work, which calls SendBlock until the server's offset reaches the file's
 * size or a step fails. The table lock guards the map, each task's own lock its progress and
 * result, and the run lock the count of workers that destruction waits for. Where two are held,
 * the table lock or the task's lock is taken first and the run lock last. Stopping just sets a
 * flag that the worker looks at between blocks.
 */
#include "DocUploadImpl.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <limits>
#include <string>

#include "CommonKit/Digest.h"
#include "CommonKit/FileUtils.h"
#include "SvcDocs/KVXDocServ.h"
#include "SvcMongoStore/MongoDBServ.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "os/ThreadCancel.h"

namespace Doc_Upload {

namespace {

constexpr int kBlockBytes = 51200;
// How long destruction waits for workers still sending; a stopped call gives up within a slice, a
// call that does not look at its stop request ends within its own time-out.
constexpr auto kUnloadWait = std::chrono::seconds(30);

constexpr const wchar_t* kInitFailed = L"参数初始化失败";
constexpr const wchar_t* kFileMissing = L"工程文件不存在!";
constexpr const wchar_t* kFileInUse = L"该工程文件正在使用,不能上传!";
constexpr const wchar_t* kCallFailed = L"文件上传服务调用失败！";
constexpr const wchar_t* kServerShort = L"服务端写文件失败！";
constexpr const wchar_t* kStopped = L"上传已停止";

// Empty when the file can be read and nobody else holds it; else why not.
CString CheckFile(const CString& path)
{
    // Existence is tested first so that a missing file is not reported as one in use.
    if (!os::PathExists(path)) return kFileMissing;
    if (!TKVX_TOOLBOX::CanOpenFile(path)) return kFileInUse;
    return CString();
}

// The dot counts only behind the last "/": "/a.b/file" has no extension, and "/a/pack.tar.gz" has
// "gz".
CString ExtensionOf(const CString& path)
{
    const int slash = path.ReverseFind(L'/');
    const int dot = path.ReverseFind(L'.');
    return dot > slash ? path.Mid(dot + 1) : CString();
}

// The file's size when it is a regular file of 1 byte to 2 GiB - 1; else -1.
long long UploadableSize(const CString& path)
{
    struct stat st;
    if (::stat(os::NativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    // The upper bound lets size and offset be kept as int. An empty file must be refused: Work
    // would send no block for it, and only SendBlock sets the finished state.
    if (st.st_size < 1 || st.st_size > std::numeric_limits<int>::max()) return -1;
    return st.st_size;
}

// The block's size on entry is the number of bytes wanted, and fewer read counts as failure. The
// file is opened anew for each block, so no handle stays open during a call to the server.
bool ReadBlock(const CString& path, int offset, std::string& block)
{
    std::ifstream in(os::NativePath(path), std::ios::binary);
    if (!in.seekg(offset)) return false;
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    return in.gcount() == static_cast<std::streamsize>(block.size());
}

// One block through the store's service object: Run's result, the answer in `answer`.
template <class Group, class Info>
int Send(Group* group, const CString& key, const Info& info, const std::string& block, int offset, bool last,
         const CString& baseUrl, UploadFileResult& answer)
{
    // 0 is handled by the caller like any other result but 1, as a failed call; the answer is then
    // left unfilled.
    if (!group) return 0;
    auto* serv = group->GetServ(key);
    auto* in = serv->GetInput();
    in->SetData(block.data());
    in->SetSize(static_cast<int>(block.size()));
    in->SetOffset(CString::Formatted(L"%d", offset));
    in->SetIsOver(last);
    in->SetFileInfo(info);
    const int run = serv->Run(baseUrl);
    if (run == 1) serv->GetOutput()->GetResult(answer);
    return run;
}

}  // namespace

// The two stores' service groups are made first: made later (by the first block), they would be
// destroyed before this object at the process's end, while its destruction still waits for a worker
// inside a call of theirs.
CDocUploadImpl::CDocUploadImpl()
{
    GeMDBServGrp();
    GetKVXDocServGrp();
}

CDocUploadImpl::~CDocUploadImpl()
{
    {
        std::lock_guard<std::mutex> hold(m_tableLock);
        for (auto& [key, task] : m_tasks) task->stop = true;
    }
    {
        std::unique_lock<std::mutex> hold(m_runLock);
        // The wait ends early once the last worker has counted itself out.
        m_runChanged.wait_for(hold, kUnloadWait, [this] { return m_running == 0; });
    }
    // A std::thread destroyed while joinable ends the process, and a worker that has returned but
    // was never joined is still joinable.
    std::lock_guard<std::mutex> hold(m_tableLock);
    for (auto& [key, task] : m_tasks) {
        // A worker that outlived the wait keeps its task alive through its own reference.
        if (task->worker.joinable()) task->worker.detach();
    }
}

// The digest, when the caller gives none, is made here before the thread exists, so a large file
// keeps the caller waiting for that long.
void CDocUploadImpl::StartUpload(const CString& key, const DocUploadRequest& request, int store)
{
    auto task = std::make_shared<DocUploadTask>();
    std::shared_ptr<DocUploadTask> ended;
    {
        std::lock_guard<std::mutex> hold(m_tableLock);
        const auto it = m_tasks.find(key);
        if (it != m_tasks.end()) {
            std::lock_guard<std::mutex> holdTask(it->second->lock);
            // Checked and replaced under one hold of the table lock, so two starts under the same
            // key cannot both put a task in.
            if (it->second->status != STATUS_FAILED && it->second->status != STATUS_FINISHED) return;
            ended = it->second;
        }
        // These fields are filled before the table holds the task, so nobody can find it without
        // them.
        task->store = store;
        task->baseUrl = request.baseUrl;
        task->filePath = request.filePath;
        task->extension = ExtensionOf(request.filePath);
        task->epid = request.epid;
        task->ppid = request.ppid;
        task->uuid = request.uuid;
        task->uploadInfo.clear();
        m_tasks[key] = task;
    }
    // An ended worker has nothing left but its return.
    if (ended && ended->worker.joinable()) ended->worker.join();

    // Only whether the check passed is kept: every failure of the start is reported with the one
    // text kInitFailed.
    bool ready = CheckFile(task->filePath).IsEmpty();
    if (ready) {
        task->md5 = request.md5.IsEmpty() ? TKVX_TOOLBOX::GetFileMD5Code(task->filePath) : request.md5;
        ready = task->md5 != TKVX_TOOLBOX::kFileMd5OpenError;
    }
    // Opened again because another program may have taken the file while the digest was being
    // made.
    const long long size = ready && TKVX_TOOLBOX::CanOpenFile(task->filePath) ? UploadableSize(task->filePath) : -1;
    // Held until the return: the new worker needs this lock to set its status, so it cannot go on
    // before the size and its thread object are in place.
    std::lock_guard<std::mutex> holdTask(task->lock);
    if (size < 0) {
        task->statusText = kInitFailed;
        task->status = STATUS_FAILED;
        task->ended.notify_all();
        return;
    }
    task->totalSize = static_cast<int>(size);
    {
        // Counted before the thread starts, so that destruction cannot find zero while a worker is
        // about to run.
        std::lock_guard<std::mutex> hold(m_runLock);
        ++m_running;
    }
    task->worker = std::thread(&CDocUploadImpl::Work, this, task);
}

void CDocUploadImpl::Work(std::shared_ptr<DocUploadTask> task)
{
    const os::ThreadCancelScope cancel(task->stop);
    {
        std::lock_guard<std::mutex> hold(task->lock);
        task->status = STATUS_UPLOADING;
    }
    CString failure;
    bool failed = false;
    // A store value outside the two fails the task without sending a block.
    if (task->store != STORE_MODEL_DB && task->store != STORE_DOCUMENTS) {
        failed = true;
    } else {
        for (;;) {
            {
                // The lock is dropped before SendBlock, which takes it itself; std::mutex cannot
                // be locked twice by one thread.
                std::lock_guard<std::mutex> hold(task->lock);
                if (task->status == STATUS_FINISHED || task->offset >= task->totalSize) break;
            }
            // A stop set before the first block prevents even that one. A stop that comes after
            // the last block was accepted changes nothing, as the loop then ends by the test
            // above.
            if (task->stop || !SendBlock(*task, failure)) {
                failed = true;
                break;
            }
        }
    }
    // A call its stop request cut short failed for that; the task says so.
    if (failed && task->stop) failure = kStopped;
    if (failed) {
        std::lock_guard<std::mutex> hold(task->lock);
        task->statusText = failure;
        task->status = STATUS_FAILED;
        task->ended.notify_all();
    }
    // The worker's last use of this object. Notifying under the lock keeps the destructor from
    // going on until the lock is released.
    std::lock_guard<std::mutex> hold(m_runLock);
    --m_running;
    m_runChanged.notify_all();
}

// Sends the block at the task's current offset and returns true once the server has taken all of
// it; otherwise `failure` holds the reason.
bool CDocUploadImpl::SendBlock(DocUploadTask& task, CString& failure)
{
    int offset = 0;
    {
        // The offset is copied out so that no lock is held during the call and progress queries
        // are answered meanwhile.
        std::lock_guard<std::mutex> hold(task.lock);
        offset = task.offset;
    }
    // A file of 120000 bytes goes as 51200, 51200 and 17600 bytes; at offset 102400 the sum 153600
    // passes the total, so that block is the last. The sum is made in long long because near 2 GiB
    // it would overflow an int.
    const int length = std::min(kBlockBytes, task.totalSize - offset);
    const bool last = static_cast<long long>(offset) + kBlockBytes >= task.totalSize;
    // Checked again for each block, since the file can vanish or be taken while the upload runs.
    failure = CheckFile(task.filePath);
    if (!failure.IsEmpty()) return false;
    // The block's bytes must live until the call returns: the service sends them from here.
    std::string block(static_cast<std::size_t>(length), '\0');
    if (!ReadBlock(task.filePath, offset, block)) {
        failure = kFileMissing;
        return false;
    }
    UploadFileResult answer;
    const int run =
        task.store == STORE_MODEL_DB
            ? Send(GeMDBServGrp(), task.uuid, MDBUploadFileInfo{task.epid, task.md5, task.uuid, task.ppid, {}, {}},
                   block, offset, last, task.baseUrl, answer)
            : Send(GetKVXDocServGrp(), task.uuid,
                   UploadFileInfo{task.epid, task.md5, task.uuid, task.ppid, task.extension}, block, offset, last,
                   task.baseUrl, answer);
    if (run != 1) {
        failure = kCallFailed;
        return false;
    }
    // The server must confirm at least the block's end: after 51200 bytes sent from offset 51200,
    // an answer below 102400 fails the task.
    if (static_cast<long long>(answer.offset) < static_cast<long long>(offset) + length) {
        failure = kServerShort;
        return false;
    }
    std::lock_guard<std::mutex> hold(task.lock);
    // The next block starts where the server says, which may lie beyond the bytes just sent.
    task.offset = answer.offset;
    if (task.offset >= task.totalSize) {
        task.resultUuid = answer.uuid;
        task.status = STATUS_FINISHED;
        task.ended.notify_all();
    }
    return true;
}

// The returned reference keeps the task alive even if a new start replaces it in the table, so the
// table lock is needed for the lookup only.
std::shared_ptr<DocUploadTask> CDocUploadImpl::Find(const CString& key)
{
    std::lock_guard<std::mutex> hold(m_tableLock);
    const auto it = m_tasks.find(key);
    return it == m_tasks.end() ? nullptr : it->second;
}

bool CDocUploadImpl::GetProgress(const CString& key, int& status, int& offset)
{
    const auto task = Find(key);
    if (!task) return false;
    std::lock_guard<std::mutex> hold(task->lock);
    status = task->status;
    offset = task->offset;
    return true;
}

bool CDocUploadImpl::GetStatusText(const CString& key, CString& text)
{
    const auto task = Find(key);
    if (!task) return false;
    std::lock_guard<std::mutex> hold(task->lock);
    text = task->statusText;
    return true;
}

// The uuid is filled in by the last accepted block, so before that it comes back empty.
bool CDocUploadImpl::GetResult(const CString& key, int& totalSize, CString& md5, CString& resultUuid)
{
    const auto task = Find(key);
    if (!task) return false;
    std::lock_guard<std::mutex> hold(task->lock);
    totalSize = task->totalSize;
    md5 = task->md5;
    resultUuid = task->resultUuid;
    return true;
}

bool CDocUploadImpl::GetUploadInfo(const CString& key, CString& resultUuid, std::vector<UploadInfoEntry>& info)
{
    const auto task = Find(key);
    if (!task) return false;
    std::lock_guard<std::mutex> hold(task->lock);
    resultUuid = task->resultUuid;
    info = task->uploadInfo;
    return true;
}

// A negative time-out counts as 0 and just reports the present state. The wait stays with the task
// found at its start, even when the key gets a new one meanwhile.
bool CDocUploadImpl::WaitForEnd(const CString& key, int timeoutMs)
{
    const auto task = Find(key);
    if (!task) return false;
    std::unique_lock<std::mutex> hold(task->lock);
    return task->ended.wait_for(hold, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                                [&] { return task->status == STATUS_FINISHED || task->status == STATUS_FAILED; });
}

// Returns without waiting for the worker; WaitForEnd tells when the task has ended.
void CDocUploadImpl::StopUpload(const CString& key)
{
    if (const auto task = Find(key)) task->stop = true;
}

}  // namespace Doc_Upload

Doc_Upload::IDocUpload* GetDocUpLPtr()
{
    // Made on first use and destroyed when the library goes (or the process ends).
    static const std::shared_ptr<Doc_Upload::CDocUploadImpl> s_upload = std::make_shared<Doc_Upload::CDocUploadImpl>();
    return s_upload.get();
}
