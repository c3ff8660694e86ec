// The formats opened, and their signatures as a filter before libarchive.
#include "cli/ArchiveFormat.h"

#include <string>

ArchiveReader NewArchiveReader() {
    ArchiveReader reader(archive_read_new());
    if (!reader) return reader;
    archive* a = reader.get();
    archive_read_support_filter_all(a);
    archive_read_support_format_zip(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_gnutar(a);
    archive_read_support_format_7zip(a);
    archive_read_support_format_iso9660(a);
    archive_read_support_format_cab(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_support_format_cpio(a);
    return reader;
}

namespace {

using namespace std::string_literals;

// Signatures at the start of the file: the formats, then the filters.
const std::string kSignatures[] = {
    "PK\x03\x04"s,          // zip
    "PK\x05\x06"s,          // zip without members
    "PK\x07\x08"s,          // zip split or spanned
    "7z\xBC\xAF\x27\x1C"s,  // 7z
    "Rar!\x1A\x07"s,        // rar 4 and 5
    "MSCF"s,                // cab
    "070707"s,              // cpio, odc
    "070701"s,              // cpio, newc
    "070702"s,              // cpio, newc with checksums
    "\xC7\x71"s,            // cpio, binary little-endian
    "\x71\xC7"s,            // cpio, binary big-endian
    "\x1F\x8B"s,            // gzip
    "\x1F\x9D"s,            // compress
    "BZh"s,                 // bzip2
    "\xFD"
    "7zXZ\x00"s,          // xz
    "\x28\xB5\x2F\xFD"s,  // zstd
    "\x04\x22\x4D\x18"s,  // lz4
    "LZIP"s,              // lzip
};

constexpr std::size_t kTarMagicAt = 257;  // "ustar" in a POSIX or GNU tar header

}  // namespace

bool HeadLooksLikeArchive(std::string_view head) {
    for (const auto& signature : kSignatures)
        if (head.starts_with(signature)) return true;
    return head.size() >= kTarMagicAt + 5 && head.substr(kTarMagicAt, 5) == "ustar";
}

bool IsIsoMagic(std::string_view five) { return five == "CD001"; }

const char* ArchiveMessage(archive* a) {
    const char* message = archive_error_string(a);
    return message ? message : "unknown error";
}
