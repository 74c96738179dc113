// Roll-up, hover expansion, hover reveal and flash, driven by synthetic mouse
// messages, a stand-in cursor and the injected clock; timers are delivered
// by sending WM_TIMER, so nothing waits for real time.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "area/CursorSeam.h"
#include "areahost/AreaMessages.h"
#include "areahost/DesktopPort.h"
#include "fw/ClockSeam.h"
#include "fw/DataObject.h"
#include "support/DragObjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using areatest::HasExStyle;
using areatest::LayeredAlpha;

using areatest::Text;
using areatest::WindowRectOf;

// SendMessageW runs the window procedure before it returns, so a test can check the result on the
// next line. The message is delivered whether or not the timer is armed, which is why arming is
// checked separately through IsTimerArmed.
void Tick(CAreaWnd& area, UINT_PTR id) { SendMessageW(area.Hwnd(), WM_TIMER, id, 0); }

void NcMouseMove(CAreaWnd& area) {
    RECT r = WindowRectOf(area);
    SendMessageW(area.Hwnd(), WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(r.left + 20, r.top + 10));
}

// The cursor rests on `over`, or on nothing; the left button as set.
class Pointer {
public:
    // The lambdas read the members through `this` at the time of the call, so a later Over or
    // ButtonDown takes effect without installing the seam again. The second one ignores the point
    // it is given: the window under the cursor is whatever Over last named, wherever MoveTo put
    // the position.
    Pointer()
        : m_seam({[this] { return m_position; }, [this](POINT) { return m_over; }, [this] { return m_buttonDown; }}) {}
    // Keeps the window handle and not the area, so it has to be set again once a test turns to
    // another area.
    void Over(const CAreaWnd* area) { m_over = area ? area->Hwnd() : nullptr; }
    void MoveTo(POINT p) { m_position = p; }
    void ButtonDown(bool down) { m_buttonDown = down; }

private:
    POINT m_position{10, 10};
    HWND m_over = nullptr;
    bool m_buttonDown = false;
    // Stays the last member: it is then built after the values its lambdas read and destroyed
    // before them.
    korv::CursorSeam m_seam;
};

// The height of `r` is the height when open, even for a rolled-up record: with 100 to 400 and
// rolledUp set, the window is 26 high while the record keeps 300.
korv::AreaCfg RecordAt(const wchar_t* id, RECT r, bool rolledUp, const std::wstring& kind = L"clock") {
    korv::AreaCfg cfg = areatest::Record(kind, r);
    cfg.id = id;
    cfg.rolledUp = rolledUp;
    return cfg;
}

// An area `upper` with `lower` docked below it; slot 0 reports by id.
class AreaRollStack : public ::testing::Test {
protected:
    // Builds both areas first and hooks the callbacks afterwards, so nothing that happens during
    // creation counts in reports, reportCount or linkUpdates.
    void Make(bool rolledUp, RECT upperRect = RECT{300, 100, 600, 400}) {
        upper = areatest::MakeArea(RecordAt(L"upper", upperRect, rolledUp));
        // `lower` has to touch the edge `upper` really shows. For an upper area at 100 to 400 that
        // is 126 when rolled up (100 + 26) and 400 when open.
        const LONG lowerTop = rolledUp ? upperRect.top + 26 : upperRect.bottom;
        lower = areatest::MakeArea(
            RecordAt(L"lower", RECT{upperRect.left, lowerTop, upperRect.right, lowerTop + 200}, false));
        ASSERT_TRUE(upper && lower);
        // Both areas report into the same map and counter, so a reportCount of 0 means that
        // neither of them stored anything.
        for (CAreaWnd* a : {upper.get(), lower.get()})
            a->Host().callbacks.areaChanged = [this](const korv::AreaCfg& cfg) {
                reports[cfg.id] = cfg;
                ++reportCount;
            };
        // The host answers who is docked below, and the areas do not find it out from their
        // positions. The answer holds raw pointers, which stay valid because the fixture owns both
        // areas for the whole test.
        upper->Host().callbacks.dockedBelow = [this](const CAreaWnd* area) {
            return area == upper.get() ? std::vector<CAreaWnd*>{lower.get()} : std::vector<CAreaWnd*>{};
        };
        upper->Host().callbacks.updateDockLinks = [this](const CAreaWnd*, const RECT*) { ++linkUpdates; };
    }

