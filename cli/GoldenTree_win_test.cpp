// The window's disk removal on the command-line program's fixture tree gives
// the same cleaned files, byte for byte, as quellspur gives on Linux: both
// are compared with the golden tree.
#include <windows.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/WidePath_win.h"
#include "scan/DiskRemoval_win.h"
#include "tests/ScanFixtures_win.h"
#include "tests/TestCommandHost.h"
#include "tests/WinFixtures_win.h"

namespace {

// Calls `visit` with the relative path (slashes between names) of every file
// and folder below `root`, folders before what they hold.
template <typename Visit>
void EachEntry(const std::string& root, const std::string& relative, const Visit& visit) {
    WIN32_FIND_DATAA entry;
    const std::string folder = relative.empty() ? root : root + "\\" + relative;
    const HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = entry.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = relative.empty() ? name : relative + "/" + name;
        const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        visit(path, isFolder);
        if (isFolder) EachEntry(root, path, visit);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
}

std::string WindowsForm(std::string relative) {
    for (auto& c : relative)
        if (c == '/') c = '\\';
    return relative;
}

void CopyTree(const std::string& from, const std::string& to) {
    EachEntry(from, "", [&](const std::string& relative, bool isFolder) {
        const std::string target = to + "\\" + WindowsForm(relative);
        if (isFolder)
            MakeFolders(target);
        else
            CopyFileA((from + "\\" + WindowsForm(relative)).c_str(), target.c_str(), TRUE);
    });
}

std::map<std::string, std::string> Files(const std::string& root) {
    std::map<std::string, std::string> files;
    EachEntry(root, "", [&](const std::string& relative, bool isFolder) {
        if (!isFolder) files[relative] = ReadTestFile(root + "\\" + WindowsForm(relative));
    });
    return files;
}

// The same files with the same bytes; a difference names the file, not its
// ten thousand bytes.
void ExpectSameFiles(const std::map<std::string, std::string>& actual,
                     const std::map<std::string, std::string>& expected) {
    std::vector<std::string> actualNames, expectedNames;
    for (const auto& [name, bytes] : actual) actualNames.push_back(name);
    for (const auto& [name, bytes] : expected) expectedNames.push_back(name);
    ASSERT_EQ(actualNames, expectedNames);
    for (const auto& [name, bytes] : expected)
        EXPECT_TRUE(actual.at(name) == bytes)
            << name << ": " << actual.at(name).size() << " bytes, expected " << bytes.size();
}

TEST(GoldenTree, DiskRemovalGivesTheGoldenFiles) {
    const FixtureTree tree{"C:\\qs_golden"};
    CopyTree(WindowsPathOf(QS_TESTDATA "/tree"), tree.Root());
    ExpectSameFiles(Files(tree.Root()), Files(WindowsPathOf(QS_TESTDATA "/tree")));

    TestCommandHost host;
    RemoveVirusFromFolder(host, nullptr, WideFromAnsi(tree.Root()), kTargets,
                          L"C:\\NOWHERE\\Web\\FOLDER.HTT");

    ExpectSameFiles(Files(tree.Root()), Files(WindowsPathOf(QS_TESTDATA "/cleaned")));
    EXPECT_EQ(host.statuses.back(), "対象ファイル=13 : 感染=12 : 駆除=9 : 削除=3 : 失敗=1");
}

}  // namespace
