#include "widgets/LoadThreads.h"

#include "fw/Win32.h"
#include "support/Waits.h"
#include "widgets/feeds/LocalServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace {

TEST(LoadThreads, TheShutdownCancelsAHeldFetchAndWaitsForItsThread) {
    // A registry of its own: the program's one stays open for the other cases.
    korv::LoadThreads threads;
    auto cancel = std::make_shared<korv::HttpCancel>();
    HANDLE begun = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto outcome = std::make_shared<std::wstring>();
    const std::wstring url = feedtest::LocalServer::Get().Url(L"/slow?every=1");
    ASSERT_TRUE(threads.Start(cancel, [cancel, begun, outcome, url] {
        korv::HttpTimeouts t;
        t.cancel = cancel.get();
        t.deadlineMs = 600000;
        std::string body;
        SetEvent(begun);
        std::wstring error;
        korv::HttpGet(url, korv::kFeedBodyCap, nullptr, body, &error, t);
        *outcome = error;
    }));
    ASSERT_EQ(WaitForSingleObject(begun, korvtest::kWaitLimitMs), WAIT_OBJECT_0);
    EXPECT_EQ(threads.Running(), 1);
    // The answer would take 100 s; the cancel ends it at its next step.
    EXPECT_TRUE(threads.Shutdown(korvtest::kWaitLimitMs));
    EXPECT_EQ(threads.Running(), 0);
    EXPECT_EQ(*outcome, L"Abgebrochen");
    // After the shutdown no load starts.
    bool ran = false;
    EXPECT_FALSE(threads.Start(std::make_shared<korv::HttpCancel>(), [&ran] { ran = true; }));
    EXPECT_FALSE(ran);
    // A program started anew in the process loads again.
    threads.Reopen();
    std::atomic<bool> ranAgain{false};
    EXPECT_TRUE(threads.Start(std::make_shared<korv::HttpCancel>(), [&ranAgain] { ranAgain = true; }));
    EXPECT_TRUE(threads.Shutdown(korvtest::kWaitLimitMs));
    EXPECT_TRUE(ranAgain);
    CloseHandle(begun);
}

}  // namespace
