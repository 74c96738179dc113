// The per-feed settings and keyword groups of a news area, and the two
// conversions that keep the address text and the feed list in step.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace korv {

struct FeedCfg {
    std::wstring url;
    bool active = true;
    int priority = 1;  // 0 low, 1 normal, 2 high
    std::wstring excludeWords;
};

struct FeedGroup {
    std::wstring name;
    std::wstring keywords;
    bool collapsed = false;
};

constexpr size_t kMaxFeeds = 30;
constexpr size_t kMaxFeedGroups = 20;

// One feed per distinct non-blank line of the text (letter case ignored), at
// most 30; feeds already in `old` keep their settings.
std::vector<FeedCfg> MergeFeedList(const std::wstring& text, const std::vector<FeedCfg>& old);
// The addresses in list order, one per line.
std::wstring JoinFeedUrls(const std::vector<FeedCfg>& feeds);

}  // namespace korv
