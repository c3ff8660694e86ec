// The recursive folder walk over FindFirstFileExW/FindNextFileW.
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

// A folder that the walk is inside; its identity is read only once a
// followed reparse folder needs it.
struct Level {
    std::wstring path;
    bool idRead = false;
    std::optional<FolderId> id;
};

// The state of one CollectFiles call, shared by every level of its walk.
class FolderWalk {
  public:
    FolderWalk(ScanHost& host, std::vector<std::wstring>& list, const std::wstring& extensionList,
               bool recurse)
        : host_(host), list_(list), extensionList_(extensionList), recurse_(recurse) {}

    void ScanFolder(const std::wstring& folder);
    int FilesListed() const { return filesListed_; }

  private:
    void ListEntries(const std::wstring& folder);
    bool Enters(const WIN32_FIND_DATAW& entry, const std::wstring& path);
    bool LeadsBack(const std::wstring& path);
    bool Lists(const WIN32_FIND_DATAW& entry) const;

    ScanHost& host_;
    std::vector<std::wstring>& list_;
    const std::wstring& extensionList_;
    const bool recurse_;
    int filesListed_ = 0;
    int entriesSeen_ = 0;
    std::vector<Level> descent_;  // from the start folder down to the one being listed
};

void FolderWalk::ScanFolder(const std::wstring& folder) {
    host_.SetStatusText(WalkStatus(filesListed_, entriesSeen_, AnsiFromWide(folder)));
    host_.ProcessMessages();
    if (host_.StopRequested()) return;
    descent_.push_back(Level{folder, false, std::nullopt});
    ListEntries(folder);
    descent_.pop_back();
}

void FolderWalk::ListEntries(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    // No entry is held back because of its attributes: hidden and system
    // files and folders are listed like any other.
    const FindHandle find(FindFirstFileExW(ApiPath(folder + L"\\*.*").c_str(), FindExInfoBasic,
                                           &entry, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH));
    if (!find.Valid()) return;
    do {
        ++entriesSeen_;
        const std::wstring path = folder + L"\\" + entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (Enters(entry, path)) ScanFolder(path);
        } else if (Lists(entry)) {
            list_.push_back(path);
            ++filesListed_;
        }
    } while (FindNextFileW(find.Get(), &entry));
}

bool FolderWalk::Enters(const WIN32_FIND_DATAW& entry, const std::wstring& path) {
    const std::wstring_view name = entry.cFileName;
    if (!recurse_ || name == L"." || name == L".." || IsSkippedFolderName(name)) return false;
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    // The enumeration hands the reparse tag over in dwReserved0.
    const std::uint32_t tag = entry.dwReserved0;
    return EntersReparseFolder(tag, tag == kMountPointTag ? MountPointTarget(path) : L"") &&
           !LeadsBack(path);
}

// True when the folder is one that the walk is inside, or cannot be told
// apart from them.
bool FolderWalk::LeadsBack(const std::wstring& path) {
    const std::optional<FolderId> id = IdentityOf(path);
    if (!id) return true;
    for (Level& level : descent_) {
        if (!level.idRead) {
            level.id = IdentityOf(level.path);
            level.idRead = true;
        }
        if (level.id == id) return true;
    }
    return false;
}

bool FolderWalk::Lists(const WIN32_FIND_DATAW& entry) const {
    const std::uint64_t size = (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow;
    if (host_.SkipSmallFiles() && size <= kSmallFileSize) return false;
    return HasTargetExtension(entry.cFileName, extensionList_);
}

}  // namespace

int CollectFiles(ScanHost& host, std::vector<std::wstring>& list, const std::wstring& startFolder,
                 const std::wstring& extensionList, bool recurse) {
    host.ClearStopRequest();
    FolderWalk walk(host, list, extensionList, recurse);
    walk.ScanFolder(startFolder);
    host.SetStatusText(WalkResultStatus(walk.FilesListed()));
    return walk.FilesListed();
}
