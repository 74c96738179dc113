// The name and new-desktop dialogs from their templates, answered through the
// dialog seam.
#include "app/NameDlg.h"
#include "app/NewDesktopDlg.h"

#include "core/Texts.h"
#include "fw/DialogSeam.h"
#include "support/DialogDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using korv::CNameDlg;
using korv::CNewDesktopDlg;
using korv::Profile;

using korvtest::TextOf;

using korvtest::Click;

// A radio button clicked as the user does: checked, then the dialog told.
void ClickRadio(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

bool Checked(HWND dialog, int id) { return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Replaces the whole text, whatever part of it is selected.
void Type(HWND dialog, int id, const std::wstring& text) { SetDlgItemTextW(dialog, id, text.c_str()); }

// Runs a dialog while the seam hands its window to act. The seam has to exist before run starts
// and ends when this function returns. In each test act finishes by clicking IDOK or IDCANCEL, and
// that becomes the result.
INT_PTR RunWith(const std::function<INT_PTR()>& run, const std::function<void(HWND)>& act) {
    fw::DialogSeam::Handlers answer;
    answer.modal = act;
    fw::DialogSeam seam(answer);
    return run();
}

TEST(NameDlg, ShowsCaptionAndNameSelectedAndReturnsTheTrimmedName) {
    korv::SetUiLanguage(L"en");
    CNameDlg dialog(nullptr, L"Caption", L"Konfiguration 2");
    std::wstring caption, label, edit, ok, cancel;
    // Starts with values that differ from the expected 0 and 15, so a selection that was never
    // read can't pass.
    DWORD selStart = 1, selEnd = 0;
    LRESULT limit = 0;
    bool editFocused = false;
    const INT_PTR result =
        RunWith([&] { return dialog.Run(); },
                [&](HWND d) {
                    // Everything is read into locals while the dialog is open, because its
                    // controls are gone once Run returns. The comparisons follow afterwards.
                    caption = TextOf(d);
                    label = TextOf(GetDlgItem(d, korv::kNameLabelId));
                    edit = TextOf(GetDlgItem(d, korv::kNameEditId));
                    ok = TextOf(GetDlgItem(d, IDOK));
                    cancel = TextOf(GetDlgItem(d, IDCANCEL));
                    SendDlgItemMessageW(d, korv::kNameEditId, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                                        reinterpret_cast<LPARAM>(&selEnd));
                    limit = SendDlgItemMessageW(d, korv::kNameEditId, EM_GETLIMITTEXT, 0, 0);
                    editFocused = GetFocus() == GetDlgItem(d, korv::kNameEditId);
                    // Blanks and tabs at both ends must go, while the inner blanks and the
                    // ampersand must stay.
                    Type(d, korv::kNameEditId, L"  Arbeit & Spiel \t");
                    Click(d, IDOK);
                });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.Name(), L"Arbeit & Spiel");
    EXPECT_EQ(caption, L"Caption");
    EXPECT_EQ(label, korv::Tr(287));
    EXPECT_EQ(edit, L"Konfiguration 2");
    EXPECT_EQ(ok, korv::Tr(11));
    EXPECT_EQ(cancel, korv::Tr(12));
    EXPECT_EQ(selStart, 0u);
    // The whole of "Konfiguration 2" is selected: 13 letters, a blank and a digit make 15
    // characters, so typing replaces the suggestion.
    EXPECT_EQ(selEnd, 15u);
    EXPECT_EQ(limit, 60);
    EXPECT_TRUE(editFocused);
    // The interface language outlives the test, so it is set to German again for the tests that
    // follow.
    korv::SetUiLanguage(L"de");
}

TEST(NameDlg, ABlankNameKeepsTheDialogOpenAndCancelKeepsTheName) {
    CNameDlg dialog(nullptr, L"c", L"Alt");
    bool openAfterBlank = false;
    const INT_PTR result = RunWith([&] { return dialog.Run(); },
                                   [&](HWND d) {
                                       // Empty, blanks only and tabs mixed with blanks must each
                                       // be refused. If one of them were accepted, the dialog
                                       // would be gone before the check below.
                                       for (const wchar_t* blank : {L"", L"   ", L"\t \t"}) {
                                           Type(d, korv::kNameEditId, blank);
                                           Click(d, IDOK);
                                       }
                                       openAfterBlank = IsWindow(d) && IsWindowVisible(d);
                                       // A valid name is typed before cancelling, which shows that
                                       // only OK takes over the text and that Name() still gives
                                       // the one passed in.
                                       Type(d, korv::kNameEditId, L"Neu");
                                       Click(d, IDCANCEL);
                                   });
    EXPECT_TRUE(openAfterBlank);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.Name(), L"Alt");
}

// The last id breaks the numbering on purpose of the checks below: it stands at index 2 but is
// called profile-7, so an id worked out from the position would be noticed.
std::vector<Profile> ThreeProfiles() {
    return {Profile{L"profile-1", L"Eins", {}, {}}, Profile{L"profile-2", L"Zwei", {}, {}},
            Profile{L"profile-7", L"Sieben", {}, {}}};
}

