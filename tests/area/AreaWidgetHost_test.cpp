// The widget host on real area windows: the timers every kind starts with,
// read from the area's record of armed timers and from the window itself; a
// second start after the settings dialog; widget buttons, the hand cursor and
// the hover marks through real mouse messages; and a clock area's ticks.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "area/CursorSeam.h"
#include "areahost/AreaMessages.h"
#include "core/FileUtil.h"
#include "core/LocalZone.h"
#include "fw/ClockSeam.h"
#include "support/TimeZones.h"
#include "widgets/Widget.h"
#include "support/QuietWebView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace korv::area;

// Exercises area windows as hosts of widgets by sending them messages and reading back armed
// timers, button indices, the cursor and the update region. The timer tests compare the area's
// record with a table of kinds, then ask the window itself. The button tests put in their own
// widget through the host's factory; its button rectangles exist only after a paint, so the
// fixture paints before a test can click. The clock tests replace time, zone and date format
// before the area is made and send the ticks themselves. Messages are sent, not posted, so each
// result can be checked straight away.
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Takes the point in client coordinates, as mouse messages carry it, and returns only when the
// area has handled the message.
void Send(CAreaWnd& area, UINT msg, UINT keys, POINT p) { SendMessageW(area.Hwnd(), msg, keys, MAKELPARAM(p.x, p.y)); }

// The widget timers the area's record holds, with their periods.
std::map<UINT_PTR, UINT> ArmedWidgetTimers(const CAreaWnd& area) {
    // Asks only for the ids in the list of widget timers, so a timer the area uses for something
    // else does not disturb the comparison.
    std::map<UINT_PTR, UINT> armed;
    for (const UINT_PTR id : kWidgetTimers)
        if (area.IsTimerArmed(id)) armed[id] = area.TimerPeriod(id);
    return armed;
}

// The function edits the record before the area is made; the map is the full set of timers
// expected afterwards, and an empty map means none at all.
struct KindCase {
    const wchar_t* kind;
    std::function<void(korv::AreaCfg&)> set;
    std::map<UINT_PTR, UINT> timers;
};

// For kinds whose timers are checked with the record's defaults.
const auto kAsIs = [](korv::AreaCfg&) {};

TEST(AreaWidgetHost, EveryKindStartsWithTheTimersOfItsTableAndStopsThemAll) {
    // Declared ahead of the areas, so it is in place before the first html area is made and stays
    // until the last is gone.
    korvtest::QuietWebView quietWeb;
    // Periods are in milliseconds while the records count seconds or minutes: 3 seconds give 3000,
    // 20 minutes 1200000, 45 minutes 2700000. A refresh of 0 seconds arms no timer, not one with
    // period 0.
    const KindCase cases[] = {
        {L"clock", kAsIs, {{kTimerClock, 1000}}},
        {L"sysinfo", [](korv::AreaCfg& a) { a.sysIntervalSec = 3; }, {{kTimerSystemInfo, 3000}}},
        {L"windows", kAsIs, {{kTimerWindows, 1000}}},
        {L"desktops", kAsIs, {{kTimerDesktops, 500}}},
        {L"agenda",
         [](korv::AreaCfg& a) { a.calMinutes = 20; },
         {{kTimerAgendaMinute, 30000}, {kTimerAgendaReload, 1200000}}},
        {L"mirror", kAsIs, {{kTimerMirror, 500}}},
        {L"rss", [](korv::AreaCfg& a) { a.feedMinutes = 45; }, {{kTimerFeedFetch, 2700000}}},
        {L"disks", kAsIs, {{kTimerDisks, 250}}},
        {L"html", [](korv::AreaCfg& a) { a.refreshSec = 30; }, {{kTimerWebReload, 30000}}},
        {L"html", [](korv::AreaCfg& a) { a.refreshSec = 0; }, {}},
        {L"items", kAsIs, {}},
        {L"snippets", kAsIs, {}},
        {L"notes", kAsIs, {}},
        {L"stopwatch", kAsIs, {}},
        {L"countdown", kAsIs, {}},
    };
    for (const KindCase& c : cases) {
        const std::string kind = korv::WideToUtf8(c.kind);
        korv::AreaCfg record = areatest::Record(c.kind);
        // The record has to be complete before the area is made, since the widget's start reads
        // its periods from it.
        c.set(record);
        auto area = areatest::MakeArea(record);
        ASSERT_TRUE(area) << kind;
        // Whole maps are compared, so an extra timer fails as much as a missing one or a wrong
        // period.
        EXPECT_EQ(ArmedWidgetTimers(*area), c.timers) << kind;

        // The stop kills the window's timers themselves, not only the record of them.
        const HWND hwnd = area->Hwnd();
        area->StopWidget();
        EXPECT_TRUE(ArmedWidgetTimers(*area).empty()) << kind;
        // KillTimer serves as a probe: it succeeds only if the window still had that timer, so
        // FALSE means the stop had already removed it.
        for (const UINT_PTR id : kWidgetTimers)
            EXPECT_FALSE(KillTimer(hwnd, id)) << kind << " timer " << id << " still set";

        // A stop is not final: starting again has to arm the same timers with the same periods.
        area->StartWidget();
        EXPECT_EQ(ArmedWidgetTimers(*area), c.timers) << kind << ": started again";
        // Destroys the window but not the object, so the record of timers can still be read.
        area->Destroy();
        EXPECT_TRUE(ArmedWidgetTimers(*area).empty()) << kind << " after WM_DESTROY";
    }
}

