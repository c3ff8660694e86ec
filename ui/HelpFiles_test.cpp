/*
 * Checks that the manual path keeps the program's folder up to its last real backslash or drive
 * colon, then appends the manual's name, even where a double-byte character ends in the backslash
 * byte.
 */
#include "ui/HelpFiles.h"

#include <gtest/gtest.h>

TEST(ManualPathBeside, TakesTheFolderOfTheProgramWithItsBackslash) {
    const struct {
        std::string program, manual;
    } cases[] = {
        {"C:\\Tools\\Quellspur.exe", "C:\\Tools\\Quellspur.txt"},
        {"C:\\Quellspur.exe", "C:\\Quellspur.txt"},
        {"\\\\server\\share\\q\\Quellspur.exe", "\\\\server\\share\\q\\Quellspur.txt"},
        // 表 is 0x95 0x5C: its trail byte is the backslash byte.
        {"C:\\ツール\\表.exe", "C:\\ツール\\Quellspur.txt"},
        {"C:\\表\\Quellspur.exe", "C:\\表\\Quellspur.txt"},
        {"C:Quellspur.exe", "C:Quellspur.txt"},
        {"Quellspur.exe", "Quellspur.txt"},
    };
    // The program path goes into each failure message, so a failing case shows which input it was.
    for (const auto& c : cases) EXPECT_EQ(ManualPathBeside(c.program), c.manual) << c.program;
}
