// Replacing a file through a temporary file that the system deletes unless
// it has taken the file's place.
#include "engine/CleanWrite_win.h"

#include <cstring>
#include <vector>

#include "engine/Rules.h"
#include "platform/FileHandle_win.h"
#include "platform/WidePath_win.h"

namespace {

// Windows refuses to re-create these files with normal attributes; Wine lets
// the replace through, so the program decides from the attributes itself.
constexpr DWORD kRefusedInPlace =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool SetDeleteDisposition(HANDLE file, bool deleteFile) {
    FILE_DISPOSITION_INFO info{};
    info.DeleteFile = deleteFile;
    return SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof info) != FALSE;
}

// The new bytes beside the file. While it is marked for deletion, the end of
// the process in any way removes it; FILE_FLAG_DELETE_ON_CLOSE would do the
// same, but that mark cannot be taken back for the final rename.
class CleaningTemp {
  public:
    explicit CleaningTemp(const std::wstring& path)
        : name_(ApiPath(CleaningTempName(path))),
          file_(CreateFileW(name_.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr)),
          marked_(file_.Valid() && SetDeleteDisposition(file_.Get(), true)) {}
    CleaningTemp(const CleaningTemp&) = delete;
    CleaningTemp& operator=(const CleaningTemp&) = delete;
    ~CleaningTemp() {
        if (placed_) return;
        if (file_.Valid()) SetDeleteDisposition(file_.Get(), true);
        file_.Close();
        // Where the mark could not be set, the name goes by hand.
        DeleteFileW(name_.c_str());
    }

    // Writes and flushes the bytes, so that the file is whole on disk before
    // it can take the place of another.
    bool Write(std::string_view bytes) {
        return marked_ && WriteAll(file_.Get(), bytes) && FlushFileBuffers(file_.Get());
    }

    // Renames the temporary file onto the path, replacing the file there.
    bool MoveOnto(const std::wstring& path) {
        const std::wstring target = ApiPath(path);
        const DWORD nameBytes = static_cast<DWORD>(target.size() * sizeof(wchar_t));
        std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
        auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        info->ReplaceIfExists = TRUE;
        info->RootDirectory = nullptr;
        info->FileNameLength = nameBytes;
        std::memcpy(info->FileName, target.data(), nameBytes);
        if (!SetDeleteDisposition(file_.Get(), false)) return false;
        placed_ = SetFileInformationByHandle(file_.Get(), FileRenameInfo, info,
                                             static_cast<DWORD>(buffer.size())) != FALSE;
        return placed_;
    }

  private:
    const std::wstring name_;
    FileHandle file_;
    const bool marked_;
    bool placed_ = false;
};

// False when another program has the file open without letting it be
// replaced: found out before a backup is made, which could not be taken
// back while that program holds the file.
bool Replaceable(const std::wstring& apiPath) {
    const FileHandle file(CreateFileW(apiPath.c_str(), DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
    return file.Valid();
}

// Keeps the old content under the backup name without taking it from the
// file's own name.
bool KeepBackup(const std::wstring& apiPath, const std::wstring& apiBackup) {
    if (CreateHardLinkW(apiBackup.c_str(), apiPath.c_str(), nullptr)) return true;
    if (GetLastError() == ERROR_ALREADY_EXISTS) return false;
    return CopyFileW(apiPath.c_str(), apiBackup.c_str(), TRUE) != FALSE;
}

// Removes a backup just made. A hard link shares the file's attributes, so
// the file's own are put back afterwards.
void DropBackup(const std::wstring& apiBackup, const std::wstring& apiPath, DWORD attributes) {
    SetFileAttributesW(apiBackup.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(apiBackup.c_str());
    SetFileAttributesW(apiPath.c_str(), attributes);
}

}  // namespace

std::wstring CleaningTempName(const std::wstring& path) {
    return path + WideAscii(kCleaningTempSuffix);
}

bool ReplaceFileBytes(const std::wstring& path, std::string_view bytes,
                      const std::wstring& backupPath) {
    const std::wstring apiPath = ApiPath(path);
    const DWORD attributes = GetFileAttributesW(apiPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !Replaceable(apiPath)) return false;
    CleaningTemp temp(path);
    if (!temp.Write(bytes)) return false;

    const std::wstring apiBackup = backupPath.empty() ? L"" : ApiPath(backupPath);
    const bool backedUp = !apiBackup.empty() && KeepBackup(apiPath, apiBackup);
    if (!backedUp && (attributes & kRefusedInPlace)) return false;
    // A read-only file cannot be replaced; its content is safe in the backup.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        const DWORD writable = attributes & ~FILE_ATTRIBUTE_READONLY;
        SetFileAttributesW(apiPath.c_str(), writable ? writable : FILE_ATTRIBUTE_NORMAL);
    }
    if (!temp.MoveOnto(path)) {
        if (backedUp)
            DropBackup(apiBackup, apiPath, attributes);
        else
            SetFileAttributesW(apiPath.c_str(), attributes);
        return false;
    }
    SetFileAttributesW(apiPath.c_str(), attributes);
    if (backedUp) SetFileAttributesW(apiBackup.c_str(), attributes);
    return true;
}
