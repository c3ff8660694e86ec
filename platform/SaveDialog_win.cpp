// The save-file dialog of the system.
#include <windows.h>
// after <windows.h>, whose types they use
#include <commdlg.h>

#include <vector>

#include "platform/AnsiText.h"
#include "platform/Controls_win.h"

namespace {

// "label|pattern|..." to the system's form "label\0pattern\0...\0\0". A "|"
// that is the second byte of a double-byte character is kept.
std::string SystemFilter(const std::string& filter) {
    std::string result;
    for (size_t i = 0; i < filter.size(); ++i) {
        const char byte = filter[i];
        if (IsLeadByte(static_cast<unsigned char>(byte)) && i + 1 < filter.size()) {
            result += byte;
            result += filter[++i];
        } else {
            result += byte == '|' ? '\0' : byte;
        }
    }
    result += '\0';
    result += '\0';
    return result;
}

}  // namespace

bool TSaveDialog::Execute(HWND owner) {
    const std::string filter = SystemFilter(Filter);
    std::vector<char> file(32768, '\0');
    FileName.copy(file.data(), file.size() - 1);

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(FilterIndex);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    // No read-only box, resizable; no overwrite question and no default extension.
    dialog.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    if (!GetSaveFileNameA(&dialog)) return false;
    FileName = file.data();
    FilterIndex = static_cast<int>(dialog.nFilterIndex);
    return true;
}
