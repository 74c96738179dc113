/*
 * Keeps the steps in a vector and moves them out when they are taken, so a restore function is
 * handed over once and running it is left to the caller.
 */
#include "app/UndoStack.h"

#include <algorithm>
#include <utility>

namespace korv {

uint64_t UndoStack::Push(std::wstring label, std::function<void()> restore) {
    // Ids go on counting after a drop or Clear, so an old id cannot match a newer entry.
    m_entries.push_back(UndoEntry{std::move(label), std::move(restore), ++m_lastId});
    if (m_entries.size() > kMaxEntries) m_entries.erase(m_entries.begin());
    return m_lastId;
}

std::optional<UndoEntry> UndoStack::Pop() {
    if (m_entries.empty()) return std::nullopt;
    UndoEntry entry = std::move(m_entries.back());
    m_entries.pop_back();
    return entry;
}

std::optional<UndoEntry> UndoStack::Take(uint64_t id) {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const UndoEntry& e) { return e.id == id; });
    if (it == m_entries.end()) return std::nullopt;
    UndoEntry entry = std::move(*it);
    m_entries.erase(it);
    return entry;
}

// Points into the vector: use it before the stack changes again.
const std::wstring* UndoStack::NewestLabel() const { return m_entries.empty() ? nullptr : &m_entries.back().label; }

}  // namespace korv
