// The quick-note dialog from its template, answered through the dialog seam.
#include "dialogs/notes/QuickNoteDlg.h"

#include "core/Texts.h"
#include "dialogs/notes/NoteDialogLooks.h"
#include "fw/DialogSeam.h"
#include "support/DialogDriving.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using korv::CQuickNoteDlg;
using korv::QuickNoteArea;

namespace {

// The arguments of one call to the save callback, copied so that they can be checked after the
// dialog has closed.
struct Saved {
    std::wstring area;
    std::wstring text;
    bool addSource = false;
};

// The dialog over three areas, its save recorded; the callback answers `ok`.
struct QuickNote {
    std::vector<Saved> saved;
    // Read at the moment of each save, so a case can let the first attempt fail and the next
    // succeed while the dialog stays open.
    bool ok = true;
    // The second area has an empty title, for which the dialog shows the id instead.
    std::vector<QuickNoteArea> areas = {{L"area-1", L"Work"}, {L"area-2", L""}, {L"area-3", L"Home"}};

    // The save callback points back to this object, so the QuickNote has to outlive the dialog it
    // makes and stay where it is.
    CQuickNoteDlg Make(const std::wstring& preselected, bool addSource, const std::wstring& source,
                       const std::wstring& text) {
        return CQuickNoteDlg(
            areas, preselected, addSource, source, text,
            [this](const std::wstring& a, const std::wstring& t, bool s) {
                // Recorded before the answer is given, so failed attempts count in saved as well.
                saved.push_back({a, t, s});
                return ok;
            },
            nullptr);
    }
};

INT_PTR RunQuickNote(CQuickNoteDlg& dialog, const std::function<void(HWND)>& act,
                     std::vector<dlgtest::Box>* boxes = nullptr) {
    return dlgtest::RunWith([&] { return dialog.Run(); }, act, boxes);
}

// Enter in the note text as the dialog's message loop hands it over.
bool PressEnter(HWND dialog, bool shift) {
    // The dialog tells Enter from Shift+Enter by the state of the Shift key, not by the message.
    // The thread's key table is therefore changed for the call and put back afterwards; otherwise
    // later cases would run with Shift held down.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const BYTE before = keys[VK_SHIFT];
    // The high bit, 0x80, marks a key as down. Without shift the entry is cleared, so a key really
    // held while the tests run does not matter.
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    // Built by hand and passed directly to the dialog without going through the queue. The 1 is
    // the repeat count of a single key press.
    MSG msg{GetDlgItem(dialog, korv::kQuickNoteTextId), WM_KEYDOWN, VK_RETURN, 1, 0, {}};
    const bool consumed = fw::Dialog::FromHwnd(dialog)->PreTranslateMessage(msg);
    keys[VK_SHIFT] = before;
    SetKeyboardState(keys);
    return consumed;
}

class QuickNoteLooks : public ::testing::TestWithParam<notedlgtest::Look> {};

}  // namespace

