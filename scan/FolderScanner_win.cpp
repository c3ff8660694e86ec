// The recursive folder walk over FindFirstFileA/FindNextFileA.
#include <windows.h>

#include <cstdint>

#include "scan/FolderScanner.h"
#include "scan/PathParts.h"
#include "scan/StatusTexts.h"

namespace {

// Size option: files of this size or less are left out.
constexpr std::uint64_t kSmallFileSize = 10240;

class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
    }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// The state of one CollectFiles call, shared by every level of its walk.
class FolderWalk {
public:
    FolderWalk(ScanHost& host, TStringList& list, const std::string& extensionList, bool recurse)
        : host_(host), list_(list), extensionList_(extensionList), recurse_(recurse) {}

    void ScanFolder(const std::string& folder);
    int FilesListed() const { return filesListed_; }

private:
    bool Enters(const WIN32_FIND_DATAA& entry) const;
    bool Lists(const WIN32_FIND_DATAA& entry) const;

    ScanHost& host_;
    TStringList& list_;
    const std::string& extensionList_;
    const bool recurse_;
    int filesListed_ = 0;
    int entriesSeen_ = 0;
};

void FolderWalk::ScanFolder(const std::string& folder) {
    host_.SetStatusText(WalkStatus(filesListed_, entriesSeen_, folder));
    host_.ProcessMessages();
    if (host_.StopRequested()) return;

    WIN32_FIND_DATAA entry;
    // FindFirstFileA holds back no entry because of its attributes: hidden and
    // system files and folders are listed like any other.
    const FindHandle find(FindFirstFileA((folder + "\\*.*").c_str(), &entry));
    if (!find.Valid()) return;
    do {
        ++entriesSeen_;
        const std::string path = folder + "\\" + entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (Enters(entry)) ScanFolder(path);
        } else if (Lists(entry)) {
            list_.Add(path);
            ++filesListed_;
        }
    } while (FindNextFileA(find.Get(), &entry));
}

bool FolderWalk::Enters(const WIN32_FIND_DATAA& entry) const {
    const std::string_view name = entry.cFileName;
    return recurse_ && name != "." && name != ".." && name != "Temporary Internet Files" &&
           !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool FolderWalk::Lists(const WIN32_FIND_DATAA& entry) const {
    const std::uint64_t size = (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow;
    if (host_.SkipSmallFiles() && size <= kSmallFileSize) return false;
    return HasTargetExtension(entry.cFileName, extensionList_);
}

}  // namespace

int CollectFiles(ScanHost& host, TStringList& list, const std::string& startFolder,
                 const std::string& extensionList, bool recurse) {
    host.ClearStopRequest();
    FolderWalk walk(host, list, extensionList, recurse);
    walk.ScanFolder(startFolder);
    host.SetStatusText(WalkResultStatus(walk.FilesListed()));
    return walk.FilesListed();
}
