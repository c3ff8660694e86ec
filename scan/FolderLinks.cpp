// The reparse point decision of the folder walk.
#include "scan/FolderLinks.h"

namespace {

// IsReparseTagNameSurrogate: the tag names another place in the namespace.
constexpr std::uint32_t kNameSurrogateBit = 0x20000000;

// Little-endian 16-bit field of the reparse data.
std::uint16_t Field16(std::string_view data, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) |
                                      static_cast<unsigned char>(data[at + 1]) << 8);
}

// A volume's root, "\??\Volume{guid}\"; a junction names a folder instead,
// which may lie on a volume named the same way.
bool NamesAVolume(std::wstring_view substituteName) {
    constexpr std::wstring_view kVolume = L"\\??\\Volume{";
    if (!substituteName.starts_with(kVolume)) return false;
    const size_t end = substituteName.find(L'}');
    return end != std::wstring_view::npos && substituteName.substr(end + 1) == L"\\";
}

}  // namespace

bool EntersReparseFolder(std::uint32_t tag, std::wstring_view substituteName) {
    // Tag 0 is reserved: Windows hands it out for no reparse point. Wine
    // shows a Unix symbolic link as a reparse folder with it.
    if (tag == 0) return false;
    if (tag == kMountPointTag) return NamesAVolume(substituteName);
    return !(tag & kNameSurrogateBit);
}

std::wstring MountPointSubstituteName(std::string_view reparseData) {
    // Tag (4), data length (2), reserved (2), then the mount point's part:
    // substitute name offset and length, print name offset and length (2
    // each, in bytes from the start of the path buffer at 16).
    constexpr size_t kPathBuffer = 16;
    if (reparseData.size() < kPathBuffer) return {};
    const size_t offset = Field16(reparseData, 8);
    const size_t length = Field16(reparseData, 10);
    if (length % 2 || kPathBuffer + offset + length > reparseData.size()) return {};
    std::wstring name(length / 2, L'\0');
    for (size_t i = 0; i < name.size(); ++i)
        name[i] = static_cast<wchar_t>(Field16(reparseData, kPathBuffer + offset + 2 * i));
    return name;
}
