/*
 * Tests how a Config holds several configurations, of which one is active. The areas and rules of
 * the active one live in the Config itself, those of the others in their Profile records, and
 * SwitchProfile moves them between the two places. Areas marked for all configurations stay in the
 * active list whichever configuration is chosen. The tests follow ids through adding, copying,
 * deleting, switching and transferring, and often compare the serialised text before and after to
 * show that a refused or undone step left no trace.
 */
#include "ConfigTestHelpers.h"

#include "core/config/Config.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using configtest::AllAreaIdsUnique;
using configtest::Area;
using configtest::IdsOf;
using configtest::Rule;
using configtest::Tab;
using configtest::TargetOf;
using korv::AreaCfg;
using korv::Config;
using korv::Profile;
using Ids = std::vector<std::wstring>;

namespace {

// Configurations named by their ids; the first is active and holds `current`.
Config WithProfiles(const Ids& ids, std::vector<AreaCfg> current = {}) {
    // The ids must not be empty, because front() is called on them. Only the first configuration
    // gets areas; a test that needs stored ones fills profiles[i].areas itself.
    Config c;
    for (const auto& id : ids)
        c.profiles.push_back(Profile{id, L"N " + id, {}, {}});
    c.activeProfile = ids.front();
    c.areas = std::move(current);
    return c;
}

Ids ProfileIds(const Config& c) {
    Ids ids;
    for (const auto& p : c.profiles)
        ids.push_back(p.id);
    return ids;
}

// regex_match needs the whole id to fit, so area-12-3 passes, while area-1 and a renamed area-1xx
// do not. This tells freshly made copy ids from ids that were kept or extended.
bool IsCopyId(const std::wstring& id) {
    static const std::wregex pattern(L"area-[0-9]+-[0-9]+");
    return std::regex_match(id, pattern);
}

}  // namespace

TEST(Profiles, LookUps) {
    Config c = WithProfiles({L"profile-1", L"profile-2"}, {Area(L"area-1"), Area(L"area-1")});
    c.profiles[1].areas = {Area(L"area-2")};
    c.rules = {Rule(L"rule-1", L"area-1")};
    // Both areas share an id, and the title tells them apart. The lookup below compares addresses,
    // so it proves that the first one is returned, and as a pointer into the list rather than to a
    // copy.
    c.areas[1].title = L"second";

    EXPECT_EQ(c.FindArea(L"area-1"), &c.areas[0]);
    EXPECT_EQ(c.FindArea(L"AREA-1"), nullptr);
    EXPECT_EQ(c.FindArea(L"area-2"), nullptr);  // stored lists are not searched
    EXPECT_TRUE(c.AreaIdExists(L"area-2"));
    EXPECT_FALSE(c.AreaIdExists(L"area-3"));
    EXPECT_EQ(c.FindProfile(L"profile-2"), &c.profiles[1]);
    EXPECT_EQ(c.FindRule(L"rule-1"), &c.rules[0]);
    EXPECT_EQ(c.FindRule(L"Rule-1"), nullptr);
    EXPECT_EQ(c.ActiveProfileName(), L"N profile-1");
    // The active configuration resolves to the Config's own list and any other to its stored list,
    // so callers need not know which one is active.
    EXPECT_EQ(c.ProfileAreas(L"profile-1"), &c.areas);
    EXPECT_EQ(c.ProfileAreas(L"profile-2"), &c.profiles[1].areas);
    EXPECT_EQ(c.ProfileAreas(L"profile-9"), nullptr);

    c.activeProfile = L"gone";
    EXPECT_EQ(c.ActiveProfileName(), L"");
    // The const reference selects the const overload, which may only answer as if the default were
    // in place. The active id still reads "gone" afterwards.
    const Config& read = c;
    EXPECT_EQ(read.ProfileAreas(L"profile-1"), &c.areas);  // as EnsureDefaultProfile would make it
    EXPECT_EQ(c.activeProfile, L"gone");

    Config empty;
    const Config& emptyRead = empty;
    // The const call has to come first, because the non-const one below creates profile-1 in the
    // empty Config and makes it active.
    EXPECT_EQ(emptyRead.ProfileAreas(L"profile-1"), &empty.areas);
    EXPECT_EQ(empty.ProfileAreas(L"profile-1"), &empty.areas);
    EXPECT_EQ(empty.activeProfile, L"profile-1");
}

