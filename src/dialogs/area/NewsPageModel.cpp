/*
 * Holds the text and list rules for feeds, feed groups and the news title, working on values
 * passed in and returning new ones. The title rule builds on the single-feed catalog lookup, and
 * the caller supplies the catalog name it remembered from before the edit.
 */
#include "dialogs/area/NewsPageModel.h"

#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "widgets/feeds/FeedCatalog.h"
#include "widgets/feeds/FeedLists.h"

namespace korv {

std::optional<std::wstring> AddFeedAddress(const std::wstring& text, const std::wstring& address) {
    std::vector<std::wstring> lines = ParseUrlList(text);
    const std::wstring wanted = ToLower(address);
    for (const std::wstring& line : lines)
        if (ToLower(line) == wanted) return std::nullopt;
    lines.push_back(address);
    // The text is rebuilt from the parsed lines, each ending in a line break, so the original
    // layout is not kept.
    std::wstring result;
    for (const std::wstring& line : lines)
        result += line + L"\r\n";
    return result;
}

std::wstring GroupDisplayName(const FeedGroup& group) { return group.name.empty() ? L"(\u2026)" : group.name; }

std::vector<FeedGroup> StoredFeedGroups(const std::vector<FeedGroup>& working) {
    std::vector<FeedGroup> stored;
    for (FeedGroup group : working) {
        if (group.name.empty() && group.keywords.empty()) continue;
        // Numbered by place among the kept groups: a nameless group with keywords after one
        // dropped empty group gets 1, not 2.
        if (group.name.empty()) group.name = fw::FormatText(Tr(540), {static_cast<int>(stored.size()) + 1});
        stored.push_back(std::move(group));
    }
    return stored;
}

std::wstring SingleCatalogName(const std::vector<FeedCfg>& feeds) {
    if (feeds.size() != 1) return {};
    const FeedCatalogEntry* entry = FeedCatalog::FindByUrl(feeds[0].url);
    return entry ? entry->name : std::wstring();
}

std::wstring NewsTitleAfterEdit(const std::wstring& title, const std::vector<FeedCfg>& feeds,
                                const std::wstring& rememberedCatalogName) {
    const std::wstring name = SingleCatalogName(feeds);
    if (name.empty()) return title;
    // A title that differs from all three counts as typed by the user and stays.
    const bool automatic = title.empty() || title == Tr(85) || title == rememberedCatalogName;
    return automatic ? name : title;
}

}  // namespace korv
