/*
 * Checks the conversion between AreaCfg records and the JSON array that stores them, in both
 * directions. ReadOne wraps the text of some members into a one-element array and reads it, while
 * WriteOne writes one record and returns its object. Tables compare a single field through a
 * member pointer, or the written keys in their order. They pin the reader's defaults, clamps and
 * list limits and the writer's choice of keys by kind. The round trips join both sides and compare
 * the written text instead of the fields, because a record also holds settings that its kind does
 * not write.
 */
#include "core/config/AreaCfg.h"
#include "core/config/MirrorSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using korv::AreaCfg;
using korv::AreaTab;
using korv::JsonValue;
using Keys = std::vector<std::wstring>;

namespace {

// A parse error is reported but does not end the test, so the caller goes on with whatever v holds
// then.
JsonValue Parse(const std::wstring& text) {
    JsonValue v;
    std::wstring error;
    EXPECT_TRUE(korv::JsonParse(text, v, &error)) << error << L" in " << text;
    return v;
}

// Reads one area object given as the members of its JSON text.
AreaCfg ReadOne(const std::wstring& members) {
    JsonValue arr = Parse(L"[{" + members + L"}]");
    std::vector<AreaCfg> out;
    korv::AreasFromJson(&arr, out);
    EXPECT_EQ(out.size(), 1u) << members;
    // The size check above does not stop the test, so an empty result must not be indexed; a
    // default record stands in for it.
    return out.empty() ? AreaCfg() : out[0];
}

JsonValue WriteOne(const AreaCfg& a) {
    JsonValue arr = korv::AreasToJson({a});
    EXPECT_EQ(arr.Elements().size(), 1u);
    // The element is copied out, as arr ends with this function.
    return arr.Elements().empty() ? JsonValue() : arr.Elements()[0];
}

// Keeps the order of the members, so comparing two lists checks the order of the written keys and
// not just their presence.
Keys KeysOf(const JsonValue& obj) {
    Keys keys;
    for (const auto& m : obj.Members())
        keys.push_back(m.first);
    return keys;
}

// Joins the parts in the order given, which has to be the order the writer uses.
Keys Concat(std::initializer_list<Keys> parts) {
    Keys all;
    for (const Keys& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Leaves the escaping to JsonValue, so backslashes, quotes and control characters in a test text
// still form valid JSON.
std::wstring Quoted(const std::wstring& s) { return JsonValue::MakeString(s).ToString(); }

// Head and looks are two lists because bgImage, when set, is written between layout and tint.
const Keys kCoreHead = {L"id", L"title", L"x", L"y", L"w", L"h", L"rolledUp", L"color", L"layout"};
const Keys kCoreLooks = {L"tint", L"iconSize"};
const Keys kTail = {L"activeTab", L"tabs"};
// Each widget case below expects these keys whatever its kind, so even a notes area writes its
// clock and disk settings.
const Keys kClockDisk = {L"clock24", L"clockSeconds", L"clockDate", L"diskThroughput", L"diskCapacity"};
// The remaining feed keys, such as feedSort, appear only once they differ from their default.
const Keys kFeedAlways = {L"feedMinutes", L"feedMaxItems", L"feedSummary", L"feedKeywords"};
// Closes the widget families. The rss case spells its keys out instead, because feeds comes
// between these two.
const Keys kAddress = {L"url", L"refreshSec"};

// Takes the keys from MirrorSettings::ToJson itself, so a key added there needs no change here.
// What the area test then checks is the place of the block among the other families.
Keys MirrorKeys(const korv::MirrorSettings& block) {
    JsonValue o = JsonValue::MakeObject();
    korv::MirrorSettings::ToJson(o, block);
    return KeysOf(o);
}

}  // namespace

// These are the defaults of a constructed record, which are not all the reader's: the title is
// empty here, but an object without a title reads as "Bereich", and there are no tabs here, while
// the reader makes one.
TEST(AreaCfgJson, ConstructedRecordHoldsDefaults) {
    AreaCfg a;
    EXPECT_TRUE(a.id.empty() && a.title.empty() && a.tabs.empty());
    EXPECT_EQ(a.x, 100);
    EXPECT_EQ(a.y, 100);
    EXPECT_EQ(a.w, 300);
    EXPECT_EQ(a.h, 200);
    EXPECT_EQ(a.layout, L"standard");
    EXPECT_EQ(a.iconSize, L"medium");
    EXPECT_EQ(a.kind, L"items");
    EXPECT_TRUE(a.clock24 && a.clockSeconds && a.clockDate && a.diskThroughput && a.diskCapacity);
    EXPECT_TRUE(a.sysCpu && a.sysRam && a.sysNet && a.sysBattery);
    EXPECT_FALSE(a.sysBits || a.sysGpu || a.sysTemp);
    EXPECT_EQ(a.sysIntervalSec, 1);
    EXPECT_EQ(a.sysWarn, 75);
    EXPECT_EQ(a.sysCrit, 90);
    EXPECT_EQ(a.feedMinutes, 15);
    EXPECT_EQ(a.feedMaxItems, 30);
    EXPECT_EQ(a.feedSort, L"time");
    EXPECT_TRUE(a.feedSummary);
    EXPECT_EQ(a.cdMode, L"duration");
    EXPECT_EQ(a.cdSeconds, 300);
    // -1 and not 0, because 0 is a value of its own: the reader keeps a stored 0 and gives -1 when
    // the key is missing or mistyped.
    EXPECT_EQ(a.cdRemainingMs, -1);
    EXPECT_TRUE(a.cdSound && a.swFraction);
    EXPECT_EQ(a.mirror.mirrorDeleteMode, 2);
    EXPECT_TRUE(a.noteListShown && a.noteToolbar);
    EXPECT_EQ(a.noteSort, L"modified");
    EXPECT_EQ(a.noteTrashDays, 30);
    EXPECT_EQ(a.noteHistoryCount, 20);
    EXPECT_EQ(a.noteHistoryMinutes, 5);
    EXPECT_EQ(a.noteLineSpacing, 100);
    EXPECT_EQ(a.noteZoom, 100);
    EXPECT_EQ(a.noteAutoLockMinutes, 5);
    EXPECT_EQ(a.snippetMode, L"copy");
    EXPECT_EQ(a.snippetClearSec, 30);
    EXPECT_EQ(a.calPeriod, L"week");
    EXPECT_EQ(a.calMinutes, 15);
}

TEST(AreaCfgJson, ArrayLevel) {
    EXPECT_EQ(korv::AreasToJson({}).ToString(), L"[]");

    // Starts with one record, so a reader that cleared the vector would show in the counts.
    std::vector<AreaCfg> out(1);
    korv::AreasFromJson(nullptr, out);
    JsonValue notArray = Parse(L"{\"id\":\"area-9\"}");
    korv::AreasFromJson(&notArray, out);
    JsonValue empty = Parse(L"[]");
    korv::AreasFromJson(&empty, out);
    // A null pointer, an object in place of the array and an empty array all leave the vector as
    // it was.
    EXPECT_EQ(out.size(), 1u);

    // 5 and "x" are skipped and do not count. A missing id is numbered by the position among the
    // objects of this array: {} is the second element and becomes the second record in out, but it
    // is the first object and so gets area-1.
    JsonValue mixed = Parse(L"[5, {}, \"x\", {\"id\":\"area-77\"}]");
    korv::AreasFromJson(&mixed, out);
    ASSERT_EQ(out.size(), 3u);  // appended, not replaced
    EXPECT_EQ(out[1].id, L"area-1");
    EXPECT_EQ(out[1].title, L"Bereich");
    EXPECT_EQ(out[2].id, L"area-77");
}

TEST(AreaCfgJson, ItemsAreaWritesCoreKeysOnly) {
    AreaCfg a;
    a.id = L"area-1";
    a.title = L"Büro";
    a.kind = L"items";
    // Both values differ from their defaults but belong to widgets, so an items area must leave
    // them out. The key kind is missing as well, since items is what a record holds by default.
    a.clock24 = false;
    a.noteZoom = 150;
    a.EnsureTab();
    JsonValue o = WriteOne(a);
    EXPECT_EQ(KeysOf(o), Concat({kCoreHead, kCoreLooks, kTail}));

    // Each of these is written only when set. bgImage lands between layout and tint, the flags
    // after iconSize.
    a.bgImage = L"C:\\Bild.jpg";
    a.listView = a.onTop = a.hidden = a.allConfigs = a.collapseOnStart = true;
    EXPECT_EQ(KeysOf(WriteOne(a)), Concat({kCoreHead,
                                           {L"bgImage"},
                                           kCoreLooks,
                                           {L"listView", L"onTop", L"hidden", L"allConfigs", L"collapseOnStart"},
                                           kTail}));
}

TEST(AreaCfgJson, CoreValuesAsWritten) {
    AreaCfg a;
    a.id = L"area-3";
    a.title = L"T";
    a.x = -20;
    // JSON holds the colour as a decimal number: 0x123456 is 1193046.
    a.color = 0x123456;
    a.listView = true;
    AreaTab t;
    t.title = L"Eins";
    t.items = {L"C:\\a"};
    // The names come out sorted by character code, not alphabetically: 'C' is 0x43 and 'c' is
    // 0x63, so "C:\Z" stands before "c:\a". The writer keeps the case of the keys, unlike the
    // reader, which lowers it.
    t.names = {{L"c:\\b", L"Bee"}, {L"c:\\a", L"Ah"}, {L"C:\\Z", L"upper sorts first"}};
    AreaTab p;
    p.title = L"Zwei";
    p.portal = L"::recent";
    a.tabs = {t, p};
    a.activeTab = 1;
    // A tab writes portal and names only when they hold something, but items also when empty, as
    // the second tab shows.
    EXPECT_EQ(WriteOne(a).ToString(),
              L"{\"id\":\"area-3\",\"title\":\"T\",\"x\":-20,\"y\":100,\"w\":300,\"h\":200,\"rolledUp\":false,"
              L"\"color\":1193046,\"layout\":\"standard\",\"tint\":0,\"iconSize\":\"medium\",\"listView\":true,"
              L"\"activeTab\":1,\"tabs\":[{\"title\":\"Eins\",\"items\":[\"C:\\\\a\"],\"names\":{"
              L"\"C:\\\\Z\":\"upper sorts first\",\"c:\\\\a\":\"Ah\",\"c:\\\\b\":\"Bee\"}},"
              L"{\"title\":\"Zwei\",\"portal\":\"::recent\",\"items\":[]}]}");
}

TEST(AreaCfgJson, WidgetFamiliesFollowTheKind) {
    korv::MirrorSettings mirror;
    struct Case {
        const wchar_t* kind;
        // nullptr makes an empty function, and calling one throws, which is why the loop tests it
        // first.
        std::function<void(AreaCfg&)> setup;
        Keys families;  // between "kind" and "activeTab"
    } cases[] = {
        {L"clock", nullptr, Concat({kClockDisk, kFeedAlways, kAddress})},
        {L"desktops", nullptr, Concat({kClockDisk, kFeedAlways, kAddress})},
        {L"html", nullptr, Concat({kClockDisk, kFeedAlways, kAddress})},
        {L"sysinfo", nullptr,
         Concat({kClockDisk,
                 {L"sysCpu", L"sysRam", L"sysNet", L"sysBattery", L"sysStyle", L"sysIntervalSec", L"sysBits", L"sysGpu",
                  L"sysTemp", L"sysWarn", L"sysCrit"},
                 kFeedAlways,
                 kAddress})},
        {L"stopwatch", nullptr,
         Concat({kClockDisk, kFeedAlways, {L"swElapsedMs", L"swStartedAt", L"swLaps", L"swFraction"}, kAddress})},
        {L"countdown", nullptr,
         Concat({kClockDisk,
                 kFeedAlways,
                 {L"cdMode", L"cdSeconds", L"cdTarget", L"cdMessage", L"cdSound", L"cdRemainingMs", L"cdEndsAt"},
                 kAddress})},
        {L"mirror", nullptr, Concat({kClockDisk, kFeedAlways, MirrorKeys(mirror), kAddress})},
        {L"notes", nullptr, Concat({kClockDisk, kFeedAlways, {L"noteText"}, kAddress})},
        {L"notes",
         [](AreaCfg& a) {
             // Moves the optional notes settings off their defaults so that their keys appear. The
             // row before has no setup and shows what remains at the defaults: noteText alone.
             a.noteMigrated = true;
             a.noteSelected = L"n1";
             a.noteListShown = false;
             a.noteToolbar = false;
             a.noteSort = L"title";
             a.noteTagFilter = L"tag";
             a.noteShowArchive = true;
             a.noteZoom = 120;
             a.noteFontFace = L"Segoe UI";
             a.noteFontPt = 11;
             a.noteLineSpacing = 150;
             a.noteMargin = 8;
             a.noteTrashDays = 7;
             a.noteHistoryCount = 3;
             a.noteHistoryMinutes = 0;
             a.noteAutoLockMinutes = 0;
         },
         Concat({kClockDisk,
                 kFeedAlways,
                 {L"noteText", L"noteMigrated", L"noteSelected", L"noteListShown", L"noteToolbar", L"noteSort",
                  L"noteTagFilter", L"noteShowArchive", L"noteZoom", L"noteFontFace", L"noteFontPt", L"noteLineSpacing",
                  L"noteMargin", L"noteTrashDays", L"noteHistoryCount", L"noteHistoryMinutes", L"noteAutoLockMinutes"},
                 kAddress})},
        {L"windows", nullptr, Concat({kClockDisk, kFeedAlways, kAddress})},
        {L"windows",
         [](AreaCfg& a) {
             // As with the notes, both keys are missing at their defaults, which the row before
             // shows.
             a.winAllDesktops = true;
             a.winCollapsed = L"d1";
         },
         Concat({kClockDisk, kFeedAlways, {L"winAllDesktops", L"winCollapsed"}, kAddress})},
        {L"snippets", nullptr,
         Concat({kClockDisk,
                 kFeedAlways,
                 {L"snippetText", L"snippetMode", L"snippetCollapsed", L"snippetClearSec"},
                 kAddress})},
        {L"agenda", nullptr, Concat({kClockDisk, kFeedAlways, {L"calPeriod", L"calMinutes"}, kAddress})},
        {L"rss", nullptr, Concat({kClockDisk, kFeedAlways, {L"url", L"feeds", L"refreshSec"}})},
        {L"disks",
         [](AreaCfg& a) {
             // Set on a disks area on purpose: these feed options are written because they differ
             // from their defaults, not because the kind is rss.
             a.feedExclude = L"x";
             a.feedExcludeWholeWords = true;
             a.feedPriorityWords = L"p";
             a.feedSort = L"priority";
             a.feedGroups = {{L"G", L"k", true}};
             a.feedMergeSimilar = true;
             a.feedDismissed = {L"d"};
             a.feedRead = {L"r"};
             a.feedStarred = {L"s"};
         },
         Concat({kClockDisk,
                 kFeedAlways,
                 {L"feedExclude", L"feedExcludeWholeWords", L"feedPriorityWords", L"feedSort", L"feedGroups",
                  L"feedMergeSimilar", L"feedDismissed", L"feedRead", L"feedStarred"},
                 kAddress})},
    };
    for (const Case& c : cases) {
        AreaCfg a;
        // A new record for each case, so no setting of an earlier kind can add a key to a later
        // one.
        a.id = L"area-1";
        a.kind = c.kind;
        if (c.setup) c.setup(a);
        // kind stands between iconSize and the widget families. An items area has neither, so its
        // tail follows the looks directly.
        Keys expect = Concat({kCoreHead, kCoreLooks, {L"kind"}, c.families, kTail});
        EXPECT_EQ(KeysOf(WriteOne(a)), expect) << c.kind;
    }
}

TEST(AreaCfgJson, OptionalKeysAtDefaultAreLeftOutAndReadBack) {
    AreaCfg n;
    n.kind = L"notes";
    n.noteListShown = false;
    // false is not the default of noteListShown, so the key must be there and hold a real boolean.
    // noteToolbar stays at true, is left out, and has to come back as true.
    JsonValue o = WriteOne(n);
    const JsonValue* shown = o.Find(L"noteListShown");
    ASSERT_TRUE(shown && shown->IsBool());
    EXPECT_FALSE(shown->BoolValue());
    std::vector<AreaCfg> back;
    JsonValue arr = korv::AreasToJson({n});
    korv::AreasFromJson(&arr, back);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_FALSE(back[0].noteListShown);
    EXPECT_TRUE(back[0].noteToolbar);

    AreaCfg items;
    // Writer and reader must agree on the default: the writer drops a false listView, and the
    // reader takes a missing one as false.
    EXPECT_EQ(WriteOne(items).Find(L"listView"), nullptr);
    EXPECT_FALSE(ReadOne(L"").listView);

    AreaCfg feed;
    feed.kind = L"clock";
    feed.feedGroups = {{L"G", L"", false}};
    // Copies the value, because the object WriteOne returns is gone after this statement and the
    // pointer from Find with it. A group leaves out collapsed when it is false but writes keywords
    // even when empty.
    JsonValue groups = *WriteOne(feed).Find(L"feedGroups");
    EXPECT_EQ(groups.ToString(), L"[{\"name\":\"G\",\"keywords\":\"\"}]");
}

TEST(AreaCfgJson, OtherKindsSettingsAreReadButNotWritten) {
    // The reader fills these fields without regard to the kind, while the writer follows it. A
    // setting of another kind is therefore lost with the next save.
    AreaCfg a = ReadOne(L"\"kind\":\"clock\",\"noteZoom\":150,\"sysStyle\":2,\"snippetMode\":\"type\"");
    EXPECT_EQ(a.noteZoom, 150);
    EXPECT_EQ(a.sysStyle, 2);
    EXPECT_EQ(a.snippetMode, L"type");
    JsonValue o = WriteOne(a);
    EXPECT_EQ(o.Find(L"noteZoom"), nullptr);
    EXPECT_EQ(o.Find(L"sysStyle"), nullptr);
    EXPECT_EQ(o.Find(L"snippetMode"), nullptr);
    EXPECT_NE(o.Find(L"clock24"), nullptr);
}

// A number outside a field's range moves to the nearer bound, so calMinutes 2000 becomes 1440.
// Fractions are cut towards zero, 120.9 to 120 and -0.5 to 0. A value of the wrong type leaves the
// default, so w stays 300 for the text "500".
TEST(AreaCfgJson, IntegerClamps) {
    struct Case {
        // sysCrit has to stay above sysWarn, whichever comes first in the text. With a warning at
        // 75, a critical value of 50 is raised to 76; with 99 and 90 it becomes 100, which is also
        // its upper bound. sysWarn stops at 99 and so leaves room for it.
        const wchar_t* json;
        // The member pointer lets one table cover fields of the same type; other types need a
        // table of their own.
        int AreaCfg::*field;
        // Two fields do not simply clamp. sysIntervalSec keeps 2 and 5, but 0 and 3 give 1.
        // noteFontPt keeps 0 as a value outside its range of 6 to 72, so 3 and even -4 become 6
        // and not 0.
        int expect;
    } cases[] = {
        {L"\"w\":10", &AreaCfg::w, 80},
        {L"\"h\":-5", &AreaCfg::h, 40},
        {L"\"w\":120.9", &AreaCfg::w, 120},
        {L"\"w\":\"500\"", &AreaCfg::w, 300},
        {L"\"w\":1e12", &AreaCfg::w, 80},  // outside the int range reads as its minimum, then is raised
        {L"\"x\":-50", &AreaCfg::x, -50},
        {L"\"y\":-0.5", &AreaCfg::y, 0},
        {L"\"x\":true", &AreaCfg::x, 100},
        {L"\"activeTab\":-3", &AreaCfg::activeTab, 0},
        {L"\"activeTab\":5", &AreaCfg::activeTab, 0},
        {L"\"activeTab\":1,\"tabs\":[{},{},{}]", &AreaCfg::activeTab, 1},
        {L"\"sysStyle\":-1", &AreaCfg::sysStyle, 0},
        {L"\"sysStyle\":4", &AreaCfg::sysStyle, 3},
        {L"\"sysIntervalSec\":3", &AreaCfg::sysIntervalSec, 1},
        {L"\"sysIntervalSec\":5", &AreaCfg::sysIntervalSec, 5},
        {L"\"sysIntervalSec\":2", &AreaCfg::sysIntervalSec, 2},
        {L"\"sysIntervalSec\":0", &AreaCfg::sysIntervalSec, 1},
        {L"", &AreaCfg::sysIntervalSec, 1},
        {L"\"sysWarn\":0", &AreaCfg::sysWarn, 1},
        {L"\"sysWarn\":100", &AreaCfg::sysWarn, 99},
        {L"\"sysCrit\":50,\"sysWarn\":75", &AreaCfg::sysCrit, 76},
        {L"\"sysCrit\":120", &AreaCfg::sysCrit, 100},
        {L"\"sysWarn\":99,\"sysCrit\":90", &AreaCfg::sysCrit, 100},
        {L"\"sysCrit\":\"x\"", &AreaCfg::sysCrit, 90},
        {L"\"feedMinutes\":0", &AreaCfg::feedMinutes, 1},
        {L"\"feedMinutes\":2000", &AreaCfg::feedMinutes, 1440},
        {L"\"feedMaxItems\":0", &AreaCfg::feedMaxItems, 1},
        {L"\"feedMaxItems\":500", &AreaCfg::feedMaxItems, 200},
        {L"\"cdSeconds\":0", &AreaCfg::cdSeconds, 1},
        {L"\"cdSeconds\":4000000", &AreaCfg::cdSeconds, 3596400},
        {L"\"refreshSec\":100000", &AreaCfg::refreshSec, 86400},
        {L"\"refreshSec\":-1", &AreaCfg::refreshSec, 0},
        {L"\"noteFontPt\":0", &AreaCfg::noteFontPt, 0},
        {L"\"noteFontPt\":3", &AreaCfg::noteFontPt, 6},
        {L"\"noteFontPt\":100", &AreaCfg::noteFontPt, 72},
        {L"\"noteFontPt\":-4", &AreaCfg::noteFontPt, 6},
        {L"\"noteZoom\":10", &AreaCfg::noteZoom, 50},
        {L"\"noteZoom\":400", &AreaCfg::noteZoom, 300},
        {L"\"noteLineSpacing\":50", &AreaCfg::noteLineSpacing, 100},
        {L"\"noteLineSpacing\":300", &AreaCfg::noteLineSpacing, 200},
        {L"\"noteMargin\":41", &AreaCfg::noteMargin, 40},
        {L"\"noteMargin\":-1", &AreaCfg::noteMargin, 0},
        {L"\"noteTrashDays\":4000", &AreaCfg::noteTrashDays, 3650},
        {L"\"noteHistoryCount\":501", &AreaCfg::noteHistoryCount, 500},
        {L"\"noteHistoryMinutes\":2000", &AreaCfg::noteHistoryMinutes, 1440},
        {L"\"noteAutoLockMinutes\":-3", &AreaCfg::noteAutoLockMinutes, 0},
        {L"\"noteAutoLockMinutes\":1441", &AreaCfg::noteAutoLockMinutes, 1440},
        {L"\"snippetClearSec\":4000", &AreaCfg::snippetClearSec, 3600},
        {L"\"snippetClearSec\":-1", &AreaCfg::snippetClearSec, 0},
        {L"\"calMinutes\":0", &AreaCfg::calMinutes, 1},
        {L"\"calMinutes\":2000", &AreaCfg::calMinutes, 1440},
    };
    // Each text is read into a new record, and one without tabs gets a single generated tab. That
    // is why activeTab 5 ends at 0, while 1 is kept where the text brings three tabs.
    for (const Case& c : cases)
        EXPECT_EQ(ReadOne(c.json).*c.field, c.expect) << c.json;
}

// 9007199254740992 is 2 to the power of 53, up to which a double holds each whole number exactly,
// so it must arrive unchanged. 1e300 fits no int64_t and ends at 0, as negative times do.
TEST(AreaCfgJson, Int64Rules) {
    struct Case {
        const wchar_t* json;
        int64_t AreaCfg::*field;
        // cdRemainingMs has -1 as its lower bound and its default: -5, a text and a missing key
        // all give -1, but 0 stays 0.
        int64_t expect;
    } cases[] = {
        {L"\"swElapsedMs\":-10", &AreaCfg::swElapsedMs, 0},
        {L"\"swElapsedMs\":9007199254740992", &AreaCfg::swElapsedMs, 9007199254740992LL},
        {L"\"swElapsedMs\":1e300", &AreaCfg::swElapsedMs, 0},
        {L"\"swStartedAt\":-1", &AreaCfg::swStartedAt, 0},
        {L"\"swStartedAt\":1700000000123.9", &AreaCfg::swStartedAt, 1700000000123LL},
        {L"\"cdRemainingMs\":-5", &AreaCfg::cdRemainingMs, -1},
        {L"\"cdRemainingMs\":0", &AreaCfg::cdRemainingMs, 0},
        {L"\"cdRemainingMs\":\"12\"", &AreaCfg::cdRemainingMs, -1},
        {L"", &AreaCfg::cdRemainingMs, -1},
        {L"\"cdEndsAt\":-1", &AreaCfg::cdEndsAt, 0},
        {L"\"cdEndsAt\":4102444800000", &AreaCfg::cdEndsAt, 4102444800000LL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadOne(c.json).*c.field, c.expect) << c.json;
}

// The low 24 bits are kept and the value is not clamped: 33554431 is 0x1FFFFFF and becomes
// 0xFFFFFF, while 16777216 is 0x1000000 and becomes 0, where a clamp would give white. A colour
// that is no number reads as 0.
TEST(AreaCfgJson, ColoursAreMaskedTo24Bits) {
    struct Case {
        const wchar_t* json;
        uint32_t AreaCfg::*field;
        uint32_t expect;
    } cases[] = {
        {L"\"color\":33554431", &AreaCfg::color, 16777215u}, {L"\"color\":-1", &AreaCfg::color, 0xFFFFFFu},
        {L"\"color\":\"red\"", &AreaCfg::color, 0u},         {L"\"tint\":16777216", &AreaCfg::tint, 0u},
        {L"\"tint\":1193046", &AreaCfg::tint, 0x123456u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadOne(c.json).*c.field, c.expect) << c.json;
}

// Texts that are too long follow one of two rules. Messages, notes and word lists are cut at their
// limit, cdMessage at 200 and feedKeywords at 1000. bgImage, noteFontFace, noteSelected and
// noteTagFilter become empty instead, since a shortened path or name would mean something else.
TEST(AreaCfgJson, TextRulesAndEnumTexts) {
    const std::wstring a1000(1000, L'a');
    // Exactly the limit of noteText, so the same string serves as the expected result when one
    // more character is read.
    const std::wstring a20000(20000, L'n');
    struct Case {
        // Owns its text, because many rows join it from temporaries to which a plain pointer would
        // be left dangling.
        std::wstring json;
        std::wstring AreaCfg::*field;
        // Fields with a fixed set of texts compare exactly, so "Large" gives the default "medium"
        // and "Until" gives "duration". A missing or mistyped title becomes "Bereich", but an
        // empty one is a valid title and stays empty.
        std::wstring expect;
    } cases[] = {
        {L"", &AreaCfg::title, L"Bereich"},
        {L"\"title\":\"\"", &AreaCfg::title, L""},
        {L"\"title\":7", &AreaCfg::title, L"Bereich"},
        {L"", &AreaCfg::layout, L"standard"},
        {L"\"layout\":\"graphite\"", &AreaCfg::layout, L"graphite"},
        {L"\"layout\":\"Graphite\"", &AreaCfg::layout, L"standard"},
        {L"\"layout\":\"unknown\"", &AreaCfg::layout, L"standard"},
        {L"\"layout\":3", &AreaCfg::layout, L"standard"},
        {L"\"bgImage\":" + Quoted(a1000), &AreaCfg::bgImage, a1000},
        {L"\"bgImage\":" + Quoted(a1000 + L"b"), &AreaCfg::bgImage, L""},
        {L"\"iconSize\":\"small\"", &AreaCfg::iconSize, L"small"},
        {L"\"iconSize\":\"large\"", &AreaCfg::iconSize, L"large"},
        {L"\"iconSize\":\"Large\"", &AreaCfg::iconSize, L"medium"},
        {L"\"iconSize\":\"huge\"", &AreaCfg::iconSize, L"medium"},
        {L"\"kind\":\"Clock\"", &AreaCfg::kind, L"items"},
        {L"\"kind\":\"widget\"", &AreaCfg::kind, L"items"},
        {L"\"kind\":1", &AreaCfg::kind, L"items"},
        {L"\"cdMode\":\"until\"", &AreaCfg::cdMode, L"until"},
        {L"\"cdMode\":\"Until\"", &AreaCfg::cdMode, L"duration"},
        {L"\"noteSort\":\"title\"", &AreaCfg::noteSort, L"title"},
        {L"\"noteSort\":\"Title\"", &AreaCfg::noteSort, L"modified"},
        {L"\"snippetMode\":\"Paste\"", &AreaCfg::snippetMode, L"copy"},
        {L"\"snippetMode\":\"paste\"", &AreaCfg::snippetMode, L"paste"},
        {L"\"snippetMode\":\"type\"", &AreaCfg::snippetMode, L"type"},
        {L"\"calPeriod\":\"month\"", &AreaCfg::calPeriod, L"month"},
        {L"\"calPeriod\":\"day\"", &AreaCfg::calPeriod, L"day"},
        {L"\"calPeriod\":\"year\"", &AreaCfg::calPeriod, L"week"},
        {L"\"feedSort\":\"Priority\"", &AreaCfg::feedSort, L"time"},
        {L"\"feedSort\":\"priority\"", &AreaCfg::feedSort, L"priority"},
        {L"\"cdMessage\":" + Quoted(std::wstring(250, L'm')), &AreaCfg::cdMessage, std::wstring(200, L'm')},
        // A pair of surrogates straddling the cut leaves no half behind.
        {L"\"cdMessage\":" + Quoted(std::wstring(199, L'm') + L"\U0001F600"), &AreaCfg::cdMessage,
         std::wstring(199, L'm')},
        {L"\"cdTarget\":" + Quoted(a1000 + a1000), &AreaCfg::cdTarget, a1000 + a1000},
        {L"\"noteFontFace\":" + Quoted(std::wstring(31, L'f')), &AreaCfg::noteFontFace, std::wstring(31, L'f')},
        {L"\"noteFontFace\":" + Quoted(std::wstring(32, L'f')), &AreaCfg::noteFontFace, L""},
        {L"\"noteSelected\":" + Quoted(std::wstring(64, L's')), &AreaCfg::noteSelected, std::wstring(64, L's')},
        {L"\"noteSelected\":" + Quoted(std::wstring(65, L's')), &AreaCfg::noteSelected, L""},
        {L"\"noteTagFilter\":" + Quoted(std::wstring(65, L't')), &AreaCfg::noteTagFilter, L""},
        {L"\"noteText\":" + Quoted(a20000 + L"x"), &AreaCfg::noteText, a20000},
        {L"\"winCollapsed\":" + Quoted(a20000 + L"x"), &AreaCfg::winCollapsed, a20000},
        {L"\"snippetCollapsed\":" + Quoted(a20000 + L"x"), &AreaCfg::snippetCollapsed, a20000},
        {L"\"feedKeywords\":" + Quoted(a1000 + L"x"), &AreaCfg::feedKeywords, a1000},
        {L"\"feedExclude\":" + Quoted(a1000 + L"x"), &AreaCfg::feedExclude, a1000},
        {L"\"feedPriorityWords\":" + Quoted(a1000 + L"x"), &AreaCfg::feedPriorityWords, a1000},
        {L"\"url\":\"https://a.example/feed\"", &AreaCfg::url, L"https://a.example/feed"},
    };
    // Some of the texts exceed 20000 characters; the first 80 are enough to tell which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(ReadOne(c.json).*c.field, c.expect) << c.json.substr(0, 80);
}

TEST(AreaCfgJson, EveryKindNameIsKeptExactly) {
    // A name the reader does not know comes back as items, so getting the same name back shows
    // that it is known. For items itself only the second check can tell.
    for (const wchar_t* kind : {L"items", L"clock", L"html", L"disks", L"rss", L"stopwatch", L"countdown", L"mirror",
                                L"agenda", L"notes", L"snippets", L"windows", L"desktops", L"sysinfo"}) {
        EXPECT_EQ(ReadOne(std::wstring(L"\"kind\":") + Quoted(kind)).kind, kind);
        EXPECT_TRUE(korv::IsKnownAreaKind(kind));
    }
    // The lookup respects case, and the empty text is no kind.
    EXPECT_FALSE(korv::IsKnownAreaKind(L"Items"));
    EXPECT_FALSE(korv::IsKnownAreaKind(L""));
}

TEST(AreaCfgJson, BooleansTakeDefaultsWhenMistyped) {
    // Nothing is converted to a boolean. The mistyped values are chosen so that a conversion would
    // show: "true" and 1 for flags that are off by default, 0 and null for flags that are on.
    AreaCfg a = ReadOne(
        L"\"listView\":\"true\",\"onTop\":1,\"clock24\":0,\"feedSummary\":null,\"rolledUp\":true,"
        L"\"sysGpu\":true,\"cdSound\":false");
    EXPECT_FALSE(a.listView);
    EXPECT_FALSE(a.onTop);
    EXPECT_TRUE(a.clock24);
    EXPECT_TRUE(a.feedSummary);
    // These are real booleans opposite to their defaults, so here the reader must take the value.
    EXPECT_TRUE(a.rolledUp);
    EXPECT_TRUE(a.sysGpu);
    EXPECT_FALSE(a.cdSound);
}

TEST(AreaCfgJson, ListLimits) {
    // The leading "x" is skipped and uses up no place. Of the 150 numbers after it the first 99
    // are kept, so the list runs from 1 to 99.
    std::wstring laps = L"\"swLaps\":[\"x\"";
    for (int i = 1; i <= 150; ++i)
        laps += L"," + std::to_wstring(i);
    laps += L"]";
    AreaCfg a = ReadOne(laps);
    ASSERT_EQ(a.swLaps.size(), 99u);
    EXPECT_EQ(a.swLaps.front(), 1);
    EXPECT_EQ(a.swLaps.back(), 99);

    // Each list begins with an empty text, a number and null, which must neither be kept nor count
    // towards the limit. So k0 comes first, and the 3000th entry is k2999. What lies beyond the
    // limit is dropped from the end.
    auto keyList = [](const wchar_t* key, int n) {
        std::wstring s = std::wstring(L"\"") + key + L"\":[\"\",7,null";
        for (int i = 0; i < n; ++i)
            s += L",\"k" + std::to_wstring(i) + L"\"";
        return s + L"]";
    };
    AreaCfg b = ReadOne(keyList(L"feedRead", 3500) + L"," + keyList(L"feedStarred", 600) + L"," +
                        keyList(L"feedDismissed", 3001));
    ASSERT_EQ(b.feedRead.size(), 3000u);
    EXPECT_EQ(b.feedRead.front(), L"k0");
    EXPECT_EQ(b.feedRead.back(), L"k2999");
    EXPECT_EQ(b.feedStarred.size(), 500u);
    EXPECT_EQ(b.feedDismissed.size(), 3000u);

    // The 1 and the group with neither name nor keywords are skipped. A name of 70 characters is
    // cut to 60 and keywords of 1001 to 1000, and keywords alone are enough to keep a group.
    std::wstring groups = L"\"feedGroups\":[1,{\"name\":\"\",\"keywords\":\"\"},{\"name\":" +
                          Quoted(std::wstring(70, L'g')) + L",\"keywords\":" + Quoted(std::wstring(1001, L'k')) +
                          L",\"collapsed\":true},{\"keywords\":\"nur\"}";
    for (int i = 0; i < 25; ++i)
        groups += L",{\"name\":\"G" + std::to_wstring(i) + L"\"}";
    groups += L"]";
    AreaCfg c = ReadOne(groups);
    ASSERT_EQ(c.feedGroups.size(), 20u);
    EXPECT_EQ(c.feedGroups[0].name, std::wstring(60, L'g'));
    EXPECT_EQ(c.feedGroups[0].keywords, std::wstring(1000, L'k'));
    EXPECT_TRUE(c.feedGroups[0].collapsed);
    EXPECT_EQ(c.feedGroups[1].name, L"");
    EXPECT_EQ(c.feedGroups[1].keywords, L"nur");
    EXPECT_FALSE(c.feedGroups[1].collapsed);
    // Two groups precede the numbered ones, so G0 to G17 fill the list of 20 and G18 to G24 are
    // dropped.
    EXPECT_EQ(c.feedGroups[19].name, L"G17");
}

TEST(AreaCfgJson, FeedListOfNewsAreas) {
    // 7 and the entry without an address are skipped. The last two addresses differ only in case
    // and count as one; the first keeps its spelling and settings. The url member is then rebuilt
    // from the list, so its own text is gone.
    AreaCfg twoCases = ReadOne(
        L"\"kind\":\"rss\",\"url\":\"https://ignored.example\",\"feeds\":[7,{\"url\":\"\"},"
        L"{\"url\":\"https://A.example/f\",\"active\":false,\"priority\":\"high\",\"excludeWords\":\"w\"},"
        L"{\"url\":\"https://a.example/F\",\"priority\":\"low\"}]");
    ASSERT_EQ(twoCases.feeds.size(), 1u);
    EXPECT_EQ(twoCases.feeds[0].url, L"https://A.example/f");
    EXPECT_FALSE(twoCases.feeds[0].active);
    EXPECT_EQ(twoCases.feeds[0].priority, 2);
    EXPECT_EQ(twoCases.feeds[0].excludeWords, L"w");
    EXPECT_EQ(twoCases.url, L"https://A.example/f");

    // The list has no usable entry, so the feeds come from the lines of url, without the blanks
    // around them.
    AreaCfg fromUrl = ReadOne(L"\"kind\":\"rss\",\"url\":\" a \\r\\nb\",\"feeds\":[{\"url\":\"\"}]");
    ASSERT_EQ(fromUrl.feeds.size(), 2u);
    EXPECT_EQ(fromUrl.feeds[0].url, L"a");
    EXPECT_EQ(fromUrl.url, L" a \r\nb");  // the text stays as read

    // Other kinds ignore the feeds member and keep url as it is.
    AreaCfg clock = ReadOne(L"\"kind\":\"clock\",\"url\":\"u\",\"feeds\":[{\"url\":\"x\"}]");
    EXPECT_TRUE(clock.feeds.empty());
    EXPECT_EQ(clock.url, L"u");

    // Only the exact texts "high" and "low" give 2 and 0. Anything else here gives 1, even the
    // number 2, which is the stored form of high.
    struct Priority {
        const wchar_t* json;
        int expect;
    } priorities[] = {{L"\"high\"", 2}, {L"\"low\"", 0}, {L"\"normal\"", 1}, {L"\"HIGH\"", 1}, {L"2", 1}};
    for (const Priority& p : priorities) {
        AreaCfg a = ReadOne(std::wstring(L"\"kind\":\"rss\",\"feeds\":[{\"url\":\"u\",\"priority\":") + p.json +
                            L",\"excludeWords\":" + Quoted(std::wstring(1001, L'e')) + L"}]");
        ASSERT_EQ(a.feeds.size(), 1u);
        EXPECT_EQ(a.feeds[0].priority, p.expect) << p.json;
        EXPECT_EQ(a.feeds[0].excludeWords.size(), 1000u);
    }
}

TEST(AreaCfgJson, NewsAreaWritesNormalisedAddresses) {
    AreaCfg a;
    a.kind = L"rss";
    // Holds blanks, an empty line and the first address again in capitals. Writing trims the
    // lines, drops the empty one and the repeat, and joins the rest with \n.
    a.url = L"  https://a.example\r\n\r\nhttps://b.example\nHTTPS://A.EXAMPLE";
    a.feeds = {{L"https://A.example", false, 2, L"w"}, {L"https://gone.example", true, 0, L""}};
    JsonValue o = WriteOne(a);
    EXPECT_EQ(o.Find(L"url")->AsString(), L"https://a.example\nhttps://b.example");
    EXPECT_EQ(o.Find(L"feeds")->ToString(),
              L"[{\"url\":\"https://a.example\",\"active\":false,\"priority\":\"high\",\"excludeWords\":\"w\"},"
              L"{\"url\":\"https://b.example\",\"active\":true,\"priority\":\"normal\"}]");
    EXPECT_EQ(a.feeds.size(), 2u);  // the record itself is untouched

    // Only rss gets this treatment: an html area writes the same text with its blanks and line
    // ends, and no feeds although the record still holds some.
    a.kind = L"html";
    EXPECT_EQ(WriteOne(a).Find(L"url")->AsString(), a.url);
    EXPECT_EQ(WriteOne(a).Find(L"feeds"), nullptr);
}

TEST(AreaCfgJson, Tabs) {
    // Entries that are no objects are skipped and do not count for the generated titles: the
    // portal tab is the third element but the second tab, hence "Tab 2".
    AreaCfg a = ReadOne(
        L"\"tabs\":[3,{\"title\":\"Eins\",\"items\":[\"C:\\\\a\",\"\",5,\"C:\\\\b\"]},{\"portal\":\"C:\\\\P\","
        L"\"items\":[\"C:\\\\x\"]},\"no\",{\"names\":{\"C:\\\\A\":\"erst\",\"c:\\\\a\":\"dann\",\"c:\\\\e\":\"\","
        L"\"c:\\\\n\":1}}]");
    ASSERT_EQ(a.tabs.size(), 3u);
    EXPECT_EQ(a.tabs[0].title, L"Eins");
    EXPECT_EQ(a.tabs[0].items, (std::vector<std::wstring>{L"C:\\a", L"C:\\b"}));
    EXPECT_EQ(a.tabs[1].title, L"Tab 2");
    EXPECT_EQ(a.tabs[1].portal, L"C:\\P");
    // A tab with a portal drops its stored items.
    EXPECT_TRUE(a.tabs[1].items.empty());
    EXPECT_EQ(a.tabs[2].title, L"Tab 3");
    // Keys are lowered on reading, so "C:\A" and "c:\a" are one entry and the later value wins. An
    // empty name and one that is no text are skipped.
    ASSERT_EQ(a.tabs[2].names.size(), 1u);
    EXPECT_EQ(a.tabs[2].names.at(L"c:\\a"), L"dann");

    // An area has at least one tab after reading, whether tabs is missing or of the wrong type.
    AreaCfg none = ReadOne(L"\"tabs\":{}");
    ASSERT_EQ(none.tabs.size(), 1u);
    EXPECT_EQ(none.tabs[0].title, L"Tab 1");
    EXPECT_EQ(ReadOne(L"").tabs.size(), 1u);
}

TEST(AreaCfgJson, UnsafeIdsAreReplacedOnReading) {
    // None of these works as a Windows file name as it stands. Device names are reserved in either
    // case and with an extension, trailing dots and blanks are stripped so that "area-1." would
    // meet area-1, and the rest hold separators, other forbidden characters or control characters.
    const wchar_t* unsafe[] = {L"\x01",       L"..",   L".",      L"a\\b", L"a/b",     L"CON",     L"con",  L"Nul.txt",
                               L"aux.tar.gz", L"COM1", L"lpt9.x", L"PRN ", L"area-1.", L"area-1 ", L"a:b",  L"a<b",
                               L"a>b",        L"a\"b", L"a|b",    L"a?b",  L"a*b",     L"a\tb",    L"a\x1f"};
    for (const wchar_t* id : unsafe) {
        // The valid first entry puts the bad id in second place. It becomes area-2 by its position
        // and not area-6 after the highest number in use.
        JsonValue arr = Parse(L"[{\"id\":\"area-5\"},{\"id\":" + Quoted(id) + L"}]");
        std::vector<AreaCfg> out;
        std::vector<korv::ReplacedAreaId> replaced;
        korv::AreasFromJson(&arr, out, &replaced);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[1].id, L"area-2") << Quoted(id);
        ASSERT_EQ(replaced.size(), 1u) << Quoted(id);
        // The pair of old and new id is what lets a reference to the old one be carried over.
        EXPECT_EQ(replaced[0].oldId, id);
        EXPECT_EQ(replaced[0].newId, L"area-2");
    }
    // Near misses that must stay: COM10 has two digits, CONSOLE only begins like a device, lpt
    // lacks its digit, and inner blanks, umlauts and a leading dot are allowed.
    for (const wchar_t* id : {L"area-1", L"area-x y", L"Bereich ä", L"COM10", L"CONSOLE", L"lpt", L".hidden"}) {
        std::vector<korv::ReplacedAreaId> replaced;
        JsonValue arr = Parse(L"[{\"id\":" + Quoted(id) + L"}]");
        std::vector<AreaCfg> out;
        korv::AreasFromJson(&arr, out, &replaced);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].id, id);
        EXPECT_TRUE(replaced.empty());
    }
    // A missing, mistyped or empty id names nothing, so no reference follows it.
    std::vector<korv::ReplacedAreaId> replaced;
    JsonValue arr = Parse(L"[{},{\"id\":12},{\"id\":\"\"}]");
    std::vector<AreaCfg> out;
    korv::AreasFromJson(&arr, out, &replaced);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].id, L"area-1");
    EXPECT_EQ(out[1].id, L"area-2");
    EXPECT_EQ(out[2].id, L"area-3");
    EXPECT_TRUE(replaced.empty());
}