TEST(Profiles, EnsureDefaultProfile) {
    Config c;
    c.EnsureDefaultProfile();
    EXPECT_EQ(ProfileIds(c), (Ids{L"profile-1"}));
    EXPECT_EQ(c.profiles[0].name, L"Standard");
    EXPECT_EQ(c.activeProfile, L"profile-1");

    Config d = WithProfiles({L"profile-4", L"profile-2"});
    d.activeProfile = L"profile-9";
    d.EnsureDefaultProfile();
    // An active id that matches nothing falls back to the first entry of the list, not to the
    // lowest number, and no configuration is added.
    EXPECT_EQ(d.activeProfile, L"profile-4");
    EXPECT_EQ(d.profiles.size(), 2u);
}

// Number 1 is never handed out: with profile-2 and "mine" present the result is profile-3,
// although profile-1 is free. An empty Config yields profile-2, because the default profile-1 is
// created first.
TEST(Profiles, AddProfileTakesTheSmallestFreeNumberFromTwo) {
    struct Case {
        Ids existing;
        const wchar_t* expected;
    } cases[] = {
        {{L"profile-1", L"profile-3"}, L"profile-2"},
        {{L"profile-1"}, L"profile-2"},
        {{L"profile-1", L"profile-2"}, L"profile-3"},
        {{L"profile-2", L"mine"}, L"profile-3"},
        {{}, L"profile-2"},
    };
    for (const Case& k : cases) {
        Config c;
        for (const auto& id : k.existing)
            c.profiles.push_back(Profile{id, id, {}, {}});
        if (!k.existing.empty()) c.activeProfile = k.existing.front();
        // Adding must not switch. With no configurations at all, the expected active one is the
        // default that the call itself creates.
        const std::wstring before = c.profiles.empty() ? L"profile-1" : c.activeProfile;
        EXPECT_EQ(c.AddProfile(L"Neu", false), k.expected);
        EXPECT_EQ(c.profiles.back().name, L"Neu");
        EXPECT_TRUE(c.profiles.back().areas.empty());
        EXPECT_EQ(c.activeProfile, before);
    }
}

TEST(Profiles, AddProfileCopyGivesTheCopiesIdsOfTheirOwn) {
    Config c = WithProfiles({L"profile-1"},
                            {Area(L"area-1", {Tab(L"A", {L"C:\\a.txt"})}), Area(L"area-2", {}, true), Area(L"area-3")});
    // One rule aims at an area that gets copied, one at the shared area and one at nothing, which
    // are the three ways a copied rule's target can turn out.
    c.rules = {Rule(L"rule-1", L"area-3"), Rule(L"rule-2", L"area-2"), Rule(L"rule-3", L"")};
    const std::wstring id = c.AddProfile(L"Kopie", true);
    const Profile* p = c.FindProfile(id);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->areas.size(), 2u);  // the shared area is not copied
    // The id is narrowed character by character just for the failure message, which is enough for
    // ids made of plain ASCII.
    EXPECT_TRUE(IsCopyId(p->areas[0].id)) << std::string(p->areas[0].id.begin(), p->areas[0].id.end());
    EXPECT_TRUE(IsCopyId(p->areas[1].id));
    EXPECT_EQ(p->areas[0].title, c.areas[0].title);
    EXPECT_EQ(p->areas[0].tabs[0].items, c.areas[0].tabs[0].items);
    EXPECT_TRUE(AllAreaIdsUnique(c));
    // The copied rules aim at the copies; a rule on the shared area stays on it.
    ASSERT_EQ(p->rules.size(), 3u);
    // Areas 1 and 3 are copied and area-2 is skipped, so the copy of area-3 sits at index 1.
    EXPECT_EQ(TargetOf(p->rules[0]), p->areas[1].id);
    EXPECT_EQ(TargetOf(p->rules[1]), L"area-2");
    EXPECT_EQ(TargetOf(p->rules[2]), L"");
    // The originals keep their own targets; only the copied rules are redirected.
    EXPECT_EQ(TargetOf(c.rules[0]), L"area-3");
    EXPECT_EQ(IdsOf(c.areas), (Ids{L"area-1", L"area-2", L"area-3"}));
}

