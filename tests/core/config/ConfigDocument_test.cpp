/*
 * Pins the JSON form of the configuration in both directions: which keys are written and in what
 * order, and what becomes of missing, mistyped or out-of-range values on reading. Text is parsed
 * to a JsonValue, turned into a Config and often written back, so that comparing texts covers the
 * whole path. Reading is lenient with single values, which fall back, are clamped or are dropped,
 * but a root that is no object or a newer schema version fails the whole read. After reading, the
 * record is normalised: ids become unique, an active profile exists, and areas shared by all
 * configurations move to the current list.
 */
#include "ConfigTestHelpers.h"

#include "core/config/Config.h"

#include <gtest/gtest.h>

#include <string>

using configtest::ParseJson;
using configtest::ReadConfig;
using korv::Config;
using korv::JsonValue;

namespace {

// The indented form takes in key order and the presence of keys, so one text comparison checks
// both.
std::wstring Pretty(const Config& c) { return c.ToJson().ToString(true); }

// Converts character by character, which suits the plain ASCII members printed in failure messages
// but would garble other text.
std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

}  // namespace

// The whole text is compared, so a new key, a changed default or a different order shows up here.
// The empty areas, profiles and desktopProfiles are written too, whereas optional keys at their
// default are absent.
TEST(ConfigDocument, DefaultRecordWritesTheKeysInOrder) {
    const std::wstring expected =
        LR"json({
  "schemaVersion": 5,
  "language": "de",
  "peekHotkey": "ctrl+alt+space",
  "peekFallback": "ctrl+shift+space",
  "searchHotkey": "ctrl+alt+f",
  "focusHotkey": "ctrl+alt+b",
  "snippetHotkey": "ctrl+alt+t",
  "noteHotkey": "ctrl+alt+n",
  "noteFallback": "ctrl+shift+n",
  "snippetExpand": false,
  "snippetExpandExclude": "keepass.exe\nkeepassxc.exe\n1password.exe\nbitwarden.exe\nmstsc.exe\nvmconnect.exe",
  "grid": 0,
  "itemsAlpha": 255,
  "otherAlpha": 255,
  "defaultLayout": "standard",
  "logLevel": "info",
  "autostart": true,
  "wizardDone": true,
  "areas": [],
  "profiles": [],
  "activeProfile": "",
  "desktopProfiles": {}
})json";
    EXPECT_EQ(Pretty(Config()), expected);
    // The raw literal above shows each separator as a backslash and an n, but in memory it is one
    // line feed: six names with 72 characters in all plus five separators make 77.
    EXPECT_EQ(Config().snippetExpandExclude.size(), 77u);
}

