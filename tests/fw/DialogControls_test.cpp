/*
 * Drives the control wrappers against live Windows controls in one real dialog, so the
 * expectations check what the controls themselves hold. The fixture builds a template in memory
 * and creates a fresh modeless dialog from it for each test, which then binds wrappers to the
 * children by dialog handle and control id. Tests may therefore change the controls freely. Raw
 * messages appear where a state has to be set or read without going through the wrapper.
 */
#include <gtest/gtest.h>

#include "fw/Controls.h"
#include "fw/Dialog.h"
#include "fw/DialogTestTemplate.h"

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

// The ids must differ from each other, because a wrapper finds its control by dialog handle and id
// alone.
enum : int {
    kEdit = 100,
    kCheck = 101,
    kCombo = 102,
    kList = 103,
    kMultiList = 104,
    kListView = 105,
    kTab = 106,
    kTrack = 107,
    kBuddy = 108,
    kUpDown = 109,
    kDate = 110,
    kLabel = 111,
    kTriState = 112,
};

// m_dialog is declared after m_tmpl and so is destroyed first: the template's words outlive the
// dialog made from them.
class DialogControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This has to come before Create: a template that names an unregistered window class makes
        // the dialog's creation fail.
        korvtest::EnsureGuiEnvironment();
        m_tmpl.Add(korvtest::kEditClass, kEdit, L"", WS_BORDER | ES_AUTOHSCROLL, 5, 5, 100, 12)
            .Add(korvtest::kButtonClass, kCheck, L"Check", BS_AUTOCHECKBOX, 5, 20, 60, 10)
            .Add(korvtest::kButtonClass, kTriState, L"Three", BS_AUTO3STATE, 70, 20, 60, 10)
            .Add(korvtest::kComboBoxClass, kCombo, L"", CBS_DROPDOWNLIST | WS_VSCROLL, 5, 35, 100, 60)
            .Add(korvtest::kListBoxClass, kList, L"", WS_BORDER | LBS_NOTIFY, 5, 55, 60, 40)
            .Add(korvtest::kListBoxClass, kMultiList, L"", WS_BORDER | LBS_EXTENDEDSEL, 70, 55, 60, 40)
            .Add(WC_LISTVIEWW, kListView, L"", WS_BORDER | LVS_REPORT, 5, 100, 150, 50)
            .Add(WC_TABCONTROLW, kTab, L"", 0, 5, 155, 150, 40)
            .Add(TRACKBAR_CLASSW, kTrack, L"", TBS_HORZ, 5, 200, 100, 15)
            .Add(korvtest::kEditClass, kBuddy, L"", WS_BORDER | ES_NUMBER, 110, 200, 40, 12)
            .Add(UPDOWN_CLASSW, kUpDown, L"", UDS_SETBUDDYINT | UDS_ARROWKEYS, 150, 200, 10, 12)
            .Add(DATETIMEPICK_CLASSW, kDate, L"", DTS_SHORTDATEFORMAT, 5, 220, 100, 14)
            .Add(korvtest::kStaticClass, kLabel, L"Label", SS_LEFT, 110, 220, 50, 10);
        // Data() rebuilds the word buffer and returns a pointer into m_tmpl, so the pointer is
        // good only while the builder lives and is not built again.
        m_dialog = std::make_unique<fw::Dialog>(fw::DialogTemplate::FromMemory(m_tmpl.Data()));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // dialog.
        ASSERT_TRUE(m_dialog->Create(nullptr));
    }
    HWND Dlg() const { return m_dialog->Hwnd(); }

    korvtest::DialogTemplateBuilder m_tmpl{WS_POPUP, 200, 240};
    std::unique_ptr<fw::Dialog> m_dialog;
};

TEST_F(DialogControlsTest, TextAndState) {
    fw::EditBox edit(Dlg(), kEdit);
    ASSERT_TRUE(edit);
    // 312 characters, some outside ASCII: a read through a 256-character buffer or a narrow code
    // page would not give the same text back.
    const std::wstring text = L"Grüße, 日本 – " + std::wstring(300, L'x');
    edit.SetText(text);
    EXPECT_EQ(edit.Text(), text);
    edit.SetText(L"");
    EXPECT_EQ(edit.Text(), L"");
    edit.Enable(false);
    EXPECT_FALSE(edit.IsEnabled());
    edit.Enable(true);
    edit.Show(false);
    EXPECT_FALSE(edit.IsVisible());
    EXPECT_EQ(edit.Id(), kEdit);

    fw::StaticText label(Dlg(), kLabel);
    EXPECT_EQ(label.Text(), L"Label");

    // No control has this id. The wrapper then tests false, reads give empty values and writes do
    // nothing, so callers need no check before each call.
    fw::EditBox missing(Dlg(), 4242);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.Text(), L"");
    missing.SetText(L"nothing happens");
    EXPECT_FALSE(missing.IsEnabled());
    EXPECT_EQ(missing.Int(), std::nullopt);
}

