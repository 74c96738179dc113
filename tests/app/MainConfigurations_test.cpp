// Configurations on the stand-in desktop: switching reuses the parked windows
// of the configuration left behind, shared areas keep one window, the menu
// commands create, duplicate, rename and delete configurations, areas move or
// copy between them with undo, and virtual desktops written into the
// registry switch to their bound configuration or open the new-desktop flow.
#include "AreaShellFixture.h"

#include "app/VirtualDesktopKeys.h"
#include "app/AppMessages.h"
#include "app/ConfigurationMenu.h"
#include "app/MainWnd.h"
#include "app/NameDlg.h"
#include "app/NewDesktopDlg.h"
#include "area/AreaWnd.h"
#include "app/DesktopHost.h"
#include "core/DesktopHelpers.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "fw/DialogSeam.h"
#include "fw/FormatText.h"
#include "support/MessagePump.h"
#include "support/DialogDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using apptest::IdsOf;
using apptest::kWaitMs;
using apptest::LogCount;
using korv::AreaCfg;
using korv::CMainWnd;
using korv::Profile;
using korvtest::PumpUntil;

using korvtest::TextOf;

using korvtest::Click;

// SendMessageW returns only after the command has been handled, including a dialog it opens, so
// the checks after it need no pumping.
void Command(CMainWnd& w, UINT id) { SendMessageW(w.Hwnd(), WM_COMMAND, id, 0); }

// Configuration A (active: a1, a2 and the shared s) and B (b1).
void TwoConfigurations(korv::Config& cfg) {
    // A has an empty list here because the areas of the active configuration live in
    // Config::areas, filled from what Start is given. The inactive B carries its areas in its
    // profile.
    cfg.profiles = {Profile{L"profile-1", L"A", {}, {}},
                    Profile{L"profile-2", L"B", {Area(L"b1", 60, 300, 150, 100)}, {}}};
    cfg.activeProfile = L"profile-1";
}

// allConfigs makes s part of every configuration. The tests rely on it to see one window survive a
// switch while a1 and a2 are exchanged.
std::vector<AreaCfg> AreasOfA() {
    AreaCfg shared = Area(L"s", 500, 60, 150, 100, L"clock");
    shared.allConfigs = true;
    return {Area(L"a1", 60, 60, 150, 100), Area(L"a2", 250, 60, 150, 100), shared};
}

// Two of these maps are equal only if the same ids have the same window handles, which tells a
// reused window from one built again.
std::map<std::wstring, HWND> HandlesOf(const CMainWnd& w) {
    std::map<std::wstring, HWND> out;
    for (const auto& a : w.AreaWindows())
        out[a->Config().id] = a->Hwnd();
    return out;
}

using ConfigShell = AreaShell;

TEST_F(ConfigShell, SwitchingAwayParksTheWindowsAndSwitchingBackReusesThem) {
    CMainWnd& w = Start(AreasOfA(), TwoConfigurations);
    const auto before = HandlesOf(w);
    ASSERT_EQ(before.size(), 3u);
    w.PushUndo(L"x", [] {});

    w.SwitchConfiguration(L"profile-2", true);
    EXPECT_TRUE(w.Undos().Empty());
    EXPECT_EQ(WindowIds(), (std::vector<std::wstring>{L"s", L"b1"}));
    EXPECT_EQ(w.FindAreaWnd(L"s")->Hwnd(), before.at(L"s"));
    // The windows of A are hidden, not destroyed, and are found under the id of their
    // configuration. The shared s is not parked, so two remain, a1 and a2.
    const CMainWnd::AreaWindowList* parked = w.ParkedWindows(L"profile-1");
    ASSERT_NE(parked, nullptr);
    ASSERT_EQ(parked->size(), 2u);
    for (const auto& p : *parked) {
        EXPECT_TRUE(IsWindow(p->Hwnd()));
        EXPECT_FALSE(IsWindowVisible(p->Hwnd()));
    }
    EXPECT_EQ(Saved().activeProfile, L"profile-2");

    w.SwitchConfiguration(L"profile-1", true);
    EXPECT_EQ(HandlesOf(w), before);
    for (const auto& a : w.AreaWindows())
        EXPECT_TRUE(IsWindowVisible(a->Hwnd())) << a->Config().id;
    // The parked list of A is used up by the return and ParkedWindows gives null for it, while B,
    // just left, now has one.
    EXPECT_EQ(w.ParkedWindows(L"profile-1"), nullptr);
    ASSERT_NE(w.ParkedWindows(L"profile-2"), nullptr);
    EXPECT_EQ(Saved().activeProfile, L"profile-1");

    const auto log = Log();
    // The log covers the start and both switches, so one creation line per area means that neither
    // switch built a window for it. The 3 in the line checked next is a1, a2 and s on the return.
    for (const wchar_t* id : {L"a1", L"a2", L"s"})
        EXPECT_EQ(LogCount(log, std::wstring(L"Bereich erstellt: ") + id + L" (eingebettet)"), 1) << id;
    EXPECT_EQ(LogCount(log, L"Bereiche der Konfiguration aktiviert: 3"), 1);
    EXPECT_EQ(LogCount(log, L"Konfiguration gewechselt: A"), 1);
}