    // The work area ends at 960, 40 above the bottom of the monitor; the upward opening depends on
    // that edge. Being declared before the areas, the monitor and the pointer are in place when
    // the areas are made and outlive them.
    areatest::MonitorsScope monitor{{{RECT{0, 0, 1600, 1000}, RECT{0, 0, 1600, 960}}}};
    Pointer pointer;
    std::unique_ptr<CAreaWnd> upper, lower;
    std::map<std::wstring, korv::AreaCfg> reports;
    int reportCount = 0;
    int linkUpdates = 0;
};

// Rolling up takes 274 off the height (300 to 26), and the docked area follows by the same amount,
// from 400 to 126. Both new places are reported, and the second toggle has to bring back the first
// layout exactly.
TEST_F(AreaRollStack, RollingUpAndDownMovesTheDockedAreaAndStoresEverything) {
    Make(false);
    upper->ToggleRollUp();
    EXPECT_EQ(Text(WindowRectOf(*upper)), "300,100,600,126");
    EXPECT_EQ(Text(WindowRectOf(*lower)), "300,126,600,326");
    EXPECT_TRUE(reports[L"upper"].rolledUp);
    // The window is 26 high by now. Storing that height instead would leave the next toggle
    // nothing to open to.
    EXPECT_EQ(reports[L"upper"].h, 300) << "the height when open is kept";
    EXPECT_EQ(reports[L"upper"].y, 100);
    EXPECT_EQ(reports[L"lower"].y, 126);
    EXPECT_EQ(linkUpdates, 1);
    upper->ToggleRollUp();
    EXPECT_EQ(Text(WindowRectOf(*upper)), "300,100,600,400");
    EXPECT_FALSE(reports[L"upper"].rolledUp);
    EXPECT_EQ(reports[L"lower"].y, 400);
}

// Follows one hover through its two timers: the mouse move arms kTimerAutoExpand, its tick opens
// the area and arms kTimerAutoCollapse, and that one goes on checking until the cursor has left
// and no button is held.
TEST_F(AreaRollStack, HoverOpensAfterTheRestAndClosesWhenTheCursorLeavesWithoutStoringAnything) {
    Make(true);
    ASSERT_TRUE(upper->IsCollapsed());
    pointer.Over(upper.get());
    NcMouseMove(*upper);
    EXPECT_TRUE(upper->IsTimerArmed(korv::area::kTimerAutoExpand));
    Tick(*upper, korv::area::kTimerAutoExpand);
    EXPECT_FALSE(upper->IsTimerArmed(korv::area::kTimerAutoExpand));
    EXPECT_TRUE(upper->IsHoverExpanded());
    EXPECT_FALSE(upper->IsCollapsed());
    EXPECT_TRUE(upper->Config().rolledUp) << "the record stays rolled up";
    EXPECT_EQ(Text(WindowRectOf(*upper)), "300,100,600,400");
    EXPECT_EQ(Text(WindowRectOf(*lower)), "300,400,600,600") << "pushed down by the opening";
    EXPECT_TRUE(upper->IsTimerArmed(korv::area::kTimerAutoCollapse));

    Tick(*upper, korv::area::kTimerAutoCollapse);
    EXPECT_TRUE(upper->IsHoverExpanded()) << "the cursor is still there";
    pointer.Over(nullptr);
    // With the cursor gone, the held button is the one thing left that can keep the area open, so
    // this tick tests that condition alone.
    pointer.ButtonDown(true);
    Tick(*upper, korv::area::kTimerAutoCollapse);
    EXPECT_TRUE(upper->IsHoverExpanded()) << "a held button keeps it open";
    pointer.ButtonDown(false);
    Tick(*upper, korv::area::kTimerAutoCollapse);
    EXPECT_FALSE(upper->IsHoverExpanded());
    EXPECT_FALSE(upper->IsTimerArmed(korv::area::kTimerAutoCollapse));
    EXPECT_EQ(Text(WindowRectOf(*upper)), "300,100,600,126");
    EXPECT_EQ(Text(WindowRectOf(*lower)), "300,126,600,326");
    EXPECT_EQ(reportCount, 0) << "neither the opening nor the closing is stored";
}