TEST(Profiles, RenameProfile) {
    Config c = WithProfiles({L"profile-1", L"profile-2"});
    EXPECT_FALSE(c.RenameProfile(L"profile-9", L"X"));
    // An empty name is refused and the old name stays, as the next check shows.
    EXPECT_FALSE(c.RenameProfile(L"profile-2", L""));
    EXPECT_EQ(c.profiles[1].name, L"N profile-2");
    EXPECT_TRUE(c.RenameProfile(L"profile-2", L"N profile-1"));  // names may repeat
    EXPECT_EQ(c.profiles[1].name, L"N profile-1");
}

// When the active configuration is deleted, the one before it takes over, or the next one if the
// first was deleted: p3 gives p2, p2 gives p1, and p1 gives p2. Deleting an inactive one leaves
// the active one alone, and the last remaining one cannot be deleted.
TEST(Profiles, DeleteProfileChoosesTheNeighbour) {
    struct Case {
        Ids profiles;
        const wchar_t* active;
        const wchar_t* deleted;
        bool ok;
        const wchar_t* activeAfter;
    } cases[] = {
        {{L"p1"}, L"p1", L"p1", false, L"p1"},
        {{L"p1", L"p2"}, L"p1", L"p9", false, L"p1"},
        {{L"p1", L"p2", L"p3"}, L"p1", L"p1", true, L"p2"},
        {{L"p1", L"p2", L"p3"}, L"p3", L"p3", true, L"p2"},
        {{L"p1", L"p2", L"p3"}, L"p2", L"p2", true, L"p1"},
        {{L"p1", L"p2", L"p3"}, L"p1", L"p3", true, L"p1"},
    };
    for (const Case& k : cases) {
        Config c = WithProfiles(k.profiles, {Area(L"area-of-" + k.profiles.front())});
        // Each configuration gets an area named after its owner, so the final check can tell whose
        // list was loaded. This has to happen before SwitchProfile, which moves the lists around.
        for (size_t i = 1; i < c.profiles.size(); ++i)
            c.profiles[i].areas = {Area(L"area-of-" + c.profiles[i].id)};
        ASSERT_TRUE(c.SwitchProfile(k.active));
        EXPECT_EQ(c.DeleteProfile(k.deleted), k.ok);
        EXPECT_EQ(c.activeProfile, k.activeAfter);
        EXPECT_EQ(c.profiles.size(), k.profiles.size() - (k.ok ? 1 : 0));
        if (k.ok) {
            EXPECT_EQ(c.FindProfile(k.deleted), nullptr);
        }
        // Changing the active id is not enough; the neighbour's stored areas must have been loaded
        // as well.
        EXPECT_EQ(IdsOf(c.areas), (Ids{std::wstring(L"area-of-") + k.activeAfter}));
    }
}

TEST(Profiles, DeleteProfileDropsItsBindingsAndKeepsItsSharedAreas) {
    Config c = WithProfiles({L"profile-1", L"profile-2"}, {Area(L"area-1")});
    c.profiles[1].areas = {Area(L"area-2"), Area(L"area-3", {}, true)};
    c.desktopProfiles = {{L"aa", L"profile-2"}, {L"bb", L"profile-1"}, {L"cc", L"profile-2"}};
    ASSERT_TRUE(c.DeleteProfile(L"profile-2"));
    // area-2 goes with its configuration, but area-3 is shared and moves into the active list
    // instead of being lost.
    EXPECT_EQ(IdsOf(c.areas), (Ids{L"area-1", L"area-3"}));
    EXPECT_EQ(c.desktopProfiles, (std::map<std::wstring, std::wstring>{{L"bb", L"profile-1"}}));
}