TEST_F(DialogControlsTest, EditNumbers) {
    fw::EditBox edit(Dlg(), kEdit);
    struct Case {
        const wchar_t* text;
        std::optional<int> value;
    };
    // The whole text must be one number: blanks around it are accepted, blanks or letters within
    // it are not. 2147483648 is one above INT_MAX, and the twenty nines do not fit 64 bits either,
    // so an overflow must give no value rather than a wrapped or clamped one.
    const Case cases[] = {
        {L"12", 12},
        {L"  -7 ", -7},
        {L"+3", 3},
        {L"0", 0},
        {L"2147483647", INT_MAX},
        {L"-2147483648", INT_MIN},
        {L"2147483648", std::nullopt},
        {L"99999999999999999999", std::nullopt},
        {L"", std::nullopt},
        {L"-", std::nullopt},
        {L"1.5", std::nullopt},
        {L"12a", std::nullopt},
        {L"1 2", std::nullopt},
    };
    for (const Case& c : cases) {
        edit.SetText(c.text);
        EXPECT_EQ(edit.Int(), c.value) << std::string(c.text, c.text + wcslen(c.text));
    }
    edit.SetInt(-45);
    EXPECT_EQ(edit.Text(), L"-45");
}

TEST_F(DialogControlsTest, CheckBoxes) {
    fw::CheckBox check(Dlg(), kCheck);
    EXPECT_FALSE(check.IsChecked());
    check.SetChecked(true);
    EXPECT_TRUE(check.IsChecked());
    EXPECT_EQ(check.State(), BST_CHECKED);
    fw::CheckBox three(Dlg(), kTriState);
    // Only a three-state button offers the indeterminate state, hence the second box. It must not
    // count as checked.
    three.SetState(BST_INDETERMINATE);
    EXPECT_EQ(three.State(), BST_INDETERMINATE);
    EXPECT_FALSE(three.IsChecked());
}

TEST_F(DialogControlsTest, ComboBox) {
    fw::ComboBox combo(Dlg(), kCombo);
    EXPECT_EQ(combo.Selected(), -1);
    EXPECT_EQ(combo.Add(L"eins", 11), 0);
    EXPECT_EQ(combo.Add(L"zwei", 22), 1);
    EXPECT_EQ(combo.Count(), 2);
    combo.Select(1);
    EXPECT_EQ(combo.Selected(), 1);
    EXPECT_EQ(combo.ItemText(1), L"zwei");
    EXPECT_EQ(combo.ItemData(1), 22);
    EXPECT_EQ(combo.ItemText(5), L"");
    EXPECT_EQ(combo.FindExact(L"zwei"), 1);
    // A prefix is no match: "zw" would find "zwei" in a search by beginning.
    EXPECT_EQ(combo.FindExact(L"zw"), -1);
    combo.Clear();
    EXPECT_EQ(combo.Count(), 0);
    EXPECT_EQ(combo.Selected(), -1);
}

TEST_F(DialogControlsTest, ListBoxes) {
    fw::ListBox list(Dlg(), kList);
    list.Add(L"a", 1);
    list.Add(L"b", 2);
    // The list becomes first, a, b, so index 2 below is "b" with its data 2.
    EXPECT_EQ(list.Insert(0, L"first"), 0);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.ItemText(0), L"first");
    EXPECT_EQ(list.ItemData(2), 2);
    EXPECT_EQ(list.Selected(), -1);
    list.Select(2);
    EXPECT_EQ(list.Selected(), 2);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 2);

    fw::ListBox multi(Dlg(), kMultiList);
    for (const wchar_t* s : {L"x", L"y", L"z"})
        multi.Add(s);
    // LB_SETSEL works on multiple-selection lists only. Leaving out the middle row shows that the
    // result is a set of rows and not a range.
    SendMessageW(multi.Hwnd(), LB_SETSEL, TRUE, 0);
    SendMessageW(multi.Hwnd(), LB_SETSEL, TRUE, 2);
    EXPECT_EQ(multi.SelectedItems(), (std::vector<int>{0, 2}));
}

