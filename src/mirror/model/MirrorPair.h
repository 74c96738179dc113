// One configured folder pair. The configuration reads and writes it
// (core/config/MirrorSettings.h); the engine walks its resolved copy.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace korv {

constexpr size_t kMaxMirrorPairs = 50;

// An absent override means the area's setting applies. Enumerations are ints,
// named by the functions of mirror/model/MirrorNames.h.
struct MirrorPair {
    std::wstring src;  // as stored: may hold a portable form
    std::wstring dst;
    bool enabled = true;
    std::optional<bool> deleteExtra;
    std::optional<int> deleteMode;
    std::optional<std::wstring> excludes;
    std::optional<std::wstring> includes;
    std::optional<int> mode;
    std::optional<int> conflict;
    std::optional<int> run;
    std::optional<int> intervalMin;
    std::optional<int> dailyMinute;
    std::optional<int> speed;

    bool operator==(const MirrorPair&) const = default;
};

}  // namespace korv
