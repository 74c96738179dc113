/*
 * Loads and stores the news feed settings of an area. ReadFeedKeys and WriteFeedKeys handle the
 * plain settings and run for other kinds too, while ReadFeedList and WriteAreaAddress handle the
 * feeds themselves. An area holds its feeds twice, as address text in url and as records in feeds;
 * both functions use MergeFeedList and JoinFeedUrls to keep the two describing one list.
 * CopyFeedSettings carries the settings from one area record to another.
 */
#include "core/config/AreaFeedKeys.h"

#include "core/config/AreaCfg.h"
#include "core/config/AreaReadHelpers.h"

namespace korv {

namespace {

constexpr size_t kFeedTextMax = 1000;
constexpr size_t kGroupNameMax = 60;
constexpr size_t kMaxReadKeys = 3000;  // read and dismissed entries
constexpr size_t kMaxStarredKeys = 500;

// The inverse of PriorityName: 2, 1 and 0 stand for "high", "normal" and "low". A missing key, a
// value that is not a string and unknown text give 1.
int ParsePriority(const JsonValue& feed) {
    const JsonValue* v = feed.Find(L"priority");
    if (v && v->IsString()) {
        if (v->AsString() == L"high") return 2;
        if (v->AsString() == L"low") return 0;
    }
    return 1;
}

const wchar_t* PriorityName(int priority) {
    if (priority == 2) return L"high";
    if (priority == 0) return L"low";
    return L"normal";
}

}  // namespace

void ReadFeedKeys(const JsonValue& obj, AreaCfg& area) {
    // The first number after the key is the default and equals the field's initial value in
    // AreaCfg, so an area without the key behaves like a new one.
    area.feedMinutes = GetClampedInt(obj, L"feedMinutes", 15, 1, 1440);
    area.feedMaxItems = GetClampedInt(obj, L"feedMaxItems", 30, 1, 200);
    area.feedSummary = obj.GetBool(L"feedSummary", true);
    area.feedKeywords = GetCutString(obj, L"feedKeywords", kFeedTextMax);
    area.feedExclude = GetCutString(obj, L"feedExclude", kFeedTextMax);
    area.feedExcludeWholeWords = obj.GetBool(L"feedExcludeWholeWords", false);
    area.feedPriorityWords = GetCutString(obj, L"feedPriorityWords", kFeedTextMax);
    // Listing only "priority" fits WriteFeedKeys, which leaves the key out for any other order.
    area.feedSort = GetEnumText(obj, L"feedSort", {L"priority"}, L"time");
    area.feedMergeSimilar = obj.GetBool(L"feedMergeSimilar", false);

    area.feedGroups.clear();
    if (const JsonValue* groups = obj.Find(L"feedGroups"); groups && groups->IsArray()) {
        for (const JsonValue& g : groups->Elements()) {
            // The limit counts the groups kept, so skipped entries use up no place.
            if (area.feedGroups.size() >= kMaxFeedGroups) break;
            if (!g.IsObject()) continue;
            FeedGroup group;
            group.name = GetCutString(g, L"name", kGroupNameMax);
            group.keywords = GetCutString(g, L"keywords", kFeedTextMax);
            group.collapsed = g.GetBool(L"collapsed", false);
            // A name or keywords alone is enough to keep a group.
            if (group.name.empty() && group.keywords.empty()) continue;
            area.feedGroups.push_back(std::move(group));
        }
    }

    area.feedDismissed = GetStringList(obj, L"feedDismissed", kMaxReadKeys);
    area.feedRead = GetStringList(obj, L"feedRead", kMaxReadKeys);
    area.feedStarred = GetStringList(obj, L"feedStarred", kMaxStarredKeys);
}

void ReadFeedList(const JsonValue& obj, AreaCfg& area) {
    // Collected apart from area.feeds, so that an empty result shows the array gave no usable feed
    // and the address text takes over.
    std::vector<FeedCfg> read;
    if (const JsonValue* feeds = obj.Find(L"feeds"); feeds && feeds->IsArray()) {
        for (const JsonValue& f : feeds->Elements()) {
            if (!f.IsObject()) continue;
            FeedCfg feed;
            feed.url = f.GetString(L"url", std::wstring());
            if (feed.url.empty()) continue;
            feed.active = f.GetBool(L"active", true);
            feed.priority = ParsePriority(f);
            feed.excludeWords = GetCutString(f, L"excludeWords", kFeedTextMax);
            read.push_back(std::move(feed));
        }
    }
    if (!read.empty()) {
        // The stored list wins over the stored address text.
        area.feeds = MergeFeedList(JoinFeedUrls(read), read);
        area.url = JoinFeedUrls(area.feeds);
    } else {
        // Without records the feeds come from the address text alone, so area.url has to be filled
        // before this call.
        area.feeds = MergeFeedList(area.url, {});
    }
}

void WriteFeedKeys(JsonValue& obj, const AreaCfg& area) {
    obj.Set(L"feedMinutes", IntToJson(area.feedMinutes));
    obj.Set(L"feedMaxItems", IntToJson(area.feedMaxItems));
    obj.Set(L"feedSummary", JsonValue::MakeBool(area.feedSummary));
    obj.Set(L"feedKeywords", JsonValue::MakeString(area.feedKeywords));
    // From here on a value is written only when it differs from what ReadFeedKeys assumes for a
    // missing key. A default changed there has to be changed here too.
    if (!area.feedExclude.empty()) obj.Set(L"feedExclude", JsonValue::MakeString(area.feedExclude));
    if (area.feedExcludeWholeWords) obj.Set(L"feedExcludeWholeWords", JsonValue::MakeBool(true));
    if (!area.feedPriorityWords.empty()) obj.Set(L"feedPriorityWords", JsonValue::MakeString(area.feedPriorityWords));
    if (area.feedSort == L"priority") obj.Set(L"feedSort", JsonValue::MakeString(area.feedSort));
    if (!area.feedGroups.empty()) {
        JsonValue groups = JsonValue::MakeArray();
        for (const FeedGroup& g : area.feedGroups) {
            JsonValue o = JsonValue::MakeObject();
            o.Set(L"name", JsonValue::MakeString(g.name));
            o.Set(L"keywords", JsonValue::MakeString(g.keywords));
            if (g.collapsed) o.Set(L"collapsed", JsonValue::MakeBool(true));
            groups.Push(std::move(o));
        }
        obj.Set(L"feedGroups", std::move(groups));
    }
    if (area.feedMergeSimilar) obj.Set(L"feedMergeSimilar", JsonValue::MakeBool(true));
    if (!area.feedDismissed.empty()) obj.Set(L"feedDismissed", StringListToJson(area.feedDismissed));
    if (!area.feedRead.empty()) obj.Set(L"feedRead", StringListToJson(area.feedRead));
    if (!area.feedStarred.empty()) obj.Set(L"feedStarred", StringListToJson(area.feedStarred));
}

void WriteAreaAddress(JsonValue& obj, const AreaCfg& area) {
    if (area.kind != L"rss") {
        obj.Set(L"url", JsonValue::MakeString(area.url));
        return;
    }
    // The merge builds a new list and leaves the area as it is. Both keys are written from that
    // list, so they agree in the JSON even if the address text was edited apart from the records.
    std::vector<FeedCfg> merged = MergeFeedList(area.url, area.feeds);
    obj.Set(L"url", JsonValue::MakeString(JoinFeedUrls(merged)));
    JsonValue feeds = JsonValue::MakeArray();
    for (const FeedCfg& f : merged) {
        JsonValue o = JsonValue::MakeObject();
        o.Set(L"url", JsonValue::MakeString(f.url));
        o.Set(L"active", JsonValue::MakeBool(f.active));
        o.Set(L"priority", JsonValue::MakeString(PriorityName(f.priority)));
        if (!f.excludeWords.empty()) o.Set(L"excludeWords", JsonValue::MakeString(f.excludeWords));
        feeds.Push(std::move(o));
    }
    obj.Set(L"feeds", std::move(feeds));
}

void AreaCfg::CopyFeedSettings(const AreaCfg& src) {
    if (&src == this) return;
    // The fields are copied one by one, so a new feed setting has to be added here or it stays
    // behind. The url and the feeds go together because WriteAreaAddress merges them.
    url = src.url;
    feeds = src.feeds;
    feedMinutes = src.feedMinutes;
    feedMaxItems = src.feedMaxItems;
    feedSummary = src.feedSummary;
    feedKeywords = src.feedKeywords;
    feedExclude = src.feedExclude;
    feedExcludeWholeWords = src.feedExcludeWholeWords;
    feedPriorityWords = src.feedPriorityWords;
    feedSort = src.feedSort;
    feedMergeSimilar = src.feedMergeSimilar;
    feedGroups = src.feedGroups;
}

}  // namespace korv
