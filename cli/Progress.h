// Counters that the walk and the workers raise and the progress line reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class Progress {
  public:
    std::atomic<uint64_t> entriesSeen{0};
    std::atomic<uint64_t> targets{0};
    std::atomic<uint64_t> infected{0};
    std::atomic<uint64_t> bytesRead{0};

    void SetFolder(const std::string& path) {
        std::lock_guard lock(mutex_);
        folder_ = path;
    }
    std::string Folder() const {
        std::lock_guard lock(mutex_);
        return folder_;
    }

  private:
    mutable std::mutex mutex_;
    std::string folder_;
};
