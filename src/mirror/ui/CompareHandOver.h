// What the compare dialog's worker hands to its UI thread: rows found, then
// the errors and whether a pair hit the row limit. The worker pushes under
// the block's mutex; the UI thread takes the rows out in batches, so that a
// large comparison costs one filter-and-sort pass per batch, not per row.
#pragma once

#include "mirror/engine/CompareRow.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace korv {

// A batch is due this long after the last one, or this long once the list
// holds more than kLargeCompareRowCount rows.
constexpr uint64_t kCompareBatchMs = 300;
constexpr uint64_t kCompareBatchMsLarge = 1000;
constexpr size_t kLargeCompareRowCount = 20000;

class CompareHandOver {
public:
    void Reset();
    // Worker side.
    void Push(CompareRow row);
    void Finish(std::vector<std::wstring> errors, bool truncated);
    // UI side: the pending rows are appended to `rows`; true when a batch is
    // due (forced, or the interval since the last batch has passed).
    bool Flush(std::vector<CompareRow>& rows, bool force, uint64_t nowMs);
    // The worker's errors (taken out) and truncation flag.
    void TakeResult(std::vector<std::wstring>& errors, bool& truncated);

private:
    std::mutex m_mutex;
    std::vector<CompareRow> m_pendingRows;
    bool m_pendingDirty = false;
    uint64_t m_lastFlushTick = 0;
    std::vector<std::wstring> m_compareErrors;
    bool m_workerTruncated = false;
};

}  // namespace korv