TEST(Profiles, DeleteProfileGivenAProfilesOwnIdDropsThatProfilesBindings) {
    // The id is a reference into the very list the call erases from.
    struct Case {
        size_t index;
        Ids left;
        const wchar_t* activeAfter;
        std::map<std::wstring, std::wstring> bindings;
    } cases[] = {
        {0, {L"profile-2", L"profile-3"}, L"profile-2", {{L"bb", L"profile-2"}, {L"cc", L"profile-3"}}},
        {1, {L"profile-1", L"profile-3"}, L"profile-1", {{L"aa", L"profile-1"}, {L"cc", L"profile-3"}}},
        {2, {L"profile-1", L"profile-2"}, L"profile-1", {{L"aa", L"profile-1"}, {L"bb", L"profile-2"}}},
    };
    for (const Case& k : cases) {
        Config c = WithProfiles({L"profile-1", L"profile-2", L"profile-3"}, {Area(L"area-1")});
        c.profiles[1].areas = {Area(L"area-2")};
        c.profiles[2].areas = {Area(L"area-3")};
        c.desktopProfiles = {{L"aa", L"profile-1"}, {L"bb", L"profile-2"}, {L"cc", L"profile-3"}};
        // The argument refers to the string inside the list. If it were still used after the
        // erase, index 0 would by then hold profile-2, and binding bb would be dropped instead of
        // aa.
        ASSERT_TRUE(c.DeleteProfile(c.profiles[k.index].id)) << k.index;
        EXPECT_EQ(ProfileIds(c), k.left) << k.index;
        EXPECT_EQ(c.activeProfile, k.activeAfter) << k.index;
        EXPECT_EQ(c.desktopProfiles, k.bindings) << k.index;
    }
}

TEST(Profiles, SwitchProfileSwapsAreasAndRulesAndKeepsSharedAreasLast) {
    Config c =
        WithProfiles({L"profile-1", L"profile-2"}, {Area(L"area-1"), Area(L"area-s", {}, true), Area(L"area-2")});
    c.rules = {Rule(L"rule-1", L"area-1")};
    c.profiles[1].areas = {Area(L"area-3"), Area(L"area-t", {}, true)};
    c.profiles[1].rules = {Rule(L"rule-1", L"area-3"), Rule(L"rule-2", L"area-3")};

    // The serialised text serves as a snapshot. Switching to the configuration that is already
    // active reports success but must change nothing.
    const std::wstring before = c.ToJson().ToString();
    EXPECT_TRUE(c.SwitchProfile(L"profile-1"));
    EXPECT_EQ(c.ToJson().ToString(), before);
    EXPECT_FALSE(c.SwitchProfile(L"profile-9"));

    ASSERT_TRUE(c.SwitchProfile(L"profile-2"));
    EXPECT_EQ(c.activeProfile, L"profile-2");
    // The target's own areas come first, then the shared area already on show, then the shared one
    // found in the target's stored list.
    EXPECT_EQ(IdsOf(c.areas), (Ids{L"area-3", L"area-s", L"area-t"}));
    ASSERT_EQ(c.rules.size(), 2u);
    EXPECT_EQ(TargetOf(c.rules[0]), L"area-3");
    // Only the configuration's own areas are stored back. If area-s were stored too, it would
    // exist twice after the next switch.
    EXPECT_EQ(IdsOf(c.profiles[0].areas), (Ids{L"area-1", L"area-2"}));
    EXPECT_EQ(c.profiles[0].rules.size(), 1u);
    // The stored lists of the active configuration are empty because their contents were moved; a
    // copy left behind would go stale with the first change.
    EXPECT_TRUE(c.profiles[1].areas.empty());
    EXPECT_TRUE(c.profiles[1].rules.empty());

    ASSERT_TRUE(c.SwitchProfile(L"profile-1"));
    // Switching back does not restore the first order: area-s stood between area-1 and area-2 and
    // is now behind them, and area-t has joined for good.
    EXPECT_EQ(IdsOf(c.areas), (Ids{L"area-1", L"area-2", L"area-s", L"area-t"}));
    EXPECT_EQ(IdsOf(c.profiles[1].areas), (Ids{L"area-3"}));
    EXPECT_EQ(c.profiles[1].rules.size(), 2u);
}