// Parked windows are matched against the configuration as it is at the return. By then a1 belongs
// to B, so its old window is destroyed instead of shown, and A comes back with s and a2.
TEST_F(ConfigShell, AnAreaMovedOutWhileParkedLosesItsWindowOnTheReturn) {
    CMainWnd& w = Start(AreasOfA(), TwoConfigurations);
    const HWND a1 = w.FindAreaWnd(L"a1")->Hwnd();
    w.SwitchConfiguration(L"profile-2", false);
    // The last argument chooses a move (true) or a copy (false), and the result is the number of
    // areas transferred, here 1.
    ASSERT_EQ(w.TransferAreasUi(L"profile-1", L"profile-2", {L"a1"}, true), 1);
    EXPECT_NE(w.FindAreaWnd(L"a1"), nullptr);  // arrived in the active one
    w.SwitchConfiguration(L"profile-1", false);
    EXPECT_EQ(WindowIds(), (std::vector<std::wstring>{L"s", L"a2"}));
    EXPECT_FALSE(IsWindow(a1));
}

TEST_F(ConfigShell, MenuChoiceSwitchesShowsTheToastAndAlsoForTheActiveOne) {
    CMainWnd& w = Start(AreasOfA(), TwoConfigurations);
    // Commands count from kCmdConfigurationFirst, so + 1 is B at index 1. The second round picks B
    // while it is active and still saves and shows the toast; + 5 would be a sixth configuration,
    // and with two present the active one and the save count stay as they are.
    for (UINT cmd :
         {korv::kCmdConfigurationFirst + 1, korv::kCmdConfigurationFirst + 1, korv::kCmdConfigurationFirst + 5}) {
        korv::CloseToast();
        const int saves = w.SaveCount();
        Command(w, cmd);
        EXPECT_EQ(w.GetConfig().activeProfile, L"profile-2");
        if (cmd == korv::kCmdConfigurationFirst + 5) {
            EXPECT_EQ(w.SaveCount(), saves);  // no such configuration
        } else {
            EXPECT_EQ(w.SaveCount(), saves + 1);
            EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(288), {L"B"}));
        }
    }
}

