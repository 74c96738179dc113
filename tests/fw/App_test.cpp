/*
 * Runs fw::App against real windows and the thread's own message queue. The loop tests put their
 * messages and a quit in the queue before the loop starts, so it works through them and returns by
 * itself. Translating counts the pre-translation calls for the probe, and Saw tells whether the
 * probe reached a window. Together they show where a message was stopped: at a modeless dialog's
 * hook, in the parent chain or nowhere. The later tests follow Run through its start and exit
 * hooks, then the current app pointer and the lifetime of OLE.
 */
#include "fw/App.h"

#include "RecordingWindow.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <stdexcept>
#include <thread>

namespace {

using fwtest::RecordingWindow;

// Lies in the WM_APP range, which the system leaves to applications, so no system message can be
// mistaken for the probe.
constexpr UINT kProbe = WM_APP + 5;

class Translating : public RecordingWindow {
public:
    bool takes = false;
    int preTranslated = 0;

    bool PreTranslateMessage(MSG& msg) override {
        // Whatever else the loop fetches is neither counted nor taken, so the tests can expect
        // exact counts.
        if (msg.message != kProbe) return false;
        ++preTranslated;
        return takes;
    }
};

// Posts the probe and a quit behind it, then runs the loop until the quit.
int RunProbe(fw::App& app, HWND target, int exitCode = 0) {
    PostMessageW(target, kProbe, 0, 0);
    // The system hands out WM_QUIT only once the posted messages are gone, so the probe is handled
    // before the loop ends.
    PostQuitMessage(exitCode);
    return app.RunMessageLoop();
}

TEST(App, LoopEndsOnQuitWithItsExitCode) {
    fw::App app;
    PostQuitMessage(7);
    EXPECT_EQ(app.RunMessageLoop(), 7);
}

// One row of the truth table. A child that takes the message leaves parentCalls at 0, and
// dispatched is true only when both decline.
struct ChainCase {
    bool childTakes;
    bool parentTakes;
    int parentCalls;
    bool dispatched;
};

class PreTranslateChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(PreTranslateChain, GoesUpTheParentsUntilOneTakesTheMessage) {
    const ChainCase& c = GetParam();
    fw::App app;
    Translating parent;
    Translating child;
    ASSERT_TRUE(parent.CreateWith(WS_POPUP));
    ASSERT_TRUE(child.CreateWith(WS_CHILD, parent.Hwnd()));
    child.takes = c.childTakes;
    parent.takes = c.parentTakes;

