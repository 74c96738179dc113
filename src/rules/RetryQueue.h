// Files that a move rule found in use, with the times of their next tries.
// Memory only: a restart forgets them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct RetryItem {
    std::wstring path;  // as first reported
    std::wstring moveTo;
    std::wstring ruleId;
    int tries = 0;
    int64_t firstSeen = 0;
    int64_t nextDue = 0;
};

// UI thread only. Paths compare case-insensitively.
class RetryQueue {
public:
    int64_t maxAge = 3600;
    std::vector<RetryItem> items;
    std::vector<RetryItem> gaveUp;

    // A path already queued keeps its schedule, target and rule.
    void Add(const std::wstring& path, const std::wstring& moveTo, const std::wstring& ruleId, int64_t now);
    void Remove(const std::wstring& path);
    std::vector<RetryItem> Due(int64_t now) const;
    // True when the file was given up; the age is tested only here, at a busy try.
    bool Bump(const std::wstring& path, int64_t now);
    std::vector<RetryItem> TakeGaveUp();

    // Seconds to wait after a busy try, by the tries counted so far.
    static int64_t WaitAfter(int tries);
};

}  // namespace korv
