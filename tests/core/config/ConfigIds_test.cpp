/*
 * These tests check how area and profile ids are made unique and safe when a configuration is
 * read. Most feed a JSON document to ReadConfig, then compare the ids in list order and whatever
 * refers to them: rule targets, noteQuickArea, activeProfile and desktopProfiles. An id that has
 * to change must take its references along, or a rule would point at the wrong area. The remaining
 * tests build a Config or a FreshIdSource by hand and call the id functions directly, so no repair
 * on reading comes before the call under test.
 */
#include "ConfigTestHelpers.h"

#include "core/config/Config.h"
#include "core/config/ConfigIds.h"
#include "core/config/Ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using configtest::AllAreaIdsUnique;
using configtest::Area;
using configtest::IdsOf;
using configtest::ReadConfig;
using configtest::Rule;
using configtest::TargetOf;
using korv::Config;
using Ids = std::vector<std::wstring>;

// The second "area-1" becomes "area-3", not "area-2", because the third area already holds
// "area-2" and keeps it. Rules and noteQuickArea can't tell the two holders apart, so they stay
// with the first.
TEST(ConfigIds, RepeatedAreaIdsInOneListAreRenumberedAfterTheFirst) {
    const Config c = ReadConfig(
        LR"({
        "noteQuickArea": "area-1",
        "areas": [{"id": "area-1", "title": "first"}, {"id": "area-1", "title": "second"}, {"id": "area-2"}],
        "rules": [{"id": "rule-1", "targetArea": "area-1"}]
    })");
    EXPECT_EQ(IdsOf(c.areas), (Ids{L"area-1", L"area-3", L"area-2"}));
    EXPECT_EQ(c.areas[0].title, L"first");
    EXPECT_EQ(TargetOf(c.rules[0]), L"area-1");
    EXPECT_EQ(c.noteQuickArea, L"area-1");
}

TEST(ConfigIds, AreaIdsRepeatedAcrossConfigurationsAreRenumberedWithTheirRules) {
    // Stored configurations whose areas lack ids get "area-1", "area-2"...
    // again; they also repeat ids of the current areas.
    const Config c = ReadConfig(
        LR"({
        "areas": [{"id": "area-1"}, {"id": "area-2"}],
        "rules": [{"id": "rule-1", "targetArea": "area-2"}],
        "profiles": [
            {"id": "profile-1"},
            {"id": "profile-2", "areas": [{"title": "no id"}, {"id": "area-2"}, {"id": "area-2"}, {"id": "area-9"}],
             "rules": [{"id": "rule-1", "targetArea": "area-2"}, {"id": "rule-2", "targetArea": "area-9"},
                       {"id": "rule-3", "targetArea": "area-1"}, {"id": "rule-4", "name": "move"}]},
            {"id": "profile-3", "areas": [{"id": "area-9"}], "rules": [{"id": "rule-1", "targetArea": "area-9"}]}
        ],
        "activeProfile": "profile-1"
    })");
    // Uniqueness spans the current areas and the stored ones together, so the per-list checks
    // below also depend on which numbers the earlier lists used up.
    EXPECT_TRUE(AllAreaIdsUnique(c));
    EXPECT_EQ(IdsOf(c.areas), (Ids{L"area-1", L"area-2"}));
    EXPECT_EQ(TargetOf(c.rules[0]), L"area-2");

    const auto& p2 = c.profiles[1];
    // area-1 and area-2 are taken by the current areas, area-9 stays in place.
    EXPECT_EQ(IdsOf(p2.areas), (Ids{L"area-3", L"area-4", L"area-5", L"area-9"}));
    EXPECT_EQ(p2.areas[0].title, L"no id");
    // Rules follow their own configuration's first area of the id.
    EXPECT_EQ(TargetOf(p2.rules[0]), L"area-4");
    EXPECT_EQ(TargetOf(p2.rules[1]), L"area-9");
    // The area without an id stood in as "area-1" within its own list, so a rule aiming at
    // "area-1" means that area. When it is renumbered to "area-3", the rule goes along instead of
    // landing on the current "area-1".
    EXPECT_EQ(TargetOf(p2.rules[2]), L"area-3");
    EXPECT_EQ(p2.rules[3].id, L"rule-4");
    EXPECT_TRUE(p2.rules[3].targetArea.empty());

    // By now 1 to 5 and 9 are in use, so the repeated "area-9" gets the lowest gap, "area-6".
    const auto& p3 = c.profiles[2];
    EXPECT_EQ(IdsOf(p3.areas), (Ids{L"area-6"}));
    EXPECT_EQ(TargetOf(p3.rules[0]), L"area-6");
}