// The cursor is looked up again when the delay ends. The mouse move alone armed the timer, and its
// tick must not open an area the cursor has since left; the bottom stays at 100 + 26 = 126.
TEST_F(AreaRollStack, NoOpeningWhenTheCursorHasLeftBeforeTheDelayEnds) {
    Make(true);
    pointer.Over(upper.get());
    NcMouseMove(*upper);
    pointer.Over(nullptr);
    Tick(*upper, korv::area::kTimerAutoExpand);
    EXPECT_FALSE(upper->IsHoverExpanded());
    EXPECT_EQ(WindowRectOf(*upper).bottom, 126);
}

// Toggling an area opened by hover makes the opening permanent and does not close it: the window
// keeps 100 to 400, and what the hover left unstored, including the place of `lower`, is reported
// now.
TEST_F(AreaRollStack, UnrollingWhileOpenByHoverKeepsThePlacesTheOpeningGave) {
    Make(true);
    pointer.Over(upper.get());
    NcMouseMove(*upper);
    Tick(*upper, korv::area::kTimerAutoExpand);
    ASSERT_TRUE(upper->IsHoverExpanded());
    upper->ToggleRollUp();
    EXPECT_FALSE(upper->IsHoverExpanded());
    EXPECT_FALSE(upper->IsTimerArmed(korv::area::kTimerAutoCollapse));
    EXPECT_FALSE(reports[L"upper"].rolledUp);
    EXPECT_EQ(reports[L"upper"].h, 300);
    // Checked before the map is read, because operator[] would insert an empty record for a
    // missing id and the next line would then compare that.
    ASSERT_EQ(reports.count(L"lower"), 1u);
    EXPECT_EQ(reports[L"lower"].y, 400) << "the pushed area's place is stored now";
    EXPECT_EQ(Text(WindowRectOf(*upper)), "300,100,600,400");
}

// Opening downward from 900 would end at 1200, past the work area's 960. Upward, the bottom stays
// at 926 and the top goes to 926 - 300 = 626, which still fits.
TEST_F(AreaRollStack, NearTheBottomOfTheWorkAreaTheOpeningGoesUpward) {
    Make(true, RECT{300, 900, 600, 1200});
    ASSERT_EQ(Text(WindowRectOf(*upper)), "300,900,600,926");
    pointer.Over(upper.get());
    NcMouseMove(*upper);
    Tick(*upper, korv::area::kTimerAutoExpand);
    EXPECT_TRUE(upper->IsExpandedUpward());
    EXPECT_EQ(Text(WindowRectOf(*upper)), "300,626,600,926") << "the bottom stays where the title bar ended";
    // In the window's own coordinates: 300 high less the 26 of the title bar gives 274, so on
    // screen the bar stays at 626 + 274 = 900, under the cursor that opened it.
    EXPECT_EQ(upper->TitleBarRect().top, 274) << "the title bar is drawn at the bottom";
    EXPECT_EQ(WindowRectOf(*lower).top, 926) << "an upward opening pushes nothing";
    EXPECT_EQ(upper->SyncGeometryToConfig(), 300);
    // The window's top is at 626 at this moment. Storing that would make the rolled-up area jump
    // upward the next time it is placed from its record.
    EXPECT_EQ(upper->Config().y, 900) << "stored where the collapsed title bar is";
    pointer.Over(nullptr);
    Tick(*upper, korv::area::kTimerAutoCollapse);
    EXPECT_FALSE(upper->IsExpandedUpward());
    EXPECT_EQ(Text(WindowRectOf(*upper)), "300,900,600,926");
}

// The area is 350 high when open. Downward it would end at 550 in a work area of 400, upward it
// would begin at 226 - 350 = -124, so the top stays at 200 and the lower end runs out of view.
TEST(AreaRollUp, AnOpeningThatFitsNeitherWayGoesDown) {
    areatest::MonitorsScope monitor({{RECT{0, 0, 1600, 400}, RECT{0, 0, 1600, 400}}});
    Pointer pointer;
    auto area = areatest::MakeArea(RecordAt(L"tall", RECT{300, 200, 600, 550}, true));
    ASSERT_TRUE(area);
    pointer.Over(area.get());
    NcMouseMove(*area);
    Tick(*area, korv::area::kTimerAutoExpand);
    EXPECT_FALSE(area->IsExpandedUpward());
    EXPECT_EQ(WindowRectOf(*area).top, 200);
}

