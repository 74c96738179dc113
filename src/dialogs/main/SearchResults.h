// What the search shows for a query: the handed-in rows whose search text
// holds every term, then the note results of the query, in the given orders
// and at most kMaxShownRows of them. No windows.
#pragma once

#include "dialogs/main/SearchItem.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace korv {

// The notes that match a query as typed.
using SearchMoreResults = std::function<std::vector<SearchItem>(const std::wstring& query)>;

class SearchResults {
public:
    static constexpr size_t kMaxShownRows = 500;

    // The search texts are built here, once: a keystroke then costs only
    // substring searches.
    explicit SearchResults(std::vector<SearchItem> items);

    // An empty query matches every row and asks for no notes.
    void Search(const std::wstring& query, const SearchMoreResults& moreResults);

    // Matches of the last search, notes included, also those not shown.
    size_t Matches() const { return m_matches; }
    size_t ShownCount() const { return m_shown.size(); }
    // Row r of the list; r below ShownCount().
    const SearchItem& Shown(size_t row) const;
    // What row r shows: an index into Items() when it is below their number,
    // else that number plus an index into NoteResults().
    size_t ShownIndex(size_t row) const { return m_shown[row]; }
    bool IsItemRow(size_t row) const { return m_shown[row] < m_items.size(); }

    const std::vector<SearchItem>& Items() const { return m_items; }
    const std::vector<SearchItem>& NoteResults() const { return m_notes; }

private:
    std::vector<SearchItem> m_items;
    std::vector<std::wstring> m_texts;
    std::vector<SearchItem> m_notes;
    // Below m_items.size() an item, else a note result (index - m_items.size()).
    std::vector<size_t> m_shown;
    size_t m_matches = 0;
};

}  // namespace korv
