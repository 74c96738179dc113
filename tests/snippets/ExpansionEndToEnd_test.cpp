// Text expansion with real key presses: xdotool types into the other program
// through the X server, so the keyboard hook sees them as the user's keys (not
// injected); the owner window replaces the typed shortcut by its snippet, and
// keys typed on meanwhile follow it. With the program's glue and two other
// programs: only the window the shortcut was typed into may change, and the
// user's clipboard stays as it was, formats and bytes, also when another
// program holds it across the restore.
#include "snippets/ExpansionMessage.h"

#include "SnippetTestSupport.h"
#include "app/fakeshell/RealInput.h"
#include "fw/DialogSeam.h"
#include "snippets/SnippetClipboard.h"
#include "snippets/SnippetGlue.h"
#include "snippets/SnippetInsertion.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using snippettest::PollUntil;
using snippettest::TargetProgram;

constexpr UINT kMatchMessage = WM_APP + 44;

// The owner window that receives the hook's matches, under real key presses.
class RealKeys : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real keyboard input";
        korv::CancelClipboardJob();
        ASSERT_TRUE(owner.Create());
        owner.onMessage = [this](UINT msg, WPARAM, LPARAM lp) {
            if (msg == kMatchMessage) results.push_back(Handle(lp));
        };
    }
    void TearDown() override { korv::CancelClipboardJob(); }
    bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }
    virtual int Handle(LPARAM token) = 0;

    snippettest::OwnerWindow owner;
    std::vector<int> results;
};

// The expander alone, with the insertion of a snippet list of the test's own.
class RealExpansion : public RealKeys {
protected:
    void SetUp() override {
        RealKeys::SetUp();
        if (!Ready()) return;
        ASSERT_TRUE(expander.Start(owner.Hwnd(), kMatchMessage));
        ASSERT_TRUE(target.Start());
        ASSERT_TRUE(target.TakeRealKeys());
    }
    void TearDown() override {
        expander.Stop();
        RealKeys::TearDown();
    }
    int Handle(LPARAM token) override {
        return korv::HandleSnippetExpansion(
            expander, token, [this](const korv::SnippetMatch& m, const korv::InsertGuard& guard) {
                if (m.index < 0 || static_cast<size_t>(m.index) >= snippets.size()) return korv::kInsertCancelled;
                return korv::InsertSnippet(owner.Hwnd(), m.window, mode, snippets[m.index], 0, m.length, guard);
            });
    }

    void Use(std::vector<std::pair<std::wstring, std::wstring>> list) {
        snippets.clear();
        std::vector<std::wstring> shortcuts;
        for (auto& [shortcut, text] : list) {
            korv::Snippet s;
            s.title = shortcut;
            s.shortcut = shortcut;
            s.text = text;
            snippets.push_back(s);
            shortcuts.push_back(shortcut);
        }
        expander.SetShortcuts(shortcuts);
    }

    korv::SnippetExpander expander;
    TargetProgram target;
    std::vector<korv::Snippet> snippets;
    std::wstring mode = L"type";
};

TEST_F(RealExpansion, ATypedShortcutIsReplacedByItsSnippet) {
    Use({{L"mfg", L"Mit freundlichen Gr\u00fc\u00dfen\nEva"}, {L"adr", L"Hauptstra\u00dfe 1"}});
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 G r u s s space m f g space"));
    EXPECT_TRUE(target.WaitForText(L"Gruss Mit freundlichen Gr\u00fc\u00dfen\r\nEva"))
        << testing::PrintToString(target.Text());
    EXPECT_EQ(results, std::vector<int>{korv::kInsertInserted});
}

TEST_F(RealExpansion, PastedWithTheCaretMarkAndTheClipboardBack) {
    mode = L"paste";
    ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"Nutzertext", "p"));
    Use({{L";gr", L"Gr\u00fc\u00dfe {cursor}aus Bonn"}});
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 x semicolon g r Return"));
    EXPECT_TRUE(target.WaitForText(L"xGr\u00fc\u00dfe aus Bonn")) << testing::PrintToString(target.Text());
    EXPECT_TRUE(target.WaitForCaret(7)) << target.Selection().first;
    EXPECT_TRUE(snippettest::PollUntil([] { return !korv::PendingClipboardJob().pending; }));
    EXPECT_EQ(snippettest::ClipboardText(owner.Hwnd()), std::wstring(L"Nutzertext"));
}

