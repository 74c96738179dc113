// The whole configuration of the program in memory and its JSON document
// "config.json": general settings, the areas and rules of the active
// configuration, the usage history and the inactive configurations.
#pragma once

#include "core/Json.h"
#include "core/config/AreaCfg.h"
#include "rules/model/RuleCategories.h"
#include "rules/model/RuleCfg.h"
#include "rules/model/RuleInput.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace korv {

// The preview of a rule, from the rules engine (rules/RulePreview.h).
struct PreviewResult;
struct PreviewApplyCounts;
struct RuleMatch;

// A rule of a configuration; its record and JSON belong to the rules engine.
using RuleRecord = RuleCfg;

// One used item of the usage history.
struct UsageEntry {
    std::wstring p;  // the path as last used
    int64_t t = 0;   // last use, milliseconds since 1970 (UTC)
    int n = 1;       // number of uses, 1..1000000
};

// One configuration. While it is the active one its lists stay empty: its
// areas and rules are then Config::areas and Config::rules.
struct Profile {
    std::wstring id;
    std::wstring name;
    std::vector<AreaCfg> areas;
    std::vector<RuleRecord> rules;
};

constexpr int kConfigSchemaVersion = 5;
constexpr size_t kMaxUsageEntries = 300;
constexpr int kMaxUsageCount = 1000000;

struct Config {
    int schemaVersion = kConfigSchemaVersion;
    std::wstring language = L"de";
    std::wstring peekHotkey = L"ctrl+alt+space";
    std::wstring peekFallback = L"ctrl+shift+space";
    std::wstring searchHotkey = L"ctrl+alt+f";
    bool snippetExpand = false;
    std::wstring snippetExpandExclude =
        L"keepass.exe\nkeepassxc.exe\n1password.exe\nbitwarden.exe\nmstsc.exe\nvmconnect.exe";
    std::wstring noteHotkey = L"ctrl+alt+n";
    std::wstring noteFallback = L"ctrl+shift+n";
    std::wstring noteQuickArea;
    bool noteQuickSource = false;
    std::wstring snippetHotkey = L"ctrl+alt+t";
    std::wstring focusHotkey = L"ctrl+alt+b";
    int grid = 0;
    bool autostart = true;
    bool wizardDone = true;
    std::wstring logLevel = L"info";
    std::wstring defaultLayout = L"standard";
    bool introShown = false;
    bool hintRemoveShown = false;
    int itemsAlpha = 255;
    int otherAlpha = 255;
    int bgDim = 0;
    bool itemsHover = true;
    std::vector<AreaCfg> areas;
    std::vector<RuleRecord> rules;
    // Extension to category id, overriding the built-in categories.
    RuleCategoryMap ruleCategories;
    RuleInput ruleInput;
    std::vector<UsageEntry> usage;
    std::vector<Profile> profiles;
    std::wstring activeProfile;
    std::map<std::wstring, std::wstring> desktopProfiles;
    // The document came from a newer program version; never written.
    bool readOnlyNewer = false;
    // "config.json" exists but could neither be read nor set aside: saving
    // would replace the user's file with defaults. Never written.
    bool readOnlyKept = false;

    // The document
    JsonValue ToJson() const;
    // On false `out` is unchanged.
    static bool FromJson(const JsonValue& root, Config& out, std::wstring* error = nullptr);
    // The same for a document the caller drops: the tab items' paths are moved
    // out of it, not copied.
    static bool FromJson(JsonValue&& root, Config& out, std::wstring* error = nullptr);
    // False at once while readOnlyNewer or readOnlyKept is set.
    bool Save(const std::wstring& path) const;
    void EnsureDefaultProfile();
    // Moves shared areas stored in inactive configurations into `areas`;
    // returns the number appended.
    int GatherSharedAreas();