// With allConfigs set, the current area still wins the clash. The stored area changes to "area-2",
// and the rule stored beside it follows its own area rather than the shared one.
TEST(ConfigIds, SharedAreaKeepsItsIdOverAStoredAreaOfTheSameId) {
    const Config c = ReadConfig(
        LR"({
        "areas": [{"id": "area-1", "allConfigs": true}],
        "profiles": [{"id": "profile-1"}, {"id": "profile-2", "areas": [{"id": "area-1", "title": "own"}],
                      "rules": [{"id": "rule-1", "targetArea": "area-1"}]}],
        "activeProfile": "profile-1"
    })");
    EXPECT_EQ(c.areas[0].id, L"area-1");
    EXPECT_EQ(c.profiles[1].areas[0].id, L"area-2");
    EXPECT_EQ(c.profiles[1].areas[0].title, L"own");
    EXPECT_EQ(TargetOf(c.profiles[1].rules[0]), L"area-2");
}

TEST(ConfigIds, LoadedAreasGiveWayToTheIdsOfStoredConfigurations) {
    const Config c = ReadConfig(
        LR"({
        "areas": [{"id": "area-1"}, {"id": "area-2"}],
        "profiles": [{"id": "profile-1"}, {"id": "profile-2", "areas": [{"id": "area-3"}, {"id": "notes-7"}]}],
        "activeProfile": "profile-1"
    })");
    // The stored profile-2 holds "notes-7" and "area-3", so those two loaded areas must change.
    // "area-1" may stay although a current area has it, since the loaded list takes that area's
    // place. New numbers start at 4: "area-1" and "area-3" are in use, and "area-2" of the current
    // areas isn't handed out either.
    std::vector<korv::AreaCfg> loaded = {Area(L"notes-7"), Area(L"area-1"), Area(L"area-3"), Area(L"area-9")};
    loaded[0].title = L"geladen";
    korv::RenumberAreasHeldElsewhere(c, loaded);
    // The areas being replaced hold no id that the loaded ones must give up.
    EXPECT_EQ(IdsOf(loaded), (Ids{L"area-4", L"area-1", L"area-5", L"area-9"}));
    EXPECT_EQ(loaded[0].title, L"geladen");
}

// Path-like ids and the Windows device name CON fail IsSafeIdComponent and are replaced. B gets
// "profile-2" from its position. The repeat C skips 3, which E holds, and takes "profile-4", so
// CON in fourth place moves on to "profile-5".
TEST(ConfigIds, ConfigurationIdsAreMadeSafeAndUnique) {
    const Config c = ReadConfig(
        LR"({
        "profiles": [{"id": "profile-1", "name": "A"}, {"id": "..\\..\\x", "name": "B"}, {"id": "profile-1", "name": "C"},
                     {"id": "CON", "name": "D"}, {"id": "profile-3", "name": "E"}],
        "activeProfile": "..\\..\\x",
        "desktopProfiles": {"aa": "..\\..\\x", "bb": "profile-1", "cc": "CON"}
    })");
    Ids ids;
    std::vector<std::wstring> names;
    for (const auto& p : c.profiles) {
        ids.push_back(p.id);
        names.push_back(p.name);
        EXPECT_TRUE(korv::IsSafeIdComponent(p.id));
    }
    EXPECT_EQ(ids, (Ids{L"profile-1", L"profile-2", L"profile-4", L"profile-5", L"profile-3"}));
    EXPECT_EQ(names, (Ids{L"A", L"B", L"C", L"D", L"E"}));
    // References to an unsafe id follow it; a repeated safe id stays with its
    // first holder.
    EXPECT_EQ(c.activeProfile, L"profile-2");
    const std::map<std::wstring, std::wstring> bindings{
        {L"aa", L"profile-2"}, {L"bb", L"profile-1"}, {L"cc", L"profile-5"}};
    EXPECT_EQ(c.desktopProfiles, bindings);
}