namespace {

// Every kind of record, written as the writer writes it.
const std::wstring& FullDocument() {
    // Built once and alive until the program ends, so references and pointers to it stay valid.
    // Optional keys hold values away from their defaults, because the writer would leave them out
    // otherwise and the text would not come back the same. For the same reason the active
    // profile-1 carries no lists of its own.
    static const std::wstring doc =
        LR"json({
  "schemaVersion": 5,
  "language": "en",
  "peekHotkey": "ctrl+shift+p",
  "peekFallback": "alt+p",
  "searchHotkey": "win+f",
  "focusHotkey": "ctrl+alt+q",
  "snippetHotkey": "ctrl+alt+s",
  "noteHotkey": "ctrl+alt+m",
  "noteFallback": "ctrl+shift+m",
  "noteQuickArea": "area-1",
  "noteQuickSource": true,
  "snippetExpand": true,
  "snippetExpandExclude": "keepass.exe\nputty.exe",
  "grid": 16,
  "itemsAlpha": 200,
  "otherAlpha": 180,
  "bgDim": 40,
  "itemsHover": false,
  "hintRemoveShown": true,
  "introShown": true,
  "defaultLayout": "ocean",
  "logLevel": "debug",
  "autostart": false,
  "wizardDone": false,
  "areas": [
    {
      "id": "area-1",
      "title": "Büro",
      "x": 26,
      "y": 26,
      "w": 326,
      "h": 355,
      "rolledUp": false,
      "color": 0,
      "layout": "standard",
      "tint": 0,
      "iconSize": "medium",
      "activeTab": 0,
      "tabs": [
        {
          "title": "Tab 1",
          "items": [
            "C:\\Users\\u\\Desktop\\A.txt"
          ],
          "names": {
            "c:\\users\\u\\desktop\\a.txt": "Alpha"
          }
        }
      ]
    },
    {
      "id": "area-9",
      "title": "Überall",
      "x": -40,
      "y": 10,
      "w": 200,
      "h": 120,
      "rolledUp": true,
      "color": 1193046,
      "layout": "paper",
      "tint": 0,
      "iconSize": "small",
      "allConfigs": true,
      "activeTab": 0,
      "tabs": [
        {
          "title": "Eingang",
          "portal": "::recent",
          "items": []
        }
      ]
    }
  ],
  "rules": [
    {
      "id": "rule-1",
      "name": "PDF",
      "active": true,
      "mode": "auto",
      "action": "assign",
      "targetArea": "area-1",
      "when": {
        "op": "and",
        "items": [
          {
            "c": "extension",
            "v": "pdf"
          }
        ]
      }
    }
  ],
  "ruleInput": {
    "desktop": false,
    "folders": [
      "D:\\Inbox"
    ]
  },
  "ruleCategories": {
    "pdf": "pdf",
    "xlsx": "tables"
  },
  "usage": [
    {
      "p": "C:\\x.txt",
      "t": 1700000000000,
      "n": 3
    },
    {
      "p": "C:\\y.txt",
      "t": 1700000000500,
      "n": 1
    }
  ],
  "profiles": [
    {
      "id": "profile-1",
      "name": "Standard"
    },
    {
      "id": "profile-2",
      "name": "Arbeit",
      "areas": [
        {
          "id": "area-5",
          "title": "Projekte",
          "x": 100,
          "y": 100,
          "w": 300,
          "h": 200,
          "rolledUp": false,
          "color": 0,
          "layout": "standard",
          "tint": 0,
          "iconSize": "large",
          "listView": true,
          "activeTab": 0,
          "tabs": [
            {
              "title": "Tab 1",
              "items": []
            }
          ]
        }
      ],
      "rules": [
        {
          "id": "rule-1",
          "name": "",
          "active": false,
          "mode": "suggest",
          "action": "assign",
          "targetArea": "area-5",
          "when": {
            "c": "screenshot"
          }
        }
      ]
    }
  ],
  "activeProfile": "profile-1",
  "desktopProfiles": {
    "0123456789abcdef0123456789abcdef": "profile-1",
    "fedcba9876543210fedcba9876543210": "profile-2"
  }
})json";
    return doc;
}

}  // namespace

TEST(ConfigDocument, FullDocumentReadsAndWritesBackIdentically) {
    const std::wstring& doc = FullDocument();
    const Config c = ReadConfig(doc);
    // Equal text means that nothing was lost, reordered or corrected on the way, which holds just
    // for a document that is already in the writer's form.
    EXPECT_EQ(Pretty(c), doc);
    EXPECT_EQ(c.rules.size(), 1u);
    EXPECT_EQ(c.profiles.at(1).areas.size(), 1u);
}

