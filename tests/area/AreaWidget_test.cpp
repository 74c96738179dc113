// The area's side of its widget: a widget made through the host's factory
// receives the area's paint, timers, button clicks, keys, menu, accessibility
// and settings; what it asks of the area reaches the area.
#include "area/AreaOpenSupport.h"
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "areahost/AreaCommandIds.h"
#include "areahost/AreaKeyActions.h"
#include "areahost/AreaMessages.h"
#include "core/FileUtil.h"
#include "fw/PopupMenu.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What the widget was asked, in order.
struct Calls {
    // One entry for each call, with its argument where it has one, so that a test can compare
    // order and content at once.
    std::vector<std::string> log;
    RECT paintedBody{};
    korv::WidgetColors colors;
    // Set when the widget is constructed. It belongs to the area, so it may be used only while the
    // area lives.
    korv::WidgetHost* host = nullptr;
    std::vector<korv::AreaCfg> reported;  // through areaChanged
};

class RecordingWidget : public korv::Widget {
public:
    // Hands its host to the test, which can then call the area from the widget's side.
    RecordingWidget(korv::WidgetHost& host, Calls& calls) : m_host(host), m_calls(calls) { calls.host = &host; }

    void Start() override { Note("start"); }
    void Stop() override { Note("stop"); }
    void Paint(HDC dc, const RECT& body, const korv::WidgetColors& colors) override {
        Note("paint");
        m_calls.paintedBody = body;
        m_calls.colors = colors;
        m_host.ClearWidgetButtons();
        // One enabled button with command 7, in the top left corner of the body.
        m_host.DrawWidgetButtons(dc, RECT{body.left, body.top, body.left + 100, body.top + 30},
                                 {korv::WidgetButton{7, L"Sieben", true, RGB(40, 90, 160)}}, colors.body);
    }
    bool OnTimer(UINT_PTR id) override {
        // Takes only the clock's timer, although the area is of another kind: the area forwards by
        // timer id and leaves the choice to the widget. False means not handled.
        if (id != korv::area::kTimerClock) return false;
        Note("timer");
        return true;
    }
    bool OnAreaMessage(UINT msg, WPARAM wp, LPARAM) override {
        if (msg != korv::area::kMsgFeedLoaded) return false;
        // Notes the parameter too, which shows that it arrives unchanged.
        Note("message " + std::to_string(wp));
        return true;
    }
    bool UsesButtons() const override { return true; }
    void OnButton(int command) override { Note("button " + std::to_string(command)); }
    bool OnKeyAction(int action) override {
        Note("key " + std::to_string(action));
        return true;
    }
    void FillMenuFacts(korv::WidgetMenuFacts& facts, POINT) override {
        Note("facts");
        // The fact the menu test relies on: with a running stopwatch the lap command is not
        // greyed.
        facts.stopwatchRunning = true;
    }
    bool OnMenuCommand(UINT id) override {
        if (id != korv::area::kCmdTimerLap) return false;
        Note("menu lap");
        return true;
    }
    void AppendAccChildren(std::vector<acc::AccChild>& children) override {
        // Added behind whatever the area has already put into the list.
        acc::AccChild row;
        row.name = L"Zeile";
        children.push_back(row);
    }
    // The index counts from the widget's own first child, not from the start of the area's list.
    void InvokeAccChild(int index) override { Note("invoke " + std::to_string(index)); }
    void OnSettingsApplied(const korv::AreaCfg& edited) override { Note("settings " + korv::WideToUtf8(edited.title)); }

private:
    void Note(std::string what) { m_calls.log.push_back(std::move(what)); }

    korv::WidgetHost& m_host;
    Calls& m_calls;
};

// Both functions keep a reference to the calls, so these have to be declared before the area and
// outlive it.
std::unique_ptr<CAreaWnd> MakeRecorded(const korv::AreaCfg& record, Calls& calls) {
    korv::AreaCallbacks callbacks;
    callbacks.areaChanged = [&calls](const korv::AreaCfg& cfg) { calls.reported.push_back(cfg); };
    korv::AreaHost host = areatest::Host(std::move(callbacks));
    host.makeWidget = [&calls](const std::wstring& kind,
                               korv::WidgetHost& widgetHost) -> std::unique_ptr<korv::Widget> {
        // Returning null declines the kind, and the area falls back to the widget the library
        // makes.
        if (kind != L"stopwatch") return nullptr;
        return std::make_unique<RecordingWidget>(widgetHost, calls);
    };
    return areatest::MakeAreaWithHost(record, std::move(host));
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST(AreaWidget, TheHostsFactoryMakesTheWidgetWhichStartsWithTheWindowAndStopsWithIt) {
    Calls calls;
    auto area = MakeRecorded(areatest::Record(L"stopwatch"), calls);
    ASSERT_TRUE(area);
    // Nothing but the start: neither a paint nor a stop comes with the creation.
    EXPECT_EQ(calls.log, std::vector<std::string>{"start"});
    ASSERT_NE(calls.host, nullptr);
    EXPECT_EQ(calls.host->Window(), area->Hwnd());
    // Compares addresses, not contents: the host shows the area's own record and not a copy of it.
    EXPECT_EQ(&calls.host->Record(), &area->Config());
    EXPECT_EQ(calls.host->Scale(96), area->Scale(96));
    EXPECT_EQ(areatest::Text(calls.host->BodyRect()), areatest::Text(area->BodyRect()));
    area->Destroy();
    EXPECT_EQ(calls.log.back(), "stop");

    Calls none;
    auto clock = MakeRecorded(areatest::Record(L"clock"), none);
    ASSERT_TRUE(clock);
    EXPECT_TRUE(none.log.empty()) << "a kind the factory declines gets the library's widget";
}

TEST(AreaWidget, PaintTimersMessagesAndButtonsReachTheWidget) {
    Calls calls;
    auto area = MakeRecorded(areatest::Record(L"stopwatch"), calls);
    ASSERT_TRUE(area);
    // The button's rectangle used below is known only after this paint.
    areatest::Paint(*area);
    EXPECT_EQ(areatest::Text(calls.paintedBody), areatest::Text(area->BodyRect()));
    EXPECT_EQ(calls.colors.body, area->ResolveColors().bodyTop);
    EXPECT_EQ(calls.colors.text, area->ResolveColors().bodyText);
    ASSERT_EQ(area->WidgetButtonIds(), std::vector<int>{7});

    calls.log.clear();
    SendMessageW(area->Hwnd(), WM_TIMER, korv::area::kTimerClock, 0);
    SendMessageW(area->Hwnd(), korv::area::kMsgFeedLoaded, 3, 0);
    const POINT button = Centre(area->WidgetButtonRects()[0]);
    SendMessageW(area->Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.x, button.y));
    SendMessageW(area->Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(button.x, button.y));
    // The exact list also shows that the press alone sends nothing; the command comes with the
    // release.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"timer", "message 3", "button 7"}));
}

