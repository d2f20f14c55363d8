/*
 * Names finished drawings and starts their uploads on two threads, so the caller of Add waits for
 * neither. Add fills queue_, the naming thread turns its entries into launches in toLaunch_, and
 * the launching thread runs those in order. Both queues share lock_; Finish closes the first, and
 * the end of the naming thread closes the second.
 */
#include "UploadStarter.h"

#include <stdexcept>

namespace PDF_EXT {

// Both threads start here and may use the other members at once, so they must stay declared last
// in the class.
UploadStarter::UploadStarter(std::future<bool> classified, Name name)
    : classified_(std::move(classified)), name_(std::move(name)), namer_([this] { NameEach(); }),
      launcher_([this] { LaunchEach(); })
{}

UploadStarter::~UploadStarter() { Finish(); }

void UploadStarter::Add(const OutputPdfInf* result, const CString& path)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.emplace_back(result, path);
    }
    more_.notify_all();
}

bool UploadStarter::Finish()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        closed_ = true;
    }
    more_.notify_all();
    if (namer_.joinable()) namer_.join();
    if (launcher_.joinable()) launcher_.join();
    // classes_ has no lock of its own; reading it here relies on the join of the naming thread
    // above.
    return classes_ && !launchFailed_;
}

void UploadStarter::NameEach()
{
    // However the names end, the launching thread hears that the last has come.
    struct Named {
        UploadStarter* s;
        ~Named()
        {
            {
                std::lock_guard<std::mutex> hold(s->lock_);
                s->named_ = true;
            }
            s->launches_.notify_all();
        }
    } named{this};
    try {
        classes_ = classified_.get();
    } catch (const std::exception&) {
        classes_ = false;
    }
    for (size_t next = 0;; ++next) {
        std::unique_lock<std::mutex> hold(lock_);
        more_.wait(hold, [&] { return closed_ || next < queue_.size(); });
        if (next == queue_.size()) return;
        // Copied, since Add may reallocate queue_ once the lock is released for the name call.
        const auto drawing = queue_[next];
        hold.unlock();
        // After a failure the rest of the queue is still walked, without name calls, until Finish
        // closes it.
        if (!classes_ || launchFailed_) continue;
        // An exception ends the names, and the export with false, as it would on the export's own thread.
        Launch launch;
        try {
            launch = name_(drawing.second);
        } catch (const std::exception&) {
            classes_ = false;
            continue;
        }
        if (!launch) continue;
        started_.push_back(drawing);
        hold.lock();
        toLaunch_.push_back(std::move(launch));
        hold.unlock();
        launches_.notify_all();
    }
}

void UploadStarter::LaunchEach()
{
    for (;;) {
        std::unique_lock<std::mutex> hold(lock_);
        launches_.wait(hold, [&] { return named_ || !toLaunch_.empty(); });
        if (toLaunch_.empty()) return;
        Launch launch = std::move(toLaunch_.front());
        toLaunch_.pop_front();
        hold.unlock();
        try {
            launch();
        } catch (const std::exception&) {
            launchFailed_ = true;
        }
    }
}

}  // namespace PDF_EXT
