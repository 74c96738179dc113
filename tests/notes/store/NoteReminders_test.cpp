/*
 * Checks how reminders are collected from note files and how their times are computed in local
 * time. The index tests write notes as files, take them in with RefreshArea and ask Due for what
 * is pending at a given moment; a change on disk shows up only after the next RefreshArea of that
 * area. The time tests cover adding calendar days, the next time of a repeating reminder and the
 * text shown for a time. Most of them run under a fixture that fixes the time zone, since the
 * expected values depend on its clock changes.
 */
#include "notes/store/NoteReminders.h"

#include "core/FileUtil.h"
#include "core/LocalZone.h"
#include "notes/store/NoteFiles.h"
#include "notes/store/NoteFrontMatter.h"
#include "support/TempDir.h"
#include "support/TimeZones.h"

#include <gtest/gtest.h>

using korv::Note;
using korv::NoteReminder;
using korv::NoteReminderIndex;
using korvtest::TempDir;

namespace {

// Exactly 24 hours. It equals a local day only when no clock change lies in between, so the cases
// below use named times where one does.
constexpr int64_t kDay = 86400;
constexpr int64_t kHour = 3600;

// Local times in Central Europe, seconds since 1970.
constexpr int64_t k20240105At9 = 1704441600;
constexpr int64_t k20240116At9 = 1705392000;
constexpr int64_t k20240325At9 = 1711353600;
// Eleven calendar days after 25 March at 9, but an hour less than 11 * kDay, because the clock
// goes forward on 31 March.
constexpr int64_t k20240405At9 = 1712300400;  // summer time
constexpr int64_t k20240330At9 = 1711785600;  // the day before summer time
constexpr int64_t k20240331At9 = 1711868400;
constexpr int64_t k20241022At9 = 1729580400;  // summer time
constexpr int64_t k20241029At9 = 1730188800;  // winter time again
constexpr int64_t k20241026At9 = 1729926000;
constexpr int64_t k20241027At9 = 1730016000;
constexpr int64_t k20000101At9 = 946713600;
constexpr int64_t k20000103At9 = 946886400;    // a Monday
constexpr int64_t k20240615At12 = 1718445600;  // a Saturday
constexpr int64_t k20240616At9 = 1718521200;
constexpr int64_t k20240617At9 = 1718607600;  // the Monday after

// The zone seam is a member, so it is in place before the test body starts and lasts until the
// body has ended.
class CentralEuropeTest : public ::testing::Test {
protected:
    korv::LocalZoneSeam m_zone{korvtest::CentralEurope()};
};

// The file name without .md is the note id that the index reports. ASSERT_TRUE needs a void
// function and on failure leaves just this helper; the calling test goes on, but counts as failed.
void WriteNote(const std::wstring& folder, const std::wstring& id, const Note& note) {
    ASSERT_TRUE(korv::WriteFileAtomic(folder + L"\\" + id + L".md", korv::NoteFrontMatter::Write(note)));
}

// A remind value of 0 stands for a note without a reminder, which the tests use to take one away.
Note Reminding(int64_t remind, const std::wstring& title = L"", const std::wstring& repeat = L"") {
    Note n;
    n.title = title;
    n.body = L"Text";
    n.remind = remind;
    n.repeat = repeat;
    return n;
}

// Keeps the order given by Due, so comparing the result checks the sorting as well as the
// selection.
std::vector<std::wstring> DueIds(const NoteReminderIndex& index, int64_t now) {
    std::vector<std::wstring> ids;
    for (const NoteReminder& r : index.Due(now))
        ids.push_back(r.areaId + L"/" + r.noteId);
    return ids;
}

// Counts the reads of note files.
class CountedReads {
public:
    // The hook counts and then does the real read, so the index sees the same text as without it.
    // It captures this, so the object has to stay where it was built while the seam is active.
    CountedReads()
        : m_seam([this](const std::wstring& path, std::wstring& text) {
              ++count;
              return korv::ReadUtf8File(path, text);
          }) {}
    // Declared before m_seam, so it is initialised before the hook exists and outlives it on
    // destruction.
    int count = 0;

private:
    korv::NoteFileReadSeam m_seam;
};

}  // namespace

