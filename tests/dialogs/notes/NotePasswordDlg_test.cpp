// The note password dialog from its template: both modes, the refusals, and
// fields that give up what was typed before the dialog closes.
#include "dialogs/notes/NotePasswordDlg.h"

#include "core/Texts.h"
#include "dialogs/notes/NoteDialogLooks.h"
#include "fw/DialogSeam.h"
#include "support/DialogDriving.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::CNotePasswordDlg;

namespace {

// What one run of the dialog left to look at. The boxes are recorded by the seam; the other two
// are taken inside the callback, while the window and its fields still exist.
struct Seen {
    std::vector<dlgtest::Box> boxes;
    bool openAfterOk = false;
    std::wstring leftInFields;
};

// Types the password and the repetition and presses OK; a dialog still open
// then ends with Cancel through the seam.
INT_PTR RunTyping(CNotePasswordDlg& dialog, const std::wstring& password, const std::wstring& repeat, Seen& seen) {
    // Returns the dialog's own result: IDOK if the password was taken, IDCANCEL if OK was refused
    // and the seam had to end the dialog. A case can therefore tell refusal from acceptance by the
    // number alone.
    return dlgtest::RunWith([&] { return dialog.Run(); },
                            [&](HWND d) {
                                dlgtest::Type(d, korv::kNotePasswordId, password);
                                dlgtest::Type(d, korv::kNotePasswordRepeatId, repeat);
                                dlgtest::Click(d, IDOK);
                                // OK only marks the modal dialog as ended; the window is still
                                // there when the click returns, so its state and fields can be
                                // read here.
                                seen.openAfterOk = notedlgtest::StillOpen(d);
                                // Joined into one string, which is empty only if both fields are.
                                // For a refused "abcd" and "abcD" it reads "abcdabcD".
                                seen.leftInFields = dlgtest::TextOf(d, korv::kNotePasswordId) +
                                                    dlgtest::TextOf(d, korv::kNotePasswordRepeatId);
                            },
                            &seen.boxes);
}

// Carries no state; it only hands each case one look as its parameter, so both cases below run
// once per entry of kLooks.
class NotePasswordLooks : public ::testing::TestWithParam<notedlgtest::Look> {};

}  // namespace

TEST_P(NotePasswordLooks, SetModeTextsAndTheme) {
    // Has to exist before the dialog is built and outlive its run, since the language and theme it
    // sets are what texts and colours are compared against.
    notedlgtest::LookScope look(GetParam());
    CNotePasswordDlg dialog(CNotePasswordDlg::kSet, nullptr);
    dlgtest::RunWith(
        [&] { return dialog.Run(); },
        [&](HWND d) {
            EXPECT_EQ(dlgtest::TextOf(d), korv::Tr(1351));
            const std::pair<int, int> texts[] = {{korv::kNotePasswordIntroId, 1353},
                                                 {korv::kNotePasswordLabelId, 1355},
                                                 {korv::kNotePasswordRepeatLabelId, 1356},
                                                 {korv::kNotePasswordWarningId, 1357},
                                                 {IDOK, 11},
                                                 {IDCANCEL, 12}};
            for (const auto& [id, text] : texts)
                EXPECT_EQ(dlgtest::TextOf(d, id), korv::Tr(text)) << id;
            // The repetition and the warning belong to set mode alone; enter mode uses the same
            // template and hides these three controls.
            for (int id : {korv::kNotePasswordRepeatLabelId, korv::kNotePasswordRepeatId, korv::kNotePasswordWarningId})
                EXPECT_TRUE(dlgtest::Visible(d, id)) << id;
            EXPECT_NE(GetWindowLongW(GetDlgItem(d, korv::kNotePasswordId), GWL_STYLE) & ES_PASSWORD, 0);
            EXPECT_TRUE(dlgtest::Focused(d, korv::kNotePasswordId));
            // The password label stands for the plain statics and the warning is the only muted
            // one. The list is compared as a whole, so a further muted control in the dialog has
            // to be added here as well.
            notedlgtest::ExpectThemed(d, GetParam(), korv::kNotePasswordLabelId, {korv::kNotePasswordWarningId});
        });
}

