#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace TKVX_TOOLBOX {

// Threads kept from one call to the next for local work that goes beside a server call (a digest, a first
// chunk, a read on a connection of its own): a task goes to a kept thread that is free, or to one started for it
// (calls of several threads at once). A thread started for every call costs most of a short round trip. Their end
// (the owner's: a library's unload, the process's exit) waits for the tasks under way.
class KeptThreads {
public:
    // A task's answer; the task, when no thread could be had, runs when its answer is asked (never when only
    // waited for). Waited for when it goes, whatever the call answers.
    template <class R>
    class Pending {
    public:
        Pending() = default;
        Pending(Pending&&) = default;
        Pending& operator=(Pending&&) = default;
        ~Pending() { Wait(); }
        bool Valid() const { return answer_.valid(); }
        R Get()
        {
            if (later_) std::exchange(later_, nullptr)();
            return answer_.get();
        }
        void Wait()
        {
            if (!later_ && answer_.valid()) answer_.wait();
        }

    private:
        friend class KeptThreads;
        std::future<R> answer_;
        std::function<void()> later_;
    };

    ~KeptThreads()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    template <class R>
    Pending<R> Run(std::function<R()> task)
    {
        auto job = std::make_shared<std::packaged_task<R()>>(std::move(task));
        Pending<R> pending;
        pending.answer_ = job->get_future();
        std::unique_lock<std::mutex> hold(lock_);
        tasks_.emplace_back([job] { (*job)(); });
        if (tasks_.size() <= idle_ || threads_.size() >= kMostThreads) {
            hold.unlock();
            changed_.notify_one();
            return pending;
        }
        try {
            threads_.emplace_back([this] { Serve(); });
        } catch (const std::system_error&) {
            tasks_.pop_back();
            pending.later_ = [job] { (*job)(); };
        }
        return pending;
    }

private:
    // A bound on the threads kept: a thread counts as free only once it is back waiting, so uploads one right
    // after the other may now and then start one more; past this many a task waits for a free one.
    static constexpr std::size_t kMostThreads = 8;

    void Serve()
    {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            ++idle_;
            changed_.wait(hold, [this] { return stop_ || !tasks_.empty(); });
            --idle_;
            if (tasks_.empty()) return;  // stopped
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            hold.unlock();
            task();
            hold.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    std::size_t idle_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace TKVX_TOOLBOX
