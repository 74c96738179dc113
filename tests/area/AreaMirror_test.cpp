// A mirror area on a real window over real folders: its engine starts from
// the settings at widget start, a file saved in a source reaches its target,
// the menu's entries (as a table over the engine's states) and the keys
// reach the widget, a stray WM_APP+18 is dropped, and stopping the widget
// destroys the engine; the area repaints from its tick only when the state
// signature changed, and a click on a pair opens the detail popup beside the
// area, which goes with the area.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "areahost/AreaCommandIds.h"
#include "areahost/AreaMessages.h"
#include "core/PopupScreen.h"
#include "dialogs/area/AreaDlg.h"
#include "dialogs/area/MirrorCfgDlg.h"
#include "fw/DialogSeam.h"
#include "fw/ClockSeam.h"
#include "fw/Dpi.h"
#include "fw/PopupMenu.h"
#include "mirror/engine/MirrorEngine.h"
#include "mirror/ui/MirrorDetailPopup.h"
#include "mirror/ui/MirrorTextDlg.h"
#include "support/DialogDriver.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"
#include "widgets/mirror/MirrorWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace korv::area;

korv::MirrorPair PairOf(const std::wstring& src, const std::wstring& dst) {
    korv::MirrorPair p;
    p.src = src;
    p.dst = dst;
    return p;
}

class AreaMirror : public testing::Test {
protected:
    void SetUp() override {
        for (const wchar_t* name : {L"Links", L"s1", L"t1", L"s2", L"t2"})
            CreateDirectoryW((dir / name).c_str(), nullptr);
        record = areatest::Record(L"mirror");
        record.id = L"mirror-1";
        record.mirror.mirrorPairs = {PairOf(dir / L"s1", dir / L"t1"), PairOf(dir / L"s2", dir / L"t2")};
        record.mirror.mirrorAutoStart = true;
        host = areatest::Host();
        host.linksFolder = dir / L"Links";
        host.makeWidget = [this](const std::wstring& kind, korv::WidgetHost& h) -> std::unique_ptr<korv::Widget> {
            auto w = std::make_unique<korv::MirrorWidget>(h);
            widget = w.get();
            (void)kind;
            return w;
        };
    }

    void Menu(UINT command) {
        fw::MenuTrackSeam seam([command](HMENU, HWND, POINT) { return command; });
        POINT p{20, 20};
        ClientToScreen(area->Hwnd(), &p);
        SendMessageW(area->Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(area->Hwnd()), MAKELPARAM(p.x, p.y));
    }

    korvtest::TempDir dir;
    korv::AreaCfg record;
    korv::AreaHost host;
    korv::MirrorWidget* widget = nullptr;
    std::unique_ptr<CAreaWnd> area;
};