TEST(NewDesktopDlg, OpensWithTheNameNewContextCheckedAndThePreselectedEntry) {
    korv::SetUiLanguage(L"en");
    const std::vector<Profile> profiles = ThreeProfiles();
    CNewDesktopDlg dialog(nullptr, L"Desktop 3", L"profile-2", &profiles);
    std::wstring caption, label, create, existing, name;
    std::vector<std::wstring> entries;
    LRESULT selected = -1;
    // Each flag starts as the opposite of what is expected, so the checks fail if the handler
    // never ran.
    bool listEnabled = true, createChecked = false, existingChecked = true, listEnabledAfter = false;
    const INT_PTR result =
        RunWith([&] { return dialog.Run(); },
                [&](HWND d) {
                    caption = TextOf(d);
                    label = TextOf(GetDlgItem(d, korv::kNewDesktopLabelId));
                    create = TextOf(GetDlgItem(d, korv::kNewDesktopCreateId));
                    existing = TextOf(GetDlgItem(d, korv::kNewDesktopExistingId));
                    name = TextOf(GetDlgItem(d, korv::kNewDesktopNameId));
                    HWND list = GetDlgItem(d, korv::kNewDesktopListId);
                    const int n = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
                    for (int i = 0; i < n; ++i) {
                        wchar_t text[128] = {};
                        SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                        entries.push_back(text);
                    }
                    selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
                    listEnabled = IsWindowEnabled(list);
                    createChecked = Checked(d, korv::kNewDesktopCreateId);
                    existingChecked = Checked(d, korv::kNewDesktopExistingId);
                    // The click is sent, not posted, so the dialog has already enabled the list
                    // when the next line looks.
                    ClickRadio(d, korv::kNewDesktopExistingId);
                    listEnabledAfter = IsWindowEnabled(list);
                    // CB_SETCURSEL sends no change notification to the dialog, so the choice
                    // counts only if the dialog asks the list for its selection itself. Index 2
                    // leads to profile-7.
                    SendMessageW(list, CB_SETCURSEL, 2, 0);
                    Type(d, korv::kNewDesktopNameId, L" Spiele ");
                    Click(d, IDOK);
                });
    EXPECT_EQ(caption, korv::Tr(935));
    EXPECT_EQ(label, korv::Tr(936));
    EXPECT_EQ(create, korv::Tr(937));
    EXPECT_EQ(existing, korv::Tr(938));
    EXPECT_EQ(name, L"Desktop 3");
    EXPECT_EQ(entries, (std::vector<std::wstring>{L"Eins", L"Zwei", L"Sieben"}));
    // The preselected profile-2 is the second entry, so its index is 1.
    EXPECT_EQ(selected, 1);
    EXPECT_FALSE(listEnabled);
    EXPECT_TRUE(createChecked);
    EXPECT_FALSE(existingChecked);
    EXPECT_TRUE(listEnabledAfter);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.Name(), L"Spiele");
    EXPECT_FALSE(dialog.CreateNew());
    EXPECT_EQ(dialog.ChosenId(), L"profile-7");
    korv::SetUiLanguage(L"de");
}

TEST(NewDesktopDlg, AnUnknownPreselectionShowsTheFirstEntryAndBlankNamesKeepItOpen) {
    const std::vector<Profile> profiles = ThreeProfiles();
    CNewDesktopDlg dialog(nullptr, L"x", L"profile-9", &profiles);
    LRESULT selected = -1;
    bool openAfterBlank = false;
    bool focusOnName = false;
    const INT_PTR result = RunWith([&] { return dialog.Run(); },
                                   [&](HWND d) {
                                       selected = SendDlgItemMessageW(d, korv::kNewDesktopListId, CB_GETCURSEL, 0, 0);
                                       // Switches to the existing configurations and back, so
                                       // CreateNew() must follow the last click.
                                       ClickRadio(d, korv::kNewDesktopExistingId);
                                       ClickRadio(d, korv::kNewDesktopCreateId);
                                       // The focus is moved away first, so finding it on the name
                                       // field afterwards shows that refusing the blank name put
                                       // it there.
                                       SetFocus(GetDlgItem(d, IDCANCEL));
                                       Type(d, korv::kNewDesktopNameId, L"  ");
                                       Click(d, IDOK);
                                       openAfterBlank = IsWindow(d) && IsWindowVisible(d);
                                       focusOnName = GetFocus() == GetDlgItem(d, korv::kNewDesktopNameId);
                                       Type(d, korv::kNewDesktopNameId, L"Neu");
                                       Click(d, IDOK);
                                   });
    // profile-9 is not in the list, so the selection falls back to index 0 instead of staying
    // empty.
    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(openAfterBlank);
    EXPECT_TRUE(focusOnName);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.Name(), L"Neu");
    EXPECT_TRUE(dialog.CreateNew());
    // The combo box's selection is handed back either way.
    EXPECT_EQ(dialog.ChosenId(), L"profile-1");
}

TEST(NewDesktopDlg, WithoutConfigurationsTheListStaysDisabled) {
    const std::vector<Profile> none;
    CNewDesktopDlg dialog(nullptr, L"x", L"", &none);
    bool listEnabled = true;
    const INT_PTR result = RunWith([&] { return dialog.Run(); },
                                   [&](HWND d) {
                                       // Choosing an existing configuration normally enables the
                                       // list. With no entries there is nothing to pick, so it
                                       // must stay disabled even then.
                                       ClickRadio(d, korv::kNewDesktopExistingId);
                                       listEnabled = IsWindowEnabled(GetDlgItem(d, korv::kNewDesktopListId));
                                       Click(d, IDCANCEL);
                                   });
    EXPECT_FALSE(listEnabled);
    EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
