// What the search shows for a query: the handed-in rows whose search text
// holds every term, then the note results of the query, in the given orders
// and at most kMaxShownRows of them. No windows.
#pragma once

#include "dialogs/main/SearchItem.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korv {

// The notes that match a query as typed.
using SearchMoreResults = std::function<std::vector<SearchItem>(const std::wstring& query)>;

// The fixed rows of a search with their search forms, made once (where they
// are many, off the UI thread) and shared by the searches that show them.
struct SearchRowSet {
    std::vector<SearchItem> items;
    // NormalizeForSearch of name, " ", path, " " and area text, one per item.
    std::vector<std::wstring> texts;
};

// The search forms are made here: a keystroke then costs only substring
// searches. Any thread.
std::shared_ptr<const SearchRowSet> MakeSearchRowSet(std::vector<SearchItem> items);

class SearchResults {
public:
    static constexpr size_t kMaxShownRows = 500;

    explicit SearchResults(std::vector<SearchItem> items);
    explicit SearchResults(std::shared_ptr<const SearchRowSet> rows);

    // The rows the next Search goes through; null stands for none.
    void SetRows(std::shared_ptr<const SearchRowSet> rows);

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
    bool IsItemRow(size_t row) const { return m_shown[row] < Items().size(); }

    const std::vector<SearchItem>& Items() const { return m_rows->items; }
    const std::vector<SearchItem>& NoteResults() const { return m_notes; }

private:
    std::shared_ptr<const SearchRowSet> m_rows;
    std::vector<SearchItem> m_notes;
    // Below Items().size() an item, else a note result (index - Items().size()).
    std::vector<size_t> m_shown;
    size_t m_matches = 0;
};

}  // namespace korv
