// The agenda, system-information, windows and notes pages inside the area
// dialog: what they show of the record, what OK stores (clamped), that Cancel
// stores nothing, and the agenda's address hint that keeps OK from closing.
#include "PageTestSupport.h"

#include "core/config/Config.h"
#include "core/config/ConfigLoad.h"
#include "dialogs/area/AgendaCfgDlg.h"
#include "dialogs/area/NoteCfgDlg.h"
#include "dialogs/area/SysCfgDlg.h"
#include "dialogs/area/WinCfgDlg.h"
#include "core/config/AreaCfg.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using korv::AreaCfg;
using korvtest::Click;
using korvtest::Enabled;
using korvtest::ItemTextOf;
using korvtest::Type;
using pagetest::Record;

using AgendaPage = pagetest::PageDialog;

// Covers one round trip: the stored text is read from the controls, new text is typed and OK
// writes it back. The controls are read inside the callback, before the click on IDOK closes the
// dialog they belong to.
TEST_F(AgendaPage, ShowsTheSourcesAsParsedAndStoresThemJoinedWithTheInterval) {
    AreaCfg record = Record(L"agenda");
    // Three sources with a blank line between them. Outer spaces and the blank line go, and the
    // second address, which differs from the first only in the case of scheme and host, counts as
    // a duplicate. Two lines are therefore shown, each ended by CRLF.
    record.url = L"  https://a.org/k.ics \n\nHTTPS://A.ORG/k.ics\nwebcal://b.org/c";
    record.calMinutes = 20;
    std::wstring shown, minutes, label;
    ASSERT_EQ(Run(record,
                  [&](HWND dialog, HWND page) {
                      shown = ItemTextOf(page, korv::kAgendaSourcesId);
                      minutes = ItemTextOf(page, korv::kAgendaMinutesId);
                      label = ItemTextOf(page, korv::kAgendaSourcesLabelId);
                      EXPECT_TRUE(Enabled(dialog, IDOK));
                      // The two addresses differ only in the case of the host, so one is stored in
                      // its first spelling. The CRLF of the edit control must not reach the
                      // record: the stored url has no line end at all.
                      pagetest::TypeLines(page, korv::kAgendaSourcesId,
                                          L"https://x.org/1.ics\r\n\r\nhttps://X.org/1.ics\r\n");
                      // 5000 lies above the upper limit, so the record gets 1440.
                      Type(page, korv::kAgendaMinutesId, L"5000");
                      Click(dialog, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(shown, L"https://a.org/k.ics\r\nwebcal://b.org/c\r\n");
    EXPECT_EQ(minutes, L"20");
    EXPECT_EQ(label, korv::Tr(171));
    EXPECT_EQ(record.url, L"https://x.org/1.ics");
    EXPECT_EQ(record.calMinutes, 1440);
}

// 35 different addresses are typed and the first 30 survive, in their order. A fresh record per
// case keeps one interval from leaking into the next.
TEST_F(AgendaPage, KeepsTheFirstThirtyAndClampsTheInterval) {
    struct Case {
        const wchar_t* minutes;
        int stored;
    };
    // The interval is held within 1 to 1440. An empty field ends up at the lower limit 1 instead
    // of leaving the record's former value in place.
    for (const Case& c : {Case{L"0", 1}, Case{L"1", 1}, Case{L"", 1}, Case{L"90", 90}, Case{L"1441", 1440}}) {
        AreaCfg record = Record(L"agenda");
        std::wstring text;
        for (int i = 1; i <= 35; ++i)
            text += L"https://k" + std::to_wstring(i) + L".org/a.ics\r\n";
        Run(record, [&](HWND dialog, HWND page) {
            pagetest::TypeLines(page, korv::kAgendaSourcesId, text);
            Type(page, korv::kAgendaMinutesId, c.minutes);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(record.calMinutes, c.stored) << c.minutes;
        // Thirty entries joined by a line feed need 29 of them. A separator after the last entry
        // would make it 30 and leave the substr below empty.
        EXPECT_EQ(std::count(record.url.begin(), record.url.end(), L'\n'), 29);
        EXPECT_EQ(record.url.substr(record.url.rfind(L'\n') + 1), L"https://k30.org/a.ics");
    }
}

// While one line is wrong, OK must neither store nor close. Correcting the text has to lift the
// block again without reopening the dialog, so both states are read in one run.
TEST_F(AgendaPage, AWrongLineShowsItsNumberDisablesOkAndKeepsTheDialogOpenOnContent) {
    AreaCfg record = Record(L"agenda");
    record.url = L"https://a.org/k.ics";
    const AreaCfg before = record;
    bool stillOpen = false;
    std::wstring hint, fixed;
    // These start at the opposite of what is expected, so the checks also fail if the callback
    // never gets to set them.
    bool okWhileWrong = true, okFixed = false;
    HWND focus = nullptr, field = nullptr;
    int tab = -1;
    // The callback never closes the dialog successfully: the one IDOK it sends is refused. Any
    // result but IDOK is accepted here, and the later correction of the text is not stored either.
    EXPECT_NE(Run(record,
                  [&](HWND dialog, HWND page) {
                      pagetest::TypeLines(page, korv::kAgendaSourcesId, L"https://a.org/k.ics\r\nftp://b.org/k.ics");
                      hint = ItemTextOf(page, korv::kAgendaSourcesLabelId);
                      okWhileWrong = Enabled(dialog, IDOK);
                      // Switch away, then OK through the keyboard's way (the button is disabled).
                      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                      // SendMessageW returns only after the dialog has handled the command, so the
                      // window, tab and focus read from here on show the effect of the refused OK.
                      stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
                      tab = pagetest::SelectedTab(dialog);
                      focus = GetFocus();
                      field = GetDlgItem(page, korv::kAgendaSourcesId);
                      pagetest::TypeLines(page, korv::kAgendaSourcesId, L"https://a.org/k.ics\r\nhttps://b.org/k.ics");
                      fixed = ItemTextOf(page, korv::kAgendaSourcesLabelId);
                      okFixed = Enabled(dialog, IDOK);
                  }),
              IDOK);
    // The line number counts from 1. The ftp address gets text 546, whereas the paths in the two
    // tests with a wrong file get 549, so the kind of error is checked along with its place.
    EXPECT_EQ(hint, L"\u26A0 Line 2: " + std::wstring(korv::Tr(546)));
    EXPECT_FALSE(okWhileWrong);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(tab, 0) << "the Content tab";
    EXPECT_EQ(focus, field);
    EXPECT_EQ(fixed, korv::Tr(171)) << "the label's own caption again";
    EXPECT_TRUE(okFixed);
    EXPECT_EQ(record.url, before.url) << "nothing stored before OK";
}

// Nothing is typed here: the hint has to come from checking the stored text while the page is
// being filled, not only from a later change of the field.
TEST_F(AgendaPage, AStoredWrongLineShowsItsHintAtOnce) {
    AreaCfg record = Record(L"agenda");
    record.url = L"https://a.org\nnirgends\\k.ics";
    std::wstring hint;
    Run(record, [&](HWND, HWND page) { hint = ItemTextOf(page, korv::kAgendaSourcesLabelId); });
    EXPECT_EQ(hint, L"\u26A0 Line 2: " + std::wstring(korv::Tr(549)));
}

TEST_F(AgendaPage, AChosenFileEndsTheLastLineFirstAndIsChecked) {
    korvtest::TempDir dir;
    const std::wstring file = dir / L"termine.ics";
    // The file has to be on disk, because a chosen path goes through the same check as a typed
    // line; the next test picks a path it never creates and gets a hint.
    ASSERT_TRUE(korvtest::WriteBytes(file, "BEGIN:VCALENDAR\r\n"));
    // The fixture's list supplies what the file chooser returns, so no real chooser has to be
    // operated.
    files = {file};
    AreaCfg record = Record(L"agenda");
    std::wstring text, hint;
    Run(record, [&](HWND dialog, HWND page) {
        // The text deliberately ends without a line break. Adding a file must put CRLF in front of
        // the path, or address and path would merge into one line.
        pagetest::TypeLines(page, korv::kAgendaSourcesId, L"https://a.org/k.ics");
        Click(page, korv::kAgendaAddFileId);
        text = ItemTextOf(page, korv::kAgendaSourcesId);
        hint = ItemTextOf(page, korv::kAgendaSourcesLabelId);
        // The second pick comes after text was read, so text holds the path once while the field
        // now holds it twice. Storing on OK removes the duplicate.
        Click(page, korv::kAgendaAddFileId);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(text, L"https://a.org/k.ics\r\n" + file + L"\r\n");
    EXPECT_EQ(hint, korv::Tr(171));
    // The fixture keeps the options the page handed to the chooser, which allows checking the
    // request as well as its result.
    EXPECT_EQ(fileOptions.filter, korv::Tr(175));
    EXPECT_EQ(fileOptions.defaultExtension, L"ics");
    EXPECT_TRUE(fileOptions.fileMustExist);
    EXPECT_EQ(record.url, L"https://a.org/k.ics\n" + file) << "the same file twice is stored once";
}

TEST_F(AgendaPage, AChosenPathIsCheckedLikeATypedOne) {
    files = {L"Q:\\weg\\termine.ics"};
    AreaCfg record = Record(L"agenda");
    std::wstring hint;
    bool ok = true;
    Run(record, [&](HWND dialog, HWND page) {
        Click(page, korv::kAgendaAddFileId);
        hint = ItemTextOf(page, korv::kAgendaSourcesLabelId);
        ok = Enabled(dialog, IDOK);
    });
    EXPECT_EQ(hint, L"\u26A0 Line 1: " + std::wstring(korv::Tr(549)));
    EXPECT_FALSE(ok);
}

TEST_F(AgendaPage, CancelStoresNothing) {
    AreaCfg record = Record(L"agenda");
    record.url = L"https://a.org/k.ics";
    Run(record, [&](HWND dialog, HWND page) {
        pagetest::TypeLines(page, korv::kAgendaSourcesId, L"https://b.org/k.ics");
        Type(page, korv::kAgendaMinutesId, L"99");
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(record.url, L"https://a.org/k.ics");
    // The test never set the interval, so 15 is the value the fresh record came with; the typed 99
    // was within the range and would have been stored by OK.
    EXPECT_EQ(record.calMinutes, 15);
}

using SystemPage = pagetest::PageDialog;

// The page names are aliases of one fixture class. GoogleTest takes the suite name from the word
// written in TEST_F, so the tests still appear as separate suites.
TEST_F(SystemPage, ShowsTheRecordAndStoresEveryFieldWithTheThresholdsClamped) {
    struct Case {
        const wchar_t* warn;
        const wchar_t* crit;
        int storedWarn;
        int storedCrit;
    };
    // The warning threshold is clamped to 1 to 99 first, then the critical one to at least one
    // more, up to 100. So 95 with 90 gives 95 and 96, and 150 with an empty field gives 99 and
    // 100. Text that is no number falls to the lower limits, 1 and 2.
    const Case cases[] = {
        {L"95", L"90", 95, 96}, {L"0", L"50", 1, 50}, {L"70", L"250", 70, 100},
        {L"150", L"", 99, 100}, {L"x", L"y", 1, 2},
    };
    for (const Case& c : cases) {
        AreaCfg record = Record(L"sysinfo");
        // Out of range on purpose: the list must still select an entry, here its last one, index
        // 3.
        record.sysStyle = 7;
        record.sysIntervalSec = 2;
        record.sysBits = true;
        record.sysGpu = true;
        int style = -1, interval = -1, unit = -1;
        std::wstring warn;
        Run(record, [&](HWND dialog, HWND page) {
            style = pagetest::Entry(page, korv::kSysStyleId);
            interval = pagetest::Entry(page, korv::kSysIntervalId);
            unit = pagetest::Entry(page, korv::kSysUnitId);
            warn = ItemTextOf(page, korv::kSysWarnId);
            korvtest::Check(page, korv::kSysCpuId, false);
            korvtest::Check(page, korv::kSysBatteryId, false);
            korvtest::Check(page, korv::kSysGpuId, false);
            korvtest::Check(page, korv::kSysTempId, true);
            pagetest::PickEntry(page, korv::kSysStyleId, 1);
            // The entry index is not the value: entry 2 stands for 5 seconds, just as the stored 2
            // seconds appear as entry 1.
            pagetest::PickEntry(page, korv::kSysIntervalId, 2);
            pagetest::PickEntry(page, korv::kSysUnitId, 0);
            Type(page, korv::kSysWarnId, c.warn);
            Type(page, korv::kSysCritId, c.crit);
            Click(dialog, IDOK);
        });
        SCOPED_TRACE(c.warn);
        EXPECT_EQ(style, 3) << "a stored 7 shows the last style";
        EXPECT_EQ(interval, 1);
        EXPECT_EQ(unit, 1);
        EXPECT_EQ(warn, L"75");
        EXPECT_FALSE(record.sysCpu);
        // The callback leaves the RAM and network boxes alone, so these two show that OK keeps
        // untouched switches as they were.
        EXPECT_TRUE(record.sysRam);
        EXPECT_TRUE(record.sysNet);
        EXPECT_FALSE(record.sysBattery);
        EXPECT_FALSE(record.sysGpu);
        EXPECT_TRUE(record.sysTemp);
        EXPECT_EQ(record.sysStyle, 1);
        EXPECT_EQ(record.sysIntervalSec, 5);
        EXPECT_FALSE(record.sysBits);
        EXPECT_EQ(record.sysWarn, c.storedWarn);
        EXPECT_EQ(record.sysCrit, c.storedCrit);
    }
}

TEST_F(SystemPage, IntervalsMapBothWays) {
    // 3 seconds has no entry of its own. It is shown as entry 0, and OK then stores 1 although
    // nothing was picked.
    for (int seconds : {1, 2, 5, 3}) {
        AreaCfg record = Record(L"sysinfo");
        record.sysIntervalSec = seconds;
        int shown = -1;
        Run(record, [&](HWND dialog, HWND page) {
            shown = pagetest::Entry(page, korv::kSysIntervalId);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(shown, seconds == 5 ? 2 : seconds == 2 ? 1 : 0);
        EXPECT_EQ(record.sysIntervalSec, seconds == 3 ? 1 : seconds);
    }
}

using WindowsPage = pagetest::PageDialog;

TEST_F(WindowsPage, SwitchesOnlyAllDesktops) {
    for (bool all : {false, true}) {
        AreaCfg record = Record(L"windows");
        record.winAllDesktops = all;
        // A value the page has no control for, set so that its loss would show in the comparison
        // at the end.
        record.winCollapsed = L"d1\n";
        const AreaCfg before = record;
        bool shownAll = !all;
        Run(record, [&](HWND dialog, HWND page) {
            shownAll = korvtest::Checked(page, korv::kWinAllDesktopsId);
            EXPECT_NE(korvtest::Checked(page, korv::kWinThisDesktopId), shownAll);
            EXPECT_EQ(ItemTextOf(page, korv::kWinAllDesktopsId), korv::Tr(932));
            // CheckRadioButton sets one button and clears the others in the id range, but sends no
            // BN_CLICKED. The page therefore has to read the buttons' state when OK is pressed.
            CheckRadioButton(page, korv::kWinThisDesktopId, korv::kWinAllDesktopsId,
                             all ? korv::kWinThisDesktopId : korv::kWinAllDesktopsId);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(shownAll, all);
        EXPECT_EQ(record.winAllDesktops, !all);
        AreaCfg expected = before;
        expected.winAllDesktops = !all;
        // Comparing the JSON text covers all the fields that are written out, so a side effect on
        // another setting fails the test too.
        EXPECT_EQ(korv::AreasToJson({record}).ToString(), korv::AreasToJson({expected}).ToString());
    }
}

using NotesPage = pagetest::PageDialog;

// Ties an edit control to the record field behind it through a pointer to member, so one loop can
// type and check all the numbers.
struct NoteField {
    int id;
    int AreaCfg::*field;
};

// The order matters: the typed and stored arrays of the clamping test are matched to these entries
// by index.
constexpr NoteField kNoteFields[] = {
    {korv::kNoteTrashDaysId, &AreaCfg::noteTrashDays},
    {korv::kNoteHistoryCountId, &AreaCfg::noteHistoryCount},
    {korv::kNoteHistoryMinutesId, &AreaCfg::noteHistoryMinutes},
    {korv::kNoteAutoLockId, &AreaCfg::noteAutoLockMinutes},
    {korv::kNoteFontPtId, &AreaCfg::noteFontPt},
    {korv::kNoteLineSpacingId, &AreaCfg::noteLineSpacing},
    {korv::kNoteMarginId, &AreaCfg::noteMargin},
    {korv::kNoteZoomId, &AreaCfg::noteZoom},
};

TEST_F(NotesPage, ShowsTheFolderAndTheRecordsValues) {
    AreaCfg record = Record(L"notes");
    record.noteToolbar = false;
    record.noteTrashDays = 7;
    record.noteZoom = 150;
    record.noteFontFace = L"Consolas";
    std::wstring folder, trash, zoom, face, label;
    bool toolbar = true;
    Run(
        record,
        [&](HWND, HWND page) {
            folder = ItemTextOf(page, korv::kNoteFolderId);
            trash = ItemTextOf(page, korv::kNoteTrashDaysId);
            zoom = ItemTextOf(page, korv::kNoteZoomId);
            face = ItemTextOf(page, korv::kNoteFontFaceId);
            label = ItemTextOf(page, 2418);
            toolbar = korvtest::Checked(page, korv::kNoteToolbarId);
        },
        L"C:\\Daten\\Notizen\\area-9");
    EXPECT_EQ(folder, L"Location: C:\\Daten\\Notizen\\area-9");
    EXPECT_EQ(trash, L"7");
    EXPECT_EQ(zoom, L"150");
    EXPECT_EQ(face, L"Consolas");
    EXPECT_EQ(label, korv::Tr(1308));
    EXPECT_FALSE(toolbar);
}

TEST_F(NotesPage, EveryValueIsClampedAsTheReaderReadsItBack) {
    // Typed values per field (in kNoteFields order) and what is stored.
    struct Case {
        // Both arrays need as many elements as kNoteFields, since the loops run to the size of
        // that table.
        const wchar_t* typed[8];
        int stored[8];
    };
    // Read by column, the limits are 0 to 3650, 0 to 200, twice 0 to 1440, 6 to 72, 100 to 200, 0
    // to 40 and 50 to 300. The font size also allows 0, which stays 0 while 1 and 3 rise to 6.
    // Empty or non-numeric text counts as 0.
    const Case cases[] = {
        {{L"0", L"0", L"0", L"0", L"0", L"50", L"0", L"10"}, {0, 0, 0, 0, 0, 100, 0, 50}},
        {{L"9999", L"900", L"5000", L"2000", L"100", L"300", L"99", L"400"}, {3650, 200, 1440, 1440, 72, 200, 40, 300}},
        {{L"x", L"", L"12", L"30", L"3", L"150", L"8", L"75"}, {0, 0, 12, 30, 6, 150, 8, 75}},
        {{L"1", L"1", L"1", L"1", L"1", L"1", L"1", L"1"}, {1, 1, 1, 1, 6, 100, 1, 50}},
    };
    korvtest::TempDir dir;
    for (const Case& c : cases) {
        AreaCfg record = Record(L"notes");
        Run(record, [&](HWND dialog, HWND page) {
            for (size_t i = 0; i < std::size(kNoteFields); ++i)
                Type(page, kNoteFields[i].id, c.typed[i]);
            Click(dialog, IDOK);
        });
        // Saving and loading proves that page and reader agree on the limits. If the reader's
        // range were narrower, a value accepted here would change at the next start.
        korv::Config cfg;
        cfg.areas = {record};
        ASSERT_TRUE(cfg.Save(dir / L"config.json"));
        korv::Config read;
        ASSERT_TRUE(korv::LoadConfigFile(dir / L"config.json", read));
        // Must stop the test on failure, because the loop below accesses areas[0].
        ASSERT_EQ(read.areas.size(), 1u);
        for (size_t i = 0; i < std::size(kNoteFields); ++i) {
            SCOPED_TRACE(std::wstring(c.typed[i]) + L" in field " + std::to_wstring(kNoteFields[i].id));
            // The member access in kNoteFields[i].field binds tighter than .*, so the pointer is
            // fetched first and then applied to the record.
            EXPECT_EQ(record.*kNoteFields[i].field, c.stored[i]);
            EXPECT_EQ(read.areas[0].*kNoteFields[i].field, c.stored[i]) << "the reader keeps what the page stored";
        }
    }
}

TEST_F(NotesPage, FontNamesOfThirtyTwoCharactersOrMoreAreDropped) {
    struct Case {
        std::wstring typed;
        std::wstring stored;
    };
    // GDI's LOGFONT holds 32 characters including the terminating null, so 31 is the longest name
    // that fits. A longer one is stored as empty, not cut off, and spaces around a name are
    // removed.
    const Case cases[] = {
        {std::wstring(31, L'F'), std::wstring(31, L'F')},
        {std::wstring(40, L'F'), L""},
        {L"  Segoe Print  ", L"Segoe Print"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        AreaCfg record = Record(L"notes");
        // A name already present shows that an empty or overlong entry really clears the field
        // instead of leaving the old value.
        record.noteFontFace = L"Alt";
        Run(record, [&](HWND dialog, HWND page) {
            Type(page, korv::kNoteFontFaceId, c.typed);
            korvtest::Check(page, korv::kNoteToolbarId, false);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(record.noteFontFace, c.stored) << c.typed;
        EXPECT_FALSE(record.noteToolbar);
    }
}

TEST_F(NotesPage, CancelStoresNothing) {
    AreaCfg record = Record(L"notes");
    const std::wstring before = korv::AreasToJson({record}).ToString();
    Run(record, [&](HWND dialog, HWND page) {
        // 200 lies within the zoom range, so only Cancel can keep it out of the record.
        Type(page, korv::kNoteZoomId, L"200");
        Type(page, korv::kNoteFontFaceId, L"Courier");
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(korv::AreasToJson({record}).ToString(), before);
}

}  // namespace
