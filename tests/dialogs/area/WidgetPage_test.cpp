// The widget page inside the area dialog (clock, web page, disks, stopwatch,
// countdown and kinds without a page of their own) and the countdown's own
// set-time dialog: the group of each kind, the stored fields, the address
// hint, the duration and end-time controls.
#include "PageTestSupport.h"

#include "core/LocalZone.h"
#include "dialogs/area/CdTimeDlg.h"
#include "dialogs/area/CountdownControls.h"
#include "dialogs/area/WidgetCfgDlg.h"
#include "fw/ClockSeam.h"
#include "support/TempDir.h"
#include "support/TextFit.h"
#include "support/UiLanguage.h"
#include "support/TimeZones.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using korv::AreaCfg;
using korvtest::Checked;
using korvtest::Click;
using korvtest::Enabled;
using korvtest::ItemTextOf;
using korvtest::Shown;
using korvtest::Type;
using pagetest::Record;

SYSTEMTIME Picker(HWND page, int id) {
    // Starts zeroed, so a picker that fills nothing in reads as all zeros and not as leftover
    // stack contents.
    SYSTEMTIME t{};
    SendDlgItemMessageW(page, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t));
    return t;
}

// The user sets a picker; it tells its dialog.
void SetPicker(HWND page, int id, SYSTEMTIME t) {
    HWND picker = GetDlgItem(page, id);
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
    // The notification is sent by hand with sender, id and new time filled in, so the dialog's
    // handler runs whether or not the control reports a change made by message.
    NMDATETIMECHANGE note{};
    note.nmhdr.hwndFrom = picker;
    note.nmhdr.idFrom = static_cast<UINT_PTR>(id);
    note.nmhdr.code = DTN_DATETIMECHANGE;
    note.st = t;
    SendMessageW(page, WM_NOTIFY, note.nmhdr.idFrom, reinterpret_cast<LPARAM>(&note));
}

// Each picker holds a full SYSTEMTIME, but just the day of one and the clock time of the other
// count. A date picker at 2026-01-02 03:04 and a time picker at 17:45 give "2026-01-02 17:45".
std::wstring DateAndTime(HWND page) {
    const SYSTEMTIME d = Picker(page, korv::kCdDateId);
    const SYSTEMTIME t = Picker(page, korv::kCdTimeId);
    SYSTEMTIME both = d;
    both.wHour = t.wHour;
    both.wMinute = t.wMinute;
    return korv::FormatCountdownTarget(both);
}

// Seconds, milliseconds and the day of the week stay zero.
SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour, WORD minute) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    return t;
}

using WidgetPage = pagetest::PageDialog;

// One control stands for each group: `shown` belongs to the kind's own group and `hidden` samples
// the others. A kind without a group, such as "desktops", falls back to the address field of the
// web page group.
TEST_F(WidgetPage, ShowsOnlyTheGroupOfTheAreasKind) {
    struct Case {
        const wchar_t* kind;
        int shown;
        int hidden[4];
    };
    const Case cases[] = {
        {L"clock", korv::kClockSecondsId, {korv::kHtmlUrlId, korv::kDiskCapacityId, korv::kCdHoursId, 1432}},
        {L"disks", korv::kDiskCapacityId, {korv::kHtmlUrlId, korv::kClock24Id, korv::kCdDateId, 1432}},
        {L"stopwatch", korv::kStopwatchFractionId, {korv::kHtmlUrlId, korv::kClockDateId, korv::kCdMessageId, 1409}},
        {L"countdown", korv::kCdMessageId, {korv::kHtmlUrlId, korv::kClock24Id, korv::kDiskThroughputId, 1432}},
        {L"html", korv::kHtmlRefreshId, {korv::kClock24Id, korv::kDiskThroughputId, korv::kCdUntilId, 1432}},
        {L"desktops", korv::kHtmlUrlId, {korv::kClock24Id, korv::kDiskThroughputId, korv::kCdSoundId, 1432}},
    };
    for (const Case& c : cases) {
        AreaCfg record = Record(c.kind);
        Run(record, [&](HWND, HWND page) {
            EXPECT_TRUE(Shown(page, c.shown)) << c.kind;
            for (int id : c.hidden)
                EXPECT_FALSE(Shown(page, id)) << c.kind << " " << id;
            // The page has no OK button of its own on view; the tests press the one of the
            // surrounding dialog.
            EXPECT_FALSE(Shown(page, IDOK));
        });
    }
}

