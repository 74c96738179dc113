// The thread of a low-level hook: a hook that cannot be installed leaves no
// thread behind, and only a running thread is asked to quit.
#include "fw/HookThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

LRESULT CALLBACK PassOn(int code, WPARAM wp, LPARAM lp) noexcept { return CallNextHookEx(nullptr, code, wp, lp); }

TEST(HookThread, AHookThatCannotBeInstalledLeavesNoThreadBehind) {
    fw::HookThread thread;
    constexpr int kNoSuchHook = 999;
    EXPECT_FALSE(thread.Start(kNoSuchHook, &PassOn));
    EXPECT_FALSE(thread.Running());
    EXPECT_EQ(thread.ThreadId(), 0u);
    EXPECT_FALSE(thread.StartFailure().noThread) << "the thread ran; its hook failed";
    thread.Stop();  // nothing left to stop

    ASSERT_TRUE(thread.Start(WH_KEYBOARD_LL, &PassOn));
    EXPECT_TRUE(thread.Running());
    EXPECT_NE(thread.ThreadId(), 0u);
    EXPECT_FALSE(thread.Start(kNoSuchHook, &PassOn)) << "the running hook is stopped first";
    EXPECT_FALSE(thread.Running());
}

std::atomic<int> g_quitPosts{0};

BOOL WINAPI CountingQuitPost(DWORD threadId, UINT msg, WPARAM wp, LPARAM lp) {
    ++g_quitPosts;
    return PostThreadMessageW(threadId, msg, wp, lp);
}

TEST(HookThread, StopAsksOnlyAThreadThatIsStillRunningToQuit) {
    fw::HookThread thread(&CountingQuitPost);
    g_quitPosts = 0;
    // The failed install ends the thread on its own: Stop inside Start joins it without a post.
    EXPECT_FALSE(thread.Start(999, &PassOn));
    EXPECT_EQ(g_quitPosts.load(), 0);
    thread.Stop();
    EXPECT_EQ(g_quitPosts.load(), 0);

    ASSERT_TRUE(thread.Start(WH_KEYBOARD_LL, &PassOn));
    thread.Stop();
    EXPECT_EQ(g_quitPosts.load(), 1) << "a running thread is asked once";
    EXPECT_FALSE(thread.Running());
}

}  // namespace
