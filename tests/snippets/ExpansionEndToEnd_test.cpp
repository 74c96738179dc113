// Text expansion with real key presses: xdotool types into the other program
// through the X server, so the keyboard hook sees them as the user's keys (not
// injected); the owner window replaces the typed shortcut by its snippet.
#include "snippets/ExpansionMessage.h"

#include "SnippetTestSupport.h"
#include "app/fakeshell/RealInput.h"
#include "fw/DialogSeam.h"
#include "snippets/PasteTarget.h"
#include "snippets/SnippetClipboard.h"
#include "snippets/SnippetInsertion.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kMatchMessage = WM_APP + 44;

class RealExpansion : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real keyboard input";
        korv::CancelClipboardJob();
        ASSERT_TRUE(owner.Create());
        owner.onMessage = [this](UINT msg, WPARAM, LPARAM lp) {
            if (msg != kMatchMessage) return;
            results.push_back(korv::HandleSnippetExpansion(expander, lp, [this](const korv::SnippetMatch& m) {
                if (m.index < 0 || static_cast<size_t>(m.index) >= snippets.size()) return korv::kInsertCancelled;
                const HWND target = korv::GetPasteTarget();
                if (!target) return korv::kInsertCancelled;
                return korv::InsertSnippet(owner.Hwnd(), target, mode, snippets[m.index], 0, m.length);
            }));
        };
        ASSERT_TRUE(expander.Start(owner.Hwnd(), kMatchMessage));
        ASSERT_TRUE(target.Start());
        ASSERT_TRUE(target.Activate());
    }
    void TearDown() override {
        expander.Stop();
        korv::CancelClipboardJob();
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

    snippettest::OwnerWindow owner;
    korv::SnippetExpander expander;
    snippettest::TargetProgram target;
    std::vector<korv::Snippet> snippets;
    std::wstring mode = L"type";
    std::vector<int> results;
};

TEST_F(RealExpansion, ATypedShortcutIsReplacedByItsSnippet) {
    Use({{L"mfg", L"Mit freundlichen Gr\u00fc\u00dfen\nEva"}, {L"adr", L"Hauptstra\u00dfe 1"}});
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 G r u s s space m f g space"));
    EXPECT_TRUE(target.WaitForText(L"Gruss Mit freundlichen Gr\u00fc\u00dfen\r\nEva")) << target.Text().size();
    EXPECT_EQ(results, std::vector<int>{korv::kInsertInserted});
}

TEST_F(RealExpansion, PastedWithTheCaretMarkAndTheClipboardBack) {
    mode = L"paste";
    ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"Nutzertext", "p"));
    Use({{L";gr", L"Gr\u00fc\u00dfe {cursor}aus Bonn"}});
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 x semicolon g r Return"));
    EXPECT_TRUE(target.WaitForText(L"xGr\u00fc\u00dfe aus Bonn"));
    EXPECT_TRUE(target.WaitForCaret(7)) << target.Selection().first;
    EXPECT_TRUE(snippettest::PollUntil([] { return !korv::PendingClipboardJob().pending; }));
    EXPECT_EQ(snippettest::ClipboardText(owner.Hwnd()), std::wstring(L"Nutzertext"));
}

// The snippet's own typing is injected: it never enters the hook's buffer, so
// the shortcut inside the snippet does not expand once more.
TEST_F(RealExpansion, TheInsertionsOwnKeysAreNotCollected) {
    Use({{L"mfg", L"xy mfg"}});
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g Tab"));
    ASSERT_TRUE(target.WaitForText(L"xy mfg"));
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 space z"));
    EXPECT_TRUE(target.WaitForText(L"xy mfg z"));
    EXPECT_EQ(results, std::vector<int>{korv::kInsertInserted});
}

// Nothing inserted: the swallowed end key comes back, so the typing stands.
TEST_F(RealExpansion, ACancelledDialogGivesTheEndKeyBack) {
    Use({{L"mfg", L"Hallo {?Name}"}});
    fw::DialogSeam::Handlers cancel;
    cancel.modal = [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); };
    fw::DialogSeam seam(cancel);
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g space"));
    EXPECT_TRUE(target.WaitForText(L"mfg "));
    EXPECT_EQ(results, std::vector<int>{korv::kInsertCancelled});
    // The next word goes on as typed.
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 o k"));
    EXPECT_TRUE(target.WaitForText(L"mfg ok"));
}

TEST_F(RealExpansion, NothingIsCollectedInAPasswordField) {
    snippettest::TargetProgram secret;
    ASSERT_TRUE(secret.Start(L"password"));
    ASSERT_TRUE(secret.Activate());
    Use({{L"mfg", L"nie"}});
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g space x"));
    // A password field tells other programs its length only.
    EXPECT_TRUE(snippettest::PollUntil([&] { return secret.TextLength() == 5; }));
    EXPECT_TRUE(results.empty());
    // The same keys in a plain field expand (a program started now has the
    // X server's keyboard focus too).
    snippettest::TargetProgram plain;
    ASSERT_TRUE(plain.Start());
    ASSERT_TRUE(plain.Activate());
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g space"));
    EXPECT_TRUE(plain.WaitForText(L"nie"));
}

}  // namespace
