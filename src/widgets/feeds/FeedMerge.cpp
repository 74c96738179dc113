/*
 * Merges the entries of several feeds into one list without duplicates. Each entry passes through
 * MergeState::Take, which sets aside dismissed and hide-word entries and then compares the rest
 * with those already kept. The include keywords, priority words, sorting and length limit follow
 * on the kept list, in that order. Keywords must arrive in lower case, because only the entry text
 * is lowered here.
 */
#include "widgets/feeds/FeedMerge.h"

#include "core/FileUtil.h"
#include "widgets/feeds/FeedText.h"

#include <algorithm>
#include <cwctype>
#include <unordered_map>

namespace korv {

namespace {

constexpr int64_t kSimilarWindow = 1728000000000LL;  // two days in FILETIME units
// Shorter titles normalize to an empty key and are not compared, since brief general ones would
// join unrelated entries.
constexpr size_t kMinNormalizedTitle = 12;

// The values are those stored in FeedItem::hiddenReason.
enum HiddenReason { kDismissed = 1, kDuplicate = 2, kHideWord = 3, kNoKeyword = 4 };

bool IsWordChar(wchar_t c) { return std::iswalnum(c) != 0; }

// Expects the name in lower case.
bool IsTrackingParam(const std::wstring& name) {
    return name.rfind(L"utm_", 0) == 0 || name == L"fbclid" || name == L"gclid" || name == L"mc_cid" ||
           name == L"mc_eid";
}

// Newer first, undated last.
bool NewerFirst(const FeedItem& a, const FeedItem& b) {
    if ((a.time == 0) != (b.time == 0)) return a.time != 0;
    return a.time > b.time;
}

// Holds the kept entries and three maps from link, id and title to their index. Indexes stay valid
// while the vector grows, but not if it is reordered or shortened, so Kept may be changed only
// after the last Take. The options and the result are held by reference and must outlive the
// object.
class MergeState {
public:
    MergeState(const FeedMergeOptions& options, FeedResult& result) : m_options(options), m_result(result) {}

    void Take(const FeedResult& feed, const FeedItem& entry) {
        const auto* dismissed = m_options.dismissed;
        // Checked first and left at once, so a dismissed entry is counted neither as filtered nor
        // as a duplicate.
        if (dismissed && !dismissed->empty() && dismissed->count(FeedItemKey(entry))) {
            ++m_result.dismissedCount;
            AddHiddenItem(m_options, m_result, entry, kDismissed);
            return;
        }
        if (!m_options.areaHideWords.empty() || !feed.hideWords.empty()) {
            const std::wstring text = FeedMatchText(entry);
            if (MatchesAnyKeyword(text, m_options.areaHideWords, m_options.wholeWords) ||
                MatchesAnyKeyword(text, feed.hideWords, m_options.wholeWords)) {
                ++m_result.filteredCount;
                AddHiddenItem(m_options, m_result, entry, kHideWord);
                return;
            }
        }
        const std::wstring linkKey = entry.link.empty() ? std::wstring() : StripTrackingParams(entry.link);
        const std::wstring titleKey = m_options.mergeSimilar ? NormalizeTitle(entry) : std::wstring();

        size_t at = Find(entry, linkKey, titleKey);
        if (at == kNone) {
            m_kept.push_back(entry);
            // The priority of the feed replaces the one in the entry.
            m_kept.back().priority = feed.priority;
            at = m_kept.size() - 1;
        } else {
            ++m_result.duplicateCount;
            // Only a strictly higher priority replaces the kept entry; on a tie the earlier one
            // stays. The replacement goes into the same place, so the indexes in the maps still
            // fit.
            if (feed.priority > m_kept[at].priority) {
                AddHiddenItem(m_options, m_result, m_kept[at], kDuplicate);
                m_kept[at] = entry;
                m_kept[at].priority = feed.priority;
            } else {
                AddHiddenItem(m_options, m_result, entry, kDuplicate);
            }
        }
        // Done for duplicates too: the link of a dropped copy then leads to the kept entry, and a
        // third copy sharing just that link is still recognized.
        Record(at, linkKey);
    }