TEST(AreaWidgetHost, ASecondStartAfterTheSettingsReArmsWhatChangedAndDuplicatesNothing) {
    korvtest::QuietWebView quietWeb;
    // The first function sets the record the area starts with, the second plays the user's changes
    // in the dialog. The timers are those expected after the change.
    struct Case {
        const wchar_t* kind;
        std::function<void(korv::AreaCfg&)> before, edit;
        std::map<UINT_PTR, UINT> timers;
    };
    // The rows cover a timer that disappears, one that appears, one that changes its period from
    // 2000 to 5000, one that the edit leaves alone, and a kind with two timers of which only the
    // reload follows the edit, 60 minutes being 3600000.
    const Case cases[] = {
        {L"html", [](korv::AreaCfg& a) { a.refreshSec = 30; }, [](korv::AreaCfg& a) { a.refreshSec = 0; }, {}},
        {L"html",
         [](korv::AreaCfg& a) { a.refreshSec = 0; },
         [](korv::AreaCfg& a) { a.refreshSec = 5; },
         {{kTimerWebReload, 5000}}},
        {L"sysinfo",
         [](korv::AreaCfg& a) { a.sysIntervalSec = 2; },
         [](korv::AreaCfg& a) { a.sysIntervalSec = 5; },
         {{kTimerSystemInfo, 5000}}},
        {L"clock", kAsIs, [](korv::AreaCfg& a) { a.clockSeconds = false; }, {{kTimerClock, 1000}}},
        {L"agenda",
         kAsIs,
         [](korv::AreaCfg& a) { a.calMinutes = 60; },
         {{kTimerAgendaMinute, 30000}, {kTimerAgendaReload, 3600000}}},
    };
    for (const Case& c : cases) {
        const std::string kind = korv::WideToUtf8(c.kind);
        korv::AreaCfg record = areatest::Record(c.kind);
        c.before(record);
        auto area = areatest::MakeArea(record);
        ASSERT_TRUE(area) << kind;
        // Stands in for the dialog: it edits the copy it is given, and true means the user
        // accepted. The case is captured by reference, which holds because the table outlives the
        // area.
        area->Host().runSettingsDialog = [&c](korv::AreaCfg& copy, HWND, const std::wstring&) {
            c.edit(copy);
            return true;
        };
        area->ShowSettings();
        EXPECT_EQ(ArmedWidgetTimers(*area), c.timers) << kind;
        // The dialog makes the same edit again, so the record no longer changes and the set of
        // timers has to stay as it is.
        area->ShowSettings();
        EXPECT_EQ(ArmedWidgetTimers(*area), c.timers) << kind << ": a third start changes nothing";
    }
}