// The loader moves the items out of the document it drops; a caller that
// keeps its document reads the same record and finds the document unchanged.
TEST(ConfigDocument, KeptAndDroppedDocumentsReadTheSame) {
    // Full of entries the reader has to drop or repair: an empty path, a number among the paths,
    // items under a portal tab, a text in place of a list, an unusable area id that a rule refers
    // to, and an area id used twice.
    const std::wstring items =
        LR"json({"schemaVersion": 5, "areas": [
      {"id": "area-1", "tabs": [
        {"title": "A", "items": ["C:\\a.txt", "", 7, "C:\\Ordner \u00e4\\b.txt", "C:\\a.txt"],
         "names": {"C:\\A.TXT": "Erste"}},
        {"title": "P", "portal": "::recent", "items": ["C:\\kept-unread.txt"]},
        {"title": "B", "items": "no list"}]},
      {"id": "bad id/..", "tabs": [{"items": ["D:\\x"]}]},
      {"id": "area-1", "tabs": [{"items": ["E:\\y"]}]}],
    "rules": [{"id": "rule-1", "action": "assign", "targetArea": "bad id/..", "when": {"c": "x"}}],
    "profiles": [{"id": "profile-1", "name": "Eins"},
      {"id": "profile-2", "name": "Zwei", "areas": [{"id": "area-7", "tabs": [{"items": ["F:\\z"]}]}]}],
    "activeProfile": "profile-1"})json";
    for (const std::wstring* text : {&FullDocument(), &items}) {
        // Being const, this document cannot be moved from, so reading it has to copy the items.
        const JsonValue kept = ParseJson(*text);
        const std::wstring keptText = kept.ToString();
        Config fromKept;
        ASSERT_TRUE(Config::FromJson(kept, fromKept));
        // Would differ if reading had taken strings out of the document.
        EXPECT_EQ(kept.ToString(), keptText);

        JsonValue dropped = ParseJson(*text);
        Config fromDropped;
        // The move lets the reader take the strings over. The document must not be read after
        // this, so the comparison uses the two resulting records.
        ASSERT_TRUE(Config::FromJson(std::move(dropped), fromDropped));
        EXPECT_EQ(Pretty(fromDropped), Pretty(fromKept));
    }
    Config c;
    ASSERT_TRUE(Config::FromJson(ParseJson(items), c));
    ASSERT_EQ(c.areas.size(), 3u);
    // The empty text and the number 7 are gone, but the second C:\a.txt stays: reading does not
    // remove duplicates.
    EXPECT_EQ(c.areas[0].tabs[0].items,
              (std::vector<std::wstring>{L"C:\\a.txt", L"C:\\Ordner \u00e4\\b.txt", L"C:\\a.txt"}));
    // The document spells the key C:\A.TXT; it is found because keys are lower-cased on reading.
    EXPECT_EQ(c.areas[0].tabs[0].DisplayName(L"c:\\a.txt"), L"Erste");
    // Items stored under a portal tab are ignored.
    EXPECT_TRUE(c.areas[0].tabs[1].items.empty());
    // The unusable id is replaced by area-2, and the rule that named the old id has to follow, as
    // checked below; otherwise it would point at no area.
    EXPECT_EQ(c.areas[1].id, L"area-2");
    EXPECT_EQ(c.areas[1].tabs[0].items, std::vector<std::wstring>{L"D:\\x"});
    EXPECT_EQ(c.rules.at(0).targetArea, L"area-2");
    // The first area keeps area-1 and the repeated one moves on. Which id it gets is left open
    // here.
    EXPECT_NE(c.areas[2].id, L"area-1");
    EXPECT_EQ(c.profiles.at(1).areas.at(0).tabs.at(0).items, std::vector<std::wstring>{L"F:\\z"});
}

// The old version number 3 is raised to 5, and a document without profiles gets one that is also
// made active, so later code finds a valid active profile.
TEST(ConfigDocument, UnknownKeysAreDroppedAndTheRecordIsNormalised) {
    const Config c = ReadConfig(LR"({"future": 1, "schemaVersion": 3, "readOnlyNewer": true})");
    const std::wstring text = Pretty(c);
    EXPECT_EQ(text.find(L"future"), std::wstring::npos);
    // The shared beginning covers both read-only flags. They describe the running program's state
    // and are not stored, so a document cannot set them either.
    EXPECT_EQ(text.find(L"readOnly"), std::wstring::npos);
    EXPECT_EQ(c.schemaVersion, 5);
    EXPECT_FALSE(c.readOnlyNewer);
    ASSERT_EQ(c.profiles.size(), 1u);
    EXPECT_EQ(c.profiles[0].id, L"profile-1");
    EXPECT_EQ(c.profiles[0].name, L"Standard");
    EXPECT_EQ(c.activeProfile, L"profile-1");
}

