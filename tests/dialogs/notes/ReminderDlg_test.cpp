// The reminder dialogs from their templates, answered through the dialog
// seam, in a time zone and at a time the test sets.
#include "dialogs/notes/ReminderAlertDlg.h"
#include "dialogs/notes/ReminderDlg.h"

#include "core/LocalZone.h"
#include "core/Texts.h"
#include "dialogs/notes/NoteDialogLooks.h"
#include "fw/ClockSeam.h"
#include "fw/DialogSeam.h"
#include "fw/FormatText.h"
#include "support/DialogDriving.h"
#include "support/TimeZones.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

using korv::CReminderAlertDlg;
using korv::CReminderDlg;

namespace {

// 2026-12-27 11:20:30 UTC, 12:20:30 in the zone one hour ahead of UTC.
constexpr int64_t kNow = 1798370430;

// The struct starts zeroed, so an id without a control reads as all zeros rather than as stack
// contents.
SYSTEMTIME PickerTime(HWND dialog, int id) {
    SYSTEMTIME t{};
    SendDlgItemMessageW(dialog, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t));
    return t;
}

// The message replaces the whole SYSTEMTIME, so the picker's present value is read first and only
// three of its fields are overwritten. The fields the picker does not show keep the values the
// control gave. With date set, a, b and c are year, month and day; otherwise they are hour, minute
// and second.
void SetPicker(HWND dialog, int id, WORD a, WORD b, WORD c, bool date) {
    SYSTEMTIME t = PickerTime(dialog, id);
    if (date) {
        t.wYear = a;
        t.wMonth = b;
        t.wDay = c;
    } else {
        t.wHour = a;
        t.wMinute = b;
        t.wSecond = c;
    }
    SendDlgItemMessageW(dialog, id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
}

// Both seams are members, so they stand before a test's body runs and go with the fixture object,
// which gtest makes anew for each test. The dialogs must be built and run within that span to see
// the fixed zone and time.
class ReminderFixture {
protected:
    // The bias is in minutes and follows the Windows rule UTC = local + bias, so -60 is a zone one
    // hour ahead: 12:00 UTC shows as 13:00.
    korv::LocalZoneSeam m_zone{korvtest::FixedZone(-60)};
    // The clock speaks FILETIME: ticks of 100 ns, ten million to a second, counted from 1601. The
    // added constant is the distance from 1601 to the Unix epoch in those ticks.
    fw::ClockSeam m_clock{nullptr, [] { return static_cast<uint64_t>(kNow) * 10000000ULL + 116444736000000000ULL; }};
};

class ReminderDlgTest : public ::testing::Test, protected ReminderFixture {};

class ReminderLooks : public ::testing::TestWithParam<notedlgtest::Look>, protected ReminderFixture {};

}  // namespace

TEST_P(ReminderLooks, ReminderTextsAndTheme) {
    // Declared before the dialog, so it is destroyed after it and the look holds for the dialog's
    // whole life.
    notedlgtest::LookScope look(GetParam());
    CReminderDlg dialog(kNow + 3600, L"daily", nullptr);
    // Run blocks in the dialog, so the checks go in as a callback that gets the window handle
    // while the dialog is up. This callback presses no button; it only reads.
    dlgtest::RunWith([&] { return dialog.Run(); },
                     [&](HWND d) {
                         EXPECT_EQ(dlgtest::TextOf(d), korv::Tr(1251));
                         const std::pair<int, int> texts[] = {{korv::kReminderDateLabelId, 1252},
                                                              {korv::kReminderTimeLabelId, 1253},
                                                              {korv::kReminderRepeatLabelId, 1254},
                                                              {korv::kReminderRemoveId, 1258},
                                                              {IDOK, 11},
                                                              {IDCANCEL, 12}};
                         for (const auto& [id, text] : texts)
                             EXPECT_EQ(dlgtest::TextOf(d, id), korv::Tr(text)) << id;
                         // The order matters as well as the texts: the dialog maps the repeat to
                         // an entry by position, with 1 for daily and 2 for weekly.
                         EXPECT_EQ(dlgtest::ComboTexts(d, korv::kReminderRepeatId),
                                   (std::vector<std::wstring>{korv::Tr(1255), korv::Tr(1256), korv::Tr(1257)}));
                         notedlgtest::ExpectThemed(d, GetParam(), korv::kReminderDateLabelId, {});
                     });
}