TEST_F(AreaMirror, ASavedFileReachesTheTargetAndTheMenuAndKeysDriveTheEngine) {
    area = areatest::MakeAreaWithHost(record, host);
    ASSERT_TRUE(area && widget);
    ASSERT_NE(widget->Engine(), nullptr);
    EXPECT_EQ(widget->Engine()->GetState(), korv::kEngineRunning);
    EXPECT_TRUE(area->IsTimerArmed(kTimerMirror));
    EXPECT_EQ(widget->StateFolder(), dir.Path() + L"\\Mirror");

    ASSERT_TRUE(korvtest::WriteBytes(dir / L"s1\\report.txt", "saved"));
    EXPECT_TRUE(korvtest::PumpUntil(
        [&] {
            SendMessageW(area->Hwnd(), WM_TIMER, kTimerMirror, 0);
            return korvtest::FileExists(dir / L"t1\\report.txt");
        },
        60000));
    EXPECT_EQ(korvtest::ReadBytes(dir / L"t1\\report.txt"), "saved");

    // The menu entries as they change the state.
    struct Step {
        UINT command;
        int state;
    };
    for (const Step& s : {Step{kCmdMirrorPause, korv::kEnginePaused}, Step{kCmdMirrorStart, korv::kEngineRunning},
                          Step{kCmdMirrorStop, korv::kEngineStopped}, Step{kCmdMirrorStart, korv::kEngineRunning}}) {
        Menu(s.command);
        EXPECT_EQ(widget->Engine()->GetState(), s.state) << s.command;
    }
    Menu(kCmdMirrorDifferences);
    EXPECT_TRUE(widget->ShowsDiff());
    Menu(kCmdMirrorHistory);
    EXPECT_TRUE(widget->ShowsHistory());
    EXPECT_FALSE(widget->ShowsDiff());

    SetFocus(area->Hwnd());
    SendMessageW(area->Hwnd(), WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(widget->Engine()->GetState(), korv::kEnginePaused);
    SendMessageW(area->Hwnd(), WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(widget->Engine()->GetState(), korv::kEngineRunning);

    // Another process may post any WM_APP message: an lParam is never a pointer.
    korv::MirrorNote note;
    note.firstRunDone = true;
    SendMessageW(area->Hwnd(), kMsgMirrorNote, 0, reinterpret_cast<LPARAM>(&note));

    area->StopWidget();
    EXPECT_EQ(widget->Engine(), nullptr);
    EXPECT_FALSE(area->IsTimerArmed(kTimerMirror));
}

TEST_F(AreaMirror, WithoutAutoStartTheEngineWaitsStopped) {
    record.mirror.mirrorAutoStart = false;
    area = areatest::MakeAreaWithHost(record, host);
    ASSERT_TRUE(area && widget && widget->Engine());
    EXPECT_EQ(widget->Engine()->GetState(), korv::kEngineStopped);
    Menu(kCmdMirrorPause);  // disabled while stopped; the widget does what it is told
    Menu(kCmdMirrorStart);
    EXPECT_EQ(widget->Engine()->GetState(), korv::kEngineRunning);
}

// The update region the tick left, emptied again for the next tick.
bool TickInvalidates(HWND hwnd) {
    SendMessageW(hwnd, WM_TIMER, kTimerMirror, 0);
    const bool dirty = GetUpdateRect(hwnd, nullptr, FALSE) != FALSE;
    ValidateRect(hwnd, nullptr);
    return dirty;
}

TEST_F(AreaMirror, TheTickRepaintsOnlyWhenTheSignatureChanges) {
    uint64_t now = 5000000;
    fw::ClockSeam clock([&now] { return now; }, {});
    record.mirror.mirrorRun = korv::kRunManual;
    area = areatest::MakeAreaWithHost(record, host);
    ASSERT_TRUE(area && widget && widget->Engine());
    const HWND hwnd = area->Hwnd();
    UpdateWindow(hwnd);
    ValidateRect(hwnd, nullptr);
    // Whatever the start changed settles: then a tick without news paints nothing.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return !TickInvalidates(hwnd) && !TickInvalidates(hwnd); }));
    EXPECT_FALSE(TickInvalidates(hwnd));
    const std::wstring signature = widget->Signature();

    widget->Engine()->Pause();
    EXPECT_TRUE(TickInvalidates(hwnd));
    EXPECT_NE(widget->Signature(), signature);
    EXPECT_FALSE(TickInvalidates(hwnd));

    now += 60000;  // the relative times move on once a minute
    EXPECT_TRUE(TickInvalidates(hwnd));
    EXPECT_FALSE(TickInvalidates(hwnd));
}

TEST_F(AreaMirror, AClickOnAPairOpensThePopupBesideTheAreaUntilTheAreaGoes) {
    korv::PopupScreenSeam screen({{}, {}, [](POINT) { return RECT{0, 0, 3000, 2000}; }});
    korv::CloseMirrorDetailPopup();
    area = areatest::MakeAreaWithHost(record, host);
    ASSERT_TRUE(area && widget);
    const HWND hwnd = area->Hwnd();
    UpdateWindow(hwnd);
    auto click = [&](int32_t pair) {
        for (const auto& [rect, index] : widget->Hits()) {
            if (index != pair) continue;
            const LPARAM at = MAKELPARAM(rect.left + 3, rect.top + 3);
            SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
            return true;
        }
        return false;
    };
    RECT areaRect{};
    GetWindowRect(hwnd, &areaRect);
    const UINT dpi = fw::DpiOf(hwnd);

    ASSERT_TRUE(click(1));
    EXPECT_EQ(korv::MirrorDetailId(), 1);
    ASSERT_NE(korv::MirrorDetailWindow(), nullptr);
    RECT popup{};
    GetWindowRect(korv::MirrorDetailWindow(), &popup);
    EXPECT_EQ(popup.left, areaRect.right + MulDiv(8, static_cast<int>(dpi), 96));
    EXPECT_EQ(popup.top, std::max(0L, areaRect.top));

    // The differences panel: the summary of the pair's differences, beside the area too.
    Menu(kCmdMirrorDifferences);
    UpdateWindow(hwnd);
    ASSERT_TRUE(click(0));
    EXPECT_EQ(korv::MirrorDetailId(), 1000);
    GetWindowRect(korv::MirrorDetailWindow(), &popup);
    EXPECT_EQ(popup.left, areaRect.right + MulDiv(8, static_cast<int>(dpi), 96));

    const HWND shown = korv::MirrorDetailWindow();
    area.reset();
    EXPECT_EQ(korv::MirrorDetailWindow(), nullptr);
    EXPECT_FALSE(IsWindow(shown));
}

TEST_F(AreaMirror, AfterTheSettingsDialogsOkTheEngineRunsTheNewPairs) {
    for (const wchar_t* name : {L"s3", L"t3"})
        CreateDirectoryW((dir / name).c_str(), nullptr);
    std::wstring kindFolder;
    host.runSettingsDialog = [&kindFolder](korv::AreaCfg& copy, HWND parent, const std::wstring& folder) {
        kindFolder = folder;
        return korv::areadlg::RunAreaSettingsDlg(copy, parent, folder);
    };
    area = areatest::MakeAreaWithHost(record, host);
    ASSERT_TRUE(area && widget);

    // The pairs as text gain a third pair; OK of the text dialog, then of the area dialog.
    bool first = true;
    fw::DialogSeam::Handlers h;
    h.modal = [&](HWND dialog) {
        if (!first) {
            std::wstring text = korvtest::ItemTextOf(dialog, korv::kMirrorTextEditId);
            text += L"\r\n" + (dir / L"s3") + L" => " + (dir / L"t3");
            korvtest::Type(dialog, korv::kMirrorTextEditId, text);
            korvtest::Click(dialog, IDOK);
            return;
        }
        first = false;
        HWND page = FindWindowExW(dialog, nullptr, L"#32770", nullptr);
        ASSERT_NE(page, nullptr);
        {
            fw::MenuTrackSeam menu([](HMENU, HWND, POINT) { return korv::kMirrorProfileText; });
            korvtest::Click(page, korv::kMirrorCfgProfileId);
        }
        korvtest::Click(dialog, IDOK);
    };
    {
        fw::DialogSeam seam(h);
        area->ShowSettings();
    }
    EXPECT_EQ(kindFolder, dir.Path() + L"\\Mirror");
    ASSERT_EQ(area->Config().mirror.mirrorPairs.size(), 3u);
    ASSERT_NE(widget->Engine(), nullptr);
    EXPECT_EQ(widget->Engine()->GetState(), korv::kEngineRunning);
    ASSERT_EQ(widget->Engine()->GetPairStatuses().size(), 3u);

    ASSERT_TRUE(korvtest::WriteBytes(dir / L"s3\\new.txt", "third"));
    EXPECT_TRUE(korvtest::PumpUntil(
        [&] {
            SendMessageW(area->Hwnd(), WM_TIMER, kTimerMirror, 0);
            return korvtest::FileExists(dir / L"t3\\new.txt");
        },
        60000));
}

}  // namespace
