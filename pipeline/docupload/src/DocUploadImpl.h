#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "DocUpload/DocUpload.h"

namespace Doc_Upload {

// One upload: what the request said, what the start found, and what the worker reports. The
// worker writes the reported fields under `lock`; the status text before status 2, the result
// uuid before status 3.
struct DocUploadTask {
    CString baseUrl;
    CString filePath;
    CString extension;
    CString epid;
    CString ppid;
    CString uuid;
    CString resultUuid;
    CString md5;
    CString statusText;
    int totalSize = 0;
    int offset = 0;
    int status = STATUS_CREATED;
    int store = STORE_MODEL_DB;
    std::vector<UploadInfoEntry> uploadInfo;

    std::mutex lock;
    std::condition_variable ended;  // notified under `lock` when status becomes 2 or 3
    // Set by StopUpload and the destruction; the worker binds it as its thread's stop request, so the
    // network waits of its call give up at it.
    std::atomic<bool> stop{false};
    std::thread worker;
};

class CDocUploadImpl : public IDocUpload {
public:
    CDocUploadImpl();
    ~CDocUploadImpl() override;
    CDocUploadImpl(const CDocUploadImpl&) = delete;
    CDocUploadImpl& operator=(const CDocUploadImpl&) = delete;

    void StartUpload(const CString& key, const DocUploadRequest& request, int store) override;
    bool GetProgress(const CString& key, int& status, int& offset) override;
    bool GetStatusText(const CString& key, CString& text) override;
    bool GetResult(const CString& key, int& totalSize, CString& md5, CString& resultUuid) override;
    bool GetUploadInfo(const CString& key, CString& resultUuid, std::vector<UploadInfoEntry>& info) override;
    bool WaitForEnd(const CString& key, int timeoutMs) override;
    void StopUpload(const CString& key) override;

private:
    std::shared_ptr<DocUploadTask> Find(const CString& key);
    void Work(std::shared_ptr<DocUploadTask> task);
    // True when the block went and the offset moved; otherwise `failure` says why.
    bool SendBlock(DocUploadTask& task, CString& failure);

    std::mutex m_tableLock;
    std::map<CString, std::shared_ptr<DocUploadTask>> m_tasks;

    // The workers still running, so that destruction can wait for them (bounded).
    std::mutex m_runLock;
    std::condition_variable m_runChanged;
    int m_running = 0;
};

}  // namespace Doc_Upload
