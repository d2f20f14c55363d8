#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform_server {

// The syncs of the folders that stored files are renamed into, run on a thread of their own so that the block
// that stores a file syncs the file meanwhile: the two syncs' flushes of the disk overlap instead of following one
// another (when other writes fill the disk each waits for them). A sync covers the asks made before it began; the
// asks that come while a folder's sync runs wait for the next one, which covers them all at once.
class FolderSyncs {
public:
    using Sync = std::function<bool(const std::string& folder)>;
    struct Ask;

    // `sync` makes one folder's entries durable (SyncFolder); true when it did.
    explicit FolderSyncs(Sync sync = SyncFolder);
    ~FolderSyncs();
    FolderSyncs(const FolderSyncs&) = delete;
    FolderSyncs& operator=(const FolderSyncs&) = delete;

    // A sync of `folder` begun after this call, not waited for.
    std::shared_ptr<Ask> Begin(const std::string& folder);
    // Waits for that sync; true when it succeeded.
    bool Wait(const std::shared_ptr<Ask>& ask);

    // fsync of the folder itself.
    static bool SyncFolder(const std::string& folder);

private:
    void Run();

    const Sync sync_;
    std::mutex mutex_;
    std::condition_variable asked_;
    std::map<std::string, std::shared_ptr<Ask>> waiting_;  // by folder: the asks no sync has begun for yet
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace platform_server