// A free id comes back unchanged; a held one grows by an "x" until nobody has it. "area-7" needs
// two rounds, since the stored profile-2 also holds "area-7x".
TEST(ConfigIds, UniqueAreaIdLooksAtEveryConfiguration) {
    Config c;
    c.areas = {Area(L"area-5")};
    c.profiles = {{L"profile-1", L"A", {}, {}}, {L"profile-2", L"B", {Area(L"area-7"), Area(L"area-7x")}, {}}};
    c.activeProfile = L"profile-1";
    struct Case {
        const wchar_t* wanted;
        const wchar_t* got;
    } cases[] = {{L"area-6", L"area-6"}, {L"area-5", L"area-5x"}, {L"area-7", L"area-7xx"}};
    for (const Case& k : cases)
        EXPECT_EQ(c.UniqueAreaId(k.wanted), k.got);
}

// The unsafe area is second, but "area-2" is held, so it gets "area-1". The one without an id is
// third, but "area-3" is held, so it gets "area-4".
TEST(ConfigIds, StandInIdsNeverTakeAnIdTheDocumentGaveAnotherArea) {
    // An area whose stored id is missing or unsafe stands in as "area-" + its
    // position; where another area of the document holds that id, the holder
    // keeps it, and references to the unsafe id follow the stand-in.
    const std::wstring areas =
        LR"([{"id": "area-2", "title": "holds 2"}, {"id": "..\\x", "title": "unsafe"},
             {"title": "no id"}, {"id": "area-3", "title": "holds 3"}])";
    const std::wstring rules =
        LR"([{"id": "rule-1", "targetArea": "..\\x"}, {"id": "rule-2", "targetArea": "area-2"},
             {"id": "rule-3", "targetArea": "area-3"}])";
    // The unsafe id must reach the parser spelled alike in both places: the raw strings write the
    // JSON escape as two backslashes, while this ordinary literal needs four for the same text.
    const Config c = ReadConfig(L"{\"noteQuickArea\": \"..\\\\x\", \"areas\": " + areas + L", \"rules\": " + rules +
                                L", \"profiles\": [{\"id\": \"profile-1\"}, {\"id\": \"profile-2\", \"areas\": " +
                                areas + L", \"rules\": " + rules + L"}], \"activeProfile\": \"profile-1\"}");
    EXPECT_TRUE(AllAreaIdsUnique(c));

    // Targets are compared with the ids at list positions rather than with literals, so the same
    // check serves the current list and the stored one, whose ids have to differ. A failed ASSERT
    // here leaves only the lambda, not the test.
    auto check = [](const std::vector<korv::AreaCfg>& list, const std::vector<korv::RuleRecord>& ruleList,
                    const char* where) {
        ASSERT_EQ(list.size(), 4u) << where;
        EXPECT_EQ(list[0].title, L"holds 2") << where;
        EXPECT_EQ(list[3].title, L"holds 3") << where;
        ASSERT_EQ(ruleList.size(), 3u) << where;
        EXPECT_EQ(TargetOf(ruleList[0]), list[1].id) << where;
        EXPECT_EQ(TargetOf(ruleList[1]), list[0].id) << where;
        EXPECT_EQ(TargetOf(ruleList[2]), list[3].id) << where;
    };
    check(c.areas, c.rules, "current");
    EXPECT_EQ(IdsOf(c.areas), (Ids{L"area-2", L"area-1", L"area-4", L"area-3"}));
    EXPECT_EQ(c.noteQuickArea, L"area-1");
    check(c.profiles[1].areas, c.profiles[1].rules, "stored");
}

// An id without the prefix, such as "other", uses up no number. Ids handed out count as taken too,
// so the second call goes on to 3 instead of giving 1 again.
TEST(ConfigIds, FreshIdsFillTheGapsInOrder) {
    korv::FreshIdSource fresh(L"area-");
    for (const wchar_t* id : {L"area-2", L"area-4", L"area-5", L"other"})
        fresh.Take(id);
    EXPECT_EQ(fresh.Next(), L"area-1");
    EXPECT_EQ(fresh.Next(), L"area-3");
    // Taken after the search passed it: still never handed out.
    fresh.Take(L"area-7");
    EXPECT_EQ(fresh.Next(), L"area-6");
    EXPECT_EQ(fresh.Next(), L"area-8");
}

