/*
 * Checks the overlay on which the user drags out a rectangle, from its pure geometry and painting
 * up to the live window. Begin opens the overlay with a hint window and takes the mouse capture.
 * Mouse and key messages then drive the drag, and the callback receives the frame or, on cancel,
 * an empty rectangle. A band delivers one result at most and cannot be begun again. In held mode
 * the left button is already down when the overlay opens, and the drag starts once the mouse has
 * moved far enough.
 */
#include "app/RubberBand.h"

#include "app/fakeshell/RealInput.h"
#include "fw/MemoryDc.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using korv::CRubberBandWnd;

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Rectangles are compared as text so that a failed check prints all four edges.
std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST(RubberBandFrame, IsNormalisedAndMeasuredAgainstTheMinimum) {
    EXPECT_EQ(Text(korv::NormalizedFrame(POINT{300, 250}, POINT{100, 100})), "100,100,300,250");
    EXPECT_EQ(Text(korv::NormalizedFrame(POINT{100, 250}, POINT{300, 100})), "100,100,300,250");
    struct Case {
        POINT a, b;
        bool large;
    };
    // The minimum is 60 by 40 and counts as large enough: 100 to 160 and 100 to 140 passes. A
    // width of 59 fails even with a height of 200, so both sides must reach their minimum. The
    // order of the corners makes no difference.
    for (const Case& c :
         {Case{{100, 100}, {160, 140}, true}, Case{{160, 140}, {100, 100}, true}, Case{{100, 100}, {159, 300}, false},
          Case{{100, 100}, {400, 139}, false}, Case{{0, 0}, {0, 0}, false}, Case{{-50, -50}, {10, -10}, true}})
        EXPECT_EQ(korv::IsFrameLargeEnough(c.a, c.b), c.large) << Text(korv::NormalizedFrame(c.a, c.b));
}

TEST(RubberBandFrame, TheResultIsInScreenCoordinatesOrEmpty) {
    const POINT origin{-1920, 0};
    // The points are relative to the overlay, and its origin is added to get screen coordinates:
    // 2200 - 1920 = 280 and 1800 - 1920 = -120. The corners are also put in order, so -120 becomes
    // the left edge.
    EXPECT_EQ(Text(korv::RubberBandResult(POINT{2200, 500}, POINT{1800, 300}, origin, true)), "-120,300,280,500");
    EXPECT_EQ(Text(korv::RubberBandResult(POINT{2200, 500}, POINT{1800, 300}, origin, false)), "0,0,0,0");
}

TEST(RubberBandPaint, BlackWithTheFrameFilledAndOutlined) {
    fw::MemoryDc dc(200, 150);
    ASSERT_TRUE(dc.IsValid());
    const RECT client{0, 0, 200, 150};
    const RECT frame{20, 30, 120, 90};
    korv::PaintRubberBand(dc.Hdc(), client, true, frame);
    EXPECT_EQ(GetPixel(dc.Hdc(), 5, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc.Hdc(), 20, 30), korv::kRubberBandBorder);
    // The right and bottom edges are exclusive: for a frame ending at 120 and 90, the last border
    // column is 119 and the last border row is 89. The pixel at 120,90 is already background.
    EXPECT_EQ(GetPixel(dc.Hdc(), 119, 50), korv::kRubberBandBorder);
    EXPECT_EQ(GetPixel(dc.Hdc(), 60, 89), korv::kRubberBandBorder);
    // The border is one pixel wide, so the fill starts one pixel inside the corner.
    EXPECT_EQ(GetPixel(dc.Hdc(), 21, 31), korv::kRubberBandFill);
    EXPECT_EQ(GetPixel(dc.Hdc(), 60, 60), korv::kRubberBandFill);
    EXPECT_EQ(GetPixel(dc.Hdc(), 120, 90), RGB(0, 0, 0));
    EXPECT_EQ(korv::kRubberBandFill, RGB(70, 120, 200));
    EXPECT_EQ(korv::kRubberBandBorder, RGB(160, 200, 255));

    // Painting again without a frame on the same bitmap must wipe out the old one, which shows
    // that the whole client area is repainted and not just the frame.
    korv::PaintRubberBand(dc.Hdc(), client, false, frame);
    EXPECT_EQ(GetPixel(dc.Hdc(), 60, 60), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc.Hdc(), 20, 30), RGB(0, 0, 0));
}

