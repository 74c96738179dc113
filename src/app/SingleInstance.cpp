#include "app/SingleInstance.h"

namespace korv {

namespace {

constexpr DWORD kRetryWaitMs = 100;

}  // namespace

InstanceClaimResult ClaimSingleInstance(const std::wstring& name, const InstanceClaimOptions& options) {
    InstanceClaimResult result;
    for (int attempt = 0;; ++attempt) {
        if (attempt > 0) {
            if (options.beforeRetry)
                options.beforeRetry(attempt);
            else
                Sleep(kRetryWaitMs);
        }
        fw::UniqueHandle mutex(CreateMutexW(nullptr, TRUE, name.c_str()));
        const DWORD error = GetLastError();
        if (mutex && error != ERROR_ALREADY_EXISTS) {
            result.claim = InstanceClaim::kOwned;
            result.mutex = std::move(mutex);
            return result;
        }
        // Access denied: the mutex exists and belongs to an instance we may
        // not open (another integrity level); that is a running instance too.
        const bool heldByOther = (mutex && error == ERROR_ALREADY_EXISTS) || (!mutex && error == ERROR_ACCESS_DENIED);
        if (!heldByOther) {
            result.claim = InstanceClaim::kUnavailable;
            return result;
        }
        // Our handle would keep the old instance's mutex alive: let it go
        // before waiting.
        mutex.Reset();
        if (attempt >= options.retries) {
            result.claim = InstanceClaim::kRunning;
            return result;
        }
    }
}

}  // namespace korv
