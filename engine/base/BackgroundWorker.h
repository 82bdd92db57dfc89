#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

/// Work that is done once, by whichever thread asks for it first: a worker thread ahead of time, or
/// the thread that needs the result when the worker has not got to it. What the work writes is
/// visible to every thread that `runOrWait` returned to.
class OnceTask {
public:
    /// The work to do; it must not throw.
    explicit OnceTask(std::function<void()> work) : work_(std::move(work)) {}
    /// Not copyable: other threads may be waiting on it.
    OnceTask(const OnceTask&) = delete;
    /// Not copyable: other threads may be waiting on it.
    OnceTask& operator=(const OnceTask&) = delete;

    /// Does the work here unless it has started on another thread, then waits until it is done.
    void runOrWait();
    /// Whether the work is done.
    bool isDone() const;

private:
    enum class State { waiting, running, done };

    mutable std::mutex mutex_;
    std::condition_variable finished_;
    State state_ = State::waiting;
    std::function<void()> work_;
};

/// Runs jobs one after another on a thread of its own. Destroying it waits for the running job and
/// drops the jobs that have not started.
class BackgroundWorker {
public:
    /// Starts the thread.
    BackgroundWorker();
    /// Stops the thread (see above).
    ~BackgroundWorker();
    /// Not copyable: it owns a thread.
    BackgroundWorker(const BackgroundWorker&) = delete;
    /// Not copyable: it owns a thread.
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    /// Queues a job, run after those queued before it; it must not throw.
    void post(std::function<void()> job);

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable jobArrived_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
