// A rule from the editor to the engine: written in the editor, stored and
// saved, previewed and switched on there, it then files a file dropped into
// the watched folder. "config.json" is read back after each step.
#include "rules/ui/RuleDialogFixture.h"

#include "core/Texts.h"
#include "fw/DialogSeam.h"
#include "rules/RuleForm.h"
#include "rules/ui/RuleEditDlg.h"
#include "rules/ui/RulePreviewDlg.h"
#include "rules/ui/RulesUi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::RuleCfg;
using ruledlgtest::Click;
using ruledlgtest::SelectEntry;

namespace {

constexpr UINT kNotify = WM_APP + 60;

class RuleEditToPreviewTest : public ruledlgtest::RuleDialogTest {
protected:
    void SetUp() override {
        RuleDialogTest::SetUp();
        host.seams.post = [this](HWND, UINT message) {
            if (message == kNotify) ++posts;
            return true;
        };
        // As the main window's save: the engine re-reads its part.
        env.save = [this] {
            ++saves;
            EXPECT_TRUE(config.Save(data / L"config.json"));
            host.ApplyConfig(config);
        };
    }
    void TearDown() override { host.StopWatching(); }

    fw::DialogSeam::Handlers Answering(std::function<void(HWND)> act) {
        fw::DialogSeam::Handlers h;
        h.modal = std::move(act);
        h.messageBox = [this](HWND, const std::wstring& text, const std::wstring& caption, UINT type) {
            return Answer(text, caption, type);
        };
        return h;
    }

    int posts = 0;
};

TEST_F(RuleEditToPreviewTest, AWrittenPreviewedAndActivatedRuleFilesANewFile) {
    for (const wchar_t* n : {L"alt.png", L"brief.pdf"})
        ASSERT_TRUE(ruledlgtest::MakeFile(inbox + L"\\" + n));
    host.Init(data.Path(), config);

    // Written: images from Downloads, automatic, into the office's archive.
    RuleCfg written;
    {
        fw::DialogSeam seam(Answering([](HWND d) {
            const std::vector<korv::FormOption> types = korv::TypeOptions();
            for (size_t i = 0; i < types.size(); ++i)
                if (types[i].value == L"images") SelectEntry(d, korv::kRuleEditTypeId, static_cast<int>(i));
            SelectEntry(d, korv::kRuleEditOriginId, 1);
            SelectEntry(d, korv::kRuleEditEffectId, 1);
            SelectEntry(d, korv::kRuleEditTabId, 1);
            Click(d, IDOK);
        }));
        korv::CRuleEditDlg editor(env, config.NewRule(), true, nullptr);
        ASSERT_EQ(editor.DoModal(nullptr), IDOK);
        written = editor.Result();
    }
    ASSERT_TRUE(config.SaveRule(written));
    env.save();
    korv::Config saved = Saved();
    ASSERT_EQ(saved.rules.size(), 1u);
    EXPECT_EQ(saved.rules[0].id, written.id);
    EXPECT_FALSE(saved.rules[0].active);
    EXPECT_EQ(saved.rules[0].mode, RuleCfg::kAuto);
    EXPECT_EQ(saved.rules[0].targetTab, 2);
    // Its folder is watched: nothing to offer.
    korv::RulesUi::OfferSourceFoldersToInbox(env, written, nullptr);
    EXPECT_TRUE(boxes.empty());

    // Previewed and switched on, the existing match left where it is.
    boxAnswer = IDNO;
    {
        fw::DialogSeam seam(Answering([](HWND d) { Click(d, korv::kRulePreviewActivateId); }));
        EXPECT_TRUE(korv::RulesUi::OpenPreview(env, written.id, nullptr));
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, korv::RulesUi::FillPlaceholders(korv::Tr(1145), {L"1"}));
    saved = Saved();
    EXPECT_TRUE(saved.rules[0].active);
    EXPECT_TRUE(saved.areas[0].tabs[2].items.empty());

    // The engine takes a file dropped afterwards.
    const std::wstring dropped = inbox + L"\\neu.png";
    ASSERT_TRUE(ruledlgtest::MakeFile(dropped));
    ASSERT_TRUE(rulestest::PollUntil([&] {
        host.ProcessPending(config);
        return !config.areas[0].tabs[2].items.empty();
    }));
    EXPECT_EQ(config.areas[0].tabs[2].items, std::vector<std::wstring>{dropped});
}

}  // namespace
