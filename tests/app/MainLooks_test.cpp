// Looks across areas on the stand-in desktop: a preset for every area, one
// area's look copied to the areas of its kind, the default layout, and the
// live-preview dialogs for the opacity of areas and the desktop's darkening.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "app/DesktopBackdrop.h"
#include "app/MainWnd.h"
#include "area/AreaWnd.h"
#include "core/FileUtil.h"
#include "core/Looks.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "dialogs/area/OpacityDlg.h"
#include "fw/DialogSeam.h"
#include "fw/FormatText.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"
#include "support/DialogDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using apptest::kWaitMs;
using korv::AreaCfg;
using korv::CMainWnd;
using korvtest::PumpUntil;

// Sends the command straight to the window procedure, so a modal dialog or message box it opens
// has been answered by the seam before this returns, and the checks can follow on the next line.
void Command(CMainWnd& w, UINT id) { SendMessageW(w.Hwnd(), WM_COMMAND, id, 0); }

// Plays the user's drag. TBM_SETPOS moves the thumb but tells the parent nothing, so the
// WM_HSCROLL that a real drag would cause is sent by hand; without it the dialog would show no
// preview. The position travels in both messages, so a dialog reading either the control or the
// message sees the same value.
void MoveSlider(HWND dialog, int position) {
    HWND slider = GetDlgItem(dialog, korv::kOpacitySliderId);
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(slider));
}

using korvtest::Click;

// Reads the opacity that the window really has, not the one in the configuration. A window that is
// not layered, or is layered without LWA_ALPHA, counts as opaque and gives 255, so callers need
// not tell "no alpha set" from "fully opaque".
int WindowAlpha(HWND w) {
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(w, nullptr, &alpha, &flags) || !(flags & LWA_ALPHA)) return 255;
    return alpha;
}

// Three areas of the default kind and one clock, so that a change meant for one kind has both a
// target and a bystander. a carries a full look, b a different one and d leaves the look fields at
// their defaults. The sizes differ as well, which shows whether copying a look wrongly takes the
// geometry along.
std::vector<AreaCfg> MixedAreas() {
    AreaCfg a = Area(L"a", 60, 60, 150, 100);
    a.layout = L"ocean";
    a.color = 0x336699;
    a.bgImage = L"C:\\bild.png";
    a.tint = 0x112233;
    a.iconSize = L"large";
    AreaCfg b = Area(L"b", 250, 60, 170, 120);
    b.layout = L"forest";
    b.color = 0x445566;
    AreaCfg c = Area(L"c", 450, 60, 150, 100, L"clock");
    c.layout = L"paper";
    AreaCfg d = Area(L"d", 60, 300, 190, 110);
    return {a, b, c, d};
}

using LooksShell = AreaShell;

TEST_F(LooksShell, CancelledTransparencyPutsTheOldOpacityBackAndWritesNothing) {
    CMainWnd& w = Start(MixedAreas());
    const std::string before = korvtest::ReadBytes(data / L"config.json");
    // The preview values start at -1, which no opacity can be, so a handler that never ran fails
    // the checks below.
    int previewItems = -1, previewClock = -1, previewConfig = -1;
    std::wstring caption;
    fw::DialogSeam::Handlers answer;
    answer.modal = [&](HWND d) {
        wchar_t text[256] = {};
        GetWindowTextW(d, text, 256);
        caption = text;
        // The slider counts transparency in percent, the areas store opacity from 0 to 255.
        // Position 50 leaves 255 * 50 / 100 = 127.5, cut to 127.
        MoveSlider(d, 50);
        previewItems = WindowAlpha(w.FindAreaWnd(L"a")->Hwnd());
        previewClock = WindowAlpha(w.FindAreaWnd(L"c")->Hwnd());
        // The preview already changes the configuration in memory, not just the windows. Cancel
        // therefore has to put back both, or the next unrelated save would write the previewed
        // 127.
        previewConfig = w.GetConfig().itemsAlpha;
        Click(d, IDCANCEL);
    };
    fw::DialogSeam seam(answer);
    const int saves = w.SaveCount();
    Command(w, korv::kCmdOpacityItems);
    EXPECT_EQ(caption, korv::Tr(249));
    EXPECT_EQ(previewItems, 127);
    EXPECT_EQ(previewClock, 255);  // the other areas keep theirs
    EXPECT_EQ(previewConfig, 127);
    EXPECT_EQ(w.GetConfig().itemsAlpha, 255);
    // The old value is checked in three places: the configuration above, the area's own copy, and
    // the alpha of the real window.
    for (const auto& area : w.AreaWindows()) {
        EXPECT_EQ(area->itemsAlpha, 255);
        EXPECT_EQ(WindowAlpha(area->Hwnd()), 255) << area->Config().id;
    }
    EXPECT_EQ(w.SaveCount(), saves);
    // The save counter alone would miss a write that goes past it, so the bytes of the file are
    // compared too.
    EXPECT_EQ(korvtest::ReadBytes(data / L"config.json"), before);
    EXPECT_TRUE(w.Undos().Empty());
}

