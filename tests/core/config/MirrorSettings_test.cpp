/*
 * Exercises how a block of mirror settings is read from JSON, written back, and exchanged as a
 * stand-alone profile text. The MirrorSettingsJson tests drive FromJson and ToJson directly: the
 * reader there is lenient and clamps, defaults or drops what it cannot use. The MirrorProfile
 * fixture covers ReadMirrorProfile and WriteMirrorProfile, where one unusable pair refuses the
 * whole text and the caller's block must stay as it was. Refusal texts are compared literally, so
 * the fixture sets the interface language before each of its tests and puts it back afterwards.
 */
#include "core/config/MirrorSettings.h"

#include "core/Json.h"
#include "core/Texts.h"
#include "mirror/model/MirrorNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

// A text that does not parse is reported through EXPECT_TRUE, which does not stop the test. The
// value is returned anyway, so further failures in the same test may only be the result of a
// mistake in the JSON literal.
JsonValue Parse(const std::wstring& text) {
    JsonValue v;
    EXPECT_TRUE(JsonParse(text, v));
    return v;
}

// Reads into a fresh object, so a field that the JSON does not mention shows what FromJson makes
// of a missing key, not a leftover from an earlier read.
MirrorSettings Read(const std::wstring& areaJson) {
    MirrorSettings m;
    MirrorSettings::FromJson(Parse(areaJson), m);
    return m;
}

// The names come out in the order of Members(), so comparing with a literal list checks the order
// of the keys as well as their presence.
std::vector<std::wstring> Keys(const JsonValue& o) {
    std::vector<std::wstring> keys;
    for (const auto& m : o.Members())
        keys.push_back(m.first);
    return keys;
}

// Sets only the two folders. The optional overrides stay unset, which the writer test relies on
// when it expects nothing but src and dst.
MirrorPair Pair(std::wstring src, std::wstring dst) {
    MirrorPair p;
    p.src = std::move(src);
    p.dst = std::move(dst);
    return p;
}

// The doubled backslashes are JSON escapes inside a raw literal: PairJson(3) gives {"src":
// "C:\\q3", "dst": "D:\\z3"}, which parses to C:\q3 and D:\z3. The number lets a test tell which
// pairs of a long list were kept.
std::wstring PairJson(int i) {
    return LR"({"src": "C:\\q)" + std::to_wstring(i) + LR"(", "dst": "D:\\z)" + std::to_wstring(i) + L"\"}";
}

TEST(MirrorSettingsJson, MissingKeysTakeDocumentDefaults) {
    MirrorSettings fresh;
    EXPECT_EQ(fresh.mirrorDeleteMode, kDeleteVersions);
    EXPECT_TRUE(fresh.mirrorNoticeDone);

    MirrorSettings m = Read(L"{}");
    // A missing key does not leave the initial value alone: a fresh object starts with
    // kDeleteVersions, but a document without the key yields kDeletePermanent. The two defaults
    // are separate and must not be merged.
    EXPECT_EQ(m.mirrorDeleteMode, kDeletePermanent);
    EXPECT_TRUE(m.mirrorNoticeDone);
    MirrorSettings expected;  // everything else as a new area has it
    expected.mirrorDeleteMode = kDeletePermanent;
    // Comparing whole objects also catches any other field whose default for a missing key drifts
    // away from its initial value.
    EXPECT_EQ(m, expected);
}

TEST(MirrorSettingsJson, NoticeDoneForOldAreasWithPairs) {
    const std::wstring pairs =
        LR"("mirrorPairs": [{"src": "C:\\a", "dst": "D:\\a"}, {"src": "C:\\b", "dst": "D:\\b"}])";
    // Without a usable mirrorNoticeDone key the value is derived: pairs without a mirrorDeleteMode
    // key give false. The next check adds that key and gets true, although 7 is no valid mode, so
    // its presence alone decides.
    EXPECT_FALSE(Read(L"{" + pairs + L"}").mirrorNoticeDone);
    EXPECT_TRUE(Read(L"{" + pairs + LR"(, "mirrorDeleteMode": 7})").mirrorNoticeDone);
    EXPECT_TRUE(Read(L"{" + pairs + LR"(, "mirrorNoticeDone": true})").mirrorNoticeDone);
    // A text is not a boolean, so the derived value applies again: pairs are present and the
    // delete mode is missing, hence false.
    EXPECT_FALSE(Read(L"{" + pairs + LR"(, "mirrorNoticeDone": "yes"})").mirrorNoticeDone);
    // An explicit false wins. With no pairs and a delete mode present, the derived value would
    // have been true.
    EXPECT_FALSE(Read(LR"({"mirrorDeleteMode": "recycle", "mirrorNoticeDone": false})").mirrorNoticeDone);
}

