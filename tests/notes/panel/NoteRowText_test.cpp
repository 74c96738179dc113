// The texts of a list row, the highlighted ranges and the note colours.
#include "notes/panel/NoteRowText.h"

#include "core/Texts.h"
#include "notes/panel/NoteColors.h"

#include <gtest/gtest.h>

using korv::NoteListRow;

// Ranges are half-open {start, end} offsets in ascending order, whatever the order of the terms.
// In "hello world" the term "lo w" gives 3 to 7 and "hell" gives 0 to 4; they overlap and become
// {0, 7}. "ab" and "cd" merely touch at 2 and merge as well, while the gap between 2 and 3 keeps
// "ab" and "de" apart. An empty or absent term adds nothing.
TEST(NoteHighlightRanges, OccurrencesMergeWhereTheyOverlapOrTouch) {
    using Ranges = std::vector<std::pair<size_t, size_t>>;
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> terms;
        Ranges ranges;
    };
    const Case cases[] = {
        {L"abc abc", {L"abc"}, {{0, 3}, {4, 7}}},
        {L"aaaa", {L"aa"}, {{0, 4}}},  // the next search starts at the end of the previous hit: touching
        {L"hello world", {L"lo w", L"hell"}, {{0, 7}}},
        {L"abcdef", {L"ab", L"cd"}, {{0, 4}}},
        {L"abcdef", {L"ab", L"de"}, {{0, 2}, {3, 5}}},
        {L"abc", {L"", L"x"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::NoteHighlightRanges(c.text, c.terms), c.ranges) << c.text;
}

TEST(NoteRowText, MarksPrefixCounterAndSecondLine) {
    NoteListRow row;
    row.displayTitle = L"Plan";
    row.dateText = L"12:00";
    // The bare row is checked before the marks are set, so a mark that appears without its field
    // being set fails here.
    EXPECT_EQ(korv::NoteRowTitleText(row), L"Plan");
    EXPECT_EQ(korv::NoteRowPrefix(row), L"12:00");
    EXPECT_EQ(korv::NoteRowTaskCounter(row), L"");
    row.note.pinned = true;
    row.note.remind = 5;
    row.note.lock = L"pw";
    row.note.archived = true;
    row.note.desktop = L"{d}";
    row.preview = L"text";
    row.tasksDone = 1;
    row.tasksTotal = 3;
    EXPECT_EQ(korv::NoteRowTitleText(row), L"\u2605 \u23F0 \U0001F512 Plan");
    const std::wstring prefix = std::wstring(korv::Tr(1221)) + L" \u00B7 " + korv::Tr(1312) + L" \u00B7 " + L"12:00";
    EXPECT_EQ(korv::NoteRowPrefix(row), prefix);
    EXPECT_EQ(korv::NoteRowSecondLine(row), prefix + L"  " + korv::Tr(1345) + L"  text");
    EXPECT_EQ(korv::NoteRowTaskCounter(row), L"1/3");
}

TEST(NoteRowText, EmptyListTexts) {
    // The result is a text id, and 0 stands for no text. Among the calls with a true third
    // argument, 1247 needs the first argument true and the second false.
    EXPECT_EQ(korv::NoteEmptyListText(true, false, true), 1247);
    EXPECT_EQ(korv::NoteEmptyListText(true, true, true), 1202);
    EXPECT_EQ(korv::NoteEmptyListText(false, false, true), 1202);
    EXPECT_EQ(korv::NoteEmptyListText(false, true, false), 0);
}

TEST(NoteColors, SevenNamesExactlyCompared) {
    const std::vector<std::wstring> names{L"yellow", L"green", L"blue", L"pink", L"orange", L"purple", L"gray"};
    EXPECT_EQ(korv::NoteColorNames(), names);
    // Comparing addresses pins that the accessor hands out a reference to one lasting list, not a
    // fresh copy per call.
    EXPECT_EQ(&korv::NoteColorNames(), &korv::NoteColorNames());
    EXPECT_EQ(korv::NoteColorValue(L"yellow"), 0xEBBE28u);
    EXPECT_EQ(korv::NoteColorValue(L"gray"), 0x8C96A0u);
    // The lookup is case-sensitive, and 0 is the answer for a name it does not know.
    EXPECT_EQ(korv::NoteColorValue(L"Blue"), 0u);
    EXPECT_EQ(korv::NoteColorValue(L""), 0u);
}

namespace {

// A line of runs in a row too short for it keeps its first characters and an
// ellipsis after them, never a letter cut by the row's edge.
TEST(FitHighlightLine, KeepsWhatFitsBeforeTheEllipsis) {
    struct Case {
        std::vector<size_t> runs;
        int boldRun;  // its characters are twice as wide; -1 for none
        int available;
        std::vector<size_t> shown;
        bool ellipsis;
    };
    // With 10 per character, runs {3, 4} need 70. In 50 the ellipsis takes 10, which leaves four
    // characters: 3 and 1. With the middle run bold and 60 available, 50 remain: 20 for the first
    // run, 20 for one bold character, and the last 10 are too narrow for another. The third run
    // then stays empty although one of its characters would fit, since text after a cut must not
    // reappear. At width 5 even the ellipsis does not fit, yet it is still reported.
    const Case cases[] = {
        {{3, 2}, -1, 50, {3, 2}, false}, {{3, 4}, -1, 50, {3, 1}, true},      {{6, 4}, -1, 50, {4, 0}, true},
        {{3, 4}, -1, 5, {0, 0}, true},   {{2, 2, 2}, 1, 60, {2, 1, 0}, true}, {{2, 2, 2}, 1, 80, {2, 2, 2}, false},
        {{}, -1, 10, {}, false},
    };
    for (const Case& c : cases) {
        const korv::FittedLine line = korv::FitHighlightLine(
            c.runs,
            [&](size_t run, size_t n) { return static_cast<int>(n) * (static_cast<int>(run) == c.boldRun ? 20 : 10); },
            c.available, 10);
        EXPECT_EQ(line.shown, c.shown) << c.available;
        EXPECT_EQ(line.ellipsis, c.ellipsis) << c.available;
    }
}

}  // namespace
