// The counters of one pass, or of one applied list of operations.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korv {

constexpr size_t kMaxMirrorErrorList = 10;

struct MirrorRunStats {
    int32_t copied = 0;
    int32_t deleted = 0;
    int32_t errors = 0;
    int32_t skipped = 0;
    int32_t renamed = 0;
    int32_t versioned = 0;
    int32_t retries = 0;
    uint64_t retryWaitMs = 0;  // time spent waiting for retries
    uint64_t bytes = 0;        // bytes copied
    std::wstring firstErrorPath;
    uint32_t firstErrorCode = 0;
    std::vector<std::pair<int32_t, std::wstring>> errorList;  // Win32 code, relative path; at most 10
    std::wstring versionStamp;                                // the snapshot name shared by the pass's versioned files

    bool operator==(const MirrorRunStats&) const = default;
};

}  // namespace korv
