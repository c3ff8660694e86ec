// Holding a bounded number of the folders on the walk's way down.
#include "cli/FolderStack.h"

#include <fcntl.h>
#include <sys/vfs.h>

#include <algorithm>

#include "cli/SystemError.h"

namespace {

// The local disk file systems, whose reads of a regular file come back short
// only at its end.
bool ShortReadEnds(int folderFd) {
    constexpr decltype(statfs::f_type) kLocal[] = {
        0xEF53,      // ext2, ext3, ext4
        0x58465342,  // xfs
        0x9123683E,  // btrfs
        0x01021994,  // tmpfs
        0xF2F52010,  // f2fs
        0x2FC12FC1,  // zfs
        0x794C7630,  // overlayfs
    };
    struct statfs info;
    return fstatfs(folderFd, &info) == 0 &&
           std::find(std::begin(kLocal), std::end(kLocal), info.f_type) != std::end(kLocal);
}

}  // namespace

std::shared_ptr<const Folder> OpenFolder(FolderBudget& budget, int at, const std::string& name,
                                         std::shared_ptr<const PathNode> place, bool followLink,
                                         const Folder* above, struct stat& st, int& error) {
    FolderBudget::Ticket ticket = budget.Take();
    UniqueFd fd(openat(at, name.c_str(),
                       O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
    if (!fd || fstat(fd.Get(), &st) != 0) {
        error = errno;
        return nullptr;
    }
    const bool shortReadEnds =
        above && above->device == st.st_dev ? above->shortReadEnds : ShortReadEnds(fd.Get());
    return FolderBudget::Share(std::move(ticket), Folder{std::move(fd), std::move(place), st.st_dev,
                                                         st.st_ino, shortReadEnds});
}

FolderStack::FolderStack(std::shared_ptr<FolderBudget> budget, size_t held)
    : budget_(std::move(budget)), heldMax_(std::max<size_t>(held, 3)) {}

void FolderStack::Push(std::shared_ptr<const Folder> folder) {
    levels_.push_back({folder->place, folder->device, folder->inode, nullptr, {}});
    Hold(levels_.size() - 1, std::move(folder));
}

void FolderStack::Pop() {
    if (!held_.empty() && held_.back() == levels_.size() - 1) held_.pop_back();
    levels_.pop_back();
}

void FolderStack::Truncate(size_t level) {
    while (levels_.size() > level) Pop();
}

std::shared_ptr<const Folder> FolderStack::Deepest(Failure& failure) {
    const size_t deepest = levels_.size() - 1;
    Level& level = levels_[deepest];
    if (level.held) return level.held;
    if (auto folder = level.last.lock()) {
        Hold(deepest, folder);
        return folder;
    }
    return Reopen(deepest, failure);
}

// Coming back up to a closed folder costs one open per level from the open
// folder above it. So when one must close, it is the one whose closing makes
// the smallest gap measured against its distance from the deepest: the open
// folders thin out toward the top, about 1, 2, 4, 8... levels apart, and
// coming back up a chain of any depth costs a few opens per level. The top
// is never closed.
void FolderStack::Hold(size_t level, std::shared_ptr<const Folder> folder) {
    levels_[level].held = folder;
    levels_[level].last = folder;
    held_.push_back(level);
    while (held_.size() > heldMax_) {
        size_t close = 1;
        double smallest = 0;
        for (size_t i = 1; i + 1 < held_.size(); ++i) {
            const double gap = static_cast<double>(held_[i + 1] - held_[i - 1]) /
                               static_cast<double>(level - held_[i - 1] + 1);
            if (i == 1 || gap < smallest) {
                smallest = gap;
                close = i;
            }
        }
        levels_[held_[close]].held.reset();
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(close));
    }
}

std::shared_ptr<const Folder> FolderStack::Reopen(size_t level, Failure& failure) {
    size_t from = level;
    std::shared_ptr<const Folder> above;
    while (!above && from > 0) {
        --from;
        above = levels_[from].held;
        // Still open for a job: held again, so that the stack never holds
        // more than its share while it waits for room in the budget.
        if (!above && (above = levels_[from].last.lock())) Hold(from, above);
    }
    for (size_t at = from + 1; at <= level; ++at) {
        const Level& next = levels_[at];
        struct stat st;
        int error = 0;
        auto folder = OpenFolder(*budget_, above->fd.Get(), next.place->name, next.place, false,
                                 above.get(), st, error);
        // A link or a file in its place is refused by the open (O_NOFOLLOW,
        // O_DIRECTORY), another folder by its identity.
        const bool replaced = folder ? st.st_dev != next.device || st.st_ino != next.inode
                                     : error == ENOTDIR || error == ELOOP;
        if (!folder || replaced) {
            failure = {at, next.place,
                       replaced ? "folder replaced during the walk"
                                : "cannot open folder again: " + ErrorText(error)};
            return nullptr;
        }
        Hold(at, folder);
        above = std::move(folder);
    }
    return above;
}
