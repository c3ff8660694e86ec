// A stand-alone cleaner for the kill tests: makes a tree of infected pages,
// runs the disk removal over it as the window would, and checks that every
// page holds either its original bytes or its cleaned bytes (with the
// original in its backup) and that nothing else lies beside them.
//
//   qs_clean_tree make FOLDER       400 infected pages in 20 folders
//   qs_clean_tree clean FOLDER [--no-backup]
//   qs_clean_tree verify FOLDER (--backup|--no-backup) [--all-clean]
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>

#include "engine/CleanWrite_win.h"
#include "engine/TestLayouts.h"
#include "platform/Files_win.h"
#include "platform/WidePath_win.h"
#include "scan/DiskRemoval_win.h"
#include "tests/TestCommandHost.h"
#include "tests/WideFixtures_win.h"

namespace {

constexpr int kFolders = 20;
constexpr int kPagesPerFolder = 20;

std::wstring FolderPath(const std::wstring& root, int folder) {
    return root + L"\\d" + std::to_wstring(folder);
}
std::wstring PageName(int page) { return L"p" + std::to_wstring(page) + L".htm"; }

// Each page differs, so a page can never hold another page's bytes unnoticed.
std::string Original(int folder, int page) {
    return layouts::Text(layouts::BodyAttributePage()) + "<!-- " + std::to_string(folder) + "/" +
           std::to_string(page) + " -->\r\n";
}
std::string Cleaned(int folder, int page) {
    return layouts::Text(layouts::BodyAttributePageCleaned()) + "<!-- " + std::to_string(folder) +
           "/" + std::to_string(page) + " -->\r\n";
}

int Make(const std::wstring& root) {
    for (int folder = 0; folder < kFolders; ++folder)
        for (int page = 0; page < kPagesPerFolder; ++page)
            WriteTestFile(FolderPath(root, folder) + L"\\" + PageName(page),
                          Original(folder, page));
    return 0;
}

int Clean(const std::wstring& root, bool notBackup) {
    TestCommandHost host;
    host.notBackup = notBackup;
    RemoveVirusFromFolder(host, nullptr, root, L".HTM;", L"");
    std::printf("%s\n", host.statuses.empty() ? "" : host.statuses.back().c_str());
    return 0;
}

// Every page is whole: its original bytes, or its cleaned bytes with the
// original kept in its backup when backups are on. Nothing else is there but
// the temporary file of a page that a kill caught in the two system calls
// where the file has no deletion mark (right after its creation, and right
// before its rename): its page still holds its original bytes, and the next
// cleaning of that page replaces it.
int Verify(const std::wstring& root, bool backups, bool allClean) {
    int problems = 0, cleaned = 0, unmarked = 0;
    const auto fail = [&](const std::wstring& path, const char* what) {
        std::printf("%s: %s\n", AnsiFromWide(path).c_str(), what);
        ++problems;
    };
    for (int folder = 0; folder < kFolders; ++folder) {
        std::set<std::wstring> expected;
        std::set<std::wstring> unmarkedTemps;  // those that a kill may leave
        for (int page = 0; page < kPagesPerFolder; ++page) {
            const std::wstring path = FolderPath(root, folder) + L"\\" + PageName(page);
            const std::wstring backup = path + L"_Redlof";
            expected.insert(PageName(page));
            const bool hasBackup = FileExists(backup);
            if (hasBackup) expected.insert(PageName(page) + L"_Redlof");
            if (hasBackup && ReadFileBytes(backup) != Original(folder, page))
                fail(backup, "backup is not the original");
            if (hasBackup && !backups) fail(backup, "backup made with backups off");
            if (!FileExists(path)) {
                fail(path, "page missing");
                continue;
            }
            const std::string bytes = ReadFileBytes(path);
            if (bytes == Cleaned(folder, page)) {
                ++cleaned;
                if (backups && !hasBackup) fail(path, "cleaned without its backup");
            } else if (bytes != Original(folder, page)) {
                fail(path, "page holds neither its original nor its cleaned bytes");
            } else {
                unmarkedTemps.insert(CleaningTempName(PageName(page)));
                if (allClean) fail(path, "page still infected");
            }
        }
        for (const std::wstring& name : FolderNames(FolderPath(root, folder))) {
            if (expected.count(name)) continue;
            if (unmarkedTemps.count(name) && !allClean)
                ++unmarked;
            else
                fail(FolderPath(root, folder) + L"\\" + name, "left behind");
        }
    }
    std::printf("cleaned %d of %d, %d problems, %d unmarked temporary files\n", cleaned,
                kFolders * kPagesPerFolder, problems, unmarked);
    return problems == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    const std::wstring command = argv[1], root = argv[2];
    const std::wstring option = argc > 3 ? argv[3] : L"";
    if (command == L"make") return Make(root);
    if (command == L"clean") return Clean(root, option == L"--no-backup");
    if (command == L"verify")
        return Verify(root, option == L"--backup",
                      argc > 4 && std::wstring(argv[4]) == L"--all-clean");
    return 2;
}