TEST_F(WidgetPage, ClockDisksAndStopwatchStoreTheirBoxesOnOkOnly) {
    AreaCfg clock = Record(L"clock");
    clock.clockSeconds = false;
    // Starts at the opposite of the expected value, so the check after the run fails if the
    // callback never read the box.
    bool seconds = true;
    Run(clock, [&](HWND dialog, HWND page) {
        seconds = Checked(page, korv::kClockSecondsId);
        EXPECT_EQ(ItemTextOf(page, korv::kClockSecondsId), korv::Tr(65));
        // Both boxes are moved away from the record before Cancel, so a page that wrote changes
        // through at once would show up in the checks below.
        korvtest::Check(page, korv::kClockSecondsId, true);
        korvtest::Check(page, korv::kClock24Id, false);
        Click(dialog, IDCANCEL);
    });
    EXPECT_FALSE(seconds);
    EXPECT_FALSE(clock.clockSeconds) << "Cancel";
    EXPECT_TRUE(clock.clock24);
    // The same record is opened again, now with OK, which shows that the cancelled run left
    // nothing behind that blocks storing.
    Run(clock, [&](HWND dialog, HWND page) {
        korvtest::Check(page, korv::kClockSecondsId, true);
        korvtest::Check(page, korv::kClockDateId, false);
        Click(dialog, IDOK);
    });
    EXPECT_TRUE(clock.clockSeconds);
    EXPECT_FALSE(clock.clockDate);

    // One box is cleared and the other left alone: each must reach its own field, so capacity
    // stays on while throughput goes off.
    AreaCfg disks = Record(L"disks");
    Run(disks, [&](HWND dialog, HWND page) {
        korvtest::Check(page, korv::kDiskThroughputId, false);
        Click(dialog, IDOK);
    });
    EXPECT_FALSE(disks.diskThroughput);
    EXPECT_TRUE(disks.diskCapacity);

    AreaCfg stopwatch = Record(L"stopwatch");
    Run(stopwatch, [&](HWND dialog, HWND page) {
        EXPECT_TRUE(Checked(page, korv::kStopwatchFractionId));
        korvtest::Check(page, korv::kStopwatchFractionId, false);
        Click(dialog, IDOK);
    });
    EXPECT_FALSE(stopwatch.swFraction);
}

