/*
 * Checks that a named mutex lets one instance run at a time. The first claim owns the name and
 * keeps it for as long as its result holds the mutex; a further claim is refused, at once or after
 * the allowed number of retries. The beforeRetry callback lets the tests act between two attempts
 * without a second process.
 */
#include "app/SingleInstance.h"

#include <gtest/gtest.h>

namespace {

using korv::ClaimSingleInstance;
using korv::InstanceClaim;

// A name of this test run's own, never the program's.
std::wstring TestMutexName(const wchar_t* suffix) {
    // The process id keeps parallel test runs apart, and the suffix keeps the tests of one run
    // apart. The Local prefix limits the name to the current session.
    return L"Local\\KorvalaTest." + std::to_wstring(GetCurrentProcessId()) + L"." + suffix;
}

TEST(SingleInstance, FirstClaimOwnsTheMutexAndASecondFindsItRunning) {
    const std::wstring name = TestMutexName(L"a");
    korv::InstanceClaimResult first = ClaimSingleInstance(name);
    ASSERT_EQ(first.claim, InstanceClaim::kOwned);
    EXPECT_TRUE(first.mutex);
    korv::InstanceClaimResult second = ClaimSingleInstance(name);
    EXPECT_EQ(second.claim, InstanceClaim::kRunning);
    EXPECT_FALSE(second.mutex);

    // The refused claim holds no handle that would keep the mutex alive.
    first.mutex.Reset();
    // A named mutex exists for as long as any handle to it is open. Owning it again here proves
    // that the first result held the last one.
    EXPECT_EQ(ClaimSingleInstance(name).claim, InstanceClaim::kOwned);
}

TEST(SingleInstance, ARestartedInstanceWaitsForItsPredecessorToLetGo) {
    const std::wstring name = TestMutexName(L"b");
    korv::InstanceClaimResult old = ClaimSingleInstance(name);
    ASSERT_EQ(old.claim, InstanceClaim::kOwned);

    std::vector<int> attempts;
    korv::InstanceClaimOptions options;
    options.retries = 5;
    options.beforeRetry = [&](int attempt) {
        attempts.push_back(attempt);
        // Attempts count from 1. Letting go before the third retry makes that retry succeed, so
        // the fourth and fifth are not used and the list ends at 3.
        if (attempt == 3) old.mutex.Reset();  // the old instance has ended
    };
    korv::InstanceClaimResult claim = ClaimSingleInstance(name, options);
    EXPECT_EQ(claim.claim, InstanceClaim::kOwned);
    EXPECT_EQ(attempts, (std::vector<int>{1, 2, 3}));
}

TEST(SingleInstance, AnInstanceThatStaysIsFoundRunningAfterTheRetries) {
    const std::wstring name = TestMutexName(L"c");
    korv::InstanceClaimResult other = ClaimSingleInstance(name);
    ASSERT_EQ(other.claim, InstanceClaim::kOwned);
    int attempts = 0;
    korv::InstanceClaimOptions options;
    options.retries = 4;
    options.beforeRetry = [&](int) { ++attempts; };
    EXPECT_EQ(ClaimSingleInstance(name, options).claim, InstanceClaim::kRunning);
    // The first try is not a retry: the callback runs 4 times, once before each of the 4 retries.
    EXPECT_EQ(attempts, 4);
}

}  // namespace
