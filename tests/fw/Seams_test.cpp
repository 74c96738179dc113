/*
 * Replaces the message box and the clocks with functions of the test for as long as a seam object
 * lives. Calls to the framework's own functions reach the innermost seam, and its destructor puts
 * the previous one back, so seams must end in the reverse order of their making. A clock seam
 * holds two sources, and an empty one leaves that clock as it was before.
 */
#include "fw/ClockSeam.h"
#include "fw/MessageBoxSeam.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

struct Asked {
    HWND owner = nullptr;
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
    int times = 0;
};

TEST(MessageBoxSeam, ATestAnswersTheMessageBox) {
    Asked asked;
    fw::MessageBoxSeam seam([&](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
        // The new value is built before it is assigned, so asked.times is still the old count and
        // the sum counts the calls.
        asked = {owner, text, caption, type, asked.times + 1};
        return IDNO;
    });
    // A made-up handle will do, because the seam answers and no real box ever uses it as its
    // owner.
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(fw::ShowMessageBox(owner, L"Korvala is already running.", L"Korvala", MB_ICONINFORMATION), IDNO);
    EXPECT_EQ(asked.times, 1);
    EXPECT_EQ(asked.owner, owner);
    EXPECT_EQ(asked.text, L"Korvala is already running.");
    EXPECT_EQ(asked.caption, L"Korvala");
    EXPECT_EQ(asked.type, static_cast<UINT>(MB_ICONINFORMATION));
}

TEST(MessageBoxSeam, SeamsNestAndPutTheOuterOneBack) {
    std::wstring order;
    fw::MessageBoxSeam outer([&](HWND, const std::wstring&, const std::wstring&, UINT) {
        order += L"o";
        return IDOK;
    });
    {
        fw::MessageBoxSeam inner([&](HWND, const std::wstring&, const std::wstring&, UINT) {
            order += L"i";
            return IDCANCEL;
        });
        EXPECT_EQ(fw::ShowMessageBox(nullptr, L"", L"", MB_OK), IDCANCEL);
    }
    EXPECT_EQ(fw::ShowMessageBox(nullptr, L"", L"", MB_OK), IDOK);
    // One letter for each call, the inner first: while it lives, the inner seam answers alone and
    // does not pass the question on.
    EXPECT_EQ(order, L"io");
}

TEST(ClockSeam, ATestSetsTheTime) {
    uint64_t fakeTicks = 1000;
    {
        // The source reads fakeTicks by reference, so changing the variable moves the clock: 1000
        // + 1500 = 2500.
        fw::ClockSeam seam([&] { return fakeTicks; }, [] { return uint64_t{133000000000000000}; });
        EXPECT_EQ(fw::TickCount(), 1000u);
        fakeTicks += 1500;
        EXPECT_EQ(fw::TickCount(), 2500u);
        EXPECT_EQ(fw::SystemFileTime(), 133000000000000000u);
        // Workers read the same clock.
        uint64_t seenByWorker = 0;
        // The join comes before the read, so the worker's write is finished and visible.
        std::thread([&] { seenByWorker = fw::TickCount(); }).join();
        EXPECT_EQ(seenByWorker, 2500u);
    }
    EXPECT_GT(fw::TickCount(), 0u);
    EXPECT_NE(fw::TickCount(), 2500u);
}

TEST(ClockSeam, AnEmptySourceKeepsTheClockInPlace) {
    fw::ClockSeam ticksOnly([] { return uint64_t{5}; }, nullptr);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // FILETIME holds the time in two 32-bit halves, counted in units of 100 ns.
    const uint64_t real = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    const uint64_t got = fw::SystemFileTime();
    EXPECT_GE(got, real);
    // 60 seconds of 10,000,000 units each make 600,000,000.
    EXPECT_LT(got - real, 600000000u);  // within a minute: it is the real clock
    {
        fw::ClockSeam fileTimeOnly(nullptr, [] { return uint64_t{9}; });
        // The inner seam has no tick source, so the outer seam's 5 still holds and not the real
        // tick count.
        EXPECT_EQ(fw::TickCount(), 5u);
        EXPECT_EQ(fw::SystemFileTime(), 9u);
    }
    EXPECT_EQ(fw::TickCount(), 5u);
    EXPECT_NE(fw::SystemFileTime(), 9u);
}

}  // namespace