TEST_F(ConfigShell, DuplicateAsksForTheNameAndCopiesAllButTheSharedAreas) {
    CMainWnd& w = Start(AreasOfA(), TwoConfigurations);
    std::wstring proposed, caption;
    fw::DialogSeam::Handlers answer;
    // Runs when the dialog opens inside Command. The proposed name has to be read before
    // SetDlgItemTextW overwrites the field. The typed name has a blank at each end, which the
    // saved name no longer has.
    answer.modal = [&](HWND d) {
        caption = TextOf(d);
        proposed = TextOf(GetDlgItem(d, korv::kNameEditId));
        SetDlgItemTextW(d, korv::kNameEditId, L" Kopie & mehr ");
        Click(d, IDOK);
    };
    fw::DialogSeam seam(answer);
    Command(w, korv::kCmdDuplicateConfiguration);
    EXPECT_EQ(proposed, fw::FormatText(korv::Tr(285), {L"A"}));
    EXPECT_EQ(caption, korv::Tr(286));
    const korv::Config saved = Saved();
    ASSERT_EQ(saved.profiles.size(), 3u);
    EXPECT_EQ(saved.activeProfile, saved.profiles[2].id);
    EXPECT_EQ(saved.profiles[2].name, L"Kopie & mehr");
    ASSERT_EQ(w.GetConfig().areas.size(), 3u);  // two copies and the shared one
    for (const AreaCfg& a : w.GetConfig().areas) {
        EXPECT_NE(a.id, L"a1");
        EXPECT_NE(a.id, L"a2");
        EXPECT_NE(w.FindAreaWnd(a.id), nullptr);
    }
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(288), {L"Kopie & mehr"}));
    // A menu takes a single & as the mark for an access key, so the name is doubled there; the
    // saved name and the toast keep one.
    EXPECT_EQ(korv::EscapeMenuText(saved.profiles[2].name), L"Kopie && mehr");
}

// With two configurations the proposed number is 3. Cancel must leave no trace, so the save count
// is compared as well as the number of configurations.
TEST_F(ConfigShell, NewConfigurationProposesTheNextNumberAndCancelChangesNothing) {
    CMainWnd& w = Start(AreasOfA(), TwoConfigurations);
    std::wstring proposed;
    fw::DialogSeam::Handlers answer;
    answer.modal = [&](HWND d) {
        proposed = TextOf(GetDlgItem(d, korv::kNameEditId));
        Click(d, IDCANCEL);
    };
    fw::DialogSeam seam(answer);
    const int saves = w.SaveCount();
    Command(w, korv::kCmdNewConfiguration);
    EXPECT_EQ(proposed, fw::FormatText(korv::Tr(284), {3}));
    EXPECT_EQ(w.GetConfig().profiles.size(), 2u);
    EXPECT_EQ(w.SaveCount(), saves);
}

TEST_F(ConfigShell, RenameAndDeleteTheActiveConfiguration) {
    CMainWnd& w = Start(AreasOfA(), TwoConfigurations);
    std::vector<std::wstring> questions;
    // Captured by reference, so changing it between two commands changes what the same seam
    // answers.
    int answerBox = IDNO;
    fw::DialogSeam::Handlers answer;
    answer.modal = [&](HWND d) {
        SetDlgItemTextW(d, korv::kNameEditId, L"Arbeit");
        Click(d, IDOK);
    };
    answer.messageBox = [&](HWND, const std::wstring& text, const std::wstring&, UINT) {
        questions.push_back(text);
        return answerBox;
    };
    fw::DialogSeam seam(answer);
    Command(w, korv::kCmdRenameConfiguration);
    EXPECT_EQ(Saved().profiles[0].name, L"Arbeit");
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(553), {L"Arbeit"}));

    Command(w, korv::kCmdDeleteConfiguration);  // answered No
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], fw::FormatText(korv::Tr(289), {L"Arbeit"}));
    EXPECT_EQ(w.GetConfig().profiles.size(), 2u);

    answerBox = IDYES;
    w.PushUndo(L"x", [] {});
    // Deleting the active configuration makes B active and clears the undo stack; the toast is the
    // one a switch to B shows. No parked windows are kept for the deleted one.
    Command(w, korv::kCmdDeleteConfiguration);
    EXPECT_TRUE(w.Undos().Empty());
    const korv::Config saved = Saved();
    ASSERT_EQ(saved.profiles.size(), 1u);
    EXPECT_EQ(saved.activeProfile, L"profile-2");
    // The shared area stays; the deleted configuration's own areas go.
    EXPECT_EQ(IdsOf(w.GetConfig().areas), (std::vector<std::wstring>{L"b1", L"s"}));
    EXPECT_EQ(WindowIds(), (std::vector<std::wstring>{L"b1", L"s"}));
    EXPECT_EQ(w.ParkedWindows(L"profile-1"), nullptr);
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(288), {L"B"}));

    // With one configuration left the command does nothing and asks nothing.
    Command(w, korv::kCmdDeleteConfiguration);
    EXPECT_EQ(questions.size(), 2u);
}

