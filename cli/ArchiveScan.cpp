// The one pass over an archive's members, with its limits.
#include "cli/ArchiveScan.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "cli/ArchiveFormat.h"
#include "cli/Names.h"
#include "engine/Infection.h"
#include "engine/Rules.h"

namespace {

constexpr size_t kBlock = 1 << 16;
// Below this many expanded bytes the ratio is not judged: a small page packs
// well and tells nothing.
constexpr uint64_t kRatioFloor = 1 << 20;

// The members of one archive at one level, read through libarchive.
class Pass {
  public:
    Pass(const Options& options, std::span<char> buffer, Progress& progress, ArchiveScan& scan)
        : limits_(options.archive),
          skipSmall_(options.skipSmall),
          buffer_(buffer),
          progress_(progress),
          scan_(scan) {}

    void Top(int fd) {
        const ArchiveReader reader = NewArchiveReader();
        if (!reader || archive_read_open_fd(reader.get(), fd, kBlock) != ARCHIVE_OK)
            return Error({}, std::string("damaged archive: ") +
                                 (reader ? ArchiveMessage(reader.get()) : "out of memory"));
        top_ = reader.get();
        Members(reader.get(), {}, 1);
        scan_.format = archive_format(top_);
        scan_.formatName = archive_format_name(top_) ? archive_format_name(top_) : "unknown";
        for (int i = 0; i < archive_filter_count(top_); ++i)
            if (archive_filter_code(top_, i) != ARCHIVE_FILTER_NONE)
                scan_.filters.push_back(archive_filter_code(top_, i));
    }

  private:
    void Error(std::string member, std::string error, int level = 1, long long index = -1) {
        scan_.findings.push_back(
            {std::move(member), 0, std::move(error), {}, level, index, top_index_});
    }

    // Once a limit is reached, the archive is given up: what follows could cost as much.
    bool Limit(const std::string& what, uint64_t limit, const std::string& unit,
               const char* option) {
        limit_ =
            "gave up: " + what + " more than " + std::to_string(limit) + unit + " (" + option + ")";
        return false;
    }

    // Counts expanded bytes; false when a limit is reached.
    bool Expanded(size_t count, uint64_t& member) {
        member += count;
        expanded_ += count;
        progress_.bytesRead.fetch_add(count, std::memory_order_relaxed);
        if (member > limits_.memberSize)
            return Limit("a member expands to", limits_.memberSize, " bytes",
                         "--archive-max-member");
        return RatioHolds();
    }

    // Expanded bytes, those read and those libarchive's filters expanded to
    // skip a member, against the bytes of the archive file read so far.
    bool RatioHolds() {
        const uint64_t raw = std::max<int64_t>(archive_filter_bytes(top_, -1), 1);
        const uint64_t unpacked =
            std::max<uint64_t>(expanded_, std::max<int64_t>(archive_filter_bytes(top_, 0), 0));
        if (unpacked > kRatioFloor && unpacked / raw >= limits_.ratio)
            return Limit("it expands to", limits_.ratio, " times the bytes read",
                         "--archive-max-ratio");
        return true;
    }

    // Reads the member's data into the buffer; the count, 0 at its end, or
    // libarchive's negative status (ARCHIVE_FATAL with `limit_` set when a
    // limit stopped it).
    ssize_t Read(archive* a, char* into, size_t size, uint64_t& member) {
        const la_ssize_t got = archive_read_data(a, into, size);
        if (got > 0 && !Expanded(static_cast<size_t>(got), member)) return ARCHIVE_FATAL;
        return got;
    }

