// The compare rows without windows: filters, order, the run summary and the
// cell texts in both languages.
#include "mirror/ui/CompareList.h"

#include "core/LocalZone.h"
#include "core/Texts.h"

#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

using K = MirrorOpKind;
using A = CompareAction;

using Language = korvtest::UiLanguage;

// Fills in what the filter and the sort read besides the op: the pair index and a lower-case copy
// of the path for searching. DefaultAction(true) makes a Delete row start as a deletion, and both
// action fields begin equal. A test that changes op afterwards has to work out the action again.
CompareRow Row(K kind, const std::wstring& path, int pair = 0, bool conflict = false) {
    CompareRow r;
    r.op.kind = kind;
    r.op.relPath = path;
    r.op.conflict = conflict;
    r.pairIndex = pair;
    r.lowerPath = path;
    for (wchar_t& c : r.lowerPath)
        c = static_cast<wchar_t>(towlower(c));
    r.action = r.defaultAction = r.DefaultAction(true);
    return r;
}

// `visible` holds indices into `rows`, in display order, so the result shows selection and order
// at once. Each index must lie inside `rows`.
std::vector<std::wstring> Paths(const std::vector<CompareRow>& rows, const std::vector<int32_t>& visible) {
    std::vector<std::wstring> out;
    for (int32_t i : visible)
        out.push_back(rows[static_cast<size_t>(i)].op.relPath);
    return out;
}

// The last three rows belong to pair 1, the others to pair 0. "Docs" and "docs" differ in case, so
// sorting and searching must both ignore case to give the expected lists.
std::vector<CompareRow> SampleRows() {
    std::vector<CompareRow> rows = {
        Row(K::New, L"new.txt"),
        Row(K::Changed, L"Docs\\changed.txt"),
        Row(K::Rename, L"Spelled.txt"),
        Row(K::Delete, L"extra.txt"),
        Row(K::KindClash, L"clash"),
        Row(K::Unsyncable, L"nul"),
        Row(K::New, L"both (Konflikt 2026-03-01).txt", 1, true),
        Row(K::Changed, L"both.txt", 1, true),
        Row(K::New, L"docs\\second.txt", 1),
    };
    return rows;
}

TEST(CompareList, KindPairAndSearchFilters) {
    // In a filter, -1 stands for every pair and an empty string for no search. The rename row
    // Spelled.txt is expected under the changed kind, as it has no filter of its own.
    const std::vector<CompareRow> rows = SampleRows();
    struct Case {
        const char* name;
        CompareFilter filter;
        std::vector<std::wstring> paths;  // sorted by path, ascending
    } cases[] = {
        {"all",
         {-1, kKindFilterAll, L""},
         {L"both (Konflikt 2026-03-01).txt", L"both.txt", L"clash", L"Docs\\changed.txt", L"docs\\second.txt",
          L"extra.txt", L"new.txt", L"nul", L"Spelled.txt"}},
        {"new", {-1, kKindFilterNew, L""}, {L"both (Konflikt 2026-03-01).txt", L"docs\\second.txt", L"new.txt"}},
        {"changed", {-1, kKindFilterChanged, L""}, {L"both.txt", L"Docs\\changed.txt", L"Spelled.txt"}},
        {"missing on one side", {-1, kKindFilterMissing, L""}, {L"extra.txt"}},
        // Kind clashes and unreadable entries; a two-way conflict is listed under its kind.
        {"conflicts and errors", {-1, kKindFilterProblems, L""}, {L"clash", L"nul"}},
        {"second pair",
         {1, kKindFilterAll, L""},
         {L"both (Konflikt 2026-03-01).txt", L"both.txt", L"docs\\second.txt"}},
        {"a pair without rows", {5, kKindFilterAll, L""}, {}},
        {"search", {-1, kKindFilterAll, L"docs\\"}, {L"Docs\\changed.txt", L"docs\\second.txt"}},
        {"search and kind", {-1, kKindFilterNew, L"docs"}, {L"docs\\second.txt"}},
        {"search and pair", {0, kKindFilterAll, L"docs"}, {L"Docs\\changed.txt"}},
        {"nothing found", {-1, kKindFilterAll, L"zzz"}, {}},
    };
    for (const Case& c : cases) {
        // The stale 42 lies outside the nine rows. ApplyFilterAndSort has to replace the old
        // content; if it appended, Paths would index past the end.
        std::vector<int32_t> visible = {42};
        ApplyFilterAndSort(rows, c.filter, kCompareColPath, true, visible);
        EXPECT_EQ(Paths(rows, visible), c.paths) << c.name;
    }
}

