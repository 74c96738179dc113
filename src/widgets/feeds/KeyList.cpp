/*
 * Keeps item keys in a vector ordered by when they were last added, and mirrors such a list in a
 * hash set that is rebuilt when the contents differ.
 */
#include "widgets/feeds/KeyList.h"

#include <algorithm>

namespace korv {

void KeyList::Add(const std::wstring& key, size_t cap) {
    if (key.empty()) return;
    std::erase(m_keys, key);
    m_keys.push_back(key);
    // Five keys with a cap of 3 lose the first two.
    if (cap > 0 && m_keys.size() > cap) m_keys.erase(m_keys.begin(), m_keys.end() - static_cast<ptrdiff_t>(cap));
}

bool KeyList::Contains(const std::wstring& key) const {
    return std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end();
}

bool KeyList::Remove(const std::wstring& key) {
    auto it = std::find(m_keys.begin(), m_keys.end(), key);
    if (it == m_keys.end()) return false;
    m_keys.erase(it);
    return true;
}

bool KeyLookup::Sync(const std::vector<std::wstring>& keys) {
    if (keys == m_keys) return false;
    m_keys = keys;
    m_set.clear();
    m_set.insert(m_keys.begin(), m_keys.end());
    return true;
}

}  // namespace korv
