#include "FolderSyncs.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace platform_server {

struct FolderSyncs::Ask {
    std::condition_variable synced;
    bool done = false;
    bool ok = false;
};

FolderSyncs::FolderSyncs(Sync sync) : sync_(std::move(sync)), thread_([this] { Run(); }) {}

FolderSyncs::~FolderSyncs()
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stop_ = true;
    }
    asked_.notify_all();
    thread_.join();
}

std::shared_ptr<FolderSyncs::Ask> FolderSyncs::Begin(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(mutex_);
    std::shared_ptr<Ask>& ask = waiting_[folder];
    if (!ask) ask = std::make_shared<Ask>();
    asked_.notify_one();
    return ask;
}

bool FolderSyncs::Wait(const std::shared_ptr<Ask>& ask)
{
    std::unique_lock<std::mutex> guard(mutex_);
    ask->synced.wait(guard, [&] { return ask->done; });
    return ask->ok;
}

bool FolderSyncs::SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// What is asked before the store goes is synced first.
void FolderSyncs::Run()
{
    std::unique_lock<std::mutex> guard(mutex_);
    for (;;) {
        asked_.wait(guard, [&] { return stop_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        auto first = waiting_.begin();
        const std::string folder = first->first;
        const std::shared_ptr<Ask> ask = std::move(first->second);
        waiting_.erase(first);
        guard.unlock();
        const bool ok = sync_(folder);
        guard.lock();
        ask->done = true;
        ask->ok = ok;
        ask->synced.notify_all();
    }
}

}  // namespace platform_server
