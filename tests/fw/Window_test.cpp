/*
 * Runs real windows through their whole life to pin down how a window object and its HWND are tied
 * together: linked before the first message arrives, unlinked at WM_NCDESTROY, and reusable
 * afterwards. Most checks compare the messages an object recorded in its seen list with what the
 * system did. Others destroy the window from unusual places, such as inside its own handler or
 * through its parent, and then look at the handle, the clean-up count or the freed memory. Timers
 * and the two kinds of MessageWindow are driven by pumping this thread's messages.
 */
#include "fw/Window.h"

#include "RecordingWindow.h"
#include "fw/MessageWindow.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

using fwtest::RecordingWindow;

// Every message the system sends to any window of this thread, as the thread's
// call-window-procedure hook sees it.
std::vector<std::pair<HWND, UINT>> g_hooked;

// Runs before the window procedure for each message sent to this thread's windows, so it notes
// even those that reach a window before CreateWindowExW has returned its handle. For HC_ACTION, lp
// points to a CWPSTRUCT; other codes are only passed on.
LRESULT CALLBACK CallWndHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lp);
        g_hooked.emplace_back(cwp->hwnd, cwp->message);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// One kind of window to create. The name becomes the suffix of the test's name, so it may hold
// only letters and digits. The messageOnly flag matters only when child is false, because the
// parent is chosen by child first.
struct CreateCase {
    const char* name;
    DWORD style;
    bool child;
    bool messageOnly;
};

class WindowCreate : public ::testing::TestWithParam<CreateCase> {};

TEST_P(WindowCreate, ObjectGetsEveryMessageFromTheFirst) {
    const CreateCase& c = GetParam();
    RecordingWindow parent;
    ASSERT_TRUE(parent.CreateWith(WS_OVERLAPPEDWINDOW));
    HWND parentHwnd = c.child ? parent.Hwnd() : (c.messageOnly ? HWND_MESSAGE : nullptr);

    // The parent exists by now, so its own creation messages are not in the list. The hook must be
    // in place before CreateWith, or the first messages would be missing from the reference list.
    g_hooked.clear();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, CallWndHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    RecordingWindow w;
    const bool created = w.CreateWith(c.style, parentHwnd);
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(created);

    std::vector<UINT> sent;
    // The handle is known only after creation, so the hook records all windows and the filter
    // comes here. Messages to the parent, such as WM_PARENTNOTIFY for a child, drop out.
    for (const auto& [hwnd, msg] : g_hooked)
        if (hwnd == w.Hwnd()) sent.push_back(msg);
    std::vector<UINT> received;
    for (const fwtest::Seen& s : w.seen) {
        received.push_back(s.msg);
        EXPECT_EQ(s.hwnd, w.Hwnd()) << "message " << s.msg << " arrived before the handle was known";
    }
    ASSERT_FALSE(received.empty());
    // Compares order and length too: an object linked only at WM_NCCREATE would lack the
    // WM_GETMINMAXINFO that an overlapped window gets earlier, and the lists would differ.
    EXPECT_EQ(received, sent);
    EXPECT_TRUE(w.Saw(WM_NCCREATE));
    EXPECT_TRUE(w.Saw(WM_CREATE));
    EXPECT_EQ(fw::Window::FromHwnd(w.Hwnd()), &w);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowCreate,
                         ::testing::Values(CreateCase{"Overlapped", WS_OVERLAPPEDWINDOW, false, false},
                                           CreateCase{"Popup", WS_POPUP, false, false},
                                           CreateCase{"Child", WS_CHILD, true, false},
                                           CreateCase{"MessageOnly", 0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Window, OverlappedWindowSeesMinMaxInfoBeforeNcCreate) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateWith(WS_OVERLAPPEDWINDOW));
    ASSERT_FALSE(w.seen.empty());
    // This message comes before WM_NCCREATE, so the create parameters carried by WM_NCCREATE are
    // too late to be the only way to find the object.
    EXPECT_EQ(w.seen.front().msg, static_cast<UINT>(WM_GETMINMAXINFO));
}

TEST(Window, NcDestroyIsTheLastMessageAndClearsTheLink) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateWith(WS_POPUP));
    HWND hwnd = w.Hwnd();
    w.Destroy();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(w.Hwnd(), nullptr);
    ASSERT_FALSE(w.seen.empty());
    EXPECT_EQ(w.seen.back().msg, static_cast<UINT>(WM_NCDESTROY));
    EXPECT_EQ(w.seen.back().hwnd, hwnd);
    EXPECT_EQ(fw::Window::FromHwnd(hwnd), nullptr);
    // The object outlives its window and can make a new one.
    EXPECT_TRUE(w.CreateWith(WS_POPUP));
}

