// The rules list from its template over a temporary data folder, driven by
// messages and answered through the dialog seam; "config.json" is read back
// after each change.
#include "rules/ui/RulesDialogFixture.h"

#include "fw/PopupMenu.h"
#include "rules/ui/RuleTemplates.h"
#include "rules/ui/RulesDocument.h"
#include "rules/ui/RulesUi.h"

using korv::RuleCfg;
using korv::RuleCheckChange;
using korv::RuleRow;
using korv::Tr;
using rulesdlg::Click;
using rulesdlg::Column;
using rulesdlg::Enabled;
using rulesdlg::ItemText;
using rulestest::Narrow;

namespace {

// Drives the rules list through window messages and checks both what the open dialog shows and
// what remains once it has closed. Two table tests cover the row text and tick helpers on their
// own; the others fill config with AddRule, set the answers that nested dialogs, boxes and file
// choosers will need, and then call RunList, whose callback acts while the list is open. The
// checks then read the fixture's shared record: opened, boxes, saves, undos, the config in memory
// and the file through Saved(). Answers have to be set before RunList because the nested dialogs
// run inside it, and a test that loops over cases resets that record itself. The last group skips
// the list and enters through RulesUi inside Seamed.
HWND List(HWND dialog) { return GetDlgItem(dialog, korv::kRulesListId); }

int SelectedRow(HWND dialog) { return fw::ListView(dialog, korv::kRulesListId).Selected(); }

void SelectRow(HWND dialog, int row) { fw::ListView(dialog, korv::kRulesListId).Select(row); }

// One value per row in list order, so an empty list gives an empty vector. It reads the boxes as
// the control shows them, which can differ from the active flags in config while a tick is still
// being handled.
std::vector<bool> Ticks(HWND dialog) {
    fw::ListView list(dialog, korv::kRulesListId);
    std::vector<bool> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.IsChecked(i));
    return out;
}

// These act on the selected rule: they are enabled while a row is selected and go grey once the
// last rule is deleted.
constexpr int kSelectionButtons[] = {korv::kRulesEditId, korv::kRulesDuplicateId, korv::kRulesDeleteId,
                                     korv::kRulesUpId,   korv::kRulesDownId,      korv::kRulesPreviewId};
// These need no selected rule and stay enabled over an empty list, otherwise nobody could add a
// first rule from there.
constexpr int kAlwaysButtons[] = {korv::kRulesNewId,         korv::kRulesTemplatesId, korv::kRulesInboxId,
                                  korv::kRulesSuggestionsId, korv::kRulesLogId,       korv::kRulesExportId,
                                  korv::kRulesImportId};

TEST(RuleRowCells, Table) {
    struct Case {
        const wchar_t* sentence;
        bool overlap;
        int matches;
        std::vector<std::wstring> cells;
    };
    const Case cases[] = {
        {L"If a file is a PDF, then …", false, 3, {L"N", L"If a file is a PDF, then …", L"M", L"S", L"3"}},
        {L"", false, 0, {L"N", L"\u2014", L"M", L"S", L"0"}},
        {L"x", true, 12, {L"N", L"x", L"M", L"S \u26A0", L"12"}},
    };
    for (const Case& k : cases) {
        RuleRow row;
        row.name = L"N";
        row.sentence = k.sentence;
        row.modeText = L"M";
        row.statusText = L"S";
        row.hasOverlap = k.overlap;
        row.overlapText = L"O";
        row.matches = k.matches;
        EXPECT_EQ(korv::RuleRowCells(row), k.cells) << Narrow(k.sentence);
        EXPECT_EQ(korv::RuleInfoText(row), std::wstring(k.sentence) + (k.overlap ? L"\r\n\u26A0 O" : L""));
    }
}

// With list-view check boxes, state image 1 is unticked, 2 is ticked and 0 means no image yet. A
// new row goes from 0 to 1 or 2 while the list is being filled, and that must not pass for a click
// by the user; only 1 to 2 and 2 to 1 count.
TEST(ClassifyRuleCheck, OnlyAChangeBetweenTwoSetImagesCounts) {
    struct Case {
        UINT oldImage, newImage;
        RuleCheckChange change;
    };
    const Case cases[] = {
        {0, 1, RuleCheckChange::kNone}, {0, 2, RuleCheckChange::kNone},   {1, 1, RuleCheckChange::kNone},
        {2, 2, RuleCheckChange::kNone}, {1, 2, RuleCheckChange::kTicked}, {2, 1, RuleCheckChange::kUnticked},
        {2, 0, RuleCheckChange::kNone}, {1, 3, RuleCheckChange::kNone},
    };
    for (const Case& k : cases) {
        // Selection and focus bits beside the images change nothing.
        const UINT extra = LVIS_SELECTED | LVIS_FOCUSED;
        // The image index sits in bits 12 to 15, so 1 becomes 0x1000 and 2 becomes 0x2000, while
        // the selection and focus bits lie at the bottom of the word. As they are set on the old
        // state only, comparing whole words would report a change for 1 to 1.
        EXPECT_EQ(korv::ClassifyRuleCheck(INDEXTOSTATEIMAGEMASK(k.oldImage) | extra, INDEXTOSTATEIMAGEMASK(k.newImage)),
                  k.change)
            << k.oldImage << "->" << k.newImage;
    }
}