TEST_F(CentralEuropeTest, AddLocalDays) {
    struct Case {
        int64_t time;
        int32_t days;
        int64_t expected;
    };
    const Case cases[] = {
        {1706688000, 1, 1706774400},   // 31 January + 1 = 1 February
        {1735684200, 1, 1735770600},   // 31 December 23:30 + 1 = 1 January
        {1709118000, 1, 1709204400},   // 28 February 2024 + 1 = 29 February
        {1677582000, 1, 1677668400},   // 28 February 2023 + 1 = 1 March
        {1709290800, -1, 1709204400},  // 1 March 2024 - 1 = 29 February
        {k20240330At9, 1, k20240331At9},  {k20241026At9, 1, k20241027At9},
        {k20241027At9, -1, k20241026At9}, {k20240105At9, 0, k20240105At9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::AddLocalDays(c.time, c.days), c.expected) << c.time << " " << c.days;
    // The local clock time stays: 23 and 25 hours.
    EXPECT_EQ(k20240331At9 - k20240330At9, 23 * kHour);
    EXPECT_EQ(k20241027At9 - k20241026At9, 25 * kHour);
}

// The result is the first repeat strictly after now, with missed ones skipped: 10 days and 2 hours
// late on a daily reminder gives day 11. A time still ahead is returned unchanged, and 0 means
// that there is no next time.
TEST_F(CentralEuropeTest, NextReminderTime) {
    struct Case {
        const char* what;
        int64_t time;
        const wchar_t* repeat;
        int64_t now;
        int64_t expected;
    };
    // Steps are calendar days, so the clock time and the weekday hold over many clock changes:
    // daily from 1 January 2000 at 9 gives 16 June 2024 at 9 summer time, and weekly from a Monday
    // in 2000 lands on Monday, 17 June 2024. When now falls exactly on a repeat, as in the last
    // case, the one after it is taken.
    const Case cases[] = {
        {"10 days 2 hours overdue", k20240105At9, L"daily", k20240105At9 + 10 * kDay + 2 * kHour,
         k20240105At9 + 11 * kDay},
        {"due right now", k20240105At9, L"daily", k20240105At9, k20240105At9 + kDay},
        {"still ahead", k20240116At9, L"daily", k20240105At9, k20240116At9},
        {"capitals", k20240105At9, L"Daily", k20240116At9, 0},
        {"no repeat", k20240105At9, L"", k20240116At9, 0},
        {"not set", 0, L"daily", k20240116At9, 0},
        {"negative", -5, L"weekly", k20240116At9, 0},
        {"overdue across spring", k20240325At9, L"daily", k20240325At9 + 10 * kDay + 2 * kHour, k20240405At9},
        {"daily into summer time", k20240330At9, L"daily", k20240330At9, k20240331At9},
        {"daily into winter time", k20241026At9, L"daily", k20241026At9 + kHour, k20241027At9},
        {"weekly into winter time", k20241022At9, L"weekly", k20241022At9, k20241029At9},
        {"weekly into summer time", k20240325At9 - 7 * kDay + kHour, L"weekly", k20240325At9 - kHour,
         k20240325At9 + kHour},
        {"daily for years", k20000101At9, L"daily", k20240615At12, k20240616At9},
        {"weekly for years", k20000103At9, L"weekly", k20240615At12, k20240617At9},
        {"one step exactly", k20240105At9, L"weekly", k20240105At9 + 7 * kDay, k20240105At9 + 14 * kDay},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::NextReminderTime(c.time, c.repeat, c.now), c.expected) << c.what;
}

// The comparison is exact, with no trimming or case folding, and the empty string is valid as "no
// repeat". This agrees with NextReminderTime, which gives 0 for "Daily".
TEST(NoteReminderRepeat, Valid) {
    for (const wchar_t* ok : {L"", L"daily", L"weekly"})
        EXPECT_TRUE(korv::IsValidRepeat(ok)) << ok;
    for (const wchar_t* bad : {L"Daily", L"monthly", L" daily", L"weekly "})
        EXPECT_FALSE(korv::IsValidRepeat(bad)) << bad;
}

// What the locale's own formats give for a local wall-clock time.
std::wstring LocaleText(const wchar_t* locale, WORD y, WORD mo, WORD d, WORD h, WORD mi) {
    SYSTEMTIME t{};
    t.wYear = y;
    t.wMonth = mo;
    t.wDay = d;
    t.wHour = h;
    t.wMinute = mi;
    // Zeroed, so both stay valid strings even if a format call writes nothing. The sizes passed
    // below are in characters, not bytes.
    wchar_t date[64] = {};
    wchar_t time[32] = {};
    GetDateFormatEx(locale, DATE_SHORTDATE, &t, nullptr, date, 64, nullptr);
    GetTimeFormatEx(locale, TIME_NOSECONDS, &t, nullptr, time, 32);
    return std::wstring(date) + L" " + time;
}

// The locale and zone are the test's: the machine's play no part.
TEST_F(CentralEuropeTest, FormatLocalDateTime) {
    // The clock jumps from 02:00 to 03:00 at this second, so one second earlier reads 01:59 and no
    // 02:xx exists on that day.
    const int64_t summerStart = 1711846800;  // 2024-03-31 01:00 UTC, 03:00 local
    {
        // The invariant locale's formats are the same everywhere.
        korv::DateFormatSeam invariant(LOCALE_NAME_INVARIANT);
        EXPECT_EQ(korv::FormatLocalDateTime(summerStart), L"03/31/2024 03:00");
        EXPECT_EQ(korv::FormatLocalDateTime(summerStart - 1), L"03/31/2024 01:59");
        EXPECT_EQ(korv::FormatLocalDateTime(k20241027At9), L"10/27/2024 09:00");
    }
    korv::DateFormatSeam german(L"de-DE");
    // The expected text comes from Windows itself, so the test does not depend on how the system
    // writes German dates. The comparison with en-US below shows that the locale really has an
    // effect.
    EXPECT_EQ(korv::FormatLocalDateTime(summerStart), LocaleText(L"de-DE", 2024, 3, 31, 3, 0));
    EXPECT_NE(korv::FormatLocalDateTime(summerStart), LocaleText(L"en-US", 2024, 3, 31, 3, 0));
}

TEST_F(CentralEuropeTest, DueAcrossAreasInOrder) {
    TempDir dir;
    const std::wstring a = dir / L"a";
    const std::wstring b = dir / L"b";
    ASSERT_TRUE(korv::EnsureDirectory(a) && korv::EnsureDirectory(b));
    WriteNote(a, L"n2", Reminding(100, L"Zwei"));
    WriteNote(a, L"n1", Reminding(100, L"Eins", L"daily"));
    WriteNote(b, L"early", Reminding(50));
    WriteNote(b, L"later", Reminding(500));
    WriteNote(b, L"none", Reminding(0));
    // The lock covers the body; the remind time is in the front matter and can be read without
    // unlocking, so the note still becomes due.
    Note locked = Reminding(60);
    locked.lock = L"pw";
    locked.body = L"S0ZOMQ==";
    WriteNote(b, L"locked", locked);
    // Neither file counts as a note: one has the wrong extension, the other a blank in its id.
    // With remind 1 they would head the list if they were taken in.
    ASSERT_TRUE(korvtest::WriteBytes(b + L"\\x.txt", "---\nremind: 1\n---\n"));
    ASSERT_TRUE(korvtest::WriteBytes(b + L"\\a b.md", "---\nremind: 1\n---\n"));

    NoteReminderIndex index;
    index.RefreshArea(L"a", a);
    index.RefreshArea(L"b", b);
    // Ordered by time across areas, and a reminder set for exactly now is included. At the tie of
    // 100, n1 comes before n2 although n2 was written first.
    EXPECT_EQ(DueIds(index, 100), (std::vector<std::wstring>{L"b/early", L"b/locked", L"a/n1", L"a/n2"}));
    EXPECT_EQ(DueIds(index, 49), std::vector<std::wstring>{});
    const auto due = index.Due(1000);
    ASSERT_EQ(due.size(), 5u);
    EXPECT_EQ(due[2], (NoteReminder{L"a", L"n1", L"Eins", 100, L"daily"}));
    EXPECT_EQ(due[1].title, L"");  // a locked note without title
    EXPECT_EQ(due[4].noteId, L"later");
}

TEST_F(CentralEuropeTest, TrashedArchivedRenamedAndGoneLeave) {
    TempDir dir;
    const std::wstring a = dir / L"a";
    ASSERT_TRUE(korv::EnsureDirectory(a));
    WriteNote(a, L"t", Reminding(10));
    WriteNote(a, L"r", Reminding(20));
    WriteNote(a, L"g", Reminding(30));
    WriteNote(a, L"k", Reminding(40));
    NoteReminderIndex index;
    index.RefreshArea(L"a", a);
    ASSERT_EQ(index.Due(100).size(), 4u);

    // Four ways out of the list: t is trashed, k archived, r renamed and g deleted. Since the id
    // comes from the file name, r disappears and returns as "renamed" with its reminder.
    Note trashed = Reminding(10);
    trashed.deleted = 5;
    WriteNote(a, L"t", trashed);
    Note archived = Reminding(40);
    archived.archived = true;
    WriteNote(a, L"k", archived);
    ASSERT_TRUE(MoveFileW((a + L"\\r.md").c_str(), (a + L"\\renamed.md").c_str()));
    ASSERT_TRUE(DeleteFileW((a + L"\\g.md").c_str()));
    index.RefreshArea(L"a", a);
    EXPECT_EQ(DueIds(index, 100), (std::vector<std::wstring>{L"a/renamed"}));

    // A folder that cannot be listed drops the area until it can be again.
    index.RefreshArea(L"a", dir / L"missing");
    EXPECT_TRUE(index.Due(100).empty());
    index.RefreshArea(L"a", a);
    EXPECT_EQ(index.Due(100).size(), 1u);
}

TEST_F(CentralEuropeTest, OnlyChangedFilesAreRead) {
    TempDir dir;
    const std::wstring a = dir / L"a";
    ASSERT_TRUE(korv::EnsureDirectory(a));
    for (int i = 0; i < 5; ++i)
        WriteNote(a, L"n" + std::to_wstring(i), Reminding(10 + i));
    CountedReads reads;
    NoteReminderIndex index;
    index.RefreshArea(L"a", a);
    EXPECT_EQ(reads.count, 5);
    index.RefreshArea(L"a", a);
    EXPECT_EQ(reads.count, 5);
    // One changed file costs one read, 5 + 1 = 6. Its reminder is now 0, so four of the five
    // remain due.
    WriteNote(a, L"n3", Reminding(0));
    index.RefreshArea(L"a", a);
    EXPECT_EQ(reads.count, 6);
    EXPECT_EQ(index.Due(100).size(), 4u);
}

TEST_F(CentralEuropeTest, UnreadableFileKeepsItsLastState) {
    TempDir dir;
    const std::wstring a = dir / L"a";
    ASSERT_TRUE(korv::EnsureDirectory(a));
    WriteNote(a, L"n", Reminding(10));
    NoteReminderIndex index;
    index.RefreshArea(L"a", a);
    // The file no longer has a reminder, but the index cannot learn that while reading fails, so
    // it goes on reporting the old one.
    WriteNote(a, L"n", Reminding(0));
    {
        korv::NoteFileReadSeam failing([](const std::wstring&, std::wstring&) { return false; });
        index.RefreshArea(L"a", a);
    }
    EXPECT_EQ(index.Due(100).size(), 1u);
    // The file has not changed since the failed attempt, yet it has to be read now. A failed read
    // must therefore not be noted as seen, or the stale reminder would stay.
    index.RefreshArea(L"a", a);
    EXPECT_TRUE(index.Due(100).empty());
}

TEST_F(CentralEuropeTest, PruneDropsAreasUntilTheyComeBack) {
    TempDir dir;
    const std::wstring a = dir / L"a";
    const std::wstring b = dir / L"b";
    ASSERT_TRUE(korv::EnsureDirectory(a) && korv::EnsureDirectory(b));
    WriteNote(a, L"x", Reminding(10));
    WriteNote(b, L"y", Reminding(20));
    NoteReminderIndex index;
    index.RefreshArea(L"a", a);
    index.RefreshArea(L"b", b);
    // Takes the ids to keep, not those to drop; an empty set, as further down, clears the index.
    index.Prune({L"b"});
    EXPECT_EQ(DueIds(index, 100), (std::vector<std::wstring>{L"b/y"}));
    // A pruned area is built again from its files, although none of them changed in the meantime.
    index.RefreshArea(L"a", a);
    EXPECT_EQ(DueIds(index, 100), (std::vector<std::wstring>{L"a/x", L"b/y"}));
    index.Prune({});
    EXPECT_TRUE(index.Due(100).empty());
}