TEST_F(ConfigShell, TransfersPushTheirUndoAndUndoPutsTheAreasBack) {
    CMainWnd& w = Start(AreasOfA(), TwoConfigurations);
    // Four requests are turned down with -1: source equal to target, no areas, an unknown target,
    // an unknown area. None of them may leave an undo entry behind.
    EXPECT_EQ(w.TransferAreasUi(L"profile-1", L"profile-1", {L"a1"}, true), -1);
    EXPECT_EQ(w.TransferAreasUi(L"profile-1", L"profile-2", {}, true), -1);
    EXPECT_EQ(w.TransferAreasUi(L"profile-1", L"profile-9", {L"a1"}, true), -1);
    EXPECT_EQ(w.TransferAreasUi(L"profile-1", L"profile-2", {L"nope"}, true), -1);
    EXPECT_TRUE(w.Undos().Empty());

    // Copying a1 and a2 leaves B with 1 + 2 = 3 areas. The move of a2 that follows adds a fourth,
    // so the two undos have to take back different areas from the same list, the newest first.
    ASSERT_EQ(w.TransferAreasUi(L"profile-1", L"profile-2", {L"a1", L"a2"}, false), 2);
    EXPECT_EQ(*w.Undos().NewestLabel(), korv::Tr(917));
    EXPECT_EQ(Saved().FindProfile(L"profile-2")->areas.size(), 3u);
    ASSERT_EQ(w.TransferAreasUi(L"profile-1", L"profile-2", {L"a2"}, true), 1);
    EXPECT_EQ(*w.Undos().NewestLabel(), korv::Tr(918));
    EXPECT_EQ(w.FindAreaWnd(L"a2"), nullptr);

    w.Undo();  // the move comes back, with its window
    // The area returns at the end of the list, not to its old place between a1 and s.
    EXPECT_EQ(IdsOf(w.GetConfig().areas), (std::vector<std::wstring>{L"a1", L"s", L"a2"}));
    EXPECT_NE(w.FindAreaWnd(L"a2"), nullptr);
    w.Undo();  // exactly the copies leave the target
    EXPECT_EQ(IdsOf(Saved().FindProfile(L"profile-2")->areas), (std::vector<std::wstring>{L"b1"}));
    const auto log = Log();
    EXPECT_TRUE(apptest::LogHas(log, L"Bereiche kopiert: 2"));
    EXPECT_TRUE(apptest::LogHas(log, L"Bereiche verschoben: 1"));
}

