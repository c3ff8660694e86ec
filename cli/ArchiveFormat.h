// libarchive's readers and writers as owned handles, and the cheap test of
// whether bytes begin an archive, so that a tree of pages and pictures costs
// no archive reader for files that are none.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <cstddef>
#include <memory>
#include <string_view>

struct ArchiveReadFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct ArchiveWriteFree {
    void operator()(archive* a) const { archive_write_free(a); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReadFree>;
using ArchiveWriter = std::unique_ptr<archive, ArchiveWriteFree>;

// A reader of the formats opened (zip, tar, 7z, iso9660, cab, rar, cpio)
// with every compression filter libarchive has.
ArchiveReader NewArchiveReader();

// The bytes from a file's start that tell whether it may be an archive: the
// first kHeadSize for the signatures of the formats and filters at the front
// and at the tar header's magic, up to kIsoEnd for a disc image's volume
// descriptor.
inline constexpr std::size_t kHeadSize = 512;
inline constexpr std::size_t kIsoMagicAt = 32769;
inline constexpr std::size_t kIsoEnd = kIsoMagicAt + 5;

// True when `head` (the first kHeadSize bytes, or fewer in a short file)
// begins with the signature of an archive or of a compression filter.
bool HeadLooksLikeArchive(std::string_view head);
// True when the five bytes at kIsoMagicAt are a disc image's "CD001".
bool IsIsoMagic(std::string_view five);

// The library's last message about the reader or writer, never null.
const char* ArchiveMessage(archive* a);