TEST_P(NotePasswordLooks, EnterModeTextsAndTheme) {
    notedlgtest::LookScope look(GetParam());
    CNotePasswordDlg dialog(CNotePasswordDlg::kEnter, nullptr);
    dlgtest::RunWith(
        [&] { return dialog.Run(); },
        [&](HWND d) {
            EXPECT_EQ(dlgtest::TextOf(d), korv::Tr(1352));
            EXPECT_EQ(dlgtest::TextOf(d, korv::kNotePasswordIntroId), korv::Tr(1354));
            EXPECT_EQ(dlgtest::TextOf(d, korv::kNotePasswordLabelId), korv::Tr(1355));
            for (int id : {korv::kNotePasswordRepeatLabelId, korv::kNotePasswordRepeatId, korv::kNotePasswordWarningId})
                EXPECT_FALSE(dlgtest::Visible(d, id)) << id;
            EXPECT_TRUE(dlgtest::Focused(d, korv::kNotePasswordId));
            // The warning is hidden in this mode but is still listed as muted, so the theme data
            // are the same in both modes.
            notedlgtest::ExpectThemed(d, GetParam(), korv::kNotePasswordLabelId, {korv::kNotePasswordWarningId});
        });
}

INSTANTIATE_TEST_SUITE_P(Looks, NotePasswordLooks, ::testing::ValuesIn(notedlgtest::kLooks));

