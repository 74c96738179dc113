/*
 * Holds files for later tries on a widening schedule, one item per path. Add fixes the first due
 * time, and Due hands out copies, so the caller may change the queue while it walks them. A file
 * still busy is reported through Bump, which sets the next wait or moves the item to gaveUp; a
 * settled one goes through Remove.
 */
#include "rules/RetryQueue.h"

#include "core/FileUtil.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace korv {

namespace {

constexpr int64_t kWaits[] = {5, 15, 60, 300};
constexpr int64_t kWaitBeyond = 900;

}  // namespace

int64_t RetryQueue::WaitAfter(int tries) {
    if (tries <= 0) return kWaits[0];
    if (tries < static_cast<int>(std::size(kWaits))) return kWaits[tries];
    return kWaitBeyond;
}

void RetryQueue::Add(const std::wstring& path, const std::wstring& moveTo, const std::wstring& ruleId, int64_t now) {
    const std::wstring key = ToLower(path);
    for (const RetryItem& item : items)
        if (ToLower(item.path) == key) return;
    RetryItem item;
    item.path = path;
    item.moveTo = moveTo;
    item.ruleId = ruleId;
    item.firstSeen = now;
    item.nextDue = now + WaitAfter(0);
    items.push_back(std::move(item));
}

void RetryQueue::Remove(const std::wstring& path) {
    const std::wstring key = ToLower(path);
    std::erase_if(items, [&](const RetryItem& item) { return ToLower(item.path) == key; });
}

std::vector<RetryItem> RetryQueue::Due(int64_t now) const {
    std::vector<RetryItem> due;
    for (const RetryItem& item : items)
        if (now >= item.nextDue) due.push_back(item);
    return due;
}

bool RetryQueue::Bump(const std::wstring& path, int64_t now) {
    const std::wstring key = ToLower(path);
    auto it =
        std::find_if(items.begin(), items.end(), [&](const RetryItem& item) { return ToLower(item.path) == key; });
    if (it == items.end()) return false;
    ++it->tries;
    // An age equal to maxAge already gives up. With maxAge 3600 and tries exactly on time, a file
    // added at 0 is tried at 5, 20, 80, 380, 1280, 2180, 3080 and 3980, where it is given up.
    if (now - it->firstSeen < maxAge) {
        it->nextDue = now + WaitAfter(it->tries);
        return false;
    }
    gaveUp.push_back(std::move(*it));
    items.erase(it);
    return true;
}

std::vector<RetryItem> RetryQueue::TakeGaveUp() {
    std::vector<RetryItem> taken;
    taken.swap(gaveUp);
    return taken;
}

}  // namespace korv
