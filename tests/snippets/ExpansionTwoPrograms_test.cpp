// Text expansion as the program runs it, with two other programs under the
// real keyboard: xdotool types into one of them, the real hook sees the keys,
// and the glue handles the match. Only the window the shortcut was typed into
// may change, and the user's clipboard stays as it was, formats and bytes.
#include "snippets/SnippetGlue.h"

#include "SnippetTestSupport.h"
#include "app/fakeshell/RealInput.h"
#include "snippets/ExpansionMessage.h"
#include "snippets/SnippetClipboard.h"
#include "snippets/SnippetInsertion.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using snippettest::PollUntil;
using snippettest::TargetProgram;

constexpr UINT kExpandMessage = WM_APP + 44;
const std::string kUserBytes("\x05\x00\x07 user", 8);

class TwoPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real keyboard input";
        korv::CancelClipboardJob();
        ASSERT_TRUE(owner.Create());
        owner.onMessage = [this](UINT msg, WPARAM, LPARAM lp) {
            if (msg != kExpandMessage) return;
            if (beforeHandling) beforeHandling();
            results.push_back(glue.OnExpand(owner.Hwnd(), lp));
        };
        ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"Nutzertext", kUserBytes));
        clipboardBefore = snippettest::ClipboardSnapshot(owner.Hwnd());
        ASSERT_TRUE(clipboardBefore);
    }
    void TearDown() override {
        glue.Stop();
        korv::CancelClipboardJob();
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
        glue.InstallHook(owner.Hwnd(), kExpandMessage, cfg);
        ASSERT_TRUE(glue.Expander().IsRunning());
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
    snippettest::OwnerWindow owner;
    std::function<void()> beforeHandling;
    std::vector<int> results;
    std::optional<std::vector<std::pair<UINT, std::string>>> clipboardBefore;
};

TEST_F(TwoPrograms, ATypedShortcutIsReplacedWhereItWasTyped) {
    TargetProgram first;
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(first.Activate());
    Typed(first, L"Wichtiger Text ");
    Install(L"paste");
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g space"));
    EXPECT_TRUE(first.WaitForText(L"Wichtiger Text Mit freundlichen Gruessen")) << first.Text().size();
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
    ASSERT_TRUE(second.Start());
    ASSERT_TRUE(first.Start());
    Typed(second, L"Anderes Dokument");
    ASSERT_TRUE(first.Activate());
    Typed(first, L"Wichtiger Text ");
    Install(L"paste");
    beforeHandling = [&] { EXPECT_TRUE(second.Activate()); };
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g space"));
    ASSERT_TRUE(PollUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<int>{korv::kExpansionAbandoned});
    EXPECT_TRUE(Settled(second, L"Anderes Dokument")) << second.Text().size();
    EXPECT_EQ(first.Text(), L"Wichtiger Text mfg");
    EXPECT_FALSE(korv::PendingClipboardJob().pending);
    EXPECT_TRUE(ClipboardAsBefore());
}

// Another program holds the clipboard open while the shortcut is replaced:
// the snippet is typed, and the clipboard is as it was once it lets go.
TEST_F(TwoPrograms, AClipboardHeldByAnotherProgramStaysAndTheSnippetIsTyped) {
    TargetProgram first;
    ASSERT_TRUE(first.Start());
    {
        TargetProgram holder;
        ASSERT_TRUE(holder.Start(L"holdclip"));
        ASSERT_TRUE(first.Activate());
        Typed(first, L"x ");
        Install(L"paste");
        ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g space"));
        EXPECT_TRUE(first.WaitForText(L"x Mit freundlichen Gruessen")) << first.Text().size();
        EXPECT_EQ(results, std::vector<int>{korv::kInsertInserted});
        EXPECT_FALSE(korv::PendingClipboardJob().pending);
        EXPECT_FALSE(snippettest::ClipboardSnapshot(owner.Hwnd())) << "the other program holds it";
    }
    ASSERT_TRUE(PollUntil([&] { return snippettest::ClipboardSnapshot(owner.Hwnd()).has_value(); }));
    EXPECT_TRUE(ClipboardAsBefore());
}

}  // namespace