TEST(AreaRollUp, AnOpenOrRaisedAreaArmsNoOpening) {
    Pointer pointer;
    auto open = areatest::MakeArea(RecordAt(L"open", RECT{300, 200, 600, 500}, false));
    ASSERT_TRUE(open);
    pointer.Over(open.get());
    NcMouseMove(*open);
    EXPECT_FALSE(open->IsTimerArmed(korv::area::kTimerAutoExpand));
    auto rolled = areatest::MakeArea(RecordAt(L"rolled", RECT{300, 200, 600, 500}, true));
    ASSERT_TRUE(rolled);
    // This area is rolled up and under the cursor, which would otherwise arm the opening; being
    // raised is the one thing that holds it back.
    rolled->SetRaised(true);
    pointer.Over(rolled.get());
    NcMouseMove(*rolled);
    EXPECT_FALSE(rolled->IsTimerArmed(korv::area::kTimerAutoExpand));
}

TEST(AreaHoverReveal, RaisesFadesInAndGoesBackWhenTheCursorLeaves) {
    // The clock lambda holds a reference to this value, so it is declared before the seam and the
    // area, and outlives both.
    std::atomic<uint64_t> now{500000};
    fw::ClockSeam clock([&now] { return now.load(); }, nullptr);
    Pointer pointer;
    // 150 is the opacity set for items areas. It leaves room up to 255, without which there would
    // be no fade to see.
    auto area = areatest::MakeArea(areatest::ItemsRecord({}), nullptr, 150);
    ASSERT_TRUE(area);
    int reports = 0;
    area->Host().callbacks.areaChanged = [&reports](const korv::AreaCfg&) { ++reports; };
    ASSERT_EQ(LayeredAlpha(area->Hwnd()), 150);
    pointer.Over(area.get());
    NcMouseMove(*area);
    EXPECT_TRUE(area->IsTimerArmed(korv::area::kTimerHoverReveal));
    Tick(*area, korv::area::kTimerHoverReveal);
    EXPECT_TRUE(area->IsHoverRaised());
    EXPECT_TRUE(area->IsHoverFadedIn());
    EXPECT_TRUE(HasExStyle(area->Hwnd(), WS_EX_TOPMOST));
    EXPECT_EQ(LayeredAlpha(area->Hwnd()), 150) << "in front at its present translucency first";
    EXPECT_TRUE(area->IsFading());
    // The fade is worked out from the clock and not from the number of ticks, so one tick after
    // enough time goes straight to the end value. Without moving the clock the opacity would stay
    // where it began.
    now += 500;
    Tick(*area, korv::area::kTimerFade);
    EXPECT_EQ(LayeredAlpha(area->Hwnd()), 255);

    Tick(*area, korv::area::kTimerHoverLeave);
    EXPECT_TRUE(area->IsHoverRaised()) << "still under the cursor";
    pointer.Over(nullptr);
    Tick(*area, korv::area::kTimerHoverLeave);
    EXPECT_FALSE(area->IsHoverRaised());
    EXPECT_FALSE(area->IsHoverFadedIn());
    EXPECT_FALSE(area->IsTimerArmed(korv::area::kTimerHoverLeave));
    EXPECT_FALSE(HasExStyle(area->Hwnd(), WS_EX_TOPMOST));
    EXPECT_EQ(LayeredAlpha(area->Hwnd()), 255) << "fades back from full opacity";
    // The way back is over after 250, so this step is half the one used for fading in.
    now += 250;
    Tick(*area, korv::area::kTimerFade);
    EXPECT_EQ(LayeredAlpha(area->Hwnd()), 150);
    EXPECT_EQ(reports, 0) << "hover reveal stores nothing";
}