    std::vector<FeedItem>& Kept() { return m_kept; }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    size_t Find(const FeedItem& entry, const std::wstring& linkKey, const std::wstring& titleKey) const {
        if (!linkKey.empty())
            if (auto it = m_byLink.find(linkKey); it != m_byLink.end()) return it->second;
        if (!entry.id.empty())
            if (auto it = m_byId.find(entry.id); it != m_byId.end()) return it->second;
        // Similar titles count only between dated entries, because the time window is part of the
        // test.
        if (titleKey.empty() || entry.time == 0) return kNone;
        auto it = m_byTitle.find(titleKey);
        if (it == m_byTitle.end()) return kNone;
        // One title can stand for several kept entries that lie more than two days apart, so each
        // is tried. A distance of exactly two days still matches.
        for (size_t index : it->second) {
            const int64_t t = m_kept[index].time;
            if (t != 0 && std::max(t, entry.time) - std::min(t, entry.time) <= kSimilarWindow) return index;
        }
        return kNone;
    }

    void Record(size_t at, const std::wstring& linkKey) {
        // try_emplace leaves an existing key alone, so a key keeps pointing to the entry that
        // claimed it first.
        if (!linkKey.empty()) m_byLink.try_emplace(linkKey, at);
        const FeedItem& kept = m_kept[at];
        if (!kept.link.empty()) m_byLink.try_emplace(StripTrackingParams(kept.link), at);
        if (!kept.id.empty()) m_byId.try_emplace(kept.id, at);
        if (!m_options.mergeSimilar) return;
        const std::wstring title = NormalizeTitle(kept);
        if (title.empty()) return;
        std::vector<size_t>& list = m_byTitle[title];
        if (std::find(list.begin(), list.end(), at) == list.end()) list.push_back(at);
    }

