// The main window's undo steps: a label (translated when the step is made)
// and a restore function holding copies of everything it needs. At most ten;
// the oldest falls off. Memory only. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korv {

struct UndoEntry {
    std::wstring label;
    std::function<void()> restore;
    uint64_t id = 0;  // given by Push, never 0
};

class UndoStack {
public:
    static constexpr size_t kMaxEntries = 10;

    // The id of the new entry.
    uint64_t Push(std::wstring label, std::function<void()> restore);
    // The newest entry, taken off the stack; none when it is empty.
    std::optional<UndoEntry> Pop();
    // The entry of that id, taken off the stack wherever it stands; none when
    // it was undone or fell off already.
    std::optional<UndoEntry> Take(uint64_t id);
    void Clear() { m_entries.clear(); }

    bool Empty() const { return m_entries.empty(); }
    size_t Size() const { return m_entries.size(); }
    // Null when the stack is empty.
    const std::wstring* NewestLabel() const;

private:
    std::vector<UndoEntry> m_entries;  // oldest first
    uint64_t m_lastId = 0;
};

}  // namespace korv
