// Worker threads and the reordering of their results.
#include "cli/Pipeline.h"

#include <algorithm>

// With one thread, no workers are started and Push does the work itself using buffer_. With more
// threads, each worker has its own buffer.
Pipeline::Pipeline(int threads, Work work, Emit emit)
    : work_(std::move(work)), emit_(std::move(emit)), threadCount_(threads), results_(kWindow) {
    if (threads > 1)
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
    else
        buffer_.resize(kBufferSize);
}

Pipeline::~Pipeline() { Finish(); }

void Pipeline::Push(Job job) {
    // On the one-thread path, the work is done and the result emitted before Push returns.
    if (threads_.empty()) return emit_(work_(job, buffer_));
    std::unique_lock lock(mutex_);
    // The ring slot of job n is n % kWindow. For example, with nextHandOn_ at 0, job 1024 must
    // wait, because slot 0 still belongs to job 0.
    spaceFree_.wait(lock, [&] { return nextJob_ - nextHandOn_ < kWindow; });
    queue_.emplace_back(nextJob_++, std::move(job));
    // A worker is woken only if one is waiting; busy workers find the job when they next look at
    // the queue.
    if (idle_ > 0) workReady_.notify_one();
}

void Pipeline::Finish() {
    {
        std::unique_lock lock(mutex_);
        finished_ = true;
        workReady_.notify_all();
        // Waits until every pushed job is handed on. With no workers nextJob_ stays 0, so this
        // returns at once.
        allDone_.wait(lock, [&] { return nextHandOn_ == nextJob_; });
    }
    for (auto& thread : threads_)
        if (thread.joinable()) thread.join();
}

void Pipeline::HandOnReady() {
    for (;;) {
        auto& slot = results_[nextHandOn_ % kWindow];
        if (!slot) break;
        emit_(std::move(*slot));
        slot.reset();
        ++nextHandOn_;
    }
    spaceFree_.notify_one();
    // Wakes Finish once every numbered job has been handed on.
    if (nextHandOn_ == nextJob_) allDone_.notify_all();
}

void Pipeline::Run() {
    std::vector<char> buffer(kBufferSize);
    std::vector<std::pair<uint64_t, Job>> batch;
    std::vector<std::pair<uint64_t, Result>> done;
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        workReady_.wait(lock, [&] { return !queue_.empty() || finished_; });
        --idle_;
        if (queue_.empty()) return;
        // A few jobs at a time, fewer when other threads wait for work.
        const size_t share = queue_.size() / static_cast<size_t>(threadCount_);
        const size_t take = std::clamp<size_t>(share, 1, 16);
        for (size_t i = 0; i < take; ++i) {
            batch.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        // The lock is released while working so that Push and the other workers can proceed.
        lock.unlock();
        for (auto& [number, job] : batch) done.emplace_back(number, work_(job, buffer));
        batch.clear();
        lock.lock();
        for (auto& [number, result] : done) results_[number % kWindow] = std::move(result);
        done.clear();
        // Results reach emit_ in job order, and only while the mutex is held, so emit_ is never
        // called by two threads at once.
        HandOnReady();
    }
}
