/*
 * Converts between a text with one address per line and the feed list. Old feeds are matched by
 * their lower-cased address, so their settings survive a change of the text.
 */
#include "core/config/FeedCfg.h"

#include "core/FileUtil.h"

#include <set>

namespace korv {

namespace {}  // namespace

std::vector<FeedCfg> MergeFeedList(const std::wstring& text, const std::vector<FeedCfg>& old) {
    std::vector<FeedCfg> out;
    std::set<std::wstring> taken;
    size_t start = 0;
    while (start <= text.size() && out.size() < kMaxFeeds) {
        // CR LF counts as two line ends; the empty line between them is skipped below.
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = TrimChars(text.substr(start, end - start), L" \t");
        // After the last line this is size() + 1, which ends the loop.
        start = end + 1;
        if (line.empty()) continue;
        std::wstring lower = ToLower(line);
        if (!taken.insert(lower).second) continue;
        FeedCfg feed;
        for (const FeedCfg& known : old) {
            if (ToLower(known.url) == lower) {
                feed.active = known.active;
                feed.priority = known.priority;
                feed.excludeWords = known.excludeWords;
                break;
            }
        }
        // The spelling in the text replaces the stored one.
        feed.url = std::move(line);
        out.push_back(std::move(feed));
    }
    return out;
}

std::wstring JoinFeedUrls(const std::vector<FeedCfg>& feeds) {
    std::wstring text;
    for (const FeedCfg& feed : feeds) {
        if (!text.empty()) text += L'\n';
        text += feed.url;
    }
    return text;
}

}  // namespace korv
