// The first match at or after a start, remembered: a later search from a
// start up to that match has the same answer, so a line full of unmatched
// markers is scanned once instead of once per marker.
#pragma once

namespace korv {

class MemoFind {
public:
    // `search(start)` gives the first match at or after start, or -1. Its
    // answer must not depend on anything but the start.
    template <class Search>
    int Find(int start, Search search) {
        if (m_from >= 0 && start >= m_from && (m_at < 0 || start <= m_at)) return m_at;
        m_from = start;
        m_at = search(start);
        return m_at;
    }

private:
    int m_from = -1;
    int m_at = -1;
};

}  // namespace korv