TEST(ConfigIds, RepairsOfManyIdsPickTheSmallestFreeNumbersInListOrder) {
    // Repeats among holders of scattered numbers: each repeat takes the
    // smallest number free at its turn, across the current and stored lists.
    const Config c = ReadConfig(
        LR"({
        "areas": [{"id": "area-3"}, {"id": "area-3"}, {"id": "area-3"}, {"id": "area-6"}, {"id": "area-6"}],
        "profiles": [
            {"id": "a/b"}, {"id": "profile-2"}, {"id": "c:d"}, {"id": "profile-2"}, {"id": "e*f"},
            {"id": "profile-7", "areas": [{"id": "area-6"}, {"id": "x/y"}, {"id": "area-3"}]}
        ],
        "activeProfile": "c:d",
        "desktopProfiles": {"aa": "e*f", "bb": "profile-2"}
    })");
    // "area-2" is the stand-in of "x/y" (its position) in the stored list.
    EXPECT_EQ(IdsOf(c.areas), (Ids{L"area-3", L"area-1", L"area-4", L"area-6", L"area-5"}));
    Ids profileIds;
    for (const auto& p : c.profiles)
        profileIds.push_back(p.id);
    // The unsafe profile ids sit at positions 1, 3 and 5 and take those numbers, which leaves
    // "profile-4" as the lowest free one for the repeated "profile-2".
    EXPECT_EQ(profileIds, (Ids{L"profile-1", L"profile-2", L"profile-3", L"profile-4", L"profile-5", L"profile-7"}));
    EXPECT_EQ(c.activeProfile, L"profile-3");
    EXPECT_EQ(c.desktopProfiles, (std::map<std::wstring, std::wstring>{{L"aa", L"profile-5"}, {L"bb", L"profile-2"}}));
    EXPECT_EQ(IdsOf(c.profiles[5].areas), (Ids{L"area-7", L"area-2", L"area-8"}));
    EXPECT_TRUE(AllAreaIdsUnique(c));
}

TEST(ConfigIds, ThousandsOfRepeatedIdsAreNumberedInTurn) {
    std::wstring doc = L"{\"areas\": [";
    for (int i = 0; i < 3000; ++i)
        doc += std::wstring(i ? L"," : L"") + (i % 3 == 2 ? L"{\"id\": \"x/1\"}" : L"{\"id\": \"area-1\"}");
    doc += L"]}";
    const Config c = ReadConfig(doc);
    ASSERT_EQ(c.areas.size(), 3000u);
    // Position i (from 0) holds area-(i + 1): the repeats and the stand-ins,
    // whose own numbers are their positions, come out in list order.
    for (size_t i = 0; i < c.areas.size(); ++i)
        ASSERT_EQ(c.areas[i].id, L"area-" + std::to_wstring(i + 1)) << i;
}

// Only areas that are new to the current list count: "area-s" and "area-t" make 2. The stored copy
// of "area-1" is dropped because the current list has that id, and of the two "area-s" copies the
// first one met supplies the title.
TEST(ConfigIds, SharedAreaStoredInTwoConfigurationsIsGatheredOnce) {
    Config c;
    c.areas = {Area(L"area-1")};
    c.profiles = {{L"profile-1", L"A", {}, {}},
                  {L"profile-2", L"B", {Area(L"area-s", {}, true), Area(L"area-1", {}, true)}, {}},
                  {L"profile-3", L"C", {Area(L"area-s", {}, true), Area(L"area-t", {}, true)}, {}}};
    c.profiles[1].areas[0].title = L"first";
    c.activeProfile = L"profile-1";
    EXPECT_EQ(c.GatherSharedAreas(), 2);
    EXPECT_EQ(IdsOf(c.areas), (Ids{L"area-1", L"area-s", L"area-t"}));
    EXPECT_EQ(c.areas[1].title, L"first");
    EXPECT_TRUE(c.profiles[1].areas.empty());
    EXPECT_TRUE(c.profiles[2].areas.empty());
}