// Packs a client point as mouse messages carry it, with x in the low 16 bits and y in the high 16.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// A band whose callback results are collected.
class RubberBand : public ::testing::Test {
protected:
    void SetUp() override {
        m_band = std::make_unique<CRubberBandWnd>();
        m_band->SetCallback([this](const RECT& r) { m_results.push_back(r); });
    }
    void TearDown() override {
        // The callback writes to m_results, which is declared after the band and would be
        // destroyed before it. Resetting the band here ends it while the list still exists.
        m_band.reset();
        korvtest::PumpPending();
        // Capture belongs to the thread and would reach into the next test, so each test must
        // leave it released.
        EXPECT_EQ(GetCapture(), nullptr);
    }

    // SendMessageW returns after the window has handled the message, so the tests can check the
    // effect on the next line without pumping.
    void Send(UINT msg, LPARAM lp, WPARAM wp = 0) { SendMessageW(m_band->Hwnd(), msg, wp, lp); }

    std::unique_ptr<CRubberBandWnd> m_band;
    std::vector<RECT> m_results;
};

TEST_F(RubberBand, BeginCoversTheVirtualScreenShowsTheHintAndCaptures) {
    ASSERT_TRUE(m_band->Begin(false));
    HWND w = m_band->Hwnd();
    ASSERT_NE(w, nullptr);
    wchar_t text[64] = {};
    GetWindowTextW(w, text, 64);
    EXPECT_STREQ(text, L"RubberBand");
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
    EXPECT_EQ(r.top, GetSystemMetrics(SM_YVIRTUALSCREEN));
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    const LONG_PTR ex = GetWindowLongPtrW(w, GWL_EXSTYLE);
    EXPECT_EQ(ex & (WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST),
              static_cast<LONG_PTR>(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(w, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, korv::kRubberBandAlpha);
    EXPECT_EQ(GetCapture(), w);

    HWND hint = m_band->HintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(IsWindowVisible(hint));
    RECT h{};
    GetWindowRect(hint, &h);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    POINT cursor{};
    GetCursorPos(&cursor);
    // The hint belongs on the monitor under the cursor, so its place is checked against that
    // monitor and not against the whole virtual screen.
    GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY), &info);
    const int middle = (info.rcMonitor.left + info.rcMonitor.right) / 2;
    // Halving integers can lose half a pixel on either side, so a difference of 1 is accepted.
    EXPECT_LE(std::abs((h.left + h.right) / 2 - middle), 1);
    EXPECT_EQ(h.top, info.rcMonitor.top + 40);
    // A result of 1 tells Windows that the background needs no erasing.
    EXPECT_EQ(SendMessageW(w, WM_ERASEBKGND, 0, 0), 1);
}

// The points are client coordinates and the frame is in screen coordinates. The cases use the same
// numbers for both, which holds when the virtual screen starts at 0,0.
struct DragCase {
    const char* name;
    POINT down;
    POINT up;
    RECT expected;  // empty: cancelled
};

class RubberBandDrags : public RubberBand, public ::testing::WithParamInterface<DragCase> {};

TEST_P(RubberBandDrags, ReportTheFrameOnRelease) {
    const DragCase& c = GetParam();
    ASSERT_TRUE(m_band->Begin(false));
    // The handle is saved now because the band no longer gives it out after the release, when the
    // test still has to check that the window is gone.
    HWND hint = m_band->HintWindow();
    Send(WM_LBUTTONDOWN, At(c.down.x, c.down.y), MK_LBUTTON);
    EXPECT_TRUE(m_band->Dragging());
    Send(WM_MOUSEMOVE, At((c.down.x + c.up.x) / 2, (c.down.y + c.up.y) / 2), MK_LBUTTON);
    Send(WM_MOUSEMOVE, At(c.up.x, c.up.y), MK_LBUTTON);
    // Moves change the frame but report nothing; the result comes with the release.
    EXPECT_TRUE(m_results.empty());
    Send(WM_LBUTTONUP, At(c.up.x, c.up.y));
    ASSERT_EQ(m_results.size(), 1u);
    EXPECT_EQ(Text(m_results[0]), Text(c.expected));
    EXPECT_EQ(m_band->HintWindow(), nullptr);
    EXPECT_FALSE(IsWindow(hint));
    // The overlay is hidden and gives up the capture while it handles the release, but its window
    // still exists at this point. It closes later, when messages are pumped.
    EXPECT_FALSE(IsWindowVisible(m_band->Hwnd()));
    EXPECT_NE(GetCapture(), m_band->Hwnd());
    EXPECT_TRUE(korvtest::PumpUntil([&] { return m_band->Hwnd() == nullptr; })) << "the overlay closes";
}

