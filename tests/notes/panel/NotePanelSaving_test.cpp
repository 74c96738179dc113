// How the real panel tries saves again and reports changes made for others:
// after a failed save only the retry timer tries again, however the user goes
// on typing; a reminder change that waits for the panel's modal window
// reports its outcome once it has run.
#include "fw/MessageBoxSeam.h"
#include "notes/panel/NotePanelFixture.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::CNotePanel;
using korvtest::ReadText;

constexpr const wchar_t* kAlpha = korvtest::kAlphaId;
constexpr const wchar_t* kBeta = korvtest::kBetaId;

class NotePanelSaving : public korvtest::NotePanelFixture {};

}  // namespace

TEST_F(NotePanelSaving, AfterAFailedSaveTypingWaitsForTheRetryTimer) {
    ASSERT_TRUE(Create());
    const HWND editor = panel.Field(CNotePanel::kEditorId);
    korvtest::TypeInto(editor, L"a");
    ASSERT_TRUE(SetFileAttributesW(NotePath(kAlpha).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(panel.FlushSave());
    ASSERT_TRUE(panel.SaveFailed());
    EXPECT_EQ(panel.SaveTimerDelay(), CNotePanel::kRetryDelayMs);
    ASSERT_TRUE(SetFileAttributesW(NotePath(kAlpha).c_str(), FILE_ATTRIBUTE_NORMAL));

    // Long enough after the first change for a save while typing; the title
    // field's changes are the same.
    ticks += CNotePanel::kSaveWhileTypingMs + 1;
    korvtest::TypeInto(editor, L"b");
    korvtest::TypeInto(panel.Field(CNotePanel::kTitleId), L"c");
    EXPECT_EQ(panel.SaveTimerDelay(), CNotePanel::kRetryDelayMs);
    EXPECT_TRUE(panel.Dirty());
    EXPECT_EQ(ReadText(NotePath(kAlpha)).find(L"abfirst body"), std::wstring::npos);

    SendMessageW(panel.Hwnd(), WM_TIMER, CNotePanel::kTimerSave, 0);
    EXPECT_FALSE(panel.SaveFailed());
    EXPECT_NE(ReadText(NotePath(kAlpha)).find(L"abfirst body"), std::wstring::npos);
    // Saved again, typing saves after the short delay as before.
    korvtest::TypeInto(editor, L"d");
    EXPECT_EQ(panel.SaveTimerDelay(), CNotePanel::kSaveDelayMs);
}

// The change arrives while one of the panel's message boxes is up, as from
// the main window's reminder alert.
TEST_F(NotePanelSaving, AReminderChangeThatWaitsForAModalWindowReportsItsOutcomeOnceItHasRun) {
    ASSERT_TRUE(Create());
    const struct {
        const wchar_t* name;
        bool writable;
    } cases[] = {{L"refused", false}, {L"stored", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> outcomes;
        bool answered = true;
        const int64_t before = panel.Store().Get(kBeta)->remind;
        if (!c.writable) {
            ASSERT_TRUE(SetFileAttributesW(NotePath(kBeta).c_str(), FILE_ATTRIBUTE_READONLY));
        }
        {
            fw::MessageBoxSeam inside([&](HWND, const std::wstring&, const std::wstring&, UINT) {
                answered = panel.SetReminder(kBeta, 9000, L"", [&](bool saved) { outcomes.push_back(saved); });
                return IDOK;
            });
            panel.OpenLink(korv::LinkTarget{korv::LinkTarget::kNotOpenable, L"ftp://x"});
        }
        EXPECT_FALSE(answered) << "no outcome before it has run";
        EXPECT_TRUE(outcomes.empty());
        ASSERT_TRUE(korvtest::PumpUntil([&] { return !outcomes.empty(); }));
        EXPECT_EQ(outcomes, std::vector<bool>{c.writable});
        EXPECT_EQ(panel.Store().Get(kBeta)->remind, c.writable ? 9000 : before);
        SetFileAttributesW(NotePath(kBeta).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // A change made at once reports the same way.
    std::vector<bool> outcomes;
    EXPECT_TRUE(panel.SetReminder(kBeta, 0, L"", [&](bool saved) { outcomes.push_back(saved); }));
    EXPECT_EQ(outcomes, std::vector<bool>{true});
}