// The snippet's own typing is injected: it never enters the hook's buffer, so
// the shortcut inside the snippet does not expand once more.
TEST_F(RealExpansion, TheInsertionsOwnKeysAreNotCollected) {
    Use({{L"mfg", L"xy mfg"}});
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g Tab"));
    ASSERT_TRUE(target.WaitForText(L"xy mfg"))
        << testing::PrintToString(target.Text()) << " " << testing::PrintToString(results);
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 space z"));
    EXPECT_TRUE(target.WaitForText(L"xy mfg z")) << testing::PrintToString(target.Text());
    EXPECT_EQ(results, std::vector<int>{korv::kInsertInserted});
}

// Nothing inserted: the swallowed end key comes back, so the typing stands.
TEST_F(RealExpansion, ACancelledDialogGivesTheEndKeyBack) {
    Use({{L"mfg", L"Hallo {?Name}"}});
    fw::DialogSeam::Handlers cancel;
    cancel.modal = [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); };
    fw::DialogSeam seam(cancel);
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g space"));
    EXPECT_TRUE(target.WaitForText(L"mfg ")) << testing::PrintToString(target.Text());
    EXPECT_EQ(results, std::vector<int>{korv::kInsertCancelled});
    // The next word goes on as typed.
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 o k"));
    EXPECT_TRUE(target.WaitForText(L"mfg ok")) << testing::PrintToString(target.Text());
}

// Typed on right after the end key, at 60 and 80 ms a key: the keys typed
// after it wait and follow the snippet, or, when the insertion is given up,
// follow the end key as typed. None is lost, erased or put ahead of the erase.
TEST_F(RealExpansion, KeysTypedRightAfterTheEndKeyFollowTheSnippet) {
    Use({{L";sig", L"Eva Muster"}});
    for (int delay : {60, 80}) {
        SCOPED_TRACE(delay);
        target.SetText(L"");
        results.clear();
        ASSERT_TRUE(
            fakeshell::Xdotool(L"key --delay " + std::to_wstring(delay) + L" a space semicolon s i g space x y z"));
        const std::wstring inserted = L"a Eva Musterxyz";
        const std::wstring asTyped = L"a ;sig xyz";
        EXPECT_TRUE(PollUntil([&] {
            const std::wstring text = target.Text();
            return text == inserted || text == asTyped;
        })) << testing::PrintToString(target.Text());
        ASSERT_TRUE(PollUntil([&] { return !results.empty() && !expander.Holding(); }));
        // Nothing more is on its way: a key typed now comes right behind.
        const std::wstring text = target.Text();
        ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 period"));
        EXPECT_TRUE(target.WaitForText(text + L".")) << testing::PrintToString(target.Text());
        EXPECT_EQ(results.size(), 1u);
    }
}

TEST_F(RealExpansion, NothingIsCollectedInAPasswordField) {
    snippettest::TargetProgram secret;
    ASSERT_TRUE(secret.Start(L"password"));
    ASSERT_TRUE(secret.TakeRealKeys());
    Use({{L"mfg", L"nie"}});
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g space x"));
    // A password field tells other programs its length only.
    EXPECT_TRUE(snippettest::PollUntil([&] { return secret.TextLength() == 5; }));
    EXPECT_TRUE(results.empty());
    // The same keys in a plain field expand (a program started now has the
    // X server's keyboard focus too).
    snippettest::TargetProgram plain;
    ASSERT_TRUE(plain.Start());
    ASSERT_TRUE(plain.TakeRealKeys());
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g space"));
    EXPECT_TRUE(plain.WaitForText(L"nie")) << testing::PrintToString(plain.Text());
}

const std::string kUserBytes("\x05\x00\x07 user", 8);