TEST_F(LooksShell, TransparencyOkSavesAndOneUndoStepRestoresIt) {
    // Starts from 200 and not from the opaque 255, so the undo at the end must bring back a stored
    // value and cannot pass by falling back to a default.
    CMainWnd& w = Start(MixedAreas(), [](korv::Config& cfg) { cfg.otherAlpha = 200; });
    fw::DialogSeam::Handlers answer;
    answer.modal = [&](HWND d) {
        MoveSlider(d, 10);
        // The second move overrides the first: 255 * 60 / 100 = 153 is what gets saved. Both moves
        // preview, yet the undo step must hold the 200 from before the dialog opened, not the
        // value previewed at position 10.
        MoveSlider(d, 40);
        Click(d, IDOK);
    };
    fw::DialogSeam seam(answer);
    Command(w, korv::kCmdOpacityOthers);
    EXPECT_EQ(Saved().otherAlpha, 153);
    EXPECT_EQ(WindowAlpha(w.FindAreaWnd(L"c")->Hwnd()), 153);
    // Area a belongs to the item areas, which have their own opacity setting, so it stays at 255.
    EXPECT_EQ(WindowAlpha(w.FindAreaWnd(L"a")->Hwnd()), 255);
    ASSERT_EQ(w.Undos().Size(), 1u);
    EXPECT_EQ(*w.Undos().NewestLabel(), korv::Tr(251));
    w.Undo();
    EXPECT_EQ(Saved().otherAlpha, 200);
    EXPECT_EQ(WindowAlpha(w.FindAreaWnd(L"c")->Hwnd()), 200);
}

// Lists the backdrop windows directly below the host. Each search resumes after the window found
// last; a null result ends the loop, since passing null again would start over at the first child.
std::vector<HWND> BackdropWindows(HWND host) {
    std::vector<HWND> out;
    for (HWND w = FindWindowExW(host, nullptr, korv::DesktopBackdrop::kClassName, nullptr); w;
         w = FindWindowExW(host, w, korv::DesktopBackdrop::kClassName, nullptr))
        out.push_back(w);
    return out;
}

TEST_F(LooksShell, DarkeningPreviewsLiveCancelsWithoutSavingAndOkPushesUndo) {
    CMainWnd& w = Start(MixedAreas());
    const std::string before = korvtest::ReadBytes(data / L"config.json");
    size_t previewWindows = 0;
    // Captured by reference, so one seam serves both rounds: the first command is cancelled, and
    // after the change to IDOK the second is accepted.
    int button = IDCANCEL;
    fw::DialogSeam::Handlers answer;
    answer.modal = [&](HWND d) {
        MoveSlider(d, 35);
        previewWindows = BackdropWindows(m_host).size();
        Click(d, button);
    };
    fw::DialogSeam seam(answer);
    Command(w, korv::kCmdBackground);
    EXPECT_GE(previewWindows, 1u);
    // Without darkening there is no backdrop window at all, not a fully transparent one. Cancel at
    // an old value of 0 must therefore remove what the preview created.
    EXPECT_TRUE(BackdropWindows(m_host).empty());
    EXPECT_EQ(w.GetConfig().bgDim, 0);
    EXPECT_EQ(korvtest::ReadBytes(data / L"config.json"), before);
    EXPECT_TRUE(w.Undos().Empty());

    button = IDOK;
    Command(w, korv::kCmdBackground);
    EXPECT_EQ(Saved().bgDim, 35);
    EXPECT_FALSE(BackdropWindows(m_host).empty());
    ASSERT_EQ(w.Undos().Size(), 1u);
    EXPECT_EQ(*w.Undos().NewestLabel(), korv::Tr(291));
    // Undo back to 0 has to take the windows away as well as save the old value.
    w.Undo();
    EXPECT_EQ(Saved().bgDim, 0);
    EXPECT_TRUE(BackdropWindows(m_host).empty());
}

