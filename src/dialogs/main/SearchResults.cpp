#include "dialogs/main/SearchResults.h"

#include "dialogs/main/EntryMatch.h"
#include "notes/store/NoteSearch.h"

#include <utility>

namespace korv {

SearchResults::SearchResults(std::vector<SearchItem> items) : m_items(std::move(items)) {
    m_texts.reserve(m_items.size());
    for (const SearchItem& item : m_items)
        m_texts.push_back(NormalizeForSearch(item.name + L" " + item.path + L" " + item.areaTitle));
}

void SearchResults::Search(const std::wstring& query, const SearchMoreResults& moreResults) {
    const std::vector<std::wstring> terms = SplitSearchTerms(query);
    m_shown.clear();
    m_notes.clear();
    m_matches = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!ContainsAllWords(m_texts[i], terms)) continue;
        ++m_matches;
        if (m_shown.size() < kMaxShownRows) m_shown.push_back(i);
    }
    if (!moreResults || terms.empty()) return;
    m_notes = moreResults(query);
    for (size_t i = 0; i < m_notes.size(); ++i) {
        ++m_matches;
        if (m_shown.size() < kMaxShownRows) m_shown.push_back(m_items.size() + i);
    }
}

const SearchItem& SearchResults::Shown(size_t row) const {
    const size_t index = m_shown[row];
    return index < m_items.size() ? m_items[index] : m_notes[index - m_items.size()];
}

}  // namespace korv
