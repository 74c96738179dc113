// The record of one area with every setting of every area kind, its tabs of
// file items, and the mapping of a list of areas to and from a JSON array.
#pragma once

#include "core/Json.h"
#include "core/config/FeedCfg.h"
#include "core/config/MirrorSettings.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace korv {

// One tab of an area. When `portal` is not empty the tab shows that folder (or
// virtual portal) and `items` is not used.
struct AreaTab {
    std::wstring title;
    std::vector<std::wstring> items;
    std::wstring portal;
    // Display names that replace file names, keyed by the lower-cased path.
    std::map<std::wstring, std::wstring> names;

    std::wstring DisplayName(const std::wstring& path) const;
    // An empty name removes the entry.
    void SetDisplayName(const std::wstring& path, const std::wstring& name);

    // The virtual portals, compared exactly: any other text is a folder path.
    bool IsUnsortedPortal() const { return portal == L"::unsorted"; }
    bool IsRecentPortal() const { return portal == L"::recent"; }
    bool IsFrequentPortal() const { return portal == L"::frequent"; }
    bool IsUsagePortal() const { return IsRecentPortal() || IsFrequentPortal(); }
};

// The items and display names taken out of a tab, kept for undo.
struct ClearedItems {
    std::vector<std::wstring> items;
    std::map<std::wstring, std::wstring> names;
};

struct AreaCfg {
    // Core
    std::wstring id;
    std::wstring title;
    int x = 100;
    int y = 100;
    int w = 300;
    int h = 200;
    bool rolledUp = false;
    std::vector<AreaTab> tabs;
    int activeTab = 0;
    uint32_t color = 0;
    std::wstring layout = L"standard";
    std::wstring bgImage;
    uint32_t tint = 0;
    std::wstring iconSize = L"medium";
    bool listView = false;
    bool collapseOnStart = false;
    bool hidden = false;
    bool onTop = false;
    bool allConfigs = false;
    std::wstring kind = L"items";

    // Clock, address, disks
    bool clock24 = true;
    bool clockSeconds = true;
    bool clockDate = true;
    std::wstring url;
    bool diskThroughput = true;
    bool diskCapacity = true;

    // System information
    bool sysCpu = true;
    bool sysRam = true;
    bool sysNet = true;
    bool sysBattery = true;
    int sysStyle = 0;
    int sysIntervalSec = 1;
    bool sysBits = false;
    bool sysGpu = false;
    bool sysTemp = false;
    int sysWarn = 75;
    int sysCrit = 90;

    // News feeds
    int feedMinutes = 15;
    int feedMaxItems = 30;
    std::vector<FeedGroup> feedGroups;
    std::vector<FeedCfg> feeds;
    std::wstring feedExclude;
    bool feedExcludeWholeWords = false;
    std::wstring feedPriorityWords;
    std::wstring feedSort = L"time";
    bool feedMergeSimilar = false;
    std::wstring feedKeywords;
    std::vector<std::wstring> feedDismissed;
    std::vector<std::wstring> feedRead;
    std::vector<std::wstring> feedStarred;
    bool feedSummary = true;

    // Stopwatch
    int64_t swElapsedMs = 0;
    int64_t swStartedAt = 0;
    std::vector<int64_t> swLaps;
    bool swFraction = true;

    // Countdown
    std::wstring cdMode = L"duration";
    int cdSeconds = 300;
    std::wstring cdTarget;
    std::wstring cdMessage;
    bool cdSound = true;
    int64_t cdRemainingMs = -1;
    int64_t cdEndsAt = 0;

    // Web page
    int refreshSec = 0;

    // Mirror settings block (`mirror.mirrorPairs` and every mirror key)
    MirrorSettings mirror;

    // Notes
    std::wstring noteText;
    bool noteMigrated = false;
    std::wstring noteSelected;
    bool noteListShown = true;
    bool noteToolbar = true;
    std::wstring noteSort = L"modified";
    std::wstring noteTagFilter;
    bool noteShowArchive = false;
    int noteTrashDays = 30;
    int noteHistoryCount = 20;
    int noteHistoryMinutes = 5;
    std::wstring noteFontFace;
    int noteFontPt = 0;
    int noteLineSpacing = 100;
    int noteMargin = 0;
    int noteZoom = 100;
    int noteAutoLockMinutes = 5;

    // Snippets
    std::wstring snippetText;
    std::wstring snippetMode = L"copy";
    int snippetClearSec = 30;
    std::wstring snippetCollapsed;

    // Agenda
    std::wstring calPeriod = L"week";
    int calMinutes = 15;

    // Running windows
    bool winAllDesktops = false;
    std::wstring winCollapsed;

    AreaCfg() = default;
    AreaCfg(const AreaCfg&) = default;
    AreaCfg(AreaCfg&&) = default;
    AreaCfg& operator=(const AreaCfg&) = default;
    AreaCfg& operator=(AreaCfg&&) = default;

    // Tabs and items. Indexes are 0-based; portal tabs never gain, lose or
    // reorder items here (RemoveItem excepted).
    void EnsureTab();
    AreaTab& ActiveTab();
    const AreaTab& ActiveTabOrEmpty() const;
    int AddTab(const std::wstring& title, const std::wstring& portal);
    bool DeleteTab(int index);
    int MoveItemsBetweenTabs(int from, int to, const std::vector<std::wstring>& paths);
    int ReorderItems(int tab, const std::vector<std::wstring>& paths, int pos);
    bool RemoveItem(int tab, const std::wstring& path);
    ClearedItems TakeTabItems(int tab);
    // The first tab without portal whose title, trimmed and lower-cased,
    // equals a candidate so treated; candidates in order, empty ones skipped.
    // -1 when none.
    int FindTabByTitle(const std::vector<std::wstring>& candidates) const;

    // Takes over the feed settings the user confirmed; the read, starred and
    // dismissed keys stay as they are.
    void CopyFeedSettings(const AreaCfg& src);
};

// The 14 kind names; comparison is exact.
bool IsKnownAreaKind(const std::wstring& kind);

// A title as titles are compared: trimmed of white space, lower-cased.
std::wstring TitleMatchKey(const std::wstring& title);

// Paths compare case-insensitively by lower-casing, nothing else.
bool PathsEqual(const std::wstring& a, const std::wstring& b);
// Adds the lower-cased path of every item of every tab without portal.
void CollectItemPaths(std::set<std::wstring>& paths, const std::vector<AreaCfg>& areas);

JsonValue AreasToJson(const std::vector<AreaCfg>& areas);

// Old and new id of an area whose stored id could not serve as a folder name.
struct ReplacedAreaId {
    std::wstring oldId;
    std::wstring newId;
};

// Appends one record per object element of the array; the list is not cleared.
// Null or a value that is not an array appends nothing. An "id" that is not a
// safe file-name component is replaced like a missing one; `replaced` (when
// given) receives each such change of a non-empty id so that references (the
// rules' target areas) can follow.
void AreasFromJson(const JsonValue* value, std::vector<AreaCfg>& out, std::vector<ReplacedAreaId>* replaced = nullptr);
// The same for an array its caller drops afterwards: the tab items' paths are
// moved out of it (left empty there), the rest is read alike.
void TakeAreasFromJson(JsonValue* value, std::vector<AreaCfg>& out, std::vector<ReplacedAreaId>* replaced = nullptr);

}  // namespace korv