// Ranges are 0 to 200 for the grid, 0 to 255 for the two alphas and 0 to 100 for bgDim. Fractions
// are cut off first, so 12.9 gives 12 and 254.99 gives 254. A value of the wrong type counts as
// missing and gives the default: null leaves itemsAlpha at 255, and the text 8 leaves the grid at
// 0. The border is sharp: 2147483647.9 still fits an int once cut and clamps to 200, whereas
// 2147483648 does not fit and ends at 0.
TEST(ConfigDocument, NumbersAreClampedToTheirRanges) {
    struct Case {
        const wchar_t* member;
        // A pointer to member lets one table reach different fields; the loop applies it to the
        // record just read.
        int Config::*field;
        int expected;
    } cases[] = {
        {LR"("grid": -5)", &Config::grid, 0},
        {LR"("grid": 500)", &Config::grid, 200},
        {LR"("grid": 12.9)", &Config::grid, 12},
        // Beyond the int range GetInt gives INT_MIN, which the clamp lifts to
        // the low end, as for every int key of the document.
        {LR"("grid": 1e10)", &Config::grid, 0},
        {LR"("grid": 3e9)", &Config::grid, 0},
        {LR"("grid": -1e10)", &Config::grid, 0},
        {LR"("grid": 1e300)", &Config::grid, 0},
        {LR"("grid": 2147483647.9)", &Config::grid, 200},
        {LR"("grid": 2147483648)", &Config::grid, 0},
        {LR"("itemsAlpha": 3e9)", &Config::itemsAlpha, 0},
        {LR"("itemsAlpha": -2147483648.5)", &Config::itemsAlpha, 0},
        {LR"("otherAlpha": 254.99)", &Config::otherAlpha, 254},
        {LR"("otherAlpha": 1e300)", &Config::otherAlpha, 0},
        {LR"("bgDim": 1e10)", &Config::bgDim, 0},
        {LR"("bgDim": 99.9)", &Config::bgDim, 99},
        {LR"("grid": "8")", &Config::grid, 0},
        {LR"("grid": true)", &Config::grid, 0},
        {LR"("itemsAlpha": -1)", &Config::itemsAlpha, 0},
        {LR"("itemsAlpha": 256)", &Config::itemsAlpha, 255},
        {LR"("itemsAlpha": null)", &Config::itemsAlpha, 255},
        {LR"("itemsAlpha": 17)", &Config::itemsAlpha, 17},
        {LR"("otherAlpha": 999)", &Config::otherAlpha, 255},
        {LR"("otherAlpha": [1])", &Config::otherAlpha, 255},
        {LR"("bgDim": 150)", &Config::bgDim, 100},
        {LR"("bgDim": -3)", &Config::bgDim, 0},
        {LR"("bgDim": 35)", &Config::bgDim, 35},
    };
    for (const Case& k : cases) {
        const Config c = ReadConfig(std::wstring(L"{") + k.member + L"}");
        EXPECT_EQ(c.*k.field, k.expected) << Narrow(k.member);
    }
}