// The program's glue with the real hook, beside one or two other programs.
class TwoPrograms : public RealKeys {
protected:
    void SetUp() override {
        RealKeys::SetUp();
        if (!Ready()) return;
        ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"Nutzertext", kUserBytes));
        clipboardBefore = snippettest::ClipboardSnapshot(owner.Hwnd());
        ASSERT_TRUE(clipboardBefore);
    }
    void TearDown() override {
        glue.Stop();
        RealKeys::TearDown();
    }
    int Handle(LPARAM token) override {
        if (beforeHandling) beforeHandling();
        return glue.OnExpand(owner.Hwnd(), token);
    }

    // One snippets area with "mfg" in the given mode.
    void Install(const std::wstring& mode) {
        korv::Config cfg;
        cfg.snippetExpand = true;
        korv::AreaCfg area;
        area.id = L"s";
        area.kind = L"snippets";
        area.snippetMode = mode;
        area.snippetText = L"@kuerzel: mfg\nGruss\nMit freundlichen Gruessen";
        cfg.areas = {area};
        glue.InstallHook(owner.Hwnd(), kMatchMessage, cfg);
        ASSERT_TRUE(glue.Expander().IsRunning());
    }
    // The first program in front, the second behind it, each with its text.
    static bool TwoWindows(TargetProgram& first, TargetProgram& second) {
        if (!second.Start() || !first.Start()) return false;
        Typed(second, L"Anderes Dokument");
        if (!first.TakeRealKeys()) return false;
        Typed(first, L"Wichtiger Text ");
        return true;
    }
    static void Typed(const TargetProgram& p, const std::wstring& text) {
        p.SetText(text);
        SendMessageW(p.Edit(), EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
    }
    // A key typed now into the foreground program reaches it after any input
    // sent before: once it shows, nothing sent earlier is still on its way.
    static bool Settled(const TargetProgram& p, const std::wstring& before) {
        return fakeshell::Xdotool(L"key --delay 80 period") && p.WaitForText(before + L".");
    }
    bool ClipboardAsBefore() { return snippettest::ClipboardSnapshot(owner.Hwnd()) == clipboardBefore; }

    korv::SnippetGlue glue;
    std::function<void()> beforeHandling;
    std::optional<std::vector<std::pair<UINT, std::string>>> clipboardBefore;
};

TEST_F(TwoPrograms, ATypedShortcutIsReplacedWhereItWasTyped) {
    TargetProgram first;
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(first.TakeRealKeys());
    Typed(first, L"Wichtiger Text ");
    Install(L"paste");
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g space"));
    EXPECT_TRUE(first.WaitForText(L"Wichtiger Text Mit freundlichen Gruessen")) << testing::PrintToString(first.Text());
    EXPECT_EQ(results, std::vector<int>{korv::kInsertInserted});
    EXPECT_TRUE(PollUntil([] { return !korv::PendingClipboardJob().pending; }));
    EXPECT_TRUE(ClipboardAsBefore());
}

// The user switches to another program between the end key and the
// insertion: nothing is erased or pasted there, and nothing reaches the
// window left behind either.
TEST_F(TwoPrograms, AForegroundSwitchBeforeTheInsertionChangesNeitherWindow) {
    TargetProgram first;
    TargetProgram second;
    ASSERT_TRUE(TwoWindows(first, second));
    Install(L"paste");
    // The user switches once the typed keys show: a key still in the first
    // program's queue when it loses the focus goes nowhere (under Wine it is
    // dropped when the program next reads its input).
    beforeHandling = [&] {
        EXPECT_TRUE(first.WaitForText(L"Wichtiger Text mfg")) << testing::PrintToString(first.Text());
        EXPECT_TRUE(second.Activate());
    };
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g space"));
    ASSERT_TRUE(PollUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<int>{korv::kExpansionAbandoned});
    EXPECT_TRUE(Settled(second, L"Anderes Dokument")) << testing::PrintToString(second.Text());
    EXPECT_EQ(first.Text(), L"Wichtiger Text mfg");
    EXPECT_FALSE(korv::PendingClipboardJob().pending);
    EXPECT_TRUE(ClipboardAsBefore());
}