using RulesList = rulesdlg::RulesDialogTest;

TEST_F(RulesList, ShowsEveryRuleWithSentenceModeStatusAndMatches) {
    // A copy of the first area keeps its kind and other settings, so the second area differs only
    // in id and title.
    korv::AreaCfg second = config.areas[0];
    second.id = L"area-2";
    second.title = L"Archiv";
    config.areas.push_back(second);
    for (const wchar_t* n : {L"a.pdf", L"b.pdf", L"c.txt"})
        AddFile(n);
    AddRule(L"rule-1", L"pdf").name = L"Belege";
    // The same extension as rule-1 but another target: both rules match the two PDF files, and
    // both rows carry the overlap sign.
    AddRule(L"rule-2", L"pdf").targetArea = L"area-2";
    config.rules.back().name = L"Archiv-PDF";
    AddRule(L"rule-3", L"txt", false, RuleCfg::kSuggest);
    RuleCfg& empty = AddRule(L"rule-4", L"doc", false);
    // A group without conditions: the rule has no sentence and matches no file, which gives the
    // dash, the count 0 and an empty info line.
    empty.when = rulestest::Group(korv::RuleCond::kAnd, {});
    RunList([&](HWND dialog) {
        EXPECT_EQ(fw::WindowText(dialog), Tr(1066));
        EXPECT_EQ(Column(List(dialog), 0),
                  (std::vector<std::wstring>{L"Belege", L"Archiv-PDF", L"Regel rule-3", L"Regel rule-4"}));
        const std::vector<std::wstring> sentences = Column(List(dialog), 1);
        EXPECT_NE(sentences[0], L"\u2014");
        EXPECT_EQ(sentences[3], L"\u2014");
        // Only rule-3 was added with kSuggest, so only the third row shows the other mode text.
        EXPECT_EQ(Column(List(dialog), 2), (std::vector<std::wstring>{Tr(970), Tr(970), Tr(969), Tr(970)}));
        // The last two rules are both switched off and still differ in status: the one with the
        // empty condition has a text of its own. The overlap sign is appended to the status text,
        // not shown in its place.
        EXPECT_EQ(Column(List(dialog), 3),
                  (std::vector<std::wstring>{std::wstring(Tr(973)) + L" \u26A0", std::wstring(Tr(973)) + L" \u26A0",
                                             Tr(978), Tr(974)}));
        // Switched off or not, a rule counts what it matches.
        EXPECT_EQ(Column(List(dialog), 4), (std::vector<std::wstring>{L"2", L"2", L"1", L"0"}));
        EXPECT_EQ(Ticks(dialog), (std::vector<bool>{true, true, false, false}));
        // The count line counts the rules switched off too.
        EXPECT_EQ(ItemText(dialog, korv::kRulesCountId), L"4 rules");
        // The first row is selected; its info line carries the overlap on a second line.
        EXPECT_EQ(SelectedRow(dialog), 0);
        // The info line starts with the same sentence as the cell and then names the other rule of
        // the overlap, here the one called Archiv-PDF.
        const std::wstring info = ItemText(dialog, korv::kRulesInfoId);
        EXPECT_EQ(info.substr(0, sentences[0].size()), sentences[0]);
        EXPECT_NE(info.find(L"\r\n\u26A0 "), std::wstring::npos);
        EXPECT_NE(info.find(L"Archiv-PDF"), std::wstring::npos);
        for (int id : kSelectionButtons)
            EXPECT_TRUE(Enabled(dialog, id)) << id;
        // The fourth rule has neither sentence nor overlap, so its info line is empty and does not
        // repeat the dash of the cell.
        SelectRow(dialog, 3);
        EXPECT_EQ(ItemText(dialog, korv::kRulesInfoId), L"");
    });
    // Filling the list switched nothing and opened nothing.
    EXPECT_EQ(opened, std::vector<std::string>{"rules"});
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(config.rules[0].active && config.rules[1].active);
}

// A tick is only a request to switch the rule on. The dialog takes the tick back at once and opens
// the preview, and the rule becomes active only if it is switched on there.
TEST_F(RulesList, TickingOpensThePreviewAndLeavesTheBoxUnticked) {
    AddRule(L"rule-1", L"pdf");
    AddRule(L"rule-2", L"txt", false);
    RunList([&](HWND dialog) {
        // Row 1 goes from image 1 to image 2, which is what a click on its box does. The row is
        // also selected, so the command that follows finds the right rule.
        rulesdlg::SetStateImage(List(dialog), 1, 2);
        EXPECT_EQ(Ticks(dialog), (std::vector<bool>{true, false}));
        EXPECT_EQ(SelectedRow(dialog), 1);
        // The preview comes as a posted command once the notification is over.
        EXPECT_EQ(opened, std::vector<std::string>{"rules"});
        korvtest::PumpPending();
        EXPECT_EQ(opened, (std::vector<std::string>{"rules", "preview"}));
    });
    // The preview was left without switching the rule on, so neither the configuration nor the
    // file changed.
    EXPECT_FALSE(config.rules[1].active);
    EXPECT_EQ(saves, 0);
}