namespace {

// Every key of every family at a value that differs from its default and
// survives the reader's rules.
AreaCfg FullRecord(const wchar_t* kind) {
    AreaCfg a;
    a.id = L"area-42";
    a.title = L"Alles \"drin\" ä";
    a.x = -1200;
    a.y = 35;
    a.w = 640;
    a.h = 480;
    a.rolledUp = true;
    a.color = 0x10A0F0;
    a.layout = L"blueprint";
    a.bgImage = L"C:\\Users\\Ä\\Bild.png";
    a.tint = 0xFFE600;
    a.iconSize = L"large";
    a.listView = a.collapseOnStart = a.hidden = a.onTop = a.allConfigs = true;
    a.kind = kind;
    AreaTab t1;
    t1.title = L"Erste";
    t1.items = {L"C:\\Daten\\Plan.xlsx", L"D:\\Spiele"};
    // The keys are in lower case already, since the reader lowers them and the second text would
    // otherwise differ from the first.
    t1.names = {{L"c:\\daten\\plan.xlsx", L"Plan"}, {L"d:\\spiele", L"Spiele"}};
    AreaTab t2;
    t2.title = L"Portal";
    t2.portal = L"::frequent";
    t2.names = {{L"c:\\x", L"X"}};
    AreaTab t3;
    // An empty title has to come back empty. If the reader put "Tab 3" in its place, the texts
    // would differ.
    t3.title = L"";
    a.tabs = {t1, t2, t3};
    a.activeTab = 2;

    a.clock24 = a.clockSeconds = a.clockDate = false;
    // For rss the text must already be in the written form and name the same addresses in the same
    // order as a.feeds below, because writing and reading derive one from the other.
    a.url = std::wstring(kind) == L"rss" ? L"https://a.example/rss\nhttps://b.example/atom" : L"https://c.example";
    a.diskThroughput = a.diskCapacity = false;
    a.sysCpu = a.sysRam = a.sysNet = a.sysBattery = false;
    a.sysStyle = 3;
    a.sysIntervalSec = 5;
    a.sysBits = a.sysGpu = a.sysTemp = true;
    a.sysWarn = 60;
    // The smallest value allowed beside a warning at 60; a lower one would be raised on reading.
    a.sysCrit = 61;
    a.feedMinutes = 1440;
    a.feedMaxItems = 200;
    a.feedGroups = {{L"Welt", L"krieg, frieden", true}, {L"Sport", L"", false}};
    a.feeds = {{L"https://a.example/rss", false, 2, L"werbung"}, {L"https://b.example/atom", true, 0, L""}};
    a.feedExclude = L"a, b";
    a.feedExcludeWholeWords = true;
    a.feedPriorityWords = L"wichtig";
    a.feedSort = L"priority";
    a.feedMergeSimilar = true;
    a.feedKeywords = L"k1,k2";
    a.feedDismissed = {L"d1", L"d2"};
    a.feedRead = {L"r1"};
    a.feedStarred = {L"s1", L"s2", L"s3"};
    a.feedSummary = false;
    a.swElapsedMs = 123456789012LL;
    a.swStartedAt = 1700000000000LL;
    a.swLaps = {1000, 2500, 99999999999LL};
    a.swFraction = false;
    a.cdMode = L"until";
    a.cdSeconds = 3596400;
    a.cdTarget = L"2030-01-02 03:04";
    a.cdMessage = L"Fertig!";
    a.cdSound = false;
    // Differs from the default of -1 and checks that a stored 0 is not taken for a missing value.
    a.cdRemainingMs = 0;
    a.cdEndsAt = 1800000000000LL;
    a.refreshSec = 86400;

    korv::MirrorPair pair;
    pair.src = L"C:\\Quelle";
    pair.dst = L"E:\\Ziel";
    pair.enabled = false;
    pair.deleteExtra = true;
    pair.mode = 2;
    pair.intervalMin = 15;
    a.mirror.mirrorPairs = {pair};
    a.mirror.mirrorExclude = L"*.tmp";
    a.mirror.mirrorDeleteExtra = true;
    // 2 is the default, so 1 is used to make a lost value visible.
    a.mirror.mirrorDeleteMode = 1;
    a.mirror.mirrorKeepDays = 3650;
    a.mirror.mirrorRun = 2;
    a.mirror.mirrorSpeed = 2;
    a.mirror.mirrorNoticeDone = false;
    a.mirror.mirrorCopyAcl = true;

    a.noteText = L"alte Notiz\nZeile 2";
    a.noteMigrated = true;
    a.noteSelected = L"note-17";
    a.noteListShown = a.noteToolbar = false;
    a.noteSort = L"title";
    a.noteTagFilter = L"arbeit";
    a.noteShowArchive = true;
    // Several values from here on lie exactly on a bound, such as 0 days, 500 versions and 1440
    // minutes, and a bound must pass the clamps unchanged.
    a.noteTrashDays = 0;
    a.noteHistoryCount = 500;
    a.noteHistoryMinutes = 1440;
    a.noteFontFace = L"Consolas";
    a.noteFontPt = 72;
    a.noteLineSpacing = 200;
    a.noteMargin = 40;
    a.noteZoom = 50;
    a.noteAutoLockMinutes = 0;
    // The line breaks, the last one included, must survive the escaping in JSON.
    a.snippetText = L"@gruppe: Mail\nGruß\nViele Grüße\n---\nZweiter\nText\n";
    a.snippetMode = L"type";
    a.snippetClearSec = 0;
    a.snippetCollapsed = L"Mail\n";
    a.calPeriod = L"month";
    a.calMinutes = 1;
    a.winAllDesktops = true;
    a.winCollapsed = L"0123456789abcdef0123456789abcdef";
    return a;
}

}  // namespace

