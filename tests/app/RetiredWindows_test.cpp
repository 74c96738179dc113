/*
 * Checks when a window handed over for disposal is really destroyed: at once if none of its modal
 * loops is running, otherwise after the last one has ended. Retire takes ownership, the end of the
 * outermost loop calls the request callback, and a later Drain does the destroying. DestroyAll
 * covers a shutdown that comes before that Drain.
 */
#include "app/RetiredWindows.h"

#include "StandInWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using apptest::StandInWindow;

// The window keeps a reference to `destroyed` and raises it in its destructor, so the counter must
// outlive the window. The tests declare it before the RetiredWindows object for that reason.
std::unique_ptr<StandInWindow> MakeWindow(int& destroyed) {
    auto w = std::make_unique<StandInWindow>(destroyed);
    EXPECT_TRUE(w->Create());
    return w;
}

TEST(RetiredWindows, AWindowWithoutModalLoopsGoesAtOnce) {
    int destroyed = 0;
    int requests = 0;
    korv::RetiredWindows retired([&] { ++requests; });
    auto w = MakeWindow(destroyed);
    HWND hwnd = w->Hwnd();
    retired.Retire(std::move(w));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(retired.Pending(), 0u);
    EXPECT_EQ(requests, 0);
}

TEST(RetiredWindows, ABusyWindowIsHiddenAndKeptUntilItsLastLoopEnds) {
    int destroyed = 0;
    int requests = 0;
    korv::RetiredWindows retired([&] { ++requests; });
    auto w = MakeWindow(destroyed);
    // The raw pointer is for looking at the window after ownership has moved. It is valid until
    // the Drain that destroys the window.
    StandInWindow* raw = w.get();
    HWND hwnd = raw->Hwnd();
    {
        korv::ModalDepth::Scope outer(raw->Busy());
        {
            korv::ModalDepth::Scope inner(raw->Busy());
            retired.Retire(std::move(w));
            EXPECT_TRUE(retired.Holds(raw));
            EXPECT_TRUE(IsWindow(hwnd));
            EXPECT_FALSE(IsWindowVisible(hwnd));
            // Drain returns how many windows are still kept. With two loops running it must leave
            // this one alone.
            EXPECT_EQ(retired.Drain(), 1u);
        }
        // One loop is still running: the window and its members stay usable.
        EXPECT_EQ(requests, 0);
        EXPECT_EQ(raw->value, 42);
        EXPECT_EQ(retired.Drain(), 1u);
        EXPECT_EQ(destroyed, 0);
    }
    // The callback fires once, when the depth falls from 1 to 0, and not when the inner loop ends
    // at depth 1.
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(destroyed, 0);  // only asked for; the request is handled later
    EXPECT_EQ(retired.Drain(), 0u);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(RetiredWindows, DestroyAllAtShutdownTakesEveryKeptWindow) {
    int destroyed = 0;
    // Without a callback, the end of the loop has nobody to notify, and the window simply stays
    // pending.
    korv::RetiredWindows retired;
    auto w = MakeWindow(destroyed);
    StandInWindow* raw = w.get();
    {
        korv::ModalDepth::Scope loop(raw->Busy());
        retired.Retire(std::move(w));
    }
    // The drain was asked for but has not run when the program ends.
    EXPECT_EQ(retired.Pending(), 1u);
    retired.DestroyAll();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(retired.Pending(), 0u);
}

}  // namespace
