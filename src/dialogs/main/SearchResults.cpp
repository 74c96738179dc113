/*
 * Finds rows by plain text containment: MakeSearchRowSet builds the search texts once, and Search
 * tests them against the terms of the query. Hits are kept as indexes into one number range, items
 * first and notes behind them, which Shown turns back into rows. They hold until the next Search
 * or SetRows.
 */
#include "dialogs/main/SearchResults.h"

#include "dialogs/main/EntryMatch.h"
#include "notes/store/NoteSearch.h"

#include <utility>

namespace korv {

std::shared_ptr<const SearchRowSet> MakeSearchRowSet(std::vector<SearchItem> items) {
    auto rows = std::make_shared<SearchRowSet>();
    rows->items = std::move(items);
    rows->texts.reserve(rows->items.size());
    for (const SearchItem& item : rows->items)
        rows->texts.push_back(NormalizeForSearch(item.name + L" " + item.path + L" " + item.areaTitle));
    return rows;
}

SearchResults::SearchResults(std::vector<SearchItem> items) : m_rows(MakeSearchRowSet(std::move(items))) {}

SearchResults::SearchResults(std::shared_ptr<const SearchRowSet> rows) { SetRows(std::move(rows)); }

void SearchResults::SetRows(std::shared_ptr<const SearchRowSet> rows) {
    // m_rows is never null, so Items() needs no check. The old hits go too, as their indexes would
    // point into other rows.
    m_rows = rows ? std::move(rows) : std::make_shared<const SearchRowSet>();
    m_shown.clear();
    m_notes.clear();
    m_matches = 0;
}

void SearchResults::Search(const std::wstring& query, const SearchMoreResults& moreResults) {
    const std::vector<std::wstring> terms = SplitSearchTerms(query);
    const std::vector<std::wstring>& texts = m_rows->texts;
    m_shown.clear();
    m_notes.clear();
    m_matches = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!ContainsAllWords(texts[i], terms)) continue;
        ++m_matches;
        // Beyond the limit a hit is counted but not kept.
        if (m_shown.size() < kMaxShownRows) m_shown.push_back(i);
    }
    if (!moreResults || terms.empty()) return;
    m_notes = moreResults(query);
    for (size_t i = 0; i < m_notes.size(); ++i) {
        ++m_matches;
        // With 100 items, note 3 is stored as 103.
        if (m_shown.size() < kMaxShownRows) m_shown.push_back(Items().size() + i);
    }
}

const SearchItem& SearchResults::Shown(size_t row) const {
    const size_t index = m_shown[row];
    return index < Items().size() ? Items()[index] : m_notes[index - Items().size()];
}

}  // namespace korv