// Coming to the front or going back re-parents the window: under a drag from
// another program that takes the area from under the pointer for a moment,
// and a drop in that moment finds no target.
TEST(AreaHoverReveal, NeitherRaisesNorGoesBackWhileADragIsOverTheArea) {
    Pointer pointer;
    auto area = areatest::MakeArea(areatest::ItemsRecord({}), nullptr, 150);
    ASSERT_TRUE(area);
    IDropTarget* target = area->OleDropTarget();
    ASSERT_NE(target, nullptr);
    // Two kinds of drag: `files` carries a file list, which the area takes as a copy, while
    // `nothing` has no format at all and is refused. Both must hold the reveal back.
    fw::ComPtr<fw::DataObject> files = fw::DataObject::Create();
    files->SetBytes(CF_HDROP, korvtest::FileListBlock({L"C:\\Brief.txt"}));
    fw::ComPtr<fw::DataObject> nothing = fw::DataObject::Create();
    const RECT body = area->BodyRect();
    POINT at{(body.left + body.right) / 2, (body.top + body.bottom) / 2};
    // IDropTarget takes screen coordinates, while the body rectangle is in client coordinates.
    ClientToScreen(area->Hwnd(), &at);
    const POINTL pt{at.x, at.y};

    pointer.Over(area.get());
    NcMouseMove(*area);
    ASSERT_TRUE(area->IsTimerArmed(korv::area::kTimerHoverReveal)) << "armed before the drag came";
    // The effect goes both ways: the allowed effects go in and the chosen one comes out. It is
    // therefore filled again before each DragEnter.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK | DROPEFFECT_MOVE;
    ASSERT_EQ(target->DragEnter(files.Get(), MK_LBUTTON, pt, &effect), S_OK);
    ASSERT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    Tick(*area, korv::area::kTimerHoverReveal);
    EXPECT_FALSE(area->IsHoverRaised()) << "not to the front under a drag";
    EXPECT_FALSE(HasExStyle(area->Hwnd(), WS_EX_TOPMOST));
    EXPECT_TRUE(area->IsTimerArmed(korv::area::kTimerHoverReveal)) << "the reveal waits for the drag";
    ASSERT_EQ(target->DragLeave(), S_OK);
    Tick(*area, korv::area::kTimerHoverReveal);
    EXPECT_TRUE(area->IsHoverRaised()) << "once the drag has gone";

    // A drag it refuses, over the raised area while the cursor seems elsewhere
    // and no button is down here: it stays in front until the drag has gone.
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK | DROPEFFECT_MOVE;
    ASSERT_EQ(target->DragEnter(nothing.Get(), MK_LBUTTON, pt, &effect), S_OK);
    ASSERT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    // A refused drag does not count as a drop hover, so the check that keeps the area in front
    // cannot rest on IsDropHover alone.
    ASSERT_FALSE(area->IsDropHover());
    pointer.Over(nullptr);
    Tick(*area, korv::area::kTimerHoverLeave);
    EXPECT_TRUE(area->IsHoverRaised()) << "not sent back under a drag";
    EXPECT_TRUE(HasExStyle(area->Hwnd(), WS_EX_TOPMOST));
    ASSERT_EQ(target->DragLeave(), S_OK);
    Tick(*area, korv::area::kTimerHoverLeave);
    EXPECT_FALSE(area->IsHoverRaised()) << "back once the drag has gone";

    // A drop ends the drag as a leave does.
    pointer.Over(area.get());
    NcMouseMove(*area);
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK | DROPEFFECT_MOVE;
    ASSERT_EQ(target->DragEnter(nothing.Get(), MK_LBUTTON, pt, &effect), S_OK);
    Tick(*area, korv::area::kTimerHoverReveal);
    EXPECT_FALSE(area->IsHoverRaised());
    effect = DROPEFFECT_COPY;
    // OLE calls Drop in place of DragLeave, so no leave follows here. If Drop did not end the drag
    // as well, the reveal would go on waiting.
    ASSERT_EQ(target->Drop(nothing.Get(), 0, pt, &effect), S_OK);
    Tick(*area, korv::area::kTimerHoverReveal);
    EXPECT_TRUE(area->IsHoverRaised()) << "after the drop";
}

// An area already in front has no raising to do, so fading is all a reveal could bring, and for an
// items area the setting governs that. With the setting off the mouse move therefore arms nothing.
TEST(AreaHoverReveal, AnInFrontItemsAreaWithRevealOffHasNothingToReveal) {
    Pointer pointer;
    korv::AreaCfg record = areatest::ItemsRecord({});
    record.onTop = true;
    auto area = areatest::MakeArea(record, nullptr, 150);
    ASSERT_TRUE(area);
    pointer.Over(area.get());
    area->SetHoverReveal(false);
    NcMouseMove(*area);
    EXPECT_FALSE(area->IsTimerArmed(korv::area::kTimerHoverReveal));
    area->SetHoverReveal(true);
    NcMouseMove(*area);
    EXPECT_TRUE(area->IsTimerArmed(korv::area::kTimerHoverReveal)) << "now it may fade in";
    Tick(*area, korv::area::kTimerHoverReveal);
    EXPECT_TRUE(area->IsHoverFadedIn());
    EXPECT_FALSE(area->IsHoverRaised()) << "an area in front is not raised";
    // Switching the setting off in the middle of a reveal ends it at once, without waiting for the
    // cursor to leave: the leave timer is stopped and the configured 150 applies.
    area->SetHoverReveal(false);
    EXPECT_FALSE(area->IsHoverFadedIn());
    EXPECT_FALSE(area->IsTimerArmed(korv::area::kTimerHoverLeave));
    EXPECT_EQ(LayeredAlpha(area->Hwnd()), 150);
}

