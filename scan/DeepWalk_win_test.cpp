// The walk and the disk removal down a chain of folders, run on a stack of
// 128 KiB: a walk that takes stack for each level dies there without a word,
// long before the bottom.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>

#include "platform/WidePath_win.h"
#include "scan/DiskRemoval_win.h"
#include "scan/FolderScanner_win.h"
#include "tests/ScanFixtures_win.h"
#include "tests/TestCommandHost.h"
#include "tests/WideFixtures_win.h"

namespace {

// A walk that took stack for each level died before the bottom of this
// chain on this stack. Deeper chains cost Wine time as the cube of the
// depth: on each open its server looks at every folder along the path.
constexpr int kLevels = 600;
constexpr std::uintptr_t kStackSize = 128 * 1024;

// Runs the work with only kStackSize of the thread's stack left below it.
// Wine gives every thread and fiber at least 1 MiB, whatever size the
// program asks for, so the rest is taken up first.
void OnSmallStack(const std::function<void()>& work) {
    MEMORY_BASIC_INFORMATION stack{};
    ASSERT_NE(VirtualQuery(&stack, &stack, sizeof stack), 0u);
    const auto here = reinterpret_cast<std::uintptr_t>(&stack);
    const auto bottom = reinterpret_cast<std::uintptr_t>(stack.AllocationBase);
    ASSERT_GT(here - bottom, 2 * kStackSize);
    volatile char* const taken = static_cast<char*>(__builtin_alloca(here - bottom - kStackSize));
    taken[0] = 0;
    work();
}

const std::wstring kRoot = L"C:\\qs_deep";
const std::wstring kTop = L"C:\\qs_deep_top";

// The folder `levels` down the chain.
std::wstring Level(int levels) {
    std::wstring path = kRoot;
    for (int i = 0; i < levels; ++i) path += L"\\d";
    return path;
}

// A chain of folders named d, with a page at some of its depths. Made from
// the top down, each new folder would cost an open of the whole path; so
// the chain grows at its top instead, and every call names a short path: a
// new folder is made beside the chain and the chain moved into it.
class DeepWalk : public ::testing::Test {
  protected:
    TestCommandHost host;

    void SetUp() override { RemoveChains(); }
    void TearDown() override { RemoveChains(); }

    // Pages by depth, the start folder's at 0.
    static void MakeChain(const std::map<int, std::string>& pages) {
        ASSERT_TRUE(CreateDirectoryW(kRoot.c_str(), nullptr));
        for (int depth = kLevels;; --depth) {
            if (const auto page = pages.find(depth); page != pages.end())
                WriteTestFile(kRoot + L"\\page.htm", page->second);
            if (depth == 0) return;
            ASSERT_TRUE(CreateDirectoryW(kTop.c_str(), nullptr));
            ASSERT_TRUE(MoveFileW(kRoot.c_str(), (kTop + L"\\d").c_str()));
            ASSERT_TRUE(MoveFileW(kTop.c_str(), kRoot.c_str()));
        }
    }

    // Takes a chain apart from its bottom, where the names exist; also
    // what an earlier run that died left.
    static void RemoveChains() {
        for (const std::wstring& top : {kTop, kRoot}) {
            std::wstring folder = top;
            while (Exists(folder + L"\\d")) folder += L"\\d";
            for (;;) {
                for (const std::wstring& name : FolderNames(folder))
                    DeleteFileW(ApiPath(folder + L"\\" + name).c_str());
                RemoveDirectoryW(ApiPath(folder).c_str());
                if (folder.size() == top.size()) break;
                folder.resize(folder.size() - 2);
            }
            EXPECT_FALSE(Exists(top)) << AnsiFromWide(top);
        }
    }
    static bool Exists(const std::wstring& path) {
        return GetFileAttributesW(ApiPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
};

// Every folder of the chain is entered once, and the status of the deepest
// counts every entry above it (".", ".." and "d" in each folder).
TEST_F(DeepWalk, ListsThePageAtTheBottom) {
    MakeChain({{kLevels, "<p>clean</p>\r\n"}});
    const std::wstring bottom = Level(kLevels) + L"\\page.htm";
    std::vector<std::wstring> found;
    int listed = 0;
    OnSmallStack([&] { listed = CollectFiles(host, found, kRoot, kTargets, true); });
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(found, std::vector<std::wstring>{bottom});
    EXPECT_EQ(host.messagePasses, kLevels + 1);
    ASSERT_GE(host.statuses.size(), 2u);
    EXPECT_EQ(host.statuses[host.statuses.size() - 2],
              "0 / " + std::to_string(3 * kLevels) + " : " + AnsiFromWide(Level(kLevels)));
}

TEST_F(DeepWalk, CleansTheInfectedPageAtTheBottom) {
    MakeChain({{kLevels, WholePageSample()}});
    const std::wstring bottom = Level(kLevels) + L"\\page.htm";
    OnSmallStack([&] {
        RemoveVirusFromFolder(host, nullptr, kRoot, kTargets, L"C:\\NOWHERE\\Web\\FOLDER.HTT");
    });
    EXPECT_EQ(host.statuses.back(), "対象ファイル=1 : 感染=1 : 駆除=1 : 削除=0 : 失敗=0");
    EXPECT_EQ(ReadTestFile(bottom), "<p>after</p>\r\n");
    EXPECT_EQ(ReadTestFile(bottom + L"_Redlof"), WholePageSample());
    EXPECT_EQ(FolderNames(Level(kLevels)),
              (std::vector<std::wstring>{L"page.htm", L"page.htm_Redlof"}));
}

// A stop seen deep down leaves that folder and every one below it unlisted;
// every folder still open above it finishes, its page included.
TEST_F(DeepWalk, StopSeenDeepDownUnwindsEveryLevel) {
    MakeChain({{kLevels / 4, "<p>above</p>\r\n"}, {3 * kLevels / 4, "<p>below</p>\r\n"}});
    const std::wstring above = Level(kLevels / 4) + L"\\page.htm";
    const std::string stopAt = AnsiFromWide(Level(kLevels / 2));
    host.onProcessMessages = [&] {
        if (host.statuses.back().ends_with(" : " + stopAt)) host.stopRequested = true;
    };
    std::vector<std::wstring> found;
    int listed = 0;
    OnSmallStack([&] { listed = CollectFiles(host, found, kRoot, kTargets, true); });
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(found, std::vector<std::wstring>{above});
    EXPECT_EQ(host.messagePasses, kLevels / 2 + 1);
    EXPECT_EQ(host.statuses.back(), "1のファイル");
}

}  // namespace