    EXPECT_EQ(RunProbe(app, child.Hwnd()), 0);
    EXPECT_EQ(child.preTranslated, 1);
    EXPECT_EQ(parent.preTranslated, c.parentCalls);
    EXPECT_EQ(child.Saw(kProbe), c.dispatched);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreTranslateChain,
                         ::testing::Values(ChainCase{false, false, 1, true}, ChainCase{false, true, 1, false},
                                           ChainCase{true, false, 0, false}, ChainCase{true, true, 0, false}));

TEST(App, ChainStopsAtTheTopLevelWindow) {
    fw::App app;
    Translating owner;
    Translating owned;
    ASSERT_TRUE(owner.CreateWith(WS_POPUP));
    // With WS_POPUP the second argument makes an owner, not a parent. GetParent returns the owner
    // of such a popup too, so a climb that relied on it alone would go on to owner and make its
    // count 1.
    ASSERT_TRUE(owned.CreateWith(WS_POPUP, owner.Hwnd()));
    RunProbe(app, owned.Hwnd());
    EXPECT_EQ(owned.preTranslated, 1);
    EXPECT_EQ(owner.preTranslated, 0);
    EXPECT_TRUE(owned.Saw(kProbe));
}

TEST(App, ModelessDialogsSeeTheirMessagesFirst) {
    fw::App app;
    Translating dialog;
    Translating control;
    ASSERT_TRUE(dialog.CreateWith(WS_POPUP));
    ASSERT_TRUE(control.CreateWith(WS_CHILD, dialog.Hwnd()));

    app.AddModelessDialog(dialog.Hwnd());
    app.AddModelessDialog(dialog.Hwnd());  // once is enough
    RunProbe(app, control.Hwnd());
    // The dialog manager handled (and delivered) the message: no pre-translation.
    EXPECT_EQ(control.preTranslated, 0);
    EXPECT_EQ(dialog.preTranslated, 0);
    EXPECT_TRUE(control.Saw(kProbe));

    // This one removal has to undo both additions. If the handle were held twice, the dialog
    // manager would still get the second probe and control.preTranslated would stay 0.
    app.RemoveModelessDialog(dialog.Hwnd());
    // The first probe is still recorded here, and without clearing it the last check would pass
    // even if the second one got lost.
    control.seen.clear();
    RunProbe(app, control.Hwnd());
    EXPECT_EQ(control.preTranslated, 1);
    EXPECT_TRUE(control.Saw(kProbe));
}

TEST(App, AModelessDialogsOwnPreTranslationComesBeforeTheDialogManager) {
    struct Case {
        bool takes;
        bool delivered;
    };
    // When the hook takes the probe, nothing delivers it. When it declines, the dialog manager
    // delivers it, so the control's own pre-translation is skipped in both cases.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        fw::App app;
        Translating dialog;
        Translating control;
        ASSERT_TRUE(dialog.CreateWith(WS_POPUP));
        ASSERT_TRUE(control.CreateWith(WS_CHILD, dialog.Hwnd()));
        int asked = 0;
        app.AddModelessDialog(dialog.Hwnd(), [&](MSG& msg) {
            if (msg.message != kProbe) return false;
            // The hook is registered for the dialog but sees messages to its controls, with
            // msg.hwnd still naming the control.
            EXPECT_EQ(msg.hwnd, control.Hwnd());
            ++asked;
            return c.takes;
        });
        RunProbe(app, control.Hwnd());
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(control.Saw(kProbe), c.delivered);
        EXPECT_EQ(control.preTranslated, 0);
    }
}

TEST(App, AThrowingPreTranslationCostsItsMessageNotTheLoop) {
    constexpr UINT kAfter = WM_APP + 6;
    struct Throws : RecordingWindow {
        bool PreTranslateMessage(MSG& msg) override {
            if (msg.message == kProbe) throw std::runtime_error("pre-translation failed");
            return false;
        }
    };
    // The first pass throws from the window's own PreTranslateMessage, the second from the hook
    // registered with the dialog.
    for (const bool modeless : {false, true}) {
        fw::App app;
        Throws w;
        ASSERT_TRUE(w.CreateWith(WS_POPUP));
        if (modeless) {
            app.AddModelessDialog(w.Hwnd(), [](MSG& msg) -> bool {
                if (msg.message == kProbe) throw std::runtime_error("dialog hook failed");
                return false;
            });
        }
        PostMessageW(w.Hwnd(), kProbe, 0, 0);
        PostMessageW(w.Hwnd(), kAfter, 0, 0);
        // Getting 4 back shows that the loop reached the quit and did not end at the exception,
        // and kAfter shows that it went on dispatching.
        PostQuitMessage(4);
        EXPECT_EQ(app.RunMessageLoop(), 4) << modeless;
        EXPECT_FALSE(w.Saw(kProbe)) << modeless;
        EXPECT_TRUE(w.Saw(kAfter)) << modeless;
    }
}

class ModelessTab : public ::testing::TestWithParam<bool> {};

TEST_P(ModelessTab, TabMovesFocusOnlyInARegisteredDialog) {
    const bool registered = GetParam();
    fw::App app;
    RecordingWindow dialog;
    ASSERT_TRUE(dialog.CreateWith(WS_POPUP, nullptr, WS_EX_CONTROLPARENT));
    // Tab stops only at controls that are visible and have WS_TABSTOP, so both buttons need the
    // two styles.
    HWND first = CreateWindowExW(0, L"BUTTON", L"1", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 40, 20, dialog.Hwnd(),
                                 reinterpret_cast<HMENU>(1), nullptr, nullptr);
    HWND second = CreateWindowExW(0, L"BUTTON", L"2", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 50, 0, 40, 20, dialog.Hwnd(),
                                  reinterpret_cast<HMENU>(2), nullptr, nullptr);
    ASSERT_TRUE(first && second);
    SetFocus(first);
    ASSERT_EQ(GetFocus(), first);

    if (registered) app.AddModelessDialog(dialog.Hwnd());
    // The dialog manager turns this key into a move of the focus. Without registration the key
    // goes to the button itself, which leaves the focus where it is.
    PostMessageW(first, WM_KEYDOWN, VK_TAB, 0);
    PostQuitMessage(0);
    app.RunMessageLoop();
    EXPECT_EQ(GetFocus(), registered ? second : first);
}