TEST(Window, DestroyingTheObjectDestroysItsWindow) {
    HWND hwnd = nullptr;
    {
        RecordingWindow w;
        ASSERT_TRUE(w.CreateWith(WS_POPUP));
        hwnd = w.Hwnd();
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(Window, ChildWindowsGoWithTheirParent) {
    RecordingWindow parent;
    RecordingWindow child;
    ASSERT_TRUE(parent.CreateWith(WS_POPUP));
    ASSERT_TRUE(child.CreateWith(WS_CHILD, parent.Hwnd()));
    // Only the parent is told to go. The system destroys the child window, and the child object
    // must learn of it from its own WM_NCDESTROY and drop its handle.
    parent.Destroy();
    EXPECT_EQ(child.Hwnd(), nullptr);
    EXPECT_TRUE(child.Saw(WM_NCDESTROY));
}

TEST(Window, CreateFailsForAnUnknownClassOrTwice) {
    fw::Window w;
    fw::WindowSpec spec;
    spec.className = L"KorvTestNoSuchClass";
    EXPECT_FALSE(w.Create(spec));
    EXPECT_EQ(w.Hwnd(), nullptr);
    EXPECT_NE(w.LastError(), 0u);

    RecordingWindow r;
    ASSERT_TRUE(r.CreateWith(WS_POPUP));
    HWND first = r.Hwnd();
    // The second call must fail without replacing the handle, since the first window would then
    // have no owner.
    EXPECT_FALSE(r.CreateWith(WS_POPUP));
    EXPECT_EQ(r.Hwnd(), first);
}

TEST(Window, CreateWithAClassOfSomeoneElseLeavesNoWindowBehind) {
    fw::Window w;
    fw::WindowSpec spec;
    spec.className = L"STATIC";  // its procedure never reaches the object
    spec.title = L"KorvTestForeignClassWindow";
    spec.style = WS_POPUP;
    EXPECT_FALSE(w.Create(spec));
    EXPECT_EQ(w.Hwnd(), nullptr);
    EXPECT_NE(w.LastError(), 0u);
    // A popup without a parent is a top-level window, so FindWindowW would find one that the
    // failed Create had left behind.
    EXPECT_EQ(FindWindowW(L"STATIC", L"KorvTestForeignClassWindow"), nullptr);
}

TEST(Window, AWindowThatDestroysItselfWhileHandlingAMessage) {
    struct ClosesItself : RecordingWindow {
        LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
            if (msg == WM_CLOSE) {
                // DestroyWindow sends its messages synchronously, so WM_NCDESTROY is handled in
                // full before this returns. The seen list therefore ends with WM_NCDESTROY and
                // then WM_CLOSE, the latter with a null handle. The object itself is still alive,
                // so touching seen is allowed.
                Destroy();
                seen.push_back({msg, Hwnd(), wp});
                return 0;
            }
            return RecordingWindow::OnMessage(msg, wp, lp);
        }
    };
    ClosesItself w;
    ASSERT_TRUE(w.CreateWith(WS_POPUP));
    HWND hwnd = w.Hwnd();
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(w.Hwnd(), nullptr);
    ASSERT_FALSE(w.seen.empty());
    EXPECT_EQ(w.seen.back().msg, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(w.seen.back().hwnd, nullptr);  // detached by the nested WM_NCDESTROY
    EXPECT_FALSE(w.StartTimer(1, 10));
}

// Calls onNcDestroy, which may free the object, and touches nothing after it.
class FreedOnNcDestroy : public fw::Window {
public:
    std::function<void()> onNcDestroy;

    bool Make() {
        fw::WindowClassSpec cls;
        cls.name = L"KorvTestFreedOnNcDestroy";
        fw::WindowSpec spec;
        spec.className = cls.name;
        spec.style = WS_POPUP;
        return RegisterWindowClass(cls) && Create(spec);
    }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_NCDESTROY && onNcDestroy) {
            // Moved to the stack first, because the callback may destroy this object and with it
            // the member, and a std::function must not be destroyed while it runs. After the call
            // not even the base handler may be reached.
            std::function<void()> callback = std::move(onNcDestroy);
            callback();
            return 0;
        }
        return Window::OnMessage(msg, wp, lp);
    }
};