// Walks one address field from a refused scheme over a blank inside the host to an existing file.
// The label doubles as the hint: a warning sign and the reason while the address is bad, its plain
// text once it is good. What the callback sees is kept in locals and compared after the dialog has
// closed.
TEST_F(WidgetPage, TheWebAddressIsCheckedWhileTypedAndBlocksOk) {
    korvtest::TempDir dir;
    const std::wstring file = dir / L"seite.html";
    // The file has to exist, since the page also warns about a path it can't find, as the browsing
    // test shows.
    ASSERT_TRUE(korvtest::WriteBytes(file, "<p>x</p>"));
    AreaCfg record = Record(L"html");
    record.url = L"ftp://example.org";
    std::wstring atOpen, typed, fixed;
    bool okAtOpen = true, stillOpen = false, okFixed = false;
    HWND focus = nullptr, field = nullptr;
    int tab = -1;
    EXPECT_EQ(Run(record,
                  [&](HWND dialog, HWND page) {
                      atOpen = ItemTextOf(page, korv::kHtmlLabelId);
                      okAtOpen = Enabled(dialog, IDOK);
                      Type(page, korv::kHtmlUrlId, L"https://exa mple.org");
                      typed = ItemTextOf(page, korv::kHtmlLabelId);
                      // The command goes straight to the dialog and not through the button, so the
                      // refusal is tested in the handler too and not just in the button's disabled
                      // state. The dialog must stay open, on the first tab, with the focus in the
                      // address field.
                      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                      stillOpen = IsWindowVisible(dialog) != FALSE;
                      tab = pagetest::SelectedTab(dialog);
                      focus = GetFocus();
                      field = GetDlgItem(page, korv::kHtmlUrlId);
                      // The blanks around the path must neither fail the check nor reach the
                      // record, which holds the bare path after OK.
                      Type(page, korv::kHtmlUrlId, L"  " + file + L" ");
                      fixed = ItemTextOf(page, korv::kHtmlLabelId);
                      okFixed = Enabled(dialog, IDOK);
                      Click(dialog, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(atOpen, L"\u26A0 " + std::wstring(korv::Tr(546)));
    EXPECT_FALSE(okAtOpen);
    EXPECT_EQ(typed, L"\u26A0 " + std::wstring(korv::Tr(548)));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(tab, 0);
    EXPECT_EQ(focus, field);
    EXPECT_EQ(fixed, korv::Tr(67));
    EXPECT_TRUE(okFixed);
    EXPECT_EQ(record.url, file) << "trimmed";
}

TEST_F(WidgetPage, BrowsingPutsTheFileIntoTheFieldAndChecksIt) {
    // No such file is created here. The path must land in the field as chosen, and the label must
    // still show warning 549, so the check runs after browsing just as it does after typing.
    files = {L"Q:\\weg\\seite.html"};
    AreaCfg record = Record(L"html");
    std::wstring text, hint;
    Run(record, [&](HWND, HWND page) {
        Click(page, korv::kHtmlBrowseId);
        text = ItemTextOf(page, korv::kHtmlUrlId);
        hint = ItemTextOf(page, korv::kHtmlLabelId);
    });
    EXPECT_EQ(text, files[0]);
    EXPECT_EQ(hint, L"\u26A0 " + std::wstring(korv::Tr(549)));
    EXPECT_EQ(fileOptions.filter, korv::Tr(70));
    EXPECT_EQ(fileOptions.defaultExtension, L"html");
    EXPECT_TRUE(fileOptions.fileMustExist);
}

TEST_F(WidgetPage, TheWebPageGroupShowsItsTextsWholeInBothLanguagesAtBothScales) {
    for (const wchar_t* language : {L"de", L"en"})
        for (UINT dpi : {96u, 144u}) {
            // Language and scale are set up before the dialog is built and go out of scope after
            // each round, so the four combinations don't affect each other.
            korvtest::UiLanguage speaking(language);
            korvtest::DialogScale scale(dpi);
            AreaCfg record = Record(L"html");
            Run(record, [&](HWND dialog, HWND page) {
                // Each problem is added as a failure of its own and the loop goes on, so one run
                // reports all of them for this combination.
                for (const std::string& problem :
                     korvtest::LayoutProblems(page, {korv::kHtmlLabelId, korv::kHtmlUrlId, korv::kHtmlBrowseId,
                                                     korv::kHtmlRefreshLabelId, korv::kHtmlRefreshId}))
                    ADD_FAILURE() << problem << " (" << std::string(language, language + 2) << ", " << dpi << " dpi)";
                Click(dialog, IDCANCEL);
            });
        }
}

TEST_F(WidgetPage, TheReloadIntervalIsCappedAndTextIsOff) {
    struct Case {
        const wchar_t* typed;
        int stored;
    };
    // The cap is 86400 seconds, one day. Text that is no number and an empty field both store 0.
    // 99999999999 doesn't fit a 32-bit int and must still end at the cap, not at a wrapped value.
    for (const Case& c : {Case{L"90000", 86400}, Case{L"86400", 86400}, Case{L"abc", 0}, Case{L"", 0},
                          Case{L"99999999999", 86400}, Case{L"30", 30}}) {
        AreaCfg record = Record(L"html");
        // Starts at 60, so a stored 0 can be told from a field that was never written.
        record.refreshSec = 60;
        Run(record, [&](HWND dialog, HWND page) {
            EXPECT_EQ(ItemTextOf(page, korv::kHtmlRefreshId), L"60");
            Type(page, korv::kHtmlRefreshId, c.typed);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(record.refreshSec, c.stored) << c.typed;
    }
}

// The address field is the one the web page kind uses, but here no check may disable OK, and the
// text is stored as it stands.
TEST_F(WidgetPage, KindsWithoutAGroupOfTheirOwnStoreTheAddressUnchecked) {
    AreaCfg record = Record(L"desktops");
    bool ok = false;
    Run(record, [&](HWND dialog, HWND page) {
        Type(page, korv::kHtmlUrlId, L"kein Ort");
        ok = Enabled(dialog, IDOK);
        Click(dialog, IDOK);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(record.url, L"kein Ort");
}

TEST_F(WidgetPage, TheDurationFieldsGiveSecondsWithinTheirCaps) {
    struct Case {
        const wchar_t* h;
        const wchar_t* m;
        const wchar_t* s;
        int seconds;
    };
    // Minutes may exceed 59: 90 give 5400 seconds. Unreadable and empty fields count as 0, so "x",
    // 5, "" gives 300. The total never drops below 1 second nor passes 3596400, which is 999
    // hours: 999:59:59 would be 3599999 and is cut. 5000 minutes and 5000 seconds would be 305000
    // and are held to 215940.
    const Case cases[] = {
        {L"0", L"90", L"0", 5400},       {L"5000", L"0", L"0", 3596400}, {L"0", L"0", L"0", 1},
        {L"1", L"2", L"3", 3723},        {L"x", L"5", L"", 300},         {L"0", L"5000", L"5000", 215940},
        {L"999", L"59", L"59", 3596400},
    };
    for (const Case& c : cases) {
        AreaCfg record = Record(L"countdown");
        // Starts with the end time chosen, so typing into the fields has to switch the mode for
        // the check below to pass.
        record.cdMode = L"until";
        Run(record, [&](HWND dialog, HWND page) {
            Type(page, korv::kCdHoursId, c.h);
            Type(page, korv::kCdMinutesId, c.m);
            Type(page, korv::kCdSecondsId, c.s);
            EXPECT_TRUE(Checked(page, korv::kCdDurationId)) << "typing chooses the duration";
            // Blanks around the message are kept, unlike those around a web address.
            Type(page, korv::kCdMessageId, L" Fertig! ");
            korvtest::Check(page, korv::kCdSoundId, false);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(record.cdSeconds, c.seconds) << c.h << ":" << c.m << ":" << c.s;
        EXPECT_EQ(record.cdMode, L"duration");
        EXPECT_EQ(record.cdMessage, L" Fertig! ") << "as typed";
        EXPECT_FALSE(record.cdSound);
    }
}

TEST_F(WidgetPage, TheCountdownShowsItsRecordAndPresetsChooseTheDuration) {
    AreaCfg record = Record(L"countdown");
    // 3723 seconds split into 1:2:3, shown without leading zeros. The target is stored with single
    // digits on purpose: it must still be read, and it comes out padded as 2025-03-07 09:05.
    record.cdSeconds = 3723;
    record.cdMessage = L"Tee";
    record.cdMode = L"until";
    record.cdTarget = L"2025-3-7 9:5";
    std::wstring h, m, s, target, message;
    bool until = false;
    std::vector<std::wstring> presets;
    Run(record, [&](HWND dialog, HWND page) {
        h = ItemTextOf(page, korv::kCdHoursId);
        m = ItemTextOf(page, korv::kCdMinutesId);
        s = ItemTextOf(page, korv::kCdSecondsId);
        until = Checked(page, korv::kCdUntilId);
        target = DateAndTime(page);
        message = ItemTextOf(page, korv::kCdMessageId);
        for (int id = korv::kCdPresetFirstId; id <= korv::kCdPresetLastId; ++id) {
            // Each round goes back to the end time first, so every preset has to switch to the
            // duration by itself instead of finding it already chosen.
            SetPicker(page, korv::kCdDateId, At(2026, 1, 2, 3, 4));
            EXPECT_TRUE(Checked(page, korv::kCdUntilId)) << "changing the date chooses the end time";
            Click(page, id);
            EXPECT_TRUE(Checked(page, korv::kCdDurationId));
            presets.push_back(ItemTextOf(page, korv::kCdHoursId) + L":" + ItemTextOf(page, korv::kCdMinutesId) + L":" +
                              ItemTextOf(page, korv::kCdSecondsId));
        }
        // Setting the time picker chooses the end time again after the last preset. OK stores both
        // halves whatever the mode: the 3600 seconds of that preset stay in the record, and the
        // target joins the date set in the loop with 17:45, dropping the loop's 03:04.
        SetPicker(page, korv::kCdTimeId, At(2026, 1, 2, 17, 45));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(h + L":" + m + L":" + s, L"1:2:3");
    EXPECT_TRUE(until);
    EXPECT_EQ(target, L"2025-03-07 09:05");
    EXPECT_EQ(message, L"Tee");
    EXPECT_EQ(presets, (std::vector<std::wstring>{L"0:1:0", L"0:5:0", L"0:10:0", L"0:15:0", L"0:30:0", L"1:0:0"}));
    EXPECT_EQ(record.cdMode, L"until");
    EXPECT_EQ(record.cdSeconds, 3600);
    EXPECT_EQ(record.cdTarget, L"2026-01-02 17:45") << "the date of one picker, the time of the other";
}

TEST_F(WidgetPage, AnUnreadableTargetShowsAnHourFromNowInTheZoneInForce) {
    // 2026-03-10 08:30:15 UTC; the zone is two hours ahead.
    SYSTEMTIME utc = At(2026, 3, 10, 8, 30);
    utc.wSecond = 15;
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
    // A FILETIME is two 32-bit halves of one count of 100-nanosecond steps; the cast comes before
    // the shift, since a 32-bit value can't be shifted by 32.
    const uint64_t now = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    fw::ClockSeam clock({}, [now] { return now; });
    // The bias counts minutes from local time to UTC, so -120 is a zone ahead of it. 08:30:15 UTC
    // is 10:30:15 there, and an hour later, with the seconds dropped, gives the expected 11:30.
    korv::LocalZoneSeam zone(korvtest::FixedZone(-120));
    // Four ways to be unreadable: empty, a word, a year before 1901, and a date without a time.
    for (const wchar_t* stored : {L"", L"bald", L"1900-05-05 10:00", L"2025-03-07"}) {
        AreaCfg record = Record(L"countdown");
        record.cdTarget = stored;
        std::wstring shown;
        // 99 can't come from a picker, so the check for 0 fails if the value was never read.
        WORD seconds = 99;
        Run(record, [&](HWND dialog, HWND page) {
            shown = DateAndTime(page);
            seconds = Picker(page, korv::kCdTimeId).wSecond;
            // Checks the radio button without sending the dialog a click. The pickers stay
            // untouched, so OK has to store the suggested time just as it is shown.
            CheckRadioButton(page, korv::kCdDurationId, korv::kCdUntilId, korv::kCdUntilId);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(shown, L"2026-03-10 11:30") << stored;
        EXPECT_EQ(seconds, 0);
        EXPECT_EQ(record.cdTarget, L"2026-03-10 11:30");
        EXPECT_EQ(record.cdMode, L"until");
    }
}

TEST(CountdownControls, TargetsReadAndWrite) {
    struct Case {
        const wchar_t* text;
        const wchar_t* written;  // null: does not read
    };
    // 1901-01-01 00:00 is the earliest target that reads; the minute before it is refused. Single
    // digits are accepted and written back with two.
    const Case cases[] = {
        {L"2025-03-07 09:05", L"2025-03-07 09:05"},
        {L"2025-3-7 9:5", L"2025-03-07 09:05"},
        {L"1901-1-1 0:0", L"1901-01-01 00:00"},
        {L"1900-12-31 23:59", nullptr},
        {L"2025-03-07", nullptr},
        {L"", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<SYSTEMTIME> t = korv::ParseCountdownTarget(c.text);
        ASSERT_EQ(t.has_value(), c.written != nullptr) << c.text;
        // The assertion above ends the test on a mismatch, so `written` is not null in here and
        // can be compared as a string.
        if (t) {
            EXPECT_EQ(korv::FormatCountdownTarget(*t), c.written);
        }
    }
}

class CountdownTimeDialog : public ::testing::Test {
protected:
    void SetUp() override {
        korvtest::EnsureGuiEnvironment();
        korv::SetUiLanguage(L"en");
    }

    // Runs the set-time dialog with `act` as the user while it is open. The seam is a local that
    // must outlive the call, since the modal loop is answered through it. The result is true after
    // OK and false after Cancel.
    bool Run(AreaCfg& record, const std::function<void(HWND)>& act) {
        fw::DialogSeam::Handlers answer;
        answer.modal = act;
        fw::DialogSeam seam(answer);
        return korv::RunCountdownTimeDlg(record, nullptr);
    }
};

TEST_F(CountdownTimeDialog, SetsTheDurationOrTheEndTimeAndLeavesTheRestAlone) {
    AreaCfg record = Record(L"countdown");
    record.cdMessage = L"Pause";
    std::wstring caption;
    // Starts true, so the later check proves that the dialog was really asked. This dialog has no
    // message field, and the stored message must therefore survive OK.
    bool hasMessageField = true;
    EXPECT_TRUE(Run(record, [&](HWND dialog) {
        caption = korvtest::TextOf(dialog);
        hasMessageField = GetDlgItem(dialog, korv::kCdMessageId) != nullptr;
        EXPECT_EQ(ItemTextOf(dialog, korv::kCdMinutesId), L"5");
        EXPECT_EQ(ItemTextOf(dialog, IDOK), L"OK");
        // This button sets half an hour: 1800 seconds in the record after OK.
        Click(dialog, 1437);
        Click(dialog, IDOK);
    }));
    EXPECT_EQ(caption, korv::Tr(272));
    EXPECT_FALSE(hasMessageField);
    EXPECT_EQ(record.cdMode, L"duration");
    EXPECT_EQ(record.cdSeconds, 1800);
    EXPECT_EQ(record.cdMessage, L"Pause");

    // The second run starts from the record the first one left. The day comes from the date picker
    // and 18:07 from the time picker, whose own date in 2000 is ignored. The 1800 seconds remain,
    // although the end time is now chosen.
    EXPECT_TRUE(Run(record, [&](HWND dialog) {
        SetPicker(dialog, korv::kCdDateId, At(2027, 12, 24, 0, 0));
        SetPicker(dialog, korv::kCdTimeId, At(2000, 1, 1, 18, 7));
        Click(dialog, IDOK);
    }));
    EXPECT_EQ(record.cdMode, L"until");
    EXPECT_EQ(record.cdTarget, L"2027-12-24 18:07");
    EXPECT_EQ(record.cdSeconds, 1800);
}

TEST_F(CountdownTimeDialog, CancelLeavesTheRecordUntouched) {
    AreaCfg record = Record(L"countdown");
    record.cdTarget = L"2030-01-01 10:00";
    // A full copy taken before the dialog opens. Both the duration and the end date are changed
    // before Cancel, so mode, seconds and target would each differ from it if anything were stored
    // early.
    const AreaCfg before = record;
    EXPECT_FALSE(Run(record, [&](HWND dialog) {
        Type(dialog, korv::kCdHoursId, L"7");
        SetPicker(dialog, korv::kCdDateId, At(2031, 2, 3, 0, 0));
        Click(dialog, IDCANCEL);
    }));
    EXPECT_EQ(record.cdMode, before.cdMode);
    EXPECT_EQ(record.cdSeconds, before.cdSeconds);
    EXPECT_EQ(record.cdTarget, before.cdTarget);
}

}  // namespace