TEST(AreaCfgJson, FullRecordOfEveryKindWritesBackIdentically) {
    for (const wchar_t* kind : {L"items", L"clock", L"html", L"disks", L"rss", L"stopwatch", L"countdown", L"mirror",
                                L"agenda", L"notes", L"snippets", L"windows", L"desktops", L"sysinfo"}) {
        AreaCfg a = FullRecord(kind);
        // The text is compared and not the record: settings that the kind does not write come back
        // at their defaults, so the fields would differ even when all is well.
        std::wstring first = korv::AreasToJson({a}).ToString(true);
        JsonValue parsed = Parse(first);
        std::vector<AreaCfg> back;
        korv::AreasFromJson(&parsed, back);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(korv::AreasToJson(back).ToString(true), first) << kind;
        // Tabs and the active tab belong to the core and must come back for every kind.
        EXPECT_EQ(back[0].tabs.size(), 3u);
        EXPECT_EQ(back[0].activeTab, 2);
        EXPECT_EQ(back[0].tabs[1].names.size(), 1u);  // a portal tab keeps its names
    }
}

TEST(AreaCfgJson, CopiesAreDeep) {
    AreaCfg a = FullRecord(L"rss");
    AreaCfg b(a);
    // Changes the copy in three nested places: the items of a tab, an entry of the feeds and the
    // pairs inside the mirror block. The original must keep its two items, its address and its
    // pair.
    b.tabs[0].items.push_back(L"C:\\neu");
    b.feeds[0].url = L"x";
    b.mirror.mirrorPairs.clear();
    EXPECT_EQ(a.tabs[0].items.size(), 2u);
    EXPECT_EQ(a.feeds[0].url, L"https://a.example/rss");
    EXPECT_EQ(a.mirror.mirrorPairs.size(), 1u);
    // The moved record takes over the three items of b, which is not read again afterwards.
    AreaCfg c(std::move(b));
    EXPECT_EQ(c.tabs[0].items.size(), 3u);
}