    // Walks the members; false when the archive cannot be read to its end.
    bool Members(archive* a, const std::string& prefix, int level) {
        for (long long index = 0;; ++index) {
            archive_entry* entry = nullptr;
            const int status = archive_read_next_header(a, &entry);
            if (status == ARCHIVE_EOF) return true;
            if (status < ARCHIVE_WARN) {
                // 7z can encrypt its list of members as well.
                const bool encrypted = archive_read_has_encrypted_entries(a) > 0;
                Error(prefix,
                      (encrypted ? "encrypted, cannot be checked: " : "damaged archive: ") +
                          std::string(ArchiveMessage(a)),
                      level);
                return false;
            }
            if (level == 1) top_index_ = index;
            const char* name = archive_entry_pathname(entry);
            const std::string member = prefix + (name ? name : "");
            if (++members_ > limits_.members) {
                Limit("it has", limits_.members, " members", "--archive-max-members");
                return Stopped(member, level, index);
            }
            if (archive_entry_filetype(entry) != AE_IFREG) continue;
            const long long size =
                archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
            if (size > 0 && static_cast<uint64_t>(size) > limits_.memberSize) {
                Limit("a member expands to", limits_.memberSize, " bytes", "--archive-max-member");
                return Stopped(member, level, index);
            }
            if (size > 0 && (declared_ += static_cast<uint64_t>(size)) > limits_.totalSize) {
                Limit("its members expand to", limits_.totalSize, " bytes", "--archive-max-total");
                return Stopped(member, level, index);
            }
            if (!RatioHolds()) return Stopped(member, level, index);
            const bool target = IsTargetMember(name ? name : "", size, skipSmall_);
            if (!target && level >= limits_.depth) continue;
            if (archive_entry_is_data_encrypted(entry)) {
                Error(member, "encrypted, cannot be checked", level, index);
                continue;
            }
            if (!(target ? Check(a, member, level, index) : Nested(a, member, level, index)))
                return false;
        }
    }

    bool Stopped(const std::string& member, int level, long long index) {
        Error(member, limit_, level, index);
        return false;
    }

    // A member's data failed with the status: a limit, a member that cannot
    // be read (encrypted in a way its header did not say), or damage, after
    // which nothing more can be read. False when the pass must stop.
    bool DataFailed(archive* a, ssize_t status, const std::string& member, int level,
                    long long index) {
        if (!limit_.empty()) return Stopped(member, level, index);
        const bool fatal = status != ARCHIVE_FAILED && status != ARCHIVE_WARN;
        Error(member,
              (fatal ? "damaged archive: " : "cannot be read: ") + std::string(ArchiveMessage(a)),
              level, index);
        return !fatal;
    }

    bool Check(archive* a, const std::string& member, int level, long long index) {
        InfectionScanner scanner;
        uint64_t count = 0;
        for (;;) {
            const ssize_t got = Read(a, buffer_.data(), buffer_.size(), count);
            if (got < 0) return DataFailed(a, got, member, level, index);
            if (!scanner.Feed(std::string_view(buffer_.data(), static_cast<size_t>(got))) ||
                got == 0)
                break;
        }
        ArchiveFinding finding{member, scanner.Score(), {}, {}, level, index, top_index_};
        if (ClimbsOut(member.substr(
                member.rfind("!/") == std::string::npos ? 0 : member.rfind("!/") + 2)))
            finding.note = "its name leads out of the folder it would be unpacked into";
        scan_.findings.push_back(std::move(finding));
        return true;
    }