// Each text has its own rule. The log level is lower-cased and then checked against the known
// ones, while the layout must match exactly, so Ocean falls back to standard. An overlong
// noteQuickArea is dropped entirely, but an overlong exclude list is cut to its first 4000
// characters. A mistyped exclude list gives the default, whereas an empty text is a valid choice
// and stays empty.
TEST(ConfigDocument, TextsFallBackOrAreCut) {
    // The longest id that is kept; one more character empties the field.
    const std::wstring s64(64, L'a');
    const std::wstring s65(65, L'a');
    const std::wstring s5000(5000, L'k');
    struct Case {
        std::wstring member;
        std::wstring Config::*field;
        std::wstring expected;
    } cases[] = {
        {LR"("logLevel": "WARN")", &Config::logLevel, L"warn"},
        {LR"("logLevel": "Off")", &Config::logLevel, L"off"},
        {LR"("logLevel": "verbose")", &Config::logLevel, L"info"},
        {LR"("logLevel": 3)", &Config::logLevel, L"info"},
        {LR"("defaultLayout": "ocean")", &Config::defaultLayout, L"ocean"},
        {LR"("defaultLayout": "Ocean")", &Config::defaultLayout, L"standard"},
        {LR"("defaultLayout": "")", &Config::defaultLayout, L"standard"},
        {LR"("defaultLayout": 4)", &Config::defaultLayout, L"standard"},
        {L"\"noteQuickArea\": \"" + s64 + L"\"", &Config::noteQuickArea, s64},
        {L"\"noteQuickArea\": \"" + s65 + L"\"", &Config::noteQuickArea, L""},
        {L"\"snippetExpandExclude\": \"" + s5000 + L"\"", &Config::snippetExpandExclude, s5000.substr(0, 4000)},
        {LR"("snippetExpandExclude": false)", &Config::snippetExpandExclude, Config().snippetExpandExclude},
        {LR"("snippetExpandExclude": "")", &Config::snippetExpandExclude, L""},
        // The language and the hotkeys are taken as they stand.
        {LR"("language": "fr")", &Config::language, L"fr"},
        {LR"("language": 7)", &Config::language, L"de"},
        {LR"("peekHotkey": "not a hotkey")", &Config::peekHotkey, L"not a hotkey"},
        {LR"("noteFallback": {})", &Config::noteFallback, L"ctrl+shift+n"},
        {LR"("activeProfile": 1)", &Config::activeProfile, L"profile-1"},
    };
    for (const Case& k : cases) {
        const Config c = ReadConfig(L"{" + k.member + L"}");
        // Cuts the member for the message, since one of them holds 5000 characters.
        EXPECT_EQ(c.*k.field, k.expected) << Narrow(k.member.substr(0, 60));
    }
}

// Just JSON true and false are accepted. The number 0, the text false and null count as missing,
// so wizardDone stays true for 0 and noteQuickSource stays false for 1. An empty member gives the
// document {}, which shows the plain default.
TEST(ConfigDocument, FlagsTakeTheirDefaultsWhenMissingOrMistyped) {
    struct Case {
        const wchar_t* member;
        bool Config::*field;
        bool expected;
    } cases[] = {
        {L"", &Config::wizardDone, true},
        {LR"("wizardDone": false)", &Config::wizardDone, false},
        {LR"("wizardDone": 0)", &Config::wizardDone, true},
        {L"", &Config::autostart, true},
        {LR"("autostart": "false")", &Config::autostart, true},
        {LR"("itemsHover": false)", &Config::itemsHover, false},
        {LR"("itemsHover": null)", &Config::itemsHover, true},
        {LR"("noteQuickSource": 1)", &Config::noteQuickSource, false},
        {LR"("snippetExpand": true)", &Config::snippetExpand, true},
        {LR"("introShown": true)", &Config::introShown, true},
        {LR"("hintRemoveShown": "yes")", &Config::hintRemoveShown, false},
    };
    for (const Case& k : cases) {
        const Config c = ReadConfig(std::wstring(L"{") + k.member + L"}");
        EXPECT_EQ(c.*k.field, k.expected) << Narrow(k.member);
    }
}

// Leaving these keys out loses nothing, because the reader puts the same default in for a missing
// key.
TEST(ConfigDocument, OptionalKeysAreWrittenOnlyAwayFromTheirDefaults) {
    Config c;
    c.bgDim = 0;
    c.itemsHover = true;
    const std::wstring plain = Pretty(c);
    // The quotes around the key keep the search from matching inside a longer key or a value.
    for (const wchar_t* key : {L"noteQuickArea", L"noteQuickSource", L"bgDim", L"itemsHover", L"hintRemoveShown",
                               L"introShown", L"rules", L"ruleInput", L"ruleCategories", L"usage"})
        EXPECT_EQ(plain.find(std::wstring(L"\"") + key + L"\""), std::wstring::npos) << Narrow(key);

    c.itemsHover = false;
    c.bgDim = 1;
    const JsonValue j = c.ToJson();
    // Has to stop the test when the key is missing, since the next line dereferences the pointer.
    ASSERT_NE(j.Find(L"itemsHover"), nullptr);
    EXPECT_FALSE(j.Find(L"itemsHover")->BoolValue());
    // The fallback -1 tells a missing key apart from the expected 1.
    EXPECT_EQ(j.GetInt(L"bgDim", -1), 1);
}

