// The reparse tags that the folder walk enters or leaves alone.
#include "scan/FolderLinks.h"

#include <gtest/gtest.h>

namespace {

// Reparse data of a mount point as the file system returns it.
std::string MountPointData(std::u16string_view substitute, std::u16string_view print) {
    // Fields go in little-endian order: the tag, the data length, a reserved field, then the
    // offset and length of each name, then the names, each closed by a 16-bit zero.
    std::string data;
    const auto put16 = [&](unsigned value) {
        data += static_cast<char>(value & 0xFF);
        data += static_cast<char>(value >> 8);
    };
    // The tag 0xA0000003 (kMountPointTag) is written as two 16-bit halves, low half first.
    put16(0x0003);
    put16(0xA000);
    // Both names plus one terminator each, 2 bytes per character: a 14-character substitute and a
    // 3-character print name take (14 + 3 + 2) * 2 = 38 bytes.
    const size_t names = (substitute.size() + print.size() + 2) * 2;
    // The data length counts the 8 bytes of offsets and lengths plus the names.
    put16(static_cast<unsigned>(8 + names));
    put16(0);
    put16(0);
    put16(static_cast<unsigned>(substitute.size() * 2));
    // The print name starts after the substitute name and its 2-byte terminator.
    put16(static_cast<unsigned>(substitute.size() * 2 + 2));
    put16(static_cast<unsigned>(print.size() * 2));
    for (const char16_t c : substitute) put16(c);
    put16(0);
    for (const char16_t c : print) put16(c);
    put16(0);
    return data;
}

// Each case gives a substitute name, but only the mount point tag reads it.
TEST(FolderLinks, EntersEveryReparseFolderButLinks) {
    const wchar_t* const volume = L"\\??\\Volume{6f1a2b3c-0000-0000-0000-100000000000}\\";
    const struct {
        const char* what;
        std::uint32_t tag;
        const wchar_t* substitute;
        bool enters;
    } cases[] = {
        {"symbolic link", 0xA000000C, L"", false},
        {"junction", kMountPointTag, L"\\??\\C:\\Users\\me\\Sites", false},
        {"junction to a volume's folder", kMountPointTag, L"\\??\\Volume{6f1a}\\x", false},
        {"volume mount point", kMountPointTag, volume, true},
        {"mount point without a name", kMountPointTag, L"", false},
        {"cloud placeholder", 0x9000001A, L"", true},
        {"cloud placeholder, another provider", 0x9000101A, L"", true},
        {"cloud placeholder, last provider", 0x9000F01A, L"", true},
        {"deduplicated", 0x80000013, L"", true},
        {"container isolation (WCI)", 0x80000018, L"", true},
        {"WCI link", 0xA0000027, L"", false},
        {"app execution alias", 0x8000001B, L"", true},
        {"WSL symbolic link", 0xA000001D, L"", false},
        {"unknown name surrogate", 0x20001234, L"", false},
        {"unknown Microsoft name surrogate", 0xA0001234, L"", false},
        {"unknown tag", 0x00001234, L"", true},
        {"no tag told (a Unix link under Wine)", 0, L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntersReparseFolder(c.tag, c.substitute), c.enters) << c.what;
}

TEST(FolderLinks, ReadsTheSubstituteNameOfAMountPoint) {
    // The substitute here has 14 characters, so the data is 54 bytes and the name ends at byte 16
    // + 28 = 44; the cut loop below tries every prefix from 0 to 33 bytes, all shorter than that.
    const std::string data = MountPointData(u"\\??\\Volume{1}\\", u"E:\\");
    EXPECT_EQ(MountPointSubstituteName(data), L"\\??\\Volume{1}\\");
    EXPECT_EQ(MountPointSubstituteName(MountPointData(u"", u"")), L"");
    // Cut short anywhere, it gives no name rather than bytes past its end.
    for (size_t size = 0; size + 20 < data.size(); ++size)
        EXPECT_EQ(MountPointSubstituteName(data.substr(0, size)), L"") << size;
}

}  // namespace
