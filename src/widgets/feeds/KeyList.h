// The read, starred and dismissed entries of a news area: distinct item keys,
// oldest first, cut to a cap.
#pragma once

#include <cstddef>
#include <string>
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

}  // namespace korv
