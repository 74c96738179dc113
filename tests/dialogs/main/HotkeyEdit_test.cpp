// The hotkey field: the text after each key as a table, and the field itself
// fed real key messages with the modifiers held in this thread's key state.
#include "dialogs/main/HotkeyEdit.h"

#include "core/Hotkey.h"

#include "fw/WindowText.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using korv::HotkeyTextAfterKey;

// Checks how a key press becomes hotkey text, first through the function HotkeyTextAfterKey and
// then through a real edit control taken over by CHotkeyEdit. In the window tests Hold() sets
// which keys count as held and Press() then sends the key message, in that order, because the
// message does not carry the modifiers. The text the field starts with serves as the sign that a
// key was ignored.
constexpr int kAlt = korv::kHotkeyAlt;
constexpr int kCtrl = korv::kHotkeyCtrl;
constexpr int kShift = korv::kHotkeyShift;
constexpr int kWin = korv::kHotkeyWin;

TEST(HotkeyTextAfterKey, UsableKeysWithAModifierMakeTheTextOthersLeaveIt) {
    struct Case {
        int key;
        int modifiers;
        const wchar_t* expected;
    };
    // The text before the key. A case that expects this same text back means the key was refused.
    const std::wstring current = L"ctrl+alt+b";
    // The text lists modifiers in the fixed order win, ctrl, alt, shift, however the flags are
    // combined. Backspace and Delete give an empty text with or without a modifier, and other keys
    // need at least one.
    for (const Case& c : {
             Case{VK_SPACE, kCtrl | kAlt, L"ctrl+alt+space"},
             Case{VK_F5, kShift, L"shift+f5"},
             Case{VK_F24, kCtrl, L"ctrl+f24"},
             Case{'7', kAlt, L"alt+7"},
             Case{'Z', kWin | kCtrl | kAlt | kShift, L"win+ctrl+alt+shift+z"},
             Case{VK_SPACE, kWin, L"win+space"},
             Case{VK_F5, 0, L"ctrl+alt+b"},           // no modifier
             Case{VK_HOME, kCtrl, L"ctrl+alt+b"},     // not a key a hotkey text names
             Case{VK_NUMPAD1, kCtrl, L"ctrl+alt+b"},  // nor this
             Case{VK_BACK, kCtrl, L""},               // clears, held keys or not
             Case{VK_DELETE, 0, L""},
         }) {
        EXPECT_EQ(HotkeyTextAfterKey(current, c.key, c.modifiers), c.expected) << c.key << " " << c.modifiers;
    }
}

// A parent window with one edit taken over by a CHotkeyEdit.
class HotkeyField : public ::testing::Test {
protected:
    void SetUp() override {
        parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 60, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent, nullptr);
        // The edit has to exist with its id before Attach, which gets only the parent and that id.
        ASSERT_NE(
            CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 150, 20, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)), GetModuleHandleW(nullptr), nullptr),
            nullptr);
        ASSERT_TRUE(field.Attach(parent, kId));
        // A valid combination that no test presses, so an unchanged text can be told from a newly
        // recorded one.
        field.SetText(L"ctrl+alt+f");
    }
    void TearDown() override {
        // The key state belongs to the thread and would outlast the window, so the keys are let go
        // before the next test runs.
        Hold({});
        DestroyWindow(parent);
    }

    // The keys held down for this thread, all others up.
    static void Hold(std::initializer_list<int> keys) {
        // Starts with every key up, so a call replaces the earlier state and does not add to it.
        // The high bit, 0x80, marks a key as down.
        BYTE state[256] = {};
        for (int k : keys)
            state[k] = 0x80;
        SetKeyboardState(state);
    }

    // SendMessageW returns only after the field has handled the key, so its text can be checked at
    // once. Keys pressed together with Alt need WM_SYSKEYDOWN, as Windows sends them.
    void Press(int key, UINT msg = WM_KEYDOWN) { SendMessageW(field.Hwnd(), msg, static_cast<WPARAM>(key), 1); }

    static constexpr int kId = 1207;
    HWND parent = nullptr;
    // The window is destroyed in TearDown, before this member goes, so the object has to outlive
    // its edit control.
    korv::CHotkeyEdit field;
};

TEST_F(HotkeyField, ModifiersAloneChangeNothingUntilAKeyCompletesThem) {
    // Each modifier arrives here as the pressed key itself, while it also counts as held. The
    // field must not record something like "ctrl" alone.
    Hold({VK_CONTROL, VK_LCONTROL});
    Press(VK_CONTROL);
    Hold({VK_CONTROL, VK_SHIFT});
    Press(VK_SHIFT);
    Hold({VK_MENU});
    Press(VK_MENU, WM_SYSKEYDOWN);
    Hold({VK_LWIN});
    Press(VK_LWIN);
    EXPECT_EQ(field.Text(), L"ctrl+alt+f");

    Hold({VK_CONTROL, VK_SHIFT});
    Press(VK_F5);
    EXPECT_EQ(field.Text(), L"ctrl+shift+f5");
    Hold({VK_MENU});
    Press('X', WM_SYSKEYDOWN);
    EXPECT_EQ(field.Text(), L"alt+x") << "Alt arrives as a system key";
}

TEST_F(HotkeyField, WinSpaceIsRecordedWithEitherWinKey) {
    Hold({VK_LWIN});
    Press(VK_SPACE);
    EXPECT_EQ(field.Text(), L"win+space");
    field.SetText(L"");
    // The right Win key must give the same "win" as the left one. The text was emptied before, so
    // the result can only come from this key press.
    Hold({VK_RWIN, VK_CONTROL});
    Press('1');
    EXPECT_EQ(field.Text(), L"win+ctrl+1");
}

TEST_F(HotkeyField, BackspaceAndDeleteClearAndTypedCharactersNeverArrive) {
    Hold({});
    Press(VK_F5);
    EXPECT_EQ(field.Text(), L"ctrl+alt+f") << "F5 alone is no combination";
    Hold({VK_CONTROL});
    Press(VK_HOME);
    EXPECT_EQ(field.Text(), L"ctrl+alt+f");
    // Characters come as WM_CHAR, separately from the key messages. If the edit took them they
    // would be typed into the hotkey text.
    for (wchar_t ch : {L'a', L'+', L' '})
        SendMessageW(field.Hwnd(), WM_CHAR, ch, 1);
    EXPECT_EQ(field.Text(), L"ctrl+alt+f");
    Hold({});
    // Tab, Enter and Escape without a modifier neither change nor clear the text, unlike
    // Backspace, which follows.
    Press(VK_TAB);
    Press(VK_RETURN);
    Press(VK_ESCAPE);
    EXPECT_EQ(field.Text(), L"ctrl+alt+f");
    Press(VK_BACK);
    EXPECT_EQ(field.Text(), L"");
    field.SetText(L"alt+1");
    Press(VK_DELETE);
    // Reads the window text directly, so the edit control itself must be empty and not just what
    // Text() reports.
    EXPECT_EQ(fw::WindowText(field.Hwnd()), L"");
}

}  // namespace