TEST(MirrorSettingsJson, PairsAreCappedAndIncompleteOnesDropped) {
    // The first entry has an empty dst and the second is no object. Both are dropped without using
    // up a place; if they counted, the last pair kept would be q47 and not q49.
    std::wstring list = LR"({"src": "C:\\x", "dst": ""}, 17, )";
    for (int i = 0; i < 60; ++i)
        list += (i ? L", " : L"") + PairJson(i);
    MirrorSettings m = Read(LR"({"mirrorPairs": [)" + list + L"]}");
    // ASSERT is needed here because front() and back() on an empty vector are undefined.
    ASSERT_EQ(m.mirrorPairs.size(), kMaxMirrorPairs);
    EXPECT_EQ(m.mirrorPairs.front().src, L"C:\\q0");
    EXPECT_EQ(m.mirrorPairs.back().src, L"C:\\q49");

    // Pairs already held count toward the 50; the list is not cleared.
    MirrorSettings held;
    for (int i = 0; i < 48; ++i)
        held.mirrorPairs.push_back(Pair(L"A:\\" + std::to_wstring(i), L"B:\\"));
    MirrorSettings::FromJson(Parse(LR"({"mirrorPairs": [)" + list + L"]}"), held);
    ASSERT_EQ(held.mirrorPairs.size(), kMaxMirrorPairs);
    // With 48 pairs held, 50 - 48 = 2 places are left, so only q0 and q1 of the 60 usable pairs
    // are appended, behind those already there.
    EXPECT_EQ(held.mirrorPairs[48].src, L"C:\\q0");
    EXPECT_EQ(held.mirrorPairs[49].src, L"C:\\q1");
}

TEST(MirrorSettingsJson, PairOverrides) {
    // The first pair mixes wrong types, unknown names and values out of range, the second tries
    // mistyped numbers and leaves keys out, and the third holds a number too large for an int.
    // None of this costs a pair its place, since both folders are given.
    MirrorSettings m = Read(
        LR"({"mirrorPairs": [
        {"src": "C:\\a", "dst": "D:\\a", "intervalMin": 0, "speed": "fast", "deleteExtra": 5,
         "deleteMode": 2, "mode": "twoway", "run": "daily", "conflict": "Both", "dailyMinute": 2000,
         "excludes": 12, "includes": "*.txt", "enabled": false},
        {"src": "C:\\b", "dst": "D:\\b", "intervalMin": "abc", "dailyMinute": -3, "speed": "full",
         "deleteExtra": true, "deleteMode": "recycle"},
        {"src": "C:\\c", "dst": "D:\\c", "intervalMin": 1e300}
    ]})");
    ASSERT_EQ(m.mirrorPairs.size(), 3u);
    const MirrorPair& a = m.mirrorPairs[0];
    EXPECT_FALSE(a.enabled);
    // A number below the range is raised to the minimum of 1, whereas the text "abc" in the second
    // pair is no number at all and gives the default of 60.
    EXPECT_EQ(a.intervalMin, 1);
    EXPECT_EQ(a.speed, kSpeedNormal);
    // The field is optional, and comparing an empty optional with false fails. The check therefore
    // proves that a present but mistyped key is held as false and is not treated as missing.
    EXPECT_EQ(a.deleteExtra, false);
    EXPECT_EQ(a.deleteMode, kDeletePermanent);  // not a string: the empty text
    EXPECT_EQ(a.mode, kMirrorModeTwoWay);
    EXPECT_EQ(a.run, kRunDaily);
    EXPECT_EQ(a.conflict, kConflictNewer);  // case-sensitive
    // 2000 is clamped to 1439, the last minute of a day (24 * 60 - 1). The -3 of the second pair
    // is clamped to 0.
    EXPECT_EQ(a.dailyMinute, 1439);
    // A mistyped text is held as an empty string, which is not the same as unset: the second pair
    // has no excludes key and ends up with no value.
    EXPECT_EQ(a.excludes, std::wstring());
    EXPECT_EQ(a.includes, L"*.txt");
    const MirrorPair& b = m.mirrorPairs[1];
    EXPECT_TRUE(b.enabled);
    EXPECT_EQ(b.intervalMin, 60);
    EXPECT_EQ(b.dailyMinute, 0);
    EXPECT_EQ(b.speed, kSpeedFull);
    EXPECT_EQ(b.deleteExtra, true);
    EXPECT_EQ(b.deleteMode, kDeleteRecycle);
    EXPECT_FALSE(b.mode.has_value());
    EXPECT_FALSE(b.excludes.has_value());
    // A number outside the int range reads as the int minimum, then is clamped.
    EXPECT_EQ(m.mirrorPairs[2].intervalMin, 1);
}