INSTANTIATE_TEST_SUITE_P(Registered, ModelessTab, ::testing::Bool());

class Lifecycle : public fw::App {
public:
    explicit Lifecycle(bool initResult, bool initThrows = false, bool exitThrows = false)
        : m_initResult(initResult), m_initThrows(initThrows), m_exitThrows(exitThrows) {}
    bool initCalled = false;
    bool exitCalled = false;

protected:
    bool InitInstance() override {
        // Stores the base class's result, so the flag also checks that the default start reports
        // success.
        initCalled = App::InitInstance();
        // Comes before PostQuitMessage, so a start that throws leaves no quit in the queue to end
        // the loop of a later test.
        if (m_initThrows) throw std::runtime_error("start failed");
        // The quit waits in the queue until Run enters the loop, which then ends at once with 3.
        if (m_initResult) PostQuitMessage(3);
        return m_initResult;
    }
    int ExitInstance() override {
        exitCalled = true;
        if (m_exitThrows) throw std::runtime_error("shutdown failed");
        // The added 10 makes the call visible in Run's result, while the base part carries the
        // loop's code: 3 becomes 13 and 0 becomes 10.
        return App::ExitInstance() + 10;
    }

private:
    bool m_initResult;
    bool m_initThrows;
    bool m_exitThrows;
};

TEST(App, RunCallsExitInstanceAlsoAfterAFailedStart) {
    Lifecycle started(true);
    EXPECT_EQ(started.Run(), 13);  // the loop's 3, then ExitInstance
    EXPECT_TRUE(started.initCalled);
    EXPECT_TRUE(started.exitCalled);

    Lifecycle failed(false);
    EXPECT_EQ(failed.Run(), 10);  // no loop ran: its code is 0
    EXPECT_TRUE(failed.exitCalled);
}

TEST(App, RunShutsDownAlsoAfterAStartThatThrew) {
    Lifecycle threw(true, true);
    EXPECT_EQ(threw.Run(), 10);  // a failed start: no loop, then ExitInstance
    EXPECT_TRUE(threw.exitCalled);

    Lifecycle exitThrows(false, false, true);
    // The exception does not leave Run but turns into the exit code -1.
    EXPECT_EQ(exitThrows.Run(), -1);
    EXPECT_TRUE(exitThrows.exitCalled);
}

TEST(App, TheFirstAppObjectIsTheCurrentOne) {
    ASSERT_EQ(fw::App::Current(), nullptr);
    {
        fw::App first;
        fw::App second;
        // A second app does not replace the first while that one lives.
        EXPECT_EQ(fw::App::Current(), &first);
    }
    EXPECT_EQ(fw::App::Current(), nullptr);
}

TEST(App, OleLastsAsLongAsTheApp) {
    // On a thread of its own, so that the test thread's apartment stays untouched.
    HRESULT during = E_FAIL;
    HRESULT after = E_FAIL;
    bool ok = false;
    std::thread t([&] {
        {
            fw::App app;
            ok = app.InitOle();
            during = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            // A successful CoInitializeEx counts even when it returns S_FALSE. Without this
            // balance the thread would stay initialised, and the check after the app's end would
            // see S_FALSE.
            if (SUCCEEDED(during)) CoUninitialize();
        }
        after = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(after)) CoUninitialize();
    });
    t.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(during, S_FALSE);  // already initialised by the app
    EXPECT_EQ(after, S_OK);      // released with it
}

}  // namespace
