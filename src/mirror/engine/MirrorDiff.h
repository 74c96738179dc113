// What the next synchronisation of each pair would do.
#pragma once

#include "mirror/engine/MirrorOp.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

constexpr size_t kMaxDiffOps = 500;

struct MirrorPairDiff {
    bool done = false;         // examined to the end
    bool skipped = false;      // the pair is not enabled
    bool unreachable = false;  // a root folder was missing or not reachable
    int32_t newCount = 0;
    int32_t changedCount = 0;  // changed and renamed files
    int32_t deleteCount = 0;
    int32_t problemCount = 0;   // kind clashes and unsyncable entries
    uint64_t bytes = 0;         // of new and changed files
    std::vector<MirrorOp> ops;  // at most 500; new folders not listed
    bool truncated = false;

    bool operator==(const MirrorPairDiff&) const = default;
};

struct MirrorDiffResult {
    bool running = false;
    int32_t generation = 0;    // incremented by each request
    std::wstring currentPath;  // the folder being examined while running
    std::vector<MirrorPairDiff> pairs;

    bool operator==(const MirrorDiffResult&) const = default;
};

}  // namespace korv