TEST(MirrorSettingsJson, PairWritesOnlyWhatItHolds) {
    MirrorSettings m;
    m.mirrorPairs.push_back(Pair(L"C:\\a", L"D:\\a"));
    MirrorPair off = Pair(L"C:\\b", L"D:\\b");
    off.enabled = false;
    off.speed = kSpeedLow;
    // False, and the empty text two lines below, are real overrides. Whether an optional holds a
    // value decides if its key is written, not what the value is.
    off.deleteExtra = false;
    off.dailyMinute = 5;
    off.excludes = L"";
    off.mode = kMirrorModeUpdate;
    m.mirrorPairs.push_back(off);
    JsonValue o = JsonValue::MakeObject();
    MirrorSettings::ToJson(o, m);
    const JsonValue* pairs = o.Find(L"mirrorPairs");
    ASSERT_TRUE(pairs && pairs->IsArray());
    ASSERT_EQ(pairs->Elements().size(), 2u);
    // The enabled key is missing because the pair is on; only the switched-off pair writes it. A
    // reader must therefore take a missing key as true, as the second pair of the PairOverrides
    // test shows.
    EXPECT_EQ(Keys(pairs->Elements()[0]), (std::vector<std::wstring>{L"src", L"dst"}));
    // The order is the writer's own and not that of the assignments above: speed is set before
    // deleteExtra but is written last.
    EXPECT_EQ(Keys(pairs->Elements()[1]), (std::vector<std::wstring>{L"src", L"dst", L"enabled", L"deleteExtra",
                                                                     L"excludes", L"mode", L"dailyMinute", L"speed"}));
    EXPECT_EQ(pairs->Elements()[1].GetString(L"speed", L""), L"low");
    EXPECT_EQ(pairs->Elements()[1].GetString(L"mode", L""), L"update");
    // The fallback is true, so a missing key would fail this check instead of passing unnoticed.
    EXPECT_FALSE(pairs->Elements()[1].GetBool(L"enabled", true));
}

