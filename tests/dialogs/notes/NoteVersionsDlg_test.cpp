// The versions dialog from its template: rows in local time and sizes, the
// preview through the caller's reader, the chosen version.
#include "dialogs/notes/NoteVersionsDlg.h"

#include "core/LocalZone.h"
#include "core/Texts.h"
#include "dialogs/notes/NoteDialogLooks.h"
#include "fw/DialogSeam.h"
#include "support/DialogDriving.h"
#include "support/TimeZones.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using korv::CNoteVersionsDlg;
using korv::NoteVersion;

namespace {

// 2026-12-27 10:30 UTC and 2026-07-01 22:05 UTC.
constexpr int64_t kWinter = 1798367400;
// Chosen late in the evening: with the two hours of Central European summer time 22:05 becomes
// 00:05 on the next day, so a row that used UTC or the winter offset would show the wrong date
// too.
constexpr int64_t kSummer = 1782943500;

// The sizes 1023 and 1024 sit on either side of the change from bytes to kilobytes. The third
// version has a time the Reader below has no text for, so selecting it takes the failure path.
std::vector<NoteVersion> Versions() { return {{kWinter, L"", 1023}, {kSummer, L"", 1024}, {5, L"", 0}}; }

// Texts by version time; times it does not know read as failures.
struct Reader {
    // The texts mix line ends on purpose: a bare line feed in the first, a CR LF pair and a lone
    // carriage return in the second.
    std::map<int64_t, std::wstring> texts{{kWinter, L"neu\nzweite"}, {kSummer, L"alt\r\nmitte\rende"}};
    // Times in the order the dialog asked for them, which shows both when it reads a version and
    // that it does not read ahead.
    std::vector<int64_t> asked;

    // The returned function points back to this object, so the Reader has to outlive the dialog it
    // is given to.
    korv::NoteVersionReader Get() {
        return [this](int64_t time, std::wstring& text) {
            asked.push_back(time);
            const auto it = texts.find(time);
            if (it == texts.end()) {
                // Fills the text and still reports failure, so a case can see that the dialog
                // shows the text regardless of the result.
                text = L"stored\ntext";
                return false;
            }
            text = it->second;
            return true;
        };
    }
};

HWND List(HWND d) { return GetDlgItem(d, korv::kNoteVersionListId); }

// Pins neither zone nor date format, so the case on it checks captions, alignment and colours but
// no row times.
class NoteVersionsLooks : public ::testing::TestWithParam<notedlgtest::Look> {};

class NoteVersionsDlgTest : public ::testing::Test {
protected:
    // Zone and date format are fixed before a case opens its dialog. Otherwise the expected row
    // texts would depend on the settings of the machine the tests run on.
    korv::LocalZoneSeam m_zone{korvtest::CentralEurope()};
    korv::DateFormatSeam m_format{LOCALE_NAME_INVARIANT};
};

}  // namespace

TEST_P(NoteVersionsLooks, TextsAndTheme) {
    notedlgtest::LookScope look(GetParam());
    Reader reader;
    CNoteVersionsDlg dialog(Versions(), reader.Get(), nullptr);
    dlgtest::RunWith([&] { return dialog.Run(); },
                     [&](HWND d) {
                         EXPECT_EQ(dlgtest::TextOf(d), korv::Tr(1265));
                         EXPECT_EQ(dlgtest::TextOf(d, IDOK), korv::Tr(1268));
                         EXPECT_EQ(dlgtest::TextOf(d, IDCANCEL), korv::Tr(199));
                         EXPECT_EQ(dlgtest::TextOf(d, korv::kNoteVersionHintId), korv::Tr(1270));
                         wchar_t header[64] = {};
                         LVCOLUMNW col{};
                         // The mask decides which members the list fills in; for the text it
                         // writes into the caller's buffer, so pszText and cchTextMax have to be
                         // set before the message is sent.
                         col.mask = LVCF_TEXT | LVCF_FMT;
                         col.pszText = header;
                         col.cchTextMax = 64;
                         ASSERT_TRUE(SendMessageW(List(d), LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&col)));
                         EXPECT_EQ(std::wstring(header), korv::Tr(1266));
                         // The format can carry other flags besides the alignment, so only the
                         // justify bits are compared.
                         EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
                         ASSERT_TRUE(SendMessageW(List(d), LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&col)));
                         EXPECT_EQ(std::wstring(header), korv::Tr(1267));
                         EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
                         notedlgtest::ExpectThemed(d, GetParam(), korv::kNoteVersionPreviewId,
                                                   {korv::kNoteVersionHintId});
                     });
}

INSTANTIATE_TEST_SUITE_P(Looks, NoteVersionsLooks, ::testing::ValuesIn(notedlgtest::kLooks));

TEST(VersionSizeText, BytesUpTo1023ThenKilobytes) {
    struct Case {
        uint64_t bytes;
        const wchar_t* text;
    };
    // Sizes from 1024 on are divided by 1024 and shown with one decimal: 1536 gives 1.5, and 10291
    // gives 10.0498, shown as 10.0. Kilobytes are the largest unit, so 4194304 bytes read 4096.0
    // KB and not 4 MB.
    for (const Case& c : {Case{0, L"0 B"}, Case{1023, L"1023 B"}, Case{1024, L"1.0 KB"}, Case{1536, L"1.5 KB"},
                          Case{4194304, L"4096.0 KB"}, Case{10291, L"10.0 KB"}})
        EXPECT_EQ(korv::VersionSizeText(c.bytes), c.text) << c.bytes;
}