TEST(NotePasswordDlg, SetModeRefusesShortAndUnequalPasswords) {
    // The messages in the table are written out in English, so the language is fixed for the whole
    // case.
    korvtest::UiLanguage en(L"en");
    struct Case {
        const wchar_t* password;
        const wchar_t* repeat;
        const wchar_t* message;  // null: accepted
    };
    // The pair "ab" and "xy" breaks both rules and gets the length message, so length is checked
    // before equality. Four characters are enough, and the comparison is exact: a different case
    // or a trailing blank counts as unequal. The last row has an umlaut, a blank and a character
    // outside the basic plane, which takes two UTF-16 units.
    const Case cases[] = {
        {L"abc", L"abc", L"The password must be at least 4 characters long."},
        {L"ab", L"xy", L"The password must be at least 4 characters long."},
        {L"", L"", L"The password must be at least 4 characters long."},
        {L"abcd", L"abcD", L"The passwords do not match."},
        {L"abcd", L"abcd ", L"The passwords do not match."},
        {L"abcd", L"abcd", nullptr},
        {L"P\u00e4\u00df \U0001F511", L"P\u00e4\u00df \U0001F511", nullptr},
    };
    for (const Case& c : cases) {
        // A new dialog for each row, so a password accepted in one cannot linger into the next.
        CNotePasswordDlg dialog(CNotePasswordDlg::kSet, nullptr);
        Seen seen;
        const INT_PTR result = RunTyping(dialog, c.password, c.repeat, seen);
        if (c.message) {
            EXPECT_TRUE(seen.openAfterOk) << c.password;
            // Stops the case before boxes[0] is read if no message was shown.
            ASSERT_EQ(seen.boxes.size(), 1u) << c.password;
            EXPECT_EQ(seen.boxes[0].text, c.message);
            EXPECT_EQ(seen.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
            EXPECT_EQ(result, IDCANCEL);
            // A refused password is not kept in the dialog object, not even until the next
            // attempt.
            EXPECT_TRUE(dialog.password.Empty());
            // What was typed stays for the user to correct.
            EXPECT_EQ(seen.leftInFields, std::wstring(c.password) + c.repeat);
        } else {
            EXPECT_FALSE(seen.openAfterOk) << c.password;
            EXPECT_TRUE(seen.boxes.empty());
            EXPECT_EQ(result, IDOK);
            // The password lives on in the dialog object after the window is gone; this is where a
            // caller picks it up.
            EXPECT_EQ(dialog.password.Text(), c.password);
            // Both fields are empty before the dialog closes.
            EXPECT_EQ(seen.leftInFields, L"") << c.password;
        }
    }
}

TEST(NotePasswordDlg, CancelEmptiesBothFieldsAndKeepsNoPassword) {
    for (const int mode : {CNotePasswordDlg::kSet, CNotePasswordDlg::kEnter}) {
        CNotePasswordDlg dialog(mode, nullptr);
        // Starts with a mark that is not empty, so the check below fails if the callback does not
        // run, instead of passing on an untouched string.
        std::wstring left = L"?";
        const INT_PTR result = dlgtest::RunWith([&] { return dialog.Run(); },
                                                [&](HWND d) {
                                                    dlgtest::Type(d, korv::kNotePasswordId, L"geheim1");
                                                    // In enter mode the repetition is hidden but still
                                                    // exists, so it can hold text and has to be emptied
                                                    // there too.
                                                    dlgtest::Type(d, korv::kNotePasswordRepeatId, L"geheim1");
                                                    dlgtest::Click(d, IDCANCEL);
                                                    left = dlgtest::TextOf(d, korv::kNotePasswordId) +
                                                           dlgtest::TextOf(d, korv::kNotePasswordRepeatId);
                                                });
        EXPECT_EQ(result, IDCANCEL) << mode;
        EXPECT_EQ(left, L"") << mode;
        EXPECT_TRUE(dialog.password.Empty()) << mode;
    }
}

TEST(NotePasswordDlg, EnterModeTakesAnyPasswordButAnEmptyOne) {
    {
        CNotePasswordDlg dialog(CNotePasswordDlg::kEnter, nullptr);
        Seen seen;
        // An empty password in enter mode is refused without a message: the dialog just stays
        // open, and IDCANCEL comes from the seam ending it.
        EXPECT_EQ(RunTyping(dialog, L"", L"", seen), IDCANCEL);
        EXPECT_TRUE(seen.openAfterOk);
        EXPECT_TRUE(seen.boxes.empty());
    }
    CNotePasswordDlg dialog(CNotePasswordDlg::kEnter, nullptr);
    Seen seen;
    // The hidden repetition plays no part.
    EXPECT_EQ(RunTyping(dialog, L"x", L"other", seen), IDOK);
    // One character is enough here; the minimum of four applies only when a password is set.
    EXPECT_EQ(dialog.password.Text(), L"x");
    EXPECT_EQ(seen.leftInFields, L"");
}

TEST(SecretText, ReadsAWindowWholeAndWipesEveryCharacter) {
    HWND edit =
        CreateWindowExW(0, L"EDIT", L"", ES_PASSWORD | WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    // 300 characters are more than a 256-character buffer holds, so reading into a fixed buffer of
    // that size would cut the text and fail the comparison.
    const std::wstring typed(300, L'k');
    SetWindowTextW(edit, typed.c_str());
    korv::SecretText secret;
    secret.ReadWindow(edit);
    EXPECT_EQ(secret.Text(), typed);
    // Pointer and capacity are noted before the wipe, because afterwards the string reports itself
    // empty. Capacity is used rather than length, so the room behind the text is checked as well.
    const wchar_t* buffer = secret.Text().data();
    const size_t room = secret.Text().capacity();
    secret.Wipe();
    EXPECT_TRUE(secret.Empty());
    // The same address proves that the old buffer itself was overwritten. Had the string taken a
    // new one, the old characters could remain in released memory and the loop below would read
    // through a stale pointer.
    EXPECT_EQ(secret.Text().data(), buffer);
    for (size_t i = 0; i < room; ++i)
        ASSERT_EQ(buffer[i], L'\0') << i;

    korv::ClearSecretEdit(edit);
    EXPECT_EQ(GetWindowTextLengthW(edit), 0);
    // An edit control can keep replaced text for undo. Nothing to undo means the secret cannot be
    // brought back with Ctrl+Z after clearing.
    EXPECT_EQ(SendMessageW(edit, EM_CANUNDO, 0, 0), 0);
    DestroyWindow(edit);
}

TEST(SecretText, WipeStringZeroesTheWholeBuffer) {
    std::wstring plain = L"Kontonummer 1234 und mehr als ein kurzer Text";
    // Makes the buffer much larger than the text, so the loop also covers characters beyond its
    // end. Data and capacity are read after this call, since reserving may move the text to
    // another buffer.
    plain.reserve(200);
    const wchar_t* buffer = plain.data();
    const size_t room = plain.capacity();
    korv::WipeString(plain);
    EXPECT_TRUE(plain.empty());
    for (size_t i = 0; i < room; ++i)
        ASSERT_EQ(buffer[i], L'\0') << i;
}
