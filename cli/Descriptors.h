// How many descriptors the program may hold, and for what: the open-file
// limit bounds the folders held open by the walk and by the jobs in flight,
// and the number of threads, each of which opens a few files at a time.
#pragma once

#include <sys/resource.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

#include "cli/Job.h"

struct DescriptorPlan {
    int threads = 1;
    size_t folders = 0;  // folders open at once, for the walk and its jobs together
};

// The plan for `openFiles` descriptors (the soft limit) of which `inUse` are
// open already. Fewer threads than wanted when the limit is low; never fewer
// than one thread and a few folders, however low it is.
DescriptorPlan PlanDescriptors(rlim_t openFiles, size_t inUse, int threadsWanted);
// The same for this process now.
DescriptorPlan PlanDescriptors(int threadsWanted);

// The folders open at once: taking one waits while all are held, until a job
// done lets its folder go.
class FolderBudget : public std::enable_shared_from_this<FolderBudget> {
  public:
    static std::shared_ptr<FolderBudget> Make(size_t folders);

    // A claim on one descriptor, given back when dropped unless a folder took it.
    class Ticket {
      public:
        Ticket(Ticket&& other) noexcept : budget_(std::move(other.budget_)) {}
        Ticket& operator=(Ticket&&) = delete;
        ~Ticket() {
            if (budget_) budget_->Release();
        }

      private:
        friend class FolderBudget;
        explicit Ticket(std::shared_ptr<FolderBudget> budget) : budget_(std::move(budget)) {}
        std::shared_ptr<FolderBudget> budget_;
    };

    // Waits until fewer than the budget's folders are open.
    Ticket Take();
    // The folder, counted until its last holder lets it go.
    static std::shared_ptr<const Folder> Share(Ticket ticket, Folder folder);

    size_t Size() const { return size_; }

  private:
    explicit FolderBudget(size_t folders) : size_(folders) {}
    void Release();

    const size_t size_;
    std::mutex mutex_;
    std::condition_variable freed_;
    size_t open_ = 0;
};