TEST_P(QuickNoteLooks, TextsAndTheme) {
    notedlgtest::LookScope look(GetParam());
    QuickNote q;
    // A source has to be given here, since without one the box shows a different text and the
    // caption check below would not apply.
    CQuickNoteDlg dialog = q.Make(L"area-1", true, L"Browser", L"");
    RunQuickNote(dialog, [&](HWND d) {
        EXPECT_EQ(dlgtest::TextOf(d), korv::Tr(1227));
        EXPECT_EQ(dlgtest::TextOf(d, korv::kQuickNoteAreaLabelId), korv::Tr(1228));
        EXPECT_EQ(dlgtest::TextOf(d, korv::kQuickNoteHintId), korv::Tr(1231));
        EXPECT_EQ(dlgtest::TextOf(d, IDOK), korv::Tr(1232));
        EXPECT_EQ(dlgtest::TextOf(d, IDCANCEL), korv::Tr(12));
        EXPECT_EQ(dlgtest::TextOf(d, korv::kQuickNoteSourceId), korv::QuickNoteSourceCaption(L"Browser"));
        notedlgtest::ExpectThemed(d, GetParam(), korv::kQuickNoteAreaLabelId, {korv::kQuickNoteHintId});
        // The dialog stays above other windows, and the focus starts in the text so that typing
        // can begin at once.
        EXPECT_NE(GetWindowLongW(d, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        EXPECT_TRUE(dlgtest::Focused(d, korv::kQuickNoteTextId));
    });
}

INSTANTIATE_TEST_SUITE_P(Looks, QuickNoteLooks, ::testing::ValuesIn(notedlgtest::kLooks));

TEST(QuickNoteDlg, AreasShowTitlesOrIdsAndThePreselectedOne) {
    struct Case {
        std::wstring preselected;
        int selected;
    };
    // An id found among the areas selects its entry; an unknown one such as area-9, or none at
    // all, falls back to the first.
    for (const Case& c : {Case{L"area-3", 2}, Case{L"area-2", 1}, Case{L"area-9", 0}, Case{L"", 0}}) {
        QuickNote q;
        CQuickNoteDlg dialog = q.Make(c.preselected, false, L"", L"");
        RunQuickNote(dialog, [&](HWND d) {
            EXPECT_EQ(dlgtest::ComboTexts(d, korv::kQuickNoteAreaId),
                      (std::vector<std::wstring>{L"Work", L"area-2", L"Home"}));
            EXPECT_EQ(dlgtest::ComboSelection(d, korv::kQuickNoteAreaId), c.selected);
        });
    }
}

TEST(QuickNoteDlg, SourceCaptionIsCutAfterSixtyCharacters) {
    korvtest::UiLanguage en(L"en");
    const std::wstring sixty(60, L'a');
    EXPECT_EQ(korv::QuickNoteSourceCaption(sixty), L"Add source: " + sixty);
    // The limit counts the name without the prefix. Sixty characters fit unchanged; sixty-one
    // become 59 and an ellipsis, which is again sixty.
    EXPECT_EQ(korv::QuickNoteSourceCaption(sixty + L"b"), L"Add source: " + std::wstring(59, L'a') + L"\u2026");
    // No source gives no caption at all; the dialog then shows text 1230 in its place, as the next
    // case checks.
    EXPECT_EQ(korv::QuickNoteSourceCaption(L""), L"");
}

TEST(QuickNoteDlg, WithoutASourceTheBoxIsOffAndTheRememberedFlagStays) {
    QuickNote q;
    // The flag is handed in as true but the source is empty: the box has to be off and disabled
    // despite the flag.
    CQuickNoteDlg dialog = q.Make(L"area-1", true, L"", L"");
    const INT_PTR result = RunQuickNote(dialog, [&](HWND d) {
        EXPECT_EQ(dlgtest::TextOf(d, korv::kQuickNoteSourceId), korv::Tr(1230));
        EXPECT_FALSE(dlgtest::Checked(d, korv::kQuickNoteSourceId));
        EXPECT_FALSE(dlgtest::Enabled(d, korv::kQuickNoteSourceId));
        dlgtest::Type(d, korv::kQuickNoteTextId, L"Milch");
        dlgtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(q.saved.size(), 1u);
    EXPECT_FALSE(q.saved[0].addSource);
    // The note is saved without a source, yet the dialog's flag keeps the value it came in with.
    // Writing the box's state back here would lose the user's choice just because this one note
    // had no source.
    EXPECT_TRUE(dialog.addSource);
    EXPECT_EQ(dialog.areaId, L"area-1");
}

TEST(QuickNoteDlg, InitialTextShowsEveryLineEndAsOneBreak) {
    QuickNote q;
    CQuickNoteDlg dialog = q.Make(L"", false, L"", L"a\nb\r\nc\rd");
    // A line feed and a CR LF pair each become one CR LF, which the edit control needs. The lone
    // carriage return is dropped, so "c" and "d" end up on one line.
    RunQuickNote(dialog, [&](HWND d) { EXPECT_EQ(dlgtest::TextOf(d, korv::kQuickNoteTextId), L"a\r\nb\r\ncd"); });
}

TEST(QuickNoteDlg, BlanksOnlyStayOpenAndLeadingBlanksAreKept) {
    QuickNote q;
    CQuickNoteDlg dialog = q.Make(L"area-3", false, L"Mail", L"");
    const INT_PTR result = RunQuickNote(dialog, [&](HWND d) {
        // Blanks, a line break and a tab count as no text: OK then neither calls the save callback
        // nor closes the dialog.
        dlgtest::Type(d, korv::kQuickNoteTextId, L"  \r\n\t ");
        dlgtest::Click(d, IDOK);
        EXPECT_TRUE(notedlgtest::StillOpen(d));
        EXPECT_TRUE(q.saved.empty());
        dlgtest::Type(d, korv::kQuickNoteTextId, L"  eins\r\nzwei ");
        // The box starts unchecked and can be clicked because a source was given; one click is
        // what turns both flags checked below to true.
        dlgtest::ClickBox(d, korv::kQuickNoteSourceId);
        dlgtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(q.saved.size(), 1u);
    EXPECT_EQ(q.saved[0].area, L"area-3");
    // CR LF from the edit control goes back to a single line feed for the saved text, while blanks
    // at both ends stay. The blank test above decides only whether to save and trims nothing.
    EXPECT_EQ(q.saved[0].text, L"  eins\nzwei ");
    EXPECT_TRUE(q.saved[0].addSource);
    EXPECT_EQ(dialog.areaId, L"area-3");
    EXPECT_TRUE(dialog.addSource);
}

TEST(QuickNoteDlg, AFailedSaveSaysSoAndStaysOpen) {
    korvtest::UiLanguage en(L"en");
    QuickNote q;
    q.ok = false;
    CQuickNoteDlg dialog = q.Make(L"area-2", true, L"Mail", L"text");
    // Declared outside the run so that the callback can look at the box while the dialog is still
    // open, between the two attempts.
    std::vector<dlgtest::Box> boxes;
    const INT_PTR result = RunQuickNote(
        dialog,
        [&](HWND d) {
            // Moves away from the preselected area-2, so the area checked at the end can only come
            // from the combo box.
            dlgtest::ChooseInCombo(d, korv::kQuickNoteAreaId, 0);
            dlgtest::Click(d, IDOK);
            EXPECT_TRUE(notedlgtest::StillOpen(d));
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, L"The note could not be saved.");
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
            // Lets the second OK succeed in the same dialog, which shows that a failure leaves
            // text and area ready for another try.
            q.ok = true;
            dlgtest::Click(d, IDOK);
        },
        &boxes);
    EXPECT_EQ(result, IDOK);
    // The failed attempt and the successful one, as both reached the callback.
    EXPECT_EQ(q.saved.size(), 2u);
    EXPECT_EQ(dialog.areaId, L"area-1");
}

TEST(QuickNoteDlg, EnterSavesAndShiftEnterBreaksTheLine) {
    QuickNote q;
    CQuickNoteDlg dialog = q.Make(L"area-1", false, L"", L"");
    const INT_PTR result = RunQuickNote(dialog, [&](HWND d) {
        dlgtest::Type(d, korv::kQuickNoteTextId, L"eins");
        // Puts the caret behind the four characters of "eins", so the break is added at the end
        // wherever typing left the caret.
        SendDlgItemMessageW(d, korv::kQuickNoteTextId, EM_SETSEL, 4, 4);
        // The result is true for Enter with and without Shift: the dialog handles the key itself
        // in both cases and does not pass it on, so no second break can come from the edit
        // control.
        EXPECT_TRUE(PressEnter(d, true));
        EXPECT_TRUE(q.saved.empty());
        EXPECT_EQ(dlgtest::TextOf(d, korv::kQuickNoteTextId), L"eins\r\n");
        // The break is one undo step.
        EXPECT_NE(SendDlgItemMessageW(d, korv::kQuickNoteTextId, EM_CANUNDO, 0, 0), 0);
        // Inserts at the caret, which stands behind the new break, so the saved text further down
        // also proves where the break left it.
        SendDlgItemMessageW(d, korv::kQuickNoteTextId, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"zwei"));
        EXPECT_TRUE(PressEnter(d, false));
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(q.saved.size(), 1u);
    EXPECT_EQ(q.saved[0].text, L"eins\nzwei");
}

TEST(QuickNoteDlg, WithoutCallbackItEndsAsOnSuccess) {
    // With no callback there is nothing that could fail, so OK goes on to set the area and the
    // flag and closes with IDOK.
    CQuickNoteDlg dialog({{L"area-5", L"Five"}}, L"area-5", false, L"Src", L"", nullptr, nullptr);
    const INT_PTR result = RunQuickNote(dialog, [&](HWND d) {
        dlgtest::Type(d, korv::kQuickNoteTextId, L"x");
        dlgtest::ClickBox(d, korv::kQuickNoteSourceId);
        dlgtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.areaId, L"area-5");
    EXPECT_TRUE(dialog.addSource);
}

TEST(QuickNoteDlg, CancelSavesNothing) {
    QuickNote q;
    CQuickNoteDlg dialog = q.Make(L"area-1", true, L"Src", L"text");
    EXPECT_EQ(RunQuickNote(dialog, [&](HWND d) { dlgtest::Click(d, IDCANCEL); }), IDCANCEL);
    EXPECT_TRUE(q.saved.empty());
    // The preselected area is not copied into areaId in advance; it is filled only when a note is
    // taken, so after Cancel it is empty.
    EXPECT_TRUE(dialog.areaId.empty());
}