    const FeedMergeOptions& m_options;
    FeedResult& m_result;
    std::vector<FeedItem> m_kept;
    std::unordered_map<std::wstring, size_t> m_byLink;
    std::unordered_map<std::wstring, size_t> m_byId;
    std::unordered_map<std::wstring, std::vector<size_t>> m_byTitle;
};

}  // namespace

void MergeFeedItems(const std::vector<FeedResult>& feeds, const FeedMergeOptions& options, FeedResult& result) {
    // Cleared before the feeds are read, so the result must not be one of them.
    result = FeedResult{};
    MergeState state(options, result);
    for (const FeedResult& feed : feeds) {
        result.itemTotal += feed.itemTotal;
        result.dismissedCount += feed.dismissedCount;
        result.duplicateCount += feed.duplicateCount;
        result.filteredCount += feed.filteredCount;
        for (const FeedItem& entry : feed.items)
            state.Take(feed, entry);
    }
    std::vector<FeedItem>& list = state.Kept();

    if (!options.keywords.empty()) {
        std::vector<FeedItem> passed;
        passed.reserve(list.size());
        for (FeedItem& entry : list) {
            // Runs after the duplicates are merged, so only the kept copy needs to match. An empty
            // keyword lets every entry pass.
            if (ContainsAnyPlain(FeedMatchText(entry), options.keywords, true)) {
                passed.push_back(std::move(entry));
            } else {
                ++result.filteredCount;
                AddHiddenItem(options, result, entry, kNoKeyword);
            }
        }
        list = std::move(passed);
    }

    if (feeds.size() == 1) result.title = feeds[0].title;

    // Must come before sorting, because a hit raises the priority by one step: 1 becomes 2, and 2
    // stays 2.
    if (!options.priorityWords.empty()) {
        for (FeedItem& entry : list) {
            if (!ContainsAnyPlain(FeedMatchText(entry), options.priorityWords, false)) continue;
            entry.priorityHit = true;
            entry.priority = std::min(2, entry.priority + 1);
        }
    }

    const bool severalFeeds = feeds.size() > 1;
    if (options.sortByPriority) {
        std::stable_sort(list.begin(), list.end(), [severalFeeds](const FeedItem& a, const FeedItem& b) {
            if (a.priority != b.priority) return a.priority > b.priority;
            // For a single feed this is false on equal priority, and the stable sort keeps the
            // feed's own order.
            return severalFeeds && NewerFirst(a, b);
        });
    } else if (severalFeeds) {
        std::stable_sort(list.begin(), list.end(), NewerFirst);
    }

    // A limit below 1 counts as 1. Cutting comes last so that the sort decides what stays; entries
    // cut here are not added to the hidden ones.
    const size_t limit = static_cast<size_t>(std::max(1, options.maxItems));
    if (list.size() > limit) list.resize(limit);
    result.items = std::move(list);
}

// The dismissed set must hold keys in exactly this form. Unlike the duplicate key, the link keeps
// its tracking parameters and fragment.
std::wstring FeedItemKey(const FeedItem& item) {
    if (!item.link.empty()) return ToLower(item.link);
    return L"t:" + ToLower(item.title) + L"|" + item.dateText;
}

// Gives a key for comparing, not an address to open: the scheme is dropped, so http and https
// agree, and only the host is lowered. After the scheme, "Host/News/?utm_a=1&id=7#top" becomes
// "host/News?id=7". Other schemes and plain paths are just trimmed and lower-cased.
std::wstring StripTrackingParams(const std::wstring& link) {
    const std::wstring trimmed = TrimSpaces(link);
    const size_t sep = trimmed.find(L"://");
    if (sep == std::wstring::npos) return ToLower(trimmed);
    const std::wstring scheme = ToLower(trimmed.substr(0, sep));
    if (scheme != L"http" && scheme != L"https") return ToLower(trimmed);

    std::wstring rest = trimmed.substr(sep + 3);
    // The fragment goes first, or it would stick to the last query parameter.
    if (const size_t hash = rest.find(L'#'); hash != std::wstring::npos) rest.resize(hash);
    std::wstring query;
    if (const size_t q = rest.find(L'?'); q != std::wstring::npos) {
        query = rest.substr(q + 1);
        rest.resize(q);
    }
    const size_t slash = rest.find(L'/');
    const std::wstring host = ToLower(rest.substr(0, slash));
    std::wstring path = slash == std::wstring::npos ? std::wstring() : rest.substr(slash);
    while (!path.empty() && path.back() == L'/')
        path.pop_back();

    std::wstring kept;
    size_t start = 0;
    while (start <= query.size() && !query.empty()) {
        size_t amp = query.find(L'&', start);
        if (amp == std::wstring::npos) amp = query.size();
        const std::wstring param = query.substr(start, amp - start);
        if (!param.empty() && !IsTrackingParam(ToLower(param.substr(0, param.find(L'='))))) {
            if (!kept.empty()) kept += L'&';
            kept += param;
        }
        // For the last parameter amp is the query's size, so start passes it and the loop ends.
        start = amp + 1;
    }
    return kept.empty() ? host + path : host + path + L"?" + kept;
}

// Reduces each run of other characters between words to one space: "Storm - 3 hurt!" becomes
// "storm 3 hurt", which with exactly 12 characters is just long enough.
std::wstring NormalizeTitle(const FeedItem& item) {
    const std::wstring lower = ToLower(item.title);
    std::wstring out;
    out.reserve(lower.size());
    bool gap = false;
    for (wchar_t c : lower) {
        if (!IsWordChar(c)) {
            // Stays false before the first word, and a gap at the end is never written, so the key
            // has no outer spaces.
            gap = !out.empty();
            continue;
        }
        if (gap) out += L' ';
        gap = false;
        out += c;
    }
    return out.size() < kMinNormalizedTitle ? std::wstring() : out;
}

std::wstring FeedMatchText(const FeedItem& item) {
    if (!item.searchText.empty()) return item.searchText;
    return ToLower(item.title + L" " + item.summary);
}

bool ContainsKeyword(const std::wstring& text, const std::wstring& keyword, bool wholeWords) {
    if (keyword.empty()) return false;
    size_t at = text.find(keyword);
    if (at == std::wstring::npos) return false;
    if (!wholeWords) return true;
    // A hit inside a word does not end the search: "art" in "party art" is refused at 1 and
    // accepted at 6.
    for (; at != std::wstring::npos; at = text.find(keyword, at + 1)) {
        const size_t end = at + keyword.size();
        const bool before = at == 0 || !IsWordChar(text[at - 1]);
        const bool after = end >= text.size() || !IsWordChar(text[end]);
        if (before && after) return true;
    }
    return false;
}

bool MatchesAnyKeyword(const std::wstring& text, const std::vector<std::wstring>& keywords, bool wholeWords) {
    for (const std::wstring& k : keywords)
        if (ContainsKeyword(text, k, wholeWords)) return true;
    return false;
}

// The flag settles what an empty keyword means: it matches everything for the include filter and
// is ignored for groups and priority words.
bool ContainsAnyPlain(const std::wstring& text, const std::vector<std::wstring>& keywords, bool emptyMatches) {
    for (const std::wstring& k : keywords) {
        if (k.empty()) {
            if (emptyMatches) return true;
            continue;
        }
        if (text.find(k) != std::wstring::npos) return true;
    }
    return false;
}

void AddHiddenItem(const FeedMergeOptions& options, FeedResult& result, const FeedItem& item, int reason) {
    // Callers raise their counters themselves, so the counts stay complete when nothing is
    // collected or the list is full.
    if (!options.collectHidden || result.hidden.size() >= kMaxHiddenItems) return;
    result.hidden.push_back(item);
    result.hidden.back().hiddenReason = reason;
}

}  // namespace korv
