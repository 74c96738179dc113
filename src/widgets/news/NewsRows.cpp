/*
 * Turns loaded feed items into the flat list of rows that a news list shows. The search text is
 * cut into lower-case words, each item is tested against them, and the matches are passed on as
 * they are or arranged under header rows. Matching hidden items are appended last, after the
 * counts are taken. The group field tells the kind of a row: -1 is an item, any other value a
 * header.
 */
#include "widgets/news/NewsRows.h"

#include "core/FileUtil.h"
#include "widgets/feeds/FeedGroups.h"
#include "widgets/feeds/FeedLists.h"

#include <cwctype>

namespace korv {

std::vector<std::wstring> FeedSearchWords(const std::wstring& search) {
    std::vector<std::wstring> words;
    std::wstring word;
    for (const wchar_t c : ToLower(search)) {
        if (std::iswspace(c)) {
            // Clearing after the move gives the word a defined state again. Runs of white space
            // yield no empty words, so " Foo  bar" gives "foo" and "bar".
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

bool FeedItemMatchesSearch(const std::vector<std::wstring>& words, const FeedItem& item) {
    if (words.empty()) return true;
    std::wstring text = item.searchText.empty() ? ToLower(item.title) + L" " + item.summary : item.searchText;
    // Search words hold no white space, so the joining space keeps a word from matching across two
    // fields.
    text += L" " + ToLower(item.feedTitle);
    for (const std::wstring& word : words)
        if (text.find(word) == std::wstring::npos) return false;
    return true;
}

NewsRows BuildNewsRows(const std::vector<FeedItem>& items, const std::vector<FeedItem>& hidden,
                       const std::vector<FeedGroup>& groups, const std::wstring& search, bool showHidden,
                       const std::wstring& otherTitle) {
    NewsRows out;
    const std::vector<std::wstring> words = FeedSearchWords(search);
    std::vector<FeedItem> matching;
    for (const FeedItem& item : items)
        if (FeedItemMatchesSearch(words, item)) matching.push_back(item);
    out.matchCount = static_cast<int>(matching.size());
    if (groups.empty()) {
        out.rows = std::move(matching);
    } else {
        std::vector<ParsedFeedGroup> parsed;
        for (const FeedGroup& g : groups)
            parsed.push_back({g.name, ParseKeywordList(g.keywords), g.collapsed});
        for (const FeedGroupRow& row : BuildFeedGroupRows(matching, parsed)) {
            if (row.group == -1) {
                out.rows.push_back(matching[static_cast<size_t>(row.entry)]);
                continue;
            }
            FeedItem header;
            header.group = row.group;
            header.groupCount = row.count;
            // A negative group other than -1 is the header of the ungrouped items; it has no entry
            // in groups and is never collapsed.
            header.title = row.group >= 0 ? groups[static_cast<size_t>(row.group)].name : otherTitle;
            header.collapsed = row.group >= 0 && groups[static_cast<size_t>(row.group)].collapsed;
            out.rows.push_back(std::move(header));
        }
    }
    // Headers count as shown rows: 6 item rows under 2 headers give 8.
    out.shownCount = static_cast<int>(out.rows.size());
    if (showHidden)
        for (const FeedItem& item : hidden)
            if (FeedItemMatchesSearch(words, item)) out.rows.push_back(item);
    return out;
}

}  // namespace korv