INSTANTIATE_TEST_SUITE_P(RubberBand, RubberBandDrags,
                         ::testing::Values(DragCase{"Accepted", {100, 100}, {300, 250}, {100, 100, 300, 250}},
                                           DragCase{
                                               "BottomRightToTopLeft", {400, 300}, {100, 100}, {100, 100, 400, 300}},
                                           DragCase{"ExactlyTheMinimum", {100, 100}, {160, 140}, {100, 100, 160, 140}},
                                           DragCase{"FiftyNineWide", {100, 100}, {159, 300}, {0, 0, 0, 0}},
                                           DragCase{"ThirtyNineHigh", {100, 100}, {400, 139}, {0, 0, 0, 0}},
                                           DragCase{"NoMove", {100, 100}, {100, 100}, {0, 0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A cancelling message, sent either during a drag or before any press. Both must hand over the
// same empty rectangle, so a caller always hears that the band has ended.
struct CancelCase {
    const char* name;
    bool pressFirst;
    UINT msg;
    WPARAM wp;
};

class RubberBandCancels : public RubberBand, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(RubberBandCancels, HandOverTheEmptyRectangle) {
    const CancelCase& c = GetParam();
    ASSERT_TRUE(m_band->Begin(false));
    if (c.pressFirst) {
        Send(WM_LBUTTONDOWN, At(100, 100), MK_LBUTTON);
        // By now the frame is 300 by 300 and large enough to be accepted, so an empty result comes
        // from the cancel and not from the minimum size.
        Send(WM_MOUSEMOVE, At(400, 400), MK_LBUTTON);
    }
    Send(c.msg, 0, c.wp);
    ASSERT_EQ(m_results.size(), 1u);
    EXPECT_TRUE(Same(m_results[0], RECT{0, 0, 0, 0}));
    EXPECT_EQ(m_band->HintWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(RubberBand, RubberBandCancels,
                         ::testing::Values(CancelCase{"EscWhileDragging", true, WM_KEYDOWN, VK_ESCAPE},
                                           CancelCase{"EscBeforeAPress", false, WM_KEYDOWN, VK_ESCAPE},
                                           CancelCase{"RightButtonWhileDragging", true, WM_RBUTTONDOWN, 0},
                                           CancelCase{"RightButtonBeforeAPress", false, WM_RBUTTONDOWN, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RubberBand, OtherKeysChangeNothing) {
    ASSERT_TRUE(m_band->Begin(false));
    Send(WM_KEYDOWN, 0, 'A');
    Send(WM_KEYDOWN, 0, VK_RETURN);
    EXPECT_TRUE(m_results.empty());
    EXPECT_NE(m_band->HintWindow(), nullptr);
}

TEST_F(RubberBand, TheBandEndsOnlyOnce) {
    ASSERT_TRUE(m_band->Begin(false));
    Send(WM_LBUTTONDOWN, At(100, 100), MK_LBUTTON);
    Send(WM_LBUTTONUP, At(300, 300));
    // The overlay window is still there after the release and can receive further input. Neither a
    // right click, Escape nor a direct End may produce a second result.
    Send(WM_RBUTTONDOWN, At(300, 300));
    Send(WM_KEYDOWN, 0, VK_ESCAPE);
    m_band->End(false);
    ASSERT_EQ(m_results.size(), 1u);
    EXPECT_EQ(Text(m_results[0]), "100,100,300,300");
}

TEST_F(RubberBand, ABandIsBegunOnlyOnce) {
    ASSERT_TRUE(m_band->Begin(false));
    HWND w = m_band->Hwnd();
    HWND hint = m_band->HintWindow();
    // The refused call asks for held mode while an ordinary band is open. It must not change the
    // mode, the window or the hint.
    EXPECT_FALSE(m_band->Begin(true, POINT{500, 400})) << "open already";
    EXPECT_FALSE(m_band->Held()) << "the open band keeps its mode";
    EXPECT_EQ(m_band->Hwnd(), w);
    EXPECT_EQ(m_band->HintWindow(), hint);

    Send(WM_KEYDOWN, 0, VK_ESCAPE);
    // Waiting until the window has closed shows that the next refusal comes from the band having
    // ended, not from a window still being open.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return m_band->Hwnd() == nullptr; }));
    // A new overlay could never end: the band hands over its result once.
    EXPECT_FALSE(m_band->Begin(false));
    EXPECT_EQ(m_band->Hwnd(), nullptr);
    EXPECT_EQ(m_band->HintWindow(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(m_results.size(), 1u);
}

TEST_F(RubberBand, WorksWithoutACallback) {
    // This replaces the callback set by the fixture with an empty one. The band must still finish
    // when there is nobody to hand the result to.
    m_band->SetCallback({});
    ASSERT_TRUE(m_band->Begin(false));
    Send(WM_LBUTTONDOWN, At(100, 100), MK_LBUTTON);
    Send(WM_LBUTTONUP, At(300, 300));
    EXPECT_TRUE(m_band->Ended());
}

TEST_F(RubberBand, AnOpenBandTakesItsHintAndCaptureAlongHoweverItGoes) {
    enum class Way { kDeleted, kDestroy, kBySomeoneElse };
    for (const Way way : {Way::kDeleted, Way::kDestroy, Way::kBySomeoneElse}) {
        // Each round ends by deleting the band, so every round after the first has to build a new
        // one with its callback.
        if (!m_band) SetUp();
        ASSERT_TRUE(m_band->Begin(false));
        HWND hint = m_band->HintWindow();
        HWND w = m_band->Hwnd();
        ASSERT_NE(hint, nullptr);
        ASSERT_EQ(GetCapture(), w);
        switch (way) {
            case Way::kDeleted:
                m_band.reset();
                break;
            case Way::kDestroy:
                m_band->Destroy();
                break;
            case Way::kBySomeoneElse:
                // Destroys the window by its handle, without going through the band object. The
                // band has to notice this from the window's own messages and clear its state.
                DestroyWindow(w);
                break;
        }
        EXPECT_FALSE(IsWindow(hint)) << static_cast<int>(way);
        EXPECT_FALSE(IsWindow(w)) << static_cast<int>(way);
        EXPECT_EQ(GetCapture(), nullptr) << static_cast<int>(way);
        // In the kDeleted round there is no band left to ask.
        if (m_band) {
            EXPECT_EQ(m_band->HintWindow(), nullptr) << static_cast<int>(way);
        }
        // Closing the window is not an answer from the user: unlike Escape, it does not call the
        // callback, not even with an empty rectangle.
        EXPECT_TRUE(m_results.empty());
        m_band.reset();
    }
}

// Desktop mode needs the left button physically down: it is pressed by input
// before the overlay opens, as when the user holds it on the desktop.
class RubberBandHeld : public RubberBand {
protected:
    void SetUp() override {
        RubberBand::SetUp();
        SetCursorPos(1550, 950);
        Button(MOUSEEVENTF_LEFTDOWN);
        // Injected input takes effect with a delay, so the test pumps until the key state shows
        // the button down. The high bit, 0x8000, means that it is down at this moment.
        ASSERT_TRUE(korvtest::PumpUntil([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }));
        m_pressed = true;
    }
    void TearDown() override {
        // The pressed button is system-wide state. Without a release here it would still be down
        // in the tests that follow.
        if (m_pressed) Release();
        RubberBand::TearDown();
    }

    static void Button(DWORD flag) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = flag;
        SendInput(1, &in, sizeof(in));
    }
    void Release() {
        // Cleared first so that TearDown does not release the button a second time.
        m_pressed = false;
        Button(MOUSEEVENTF_LEFTUP);
        korvtest::PumpUntil([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; });
    }

    // True while the fixture still owes the system a button release.
    bool m_pressed = false;
};

TEST_F(RubberBandHeld, TheFrameStartsAtThePressOnceTheMouseMovesFarEnough) {
    ASSERT_TRUE(m_band->Begin(true, POINT{500, 400}));
    EXPECT_TRUE(m_band->Held());
    // The move is 6 pixels on both axes, and the distances are not added up: 6 and 6 do not start
    // a drag. The next move, 7 pixels on one axis and 0 on the other, does.
    Send(WM_MOUSEMOVE, At(506, 394), MK_LBUTTON);
    EXPECT_FALSE(m_band->Dragging()) << "6 pixels are not enough";
    Send(WM_MOUSEMOVE, At(507, 400), MK_LBUTTON);
    ASSERT_TRUE(m_band->Dragging());
    // The frame is anchored at the point given to Begin, not at 507,400 where the drag was
    // recognised, so the first 7 pixels are not lost.
    EXPECT_EQ(m_band->StartPoint().x, 500);
    EXPECT_EQ(m_band->StartPoint().y, 400);
    Send(WM_MOUSEMOVE, At(700, 550), MK_LBUTTON);
    Send(WM_LBUTTONUP, At(700, 550));
    ASSERT_EQ(m_results.size(), 1u);
    EXPECT_EQ(Text(m_results[0]), "500,400,700,550");
}

TEST_F(RubberBandHeld, AReleaseCloseToThePressLeavesTheBandOpenForANewPress) {
    ASSERT_TRUE(m_band->Begin(true, POINT{500, 400}));
    Send(WM_MOUSEMOVE, At(505, 400), MK_LBUTTON);
    Release();
    // The real release changes the key state; this message tells the band about it at a chosen
    // point, 5 pixels from the press.
    Send(WM_LBUTTONUP, At(505, 400));
    EXPECT_FALSE(m_band->Held());
    EXPECT_TRUE(m_results.empty());
    EXPECT_NE(m_band->Hwnd(), nullptr);
    // This is 100 pixels from the old press, far beyond the threshold. With held mode over, it
    // takes a new press to start a drag.
    Send(WM_MOUSEMOVE, At(600, 600));
    EXPECT_FALSE(m_band->Dragging());

    // The band now works as an ordinary one, and the frame starts at the new press, with no trace
    // of 500,400.
    Send(WM_LBUTTONDOWN, At(10, 10), MK_LBUTTON);
    Send(WM_MOUSEMOVE, At(210, 160), MK_LBUTTON);
    Send(WM_LBUTTONUP, At(210, 160));
    ASSERT_EQ(m_results.size(), 1u);
    EXPECT_EQ(Text(m_results[0]), "10,10,210,160");
}

TEST_F(RubberBandHeld, MovesAreIgnoredOnceTheButtonIsUp) {
    ASSERT_TRUE(m_band->Begin(true, POINT{500, 400}));
    // Released without pumping: the band has not seen the release yet.
    Button(MOUSEEVENTF_LEFTUP);
    m_pressed = false;
    ASSERT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
    // The distance would be enough for a drag, but the band looks at the real button state and
    // ignores the move. It stays in held mode because no WM_LBUTTONUP has reached it.
    Send(WM_MOUSEMOVE, At(700, 600));
    EXPECT_TRUE(m_band->Held());
    EXPECT_FALSE(m_band->Dragging());
}

TEST_F(RubberBand, ARealDragDrawsTheFrame) {
    if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real mouse input";
    ASSERT_TRUE(m_band->Begin(false));
    ASSERT_TRUE(fakeshell::Xdotool(L"mousemove 300 200 mousedown 1 mousemove 400 300 mousemove 520 410 mouseup 1"));
    // xdotool's events arrive through the real input queue and not by SendMessageW, so the result
    // has to be waited for.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return !m_results.empty(); }, 10000));
    EXPECT_EQ(Text(m_results[0]), "300,200,520,410");
}

}  // namespace