TEST(MirrorSettingsJson, AreaKeysAreClampedCutAndParsed) {
    MirrorSettings m = Read(
        LR"({"mirrorKeepDays": 99999, "mirrorRetryCount": -1, "mirrorDailyMinute": 1440,
        "mirrorIntervalMin": 0, "mirrorMode": "TwoWay", "mirrorSpeed": "slow", "mirrorRun": "manual",
        "mirrorGuardMaxFiles": 1e15, "mirrorGuardPercent": -1e15, "mirrorKeepCount": 12.9,
        "mirrorMaxSizeMb": 2147483647, "mirrorOlderDays": 36499.99,
        "mirrorTimeTolSec": "7", "mirrorConflict": "source", "mirrorDeleteMode": "versions",
        "mirrorVerifyHash": true, "mirrorSkipHidden": 1})");
    // 99999 fits into an int and is clamped to the upper limit of 3650. Numbers that do not fit
    // behave differently: 1e15 for mirrorGuardMaxFiles ends at the lower limit.
    EXPECT_EQ(m.mirrorKeepDays, 3650);
    EXPECT_EQ(m.mirrorRetryCount, 0);
    EXPECT_EQ(m.mirrorDailyMinute, 1439);
    EXPECT_EQ(m.mirrorIntervalMin, 1);
    // Mode names are case-sensitive, so "TwoWay" is unknown and falls back to the mirror mode,
    // while "twoway" is accepted.
    EXPECT_EQ(m.mirrorMode, kMirrorModeMirror);
    EXPECT_EQ(m.mirrorSpeed, kSpeedNormal);
    EXPECT_EQ(m.mirrorRun, kRunManual);
    EXPECT_EQ(m.mirrorGuardMaxFiles, 0);  // outside the int range: the int minimum, clamped
    EXPECT_EQ(m.mirrorGuardPercent, 0);
    // 2147483647 is the largest 32-bit int, so it survives the conversion and is then clamped to
    // the field's own maximum.
    EXPECT_EQ(m.mirrorMaxSizeMb, 10000000);
    // Fractions are cut, not rounded: 36499.99 gives 36499 and 12.9 gives 12.
    EXPECT_EQ(m.mirrorOlderDays, 36499);
    EXPECT_EQ(m.mirrorKeepCount, 12);
    EXPECT_EQ(m.mirrorTimeTolSec, 2);  // mistyped: default
    EXPECT_EQ(m.mirrorConflict, kConflictSource);
    EXPECT_EQ(m.mirrorDeleteMode, kDeleteVersions);
    EXPECT_TRUE(m.mirrorVerifyHash);
    // The number 1 does not count as true; only a JSON boolean does.
    EXPECT_FALSE(m.mirrorSkipHidden);

    // Pattern texts are cut to 2000 characters, never through a surrogate pair.
    JsonValue o = JsonValue::MakeObject();
    o.Set(L"mirrorExclude", JsonValue::MakeString(std::wstring(2500, L'e')));
    // With the 16-bit wchar_t of Windows the last character takes two units, so the text is 2001
    // units long. A plain cut at 2000 would keep half of the pair, so the whole character goes and
    // 1999 units remain.
    o.Set(L"mirrorInclude", JsonValue::MakeString(std::wstring(1999, L'i') + L"\U0001F600"));
    MirrorSettings cut;
    MirrorSettings::FromJson(o, cut);
    EXPECT_EQ(cut.mirrorExclude, std::wstring(2000, L'e'));
    EXPECT_EQ(cut.mirrorInclude, std::wstring(1999, L'i'));
}

TEST(MirrorSettingsJson, WritesEveryAreaKeyInOrderAndReadsItBack) {
    MirrorSettings m;
    m.mirrorPairs.push_back(Pair(L"C:\\a", L"D:\\a"));
    m.mirrorExclude = L"*.tmp";
    m.mirrorDeleteExtra = true;
    m.mirrorAutoStart = true;
    m.mirrorDeleteMode = kDeleteRecycle;
    m.mirrorKeepDays = 7;
    m.mirrorKeepCount = 3;
    m.mirrorGuardMaxFiles = 0;
    m.mirrorGuardPercent = 50;
    m.mirrorMode = kMirrorModeTwoWay;
    m.mirrorConflict = kConflictBoth;
    m.mirrorInclude = L"*.doc";
    m.mirrorMinSizeMb = 1;
    m.mirrorMaxSizeMb = 2;
    m.mirrorOlderDays = 3;
    m.mirrorNewerDays = 4;
    m.mirrorSkipHidden = true;
    m.mirrorSkipSystem = true;
    m.mirrorRun = kRunInterval;
    m.mirrorIntervalMin = 15;
    m.mirrorDailyMinute = 600;
    m.mirrorNotOnBattery = true;
    m.mirrorSpeed = kSpeedFull;
    // This must be written out as false. The document also carries mirrorDeleteMode, so if the key
    // were missing the reader would derive true and the round trip would fail.
    m.mirrorNoticeDone = false;
    m.mirrorRetryCount = 5;
    m.mirrorRetryWaitSec = 20;
    m.mirrorTimeTolSec = 9;
    m.mirrorIgnoreDst = true;
    m.mirrorVerifyHash = true;
    m.mirrorCompareHash = true;
    m.mirrorCopyAcl = true;

    JsonValue o = JsonValue::MakeObject();
    // A key set beforehand shows that ToJson adds to the object it is given and leaves what is
    // already there in front.
    o.Set(L"kind", JsonValue::MakeString(L"mirror"));
    MirrorSettings::ToJson(o, m);
    // The list is exact, so a new setting needs its key here at the place where ToJson writes it,
    // and a value above so that the round trip covers it.
    EXPECT_EQ(Keys(o), (std::vector<std::wstring>{L"kind",
                                                  L"mirrorPairs",
                                                  L"mirrorExclude",
                                                  L"mirrorDeleteExtra",
                                                  L"mirrorAutoStart",
                                                  L"mirrorDeleteMode",
                                                  L"mirrorKeepDays",
                                                  L"mirrorKeepCount",
                                                  L"mirrorGuardMaxFiles",
                                                  L"mirrorGuardPercent",
                                                  L"mirrorMode",
                                                  L"mirrorConflict",
                                                  L"mirrorInclude",
                                                  L"mirrorMinSizeMb",
                                                  L"mirrorMaxSizeMb",
                                                  L"mirrorOlderDays",
                                                  L"mirrorNewerDays",
                                                  L"mirrorSkipHidden",
                                                  L"mirrorSkipSystem",
                                                  L"mirrorRun",
                                                  L"mirrorIntervalMin",
                                                  L"mirrorDailyMinute",
                                                  L"mirrorNotOnBattery",
                                                  L"mirrorRetryCount",
                                                  L"mirrorRetryWaitSec",
                                                  L"mirrorTimeTolSec",
                                                  L"mirrorIgnoreDst",
                                                  L"mirrorVerifyHash",
                                                  L"mirrorCompareHash",
                                                  L"mirrorCopyAcl",
                                                  L"mirrorSpeed",
                                                  L"mirrorNoticeDone"}));
    EXPECT_EQ(o.GetString(L"mirrorDeleteMode", L""), L"recycle");
    EXPECT_EQ(o.GetString(L"mirrorRun", L""), L"interval");

    MirrorSettings back;
    // Going through the text brings the JSON writer and parser into the round trip, not just the
    // object in memory.
    MirrorSettings::FromJson(Parse(o.ToString()), back);
    EXPECT_EQ(back, m);
}