// The version is compared as a number without its fraction, so 5.9 passes as 5 and 6 is refused.
// Huge values keep their direction: 1e20 counts as newer and -1e20 as older. A version given as
// text is ignored.
TEST(ConfigDocument, RootAndVersionChecks) {
    struct Case {
        const wchar_t* text;
        bool ok;
        const wchar_t* error;
    } cases[] = {
        {L"[]", false, L"Wurzelelement ist kein Objekt"},
        {L"\"x\"", false, L"Wurzelelement ist kein Objekt"},
        {LR"({"schemaVersion": 6})", false, L"Konfiguration stammt aus einer neueren Programmversion"},
        {LR"({"schemaVersion": 1e20})", false, L"Konfiguration stammt aus einer neueren Programmversion"},
        {LR"({"schemaVersion": 5.9})", true, L"untouched"},
        {LR"({"schemaVersion": "9"})", true, L"untouched"},
        {LR"({"schemaVersion": -1e20})", true, L"untouched"},
        {LR"({})", true, L"untouched"},
    };
    for (const Case& k : cases) {
        // A marker that must survive a successful check, as the error text is written on failure
        // alone.
        std::wstring error = L"untouched";
        EXPECT_EQ(korv::CheckConfigJson(ParseJson(k.text), &error), k.ok) << Narrow(k.text);
        EXPECT_EQ(error, k.error) << Narrow(k.text);

        Config out;
        // A failed read must leave the caller's record as it was; this marker would be replaced if
        // the reader filled the record before checking.
        out.language = L"kept";
        // The error pointer is optional, so null has to be accepted on failing input too.
        EXPECT_EQ(Config::FromJson(ParseJson(k.text), out, nullptr), k.ok);
        if (!k.ok) {
            EXPECT_EQ(out.language, L"kept");
        }
    }
}

// Entries that are no objects or lack a path are skipped, the rest are repaired. A time that is
// negative, mistyped or far too large becomes 0, and 12.7 becomes 12. The count is held between 1
// and 1000000, so 0 gives 1 and 5e6 gives the upper bound; a missing count is 1.
TEST(ConfigDocument, UsageEntriesAreReadLeniently) {
    std::wstring doc =
        LR"({"usage": [5, {"t": 3}, {"p": "a", "t": -7, "n": 0}, {"p": "b", "t": "x", "n": 5e6},
        {"p": "c", "t": 12.7, "n": 7}, {"p": "d", "t": 1e300})";
    // Together with the four usable entries above this makes 304, four more than the list may
    // hold.
    for (int i = 0; i < 300; ++i)
        doc += L", {\"p\": \"f" + std::to_wstring(i) + L"\", \"t\": 1}";
    doc += L"]}";
    const Config c = ReadConfig(doc);
    ASSERT_EQ(c.usage.size(), 300u);
    EXPECT_EQ(c.usage[0].p, L"a");
    EXPECT_EQ(c.usage[0].t, 0);
    EXPECT_EQ(c.usage[0].n, 1);
    EXPECT_EQ(c.usage[1].t, 0);
    EXPECT_EQ(c.usage[1].n, 1000000);
    EXPECT_EQ(c.usage[2].t, 12);
    EXPECT_EQ(c.usage[2].n, 7);
    EXPECT_EQ(c.usage[3].t, 0);
    EXPECT_EQ(c.usage[3].n, 1);
    // 4 taken before the list: the 297th file entry is the last one kept.
    EXPECT_EQ(c.usage.back().p, L"f295");
}

