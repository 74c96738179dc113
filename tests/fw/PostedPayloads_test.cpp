/*
 * Tests passing objects through window messages: the message carries only a token in lParam, while
 * the registry owns the object until Take hands it out. The tests post to a message-only window
 * and fetch the messages with PeekMessageW instead of dispatching them, so they hold the raw token
 * and can replay or alter it. The payloads are Live objects, whose count shows whether each one
 * was freed. A payload goes by being taken, by a refused post, by DropFor, by Close or with the
 * registry itself, and its message may outlast it in the queue.
 */
#include "fw/PostedPayloads.h"

#include "Live.h"
#include "fw/MessageWindow.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using fwtest::Live;

constexpr UINT kMsg = WM_APP + 60;

class PostedPayloadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The count is shared by the whole test program, so an object left over from an earlier
        // test is noticed here and not blamed on this one.
        ASSERT_EQ(Live::Count(), 0);
        ASSERT_TRUE(m_window.Create(L"KorvTestPayloads", L"", fw::MessageWindow::Kind::kMessageOnly));
    }
    void TearDown() override {
        m_window.Destroy();
        MSG msg;
        // The null window makes this take kMsg for whatever window of this thread it was meant, so
        // nothing left over reaches the next test.
        while (PeekMessageW(&msg, nullptr, kMsg, kMsg, PM_REMOVE)) {
        }
    }

    // The token of the message that Post put in the queue.
    LPARAM TakeQueuedToken() {
        MSG msg{};
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. If no message
        // was queued, the zeroed msg gives token 0.
        EXPECT_TRUE(PeekMessageW(&msg, m_window.Hwnd(), kMsg, kMsg, PM_REMOVE));
        return msg.lParam;
    }

    std::unique_ptr<Live> MakeLive(int value) {
        auto p = std::make_unique<Live>();
        p->value = value;
        return p;
    }

    fw::MessageWindow m_window;
};

TEST_F(PostedPayloadsTest, TheReceiverTakesThePayloadOnce) {
    fw::PostedPayloads<Live> payloads;
    ASSERT_TRUE(payloads.Post(m_window.Hwnd(), kMsg, 0, MakeLive(42)));
    EXPECT_EQ(payloads.Outstanding(), 1u);
    const LPARAM token = TakeQueuedToken();
    std::unique_ptr<Live> got = payloads.Take(token);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->value, 42);
    EXPECT_EQ(payloads.Take(token), nullptr);  // replayed
    got.reset();
    EXPECT_EQ(Live::Count(), 0);
}

TEST_F(PostedPayloadsTest, ForgedTokensGiveNothingAndLeaveThePendingOne) {
    fw::PostedPayloads<Live> payloads;
    ASSERT_TRUE(payloads.Post(m_window.Hwnd(), kMsg, 0, MakeLive(1)));
    const LPARAM token = TakeQueuedToken();
    // Small numbers, the neighbours of the real token, the largest value and real addresses. A
    // registry that took the token for a pointer or accepted near misses would fail on one of
    // these.
    const LPARAM forged[] = {0,
                             1,
                             2,
                             -1,
                             token + 1,
                             token - 1,
                             static_cast<LPARAM>(0x7fffffffffffffffLL),
                             reinterpret_cast<LPARAM>(&payloads),
                             reinterpret_cast<LPARAM>(&token)};
    for (LPARAM f : forged)
        EXPECT_EQ(payloads.Take(f), nullptr) << f;
    // Neither the forged tokens nor removing the message from the queue touched the payload; it
    // waits until its own token is taken.
    EXPECT_EQ(payloads.Outstanding(), 1u);
    EXPECT_TRUE(payloads.Take(token));
}

TEST_F(PostedPayloadsTest, ATokenIsOnlyGoodInItsOwnRegistry) {
    fw::PostedPayloads<Live> a;
    fw::PostedPayloads<Live> b;
    ASSERT_TRUE(a.Post(m_window.Hwnd(), kMsg, 0, MakeLive(1)));
    const LPARAM token = TakeQueuedToken();
    // The refusal must not use up the payload, which its own registry still hands out on the next
    // line.
    EXPECT_EQ(b.Take(token), nullptr);
    EXPECT_TRUE(a.Take(token));
}

TEST_F(PostedPayloadsTest, AFailedPostFreesThePayload) {
    fw::PostedPayloads<Live> payloads;
    fw::MessageWindow gone;
    ASSERT_TRUE(gone.Create(L"KorvTestPayloads", L"", fw::MessageWindow::Kind::kMessageOnly));
    // Copied before Destroy to have a handle that was once valid but whose window is gone.
    HWND stale = gone.Hwnd();
    gone.Destroy();

    // Null needs its own check: PostMessageW takes a null window as a message to the calling
    // thread and succeeds, so the payload would wait for a receiver that never comes.
    const HWND targets[] = {nullptr, stale};
    for (HWND target : targets) {
        EXPECT_FALSE(payloads.Post(target, kMsg, 0, MakeLive(1)));
        EXPECT_EQ(Live::Count(), 0);
    }
    EXPECT_EQ(payloads.Outstanding(), 0u);
    // A null payload is refused although the window is good, since Take uses null to say that
    // there is nothing.
    EXPECT_FALSE(payloads.Post(m_window.Hwnd(), kMsg, 0, nullptr));
}

