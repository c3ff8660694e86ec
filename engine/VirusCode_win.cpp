// Cleaning an infected file in place. The new content is written to a
// temporary file in the same folder and flushed first; only then is the file
// replaced, so no failure can leave it truncated or half-written.
//
// The rewrite is the cleaned lines joined with CR LF: bytes after a NUL, which
// end the file's text, are not carried over (the backup copy keeps them).
#include <windows.h>

#include "engine/VirusCode.h"
#include "platform/Errors.h"

namespace {

// Windows refuses to re-create these files with normal attributes; Wine lets
// the replace through, so the program decides from the attributes itself.
constexpr DWORD kRefusedInPlace =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// A new empty file with a unique name in the folder of `beside`; deleted
// again unless it has been moved into place.
class TempFile {
  public:
    explicit TempFile(const std::string& beside) {
        const size_t slash = beside.find_last_of("\\/");
        const std::string folder = slash == std::string::npos ? "." : beside.substr(0, slash + 1);
        char name[MAX_PATH];
        if (GetTempFileNameA(folder.c_str(), "qs", 0, name)) path_ = name;
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (!path_.empty()) DeleteFileA(path_.c_str());
    }
    bool Created() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    // The file now lives under another name and is no longer ours to delete.
    void MovedIntoPlace() { path_.clear(); }

  private:
    std::string path_;
};

// Puts the written file in the place of `path`. With backups on, the infected
// file is first renamed to its backup name; an existing backup is never
// replaced, and then the file is replaced in place without a new one.
bool PutInPlace(const std::string& written, const std::string& path, DWORD attributes,
                bool notBackup) {
    if (!notBackup && MoveFileA(path.c_str(), (path + "_Redlof").c_str()))
        return MoveFileExA(written.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
    if (attributes & kRefusedInPlace) return false;
    return MoveFileExA(written.c_str(), path.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

}  // namespace

bool RemoveVirusCode(const std::string& path, bool notBackup) {
    TStringList lines;
    lines.LoadFromFile(path);
    if (!RemoveVirusLayout(lines)) return false;

    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    TempFile temp(path);
    if (!temp.Created()) return false;
    try {
        lines.SaveToFile(temp.Path());
    } catch (const EFCreateError&) {
        return false;
    }
    if (!PutInPlace(temp.Path(), path, attributes, notBackup)) return false;
    temp.MovedIntoPlace();
    SetFileAttributesA(path.c_str(), attributes);
    return true;
}