// A widget with three buttons in a row at the top of the body, the middle one
// disabled, and a hand cursor wherever its body is; it counts what it is told.
class ButtonsWidget : public korv::Widget {
public:
    explicit ButtonsWidget(korv::WidgetHost& host) : m_host(host) {}

    void Start() override { ++starts; }
    void Stop() override { ++stops; }
    void Paint(HDC dc, const RECT& body, const korv::WidgetColors& colors) override {
        // Cleared before drawing, so that buttons from an earlier paint do not remain beside the
        // new ones.
        m_host.ClearWidgetButtons();
        // The row lies 6 pixels inside the body and is 30 high, from 6 to 36 below its top.
        m_host.DrawWidgetButtons(dc, RECT{body.left + 6, body.top + 6, body.right - 6, body.top + 36},
                                 {korv::WidgetButton{11, L"A", true, RGB(40, 90, 160)},
                                  korv::WidgetButton{12, L"B", false, RGB(40, 90, 160)},
                                  korv::WidgetButton{13, L"C", true, RGB(40, 90, 160)}},
                                 colors.body);
    }
    bool UsesButtons() const override { return true; }
    void OnButton(int command) override { commands.push_back(command); }
    // Claims the whole body, so a hand over the disabled button can come only from here and not
    // from the area's own buttons.
    bool WantsHandCursor(POINT client) override {
        // Asked for anew on each call, because the body changes when the area is resized or rolled
        // up.
        const RECT body = m_host.BodyRect();
        return PtInRect(&body, client) != FALSE;
    }
    void OnMouseLeave() override { ++leaves; }

    int starts = 0;
    int stops = 0;
    int leaves = 0;
    std::vector<int> commands;

private:
    korv::WidgetHost& m_host;
};

// Puts the counting widget into an area and works out a point in the middle of each of its three
// buttons.
class WidgetButtons : public testing::Test {
protected:
    void SetUp() override {
        korv::AreaHost host = areatest::Host();
        // Ignores the kind it is asked for. Ownership of the widget goes to the caller; the plain
        // pointer kept here is valid only while the area keeps the widget.
        host.makeWidget = [this](const std::wstring&, korv::WidgetHost& widgetHost) -> std::unique_ptr<korv::Widget> {
            auto made = std::make_unique<ButtonsWidget>(widgetHost);
            widget = made.get();
            widgetHost_ = &widgetHost;
            return made;
        };
        area = areatest::MakeAreaWithHost(areatest::Record(L"stopwatch"), std::move(host));
        ASSERT_TRUE(area);
        ASSERT_NE(widget, nullptr);
        // The area learns the button rectangles while the widget paints; without this there would
        // be nothing to hit.
        areatest::Paint(*area);
        // Three buttons are drawn, but the disabled one is not listed, which is why index 1 below
        // is the third button.
        ASSERT_EQ(area->WidgetButtonRects().size(), 2u);
        // The rectangles of the three drawn buttons: thirds of the row.
        a = Centre(area->WidgetButtonRects()[0]);
        c = Centre(area->WidgetButtonRects()[1]);
        // The disabled button has no rectangle to ask for. With three equal widths its centre lies
        // midway between the outer ones: 50 and 250 give 150.
        b = POINT{(a.x + c.x) / 2, a.y};
    }

