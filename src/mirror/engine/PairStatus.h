// The live state of one pair, and the notice the engine sends its area window.
#pragma once

#include "mirror/model/MirrorNames.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace korv {

enum class PairState : int32_t {
    Idle = 0,
    Syncing = 1,   // walking
    Applying = 2,  // an operation is being executed
    Error = 3,     // the pair cannot run; retried every 30 s
};

enum class HoldReason : int32_t { None = 0, MaxFiles = 1, Percent = 2, EmptySide = 3 };

struct PairStatus {
    PairState state = PairState::Idle;
    bool disabled = false;
    bool paused = false;
    MirrorMode mode = kMirrorModeMirror;  // effective
    RunMode run = kRunContinuous;         // effective
    uint64_t nextRunMs = 0;               // ms since 1970; 0 = none
    bool waitingForMains = false;
    bool deletionsHeld = false;
    HoldReason holdReason = HoldReason::None;
    uint64_t heldCount = 0;
    bool dirty = false;  // changes are waiting for a pass
    bool hasRun = false;
    bool watcherFailed = false;
    // Totals since the engine started or the pairs were set.
    int32_t copied = 0;
    int32_t deleted = 0;
    int32_t errors = 0;
    int32_t skipped = 0;
    uint64_t bytes = 0;
    uint64_t lastRunEndMs = 0;  // ms since 1970
    std::wstring currentOp;     // relative path of the file operation being executed
    std::wstring currentItem;   // the control block's current path, while Syncing or Applying
    std::wstring errorPath;
    int32_t errorCode = 0;  // Win32 code of the last failure; 0 = none
    // With errorCode 161 in the state Error: the pair this one would write
    // over (its text as stored), which runs instead.
    std::wstring overlapWith;

    bool operator==(const PairStatus&) const = default;
};

struct MirrorNote {
    size_t pairIndex = 0;
    bool firstRunDone = false;
    int32_t errorCount = 0;  // 0 when not reported
    int32_t lastError = 0;   // Win32 code of the first error
    std::wstring errorPath;
    bool deletionsHeld = false;  // the pass newly held deletions
    uint64_t heldCount = 0;

    bool operator==(const MirrorNote&) const = default;
};

}  // namespace korv
