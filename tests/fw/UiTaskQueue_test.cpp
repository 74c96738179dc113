/*
 * Sends functions from any thread to the thread that started the queue, where they run when its
 * messages are pumped. Post keeps the task in the queue and sends a kRunTask message whose lParam
 * is a token for it; a task runs only if its token is still pending, and then only once. Start
 * must come first and Stop is final: posts before the one or after the other are refused and their
 * tasks freed. The tests are the UI thread themselves and pump by hand, while Live objects held by
 * the tasks show when these are freed.
 */
#include "fw/UiTaskQueue.h"

#include "Live.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using fwtest::Live;

class UiTaskQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Live::Count(), 0);
        ASSERT_TRUE(m_queue.Start());
    }

    // A task that holds a Live object, so that freeing it shows in the count.
    fw::UiTaskQueue::Task Counting(int& runs) {
        // After the return only the task holds the object, so the count falls when the last copy
        // of the task is gone. The counter is held by reference and must outlive any run.
        auto live = std::make_shared<Live>();
        return [live, &runs] { ++runs; };
    }

    fw::UiTaskQueue m_queue;
};

TEST_F(UiTaskQueueTest, ATaskFromAWorkerRunsOnTheUiThread) {
    DWORD ranOn = 0;
    bool posted = false;
    std::thread worker([&] { posted = m_queue.Post([&] { ranOn = GetCurrentThreadId(); }); });
    // Joining before anything is pumped also shows that Post does not wait for its task; otherwise
    // this would hang.
    worker.join();
    ASSERT_TRUE(posted);
    EXPECT_TRUE(korvtest::PumpUntil([&] { return ranOn != 0; }));
    EXPECT_EQ(ranOn, GetCurrentThreadId());
    EXPECT_EQ(m_queue.Pending(), 0u);
}

TEST_F(UiTaskQueueTest, ManyWorkersEachTaskRunsOnceInPostingOrder) {
    constexpr int kWorkers = 4;
    constexpr int kTasks = 50;
    // One list for each worker. The tasks that fill them all run on this thread, so no lock is
    // needed.
    std::vector<std::vector<int>> order(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        // w is copied because the loop changes it while the worker runs.
        workers.emplace_back([&, w] {
            for (int i = 0; i < kTasks; ++i)
                m_queue.Post([&order, w, i] { order[w].push_back(i); });
        });
    }
    for (std::thread& t : workers)
        t.join();
    EXPECT_TRUE(korvtest::PumpUntil([&] { return m_queue.Pending() == 0; }));
    for (int w = 0; w < kWorkers; ++w) {
        // Checks the order within each worker only, since the workers may interleave in any way.
        // The size is asserted first so that the loop stays within the list.
        ASSERT_EQ(order[w].size(), static_cast<size_t>(kTasks));
        for (int i = 0; i < kTasks; ++i)
            EXPECT_EQ(order[w][i], i);
    }
}

TEST_F(UiTaskQueueTest, TasksPendingAtStopAreFreedWithoutRunning) {
    int runs = 0;
    ASSERT_TRUE(m_queue.Post(Counting(runs)));
    ASSERT_TRUE(m_queue.Post(Counting(runs)));
    EXPECT_EQ(Live::Count(), 2);
    m_queue.Stop();
    // Freed by Stop itself, before any message is pumped.
    EXPECT_EQ(Live::Count(), 0);
    korvtest::PumpPending();
    EXPECT_EQ(runs, 0);
}

TEST_F(UiTaskQueueTest, ATaskThatStopsTheQueueEndsTheOthersUnrun) {
    int runs = 0;
    bool stopped = false;
    ASSERT_TRUE(m_queue.Post([&] {
        // Stops the queue from within one of its own tasks, while the second is still pending;
        // that one must be freed and not run.
        m_queue.Stop();
        stopped = true;
    }));
    ASSERT_TRUE(m_queue.Post(Counting(runs)));
    EXPECT_TRUE(korvtest::PumpUntil([&] { return stopped; }));
    korvtest::PumpPending();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Live::Count(), 0);
    EXPECT_EQ(m_queue.Pending(), 0u);
    EXPECT_FALSE(m_queue.Post(Counting(runs)));
}

TEST_F(UiTaskQueueTest, APostAfterStopIsDroppedAndFreed) {
    m_queue.Stop();
    int runs = 0;
    bool posted = true;
    std::thread worker([&] { posted = m_queue.Post(Counting(runs)); });
    worker.join();
    EXPECT_FALSE(posted);
    EXPECT_EQ(Live::Count(), 0);
    korvtest::PumpPending();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(m_queue.Start());  // a stopped queue stays stopped
}

// Uses no fixture, since that would start the queue.
TEST(UiTaskQueue, APostBeforeStartIsDroppedAndFreed) {
    fw::UiTaskQueue queue;
    auto live = std::make_shared<Live>();
    std::weak_ptr<Live> watch = live;
    EXPECT_FALSE(queue.Post([live] {}));
    // Gives up the test's own reference, so the object is gone only if the refused Post kept no
    // copy of the task.
    live.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(queue.Post(nullptr));
}

TEST_F(UiTaskQueueTest, ForgedMessagesRunNothing) {
    int runs = 0;
    ASSERT_TRUE(m_queue.Post(Counting(runs)));
    MSG queued{};
    // Takes the message out by hand: the task stays pending with nothing to trigger it, and its
    // token is known to the test.
    ASSERT_TRUE(PeekMessageW(&queued, m_queue.Hwnd(), fw::UiTaskQueue::kRunTask, fw::UiTaskQueue::kRunTask, PM_REMOVE));
    const LPARAM token = queued.lParam;

    // What another process could post: random values, pointers, tokens never issued.
    const LPARAM forged[] = {
        0, 1, -1, token ^ 1, reinterpret_cast<LPARAM>(&runs), static_cast<LPARAM>(0x00007ff612340000LL)};
    for (LPARAM f : forged)
        ASSERT_TRUE(PostMessageW(m_queue.Hwnd(), fw::UiTaskQueue::kRunTask, 0, f));
    korvtest::PumpPending();
    EXPECT_EQ(runs, 0);
    // The forged messages neither ran the task nor used it up.
    EXPECT_EQ(m_queue.Pending(), 1u);

    // Posting the genuine token again by hand runs the task, so it is the token that counts and
    // not the message it first came in.
    ASSERT_TRUE(PostMessageW(m_queue.Hwnd(), fw::UiTaskQueue::kRunTask, 0, token));
    korvtest::PumpPending();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Live::Count(), 0);

    // The same token again: already consumed.
    ASSERT_TRUE(PostMessageW(m_queue.Hwnd(), fw::UiTaskQueue::kRunTask, 0, token));
    korvtest::PumpPending();
    EXPECT_EQ(runs, 1);
}

TEST_F(UiTaskQueueTest, AThrowingTaskDoesNotStopTheQueue) {
    int runs = 0;
    ASSERT_TRUE(m_queue.Post([] { throw std::runtime_error("task failed"); }));
    ASSERT_TRUE(m_queue.Post(Counting(runs)));
    EXPECT_TRUE(korvtest::PumpUntil([&] { return runs == 1; }));
    // The throwing task counts as done and is not kept for another try.
    EXPECT_EQ(m_queue.Pending(), 0u);
    EXPECT_EQ(Live::Count(), 0);
}

}  // namespace
