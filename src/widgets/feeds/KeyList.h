// The read, starred and dismissed entries of a news area: distinct item keys,
// oldest first, cut to a cap.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

namespace korv {

constexpr size_t kReadKeyCap = 3000;
constexpr size_t kDismissedKeyCap = 3000;
constexpr size_t kStarredKeyCap = 500;

class KeyList {
public:
    KeyList() = default;
    explicit KeyList(std::vector<std::wstring> keys) : m_keys(std::move(keys)) {}

    // Moves the key to the end (the newest); above a cap above 0 the oldest go.
    void Add(const std::wstring& key, size_t cap);
    bool Contains(const std::wstring& key) const;
    bool Remove(const std::wstring& key);
    const std::vector<std::wstring>& Keys() const { return m_keys; }

private:
    std::vector<std::wstring> m_keys;
};

// A key list held as a set for the look-ups of a paint: Sync follows the list
// and rebuilds the set only when the list is no longer the one it was made of.
class KeyLookup {
public:
    // True when the list had changed.
    bool Sync(const std::vector<std::wstring>& keys);
    bool Contains(const std::wstring& key) const { return m_set.count(key) != 0; }

private:
    std::vector<std::wstring> m_keys;
    std::unordered_set<std::wstring> m_set;
};

}  // namespace korv
