// A mirror area on a real window over real folders: its engine starts from
// the settings at widget start, a file saved in a source reaches its target,
// the menu's entries (as a table over the engine's states) and the keys
// reach the widget, a stray WM_APP+18 is dropped, and stopping the widget
// destroys the engine.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "area/host/AreaCommandIds.h"
#include "area/host/AreaMessages.h"
#include "fw/PopupMenu.h"
#include "mirror/engine/MirrorEngine.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"
#include "widgets/mirror/MirrorWidget.h"

#include <gtest/gtest.h>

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

}  // namespace