TEST(Profiles, RemoveAreaAndItsUndo) {
    Config c = WithProfiles({L"profile-1", L"profile-2"}, {Area(L"area-1"), Area(L"area-2"), Area(L"area-2")});
    c.profiles[1].areas = {Area(L"area-9")};
    c.areas[1].title = L"first two";
    const std::wstring before = c.ToJson().ToString();

    EXPECT_FALSE(c.RemoveArea(L"area-9"));  // inactive configurations are not searched
    EXPECT_FALSE(c.RemoveArea(L"area-7"));

    // What the undo step keeps: a copy of the record and its position.
    const AreaCfg copy = *c.FindArea(L"area-2");
    const size_t pos = static_cast<size_t>(c.FindArea(L"area-2") - c.areas.data());
    ASSERT_TRUE(c.RemoveArea(L"area-2"));
    // Only the first of the two areas with this id is removed; the title check below confirms
    // which one is left.
    EXPECT_EQ(IdsOf(c.areas), (Ids{L"area-1", L"area-2"}));
    EXPECT_NE(c.areas[1].title, L"first two");
    // The position is limited to the current size, because inserting beyond the end is undefined
    // if the list has become shorter in the meantime.
    c.areas.insert(c.areas.begin() + static_cast<std::ptrdiff_t>(std::min(pos, c.areas.size())), copy);
    EXPECT_EQ(c.ToJson().ToString(), before);
}

TEST(Profiles, TransferAreasMoveRenamesIdsInUseAnywhere) {
    Config c = WithProfiles({L"profile-1", L"profile-2", L"profile-3"},
                            {Area(L"area-1"), Area(L"area-2"), Area(L"area-s", {}, true)});
    c.profiles[1].areas = {Area(L"area-1")};
    c.profiles[2].areas = {Area(L"area-1x")};

    const Ids moved = c.TransferAreas(L"profile-1", L"profile-2", {L"area-1", L"area-s", L"area-7", L"area-2"}, true);
    // area-1 is taken in the target and area-1x in a third configuration, so an x is appended
    // twice. The shared area-s and the unknown area-7 are skipped, and the result follows the
    // order of the request.
    EXPECT_EQ(moved, (Ids{L"area-1xx", L"area-2"}));
    EXPECT_EQ(IdsOf(c.areas), (Ids{L"area-s"}));
    EXPECT_EQ(IdsOf(c.profiles[1].areas), (Ids{L"area-1", L"area-1xx", L"area-2"}));
}

TEST(Profiles, TransferAreasRefusals) {
    Config c = WithProfiles({L"profile-1", L"profile-2"}, {Area(L"area-1")});
    // An empty result is the only sign of a refusal, so the snapshot proves that nothing was
    // changed on the way to it.
    const std::wstring before = c.ToJson().ToString();
    EXPECT_TRUE(c.TransferAreas(L"profile-1", L"profile-1", {L"area-1"}, true).empty());
    EXPECT_TRUE(c.TransferAreas(L"profile-1", L"profile-9", {L"area-1"}, true).empty());
    EXPECT_TRUE(c.TransferAreas(L"profile-9", L"profile-2", {L"area-1"}, false).empty());
    EXPECT_TRUE(c.TransferAreas(L"profile-1", L"profile-2", {L"area-5"}, false).empty());
    EXPECT_EQ(c.ToJson().ToString(), before);
}

