#include "WorkerPool.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <system_error>
#include <utility>

#include "ConnectionRegistry.h"

namespace platform_server::transport {

namespace net = boost::asio;

namespace {

// Each worker holds three descriptors (its reactor's): by default the workers take at most a
// quarter of the limit, so a low limit leaves room for connections.
constexpr std::size_t kDescriptorsPerWorker = 3;

// Two workers per core: the connections dealt to one worker wait for each other whenever it is not
// running, and on a machine whose cores the callers share (many clients on one host, loopback) the
// scheduler gives each thread its share, so a server with far fewer threads than busy callers gets
// far less than its share of the cores (64 keep-alive callers on 15 one-per-core workers: 3.6-5.0
// of the cores, where a thread per connection got 4.9-5.8).
constexpr int kWorkersPerCore = 2;

}  // namespace

int DefaultWorkers()
{
    const int wanted = std::max(4, kWorkersPerCore * static_cast<int>(std::thread::hardware_concurrency()));
    return static_cast<int>(
        std::max<std::size_t>(1, std::min<std::size_t>(wanted, DescriptorLimit() / (4 * kDescriptorsPerWorker))));
}

WorkerPool::WorkerPool(std::function<void()> onQuietEachWorker, std::function<void()> onQuiet)
    : onQuietEachWorker_(std::move(onQuietEachWorker)), onQuiet_(std::move(onQuiet))
{}

void WorkerPool::Make(int count)
{
    contexts_.clear();
    onWorker_.clear();
    served_.clear();
    for (int i = 0; i < count; ++i) {
        contexts_.push_back(std::make_unique<net::io_context>(1));
        onWorker_.push_back(std::make_unique<std::atomic<int>>(0));
        served_.push_back(std::make_unique<ServedCount>());
        net::ip::tcp::socket warm(*contexts_.back());
    }
}

std::uint64_t WorkerPool::Served() const
{
    std::uint64_t total = 0;
    for (const auto& count : served_) total += count->requests.load(std::memory_order_relaxed);
    return total;
}

void WorkerPool::StartThreads()
{
    std::lock_guard<std::mutex> lock(mutex_);
    threads_.clear();
    retired_.clear();
    retired_.resize(contexts_.size());
    renewing_.assign(contexts_.size(), nullptr);
    for (std::size_t i = 0; i < contexts_.size(); ++i) threads_.emplace_back([this, i] { RunWorker(i, nullptr); });
}

void WorkerPool::Renew()
{
    // Each worker between its connections' steps, so nothing of a call is in use, then its thread ends and a new
    // one goes on with its connections: what glibc's allocator keeps cached for a thread (freed chunks of each
    // small size, which pin pages of the heap that trimming cannot return) goes back only when the thread ends.
    // The last new thread runs onQuiet once the threads it replaced have ended.
    auto left = std::make_shared<std::atomic<std::size_t>>(contexts_.size());
    for (std::size_t i = 0; i < contexts_.size(); ++i)
        net::post(*contexts_[i], [this, i, left] {
            if (onQuietEachWorker_) onQuietEachWorker_();
            std::lock_guard<std::mutex> lock(mutex_);
            renewing_[i] = left;
            contexts_[i]->stop();
        });
}

void WorkerPool::RunWorker(std::size_t i, std::shared_ptr<std::atomic<std::size_t>> renewed)
{
    if (renewed) {
        std::thread before;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            before = std::move(retired_[i]);
        }
        if (before.joinable()) before.join();
        if (renewed->fetch_sub(1) == 1 && onQuiet_) onQuiet_();
    }
    auto& context = *contexts_[i];
    CountServedOnThisThread(served_[i].get());
    for (;;) {
        {
            // Keeps running while no connection is dealt to this thread.
            auto work = net::make_work_guard(context);
            context.run();
        }
        std::unique_lock<std::mutex> lock(mutex_);
        if (!running_) break;
        // Stopped by Renew: a new thread takes the worker over (or, when none can be started, this one goes on).
        context.restart();
        auto handOver = std::move(renewing_[i]);
        if (!handOver) continue;
        try {
            std::thread next([this, i, handOver] { RunWorker(i, handOver); });
            retired_[i] = std::move(threads_[i]);
            threads_[i] = std::move(next);
            break;
        } catch (const std::system_error&) {
            lock.unlock();
            if (handOver->fetch_sub(1) == 1 && onQuiet_) onQuiet_();
        }
    }
    CountServedOnThisThread(nullptr);
}

void WorkerPool::EndRunning()
{
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
}

void WorkerPool::StopAndJoin()
{
    for (auto& context : contexts_) context->stop();
    // A thread that took its worker over before running fell joins the one it replaced; none starts after.
    for (std::size_t i = 0; i < contexts_.size(); ++i) {
        std::thread t;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            t = std::move(threads_[i]);
        }
        if (t.joinable()) t.join();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    threads_.clear();
    for (auto& t : retired_)
        if (t.joinable()) t.join();
    retired_.clear();
}

}  // namespace platform_server::transport