// Switches to English for the duration of a test so refusal texts can be compared.
class MirrorProfile : public ::testing::Test {
protected:
    void SetUp() override {
        // The state must be read before the language is changed; the other way round TearDown
        // would find English every time.
        m_wasEnglish = IsEnglish();
        SetUiLanguage(L"en");
    }
    // Only one flag is remembered, so the language put back is either English or German.
    void TearDown() override { SetUiLanguage(m_wasEnglish ? L"en" : L"de"); }

    // The version is inserted without quotes, so a caller can pass a number such as 2.5 or, with
    // its own quotes, a text. An empty mirrorBody gives an empty mirror object, which is a valid
    // profile.
    static std::wstring Profile(const std::wstring& mirrorBody, const std::wstring& version = L"1") {
        return LR"({"format": "Korvala-Spiegelprofil", "version": )" + version + LR"(, "mirror": {)" + mirrorBody +
               L"}}";
    }

    // The refusal text for a profile; the block must be untouched.
    static std::wstring Refusal(const std::wstring& text) {
        MirrorSettings block;
        // The block gets a pair and a number of days that differ from a fresh object, so both a
        // partial read and a reset to defaults would show up in the comparison.
        block.mirrorPairs.push_back(Pair(L"C:\\keep", L"D:\\keep"));
        block.mirrorKeepDays = 77;
        MirrorSettings before = block;
        std::wstring error;
        bool ok = ReadMirrorProfile(text, block, &error);
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a string.
        EXPECT_FALSE(ok);
        EXPECT_EQ(block, before);
        return error;
    }

    bool m_wasEnglish = false;
};

