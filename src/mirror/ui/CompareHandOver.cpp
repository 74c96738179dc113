/*
 * Keeps rows, errors and the truncation flag behind one mutex, which each method holds for its
 * whole body. Reset belongs before the worker starts, and TakeResult after its Finish.
 */
#include "mirror/ui/CompareHandOver.h"

#include <iterator>
#include <utility>

namespace korv {

void CompareHandOver::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pendingRows.clear();
    m_compareErrors.clear();
    m_workerTruncated = false;
    m_pendingDirty = false;
    m_lastFlushTick = 0;
}

void CompareHandOver::Push(CompareRow row) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pendingRows.push_back(std::move(row));
}

void CompareHandOver::Finish(std::vector<std::wstring> errors, bool truncated) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_compareErrors = std::move(errors);
    m_workerTruncated = truncated;
}

bool CompareHandOver::Flush(std::vector<CompareRow>& rows, bool force, uint64_t nowMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Rows move into the caller's list even when no batch is due. m_pendingDirty then stays set,
    // so a later call still reports them although nothing new came in.
    if (!m_pendingRows.empty()) {
        if (rows.empty()) {
            rows.swap(m_pendingRows);
        } else {
            rows.insert(rows.end(), std::make_move_iterator(m_pendingRows.begin()),
                        std::make_move_iterator(m_pendingRows.end()));
        }
        m_pendingRows.clear();
        m_pendingDirty = true;
    }
    const uint64_t every = rows.size() > kLargeCompareRowCount ? kCompareBatchMsLarge : kCompareBatchMs;
    // Force does not help when nothing has arrived since the last batch; the result is then still
    // false. With 20001 rows and the last batch 400 ms ago, an unforced call waits on.
    if (!m_pendingDirty || !(force || nowMs - m_lastFlushTick >= every)) return false;
    m_lastFlushTick = nowMs;
    m_pendingDirty = false;
    return true;
}

void CompareHandOver::TakeResult(std::vector<std::wstring>& errors, bool& truncated) {
    std::lock_guard<std::mutex> lock(m_mutex);
    errors = std::move(m_compareErrors);
    m_compareErrors.clear();
    truncated = m_workerTruncated;
}

}  // namespace korv