TEST_P(ReminderLooks, AlertTextsAndTheme) {
    notedlgtest::LookScope look(GetParam());
    CReminderAlertDlg dialog(L"Einkauf", L"27.12.2026 13:00", nullptr);
    dlgtest::RunWith([&] { return dialog.Run(); },
                     [&](HWND d) {
                         EXPECT_EQ(dlgtest::TextOf(d), korv::Tr(1251));
                         // The alert puts both constructor strings into one text, title first and
                         // time second. The time is shown as the text handed in, not formatted
                         // again.
                         EXPECT_EQ(dlgtest::TextOf(d, korv::kReminderAlertTextId),
                                   fw::FormatText(korv::Tr(1259), {L"Einkauf", L"27.12.2026 13:00"}));
                         EXPECT_EQ(dlgtest::TextOf(d, IDOK), korv::Tr(1260));
                         EXPECT_EQ(dlgtest::TextOf(d, IDCANCEL), korv::Tr(1261));
                         EXPECT_EQ(dlgtest::TextOf(d, korv::kReminderAlertTomorrowId), korv::Tr(1262));
                         EXPECT_EQ(dlgtest::TextOf(d, korv::kReminderAlertDoneId), korv::Tr(1263));
                         EXPECT_NE(GetWindowLongW(d, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
                         notedlgtest::ExpectThemed(d, GetParam(), korv::kReminderAlertTextId, {});
                     });
}

// Runs both TEST_P bodies above once for each entry of kLooks; a look added there is covered
// without a change here.
INSTANTIATE_TEST_SUITE_P(Looks, ReminderLooks, ::testing::ValuesIn(notedlgtest::kLooks));

TEST(ReminderStartTime, GivenTimeOrTheNextFullHour) {
    // A positive time comes back untouched, even one that lies long before now.
    EXPECT_EQ(korv::ReminderStartTime(5000, kNow), 5000);
    // Zero means no time given. 11:20:30 UTC goes up by 2370 seconds to 12:00:00 UTC.
    EXPECT_EQ(korv::ReminderStartTime(0, kNow), 1798372800);
    // A negative time counts as none too. 7200 is itself a full hour, and the result is still the
    // one after it, 10800, so the proposal always lies after now.
    EXPECT_EQ(korv::ReminderStartTime(-1, 7200), 10800);
    // One second before the hour, the proposal is only that second away.
    EXPECT_EQ(korv::ReminderStartTime(0, 7199), 7200);
}

TEST_F(ReminderDlgTest, WithoutReminderItProposesTheNextFullHour) {
    CReminderDlg dialog(0, L"", nullptr);
    const INT_PTR result = dlgtest::RunWith([&] { return dialog.Run(); },
                                            [&](HWND d) {
                                                const SYSTEMTIME date = PickerTime(d, korv::kReminderDateId);
                                                const SYSTEMTIME time = PickerTime(d, korv::kReminderTimeId);
                                                EXPECT_EQ(date.wYear, 2026);
                                                EXPECT_EQ(date.wMonth, 12);
                                                EXPECT_EQ(date.wDay, 27);
                                                // The proposal of 12:00 UTC, seen in the zone one
                                                // hour ahead.
                                                EXPECT_EQ(time.wHour, 13);
                                                EXPECT_EQ(time.wMinute, 0);
                                                // There is no reminder yet, so there is nothing to
                                                // remove.
                                                EXPECT_FALSE(dlgtest::Enabled(d, korv::kReminderRemoveId));
                                                EXPECT_EQ(dlgtest::ComboSelection(d, korv::kReminderRepeatId), 0);
                                                dlgtest::Click(d, IDOK);
                                            });
    EXPECT_EQ(result, IDOK);
    // OK without any change turns the shown 13:00 local back into UTC, the same value that
    // ReminderStartTime gives for kNow.
    EXPECT_EQ(dialog.time, 1798372800);
    EXPECT_EQ(dialog.repeat, L"");
    EXPECT_FALSE(dialog.removed);
}

TEST_F(ReminderDlgTest, AGivenReminderIsShownAndChangedInLocalTime) {
    // The entry is what the combo must show for the given repeat, chosen is the position picked
    // instead, and result is the string the dialog must hand back for it.
    struct Case {
        std::wstring repeat;
        int entry;
        int chosen;
        std::wstring result;
    };
    // The third case gives a repeat that the combo has no entry for: it falls back to entry 0
    // instead of leaving the combo without a selection.
    for (const Case& c :
         {Case{L"daily", 1, 2, L"weekly"}, Case{L"weekly", 2, 0, L""}, Case{L"monthly", 0, 1, L"daily"}}) {
        // 2026-12-28 08:45:17 UTC: 09:45 local, seconds dropped.
        CReminderDlg dialog(1798447517, c.repeat, nullptr);
        const INT_PTR result =
            dlgtest::RunWith([&] { return dialog.Run(); },
                             [&](HWND d) {
                                 EXPECT_EQ(PickerTime(d, korv::kReminderDateId).wDay, 28);
                                 EXPECT_EQ(PickerTime(d, korv::kReminderTimeId).wHour, 9);
                                 EXPECT_EQ(PickerTime(d, korv::kReminderTimeId).wMinute, 45);
                                 EXPECT_TRUE(dlgtest::Enabled(d, korv::kReminderRemoveId));
                                 EXPECT_EQ(dlgtest::ComboSelection(d, korv::kReminderRepeatId), c.entry);
                                 SetPicker(d, korv::kReminderDateId, 2027, 1, 2, true);
                                 // The 44 seconds are there to be lost: the expected time below
                                 // ends on the full minute. Date and time come from two controls
                                 // and must be joined into one moment.
                                 SetPicker(d, korv::kReminderTimeId, 7, 5, 44, false);
                                 dlgtest::ChooseInCombo(d, korv::kReminderRepeatId, c.chosen);
                                 dlgtest::Click(d, IDOK);
                             });
        EXPECT_EQ(result, IDOK);
        // 2027-01-02 07:05:00 local is 06:05:00 UTC.
        EXPECT_EQ(dialog.time, 1798869900) << c.repeat;
        EXPECT_EQ(dialog.repeat, c.result);
        EXPECT_FALSE(dialog.removed);
    }
}

// A time in the past is taken as it is: the caller's reminder index fires it
// at its next look.
TEST_F(ReminderDlgTest, APastTimeIsAccepted) {
    // Starts a day ahead, so the past time can only come from the pickers.
    CReminderDlg dialog(kNow + 86400, L"", nullptr);
    dlgtest::RunWith([&] { return dialog.Run(); },
                     [&](HWND d) {
                         // A date in May also shows that the fixed zone knows no summer time: the
                         // offset stays one hour, as in December.
                         SetPicker(d, korv::kReminderDateId, 2020, 5, 1, true);
                         SetPicker(d, korv::kReminderTimeId, 10, 0, 0, false);
                         dlgtest::Click(d, IDOK);
                     });
    // 2020-05-01 10:00 local, 09:00 UTC.
    EXPECT_EQ(dialog.time, 1588323600);
}

// Removing closes with IDOK just like saving, so a caller has to look at removed to tell the two
// apart. Time and repeat are cleared with it.
TEST_F(ReminderDlgTest, RemoveClearsTheReminderAndCancelChangesNothing) {
    CReminderDlg remove(kNow + 100, L"weekly", nullptr);
    EXPECT_EQ(
        dlgtest::RunWith([&] { return remove.Run(); }, [&](HWND d) { dlgtest::Click(d, korv::kReminderRemoveId); }),
        IDOK);
    EXPECT_TRUE(remove.removed);
    EXPECT_EQ(remove.time, 0);
    EXPECT_EQ(remove.repeat, L"");

    CReminderDlg cancel(kNow + 100, L"weekly", nullptr);
    EXPECT_EQ(dlgtest::RunWith([&] { return cancel.Run(); }, [&](HWND d) { dlgtest::Click(d, IDCANCEL); }), IDCANCEL);
    EXPECT_FALSE(cancel.removed);
}

// Needs no fixture: the alert gets its time as ready text, so neither clock nor zone is set here.
TEST(ReminderAlertDlg, FourOutcomes) {
    // The result is the user's choice as the dialog keeps it, while code is what Run returns. The
    // two are checked apart because open, tomorrow and done share IDOK.
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        int result;
        INT_PTR code;
    };
    // Six ways out lead to four outcomes. The snooze button, Esc and the close box must agree, so
    // that dismissing the alert postpones the reminder rather than dropping it.
    const Case cases[] = {
        {"Open", [](HWND d) { dlgtest::Click(d, IDOK); }, CReminderAlertDlg::kOpen, IDOK},
        {"In 10 minutes", [](HWND d) { dlgtest::Click(d, IDCANCEL); }, CReminderAlertDlg::kSnooze, IDCANCEL},
        {"Esc", [](HWND d) { SendMessageW(d, WM_COMMAND, IDCANCEL, 0); }, CReminderAlertDlg::kSnooze, IDCANCEL},
        {"close box", [](HWND d) { SendMessageW(d, WM_CLOSE, 0, 0); }, CReminderAlertDlg::kSnooze, IDCANCEL},
        {"Tomorrow", [](HWND d) { dlgtest::Click(d, korv::kReminderAlertTomorrowId); }, CReminderAlertDlg::kTomorrow,
         IDOK},
        {"Done", [](HWND d) { dlgtest::Click(d, korv::kReminderAlertDoneId); }, CReminderAlertDlg::kDone, IDOK},
    };
    for (const Case& c : cases) {
        CReminderAlertDlg dialog(L"t", L"d", nullptr);
        // Snooze stands before Run too, so a dialog that ends without a choice reads as postponed.
        EXPECT_EQ(dialog.result, CReminderAlertDlg::kSnooze);
        EXPECT_EQ(dlgtest::RunWith([&] { return dialog.Run(); }, c.act), c.code) << c.name;
        EXPECT_EQ(dialog.result, c.result) << c.name;
    }
}
