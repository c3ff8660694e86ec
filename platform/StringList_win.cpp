// Loading a line list from a text file.
#include "platform/StringList.h"

#include "platform/Files_win.h"

void TStringList::LoadFromFile(const std::wstring& path) { SetText(ReadFileBytes(path)); }