TEST(Window, AnObjectFreedByItsLastMessageIsNotTouchedAfterwards) {
    // The object lives in a local buffer, so its bytes can still be read after the destructor has
    // run. With heap memory that would be undefined.
    alignas(FreedOnNcDestroy) unsigned char storage[sizeof(FreedOnNcDestroy)];
    auto* w = new (storage) FreedOnNcDestroy;
    ASSERT_TRUE(w->Make());
    HWND hwnd = w->Hwnd();
    // The number of whole handles that fit in the object: with 8-byte handles, an object of 120
    // bytes would give 15 slots.
    constexpr size_t kSlots = sizeof(storage) / sizeof(HWND);
    w->onNcDestroy = [&] {
        w->~FreedOnNcDestroy();
        // What reused memory might hold: the old handle in every slot.
        for (size_t i = 0; i < kSlots; ++i)
            std::memcpy(storage + i * sizeof(HWND), &hwnd, sizeof(HWND));
    };
    // WM_NCDESTROY arrives inside this call and runs the callback. If the window procedure then
    // still compared its handle member with the message's handle, it would find a match and clear
    // it, and that slot would read null below.
    DestroyWindow(hwnd);
    EXPECT_FALSE(IsWindow(hwnd));
    for (size_t i = 0; i < kSlots; ++i) {
        HWND slot = nullptr;
        std::memcpy(&slot, storage + i * sizeof(HWND), sizeof(HWND));
        EXPECT_EQ(slot, hwnd) << "freed memory written at slot " << i;
    }
}

// Counts its clean-up, which must run once however the window goes.
class CleaningWindow : public RecordingWindow {
public:
    explicit CleaningWindow(int& cleanups) : m_cleanups(cleanups) {}
    // Destroys the window while this class is still whole. Left to the base destructor, the
    // virtual call would no longer reach this OnDestroy, and the clean-up would be skipped.
    ~CleaningWindow() override { Destroy(); }

protected:
    void OnDestroy() override {
        // The window and the derived members are still there.
        EXPECT_TRUE(IsWindow(Hwnd()));
        EXPECT_FALSE(seen.empty());
        ++m_cleanups;
    }

private:
    // Refers to a counter of the test, so the count can still be read after the window object is
    // gone. The counter has to outlive the object.
    int& m_cleanups;
};

TEST(Window, CleanUpRunsOnceHoweverTheWindowGoes) {
    for (const fwtest::DestroyWay way : fwtest::kDestroyWays) {
        // For WS_CHILD the handle passed to CreateWith is the parent, for WS_POPUP it is the
        // owner. Windows destroys both kinds along with that window.
        for (const DWORD style : {static_cast<DWORD>(WS_CHILD), static_cast<DWORD>(WS_POPUP)}) {
            RecordingWindow owner;
            ASSERT_TRUE(owner.CreateWith(WS_POPUP));
            int cleanups = 0;
            auto w = std::make_unique<CleaningWindow>(cleanups);
            ASSERT_TRUE(w->CreateWith(style, owner.Hwnd()));
            fwtest::DestroyBy(way, w, owner);
            // The object may be gone already, depending on the way taken. If it is still there,
            // the reset below runs its destructor on a detached object, and the count must stay at
            // 1.
            if (w) {
                EXPECT_EQ(w->Hwnd(), nullptr);
            }
            EXPECT_EQ(cleanups, 1) << fwtest::NameOf(way) << " style " << style;
            w.reset();
            EXPECT_EQ(cleanups, 1) << fwtest::NameOf(way) << " style " << style;
        }
    }
}

TEST(Window, RegisteringAClassTwice) {
    fw::WindowClassSpec spec;
    spec.name = L"KorvTestTwice";
    EXPECT_TRUE(fw::Window::RegisterWindowClass(spec));
    EXPECT_TRUE(fw::Window::RegisterWindowClass(spec));

    // A class of the same name with someone else's procedure would never reach OnMessage.
    WNDCLASSEXW foreign{};
    foreign.cbSize = sizeof(foreign);
    foreign.lpfnWndProc = DefWindowProcW;
    foreign.hInstance = fw::ModuleInstance();
    foreign.lpszClassName = L"KorvTestForeign";
    // A window class stays registered until the process ends or unregisters it, so a second run in
    // the same process finds it there.
    ASSERT_TRUE(RegisterClassExW(&foreign) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS);  // repeated runs
    spec.name = L"KorvTestForeign";
    EXPECT_FALSE(fw::Window::RegisterWindowClass(spec));
}