TEST_F(RulesList, TickingAndSwitchingOnInThePreviewShowsTheTick) {
    AddRule(L"rule-1", L"pdf");
    AddRule(L"rule-2", L"txt", false);
    ASSERT_TRUE(config.Save(ConfigPath()));
    // The handler for the preview must be in place before the list runs, because the preview opens
    // and closes inside the message pump below.
    preview = Press(korv::kRulePreviewActivateId);
    RunList([&](HWND dialog) {
        rulesdlg::SetStateImage(List(dialog), 1, 2);
        korvtest::PumpPending();
        EXPECT_EQ(opened, (std::vector<std::string>{"rules", "preview"}));
        EXPECT_EQ(Ticks(dialog), (std::vector<bool>{true, true}));
        // Switching on refills the list; the selection has to stay on the rule that was ticked.
        EXPECT_EQ(SelectedRow(dialog), 1);
        EXPECT_EQ(Column(List(dialog), 3)[1], Tr(973));
        // Refilling the ticked row opens nothing more.
        korvtest::PumpPending();
        EXPECT_EQ(opened, (std::vector<std::string>{"rules", "preview"}));
    });
    EXPECT_TRUE(config.rules[1].active);
    const korv::Config saved = Saved();
    ASSERT_EQ(saved.rules.size(), 2u);
    EXPECT_TRUE(saved.rules[0].active);
    EXPECT_TRUE(saved.rules[1].active);
}

// Switching off needs no preview and no question: the change from image 2 to image 1 takes effect
// at once, with exactly one save.
TEST_F(RulesList, UntickingSwitchesOffSavesAndKeepsTheRow) {
    AddRule(L"rule-1", L"pdf");
    AddRule(L"rule-2", L"txt");
    ASSERT_TRUE(config.Save(ConfigPath()));
    RunList([&](HWND dialog) {
        SelectRow(dialog, 1);
        rulesdlg::SetStateImage(List(dialog), 1, 1);
        EXPECT_EQ(Ticks(dialog), (std::vector<bool>{true, false}));
        EXPECT_EQ(SelectedRow(dialog), 1);
        EXPECT_EQ(Column(List(dialog), 3)[1], Tr(978));
        // A preview would arrive as a posted command, so the queue is emptied before the dialog
        // closes. Without this step the check that only "rules" was opened could pass too early.
        korvtest::PumpPending();
    });
    EXPECT_EQ(opened, std::vector<std::string>{"rules"});
    EXPECT_EQ(saves, 1);
    const korv::Config saved = Saved();
    ASSERT_EQ(saved.rules.size(), 2u);
    EXPECT_TRUE(saved.rules[0].active);
    EXPECT_FALSE(saved.rules[1].active);
}