TEST_F(LooksShell, APresetGoesToEveryAreaAndUndoSkipsAnAreaDeletedSince) {
    CMainWnd& w = Start(MixedAreas());
    std::vector<std::wstring> boxes;
    fw::DialogSeam::Handlers answer;
    answer.messageBox = [&](HWND, const std::wstring& text, const std::wstring&, UINT) {
        boxes.push_back(text);
        return IDYES;
    };
    fw::DialogSeam seam(answer);
    // The menu commands count from kCmdLayoutFirst by preset index, so index 1 here and the + 1 in
    // the command below must stay equal.
    const korv::Layout& graphite = korv::LayoutByIndex(1);
    Command(w, korv::kCmdLayoutFirst + 1);
    ASSERT_EQ(boxes.size(), 1u);
    // The question names the preset and how many areas it will change, here all 4 including the
    // clock.
    EXPECT_EQ(boxes[0], fw::FormatText(korv::Tr(181), {graphite.DisplayName(), 4}));
    korv::Config saved = Saved();
    EXPECT_EQ(saved.defaultLayout, graphite.id);
    for (const AreaCfg& a : saved.areas) {
        EXPECT_EQ(a.layout, graphite.id) << korv::WideToUtf8(a.id);
        // a and b came with colours of their own, 0x336699 and 0x445566. The preset resets them to
        // 0, so no area keeps a private colour over the new look.
        EXPECT_EQ(a.color, 0u);
    }
    EXPECT_EQ(w.FindAreaWnd(L"b")->Config().layout, graphite.id);
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(229), {graphite.DisplayName(), 4}));
    EXPECT_EQ(*w.Undos().NewestLabel(), korv::Tr(223));

    // Removes a from the configuration behind the back of the undo step, which still holds a's old
    // look. Undo must pass over it, neither failing nor bringing the area back: three areas
    // remain, and b and c get their old looks.
    w.GetConfig().RemoveArea(L"a");
    w.Undo();
    saved = Saved();
    EXPECT_EQ(saved.defaultLayout, L"standard");
    ASSERT_EQ(saved.areas.size(), 3u);
    EXPECT_EQ(saved.FindArea(L"b")->layout, L"forest");
    EXPECT_EQ(saved.FindArea(L"b")->color, 0x445566u);
    EXPECT_EQ(saved.FindArea(L"c")->layout, L"paper");
    EXPECT_EQ(w.FindAreaWnd(L"b")->Config().layout, L"forest");
}

TEST_F(LooksShell, APresetWithoutAreasAsksNothingAndCommandsBeyondThePresetsDoNothing) {
    CMainWnd& w = Start({});
    std::vector<std::wstring> boxes;
    fw::DialogSeam::Handlers answer;
    answer.messageBox = [&](HWND, const std::wstring& text, const std::wstring&, UINT) {
        boxes.push_back(text);
        return IDYES;
    };
    fw::DialogSeam seam(answer);
    const int saves = w.SaveCount();
    // Ids inside the command range but past the last preset, index 9. They must be ignored without
    // a save or an undo step, which is checked before the valid command below changes both.
    for (UINT cmd : {korv::kCmdLayoutFirst + 10, korv::kCmdLayoutFirst + 33, korv::kCmdLayoutLast})
        Command(w, cmd);
    EXPECT_EQ(w.SaveCount(), saves);
    EXPECT_TRUE(w.Undos().Empty());
    Command(w, korv::kCmdLayoutFirst + 9);
    // With no areas there is nothing to ask about, but the preset still becomes the default
    // layout, and the toast reports 0 areas.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Saved().defaultLayout, korv::LayoutByIndex(9).id);
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(229), {korv::LayoutByIndex(9).DisplayName(), 0}));
}

