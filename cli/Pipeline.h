// Jobs handled by a fixed number of threads, their results handed on in the
// order in which the jobs came, whatever order they finish in. At most
// kWindow jobs are between Push and the hand-on, so memory stays bounded
// however large the tree. With one thread the jobs are handled by the thread
// that pushes them, at once: handing each file to another thread would cost
// more than reading it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "cli/Job.h"
#include "cli/Result.h"

class Pipeline {
  public:
    using Work = std::function<Result(const Job&, std::span<char> buffer)>;
    using Emit = std::function<void(Result&&)>;  // called in job order, one at a time

    static constexpr size_t kWindow = 1024;
    static constexpr size_t kBufferSize = 256 * 1024;  // each thread's read buffer

    Pipeline(int threads, Work work, Emit emit);
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;
    ~Pipeline();

    // Blocks while kWindow jobs are waiting to be handed on.
    void Push(Job job);
    // Waits until every job pushed has been handed on; no Push after it.
    void Finish();

  private:
    void Run();
    void HandOnReady();  // with the mutex held

    Work work_;
    Emit emit_;
    int threadCount_;
    std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable spaceFree_;
    std::condition_variable allDone_;
    std::deque<std::pair<uint64_t, Job>> queue_;
    std::vector<std::optional<Result>> results_;  // ring of kWindow, by job number
    uint64_t nextJob_ = 0;
    uint64_t nextHandOn_ = 0;
    int idle_ = 0;
    bool finished_ = false;
    std::vector<std::thread> threads_;
    std::vector<char> buffer_;  // the read buffer when the pushing thread does the work
};
