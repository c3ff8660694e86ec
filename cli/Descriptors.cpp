// The descriptor plan and the budget of open folders.
#include "cli/Descriptors.h"

#include <dirent.h>

#include <algorithm>

namespace {

// What one thread may hold at once: the page, the cleaned copy, the folder
// listed for a desktop.ini, and a trash or store folder with its files.
constexpr size_t kPerThread = 8;
// Standard streams, the terminal, and what the disposal keeps open.
constexpr size_t kReserve = 16;
// The walk needs its top folder, one more on the way down, and one to list.
constexpr size_t kMinFolders = 4;
// Beyond the jobs in flight in the pipeline, more open folders gain nothing.
constexpr size_t kMaxFolders = 1024;

size_t DescriptorsInUse() {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return 3;
    size_t count = 0;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    closedir(dir);
    return count > 0 ? count - 1 : 0;  // not the one that listed them
}

}  // namespace

DescriptorPlan PlanDescriptors(rlim_t openFiles, size_t inUse, int threadsWanted) {
    const size_t limit = openFiles == RLIM_INFINITY ? SIZE_MAX : static_cast<size_t>(openFiles);
    const size_t taken = inUse + kReserve;
    const size_t available = limit > taken ? limit - taken : 0;
    // Threads may take half of what is left; the folders get the rest.
    const size_t threads =
        std::clamp<size_t>(available / 2 / kPerThread, 1, static_cast<size_t>(threadsWanted));
    const size_t rest = available > threads * kPerThread ? available - threads * kPerThread : 0;
    return {static_cast<int>(threads), std::clamp(rest, kMinFolders, kMaxFolders)};
}

DescriptorPlan PlanDescriptors(int threadsWanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) limit.rlim_cur = 1024;
    return PlanDescriptors(limit.rlim_cur, DescriptorsInUse(), threadsWanted);
}

std::shared_ptr<FolderBudget> FolderBudget::Make(size_t folders) {
    return std::shared_ptr<FolderBudget>(new FolderBudget(std::max<size_t>(folders, 1)));
}

FolderBudget::Ticket FolderBudget::Take() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return open_ < size_; });
    ++open_;
    return Ticket(shared_from_this());
}

void FolderBudget::Release() {
    {
        std::lock_guard lock(mutex_);
        --open_;
    }
    freed_.notify_one();
}

std::shared_ptr<const Folder> FolderBudget::Share(Ticket ticket, Folder folder) {
    // The folder's descriptor is closed before its claim is given back.
    std::shared_ptr<FolderBudget> budget = std::move(ticket.budget_);
    return std::shared_ptr<const Folder>(new Folder(std::move(folder)),
                                         [budget = std::move(budget)](const Folder* done) {
                                             delete done;
                                             budget->Release();
                                         });
}
