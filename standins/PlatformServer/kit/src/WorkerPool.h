#pragma once

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ServedCount.h"

namespace platform_server::transport {

// The worker threads, one io_context each: a connection is dealt to one of them when it is accepted and stays on
// that thread until it closes, so no step of it waits for another thread to wake. A quiet server hands each worker
// to a new thread (Renew): the context, its connections, their pending operations and timers stay; what glibc's
// allocator keeps cached for the thread that ends goes back. The pool's lock guards the threads, the hand-overs
// still to come and the fall of Running(), so no thread is started once the server has begun to stop; under it a
// context is stopped or restarted and a thread started, nothing of a connection runs.
class WorkerPool {
public:
    // The hooks of a quiet server (HttpServer::Options).
    WorkerPool(std::function<void()> onQuietEachWorker, std::function<void()> onQuiet);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Makes `count` workers afresh, each with its reactor (its descriptors) made now: made with a worker's first
    // socket, it could fail later, when the descriptors run out, and take the accepting thread down. Throws what
    // asio throws when it cannot.
    void Make(int count);
    std::size_t Size() const { return contexts_.size(); }
    boost::asio::io_context& Context(std::size_t worker) { return *contexts_[worker]; }
    // The connections dealt to that worker (each counts itself in and out).
    std::atomic<int>& Connections(std::size_t worker) { return *onWorker_[worker]; }
    // The requests dispatched on every worker so far.
    std::uint64_t Served() const;

    bool Running() const { return running_; }
    // Running() from now on; the threads start with StartThreads.
    void BeginRunning() { running_ = true; }
    // One thread a worker.
    void StartThreads();
    // Each worker, between its connections' steps, runs onQuietEachWorker and stops; a new thread takes it over, and
    // the last of the new threads runs onQuiet once every thread they replaced has ended.
    void Renew();
    // Running() is false from now on, and no thread is started after.
    void EndRunning();
    // Stops every worker and joins every thread, those that took a worker over among them.
    void StopAndJoin();

private:
    void RunWorker(std::size_t worker, std::shared_ptr<std::atomic<std::size_t>> renewed);

    std::function<void()> onQuietEachWorker_, onQuiet_;
    std::vector<std::unique_ptr<std::atomic<int>>> onWorker_;  // outlive the connections, destroyed with contexts_
    std::vector<std::unique_ptr<ServedCount>> served_;
    std::vector<std::unique_ptr<boost::asio::io_context>> contexts_;
    // Each worker's thread, the one it replaced (`retired_`, joined by the new one) and, during a renewal, the
    // count of workers still to be handed over (`renewing_`).
    std::mutex mutex_;
    std::vector<std::thread> threads_, retired_;
    std::vector<std::shared_ptr<std::atomic<std::size_t>>> renewing_;
    std::atomic<bool> running_{false};
};

// Two workers per core, at least 4, fewer under a low descriptor limit (HttpServer::Options::threads).
int DefaultWorkers();

}  // namespace platform_server::transport