TEST(Window, FromHwndKnowsOnlyOurWindows) {
    RecordingWindow ours;
    ASSERT_TRUE(ours.CreateWith(WS_POPUP));
    HWND stat = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(stat, nullptr);
    // Whatever someone put in a foreign window's user data is not an fw object.
    SetWindowLongPtrW(stat, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&ours));

    EXPECT_EQ(fw::Window::FromHwnd(ours.Hwnd()), &ours);
    // The planted pointer is a real fw object, so a lookup that trusted the user data alone would
    // return it here.
    EXPECT_EQ(fw::Window::FromHwnd(stat), nullptr);
    EXPECT_EQ(fw::Window::FromHwnd(GetDesktopWindow()), nullptr);
    EXPECT_EQ(fw::Window::FromHwnd(nullptr), nullptr);
    EXPECT_EQ(fw::Window::FromHwnd(reinterpret_cast<HWND>(0x7ffe1234)), nullptr);
    DestroyWindow(stat);
}

TEST(Window, TimerFiresUntilStopped) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateWith(WS_POPUP));
    ASSERT_TRUE(w.StartTimer(7, 10));
    auto ticks = [&] {
        int n = 0;
        for (const fwtest::Seen& s : w.seen)
            if (s.msg == WM_TIMER && s.wp == 7) ++n;
        return n;
    };
    // Two ticks are needed to show that the timer repeats; a single one could come from a one-shot
    // timer.
    EXPECT_TRUE(korvtest::PumpUntil([&] { return ticks() >= 2; }));
    w.StopTimer(7);
    // KillTimer does not remove ticks already posted, so they are drained before the count is
    // taken.
    korvtest::PumpPending();
    const int stoppedAt = ticks();
    // A queued tick may have been pulled already; after KillTimer no new ones come.
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, w.Hwnd(), WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(ticks(), stoppedAt);
}

TEST(Window, TimerNeedsAWindow) {
    fw::Window w;
    EXPECT_FALSE(w.StartTimer(1, 10));
    w.StopTimer(1);
}

TEST(MessageWindow, MessageOnlyWindowLivesAmongMessageWindows) {
    fw::MessageWindow w;
    ASSERT_TRUE(w.Create(L"KorvTestMsgOnly", L"KorvTestMsgOnlyTitle", fw::MessageWindow::Kind::kMessageOnly));
    // Message-only windows are not found by an ordinary top-level search; HWND_MESSAGE as the
    // parent searches among them.
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, L"KorvTestMsgOnly", L"KorvTestMsgOnlyTitle"), w.Hwnd());
    EXPECT_NE(GetAncestor(w.Hwnd(), GA_PARENT), GetDesktopWindow());
    EXPECT_FALSE(IsWindowVisible(w.Hwnd()));
}

TEST(MessageWindow, HiddenTopLevelWindowIsFoundByTitle) {
    fw::MessageWindow w;
    ASSERT_TRUE(w.Create(L"KorvTestHidden", L"KorvTestHiddenTitle", fw::MessageWindow::Kind::kHiddenTopLevel));
    EXPECT_EQ(FindWindowW(nullptr, L"KorvTestHiddenTitle"), w.Hwnd());
    EXPECT_FALSE(IsWindowVisible(w.Hwnd()));
    EXPECT_TRUE(GetWindowLongW(w.Hwnd(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongW(w.Hwnd(), GWL_STYLE) & WS_CHILD, 0);
}

TEST(MessageWindow, OnlyTheHiddenTopLevelWindowGetsBroadcasts) {
    struct Counting : fw::MessageWindow {
        UINT watched = 0;
        int count = 0;
        LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
            // The check for 0 keeps WM_NULL, whose number is 0, from being counted while no
            // message is watched.
            if (watched && msg == watched) ++count;
            return MessageWindow::OnMessage(msg, wp, lp);
        }
    };
    const UINT broadcast = RegisterWindowMessageW(L"KorvTestBroadcast");
    ASSERT_NE(broadcast, 0u);
    Counting top;
    Counting only;
    top.watched = only.watched = broadcast;
    ASSERT_TRUE(top.Create(L"KorvTestBcTop", L"", fw::MessageWindow::Kind::kHiddenTopLevel));
    ASSERT_TRUE(only.Create(L"KorvTestBcOnly", L"", fw::MessageWindow::Kind::kMessageOnly));
    ASSERT_TRUE(PostMessageW(HWND_BROADCAST, broadcast, 0, 0));
    // HWND_BROADCAST posts to top-level windows, and a message-only window is not one. Waiting for
    // the first window's copy shows that the broadcast went out before the other count is checked.
    EXPECT_TRUE(korvtest::PumpUntil([&] { return top.count == 1; }));
    EXPECT_EQ(only.count, 0);
}

}  // namespace