// The user switches to another program while the typed shortcut is erased.
// The system hands the events of one SendInput call to whatever window is in
// front as each comes up; the seam sends them one at a time and switches
// once the first Backspace has reached the window, as such a switch would.
// The other program's text stays as it was, nothing pulls the window left
// behind to the front again, and it keeps what was erased until then.
TEST_F(TwoPrograms, AWindowSwitchDuringTheBackspacesLeavesTheOtherProgramAlone) {
    TargetProgram first;
    TargetProgram second;
    ASSERT_TRUE(TwoWindows(first, second));
    Install(L"type");
    bool switched = false;
    korv::SnippetPlatform oneByOne;
    oneByOne.sendInput = [&](const INPUT* events, UINT count) {
        for (UINT i = 0; i < count; ++i) {
            if (SendInput(1, const_cast<INPUT*>(events + i), sizeof(INPUT)) != 1) return i;
            const bool backspaceUp = events[i].ki.wVk == VK_BACK && (events[i].ki.dwFlags & KEYEVENTF_KEYUP);
            if (backspaceUp && !switched) {
                switched = true;
                EXPECT_TRUE(first.WaitForText(L"Wichtiger Text mf"));
                EXPECT_TRUE(second.Activate());
            }
        }
        return count;
    };
    korv::SnippetPlatformSeam seam(oneByOne);
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g space"));
    ASSERT_TRUE(PollUntil([&] { return !results.empty(); }));
    EXPECT_TRUE(switched);
    EXPECT_EQ(results, std::vector<int>{korv::kInsertStopped});
    EXPECT_TRUE(Settled(second, L"Anderes Dokument")) << testing::PrintToString(second.Text());
    EXPECT_EQ(first.Text(), L"Wichtiger Text mf");
    EXPECT_EQ(GetForegroundWindow(), second.Window());
    EXPECT_TRUE(ClipboardAsBefore());
}

// Another program takes the clipboard right after the paste and holds it
// past the moment the user's clipboard is due back: the restore tries again
// and puts every format back once the program lets go.
TEST_F(TwoPrograms, AClipboardHeldAcrossTheRestoreComesBackWhole) {
    TargetProgram first;
    ASSERT_TRUE(first.Start(L"holdafterpaste"));
    ASSERT_TRUE(first.TakeRealKeys());
    Typed(first, L"x ");
    Install(L"paste");
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g space"));
    EXPECT_TRUE(first.WaitForText(L"x Mit freundlichen Gruessen")) << first.Text().size();
    ASSERT_TRUE(first.WaitForTitle(L"holding"));
    // The restore came due and found the clipboard held.
    ASSERT_TRUE(PollUntil([] { return korv::PendingClipboardJob().failedTries >= 1; }));
    first.LetGoOfClipboard();
    EXPECT_TRUE(PollUntil([&] { return ClipboardAsBefore(); }));
    EXPECT_FALSE(korv::PendingClipboardJob().pending);
}

// Another program holds the clipboard open while the shortcut is replaced:
// the snippet is typed, and the clipboard is as it was once it lets go.
TEST_F(TwoPrograms, AClipboardHeldByAnotherProgramStaysAndTheSnippetIsTyped) {
    TargetProgram first;
    ASSERT_TRUE(first.Start());
    {
        TargetProgram holder;
        ASSERT_TRUE(holder.Start(L"holdclip"));
        ASSERT_TRUE(first.TakeRealKeys());
        Typed(first, L"x ");
        Install(L"paste");
        ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g space"));
        EXPECT_TRUE(first.WaitForText(L"x Mit freundlichen Gruessen")) << testing::PrintToString(first.Text());
        EXPECT_EQ(results, std::vector<int>{korv::kInsertInserted});
        EXPECT_FALSE(korv::PendingClipboardJob().pending);
        EXPECT_FALSE(snippettest::ClipboardSnapshot(owner.Hwnd())) << "the other program holds it";
    }
    ASSERT_TRUE(PollUntil([&] { return snippettest::ClipboardSnapshot(owner.Hwnd()).has_value(); }));
    EXPECT_TRUE(ClipboardAsBefore());
}

}  // namespace
