// Loading a line list from a text file.
#include "platform/Files.h"
#include "platform/StringList.h"

void TStringList::LoadFromFile(const std::wstring& path) { SetText(ReadFileBytes(path)); }