// Of the four profile entries, the one without an id and the bare number are dropped, and a
// profile without a name is shown by its id. An unknown active profile is replaced by the first in
// the list. Bindings with an empty key, a value that is no text or an unknown profile are dropped,
// and for the repeated key aa the later value wins.
TEST(ConfigDocument, ProfilesAndBindingsAreReadAndChecked) {
    const Config c = ReadConfig(
        LR"({
        "profiles": [{"name": "no id"}, {"id": "profile-4"}, 7, {"id": "profile-2", "name": "Zwei",
                     "areas": [{"id": "area-20"}], "rules": [{"id": "rule-1"}, {"id": "rule-2"}]}],
        "activeProfile": "profile-9",
        "desktopProfiles": {"aa": "profile-2", "": "profile-2", "bb": 5, "cc": "profile-7", "dd": "profile-4",
                            "aa": "profile-4"}
    })");
    ASSERT_EQ(c.profiles.size(), 2u);
    EXPECT_EQ(c.profiles[0].id, L"profile-4");
    EXPECT_EQ(c.profiles[0].name, L"profile-4");
    EXPECT_EQ(c.profiles[1].name, L"Zwei");
    EXPECT_EQ(c.profiles[1].areas.size(), 1u);
    // An inactive profile keeps its stored lists; they are not merged into the current ones.
    EXPECT_EQ(c.profiles[1].rules.size(), 2u);
    EXPECT_EQ(c.activeProfile, L"profile-4");
    const std::map<std::wstring, std::wstring> bindings{{L"aa", L"profile-4"}, {L"dd", L"profile-4"}};
    EXPECT_EQ(c.desktopProfiles, bindings);
}

// An area marked allConfigs belongs to all configurations, so reading takes it out of inactive
// profiles and appends it to the current list. Where both places hold the same id, as with area-3,
// the current version wins and the stored one is discarded. The unmarked area-4 stays with its
// profile.
TEST(ConfigDocument, SharedAreasStoredInOtherConfigurationsAreGathered) {
    const Config c = ReadConfig(
        LR"({
        "areas": [{"id": "area-1"}, {"id": "area-3", "title": "current", "allConfigs": true}],
        "profiles": [{"id": "profile-1"}, {"id": "profile-2", "areas": [
            {"id": "area-2", "allConfigs": true}, {"id": "area-3", "title": "stored", "allConfigs": true},
            {"id": "area-4"}]}],
        "activeProfile": "profile-1"
    })");
    EXPECT_EQ(configtest::IdsOf(c.areas), (std::vector<std::wstring>{L"area-1", L"area-3", L"area-2"}));
    EXPECT_EQ(c.areas[1].title, L"current");
    EXPECT_EQ(configtest::IdsOf(c.profiles[1].areas), (std::vector<std::wstring>{L"area-4"}));
}

// Rule ids, input folders and categories are corrected on reading. The bare number among the rules
// and the one among the folders are dropped. Category keys and values are lower-cased, so PDF with
// Pdf becomes pdf with pdf, while a number or the value none removes the entry.
TEST(ConfigDocument, RulesKeysAreReadAsRecords) {
    const std::wstring doc =
        LR"({"rules": [{"id": "", "x": [1, {"y": null}]}, 3, {"id": "rule-1"}], "ruleInput": {"folders": ["a", 5]},)"
        LR"( "ruleCategories": {"PDF": "Pdf", "x": 1, "y": "none"}})";
    const Config c = ReadConfig(doc);
    ASSERT_EQ(c.rules.size(), 2u);
    // The rule without an id gets the first free one, so the later rule-1
    // repeats it and moves on.
    EXPECT_NE(c.FindRule(L"rule-1"), nullptr);
    EXPECT_NE(c.FindRule(L"rule-2"), nullptr);
    EXPECT_EQ(c.ruleInput.folders, (std::vector<std::wstring>{L"a"}));
    EXPECT_EQ(c.ruleCategories, (korv::RuleCategoryMap{{L"pdf", L"pdf"}}));
    // Kept in a variable because Find returns a pointer into it, which the checks below follow.
    const JsonValue written = c.ToJson();
    EXPECT_EQ(written.Find(L"ruleCategories")->ToString(), LR"({"pdf":"pdf"})");
    // The document gave no desktop value, so the default true is written out.
    EXPECT_EQ(written.Find(L"ruleInput")->ToString(), LR"({"desktop":true,"folders":["a"]})");
}