TEST(ConfigurationMenu, ListsAtMost32ConfigurationsEscapedWithTheActiveChecked) {
    korv::SetUiLanguage(L"de");
    korv::Config cfg;
    // One more than the menu can list: the commands from kCmdConfigurationFirst to
    // kCmdConfigurationLast cover 32 entries, so the 33rd gets none.
    for (int i = 1; i <= 33; ++i)
        cfg.profiles.push_back(Profile{L"profile-" + std::to_wstring(i), L"K&" + std::to_wstring(i), {}, {}});
    cfg.activeProfile = L"profile-2";
    const fw::PopupMenu menu = korv::BuildConfigurationMenu(cfg);
    auto textOf = [&](UINT cmd) {
        wchar_t text[128] = {};
        GetMenuStringW(menu.Get(), cmd, text, 128, MF_BYCOMMAND);
        return std::wstring(text);
    };
    EXPECT_EQ(textOf(korv::kCmdConfigurationFirst), L"K&&1");
    EXPECT_EQ(textOf(korv::kCmdConfigurationLast), L"K&&32");
    EXPECT_EQ(GetMenuState(menu.Get(), korv::kCmdConfigurationFirst + 1, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    // GetMenuState returns -1, with all bits set, for an item that does not exist, so a masked
    // result of 0 also proves that the item is there.
    EXPECT_EQ(GetMenuState(menu.Get(), korv::kCmdConfigurationFirst, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(menu.Get(), korv::kCmdDeleteConfiguration, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(GetMenuItemCount(menu.Get()), 32 + 1 + 4 + 1 + 1);
    EXPECT_EQ(textOf(korv::kCmdOrganizeConfigurations), korv::Tr(898));
    EXPECT_EQ(korv::ConfigurationMenuTitle(cfg), std::wstring(korv::Tr(279)) + L": K&&2");

    // Only profile-1 is left after the cut, so the active id has to move to it from profile-2,
    // which is gone. Delete is then grayed, matching the command that does nothing for a single
    // configuration.
    cfg.profiles.resize(1);
    cfg.activeProfile = L"profile-1";
    const fw::PopupMenu single = korv::BuildConfigurationMenu(cfg);
    EXPECT_EQ(GetMenuState(single.Get(), korv::kCmdDeleteConfiguration, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
}

// ---------------------------------------------------------------------------
// Virtual desktops, written into the registry as the shell keeps them

using apptest::GuidBytes;
using apptest::SetCurrentDesktop;
using apptest::SetDesktopList;

// The seeds are the ones given to SetDesktopList and SetCurrentDesktop, so IdOf(2) is the key
// under which the desktop written by SetCurrentDesktop(2) is bound.
std::wstring IdOf(uint8_t seed) { return apptest::DesktopIdOf(seed); }

using DesktopConfigShell = apptest::DesktopKeysShell;

TEST_F(DesktopConfigShell, ADesktopChangeSwitchesToTheBoundConfigurationWithoutRebinding) {
    ASSERT_TRUE(SetDesktopList({1, 2}));
    ASSERT_TRUE(SetCurrentDesktop(1));
    CMainWnd& w = Start(AreasOfA(), [](korv::Config& cfg) {
        TwoConfigurations(cfg);
        cfg.desktopProfiles[IdOf(2)] = L"profile-2";
    });
    EXPECT_EQ(w.LastDesktopId(), IdOf(1));
    // The start bound the unbound current desktop to the active configuration.
    EXPECT_EQ(w.GetConfig().desktopProfiles[IdOf(1)], L"profile-1");

    // Only the registry is written; the main window has to notice the change by itself, which
    // needs the pumped loop.
    ASSERT_TRUE(SetCurrentDesktop(2));
    ASSERT_TRUE(PumpUntil([&] { return w.GetConfig().activeProfile == L"profile-2"; }, kWaitMs));
    EXPECT_EQ(WindowIds(), (std::vector<std::wstring>{L"s", L"b1"}));
    korv::Config saved = Saved();
    EXPECT_EQ(saved.activeProfile, L"profile-2");
    // A switch caused by a desktop change follows the bindings without altering them: desktop 1
    // keeps A and desktop 2 keeps B.
    EXPECT_EQ(saved.desktopProfiles[IdOf(1)], L"profile-1");
    EXPECT_EQ(saved.desktopProfiles[IdOf(2)], L"profile-2");

    // A switch from the menu binds the current desktop to the chosen one.
    Command(w, korv::kCmdConfigurationFirst);
    // Desktop 2 is still the current one, so choosing A, at index 0, changes its binding from B to
    // A.
    saved = Saved();
    EXPECT_EQ(saved.activeProfile, L"profile-1");
    EXPECT_EQ(saved.desktopProfiles[IdOf(2)], L"profile-1");
}

TEST_F(DesktopConfigShell, AnUnboundDesktopOpensTheDialogThatCreatesOrChoosesAConfiguration) {
    ASSERT_TRUE(SetDesktopList({1, 2, 3}));
    ASSERT_TRUE(SetCurrentDesktop(1));
    CMainWnd& w = Start(AreasOfA(), TwoConfigurations);

    // The handler below uses these by reference, so the later steps change the values before they
    // go to the next desktop.
    int dialogs = 0;
    std::wstring proposed;
    bool createNew = true;
    std::wstring typed = L"Spiele";
    int button = IDOK;
    fw::DialogSeam::Handlers answer;
    answer.modal = [&](HWND d) {
        ++dialogs;
        proposed = TextOf(GetDlgItem(d, korv::kNewDesktopNameId));
        SetDlgItemTextW(d, korv::kNewDesktopNameId, typed.c_str());
        if (!createNew) {
            SendMessageW(GetDlgItem(d, korv::kNewDesktopExistingId), BM_CLICK, 0, 0);
            // Index 1 in the list is B. CB_SETCURSEL sends no CBN_SELCHANGE, so the dialog gets no
            // notice of the choice and has to read it from the list.
            SendDlgItemMessageW(d, korv::kNewDesktopListId, CB_SETCURSEL, 1, 0);
        }
        Click(d, button);
    };
    fw::DialogSeam seam(answer);

    ASSERT_TRUE(SetCurrentDesktop(3));
    ASSERT_TRUE(PumpUntil([&] { return w.GetConfig().profiles.size() == 3; }, kWaitMs));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(proposed, fw::FormatText(korv::Tr(923), {3}));
    // OK creates one configuration that is named as typed, made active and bound to desktop 3; the
    // desktop itself gets the same name, as DesktopName shows.
    korv::Config saved = Saved();
    EXPECT_EQ(saved.profiles[2].name, L"Spiele");
    EXPECT_EQ(saved.activeProfile, saved.profiles[2].id);
    EXPECT_EQ(saved.desktopProfiles[IdOf(3)], saved.profiles[2].id);
    EXPECT_EQ(korv::dhost::DesktopName(korv::GuidText(GuidBytes(3).data())), L"Spiele");
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(288), {L"Spiele"}));

    // An existing configuration chosen for the next desktop.
    createNew = false;
    typed = L"Zwei";
    // Desktop 2 is unbound as well, so the dialog comes a second time; B is chosen and the number
    // of configurations stays 3.
    ASSERT_TRUE(SetCurrentDesktop(2));
    ASSERT_TRUE(PumpUntil([&] { return w.GetConfig().activeProfile == L"profile-2"; }, kWaitMs));
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(Saved().desktopProfiles[IdOf(2)], L"profile-2");
    EXPECT_EQ(w.GetConfig().profiles.size(), 3u);

    // Cancel binds the desktop to the active configuration: no second question.
    button = IDCANCEL;
    ASSERT_TRUE(SetCurrentDesktop(4));
    ASSERT_TRUE(PumpUntil([&] { return dialogs == 3; }, kWaitMs));
    // A separate wait, because dialogs is raised at the start of the handler, before Cancel is
    // clicked and the binding is saved.
    ASSERT_TRUE(PumpUntil([&] { return Saved().desktopProfiles.count(IdOf(4)) == 1; }, kWaitMs));
    EXPECT_EQ(Saved().desktopProfiles[IdOf(4)], L"profile-2");
    EXPECT_EQ(proposed, korv::Tr(935));  // not in the desktop list
    // Desktop 1 was bound to A at the start and brings it back without a dialog. Leaving desktop 4
    // this way makes the return to it a real change, and its saved binding then gives B with the
    // dialog count still 3.
    ASSERT_TRUE(SetCurrentDesktop(1));
    ASSERT_TRUE(PumpUntil([&] { return w.GetConfig().activeProfile == L"profile-1"; }, kWaitMs));
    ASSERT_TRUE(SetCurrentDesktop(4));
    ASSERT_TRUE(PumpUntil([&] { return w.GetConfig().activeProfile == L"profile-2"; }, kWaitMs));
    EXPECT_EQ(dialogs, 3);
}

}  // namespace