TEST(Profiles, TransferAreasCopyStartsFreshAndKeepsTheSource) {
    AreaCfg watch = Area(L"area-w", {}, true);
    watch.kind = L"stopwatch";
    watch.swElapsedMs = 5000;
    watch.swStartedAt = 17;
    watch.swLaps = {1, 2};
    AreaCfg count = Area(L"area-c");
    count.kind = L"countdown";
    count.cdEndsAt = 99;
    count.cdRemainingMs = 1234;
    Config c = WithProfiles({L"profile-1", L"profile-2"}, {watch, count});
    c.rules = {Rule(L"rule-1", L"area-c")};

    // area-c is requested twice and copied twice, each time under a new id, which makes three
    // results from two areas.
    const Ids copied = c.TransferAreas(L"profile-1", L"profile-2", {L"area-w", L"area-c", L"area-c"}, false);
    ASSERT_EQ(copied.size(), 3u);
    EXPECT_EQ(IdsOf(c.profiles[1].areas), copied);
    for (const auto& id : copied)
        EXPECT_TRUE(IsCopyId(id));
    EXPECT_TRUE(AllAreaIdsUnique(c));
    const AreaCfg& w = c.profiles[1].areas[0];
    // The copy of a shared area belongs to the target alone; if it stayed shared, it would show up
    // in every configuration next to its source.
    EXPECT_FALSE(w.allConfigs);
    EXPECT_EQ(w.swElapsedMs, 0);
    EXPECT_EQ(w.swStartedAt, 0);
    EXPECT_TRUE(w.swLaps.empty());
    const AreaCfg& cd = c.profiles[1].areas[1];
    EXPECT_EQ(cd.cdEndsAt, 0);
    // The reset value for the remaining time is -1 and not 0, unlike the other counters.
    EXPECT_EQ(cd.cdRemainingMs, -1);
    // The source and the rules stay as they were.
    EXPECT_EQ(IdsOf(c.areas), (Ids{L"area-w", L"area-c"}));
    EXPECT_EQ(c.areas[0].swElapsedMs, 5000);
    EXPECT_TRUE(c.areas[0].allConfigs);
    // Rules do not travel with a transferred area, even though rule-1 aims at one of those copied.
    EXPECT_TRUE(c.profiles[1].rules.empty());
}

TEST(Profiles, TransferAreasUndoRestoresBothConfigurations) {
    Config c = WithProfiles({L"profile-1", L"profile-2"}, {Area(L"area-1"), Area(L"area-2")});
    c.profiles[1].areas = {Area(L"area-3")};
    const std::wstring before = c.ToJson().ToString();

    // Undo of a move: the ids as returned are moved back.
    const Ids moved = c.TransferAreas(L"profile-2", L"profile-1", {L"area-3"}, true);
    EXPECT_EQ(IdsOf(c.areas), (Ids{L"area-1", L"area-2", L"area-3"}));
    // The id area-3 is free again once the area has left profile-2, so the move back needs no
    // renaming and returns the same ids.
    EXPECT_EQ(c.TransferAreas(L"profile-1", L"profile-2", moved, true), moved);
    EXPECT_EQ(c.ToJson().ToString(), before);

    // Undo of a copy: the returned ids are removed from the target again.
    const Ids copied = c.TransferAreas(L"profile-1", L"profile-2", {L"area-1", L"area-2"}, false);
    ASSERT_EQ(copied.size(), 2u);
    // profile-2 is inactive, so this is its stored list. The ids returned by the copy are enough
    // to find the areas again, because none of them is used elsewhere in the Config.
    auto& target = *c.ProfileAreas(L"profile-2");
    std::erase_if(target,
                  [&](const AreaCfg& a) { return std::find(copied.begin(), copied.end(), a.id) != copied.end(); });
    EXPECT_EQ(c.ToJson().ToString(), before);
}
