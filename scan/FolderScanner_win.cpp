// The folder walk over FindFirstFileExW/FindNextFileW, with its own stack of
// folders in place of recursion.
#include "scan/FolderScanner_win.h"

#include <windows.h>
#include <winioctl.h>

#include <cstdint>
#include <optional>

#include "engine/Rules.h"
#include "platform/FileHandle_win.h"
#include "platform/WidePath_win.h"
#include "scan/FolderLinks.h"
#include "scan/PathParts.h"
#include "scan/StatusTexts.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What makes a folder the same folder, whichever path leads to it.
struct FolderId {
    DWORD volume;
    std::uint64_t index;
    bool operator==(const FolderId&) const = default;
};

// The identity of the folder that the path leads to, through any reparse
// point on the way (opening it reads no cloud content).
std::optional<FolderId> IdentityOf(const std::wstring& folder) {
    const FileHandle handle(CreateFileW(ApiPath(folder).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle.Valid() || !GetFileInformationByHandle(handle.Get(), &info)) return std::nullopt;
    return FolderId{info.dwVolumeSerialNumber,
                    (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// The substitute name of a mount point folder; empty when it cannot be read.
std::wstring MountPointTarget(const std::wstring& folder) {
    const FileHandle handle(CreateFileW(
        ApiPath(folder).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.Valid()) return {};
    std::string data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE, '\0');
    DWORD got = 0;
    if (!DeviceIoControl(handle.Get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                         static_cast<DWORD>(data.size()), &got, nullptr))
        return {};
    data.resize(got);
    return MountPointSubstituteName(data);
}

// An entry that the walk acts on when it comes to it: a target file, or a
// sub-folder that its name lets the walk enter. Entries that can never count
// (other files, "." and "..") are not kept, only counted.
struct Entry {
    std::wstring name;
    int place;  // 1 for the folder's first entry, counting every entry
    bool folder;
    bool reparse;
    std::uint32_t tag;  // of the reparse point
};

// A folder that the walk is inside. Its entries are read whole and its
// enumeration closed before any of them is acted on, so the walk holds no
// handle per level; its path is the walk's path up to `pathLength`.
struct Level {
    explicit Level(std::size_t length) : pathLength(length) {}

    std::size_t pathLength;
    std::vector<Entry> entries;
    std::size_t next = 0;        // the entry to act on next
    int entryCount = 0;          // every entry that the enumeration returned
    int counted = 0;             // of which the walk's count of entries seen holds
    bool idRead = false;         // its identity is read only once a followed
    std::optional<FolderId> id;  // reparse folder needs it
};

// The state of one CollectFiles call.
class FolderWalk {
  public:
    FolderWalk(ScanHost& host, std::vector<std::wstring>& list, const std::wstring& extensionList,
               bool recurse)
        : host_(host), list_(list), extensionList_(extensionList), recurse_(recurse) {}

    void Walk(const std::wstring& startFolder);
    int FilesListed() const { return filesListed_; }

  private:
    void EnterFolder();
    void ReadEntries(Level& level) const;
    bool Keeps(const WIN32_FIND_DATAW& entry) const;
    bool EntersReparseFolderAtPath(std::uint32_t tag);
    bool LeadsBack();

    ScanHost& host_;
    std::vector<std::wstring>& list_;
    const std::wstring& extensionList_;
    const bool recurse_;
    int filesListed_ = 0;
    int entriesSeen_ = 0;
    std::wstring path_;           // the folder being entered or the entry acted on
    std::vector<Level> descent_;  // from the start folder down to the one being listed
};

// Depth-first, in the file system's order: a sub-folder is walked at its
// place among the entries, before the entries after it.
void FolderWalk::Walk(const std::wstring& startFolder) {
    path_ = startFolder;
    EnterFolder();
    while (!descent_.empty()) {
        Level& level = descent_.back();
        if (level.next == level.entries.size()) {
            entriesSeen_ += level.entryCount - level.counted;
            descent_.pop_back();
            continue;
        }
        const Entry& entry = level.entries[level.next++];
        entriesSeen_ += entry.place - level.counted;
        level.counted = entry.place;
        path_.resize(level.pathLength);
        path_ += L'\\';
        path_ += entry.name;
        if (!entry.folder) {
            list_.push_back(path_);
            ++filesListed_;
        } else if (!entry.reparse || EntersReparseFolderAtPath(entry.tag)) {
            EnterFolder();  // invalidates level and entry
        }
    }
}

// Enters the folder at path_: shows it, lets the window work, and lists it
// unless a stop was asked for.
void FolderWalk::EnterFolder() {
    host_.SetStatusText(WalkStatus(filesListed_, entriesSeen_, AnsiFromWide(path_)));
    host_.ProcessMessages();
    if (host_.StopRequested()) return;
    Level level(path_.size());
    ReadEntries(level);
    descent_.push_back(std::move(level));
}

void FolderWalk::ReadEntries(Level& level) const {
    WIN32_FIND_DATAW entry;
    // No entry is held back because of its attributes: hidden and system
    // files and folders are listed like any other.
    const FindHandle find(FindFirstFileExW(ApiPath(path_ + L"\\*.*").c_str(), FindExInfoBasic,
                                           &entry, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH));
    if (!find.Valid()) return;
    do {
        ++level.entryCount;
        if (!Keeps(entry)) continue;
        const bool folder = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        // The enumeration hands the reparse tag over in dwReserved0.
        level.entries.push_back(Entry{entry.cFileName, level.entryCount, folder,
                                      (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
                                      static_cast<std::uint32_t>(entry.dwReserved0)});
    } while (FindNextFileW(find.Get(), &entry));
}

// A folder is kept when its name lets the walk enter it, a file when it is a
// target. The size option cannot change during a walk: the busy window keeps
// its menu disabled.
bool FolderWalk::Keeps(const WIN32_FIND_DATAW& entry) const {
    const std::wstring_view name = entry.cFileName;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return recurse_ && name != L"." && name != L".." && !IsSkippedFolderName(name);
    const std::uint64_t size = (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow;
    if (host_.SkipSmallFiles() && size <= kSmallFileSize) return false;
    return HasTargetExtension(name, extensionList_);
}

// Decided when the walk comes to the folder at path_: its mount point target
// and its identity are read then, not while its parent's entries are read.
bool FolderWalk::EntersReparseFolderAtPath(std::uint32_t tag) {
    return EntersReparseFolder(tag, tag == kMountPointTag ? MountPointTarget(path_) : L"") &&
           !LeadsBack();
}

// True when the folder at path_ is one that the walk is inside, or cannot be
// told apart from them.
bool FolderWalk::LeadsBack() {
    const std::optional<FolderId> id = IdentityOf(path_);
    if (!id) return true;
    for (Level& level : descent_) {
        if (!level.idRead) {
            level.id = IdentityOf(path_.substr(0, level.pathLength));
            level.idRead = true;
        }
        if (level.id == id) return true;
    }
    return false;
}

}  // namespace

int CollectFiles(ScanHost& host, std::vector<std::wstring>& list, const std::wstring& startFolder,
                 const std::wstring& extensionList, bool recurse) {
    host.ClearStopRequest();
    FolderWalk walk(host, list, extensionList, recurse);
    walk.Walk(startFolder);
    host.SetStatusText(WalkResultStatus(walk.FilesListed()));
    return walk.FilesListed();
}
