// The held log lines: the five operations, the text form and what a view is told.
#include "platform/LogLines.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

Lines All(const LogLines& log) {
    Lines lines;
    // The lines are collected through Line(), the view's path, and not through At().
    for (int i = 0; i < log.Count(); ++i) lines.push_back(log.Line(i));
    return lines;
}

TEST(LogLines, KeepsItsLinesInOrder) {
    LogLines log;
    // ReplaceLast on an empty log adds the line.
    log.ReplaceLast("表示");  // an empty log has no last line to lose
    // "ソフト" goes in before "表示", the only line so far.
    log.InsertBeforeLast("ソフト");
    {
        PendingLine pending(log, "レジストリをチェック");
        // While pending, the line shows its text followed by " -> "; Complete appends the result
        // to it.
        EXPECT_EQ(log.Line(2), "レジストリをチェック -> ");
        pending.Complete("正常");
    }
    // The last line is now the completed one, so "挿入" lands at index 2.
    log.InsertBeforeLast("挿入");
    EXPECT_EQ(All(log), (Lines{"ソフト", "表示", "挿入", "レジストリをチェック -> 正常"}));
    EXPECT_EQ(log.Line(4), "");
    EXPECT_EQ(log.Line(-1), "");

    LogLines single;
    single.InsertBeforeLast("only");
    EXPECT_EQ(All(single), Lines{"only"});
}

TEST(LogLines, TextFormIsEveryLineFollowedByCrLf) {
    LogLines log;
    // An empty log gives empty text, and each line, even an empty one, is followed by CR LF.
    EXPECT_EQ(LogText(log), "");
    log.Add("");
    EXPECT_EQ(LogText(log), "\r\n");
    log.Add("C:\\表\\index.htm -> 駆除");
    EXPECT_EQ(LogText(log), "\r\nC:\\表\\index.htm -> 駆除\r\n");
    log.Clear();
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(LogText(log), "");
}

TEST(LogLines, TellsTheViewFromWhichLineToDrawAnew) {
    LogLines log;
    EXPECT_EQ(log.TakeFirstChanged(), 0) << "nothing to draw in an empty log";
    for (const char* line : {"a", "b", "c"}) log.Add(line);
    EXPECT_EQ(log.TakeFirstChanged(), 0);
    EXPECT_EQ(log.TakeFirstChanged(), 3) << "nothing changed since";

    struct Case {
        const char* name;
        void (*change)(LogLines&);
        int first;
    };
    // Each case starts from a, b, c with the marker taken. Append marks the new line at 3.
    // ReplaceLast and InsertBeforeLast mark 2. The two changes mark 3 and 3, and the lower one
    // counts.
    const Case cases[] = {
        {"append", [](LogLines& l) { l.Add("d"); }, 3},
        {"replace last", [](LogLines& l) { l.ReplaceLast("c2"); }, 2},
        {"insert before last", [](LogLines& l) { l.InsertBeforeLast("x"); }, 2},
        {"pending line completed", [](LogLines& l) { PendingLine(l, "p").Complete("ok"); }, 3},
        {"repaint only", [](LogLines& l) { l.Update(); }, 3},
        {"two changes, the lower counts",
         [](LogLines& l) {
             l.Add("d");
             l.InsertBeforeLast("x");
         },
         3},
    };
    for (const Case& c : cases) {
        LogLines lines;
        for (const char* line : {"a", "b", "c"}) lines.Add(line);
        // Taking resets the marker to 3, so each case sees only its own change.
        lines.TakeFirstChanged();
        c.change(lines);
        EXPECT_EQ(lines.TakeFirstChanged(), c.first) << c.name;
    }

    log.Clear();
    // Clear marks from 0, and the line added after a clear is again at 0.
    EXPECT_EQ(log.TakeFirstChanged(), 0);
    log.Add("new");
    EXPECT_EQ(log.TakeFirstChanged(), 0);
}

}  // namespace