TEST(AreaHoverReveal, OtherKindsFadeInWhateverTheSetting) {
    Pointer pointer;
    korv::AreaCfg record = areatest::Record(L"clock");
    record.onTop = true;
    // The last argument is the opacity for kinds other than items. A clock at 120 has something to
    // fade, and the 255 for items areas does not concern it.
    auto area = areatest::MakeArea(record, nullptr, 255, 120);
    ASSERT_TRUE(area);
    area->SetHoverReveal(false);
    pointer.Over(area.get());
    NcMouseMove(*area);
    EXPECT_TRUE(area->IsTimerArmed(korv::area::kTimerHoverReveal));
}

// Flash sets the counter to 8 and each tick takes one off. The first seven ticks leave 7 down to 1
// with the timer still armed; the eighth reaches 0 and stops it.
TEST(AreaFlash, EightStepsOf160MsThenTheTimerStops) {
    auto area = areatest::MakeArea(areatest::Record(L"clock"));
    ASSERT_TRUE(area);
    area->Flash();
    EXPECT_EQ(area->FlashCounter(), 8);
    for (int step = 7; step >= 1; --step) {
        Tick(*area, korv::area::kTimerFlash);
        EXPECT_EQ(area->FlashCounter(), step);
        EXPECT_TRUE(area->IsTimerArmed(korv::area::kTimerFlash));
    }
    Tick(*area, korv::area::kTimerFlash);
    EXPECT_EQ(area->FlashCounter(), 0);
    EXPECT_FALSE(area->IsTimerArmed(korv::area::kTimerFlash));
}

TEST(AreaCountdown, ChangingTheDurationInTheSettingsResetsThePausedCountdown) {
    std::function<void(korv::AreaCfg&)> edit;
    korv::AreaHost host = areatest::Host();
    host.runSettingsDialog = [&edit](korv::AreaCfg& copy, HWND, const std::wstring&) {
        edit(copy);
        return true;
    };
    auto area = areatest::MakeAreaWithHost(areatest::Record(L"countdown"), std::move(host));
    ASSERT_TRUE(area);
    korv::AreaCfg paused = area->Config();
    // A paused countdown is a remainder without an end time: 4000 ms left and cdEndsAt 0.
    paused.cdRemainingMs = 4000;
    paused.cdEndsAt = 0;
    area->ApplyConfig(paused);
    edit = [](korv::AreaCfg& copy) { copy.cdMessage = L"Tee"; };
    area->ShowSettings();
    EXPECT_EQ(area->Config().cdMessage, L"Tee");
    EXPECT_EQ(area->Config().cdRemainingMs, 4000) << "only the message changed";
    edit = [](korv::AreaCfg& copy) { copy.cdSeconds = 60; };
    area->ShowSettings();
    EXPECT_EQ(area->Config().cdSeconds, 60);
    // -1 means no remainder is kept. The old 4000 belonged to the former duration and would make
    // the next start run for the wrong time.
    EXPECT_EQ(area->Config().cdRemainingMs, -1);
    EXPECT_EQ(area->Config().cdEndsAt, 0);
}

TEST(AreaFocus, FocusingAnItemsAreaFocusesItsFirstItemAndFlashes) {
    auto area = areatest::MakeArea(areatest::ItemsRecord({L"C:\\nowhere\\a.txt", L"C:\\nowhere\\b.txt"}));
    ASSERT_TRUE(area);
    // Out of range for two items, whose indexes are 0 and 1, so FocusArea has to settle on the
    // first item and not on an index left from before.
    area->SetFocusIndex(7);
    area->FocusArea();
    EXPECT_EQ(area->FocusedItemIndex(), 0);
    EXPECT_EQ(area->FlashCounter(), 8);
}

}  // namespace