// OK in the editor saves even when nothing was changed. As the result equals the stored rule, the
// rule stays active and no box appears.
TEST_F(RulesList, EditingWithoutAChangeKeepsTheRuleOnAndAsksNothing) {
    AddRule(L"rule-1", L"pdf");
    AddRule(L"rule-2", L"txt");
    editor = Press(IDOK);
    RunList([&](HWND dialog) {
        SelectRow(dialog, 1);
        Click(dialog, korv::kRulesEditId);
        EXPECT_EQ(SelectedRow(dialog), 1);
    });
    EXPECT_EQ(opened, (std::vector<std::string>{"rules", "editor"}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(Saved().rules.size(), 2u);
    EXPECT_TRUE(Saved().rules[1].active);
    EXPECT_EQ(Saved().rules[1].id, L"rule-2");
}

// The stored rule changes while the editor is open, so the editor's result
// differs from it: the rule goes off and the preview is offered.
TEST_F(RulesList, EditingThatChangesAnActiveRuleAsksForThePreview) {
    AddRule(L"rule-1", L"pdf");
    struct Case {
        int answer;
        std::vector<std::string> opened;
    };
    const Case cases[] = {{IDNO, {"rules", "editor"}}, {IDYES, {"rules", "editor", "preview"}}};
    for (const Case& k : cases) {
        // The previous case leaves the rule switched off, so the starting state is set again for
        // each answer. An inactive rule would not be the case under test.
        config.rules[0].active = true;
        config.rules[0].when.value = L"pdf";
        opened.clear();
        boxes.clear();
        answers = {k.answer};
        editor = [this](HWND dialog) {
            // The editor already holds its copy with "pdf" when the stored value becomes "docx".
            // OK then returns "pdf", which differs from the stored rule, and writes it back, so
            // "pdf" is what the file holds at the end.
            config.rules[0].when.value = L"docx";
            Click(dialog, IDOK);
        };
        RunList([&](HWND dialog) {
            Click(dialog, korv::kRulesEditId);
            // The box is unticked whichever answer was given. Yes only opens the preview, and
            // nothing is switched on in it here.
            EXPECT_EQ(Ticks(dialog), std::vector<bool>{false});
        });
        EXPECT_EQ(opened, k.opened);
        EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{Tr(1136)});
        ASSERT_EQ(Saved().rules.size(), 1u);
        EXPECT_FALSE(Saved().rules[0].active);
        EXPECT_EQ(Saved().rules[0].when.value, L"pdf");
    }
}

TEST_F(RulesList, EditingByDoubleClickAndCancelChangesNothing) {
    AddRule(L"rule-1", L"pdf");
    RunList([&](HWND dialog) {
        // A double click reaches the dialog as a notification from the list, so one is built by
        // hand with the row in iItem. No editor handler is set, and the editor ends without
        // storing anything.
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = List(dialog);
        click.hdr.idFrom = korv::kRulesListId;
        click.hdr.code = NM_DBLCLK;
        click.iItem = 0;
        SendMessageW(dialog, WM_NOTIFY, korv::kRulesListId, reinterpret_cast<LPARAM>(&click));
    });
    EXPECT_EQ(opened, (std::vector<std::string>{"rules", "editor"}));
    EXPECT_EQ(saves, 0);
}

// The first row is selected when the list opens, so Delete has a rule to act on without a call to
// SelectRow. Undo is registered under a label with the rule's name.
TEST_F(RulesList, DeletingTheOnlyRuleAndItsUndo) {
    AddRule(L"rule-1", L"pdf").name = L"Belege";
    answers = {IDYES};
    RunList([&](HWND dialog) {
        Click(dialog, korv::kRulesDeleteId);
        EXPECT_EQ(fw::ListView(dialog, korv::kRulesListId).Count(), 0);
        for (int id : kSelectionButtons)
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        for (int id : kAlwaysButtons)
            EXPECT_TRUE(Enabled(dialog, id)) << id;
        EXPECT_EQ(ItemText(dialog, korv::kRulesCountId), L"0 rules");
        EXPECT_EQ(ItemText(dialog, korv::kRulesInfoId), L"");
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Delete the rule \u201CBelege\u201D?");
    EXPECT_EQ(boxes[0].caption, Tr(1066));
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(Saved().rules.empty());
    ASSERT_EQ(undoLabels, std::vector<std::wstring>{L"Rule \u201CBelege\u201D deleted"});
    // The undo runs after the list has closed, so it works on the configuration and saves it
    // without needing the dialog's window.
    undos[0]();
    ASSERT_EQ(Saved().rules.size(), 1u);
    EXPECT_EQ(Saved().rules[0].id, L"rule-1");
    EXPECT_FALSE(Saved().rules[0].active);  // back switched off
}

// The undo keeps the position as well as the rule: rule-2 goes back to index 1, between its old
// neighbours, and not to the end.
TEST_F(RulesList, DeletingAMiddleRuleComesBackAtItsPlace) {
    AddRule(L"rule-1", L"pdf");
    AddRule(L"rule-2", L"txt");
    AddRule(L"rule-3", L"doc");
    answers = {IDYES};
    RunList([&](HWND dialog) {
        SelectRow(dialog, 1);
        Click(dialog, korv::kRulesDeleteId);
        // After row 1 is deleted the selection moves to the row above it.
        EXPECT_EQ(SelectedRow(dialog), 0);
    });
    EXPECT_EQ(SavedIds(), (std::vector<std::wstring>{L"rule-1", L"rule-3"}));
    ASSERT_EQ(undos.size(), 1u);
    undos[0]();
    EXPECT_EQ(SavedIds(), (std::vector<std::wstring>{L"rule-1", L"rule-2", L"rule-3"}));
}

// Declining leaves no trace: the rule stays, nothing is saved and no undo is offered for a
// deletion that did not happen.
TEST_F(RulesList, DeletingAnsweredNoKeepsEverything) {
    AddRule(L"rule-1", L"pdf");
    answers = {IDNO};
    RunList([&](HWND dialog) { Click(dialog, korv::kRulesDeleteId); });
    EXPECT_EQ(config.rules.size(), 1u);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(undos.empty());
}

// Up on the first row and Down on the last do nothing and save nothing. Otherwise the rule swaps
// places with its neighbour and the selection follows it: Down on row 1 turns 1, 2, 3 into 1, 3,
// 2, selects row 2 and saves once.
TEST_F(RulesList, UpAndDown) {
    struct Case {
        int row;
        int button;
        std::vector<std::wstring> order;
        int selected;
        int saves;
    };
    const Case cases[] = {
        {0, korv::kRulesUpId, {L"rule-1", L"rule-2", L"rule-3"}, 0, 0},
        {2, korv::kRulesDownId, {L"rule-1", L"rule-2", L"rule-3"}, 2, 0},
        {1, korv::kRulesUpId, {L"rule-2", L"rule-1", L"rule-3"}, 0, 1},
        {1, korv::kRulesDownId, {L"rule-1", L"rule-3", L"rule-2"}, 2, 1},
        {0, korv::kRulesDownId, {L"rule-2", L"rule-1", L"rule-3"}, 1, 1},
    };
    for (const Case& k : cases) {
        config.rules.clear();
        AddRule(L"rule-1", L"pdf");
        AddRule(L"rule-2", L"txt");
        AddRule(L"rule-3", L"doc");
        // The two cases at the ends save nothing, yet their order is read from the file below, so
        // the starting order has to be written first. The counter is cleared afterwards and counts
        // only what the button causes.
        ASSERT_TRUE(config.Save(ConfigPath()));
        saves = 0;
        RunList([&](HWND dialog) {
            SelectRow(dialog, k.row);
            Click(dialog, k.button);
            EXPECT_EQ(SelectedRow(dialog), k.selected) << k.row << " " << k.button;
        });
        EXPECT_EQ(saves, k.saves) << k.row << " " << k.button;
        EXPECT_EQ(SavedIds(), k.order) << k.row << " " << k.button;
    }
}

// The copy goes directly below its original and pushes rule-2 down to index 2. It gets an id of
// its own and starts switched off even though the original is active.
TEST_F(RulesList, DuplicatingSelectsTheCopyBelowSwitchedOff) {
    AddRule(L"rule-1", L"pdf").name = L"Belege";
    AddRule(L"rule-2", L"txt");
    RunList([&](HWND dialog) {
        SelectRow(dialog, 0);
        Click(dialog, korv::kRulesDuplicateId);
        EXPECT_EQ(SelectedRow(dialog), 1);
        EXPECT_EQ(Column(List(dialog), 0)[1], L"Belege (copy)");
        EXPECT_EQ(Ticks(dialog), (std::vector<bool>{true, false, true}));
    });
    const korv::Config saved = Saved();
    ASSERT_EQ(saved.rules.size(), 3u);
    EXPECT_EQ(saved.rules[1].name, L"Belege (copy)");
    EXPECT_FALSE(saved.rules[1].active);
    EXPECT_NE(saved.rules[1].id, L"rule-1");
    EXPECT_EQ(saved.rules[2].id, L"rule-2");
}

TEST_F(RulesList, NewRuleNeedsAnItemsArea) {
    // With this kind the area takes no items, so a new rule would have no possible target, and New
    // stops at a message.
    config.areas[0].kind = L"notes";
    RunList([&](HWND dialog) { Click(dialog, korv::kRulesNewId); });
    EXPECT_EQ(opened, std::vector<std::string>{"rules"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Tr(1092));
    // This notice has the general caption Tr(0); the limit message and the delete question use the
    // dialog's own title, Tr(1066).
    EXPECT_EQ(boxes[0].caption, Tr(0));
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(saves, 0);
}

// The list holds at most 200 rules. At exactly 200 both buttons refuse before any editor opens, so
// no one fills in a rule that could not be stored.
TEST_F(RulesList, NewAndDuplicateAtTheLimitSaySoBeforeAnEditorOpens) {
    const std::wstring limitText = korv::RulesUi::FillPlaceholders(Tr(1044), {L"200"});
    for (const int button : {korv::kRulesNewId, korv::kRulesDuplicateId}) {
        SCOPED_TRACE(button);
        config.rules.clear();
        for (int i = 1; i <= 200; ++i)
            AddRule(L"rule-" + std::to_wstring(i), L"txt", false);
        opened.clear();
        boxes.clear();
        saves = 0;
        RunList([&](HWND dialog) {
            // Duplicate acts on the selected row; New ignores it.
            SelectRow(dialog, 0);
            Click(dialog, button);
        });
        EXPECT_EQ(opened, std::vector<std::string>{"rules"});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, limitText);
        EXPECT_EQ(boxes[0].caption, Tr(1066));
        EXPECT_EQ(config.rules.size(), 200u);
        EXPECT_EQ(saves, 0);
    }
}

// A new rule is appended and selected, here at row 1, and is stored switched off before the
// preview is offered. Yes opens the preview, but the rule stays off because nothing is switched on
// there.
TEST_F(RulesList, NewRuleIsStoredOffAndOffersThePreview) {
    AddRule(L"rule-1", L"pdf");
    // The editor comes with an empty rule; written as images into the office.
    editor = [](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, korv::kRuleEditSentenceId), L"");
        rulesdlg::SelectEntry(dialog, korv::kRuleEditTypeId, rulesdlg::TypeIndex(L"images"));
        rulesdlg::SelectEntry(dialog, korv::kRuleEditAreaId, 0);
        Click(dialog, IDOK);
    };
    answers = {IDYES};
    RunList([&](HWND dialog) {
        Click(dialog, korv::kRulesNewId);
        EXPECT_EQ(SelectedRow(dialog), 1);
        EXPECT_EQ(ItemText(dialog, korv::kRulesCountId), L"2 rules");
    });
    EXPECT_EQ(opened, (std::vector<std::string>{"rules", "editor", "preview"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Tr(1135));
    EXPECT_EQ(boxes[0].caption, Tr(1066));
    const korv::Config saved = Saved();
    ASSERT_EQ(saved.rules.size(), 2u);
    EXPECT_FALSE(saved.rules[1].active);
    EXPECT_EQ(saved.rules[1].targetArea, L"area-1");
    // The expected condition is built from a form in which only the type is set, the one condition
    // entered in the editor. Both sides are compared in their JSON form.
    korv::SimpleRuleForm images;
    images.type = L"images";
    EXPECT_EQ(rulesdlg::CondJson(saved.rules[1].when), rulesdlg::CondJson(korv::ConditionFromForm(images)));
    EXPECT_EQ(config.rules[0].id, L"rule-1");
}

TEST_F(RulesList, NewRuleCancelledStoresNothing) {
    RunList([&](HWND dialog) { Click(dialog, korv::kRulesNewId); });
    EXPECT_EQ(opened, (std::vector<std::string>{"rules", "editor"}));
    EXPECT_TRUE(config.rules.empty());
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(boxes.empty());
}

// Closing the watched places with OK has to collect the files again, otherwise the match counts
// would still come from the old folders.
TEST_F(RulesList, WatchedPlacesCollectTheFilesAgain) {
    AddRule(L"rule-1", L"pdf");
    const std::wstring more = data / L"Scans";
    ASSERT_TRUE(CreateDirectoryW(more.c_str(), nullptr));
    ASSERT_TRUE(korv::WriteFileAtomic(more + L"\\scan.pdf", L"x"));
    // This is the answer of the folder chooser that the Add button opens.
    folders = {more};
    input = [](HWND dialog) {
        Click(dialog, korv::kRuleInputAddId);
        Click(dialog, IDOK);
    };
    RunList([&](HWND dialog) {
        // scan.pdf lies outside the inbox, which is the only place watched so far, so the PDF rule
        // matches nothing until the folder is added.
        EXPECT_EQ(Column(List(dialog), 4)[0], L"0");
        Click(dialog, korv::kRulesInboxId);
        EXPECT_EQ(Column(List(dialog), 4)[0], L"1");
    });
    EXPECT_EQ(opened, (std::vector<std::string>{"rules", "input"}));
    // The added folder goes behind the existing one, and both stay watched.
    EXPECT_EQ(Saved().ruleInput.folders, (std::vector<std::wstring>{inbox, more}));
}

TEST_F(RulesList, SuggestionsAndLogOpenTheirDialogs) {
    AddRule(L"rule-1", L"pdf");
    RunList([&](HWND dialog) {
        Click(dialog, korv::kRulesSuggestionsId);
        Click(dialog, korv::kRulesLogId);
    });
    EXPECT_EQ(opened, (std::vector<std::string>{"rules", "suggest", "log"}));
    EXPECT_EQ(saves, 0);
}

TEST_F(RulesList, ExportWritesTheRulesDocument) {
    AddRule(L"rule-1", L"pdf").name = L"Belege";
    const std::wstring path = data / L"Regeln.json";
    // The file chooser returns this path; the options it was called with are recorded in
    // fileOptions.
    filePath = path;
    RunList([&](HWND dialog) { Click(dialog, korv::kRulesExportId); });
    ASSERT_EQ(fileOptions.size(), 1u);
    EXPECT_EQ(fileOptions[0].defaultExtension, L"json");
    EXPECT_EQ(fileOptions[0].fileName, L"Regeln.json");
    EXPECT_EQ(fileOptions[0].filter, Tr(1119));
    EXPECT_TRUE(fileOptions[0].overwritePrompt);
    std::wstring text;
    ASSERT_TRUE(korv::ReadUtf8File(path, text));
    // The exported file holds exactly the text that ExportRulesJson gives for the current
    // configuration, so export and import share one format.
    EXPECT_EQ(text, korv::ExportRulesJson(config));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Rules exported: " + path);
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
}

// A failed write is reported with a warning box and the general caption, where a successful one
// gives an information box with the path.
TEST_F(RulesList, ExportThatCannotWrite) {
    AddRule(L"rule-1", L"pdf");
    filePath = inbox;  // a folder takes no file
    RunList([&](HWND dialog) { Click(dialog, korv::kRulesExportId); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Tr(48));
    EXPECT_EQ(boxes[0].caption, Tr(0));
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
}

TEST_F(RulesList, ImportAppendsTheRulesSwitchedOff) {
    // The document comes from another configuration. Its rule-1 has the same id as the rule
    // already in the list and must not replace it, and its rule-2 points to an area that does not
    // exist here.
    korv::Config other = korvtest::OfficeConfig();
    other.rules = {korvtest::ExtensionRule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kAssign, L"area-1"),
                   korvtest::ExtensionRule(L"rule-2", L"doc", RuleCfg::kAuto, RuleCfg::kAssign, L"nirgends")};
    other.rules[1].name = L"Ohne Ziel";
    const std::wstring path = data / L"import.json";
    ASSERT_TRUE(korv::WriteFileAtomic(path, korv::ExportRulesJson(other)));
    AddRule(L"rule-1", L"txt");
    filePath = path;
    RunList([&](HWND dialog) {
        Click(dialog, korv::kRulesImportId);
        EXPECT_EQ(ItemText(dialog, korv::kRulesCountId), L"3 rules");
    });
    ASSERT_EQ(fileOptions.size(), 1u);
    EXPECT_EQ(fileOptions[0].defaultExtension, L"json");
    EXPECT_TRUE(fileOptions[0].fileMustExist);
    ASSERT_EQ(boxes.size(), 1u);
    // Both rules are taken in, so the first number is 2; the one whose area is unknown is kept and
    // counted as still needing a target, so the second is 1. With the existing rule that makes the
    // 3 in the count line.
    EXPECT_EQ(boxes[0].text, L"2 rules imported (switched off). 1 rules still need a target.");
    const korv::Config saved = Saved();
    ASSERT_EQ(saved.rules.size(), 3u);
    EXPECT_FALSE(saved.rules[1].active || saved.rules[2].active);
}

// An import is taken whole or not at all: after a refusal there is one box, no save and the same
// number of rules as before. With 199 rules present, a document of two would make 201, so not even
// the first is added.
TEST_F(RulesList, ImportRefusals) {
    struct Case {
        const char* what;
        std::string bytes;  // none: no file at the path
        size_t rulesBefore;
        std::wstring message;
        UINT type;
    };
    std::vector<RuleCfg> two = {
        korvtest::ExtensionRule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kAssign, L"area-1"),
        korvtest::ExtensionRule(L"rule-2", L"doc", RuleCfg::kAuto, RuleCfg::kAssign, L"area-1")};
    korv::Config twoRules = korvtest::OfficeConfig();
    twoRules.rules = two;
    // The cases hold raw bytes, so broken text and an oversized file can be written as they are.
    // Trailing spaces are allowed in JSON, which leaves size as the only reason to refuse the
    // large one.
    const std::string document = korv::WideToUtf8(korv::ExportRulesJson(twoRules));
    const Case cases[] = {
        {"missing", "", 0, Tr(49), MB_OK | MB_ICONWARNING},
        {"not json", "{kein", 0, Tr(1051), MB_OK | MB_ICONWARNING},
        {"too many in all", document, 199, korv::ReplaceIntPlaceholder(Tr(1054), 200), MB_OK | MB_ICONWARNING},
        // Refused before it is read, however well-formed.
        {"too large", document + std::string(korv::kMaxRulesDocumentBytes, ' '), 0,
         korv::ImportErrorText({korv::kImportTooLarge, 0}), MB_OK | MB_ICONWARNING},
    };
    for (const Case& k : cases) {
        config.rules.clear();
        for (size_t i = 0; i < k.rulesBefore; ++i)
            AddRule(L"rule-" + std::to_wstring(100 + i), L"txt", false);
        const std::wstring path = data / L"import.json";
        // The cases share one path, so the file of the previous case is removed first; a case
        // without bytes then finds no file at all.
        DeleteFileW(path.c_str());
        if (!k.bytes.empty()) {
            ASSERT_TRUE(korvtest::WriteBytes(path, k.bytes));
        }
        filePath = path;
        boxes.clear();
        saves = 0;
        RunList([&](HWND dialog) { Click(dialog, korv::kRulesImportId); });
        ASSERT_EQ(boxes.size(), 1u) << k.what;
        EXPECT_EQ(boxes[0].text, k.message) << k.what;
        EXPECT_EQ(boxes[0].type, k.type) << k.what;
        EXPECT_EQ(saves, 0) << k.what;
        EXPECT_EQ(config.rules.size(), k.rulesBefore) << k.what;
    }
}

TEST_F(RulesList, TemplatesMenuCreatesTheChosenTemplate) {
    const std::vector<korv::RuleTemplateInfo> templates = korv::ListRuleTemplates();
    ASSERT_FALSE(templates.empty());
    std::vector<std::wstring> entries;
    POINT asked{};
    RECT button{};
    // The seam stands in for the popup menu: it notes the entries and the position and returns a
    // command as if the user had chosen it. The base command stands for the first template. The
    // object has to live until RunList is over.
    fw::MenuTrackSeam menuSeam([&](HMENU menu, HWND, POINT at) -> UINT {
        asked = at;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[512] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), text, 512, MF_BYPOSITION);
            entries.push_back(text);
        }
        return korv::kRuleTemplateCommandBase;
    });
    RunList([&](HWND dialog) {
        // The rectangle is taken while the dialog exists, since the button's window is gone once
        // RunList returns.
        GetWindowRect(GetDlgItem(dialog, korv::kRulesTemplatesId), &button);
        Click(dialog, korv::kRulesTemplatesId);
        EXPECT_EQ(ItemText(dialog, korv::kRulesCountId), std::to_wstring(templates[0].ruleCount) + L" rules");
    });
    // The count includes separators, so equal sizes mean that the menu holds one entry per
    // template and nothing else.
    ASSERT_EQ(entries.size(), templates.size());
    EXPECT_EQ(entries[0], templates[0].name + L" \u2013 " + templates[0].description);
    // The menu opens at the lower left corner of its button, in screen coordinates.
    EXPECT_EQ(asked.x, button.left);
    EXPECT_EQ(asked.y, button.bottom);
    EXPECT_EQ(Saved().rules.size(), static_cast<size_t>(templates[0].ruleCount));
    ASSERT_EQ(boxes.size(), 1u);
    // Finding the text at position 0 means that the message starts with it; whatever follows is
    // left open.
    EXPECT_EQ(boxes[0].text.rfind(std::to_wstring(templates[0].ruleCount) + L" rules created from the template", 0),
              0u);
    EXPECT_EQ(boxes[0].caption, Tr(1066));
}