TEST(AreaWidget, KeysMenuAccessibilityAndSettingsOfTheKindGoToTheWidget) {
    Calls calls;
    auto area = MakeRecorded(areatest::Record(L"stopwatch"), calls);
    ASSERT_TRUE(area);
    calls.log.clear();

    // The key arrives as an action and not as a character: the area has translated L before it
    // asks the widget.
    SendMessageW(area->Hwnd(), WM_KEYDOWN, 'L', 0);
    EXPECT_EQ(calls.log, std::vector<std::string>{"key " + std::to_string(korv::kKeyLap)});

    calls.log.clear();
    std::vector<areatest::MenuRow> rows;
    {
        // Reads the menu while it is open, since it may be gone afterwards, and answers with the
        // lap command as if the user had picked it.
        fw::MenuTrackSeam seam([&](HMENU menu, HWND, POINT) {
            rows = areatest::ReadMenu(menu);
            return korv::area::kCmdTimerLap;
        });
        POINT at = Centre(area->BodyRect());
        // WM_CONTEXTMENU carries screen coordinates, unlike the mouse messages in the client area.
        ClientToScreen(area->Hwnd(), &at);
        SendMessageW(area->Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(area->Hwnd()), MAKELPARAM(at.x, at.y));
    }
    // The facts have to be collected before the menu is built; the command follows once it has
    // closed.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"facts", "menu lap"}));
    const areatest::MenuRow* lap = areatest::FindRow(rows, korv::area::kCmdTimerLap);
    ASSERT_NE(lap, nullptr);
    EXPECT_FALSE(lap->grayed) << "the widget's facts: its stopwatch runs";

    calls.log.clear();
    const std::vector<acc::AccChild> children = area->GetChildren();
    ASSERT_FALSE(children.empty());
    EXPECT_EQ(children.back().name, L"Zeile");
    // The index is that of the last child in the whole list. The area takes off its own children
    // first: with three of them, 3 becomes the widget's 0.
    area->InvokeChild(static_cast<int>(children.size()) - 1);
    EXPECT_EQ(calls.log, std::vector<std::string>{"invoke 0"}) << "counted among the widget's own children";

    calls.log.clear();
    area->Host().runSettingsDialog = [](korv::AreaCfg& copy, HWND, const std::wstring&) {
        copy.title = L"Neu";
        return true;
    };
    area->ShowSettings();
    // The widget hears of the edited settings before it starts again, so the new start can already
    // work with them.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"settings Neu", "start"})) << "started again, without a stop";
    // One accepted dialog is reported once, although it both changes the record and restarts the
    // widget.
    ASSERT_EQ(calls.reported.size(), 1u);
    EXPECT_EQ(calls.reported[0].title, L"Neu");
}

TEST(AreaWidget, WhatTheWidgetAsksOfTheAreaReachesIt) {
    Calls calls;
    auto area = MakeRecorded(areatest::Record(L"stopwatch"), calls);
    ASSERT_TRUE(area);
    korv::WidgetHost& host = *calls.host;
    // Only the arming is checked; the 40 milliseconds are not waited for.
    host.ArmTimer(korv::area::kTimerStopwatch, 40);
    EXPECT_TRUE(area->IsTimerArmed(korv::area::kTimerStopwatch));
    host.DisarmTimer(korv::area::kTimerStopwatch);
    EXPECT_FALSE(area->IsTimerArmed(korv::area::kTimerStopwatch));

    // Writes into the record first and reports it afterwards: the callback is handed the record as
    // it stands at the time of the report.
    host.EditRecord().swElapsedMs = 1234;
    host.RecordChanged();
    ASSERT_EQ(calls.reported.size(), 1u);
    EXPECT_EQ(calls.reported[0].swElapsedMs, 1234);
    EXPECT_EQ(area->Config().swElapsedMs, 1234);
    EXPECT_TRUE(host.BodyVisible());
    area->ToggleRollUp();
    EXPECT_FALSE(host.BodyVisible()) << "rolled up";
    EXPECT_NE(host.AreaFont(), nullptr);
}

}  // namespace
