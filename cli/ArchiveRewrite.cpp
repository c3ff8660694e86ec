// The rewrite of one archive through libarchive, and its read-back.
#include "cli/ArchiveRewrite.h"

#include <unistd.h>

#include <memory>

#include "cli/ArchiveFormat.h"
#include "cli/Disinfect.h"
#include "cli/Names.h"
#include "cli/Sha256.h"
#include "platform/StringList.h"

namespace {

// The chunk size used when opening both the source and the new archive through libarchive, and the
// size of the scratch block that member data is copied and hashed through.
constexpr size_t kBlock = 1 << 16;

// Lets a cloned entry be freed by archive_entry_free when it goes out of scope, including on each
// early return in Member.
struct EntryFree {
    void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};
using Entry = std::unique_ptr<archive_entry, EntryFree>;

// libarchive gives null for an unset name or link; this turns it into an empty text so that
// comparison and concatenation work.
std::string Text(const char* text) { return text ? text : ""; }

// What a member is, as written and as read back.
struct Intended {
    std::string name;
    mode_t mode = 0;  // type and permissions
    // Numeric owner and group as the header carries them, compared as numbers on read-back.
    la_int64_t uid = 0, gid = 0;
    time_t mtime = 0;
    long mtimeNsec = 0;
    std::string symlink, hardlink;
    std::string sha256;  // of its data
};

// The first thing in which the member read back differs from the one meant, or null.
const char* Differs(const Intended& got, const Intended& wanted) {
    // Fields are checked in a fixed order and only the first difference is named: a member whose
    // type and data both differ is reported as "its type".
    if (got.name != wanted.name) return "its name";
    if ((got.mode & AE_IFMT) != (wanted.mode & AE_IFMT)) return "its type";
    // A folder is what the writer makes of it: a disc image's writer makes its top.
    if ((got.mode & AE_IFMT) == AE_IFDIR) return nullptr;
    // The type check comes first, so a folder must still match in name and type; only its mode,
    // owner, time, links and data go unchecked.
    if (got.mode != wanted.mode) return "its mode";
    if (got.uid != wanted.uid || got.gid != wanted.gid) return "its owner";
    if (got.mtime != wanted.mtime || got.mtimeNsec != wanted.mtimeNsec) return "its time";
    if (got.symlink != wanted.symlink || got.hardlink != wanted.hardlink) return "its link";
    if (got.sha256 != wanted.sha256) return "its contents";
    return nullptr;
}

// Copies only header fields. sha256 stays empty for the caller to fill once the data has been
// hashed.
Intended Describe(archive_entry* entry) {
    return {Text(archive_entry_pathname(entry)),
            archive_entry_mode(entry),
            archive_entry_uid(entry),
            archive_entry_gid(entry),
            archive_entry_mtime(entry),
            archive_entry_mtime_nsec(entry),
            Text(archive_entry_symlink(entry)),
            Text(archive_entry_hardlink(entry)),
            {}};
}

// The desktop.ini of a folder whose infected template is left out.
bool IsDesktopIniBesideTemplate(const std::string& member, const RewritePlan& plan) {
    // Splits at the last slash. "a/b/desktop.ini" gives the folder "a/b", and a bare "desktop.ini"
    // gives "", which templateFolders uses for the archive's top.
    const size_t slash = member.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : member.substr(0, slash);
    return SameTextAscii(BaseName(member), "desktop.ini") && plan.templateFolders.contains(folder);
}

// Appends libarchive's current message for that archive, so each failure line names both the step
// and the library's reason.
std::string Failed(const char* what, archive* a) {
    return std::string(what) + ": " + ArchiveMessage(a);
}

// The writer of the format and filters that were read. Returns why it
// cannot be had, or an empty text.
std::string SetUpWriter(archive* writer, const RewritePlan& plan) {
    // The exact format code that was read is tried first. If the writer refuses it, the base
    // format with the variant bits masked off is tried.
    if (archive_write_set_format(writer, plan.format) != ARCHIVE_OK &&
        archive_write_set_format(writer, plan.format & ARCHIVE_FORMAT_BASE_MASK) != ARCHIVE_OK)
        return "libarchive cannot write " + plan.formatName + " archives";
    // Rock Ridge as it was read: every mode, owner and time as it is.
    if ((plan.format & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ISO9660 &&
        archive_write_set_option(writer, "iso9660", "rockridge", "strict") != ARCHIVE_OK)
        return Failed("libarchive cannot write this disc image", writer);
    // Filters are added in the plan's order, so the writer stacks them as they were read.
    for (const int filter : plan.filters)
        if (archive_write_add_filter(writer, filter) != ARCHIVE_OK)
            return "libarchive cannot write this compression";
    return {};
}

// Holds the plan and the outcome list by reference, so both must outlive Run. intended_ collects
// what each written member should read back as.
class Rewrite {
  public:
    Rewrite(const RewritePlan& plan, std::vector<MemberOutcome>& outcomes)
        : plan_(plan), outcomes_(outcomes), block_(kBlock) {}

    // Each step stops at the first failure and returns its reason. The writer's format and filters
    // are set before it is opened, and it is closed before the read-back.
    std::string Run(int sourceFd, int targetFd) {
        // The source descriptor has already been read, so it is rewound before a fresh reader
        // opens it.
        if (lseek(sourceFd, 0, SEEK_SET) < 0) return "cannot read the archive again";
        const ArchiveReader reader = NewArchiveReader();
        ArchiveWriter writer(archive_write_new());
        if (!reader || !writer) return "out of memory";
        if (archive_read_open_fd(reader.get(), sourceFd, kBlock) != ARCHIVE_OK)
            return Failed("cannot read the archive again", reader.get());
        if (std::string reason = SetUpWriter(writer.get(), plan_); !reason.empty()) return reason;
        if (archive_write_open_fd(writer.get(), targetFd) != ARCHIVE_OK)
            return Failed("cannot write the new archive", writer.get());
        // index counts headers from 0 in reading order, which is how plan.actions is keyed.
        for (long long index = 0;; ++index) {
            archive_entry* entry = nullptr;
            const int status = archive_read_next_header(reader.get(), &entry);
            if (status == ARCHIVE_EOF) break;
            // Any status at or above ARCHIVE_WARN still yields an entry and is accepted.
            if (status < ARCHIVE_WARN) return Failed("cannot read the archive again", reader.get());
            if (std::string reason = Member(reader.get(), writer.get(), entry, index);
                !reason.empty())
                return reason;
        }
        // Closing flushes the filters' remaining output; the target is complete only after this
        // succeeds.
        if (archive_write_close(writer.get()) != ARCHIVE_OK)
            return Failed("cannot write the new archive", writer.get());
        return ReadBack(targetFd);
    }

  private:
    std::string Member(archive* reader, archive* writer, archive_entry* entry, long long index) {
        const std::string name = Text(archive_entry_pathname(entry));
        const auto planned = plan_.actions.find(index);
        // A member is left out when it is planned as Leave, or when it is a regular desktop.ini in
        // a template folder. It is recorded as Deleted and not added to intended_, so the
        // read-back expects it to be absent.
        if ((planned != plan_.actions.end() && planned->second == MemberAction::Leave) ||
            (archive_entry_filetype(entry) == AE_IFREG &&
             IsDesktopIniBesideTemplate(name, plan_))) {
            outcomes_.push_back({index, name, FileVerdict::Deleted, {}});
            return {};
        }
        // Changes to size and sparseness go to a clone, never to the reader's own entry.
        const Entry copy(archive_entry_clone(entry));
        if (!copy) return "out of memory";
        // Data is written whole; holes come back as zeros.
        archive_entry_sparse_clear(copy.get());
        Intended intended = Describe(copy.get());
        // Regular files with a positive or unknown size have data; a size of 0 means none.
        const bool hasData = archive_entry_filetype(entry) == AE_IFREG &&
                             (archive_entry_size(entry) > 0 || !archive_entry_size_is_set(entry));
        // The data is buffered whole when the member is to be cleaned or its size is unknown,
        // because the header must carry the final size. For example, an unset size with 1000 bytes
        // read is written with size 1000.
        if (planned != plan_.actions.end() || (hasData && !archive_entry_size_is_set(entry))) {
            std::string data;
            if (std::string reason = ReadWhole(reader, data); !reason.empty()) return reason;
            if (planned != plan_.actions.end()) Clean(index, name, data);
            archive_entry_set_size(copy.get(), static_cast<la_int64_t>(data.size()));
            Sha256 hash;
            hash.Update(data);
            intended.sha256 = hash.Hex();
            // The header is written only after the size is set from the buffered data, and the
            // hash covers exactly the bytes written.
            if (archive_write_header(writer, copy.get()) < ARCHIVE_WARN || !WriteData(writer, data))
                return Failed("cannot write the new archive", writer);
        } else {
            // Other members are streamed with their header unchanged. Each block is hashed and
            // written as it arrives, so the data is never held whole.
            if (archive_write_header(writer, copy.get()) < ARCHIVE_WARN)
                return Failed("cannot write the new archive", writer);
            Sha256 hash;
            for (;;) {
                const la_ssize_t got = archive_read_data(reader, block_.data(), block_.size());
                if (got < 0) return Failed("cannot read the archive again", reader);
                if (got == 0) break;
                const std::string_view bytes(block_.data(), static_cast<size_t>(got));
                hash.Update(bytes);
                if (!WriteData(writer, bytes))
                    return Failed("cannot write the new archive", writer);
            }
            intended.sha256 = hash.Hex();
        }
        intended_.push_back(std::move(intended));
        return {};
    }

    // The member's data, no larger than a page that is cleaned.
    std::string ReadWhole(archive* reader, std::string& data) {
        // The size is checked after each append, so data can pass kMaxCleanSize by up to one block
        // before the member is refused.
        for (;;) {
            const la_ssize_t got = archive_read_data(reader, block_.data(), block_.size());
            if (got < 0) return Failed("cannot read the archive again", reader);
            if (got == 0) return {};
            data.append(block_.data(), static_cast<size_t>(got));
            if (static_cast<long long>(data.size()) > kMaxCleanSize)
                return "a member is too large to clean (over 256 MiB)";
        }
    }

    // Cleans the member's data in place, as a page on disk is cleaned; it
    // stays as it was when that fails.
    void Clean(long long index, const std::string& name, std::string& data) {
        // Only the text up to the first NUL byte is cleaned, and on success anything after it is
        // gone. Without a NUL, find gives npos and the whole data is taken.
        std::string text = data.substr(0, data.find('\0'));
        TStringList lines;
        const Verdict verdict = CleanText(text, lines);
        // Anything other than Removed is recorded as Failed. A NotInfected verdict gets the reason
        // "no longer infected"; any other verdict brings its own reason.
        const bool removed = verdict.verdict == FileVerdict::Removed;
        outcomes_.push_back(
            {index, name, removed ? FileVerdict::Removed : FileVerdict::Failed,
             verdict.verdict == FileVerdict::NotInfected ? "no longer infected" : verdict.reason});
        // When cleaning did not remove the infection, the data is left untouched and the member is
        // written as it was read.
        if (!removed) return;
        data.clear();
        // Each cleaned line ends with CRLF, the last one included.
        for (const auto& line : lines.Lines()) {
            data += line;
            data += "\r\n";
        }
    }

    // archive_write_data may take fewer bytes than offered, so the loop continues from where it
    // stopped. A return of zero or less fails instead of looping forever.
    static bool WriteData(archive* writer, std::string_view bytes) {
        while (!bytes.empty()) {
            const la_ssize_t written = archive_write_data(writer, bytes.data(), bytes.size());
            if (written <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(written));
        }
        return true;
    }

    // Reads the new archive and compares its members with those meant, by
    // name: 7z's writer puts the members without data last.
    std::string ReadBack(int targetFd) {
        // A fresh reader is opened from the target's start, and each member's data is hashed the
        // same way Member hashed it.
        if (lseek(targetFd, 0, SEEK_SET) < 0) return "cannot read the new archive back";
        const ArchiveReader reader = NewArchiveReader();
        if (!reader) return "out of memory";
        if (archive_read_open_fd(reader.get(), targetFd, kBlock) != ARCHIVE_OK)
            return Failed("cannot read the new archive back", reader.get());
        std::vector<Intended> read;
        for (;;) {
            archive_entry* entry = nullptr;
            const int status = archive_read_next_header(reader.get(), &entry);
            if (status == ARCHIVE_EOF) break;
            if (status < ARCHIVE_WARN)
                return Failed("cannot read the new archive back", reader.get());
            Intended got = Describe(entry);
            Sha256 hash;
            for (;;) {
                const la_ssize_t n = archive_read_data(reader.get(), block_.data(), block_.size());
                if (n < 0) return Failed("cannot read the new archive back", reader.get());
                if (n == 0) break;
                hash.Update(std::string_view(block_.data(), static_cast<size_t>(n)));
            }
            got.sha256 = hash.Hex();
            read.push_back(std::move(got));
        }
        // The count is checked before any field, so a missing or extra member fails here.
        if (read.size() != intended_.size())
            return "the new archive reads back with " + std::to_string(read.size()) +
                   " members, not " + std::to_string(intended_.size());
        const auto byName = [](const Intended& a, const Intended& b) { return a.name < b.name; };
        // Both lists are sorted by name so that pairs line up even when the writer reorders
        // members. Stable sorting keeps members of the same name in their original order.
        std::stable_sort(read.begin(), read.end(), byName);
        std::stable_sort(intended_.begin(), intended_.end(), byName);
        for (size_t i = 0; i < read.size(); ++i)
            if (const char* field = Differs(read[i], intended_[i]))
                return "the new archive does not read back as intended: " + intended_[i].name +
                       ", " + field;
        return {};
    }

    const RewritePlan& plan_;
    std::vector<MemberOutcome>& outcomes_;
    // One scratch block of kBlock bytes, reused for every read in both passes.
    std::vector<char> block_;
    std::vector<Intended> intended_;
};

}  // namespace

// Sets up a writer without opening it, so the format and filters can be checked before anything is
// written. An empty result means they can be written.
std::string CannotWrite(const RewritePlan& plan) {
    const ArchiveWriter writer(archive_write_new());
    return writer ? SetUpWriter(writer.get(), plan) : "out of memory";
}

std::string RewriteArchive(int sourceFd, int targetFd, const RewritePlan& plan,
                           std::vector<MemberOutcome>& outcomes) {
    // Cleared first so that only this run's members are listed, even when the rewrite stops early.
    outcomes.clear();
    return Rewrite(plan, outcomes).Run(sourceFd, targetFd);
}