    // The cursor the area chooses with the mouse at that client point: true for the hand.
    bool HandAt(POINT client) {
        POINT screen = client;
        ClientToScreen(area->Hwnd(), &screen);
        // The area reads the mouse position through this seam, in screen coordinates, so the test
        // neither moves the real pointer nor depends on where it is.
        korv::CursorSeam seam({[screen] { return screen; }, nullptr, nullptr});
        // Starts from the arrow, so a hand found afterwards was set by this message and is not
        // left from an earlier call.
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        // The low word says that the mouse is over the client area, the high word which mouse
        // message led to the question.
        const LRESULT r = SendMessageW(area->Hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(area->Hwnd()),
                                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // The system's cursors are shared, so loading the same one again gives the same handle and
        // the two can be compared.
        const bool hand = GetCursor() == LoadCursorW(nullptr, IDC_HAND);
        // A nonzero answer ends the processing of the message. It has to go with the hand exactly:
        // otherwise the default would replace the hand, or the arrow would never be set.
        EXPECT_EQ(r != 0, hand);
        return hand;
    }

    std::unique_ptr<CAreaWnd> area;
    ButtonsWidget* widget = nullptr;
    korv::WidgetHost* widgetHost_ = nullptr;
    POINT a{}, b{}, c{};
};

TEST_F(WidgetButtons, ADisabledButtonTakesNoIndexAndAClickActsOnlyOnThePressedButton) {
    EXPECT_EQ(area->WidgetButtonIds(), (std::vector<int>{11, 13}));
    // The hit test answers with an index into the listed buttons, not with a command: 0 stands for
    // command 11, 1 for 13, and -1 for no button.
    EXPECT_EQ(area->HitTestWidgetButton(a), 0);
    EXPECT_EQ(area->HitTestWidgetButton(b), -1) << "the disabled button";
    EXPECT_EQ(area->HitTestWidgetButton(c), 1);

    struct Case {
        POINT press, release;
        int pressed;  // the index the press records
        std::vector<int> commands;
    };
    // A command needs the press and the release on the same button. Pressing the first and
    // releasing on the third records index 0 but sends nothing, and so does a release at 2, 2,
    // outside the row.
    const Case cases[] = {
        {c, c, 1, {13}},         {a, a, 0, {11}}, {a, c, 0, {}},  // press on one, release on another
        {c, a, 1, {}},           {b, b, -1, {}},                  // the disabled button
        {a, POINT{2, 2}, 0, {}},
    };
    for (const Case& k : cases) {
        widget->commands.clear();
        Send(*area, WM_LBUTTONDOWN, MK_LBUTTON, k.press);
        EXPECT_EQ(area->PressedWidgetButton(), k.pressed);
        Send(*area, WM_LBUTTONUP, 0, k.release);
        EXPECT_EQ(widget->commands, k.commands);
        EXPECT_EQ(area->PressedWidgetButton(), -1) << "the release forgets the press";
    }
}

TEST_F(WidgetButtons, TheHandShowsOverButtonsAndTheWidgetsOwnPartsButNeverWhileTheBodyIsHidden) {
    EXPECT_TRUE(HandAt(a));
    EXPECT_TRUE(HandAt(b)) << "the widget's own clickable part";
    // The title bar lies outside the rectangle the widget claims and has no widget buttons, so
    // nothing asks for the hand there.
    const RECT title = area->TitleBarRect();
    EXPECT_FALSE(HandAt(Centre(title))) << "outside the body";

    area->ToggleRollUp();
    ASSERT_TRUE(area->IsCollapsed());
    // The points still lie where the buttons were last painted; the hidden body alone has to make
    // them miss.
    EXPECT_EQ(area->HitTestWidgetButton(a), -1);
    EXPECT_EQ(area->HitTestWidgetButton(c), -1);
    EXPECT_FALSE(HandAt(a));
    EXPECT_FALSE(HandAt(c));
    widget->commands.clear();
    // A whole click on the former place of the third button, which sent 13 while the body was
    // shown.
    Send(*area, WM_LBUTTONDOWN, MK_LBUTTON, c);
    Send(*area, WM_LBUTTONUP, 0, c);
    EXPECT_TRUE(widget->commands.empty()) << "a hidden button takes no click";
}

TEST_F(WidgetButtons, OneMouseLeaveClearsTheHoverMarkAndKeepsThePress) {
    Send(*area, WM_MOUSEMOVE, 0, c);
    EXPECT_EQ(area->HoveredWidgetButton(), 1);
    Send(*area, WM_LBUTTONDOWN, MK_LBUTTON, c);
    // Empties the update region, which the hover and the press may have filled, so that what is
    // found below comes from the leave alone.
    ValidateRect(area->Hwnd(), nullptr);
    SendMessageW(area->Hwnd(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(area->HoveredWidgetButton(), -1);
    EXPECT_EQ(area->PressedWidgetButton(), 1) << "the pressed button stays";
    EXPECT_EQ(widget->leaves, 1) << "the widget clears its own rows";
    RECT dirty{};
    // The call with FALSE only looks: it reports whether anything is invalid and leaves the region
    // as it is.
    EXPECT_TRUE(GetUpdateRect(area->Hwnd(), &dirty, FALSE)) << "repainted without the hover look";

    // Emptied again for the second leave, which finds no hover mark to remove.
    ValidateRect(area->Hwnd(), nullptr);
    SendMessageW(area->Hwnd(), WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(GetUpdateRect(area->Hwnd(), &dirty, FALSE)) << "nothing was set: nothing repaints";
}

TEST_F(WidgetButtons, AStopOnAWidgetRaisesBothGenerationsAndASecondStartStopsNothing) {
    ASSERT_NE(widgetHost_, nullptr);
    EXPECT_EQ(widget->starts, 1);
    // A copy, so that later increases show against it.
    const korv::LoadGenerations before = widgetHost_->Generations();
    // Accepting the dialog without any change is enough to start the widget again.
    area->Host().runSettingsDialog = [](korv::AreaCfg&, HWND, const std::wstring&) { return true; };
    area->ShowSettings();
    EXPECT_EQ(widget->starts, 2);
    EXPECT_EQ(widget->stops, 0) << "no stop before the second start";
    EXPECT_EQ(widgetHost_->Generations().agenda, before.agenda);

    area->StopWidget();
    EXPECT_EQ(widget->stops, 1);
    // Both counters rise by one, whatever the kind: this widget loads neither an agenda nor a
    // feed.
    EXPECT_EQ(widgetHost_->Generations().agenda, before.agenda + 1);
    EXPECT_EQ(widgetHost_->Generations().feed, before.feed + 1);
}

TEST(AreaMouseLeave, AnItemsAreaLosesItsHoverMarksInOnePass) {
    auto area = areatest::MakeArea(areatest::ItemsRecord({L"C:\\nowhere\\a.txt", L"C:\\nowhere\\b.txt"}));
    ASSERT_TRUE(area);
    // Rows count from 0, so this is the second path.
    Send(*area, WM_MOUSEMOVE, 0, Centre(area->ItemRect(1)));
    ASSERT_EQ(area->HoveredItem(), 1);
    SendMessageW(area->Hwnd(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(area->HoveredItem(), -1);
    EXPECT_EQ(area->HoveredGroupMember().item, -1);
}

// 2024-05-14 13:07:09 UTC.
uint64_t Afternoon() { return korvtest::UtcFileTime(2024, 5, 14, 13, 7, 9); }

// A clock area whose time stands still until a test moves it, with a fixed zone and date format so
// that the expected text is the same on every machine.
class ClockArea : public testing::Test {
protected:
    // Reports whether anything was invalidated since the last call, and clears it. A bare call is
    // therefore a reset: it drops the repaints of earlier steps. Without an invalid region the
    // rectangle handed back is empty.
    bool Dirty(RECT* r = nullptr) {
        RECT dirty{};
        const bool any = GetUpdateRect(area->Hwnd(), &dirty, FALSE) != FALSE;
        if (r) *r = dirty;
        ValidateRect(area->Hwnd(), nullptr);
        return any;
    }
    // Delivers the tick itself, so no test has to wait for the timer's second.
    void Tick() { SendMessageW(area->Hwnd(), WM_TIMER, kTimerClock, 0); }

    // The time and the seams come before the area, whose initializer already creates the window:
    // it has to find them in place, and they must outlive it.
    std::atomic<uint64_t> now{Afternoon()};
    fw::ClockSeam m_clock{nullptr, [this] { return now.load(); }};
    korv::LocalZoneSeam m_zone{korvtest::FixedZone(0)};
    korv::DateFormatSeam m_format{L"en-US"};
    std::unique_ptr<CAreaWnd> area = areatest::MakeArea(areatest::Record(L"clock"));
};

TEST_F(ClockArea, ATickRepaintsTheBodyOnlyWhenTheShownTextChanged) {
    ASSERT_TRUE(area);
    ASSERT_TRUE(area->IsTimerArmed(kTimerClock));
    Tick();
    // The key is the text the clock shows, the time directly followed by the date without a
    // separator.
    EXPECT_EQ(area->DisplayKey(), L"13:07:09Tuesday, May 14, 2024");
    Dirty();
    Tick();
    EXPECT_FALSE(Dirty()) << "the same second invalidates nothing";
    // The clock counts in steps of 100 nanoseconds, so ten million are one second, and the time
    // becomes 13:07:10.
    now += 10000000;
    Tick();
    RECT dirty{};
    ASSERT_TRUE(Dirty(&dirty)) << "a new second";
    EXPECT_EQ(areatest::Text(dirty), areatest::Text(area->BodyRect())) << "the body only";

    area->ToggleRollUp();
    Dirty();
    // The text would change here, so it is the hidden body and not an unchanged text that keeps
    // the tick from repainting.
    now += 10000000;
    Tick();
    EXPECT_FALSE(Dirty()) << "a hidden body is not repainted";
    area->ToggleRollUp();
    // Drops the repaint that unrolling causes, so that the next one can come only from the tick.
    Dirty();
    // The time has not moved since the hidden tick, so this repaint also shows that the hidden
    // tick did not leave its text behind as already shown.
    Tick();
    EXPECT_TRUE(Dirty()) << "shown again, the next tick repaints";
}

TEST_F(ClockArea, PaintsTheTimeInTheBodyInTheTextColour) {
    ASSERT_TRUE(area);
    const auto dib = areatest::Paint(*area);
    const korv::AreaPaintColors colors = area->ResolveColors();
    const RECT body = area->BodyRect();
    // Counts only pixels of exactly the text colour; smoothed edges of the letters have blended
    // colours and are left out. The limit of 50 is low on purpose, as it only tells drawn text
    // from an empty body.
    int text = 0;
    for (int y = body.top; y < body.bottom; ++y)
        for (int x = body.left; x < body.right; ++x)
            if (areatest::RgbAt(*dib, x, y) == areatest::Rgb(colors.bodyText)) ++text;
    EXPECT_GT(text, 50) << "the time and the date are drawn";
}

TEST_F(ClockArea, TheSettingsDialogEmptiesTheKeySoTheNextTickRepaints) {
    ASSERT_TRUE(area);
    // Fills the key first, so that the empty key below is the work of the dialog.
    Tick();
    area->Host().runSettingsDialog = [](korv::AreaCfg&, HWND, const std::wstring&) { return true; };
    area->ShowSettings();
    EXPECT_EQ(area->DisplayKey(), L"");
    // Drops the repaint the settings cause. The time is unchanged, so the tick repaints only
    // because an empty key differs from the text.
    Dirty();
    Tick();
    EXPECT_TRUE(Dirty());
}

}  // namespace