// Command 0 is a menu closed without a choice. It and a command beyond the last entry are ignored
// without a message, while a template that does not fit is refused with one box. The last case
// needs a first template of at least two rules, as 199 and one more would still fit.
TEST_F(RulesList, TemplatesMenuClosedOrFullAddsNothing) {
    struct Case {
        const char* what;
        UINT command;
        size_t rulesBefore;
        size_t boxes;
    };
    const Case cases[] = {
        {"closed", 0, 0, 0},
        {"past the entries", korv::kRuleTemplateCommandBase + 99, 0, 0},
        {"full list", korv::kRuleTemplateCommandBase, 199, 1},
    };
    for (const Case& k : cases) {
        config.rules.clear();
        for (size_t i = 0; i < k.rulesBefore; ++i)
            AddRule(L"rule-" + std::to_wstring(100 + i), L"txt", false);
        boxes.clear();
        saves = 0;
        // Each case installs its own seam, which is removed at the end of the pass before the next
        // one is set up.
        fw::MenuTrackSeam menuSeam([&](HMENU, HWND, POINT) { return k.command; });
        RunList([&](HWND dialog) { Click(dialog, korv::kRulesTemplatesId); });
        EXPECT_EQ(config.rules.size(), k.rulesBefore) << k.what;
        EXPECT_EQ(saves, 0) << k.what;
        EXPECT_EQ(boxes.size(), k.boxes) << k.what;
    }
}