TEST(AreaCfgJson, FullSnippetListSurvivesSaveAndLoad) {
    // The most an area holds: 1000 snippets of 20000 characters each.
    std::wstring text;
    // Enough for the longest entry, so the text is not reallocated while it grows: 4 characters of
    // separator, 13 of title line, 20000 of text and a line end make 20018.
    text.reserve(1000 * 20020);
    for (int i = 0; i < 1000; ++i) {
        // The separator stands between snippets only, so the first one has none before it.
        if (i) text += L"---\n";
        text += L"Baustein " + std::to_wstring(i) + L"\n";
        // The letter changes from one snippet to the next, so blocks that were lost or swapped
        // would not compare equal.
        text += std::wstring(20000, static_cast<wchar_t>(L'a' + i % 26));
        text += L"\n";
    }
    AreaCfg a;
    a.id = L"area-1";
    a.kind = L"snippets";
    // About 20 million characters in a single field. Unlike noteText, which is cut at 20000, this
    // text must pass whole.
    a.snippetText = text;
    JsonValue parsed = Parse(korv::AreasToJson({a}).ToString(true));
    std::vector<AreaCfg> back;
    korv::AreasFromJson(&parsed, back);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].snippetText.size(), text.size());
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both huge texts when they differ.
    EXPECT_TRUE(back[0].snippetText == text);
}
