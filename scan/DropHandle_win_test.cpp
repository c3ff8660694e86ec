// Reading a real drop handle built as the shell builds one.
#include "scan/DropHandle_win.h"

#include <gtest/gtest.h>

#include "platform/WidePath_win.h"
#include "tests/DropFiles_win.h"

namespace {

TEST(DropHandle, ReadsEveryPathWholeInTheShellsOrderAndReleasesTheHandle) {
    const std::string longPath =
        "C:\\" + std::string(150, 'a') + "\\" + std::string(150, 'b') + ".htm";
    const std::vector<std::string> paths{"C:\\z.htm", "C:\\a folder", longPath, "E:\\"};
    const HDROP drop = MakeDrop(paths);
    {
        const DropHandle handle(drop);
        std::vector<std::string> read;
        for (const auto& path : handle.Paths()) read.push_back(AnsiFromWide(path));
        EXPECT_EQ(read, paths);
    }
    EXPECT_EQ(GlobalFlags(drop), static_cast<UINT>(GMEM_INVALID_HANDLE));
}

// The shell of a real system hands over wide names: every name comes back
// as it is, those that no code page holds too.
TEST(DropHandle, ReadsWideNamesOfAnyScriptAndLength) {
    const std::vector<std::wstring> paths{L"C:\\\u20acuro.htm", L"C:\\\ud55c\\\U0001F600.htm",
                                          L"C:\\" + std::wstring(300, L'\u00e9') + L".htm"};
    const DropHandle handle(MakeDrop(paths));
    EXPECT_EQ(handle.Paths(), paths);
}

}  // namespace