using RulesEntry = rulesdlg::RulesDialogTest;

// Both entry points return without a box when the host or the configuration is null. The file
// exists and its data was read, so it cannot be the reason that nothing opens.
TEST_F(RulesEntry, WithoutEngineOrConfigurationNothingOpens) {
    korv::FileInfo file;
    ASSERT_TRUE(korv::WriteFileAtomic(inbox + L"\\a.pdf", L"x"));
    ASSERT_TRUE(korv::StatFileInfo(inbox + L"\\a.pdf", file));
    // Each copy lacks just one of the two pointers, so each check is reached by itself.
    korv::RuleUiEnv noHost = env;
    noHost.host = nullptr;
    korv::RuleUiEnv noConfig = env;
    noConfig.config = nullptr;
    for (const korv::RuleUiEnv& broken : {noHost, noConfig})
        Seamed([&] {
            korv::RulesUi::OpenRulesDialog(broken, nullptr);
            korv::RulesUi::CreateRuleForItem(broken, file, nullptr);
        });
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RulesEntry, RuleForAnItemStoredOffWithThePreviewOffered) {
    korv::FileInfo file;
    ASSERT_TRUE(korv::WriteFileAtomic(inbox + L"\\Rechnung.pdf", L"x"));
    ASSERT_TRUE(korv::StatFileInfo(inbox + L"\\Rechnung.pdf", file));
    // The proposal is worked out beforehand from the same configuration and file that the entry
    // point will use, which is why its id and condition can be compared with the stored rule.
    const RuleCfg proposed = korv::ProposeRuleForFile(config, file, L"", 0).rule;
    // The proposal names no area: the office is chosen before OK.
    ASSERT_TRUE(proposed.targetArea.empty());
    korv::RuleCond shown;
    editor = [&](HWND dialog) {
        // The window handle leads back to the dialog object, whose result can be read only while
        // the editor exists; the condition is therefore copied out inside the handler.
        const korv::CRuleEditDlg* d = dynamic_cast<korv::CRuleEditDlg*>(fw::Dialog::FromHwnd(dialog));
        ASSERT_NE(d, nullptr);
        // Unlike the editor behind New, this one opens with a sentence already, because it is
        // filled from the proposal.
        EXPECT_NE(ItemText(dialog, korv::kRuleEditSentenceId), L"");
        rulesdlg::SelectEntry(dialog, korv::kRuleEditAreaId, 0);
        Click(dialog, IDOK);
        shown = d->Result().when;
    };
    answers = {IDYES};
    Seamed([&] { korv::RulesUi::CreateRuleForItem(env, file, nullptr); });
    EXPECT_EQ(opened, (std::vector<std::string>{"editor", "preview"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Tr(1135));
    // The editor came with the proposed condition.
    EXPECT_EQ(rulesdlg::CondJson(shown), rulesdlg::CondJson(proposed.when));
    const korv::Config saved = Saved();
    ASSERT_EQ(saved.rules.size(), 1u);
    EXPECT_EQ(saved.rules[0].id, proposed.id);
    EXPECT_EQ(rulesdlg::CondJson(saved.rules[0].when), rulesdlg::CondJson(proposed.when));
    EXPECT_EQ(saved.rules[0].targetArea, L"area-1");
    EXPECT_FALSE(saved.rules[0].active);
}

// The limit holds for this way in too: at 200 rules there is the same message as from the list,
// and no editor.
TEST_F(RulesEntry, RuleForAnItemAtTheLimitSaysSoBeforeTheEditorOpens) {
    for (int i = 1; i <= 200; ++i)
        AddRule(L"rule-" + std::to_wstring(i), L"txt", false);
    korv::FileInfo file;
    ASSERT_TRUE(korv::WriteFileAtomic(inbox + L"\\Rechnung.pdf", L"x"));
    ASSERT_TRUE(korv::StatFileInfo(inbox + L"\\Rechnung.pdf", file));
    Seamed([&] { korv::RulesUi::CreateRuleForItem(env, file, nullptr); });
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, korv::RulesUi::FillPlaceholders(Tr(1044), {L"200"}));
    EXPECT_EQ(config.rules.size(), 200u);
    EXPECT_EQ(saves, 0);
}

// The proposal lives only in the editor until OK, so cancelling leaves the configuration empty and
// unsaved.
TEST_F(RulesEntry, RuleForAnItemCancelledSavesNothing) {
    korv::FileInfo file;
    ASSERT_TRUE(korv::WriteFileAtomic(inbox + L"\\Rechnung.pdf", L"x"));
    ASSERT_TRUE(korv::StatFileInfo(inbox + L"\\Rechnung.pdf", file));
    Seamed([&] { korv::RulesUi::CreateRuleForItem(env, file, nullptr); });
    EXPECT_EQ(opened, std::vector<std::string>{"editor"});
    EXPECT_TRUE(config.rules.empty());
    EXPECT_EQ(saves, 0);
}

}  // namespace
