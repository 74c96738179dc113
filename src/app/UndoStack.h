// The main window's undo steps: a label (translated when the step is made)
// and a restore function holding copies of everything it needs. At most ten;
// the oldest falls off. Memory only. UI thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korv {

struct UndoEntry {
    std::wstring label;
    std::function<void()> restore;
};

class UndoStack {
public:
    static constexpr size_t kMaxEntries = 10;

    void Push(std::wstring label, std::function<void()> restore);
    // The newest entry, taken off the stack; none when it is empty.
    std::optional<UndoEntry> Pop();
    void Clear() { m_entries.clear(); }

    bool Empty() const { return m_entries.empty(); }
    size_t Size() const { return m_entries.size(); }
    // Null when the stack is empty.
    const std::wstring* NewestLabel() const;

private:
    std::vector<UndoEntry> m_entries;  // oldest first
};

}  // namespace korv
