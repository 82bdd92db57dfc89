#include "engine/base/BackgroundWorker.h"

namespace engine {

void OnceTask::runOrWait() {
    std::unique_lock lock(mutex_);
    if (state_ == State::waiting) {
        state_ = State::running;
        lock.unlock();
        work_();
        lock.lock();
        state_ = State::done;
        work_ = nullptr;
        finished_.notify_all();
        return;
    }
    finished_.wait(lock, [this] { return state_ == State::done; });
}

bool OnceTask::isDone() const {
    std::lock_guard lock(mutex_);
    return state_ == State::done;
}

BackgroundWorker::BackgroundWorker() : thread_([this] { serve(); }) {}

BackgroundWorker::~BackgroundWorker() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(jobs_);
    }
    jobArrived_.notify_all();
    // Their captures go outside the lock and before the wait: they may be what the running job awaits.
    dropped.clear();
    thread_.join();
}

void BackgroundWorker::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    jobArrived_.notify_one();
}

void BackgroundWorker::serve() {
    std::unique_lock lock(mutex_);
    while (true) {
        jobArrived_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        // The job's captures go before the lock is taken again: they may be the last owners.
        job = nullptr;
        lock.lock();
    }
}

}  // namespace engine
