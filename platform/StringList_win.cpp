// Loading and saving a line list as a text file.
#include "platform/Errors.h"
#include "platform/FileHandle_win.h"
#include "platform/Files.h"
#include "platform/StringList.h"

void TStringList::LoadFromFile(const std::string& path) { SetText(ReadFileBytes(path)); }

void TStringList::SaveToFile(const std::string& path) const {
    // Flushed before the handle closes, so a file that is renamed into place
    // right after the save is whole on disk.
    const FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid() || !WriteAll(file.Get(), Text()) || !FlushFileBuffers(file.Get()))
        throw EFCreateError(FormatMessage1("ファイル %s を作成できません", path));
}