TEST_F(DialogControlsTest, ListView) {
    fw::ListView view(Dlg(), kListView);
    // The check boxes are state images that this style adds, so it must be set before SetChecked.
    view.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    EXPECT_EQ(view.AddColumn(L"Name", 80), 0);
    EXPECT_EQ(view.AddColumn(L"Size", 40, LVCFMT_RIGHT), 1);
    EXPECT_EQ(view.ColumnCount(), 2);
    EXPECT_EQ(view.AddItem(L"one", 100), 0);
    EXPECT_EQ(view.AddItem(L"two", 200), 1);
    // The rows are now zero, one, two with data 50, 100, 200; the row numbers below count from
    // this order.
    EXPECT_EQ(view.InsertItem(0, L"zero", 50), 0);
    // The control cuts a text to the buffer it is given, so 1000 characters show whether the
    // wrapper reads all of it.
    const std::wstring longText(1000, L'ä');
    view.SetItemText(1, 1, longText);
    EXPECT_EQ(view.ItemText(1, 0), L"one");
    EXPECT_EQ(view.ItemText(1, 1), longText);
    EXPECT_EQ(view.ItemData(2), 200);
    EXPECT_EQ(view.Count(), 3);
    EXPECT_EQ(view.Selected(), -1);
    view.Select(2);
    EXPECT_EQ(view.Selected(), 2);
    // The control allows several selected rows, so row 2 would stay selected if Select did not
    // clear the others.
    view.Select(1);
    EXPECT_EQ(view.SelectedItems(), (std::vector<int>{1}));
    view.SetChecked(0, true);
    EXPECT_TRUE(view.IsChecked(0));
    EXPECT_FALSE(view.IsChecked(1));
    view.DeleteItem(0);
    EXPECT_EQ(view.ItemText(0, 0), L"one");
    view.Clear();
    EXPECT_EQ(view.Count(), 0);
}

TEST_F(DialogControlsTest, TabsTrackbarUpDownAndDate) {
    fw::TabControl tab(Dlg(), kTab);
    EXPECT_EQ(tab.Add(L"A"), 0);
    EXPECT_EQ(tab.Add(L"B"), 1);
    tab.Select(1);
    EXPECT_EQ(tab.Selected(), 1);
    const RECT page = tab.PageRect();
    // Both rectangles must be in the dialog's client coordinates, or the comparison means nothing.
    const RECT whole = korvtest::RectInParent(tab.Hwnd());
    EXPECT_GT(page.top, whole.top) << "the page lies below the tabs";
    EXPECT_LE(page.bottom, whole.bottom);

    fw::Trackbar track(Dlg(), kTrack);
    track.SetRange(10, 20);
    // 25 lies above the range 10 to 20 and is clamped to 20.
    track.SetPosition(25);
    EXPECT_EQ(track.Position(), 20);
    track.SetPosition(12);
    EXPECT_EQ(track.Position(), 12);

    fw::UpDown spin(Dlg(), kUpDown);
    // The template does not pair the two controls, so the buddy is set here. The up-down control
    // then takes its position from the buddy's text, which is how "30" becomes position 30.
    SendMessageW(spin.Hwnd(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(Dlg(), kBuddy)), 0);
    spin.SetRange(1, 50);
    spin.SetPosition(7);
    EXPECT_EQ(spin.Position(), 7);
    SetDlgItemTextW(Dlg(), kBuddy, L"30");
    EXPECT_EQ(spin.Position(), 30);

    fw::DateTimePicker date(Dlg(), kDate);
    SYSTEMTIME t{};
    // A leap day: 29 February exists in 2024, so the control has to accept it.
    t.wYear = 2024;
    t.wMonth = 2;
    t.wDay = 29;
    t.wHour = 13;
    t.wMinute = 5;
    date.SetFormat(L"yyyy-MM-dd HH:mm");
    date.SetTime(t);
    const std::optional<SYSTEMTIME> got = date.Time();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->wYear, 2024);
    EXPECT_EQ(got->wMonth, 2);
    EXPECT_EQ(got->wDay, 29);
    EXPECT_EQ(got->wHour, 13);
    EXPECT_EQ(got->wMinute, 5);
}

TEST_F(DialogControlsTest, Tooltip) {
    fw::Tooltip tip;
    ASSERT_TRUE(tip.Create(Dlg()));
    EXPECT_FALSE(tip.Create(Dlg())) << "only once";
    tip.AddTool(GetDlgItem(Dlg(), kEdit), L"Type a name");
    tip.SetMaxWidth(200);
    // One tool, so neither the refused second Create nor SetMaxWidth added another.
    EXPECT_EQ(SendMessageW(tip.Hwnd(), TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(GetWindow(tip.Hwnd(), GW_OWNER), Dlg());
}

}  // namespace
