// Splitting, joining and whole-line search of the line list.
#include "platform/StringList.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"

namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
    std::string bytes;
    Lines lines;
};

TEST(StringList, SplitsAtEveryKindOfLineBreak) {
    // Each case pairs raw bytes with the lines they must split into; the bytes that hold a NUL are
    // built with an explicit length, since a bare literal would end at that NUL.
    const SplitCase cases[] = {
        {std::string("a\r\nb"), {"a", "b"}},
        {std::string("a\nb\n"), {"a", "b"}},
        {std::string("a\r\rb"), {"a", "", "b"}},
        {std::string("a\n\rb"), {"a", "", "b"}},
        {std::string("a\rb\r\n"), {"a", "b"}},
        {std::string("a\0b", 3), {"a"}},
        {std::string("\0a", 2), {}},
        {std::string(""), {}},
        {std::string("\r\n"), {""}},
        {std::string("last"), {"last"}},
    };
    // Streaming the bytes names the failing case in the report.
    for (const auto& c : cases) EXPECT_EQ(TStringList::SplitLines(c.bytes), c.lines) << c.bytes;
}

TEST(StringList, JoinsWithCrLfAfterEveryLine) {
    EXPECT_EQ(TStringList::JoinLines({}), "");
    EXPECT_EQ(TStringList::JoinLines({"a"}), "a\r\n");
    EXPECT_EQ(TStringList::JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(StringList, IndexOfMatchesWholeLinesIgnoringCase) {
    TStringList list;
    list.SetText(" Execute(ThisText)\nx\nEXECUTE(thistext)\nExecute(ThisText)\n");
    EXPECT_EQ(list.IndexOf("Execute(ThisText)"), 2);
    // A prefix of a line is not a match.
    EXPECT_EQ(list.IndexOf("Execute(ThisText"), -1);
    EXPECT_EQ(list.IndexOf("missing"), -1);
}

TEST(StringList, IndexOfKeepsShiftJisTrailBytesApart) {
    // 0x83 0x61 and 0x83 0x41 are two different katakana; folding the trail
    // byte as a letter would make them equal.
    TStringList list;
    list.Add("\x83\x61");
    EXPECT_EQ(list.IndexOf("\x83\x41"), -1);
    // The identical bytes are still found.
    EXPECT_EQ(list.IndexOf("\x83\x61"), 0);
}

TEST(StringList, IndexOutsideTheListRaises) {
    TStringList list;
    list.Add("a");
    // Strings(1) on a one-line list and Delete(-1) both lie outside 0 to Count() - 1; the later
    // Delete(0) shows that the failed calls left the line in place.
    EXPECT_THROW(list.Strings(1), EStringListError);
    EXPECT_THROW(list.Delete(-1), EStringListError);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