TEST_F(LooksShell, TheLookGoesToAreasOfTheSameKindOnly) {
    CMainWnd& w = Start(MixedAreas());
    ASSERT_TRUE(w.PostAreaAction(korv::kAreaActionApplyLookToSimilar, L"a"));
    // The action is posted and runs once messages are pumped. The undo step appearing is the sign
    // that it has happened.
    ASSERT_TRUE(PumpUntil([&] { return !w.Undos().Empty(); }, kWaitMs));
    const korv::Config saved = Saved();
    const AreaCfg& source = *saved.FindArea(L"a");
    for (const wchar_t* id : {L"b", L"d"}) {
        const AreaCfg& t = *saved.FindArea(id);
        EXPECT_EQ(t.layout, source.layout);
        EXPECT_EQ(t.color, source.color);
        EXPECT_EQ(t.bgImage, source.bgImage);
        EXPECT_EQ(t.tint, source.tint);
        EXPECT_EQ(t.iconSize, source.iconSize);
        // The look is copied, the identity is not: title and, below, the width of b keep their own
        // values.
        EXPECT_EQ(t.title, std::wstring(L"Titel ") + id);
    }
    EXPECT_EQ(saved.FindArea(L"b")->w, 170);
    EXPECT_EQ(saved.FindArea(L"c")->layout, L"paper");
    EXPECT_EQ(source.layout, L"ocean");
    EXPECT_EQ(w.FindAreaWnd(L"d")->Config().layout, L"ocean");
    // Counts the targets b and d, without the source a and the clock c.
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(572), {2}));
    EXPECT_EQ(*w.Undos().NewestLabel(), korv::Tr(569));

    w.Undo();
    EXPECT_EQ(Saved().FindArea(L"b")->layout, L"forest");
    EXPECT_EQ(Saved().FindArea(L"b")->color, 0x445566u);
    // d never set an icon size, so undo must return it to the default rather than leave a's
    // "large".
    EXPECT_EQ(Saved().FindArea(L"d")->iconSize, AreaCfg{}.iconSize);

    // The only clock: nothing to copy to, nothing saved.
    const int saves = w.SaveCount();
    ASSERT_TRUE(w.PostAreaAction(korv::kAreaActionApplyLookToSimilar, L"c"));
    // This case leaves no undo step to wait for, so the wait goes by the toast. The stack is empty
    // at the end because the undo above took its one step off.
    ASSERT_TRUE(PumpUntil([&] { return korv::ToastText() == korv::Tr(573); }, kWaitMs));
    EXPECT_EQ(w.SaveCount(), saves);
    EXPECT_TRUE(w.Undos().Empty());
}

TEST_F(LooksShell, AnAreasLayoutBecomesTheDefaultUntilUndone) {
    CMainWnd& w = Start(MixedAreas());
    ASSERT_TRUE(w.PostAreaAction(korv::kAreaActionSetLayoutAsDefault, L"c"));
    ASSERT_TRUE(PumpUntil([&] { return !w.Undos().Empty(); }, kWaitMs));
    EXPECT_EQ(Saved().defaultLayout, L"paper");
    // The toast shows the display name of the layout, while the configuration stores its id.
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(574), {korv::LayoutOrDefault(L"paper").DisplayName()}));
    EXPECT_EQ(*w.Undos().NewestLabel(), korv::Tr(570));
    w.Undo();
    EXPECT_EQ(Saved().defaultLayout, L"standard");
}

}  // namespace