TEST_F(NoteVersionsDlgTest, RowsInLocalTimeTheFirstPreviewedAndColumnsSized) {
    Reader reader;
    CNoteVersionsDlg dialog(Versions(), reader.Get(), nullptr);
    dlgtest::RunWith(
        [&] { return dialog.Run(); },
        [&](HWND d) {
            // The offset is that of each version's own date: 10:30 UTC in December is 11:30, 22:05
            // UTC on 1 July is 00:05 on 2 July. Five seconds after the epoch becomes 01:00, as
            // seconds are not shown. Rows keep the order of the versions handed in.
            EXPECT_EQ(korvtest::ListColumn(List(d), 0),
                      (std::vector<std::wstring>{L"12/27/2026 11:30", L"07/02/2026 00:05", L"01/01/1970 01:00"}));
            EXPECT_EQ(korvtest::ListColumn(List(d), 1), (std::vector<std::wstring>{L"1023 B", L"1.0 KB", L"0 B"}));
            // The first row is selected and previewed on opening, without any click, which is why
            // Restore is already enabled.
            EXPECT_EQ(korvtest::SelectedListRows(List(d)), (std::vector<int>{0}));
            // A multi-line edit control breaks lines only at CR LF, so the bare line feed of the
            // stored text is widened for display.
            EXPECT_EQ(dlgtest::TextOf(d, korv::kNoteVersionPreviewId), L"neu\r\nzweite");
            EXPECT_TRUE(dlgtest::Enabled(d, IDOK));
            // Sized before the theme gave the list a border of its own.
            RECT client{};
            GetClientRect(List(d), &client);
            // The columns leave room for a vertical scroll bar, so one appearing does not force a
            // horizontal one.
            const int width = client.right - GetSystemMetrics(SM_CXVSCROLL);
            const int first = korvtest::ListColumnWidth(List(d), 0);
            const int second = korvtest::ListColumnWidth(List(d), 1);
            EXPECT_NEAR(first + second, width, 6);
            // The time column gets 62 percent of the width: of 500 pixels, 310. The small
            // tolerances here and above take up rounding and the border.
            EXPECT_NEAR(first, (first + second) * 62 / 100, 3);
            EXPECT_NE(SendMessageW(List(d), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT, 0);

            korvtest::SelectListRows(List(d), {1});
            // The CR LF pair stays one break while the lone carriage return is dropped, which
            // joins "mitte" and "ende".
            EXPECT_EQ(dlgtest::TextOf(d, korv::kNoteVersionPreviewId), L"alt\r\nmitteende");
            // A version the reader cannot open still shows what it filled in.
            korvtest::SelectListRows(List(d), {2});
            EXPECT_EQ(dlgtest::TextOf(d, korv::kNoteVersionPreviewId), L"stored\r\ntext");
            dlgtest::Click(d, IDCANCEL);
        });
    // One read for each selected row, the first on opening, and none repeated or made in advance.
    EXPECT_EQ(reader.asked, (std::vector<int64_t>{kWinter, kSummer, 5}));
    // Cancel leaves the time at 0 although a row was selected, so 0 means that no version was
    // chosen.
    EXPECT_EQ(dialog.time, 0);
}

TEST_F(NoteVersionsDlgTest, RestoreAndDoubleClickChooseTheSelectedVersion) {
    struct Case {
        const char* name;
        int row;
        bool doubleClick;
        int64_t time;
    };
    // The last row of the table selects what is already selected on opening, so Restore has to
    // work without a change of selection. The double click uses the version that cannot be read: a
    // failed preview does not prevent choosing it.
    for (const Case& c :
         {Case{"restore", 1, false, kSummer}, Case{"double click", 2, true, 5}, Case{"first row", 0, false, kWinter}}) {
        Reader reader;
        CNoteVersionsDlg dialog(Versions(), reader.Get(), nullptr);
        const INT_PTR result = dlgtest::RunWith([&] { return dialog.Run(); },
                                                [&](HWND d) {
                                                    // For the double click too the row is selected
                                                    // first, as a real mouse click would do.
                                                    korvtest::SelectListRows(List(d), {c.row});
                                                    if (c.doubleClick)
                                                        korvtest::DoubleClickListRow(List(d), c.row);
                                                    else
                                                        dlgtest::Click(d, IDOK);
                                                });
        EXPECT_EQ(result, IDOK) << c.name;
        EXPECT_EQ(dialog.time, c.time) << c.name;
    }
}

TEST_F(NoteVersionsDlgTest, WithoutVersionsRestoreStaysOff) {
    Reader reader;
    CNoteVersionsDlg dialog({}, reader.Get(), nullptr);
    const INT_PTR result = dlgtest::RunWith([&] { return dialog.Run(); },
                                            [&](HWND d) {
                                                // With an empty list the hint switches from text
                                                // 1270 to text 1269.
                                                EXPECT_EQ(dlgtest::TextOf(d, korv::kNoteVersionHintId), korv::Tr(1269));
                                                EXPECT_FALSE(dlgtest::Enabled(d, IDOK));
                                                EXPECT_EQ(korvtest::ListRows(List(d)), 0);
                                                // A disabled button sends no click, so the command
                                                // goes straight to the dialog. This shows that the
                                                // handler itself refuses when nothing is selected
                                                // and does not rely on the button being off.
                                                SendMessageW(d, WM_COMMAND, IDOK, 0);
                                                EXPECT_TRUE(notedlgtest::StillOpen(d));
                                            });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.time, 0);
    EXPECT_TRUE(reader.asked.empty());
}