TEST_F(MirrorProfile, WrittenThenReadGivesTheSamePairsAndSettings) {
    MirrorSettings m;
    MirrorPair a = Pair(L"C:\\Daten\\Fotos", L"E:\\Sicherung\\Fotos");
    a.mode = kMirrorModeTwoWay;
    a.excludes = L"*.tmp";
    MirrorPair b = Pair(L"\\\\server\\share\\docs", L"C:\\Docs");
    b.enabled = false;
    b.intervalMin = 30;
    m.mirrorPairs = {a, b};
    m.mirrorRun = kRunDaily;
    m.mirrorDeleteMode = kDeleteVersions;
    m.mirrorNoticeDone = false;

    // With false the folders are written as they stand. Passing true turns them into their
    // portable form, as the test with the user profile folder shows.
    std::wstring text = WriteMirrorProfile(m, false);
    JsonValue doc = Parse(text);
    EXPECT_EQ(Keys(doc), (std::vector<std::wstring>{L"format", L"version", L"mirror"}));
    EXPECT_NE(text.find(L'\n'), std::wstring::npos);  // pretty-printed

    MirrorSettings other;
    // This pair has to disappear: reading a profile replaces the pairs, whereas FromJson on its
    // own appends to them.
    other.mirrorPairs.push_back(Pair(L"C:\\old", L"D:\\old"));
    std::wstring error = L"untouched";
    ASSERT_TRUE(ReadMirrorProfile(text, other, &error));
    // The error text is touched only on refusal, so a caller must go by the return value and not
    // by whether the text is empty.
    EXPECT_EQ(error, L"untouched");
    EXPECT_EQ(other, m);
}

TEST_F(MirrorProfile, WithoutPairsEmptiesThePairsAndResetsMissingKeys) {
    MirrorSettings block;
    block.mirrorPairs.push_back(Pair(L"C:\\a", L"D:\\a"));
    block.mirrorDeleteMode = kDeleteVersions;
    block.mirrorKeepDays = 5;
    // The error pointer may be null. The profile names only the speed, so everything else has to
    // come from the defaults for missing keys, not from the block's old values: versions becomes
    // permanent, and 5 days become 30.
    ASSERT_TRUE(ReadMirrorProfile(Profile(LR"("mirrorSpeed": "low")"), block, nullptr));
    EXPECT_TRUE(block.mirrorPairs.empty());
    EXPECT_EQ(block.mirrorSpeed, kSpeedLow);
    EXPECT_EQ(block.mirrorDeleteMode, kDeletePermanent);
    EXPECT_EQ(block.mirrorKeepDays, 30);
}