TEST_F(PostedPayloadsTest, CloseFreesWhatIsOutstandingAndRefusesMore) {
    fw::PostedPayloads<Live> payloads;
    ASSERT_TRUE(payloads.Post(m_window.Hwnd(), kMsg, 0, MakeLive(1)));
    ASSERT_TRUE(payloads.Post(m_window.Hwnd(), kMsg, 0, MakeLive(2)));
    EXPECT_EQ(Live::Count(), 2);
    payloads.Close();
    EXPECT_EQ(Live::Count(), 0);
    // Close frees the payloads but leaves their messages in the queue, so a late receiver must get
    // null for such a token.
    EXPECT_EQ(payloads.Take(TakeQueuedToken()), nullptr);

    EXPECT_FALSE(payloads.Post(m_window.Hwnd(), kMsg, 0, MakeLive(3)));
    EXPECT_EQ(Live::Count(), 0);
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, m_window.Hwnd(), kMsg, kMsg, PM_REMOVE));  // the second one from before
    // Nothing more is queued, so the refused third post sent no message either.
    EXPECT_FALSE(PeekMessageW(&msg, m_window.Hwnd(), kMsg, kMsg, PM_REMOVE));
}

// Four workers make 800 posts in all while this thread takes 400 and then closes the registry
// under them. Whichever side wins a given moment, each payload must be freed exactly once.
TEST_F(PostedPayloadsTest, ThreadsPostingWhileTheReceiverTakesAndClosesFreeEachPayloadOnce) {
    constexpr int kWorkers = 4;
    constexpr int kPosts = 200;
    fw::PostedPayloads<Live> payloads;
    // Atomic because the workers count at the same time.
    std::atomic<int> accepted{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&] {
            for (int i = 0; i < kPosts; ++i) {
                if (payloads.Post(m_window.Hwnd(), kMsg, 0, std::make_unique<Live>()))
                    ++accepted;
                else
                    ++refused;
            }
        });
    }
    // The receiver takes what arrives until half is through, then closes.
    int taken = 0;
    MSG msg;
    const ULONGLONG deadline = GetTickCount64() + korvtest::kWaitLimitMs;
    // The deadline ends the loop if messages stop coming, so a fault shows as a failed check and
    // not as a hanging test.
    while (taken < kWorkers * kPosts / 2 && GetTickCount64() < deadline) {
        if (!PeekMessageW(&msg, m_window.Hwnd(), kMsg, kMsg, PM_REMOVE)) {
            // The wait is cut off after 100 ms so that the queue and the deadline are looked at
            // again even if no wake-up comes.
            MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_POSTMESSAGE, 0);
            continue;
        }
        if (payloads.Take(msg.lParam)) ++taken;
    }
    // Closed before the workers are joined, so that posts can still be under way; joining first
    // would remove the race this test is about.
    payloads.Close();
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(taken, kWorkers * kPosts / 2);
    // These messages belong to payloads that Close has already freed.
    while (PeekMessageW(&msg, m_window.Hwnd(), kMsg, kMsg, PM_REMOVE))
        EXPECT_EQ(payloads.Take(msg.lParam), nullptr);
    EXPECT_EQ(accepted + refused, kWorkers * kPosts);
    // Accepted posts may exceed the taken ones. With 430 accepted and 370 refused, the sum is 800
    // and Close has freed the 30 that were not taken.
    EXPECT_GE(accepted.load(), taken);
    EXPECT_EQ(payloads.Outstanding(), 0u);
    EXPECT_EQ(Live::Count(), 0);
}

TEST_F(PostedPayloadsTest, TheRegistryFreesWhatNobodyTook) {
    {
        fw::PostedPayloads<Live> payloads;
        ASSERT_TRUE(payloads.Post(m_window.Hwnd(), kMsg, 0, MakeLive(1)));
    }
    // The message is still queued, but the payload went with the registry.
    EXPECT_EQ(Live::Count(), 0);
}

}  // namespace

TEST_F(PostedPayloadsTest, OneWindowsUntakenPayloadsGoAndAnUnwantedOneIsNeverPosted) {
    fw::MessageWindow other;
    ASSERT_TRUE(other.Create(L"KorvTestPayloadsOther", L"", fw::MessageWindow::Kind::kMessageOnly));
    fw::PostedPayloads<Live> payloads;
    ASSERT_TRUE(payloads.Post(m_window.Hwnd(), kMsg, 0, MakeLive(1)));
    ASSERT_TRUE(payloads.Post(m_window.Hwnd(), kMsg, 0, MakeLive(2)));
    ASSERT_TRUE(payloads.Post(other.Hwnd(), kMsg, 0, MakeLive(3)));
    // Drops the two payloads posted to this window and keeps the one for the other window, so 3 -
    // 2 = 1 stays outstanding.
    payloads.DropFor(m_window.Hwnd());
    EXPECT_EQ(payloads.Outstanding(), 1u);
    EXPECT_EQ(Live::Count(), 1);
    // The message survives DropFor, but its token no longer leads to anything.
    EXPECT_EQ(payloads.Take(TakeQueuedToken()), nullptr);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, other.Hwnd(), kMsg, kMsg, PM_REMOVE));
    std::unique_ptr<Live> kept = payloads.Take(msg.lParam);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->value, 3);
    kept.reset();

    // The sender's own check, under the registry's lock, refuses the post.
    EXPECT_FALSE(payloads.Post(m_window.Hwnd(), kMsg, 0, MakeLive(4), [] { return false; }));
    EXPECT_EQ(payloads.Outstanding(), 0u);
    EXPECT_EQ(Live::Count(), 0);
    EXPECT_TRUE(payloads.Post(m_window.Hwnd(), kMsg, 0, MakeLive(5), [] { return true; }));
    payloads.DropFor(m_window.Hwnd());
    EXPECT_EQ(Live::Count(), 0);
    other.Destroy();
}