TEST(CompareList, SortByEveryColumn) {
    // The paths start out of order, so a sort that left ties alone would give c before a and fail.
    std::vector<CompareRow> rows = {Row(K::Delete, L"b"), Row(K::New, L"c"), Row(K::New, L"a"), Row(K::Changed, L"d")};
    rows[0].op.sourceSize = 0;
    rows[0].op.targetSize = 9;
    rows[1].op.sourceSize = 5;
    // c and a share source size 5. Ascending they come as a, c and descending as c, a: the tie on
    // the path turns round with the column.
    rows[2].op.sourceSize = 5;
    rows[3].op.sourceSize = 1;
    rows[3].op.targetSize = 2;
    // Without this, d would be a copy to the target like a and c, and the action column would have
    // one value fewer to order.
    rows[3].action = A::Skip;
    struct Case {
        int column;
        bool ascending;
        std::vector<std::wstring> paths;
    } cases[] = {
        {kCompareColPath, true, {L"a", L"b", L"c", L"d"}},
        {kCompareColPath, false, {L"d", L"c", L"b", L"a"}},
        // Skip 0, CopyToTarget 1, DeleteInTarget 3; ties by path.
        {kCompareColAction, true, {L"d", L"a", L"c", L"b"}},
        {kCompareColAction, false, {L"b", L"c", L"a", L"d"}},
        {kCompareColKind, true, {L"a", L"c", L"d", L"b"}},
        {kCompareColSource, true, {L"b", L"d", L"a", L"c"}},
        {kCompareColSource, false, {L"c", L"a", L"d", L"b"}},
        {kCompareColTarget, true, {L"a", L"c", L"d", L"b"}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> visible;
        // The default filter keeps all four rows, so the cases differ in their order alone.
        ApplyFilterAndSort(rows, {}, c.column, c.ascending, visible);
        EXPECT_EQ(Paths(rows, visible), c.paths) << c.column << (c.ascending ? " up" : " down");
    }
    // Sizes compare unsigned.
    rows[0].op.sourceSize = ~0ull;
    std::vector<int32_t> visible;
    ApplyFilterAndSort(rows, {}, kCompareColSource, true, visible);
    // Read as a signed number, ~0ull would be -1 and b would come first instead of last.
    EXPECT_EQ(Paths(rows, visible).back(), L"b");
}

TEST(CompareList, SummaryCountsEveryRow) {
    std::vector<CompareRow> rows = SampleRows();
    // Rows that are not copied get a size too, so a byte total of 500 shows that the deletion, the
    // rename and the skipped rows add nothing.
    for (CompareRow& r : rows)
        r.op.size = 100;
    // Rows: new 100, changed 100, rename, delete, clash (skip), unsyncable
    // (skip), conflict copy 100, conflict change 100, new 100.
    CompareSummary s = SummarizeRows(rows);
    EXPECT_EQ(s.copies, 5);
    EXPECT_EQ(s.deletions, 1);
    EXPECT_EQ(s.renames, 1);
    EXPECT_EQ(s.skipped, 2);
    EXPECT_EQ(s.bytes, 500u);
    // 5 copies, 1 deletion and 1 rename make 7; the 2 skipped rows stay out.
    EXPECT_EQ(s.Runnable(), 7);
    rows[0].action = A::Skip;
    rows[3].action = A::CopyToSource;  // the target-only file copied back
    rows[4].action = A::CopyToTarget;  // not allowed for a clash: still skipped
    s = SummarizeRows(rows);
    // new.txt drops out and extra.txt comes in: 5 - 1 + 1 copies and 500 - 100 + 100 bytes. The
    // deletion is gone, and new.txt joins the two skipped rows.
    EXPECT_EQ(s.copies, 5);
    EXPECT_EQ(s.deletions, 0);
    EXPECT_EQ(s.skipped, 3);
    EXPECT_EQ(s.bytes, 500u);
}

TEST(CompareList, CellTexts) {
    // A skipped Delete row reads "Keep" rather than "Skip", since leaving it out means the file
    // stays.
    CompareRow target = Row(K::Delete, L"old.txt");
    target.action = A::Skip;
    CompareRow folder = Row(K::New, L"Sub");
    folder.op.isFolder = true;
    CompareRow conflict = Row(K::New, L"c.txt", 0, true);
    conflict.op.toSource = true;
    // Row chose the action while toSource was still unset. Without a second call the row would
    // keep the copy to the target.
    conflict.action = conflict.DefaultAction(true);
    struct Case {
        CompareRow row;
        // Changes the kind text of a Delete row: one-way it is a file found only in the target,
        // two-way one deleted on the other side.
        bool twoWay;
        const wchar_t* action;
        const wchar_t* kind;
    } cases[] = {
        {Row(K::New, L"a"), false, L"→ Copy to target", L"+ New"},
        {Row(K::Changed, L"a"), false, L"→ Copy to target", L"~ Changed"},
        {Row(K::Delete, L"a"), false, L"Delete in target", L"− Only in target"},
        {Row(K::Delete, L"a"), true, L"Delete in target", L"− Deleted on the other side"},
        {target, false, L"Keep", L"− Only in target"},
        {Row(K::KindClash, L"a"), false, L"Skip", L"≠ Conflict"},
        {Row(K::Unsyncable, L"a"), false, L"Skip", L"! Unreadable"},
        {Row(K::Rename, L"a"), false, L"Rename", L"~ Spelling"},
        {conflict, true, L"← Copy to source", L"≠ Conflict"},
    };
    Language en(L"en");
    for (const Case& c : cases) {
        EXPECT_EQ(CompareCellText(c.row, kCompareColAction, c.twoWay), c.action) << c.kind;
        EXPECT_EQ(CompareCellText(c.row, kCompareColKind, c.twoWay), c.kind);
    }
    CompareRow source = Row(K::Delete, L"x");
    source.op.toSource = true;
    source.action = A::DeleteInSource;
    EXPECT_EQ(CompareActionText(source), L"Delete in source");
    // A folder is told apart by a trailing backslash, which is added for display and not part of
    // relPath.
    EXPECT_EQ(ComparePathText(folder), L"Sub\\");
    EXPECT_EQ(ComparePathText(target), L"old.txt");
    Language de(L"de");
    EXPECT_EQ(CompareActionText(target), L"Behalten");
    EXPECT_EQ(CompareKindText(Row(K::Delete, L"a"), true), L"− Auf der anderen Seite gelöscht");
    EXPECT_EQ(CompareActionText(conflict), L"← In die Quelle kopieren");
}

TEST(CompareList, SidesSizesAndDurations) {
    TIME_ZONE_INFORMATION zone{};
    // Windows defines UTC as local time plus Bias, in minutes, so -60 puts local time one hour
    // ahead of UTC.
    zone.Bias = -60;
    LocalZoneSeam seam(zone);
    // The expected "11:00" needs a 24-hour format, so the locale is set here and not taken from
    // the machine.
    DateFormatSeam format(L"de-DE");
    MirrorOp op;
    op.hasSource = true;
    op.sourceSize = 1536;
    // 2026-03-01 10:00:00 UTC, 11:00 local.
    op.sourceTime = 116444736000000000ull + 1772359200ull * 10000000ull;
    // sourceTime counts 100 ns steps from 1601: Unix seconds times ten million, plus the distance
    // from 1601 to 1970.
    const std::wstring time = FileTimeText(op.sourceTime);
    SYSTEMTIME local{};
    ASSERT_TRUE(LocalTimeOf(op.sourceTime, local));
    EXPECT_EQ(local.wHour, 11);
    EXPECT_EQ(time, FormatShortDateTime(local));
    EXPECT_NE(time.find(L"11:00"), std::wstring::npos) << "no seconds";
    EXPECT_EQ(time.find(L"11:00:00"), std::wstring::npos);
    EXPECT_EQ(CompareSideText(op, true), L"1.5 KB · " + time);
    // hasTarget was not set, and a side without an entry shows a dash.
    EXPECT_EQ(CompareSideText(op, false), L"–");
    // A folder has no size to show, so the time stands alone even though sourceSize is still 1536.
    op.isFolder = true;
    EXPECT_EQ(CompareSideText(op, true), time);

    // The unit is chosen before rounding: 1048575 bytes are below 1 MiB and stay in KB, although
    // 1023.999 is then shown as 1024.0.
    struct Size {
        uint64_t bytes;
        const wchar_t* text;
    } sizes[] = {{1023, L"1023 B"},    {1024, L"1.0 KB"},          {1048575, L"1024.0 KB"},
                 {1048576, L"1.0 MB"}, {1073741823, L"1024.0 MB"}, {1073741824, L"1.00 GB"}};
    for (const Size& s : sizes)
        EXPECT_EQ(FormatCompareSize(s.bytes), s.text) << s.bytes;

    Language en(L"en");
    // Seconds are rounded before minutes are split off, so 59.5 becomes 60 and reads 1:00 min.
    // Minutes run on past an hour: 3725 is 62 * 60 + 5.
    struct Duration {
        double seconds;
        const wchar_t* text;
    } durations[] = {{0, L"< 1 s"}, {0.99, L"< 1 s"}, {1, L"1 s"},         {1.49, L"1 s"},
                     {1.5, L"2 s"}, {59.49, L"59 s"}, {59.5, L"1:00 min"}, {3725, L"62:05 min"}};
    for (const Duration& d : durations)
        EXPECT_EQ(CompareDurationText(d.seconds), d.text) << d.seconds;
    Language de(L"de");
    EXPECT_EQ(CompareDurationText(125), L"2:05 Min.");
}

}  // namespace
}  // namespace korv