    // Look-ups; ids are compared exactly.
    AreaCfg* FindArea(const std::wstring& id);
    const AreaCfg* FindArea(const std::wstring& id) const;
    Profile* FindProfile(const std::wstring& id);
    const Profile* FindProfile(const std::wstring& id) const;
    RuleRecord* FindRule(const std::wstring& id);
    const RuleRecord* FindRule(const std::wstring& id) const;
    // In `areas` or in the stored list of any configuration.
    bool AreaIdExists(const std::wstring& id) const;
    const std::wstring& ActiveProfileName() const;
    // The current `areas` for the active id, the stored list for another known
    // id, null for an unknown one.
    std::vector<AreaCfg>* ProfileAreas(const std::wstring& id);
    const std::vector<AreaCfg>* ProfileAreas(const std::wstring& id) const;
    // `wanted`, with "x" appended while any configuration holds an area with
    // that id: for new and duplicated areas.
    std::wstring UniqueAreaId(const std::wstring& wanted) const;

    // Configurations
    bool RemoveArea(const std::wstring& id);
    std::wstring AddProfile(const std::wstring& name, bool copyCurrent);
    bool RenameProfile(const std::wstring& id, const std::wstring& name);
    bool DeleteProfile(const std::wstring& id);
    bool SwitchProfile(const std::wstring& id);
    // The ids of the transferred areas as they stand in the target.
    std::vector<std::wstring> TransferAreas(const std::wstring& from, const std::wstring& to,
                                            const std::vector<std::wstring>& ids, bool move);

    // Usage history
    void RecordUsage(const std::wstring& path, int64_t timeMs);
    std::vector<std::wstring> UsageList(bool byCount, uint64_t max) const;

    // Items across areas
    int AddItemsToTab(const std::wstring& areaId, int tab, const std::vector<std::wstring>& paths);
    int RestoreTabItems(const std::wstring& areaId, int tab, const ClearedItems& cleared);
    bool IsItemPlaced(const std::wstring& path) const;
    // The first area of kind "items" whose title, trimmed and lower-cased,
    // equals a candidate so treated; candidates in order, empty ones skipped.
    const AreaCfg* FindItemsAreaByTitle(const std::vector<std::wstring>& candidates) const;
    // Lower-cased paths of the items of every non-portal tab of every area of
    // every configuration.
    std::set<std::wstring> PlacedItemPaths() const;

    // Rule list operations, built with the rules engine (rules/RuleOps.cpp).
    // None of them saves. New, copied, restored and changed rules are stored
    // switched off; a list of 200 rules takes no more, since the reader would
    // drop the next one.
    RuleRecord NewRule() const;
    bool InsertRuleAt(const RuleRecord& rule, size_t index);
    bool RemoveRule(const std::wstring& id, RuleRecord* removed = nullptr, size_t* index = nullptr);
    bool DuplicateRule(const std::wstring& id, std::wstring* newId = nullptr);
    bool MoveRule(const std::wstring& id, int direction);
    // The rule's position, or kNoRulePosition when a new id finds the list full.
    size_t UpsertRule(RuleRecord rule);
    bool SaveRule(const RuleRecord& rule, size_t* index = nullptr);
    bool DisableRule(const std::wstring& id);
    // Appends the rules switched off, an empty or taken id replaced; 0, or 1
    // with nothing appended when the list would then hold more than 200.
    int AddRules(const std::vector<RuleRecord>& added, int* addedCount);
    int ValidateRule(const RuleRecord& rule) const;
    bool RuleTargetValid(const RuleRecord& rule) const;
    int CheckRuleTarget(const RuleRecord& rule) const;
    int AssignToArea(const RuleRecord& rule, const std::wstring& path);
    // `placed` holds the lower-cased placed paths across a batch and is kept
    // current.
    int AssignToArea(const RuleRecord& rule, const std::wstring& path, std::set<std::wstring>& placed);

    // What a rule preview offers, built with the rules engine
    // (rules/RulePreview.cpp). None of them saves.
    int ActivateRuleFromPreview(const std::wstring& id, const PreviewResult& preview);
    // `positions` null: every match in order.
    PreviewApplyCounts ApplyPreviewMatches(const std::vector<RuleMatch>& matches,
                                           const std::vector<size_t>* positions = nullptr);
    // One assign or move match; the outcome (PreviewApplyOutcome).
    int ApplyPreviewMatch(const RuleMatch& match);
};

constexpr size_t kNoRulePosition = static_cast<size_t>(-1);

// False with a German error text when the root is not an object or comes from
// a newer schema version.
bool CheckConfigJson(const JsonValue& root, std::wstring* error = nullptr);

}  // namespace korv