// The active configuration's areas and rules live in the top-level lists. If a document also
// stores some under the active profile, they are appended there and the profile's lists are
// emptied, so that no entry exists in two places.
TEST(ConfigDocument, ListsStoredUnderTheActiveConfigurationJoinTheCurrentOnes) {
    const Config c = ReadConfig(
        LR"({
        "areas": [{"id": "area-1"}], "rules": [{"id": "rule-1"}],
        "profiles": [{"id": "profile-1", "areas": [{"id": "area-2"}], "rules": [{"id": "rule-2"}]}],
        "activeProfile": "profile-1"
    })");
    EXPECT_EQ(configtest::IdsOf(c.areas), (std::vector<std::wstring>{L"area-1", L"area-2"}));
    ASSERT_EQ(c.rules.size(), 2u);
    EXPECT_NE(c.FindRule(L"rule-2"), nullptr);
    EXPECT_TRUE(c.profiles[0].areas.empty());
    EXPECT_TRUE(c.profiles[0].rules.empty());
}

// Inactive profiles get an areas key even when the list is empty, but a rules key just when there
// are rules. The active profile gets neither, because its lists are written at the top level.
TEST(ConfigDocument, StoredListsAreWrittenForInactiveConfigurationsOnly) {
    Config c;
    c.areas = {configtest::Area(L"area-1")};
    c.rules = {configtest::Rule(L"rule-1", L"area-1")};
    c.profiles = {{L"profile-1", L"Eins", {}, {}},
                  {L"profile-2", L"Zwei", {}, {}},
                  {L"profile-3", L"Drei", {configtest::Area(L"area-3")}, {configtest::Rule(L"rule-1", L"area-3")}}};
    c.activeProfile = L"profile-1";
    // Copied on purpose: Find points into the temporary that ToJson returned, which is gone at the
    // end of this statement. The reference to the third profile further down points into this
    // copy.
    const JsonValue profiles = *c.ToJson().Find(L"profiles");
    ASSERT_EQ(profiles.Elements().size(), 3u);
    EXPECT_EQ(profiles.Elements()[0].ToString(), LR"({"id":"profile-1","name":"Eins"})");
    EXPECT_EQ(profiles.Elements()[1].ToString(), LR"({"id":"profile-2","name":"Zwei","areas":[]})");
    const JsonValue& third = profiles.Elements()[2];
    ASSERT_EQ(third.Members().size(), 4u);
    EXPECT_EQ(third.Members()[2].first, L"areas");
    EXPECT_EQ(third.Members()[3].first, L"rules");

    const Config back = ReadConfig(c.ToJson().ToString());
    // Writing, reading and writing again must give the same text, so the omitted lists lose no
    // information.
    EXPECT_EQ(back.ToJson().ToString(), c.ToJson().ToString());
}

TEST(ConfigDocument, GatherSharedAreasCountsWhatItAppends) {
    using configtest::Area;
    Config c;
    c.areas = {Area(L"area-1"), Area(L"area-2", {}, true)};
    // An allConfigs area under the active profile, placed here to show that gathering skips that
    // profile.
    c.profiles = {{L"profile-1", L"Eins", {Area(L"area-9", {}, true)}, {}},
                  {L"profile-2", L"Zwei", {Area(L"area-3", {}, true), Area(L"area-4"), Area(L"area-2", {}, true)}, {}},
                  {L"profile-3", L"Drei", {Area(L"area-5", {}, true)}, {}}};
    c.activeProfile = L"profile-1";
    // The count covers appended areas: area-3 and area-5. The second area-2 is removed from
    // profile-2 without being counted, because the current list already has that id.
    EXPECT_EQ(c.GatherSharedAreas(), 2);
    EXPECT_EQ(configtest::IdsOf(c.areas), (std::vector<std::wstring>{L"area-1", L"area-2", L"area-3", L"area-5"}));
    // The active configuration's own list is not looked at.
    EXPECT_EQ(configtest::IdsOf(c.profiles[0].areas), (std::vector<std::wstring>{L"area-9"}));
    // Two of the three areas have left this list, one by moving and one as a duplicate.
    EXPECT_EQ(configtest::IdsOf(c.profiles[1].areas), (std::vector<std::wstring>{L"area-4"}));
    EXPECT_TRUE(c.profiles[2].areas.empty());
    // A second run finds no shared area left in an inactive profile, so calling it repeatedly
    // changes nothing.
    EXPECT_EQ(c.GatherSharedAreas(), 0);
}
