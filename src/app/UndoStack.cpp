#include "app/UndoStack.h"

#include <utility>

namespace korv {

void UndoStack::Push(std::wstring label, std::function<void()> restore) {
    m_entries.push_back(UndoEntry{std::move(label), std::move(restore)});
    if (m_entries.size() > kMaxEntries) m_entries.erase(m_entries.begin());
}

std::optional<UndoEntry> UndoStack::Pop() {
    if (m_entries.empty()) return std::nullopt;
    UndoEntry entry = std::move(m_entries.back());
    m_entries.pop_back();
    return entry;
}

const std::wstring* UndoStack::NewestLabel() const {
    return m_entries.empty() ? nullptr : &m_entries.back().label;
}

}  // namespace korv
