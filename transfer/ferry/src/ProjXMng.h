#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "BlockSender/UpLoadMng.h"
#include "HttpFetch/QvDownloader.h"
#include "TransferRecords/ProjXUnit.h"
#include "XmlKit/IXMLTree.h"
#include "os/CString.h"

namespace Ferry {

// Record kinds.
constexpr int kKindUpload = 1;
constexpr int kKindDownload = 2;
// The record status of a task that is not transferring (also every record read from the file).
constexpr int kStatusIdle = 3;
// The record status of a download being unpacked and reported.
constexpr int kStatusUnpacking = 6;

// Every transfer task Ferry knows, kept in "TavrelProjX.xml" so that unfinished transfers survive a
// restart. Each save rewrites one kind's element and leaves the other as it stood in the file.
// Every operation holds the task list lock, which is re-entrant; the grid lock is taken before it.
class CProjXMng {
public:
    CProjXMng();
    ~CProjXMng();
    CProjXMng(const CProjXMng&) = delete;
    CProjXMng& operator=(const CProjXMng&) = delete;

    // Not owned; a kind without its manager is neither read from nor written to the file.
    void SetUploadMng(NORQ_BLOCKUPL::IUpLoadMng* manager);
    void SetDownloader(JWN_APPCLIENT::IQvDownloader* downloader);

    // Remembers the path and reads the file, handing what it read to the managers.
    bool Load(const CString& path);
    const CString& GetPath() const { return m_path; }
    bool AddTask(std::unique_ptr<BaseProjXUnit> record);
    // The first record of the kind with exactly this id.
    BaseProjXUnit* FindTask(int kind, const CString& taskId);
    bool RemoveTask(int kind, const CString& taskId);
    bool SaveKind(int kind);
    bool SaveUploads();
    bool SaveDownloads();
    bool AllIdle();
    bool AnyUnpacking();
    // All records, uploads first, each kind in list order.
    void Snapshot(std::vector<BaseProjXUnit*>& records);
    void Clear();

    std::recursive_mutex& Lock() { return m_lock; }

private:
    void ReadUploads(XmlKit::IXMLTree& tree);
    void ReadDownloads(XmlKit::IXMLTree& tree);
    bool SaveElement(int kind);

    CString m_path;
    std::map<int, std::vector<std::unique_ptr<BaseProjXUnit>>> m_tasks;
    std::recursive_mutex m_lock;
    NORQ_BLOCKUPL::IUpLoadMng* m_upload = nullptr;
    JWN_APPCLIENT::IQvDownloader* m_download = nullptr;
};

}  // namespace Ferry