TEST_F(MirrorProfile, EveryRefusalGivesItsText) {
    const std::wstring notJson = L"The file is not a valid JSON file.";
    const std::wstring notProfile = L"The file is not a mirror profile of this program.";
    const std::wstring newer = L"The profile comes from a newer version of the program.";
    const std::wstring tooMany = L"The profile contains too many pairs (at most 50).";
    // Pairs are numbered from 1 in the order of the file. Folders are compared without regard to
    // case, slash direction or a trailing separator, so C:\Daten and c:/daten/ are the same
    // folder, and nesting is refused in both directions.
    auto badPair = [](int n) {
        return L"Pair " + std::to_wstring(n) +
               L" in the profile is invalid: source or target is missing, or both are the same or lie inside each "
               L"other.";
    };
    // Holds 51 pairs, numbered 0 to 50, each valid on its own, so that only their count can cause
    // the refusal.
    std::wstring fifty;
    for (int i = 0; i < 51; ++i)
        fifty += (i ? L", " : L"") + PairJson(i);

    // Valid JSON that is not an object counts as no JSON file, as the array and the bare string
    // show. The format text is case-sensitive. The version is cut toward zero before it is
    // compared: 2.5 becomes 2 and is newer, while 0.9 becomes 0 and is no profile at all.
    struct Case {
        std::wstring text;
        std::wstring error;
    } cases[] = {
        {L"", notJson},
        {L"{\"format\": ", notJson},
        {L"[1, 2]", notJson},
        {L"\"Korvala-Spiegelprofil\"", notJson},
        {LR"({"version": 1, "mirror": {}})", notProfile},
        {LR"({"format": "korvala-spiegelprofil", "version": 1, "mirror": {}})", notProfile},
        {LR"({"format": 5, "version": 1, "mirror": {}})", notProfile},
        {Profile(L"", L"2"), newer},
        {Profile(L"", L"2.5"), newer},
        {Profile(L"", L"1e10"), notProfile},  // outside the int range: the int minimum
        {Profile(L"", L"0.9"), notProfile},
        {LR"({"format": "Korvala-Spiegelprofil", "mirror": {}})", notProfile},
        {Profile(L"", L"0"), notProfile},
        {Profile(L"", L"-3"), notProfile},
        {Profile(L"", L"\"1\""), notProfile},
        {LR"({"format": "Korvala-Spiegelprofil", "version": 1})", notProfile},
        {LR"({"format": "Korvala-Spiegelprofil", "version": 1, "mirror": []})", notProfile},
        {Profile(LR"("mirrorPairs": {})"), notProfile},
        {Profile(LR"("mirrorPairs": [)" + fifty + L"]"), tooMany},
        {Profile(LR"("mirrorPairs": [)" + PairJson(1) + L", " + PairJson(2) +
                 LR"(, {"src": "C:\\Daten", "dst": "C:\\Daten\\Kopie"}])"),
         badPair(3)},
        {Profile(LR"("mirrorPairs": [{"src": "C:\\Daten\\Kopie", "dst": "C:\\Daten"}])"), badPair(1)},
        {Profile(LR"("mirrorPairs": [{"src": "C:\\Daten", "dst": "c:/daten/"}])"), badPair(1)},
        {Profile(LR"("mirrorPairs": [{"src": "C:\\Daten", "dst": ""}])"), badPair(1)},
        {Profile(LR"("mirrorPairs": [{"dst": "D:\\x"}])"), badPair(1)},
        {Profile(LR"("mirrorPairs": [)" + PairJson(1) + L", 7]"), badPair(2)},
        {Profile(LR"("mirrorPairs": [{"src": 4, "dst": "D:\\x"}])"), badPair(1)},
        // Dot segments and long-path prefixes cannot hide a target inside its source.
        {Profile(LR"("mirrorPairs": [{"src": "C:\\x\\..\\Daten", "dst": "C:\\Daten\\Kopie"}])"), badPair(1)},
        {Profile(LR"("mirrorPairs": [{"src": "\\\\?\\C:\\Daten", "dst": "C:\\Daten\\Kopie"}])"), badPair(1)},
        {Profile(LR"("mirrorPairs": [{"src": "C:\\Daten.", "dst": "C:\\Daten\\\\Kopie"}])"), badPair(1)},
        // Relative folders would depend on the program's current folder.
        {Profile(LR"("mirrorPairs": [{"src": "Daten", "dst": "D:\\x"}])"), badPair(1)},
        {Profile(LR"("mirrorPairs": [{"src": "C:\\a", "dst": "..\\..\\Windows"}])"), badPair(1)},
        {Profile(LR"("mirrorPairs": [{"src": "C:Daten", "dst": "D:\\x"}])"), badPair(1)},
        {Profile(LR"("mirrorPairs": [{"src": "\\Daten", "dst": "D:\\x"}])"), badPair(1)},
        {Profile(LR"("mirrorPairs": [{"src": "%KORV_TEST_SURELY_UNSET%\\a", "dst": "D:\\x"}])"), badPair(1)},
        // A NUL would cut the path short for the system: "C:\Daten" onto itself.
        {Profile(LR"("mirrorPairs": [{"src": "C:\\Daten", "dst": "C:\\Daten\u0000\\..\\x"}])"), badPair(1)},
        {Profile(LR"("mirrorPairs": [{"src": "C:\\Da\tten", "dst": "D:\\x"}])"), badPair(1)},
    };
    for (const Case& c : cases) {
        // The failure message shows only the first 160 characters, as the case with 51 pairs would
        // otherwise flood the output.
        EXPECT_EQ(Refusal(c.text), c.error) << c.text.substr(0, 160);
    }
}

TEST_F(MirrorProfile, FiftyPairsAndPortableDrivesAreAccepted) {
    // Exactly the limit, one pair fewer than the list that is refused for its size.
    std::wstring fifty;
    for (int i = 0; i < 50; ++i)
        fifty += (i ? L", " : L"") + PairJson(i);
    MirrorSettings block;
    ASSERT_TRUE(ReadMirrorProfile(Profile(LR"("mirrorPairs": [)" + fifty + L"]"), block));
    EXPECT_EQ(block.mirrorPairs.size(), 50u);

    // The version is truncated toward zero: 1.7 is version 1.
    ASSERT_TRUE(ReadMirrorProfile(Profile(L"", L"1.7"), block));
    // The block still held the 50 pairs of the read before, so an empty list proves that this
    // profile was really applied.
    EXPECT_TRUE(block.mirrorPairs.empty());

    // A labelled drive that is not plugged in now keeps its portable form.
    ASSERT_TRUE(ReadMirrorProfile(
        Profile(LR"("mirrorPairs": [{"src": "[KORV-NO-SUCH-LABEL]\\Fotos", "dst": "C:\\Fotos"}])"), block));
    ASSERT_EQ(block.mirrorPairs.size(), 1u);
    // The label in brackets counts as a full path although it has no drive letter. A plain
    // relative folder or an unset %NAME% is refused.
    EXPECT_EQ(block.mirrorPairs[0].src, L"[KORV-NO-SUCH-LABEL]\\Fotos");
}

