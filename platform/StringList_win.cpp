// Loading and saving a line list as a text file.
#include "platform/Errors.h"
#include "platform/FileHandle_win.h"
#include "platform/Files.h"
#include "platform/StringList.h"
#include "platform/WidePath_win.h"

void TStringList::LoadFromFile(const std::wstring& path) { SetText(ReadFileBytes(path)); }

void TStringList::SaveToFile(const std::wstring& path) const {
    const FileHandle file(CreateFileW(ApiPath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid() || !WriteAll(file.Get(), Text()))
        throw EFCreateError(FormatMessage1("ファイル %s を作成できません", AnsiFromWide(path)));
}
