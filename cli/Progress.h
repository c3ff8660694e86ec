// Counters that the walk and the workers raise and the progress line reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "cli/PathNode.h"

class Progress {
  public:
    std::atomic<uint64_t> entriesSeen{0};
    std::atomic<uint64_t> targets{0};
    std::atomic<uint64_t> infected{0};
    std::atomic<uint64_t> bytesRead{0};

    // The folder being walked: its path is built only when it is shown.
    void SetFolder(std::shared_ptr<const PathNode> place) {
        std::lock_guard lock(mutex_);
        folder_ = std::move(place);
    }
    std::string Folder() const {
        std::shared_ptr<const PathNode> place;
        {
            std::lock_guard lock(mutex_);
            place = folder_;
        }
        return place ? PathOf(*place) : std::string();
    }

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const PathNode> folder_;
};
