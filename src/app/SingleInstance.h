// The single-instance mutex "Local\Korvala.SingleInstance". A restarted
// instance may find its predecessor still shutting down: it then tries again
// for a while instead of taking the old instance for a second one.
#pragma once

#include "fw/UniqueHandle.h"

#include <functional>
#include <string>

namespace korv {

constexpr wchar_t kSingleInstanceMutex[] = L"Local\\Korvala.SingleInstance";

enum class InstanceClaim {
    kOwned,        // this process holds the mutex
    kRunning,      // another instance holds it
    kUnavailable,  // the mutex could not be made at all: run without it
};

struct InstanceClaimResult {
    InstanceClaim claim = InstanceClaim::kUnavailable;
    fw::UniqueHandle mutex;  // valid for kOwned only
};

struct InstanceClaimOptions {
    // Further attempts while another instance holds the mutex.
    int retries = 0;
    // Runs before each further attempt (1, 2, ...); null waits 100 ms.
    std::function<void(int attempt)> beforeRetry;
};

// 150 attempts 100 ms apart: a restarted instance waits up to 15 s more for
// the old one to let go.
constexpr int kRestartClaimRetries = 150;

InstanceClaimResult ClaimSingleInstance(const std::wstring& name, const InstanceClaimOptions& options = {});

}  // namespace korv