TEST_F(MirrorProfile, TruncatedAndMangledFilesAreRefusedCleanly) {
    MirrorSettings m;
    for (int i = 0; i < 5; ++i) {
        m.mirrorPairs.push_back(Pair(L"C:\\s" + std::to_wstring(i), L"D:\\t" + std::to_wstring(i)));
    }
    std::wstring text = WriteMirrorProfile(m, false);
    // A cut before the closing brace leaves the object open, so no such prefix may be accepted.
    // The step of 7 moves the cuts through keys, texts and escapes without trying each length.
    for (size_t n = 0; n < text.size(); n += 7) {
        MirrorSettings block;
        EXPECT_FALSE(ReadMirrorProfile(text.substr(0, n), block)) << n;
        EXPECT_TRUE(block.mirrorPairs.empty());
    }
    // Such deep nesting has to end in an ordinary refusal; a parser that recursed without a limit
    // could exhaust the stack here.
    EXPECT_FALSE(ReadMirrorProfile(std::wstring(100000, L'['), m));
    // The length is given because the text begins with a NUL, at which the constructor without a
    // length would stop and yield an empty string.
    EXPECT_FALSE(ReadMirrorProfile(std::wstring(L"\0\xFFFF\xD800", 3), m));
    EXPECT_EQ(m.mirrorPairs.size(), 5u);
}

TEST_F(MirrorProfile, PortablePathsUnderTheUserProfile) {
    PortableContext ctx = SystemPortableContext();
    if (ctx.userProfile.empty()) GTEST_SKIP() << "USERPROFILE is not set";
    MirrorSettings m;
    m.mirrorPairs.push_back(Pair(ctx.userProfile + L"\\Dokumente", L"C:\\KorvTestZiel"));
    std::wstring text = WriteMirrorProfile(m, true);
    EXPECT_EQ(m.mirrorPairs[0].src, ctx.userProfile + L"\\Dokumente");  // the block itself is not changed

    JsonValue doc = Parse(text);
    const JsonValue* pairs = doc.Find(L"mirror")->Find(L"mirrorPairs");
    ASSERT_TRUE(pairs && pairs->IsArray() && pairs->Elements().size() == 1);
    EXPECT_EQ(pairs->Elements()[0].GetString(L"src", L""), L"%USERPROFILE%\\Dokumente");

    MirrorSettings back;
    ASSERT_TRUE(ReadMirrorProfile(text, back));
    // Reading keeps the portable form; the real folder appears only when ExpandPortablePath is
    // called on it.
    EXPECT_EQ(back.mirrorPairs[0].src, L"%USERPROFILE%\\Dokumente");
    EXPECT_EQ(ExpandPortablePath(back.mirrorPairs[0].src), ctx.userProfile + L"\\Dokumente");

    // The profile folder and a folder inside it nest.
    JsonValue pair = JsonValue::MakeObject();
    pair.Set(L"src", JsonValue::MakeString(L"%USERPROFILE%"));
    pair.Set(L"dst", JsonValue::MakeString(ctx.userProfile + L"\\Kopie"));
    JsonValue list = JsonValue::MakeArray();
    list.Push(pair);
    JsonValue mirror = JsonValue::MakeObject();
    mirror.Set(L"mirrorPairs", list);
    // Replaces only the mirror part, so format and version stay valid. One folder is portable and
    // the other absolute, so the nesting can be found only if the variable is expanded before
    // comparing.
    doc.Set(L"mirror", mirror);
    EXPECT_NE(Refusal(doc.ToString()).find(L"Pair 1 "), std::wstring::npos);
}

}  // namespace
}  // namespace korv