    // Opens the member as an archive when it begins like one.
    bool Nested(archive* outer, const std::string& member, int level, long long index) {
        std::string head;
        uint64_t count = 0;
        const size_t want = kIsoEnd;
        head.resize(want);
        size_t have = 0;
        while (have < want) {
            const ssize_t got = Read(outer, head.data() + have, want - have, count);
            if (got < 0) return DataFailed(outer, got, member, level, index);
            if (got == 0) break;
            have += static_cast<size_t>(got);
            if (have >= kHeadSize && HeadLooksLikeArchive(head.substr(0, kHeadSize))) break;
        }
        head.resize(have);
        const bool archive = HeadLooksLikeArchive(head.substr(0, kHeadSize)) ||
                             (have >= kIsoEnd && IsIsoMagic(head.substr(kIsoMagicAt, 5)));
        if (!archive) return true;
        Source source{this, outer, std::move(head), false, std::vector<char>(kBlock), count};
        const ArchiveReader inner = NewArchiveReader();
        if (!inner || archive_read_open(inner.get(), &source, nullptr, &Source::Read, nullptr) !=
                          ARCHIVE_OK) {
            if (!limit_.empty()) return Stopped(member, level, index);
            Error(member,
                  std::string("damaged archive: ") +
                      (inner ? ArchiveMessage(inner.get()) : "out of memory"),
                  level, index);
            return true;
        }
        if (Members(inner.get(), member + "!/", level + 1)) return true;
        // A limit gives up the whole archive; damage inside gives up only the inner one.
        return limit_.empty() && !source.outerFailed;
    }

    // The inner archive's bytes: the peeked head, then the outer member's data.
    struct Source {
        Pass* pass;
        archive* outer;
        std::string head;
        bool headGiven;
        std::vector<char> block;
        uint64_t count;
        bool outerFailed = false;

        static la_ssize_t Read(archive* inner, void* data, const void** bytes) {
            auto& source = *static_cast<Source*>(data);
            if (!source.headGiven) {
                source.headGiven = true;
                *bytes = source.head.data();
                return static_cast<la_ssize_t>(source.head.size());
            }
            const ssize_t got = source.pass->Read(source.outer, source.block.data(),
                                                  source.block.size(), source.count);
            if (got < 0) {
                source.outerFailed = true;
                archive_set_error(inner, EIO, "%s",
                                  source.pass->limit_.empty() ? ArchiveMessage(source.outer)
                                                              : source.pass->limit_.c_str());
                return -1;
            }
            *bytes = source.block.data();
            return got;
        }
    };

    const ArchiveLimits& limits_;
    bool skipSmall_;
    std::span<char> buffer_;
    Progress& progress_;
    ArchiveScan& scan_;
    archive* top_ = nullptr;
    uint64_t members_ = 0;
    uint64_t declared_ = 0;
    uint64_t expanded_ = 0;
    std::string limit_;         // set when a limit gave the archive up
    long long top_index_ = -1;  // the archive's own member being read
};

}  // namespace

bool ClimbsOut(std::string_view member) {
    if (member.starts_with('/')) return true;
    size_t start = 0;
    for (;;) {
        const size_t end = member.find('/', start);
        if (member.substr(start, end - start) == "..") return true;
        if (end == std::string_view::npos) return false;
        start = end + 1;
    }
}

bool IsTargetMember(std::string_view member, long long size, bool skipSmall) {
    if (!IsTargetOrBackupName(BaseName(member))) return false;
    if (skipSmall && size >= 0 && static_cast<uint64_t>(size) <= kSmallFileSize) return false;
    size_t start = 0;
    for (size_t end; (end = member.find('/', start)) != std::string_view::npos; start = end + 1)
        if (IsSkippedFolderName(member.substr(start, end - start))) return false;
    return true;
}

bool FileLooksLikeArchive(int fd) {
    char head[kHeadSize];
    const ssize_t got = pread(fd, head, sizeof head, 0);
    if (got <= 0) return false;
    if (HeadLooksLikeArchive(std::string_view(head, static_cast<size_t>(got)))) return true;
    // A short head is the whole file, far too small for a disc image.
    if (static_cast<size_t>(got) < sizeof head) return false;
    char iso[5];
    return pread(fd, iso, sizeof iso, kIsoMagicAt) == 5 && IsIsoMagic(std::string_view(iso, 5));
}

ArchiveScan ScanArchive(int fd, const Options& options, std::span<char> buffer,
                        Progress& progress) {
    ArchiveScan scan;
    Pass(options, buffer, progress, scan).Top(fd);
    return scan;
}
