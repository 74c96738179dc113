/*
 * Moves the mirror settings block between memory, an area's JSON object and a standalone profile
 * text. FromJson and ToJson handle the shared set of keys, and the profile functions wrap the same
 * object in a document with a format mark and a version. The two readers differ in strictness:
 * FromJson repairs or skips what it cannot use, while ReadMirrorProfile checks the document and
 * its pairs first and refuses it as a whole. Only after those checks does it hand the object to
 * FromJson.
 */
#include "core/config/MirrorSettings.h"

#include "core/config/AreaReadHelpers.h"

#include "core/PortablePath.h"
#include "core/Texts.h"
#include "mirror/model/MirrorNames.h"

#include <algorithm>

namespace korv {

namespace {

// Written and compared exactly, so a changed text makes every profile saved before unreadable.
const wchar_t kProfileFormat[] = L"Korvala-Spiegelprofil";
// Raising this makes programs that know only the lower number refuse the new profiles with the
// "newer version" text.
constexpr int kProfileVersion = 1;

constexpr int kTextNotJson = 839;
constexpr int kTextNotProfile = 840;
constexpr int kTextNewerVersion = 841;
constexpr int kTextTooManyPairs = 842;
constexpr int kTextBadPair = 843;

// A missing value and one of another type both give the empty text, so the parsers below see one
// case only.
std::wstring StringOf(const JsonValue* v) { return v && v->IsString() ? v->AsString() : std::wstring(); }

// Override members stay unset when their key is absent, which is different from being set to a
// default: an unset one leaves the choice to the area's settings.
MirrorPair PairFromJson(const JsonValue& o) {
    MirrorPair p;
    p.src = o.GetString(L"src", L"");
    p.dst = o.GetString(L"dst", L"");
    p.enabled = o.GetBool(L"enabled", true);
    // Every override key counts as set when it exists, whatever its type.
    if (const JsonValue* v = o.Find(L"deleteExtra")) p.deleteExtra = v->IsBool() && v->BoolValue();
    if (const JsonValue* v = o.Find(L"deleteMode")) p.deleteMode = ParseDeleteMode(StringOf(v), 0);
    if (const JsonValue* v = o.Find(L"excludes")) p.excludes = CutText(StringOf(v), kMaxMirrorPatternChars);
    if (const JsonValue* v = o.Find(L"includes")) p.includes = CutText(StringOf(v), kMaxMirrorPatternChars);
    if (const JsonValue* v = o.Find(L"mode")) p.mode = ParseMirrorMode(StringOf(v), 0);
    if (const JsonValue* v = o.Find(L"conflict")) p.conflict = ParseConflictRule(StringOf(v), 0);
    if (const JsonValue* v = o.Find(L"run")) p.run = ParseRunMode(StringOf(v), 0);
    // Looked up first because GetClampedInt alone would give 60 for a missing key and so turn "no
    // override" into an override.
    if (o.Find(L"intervalMin")) p.intervalMin = GetClampedInt(o, L"intervalMin", 60, 1, 100000);
    // 1439 is 24 * 60 - 1, the last minute of a day.
    if (o.Find(L"dailyMinute")) p.dailyMinute = GetClampedInt(o, L"dailyMinute", 120, 0, 1439);
    if (const JsonValue* v = o.Find(L"speed")) p.speed = ParseSpeed(StringOf(v), 1);
    return p;
}

// The counterpart of PairFromJson: only overrides that are set get a key, so that unset ones are
// still unset after a round trip.
JsonValue PairToJson(const MirrorPair& p) {
    JsonValue o = JsonValue::MakeObject();
    o.Set(L"src", JsonValue::MakeString(p.src));
    o.Set(L"dst", JsonValue::MakeString(p.dst));
    // Left out when true, the value the reader assumes for a missing key.
    if (!p.enabled) o.Set(L"enabled", JsonValue::MakeBool(false));
    // Tests whether the override is set, not its value; an override of false is written too.
    if (p.deleteExtra) o.Set(L"deleteExtra", JsonValue::MakeBool(*p.deleteExtra));
    if (p.deleteMode) o.Set(L"deleteMode", JsonValue::MakeString(DeleteModeName(*p.deleteMode)));
    if (p.excludes) o.Set(L"excludes", JsonValue::MakeString(*p.excludes));
    if (p.includes) o.Set(L"includes", JsonValue::MakeString(*p.includes));
    if (p.mode) o.Set(L"mode", JsonValue::MakeString(MirrorModeName(*p.mode)));
    if (p.conflict) o.Set(L"conflict", JsonValue::MakeString(ConflictRuleName(*p.conflict)));
    if (p.run) o.Set(L"run", JsonValue::MakeString(RunModeName(*p.run)));
    if (p.intervalMin) o.Set(L"intervalMin", JsonValue::MakeNumber(*p.intervalMin));
    if (p.dailyMinute) o.Set(L"dailyMinute", JsonValue::MakeNumber(*p.dailyMinute));
    if (p.speed) o.Set(L"speed", JsonValue::MakeString(SpeedName(*p.speed)));
    return o;
}

// Replaces the first "%d" by hand instead of using the text as a printf format, so a translation
// without the placeholder is returned unchanged and other percent signs do no harm. "%d" with 3
// gives "3".
std::wstring WithNumber(const wchar_t* format, int n) {
    std::wstring s = format;
    size_t at = s.find(L"%d");
    if (at != std::wstring::npos) s.replace(at, 2, std::to_wstring(n));
    return s;
}

// Returns false in every case, so a caller can set the message and leave in one statement. The
// caller may pass null when it does not want the text.
bool Refuse(std::wstring* error, std::wstring text) {
    if (error) *error = std::move(text);
    return false;
}

bool HasControlChar(const std::wstring& s) {
    return std::any_of(s.begin(), s.end(), [](wchar_t c) { return c < 32; });
}

// Both folders must be full paths (or the portable form of a drive that is not
// present now), and neither may hold the other: a target inside its source
// would copy into itself without end, and a relative path would depend on the
// program's current folder. Control characters never belong in a path; a NUL
// would end it early for the system and so hide what it names.
bool PairIsValid(const JsonValue& element, const PortableContext& ctx) {
    if (!element.IsObject()) return false;
    std::wstring rawSrc = element.GetString(L"src", L"");
    std::wstring rawDst = element.GetString(L"dst", L"");
    if (HasControlChar(rawSrc) || HasControlChar(rawDst)) return false;
    // The expanded paths serve the checks only. FromJson later stores the text as it stands in the
    // document, so a portable path is still portable in the block.
    std::wstring src = ExpandPortablePath(rawSrc, ctx);
    std::wstring dst = ExpandPortablePath(rawDst, ctx);
    if (src.empty() || dst.empty() || HasControlChar(src) || HasControlChar(dst)) return false;
    if (!IsRootedMirrorPath(src) || !IsRootedMirrorPath(dst)) return false;
    // Tested in both directions, since either folder could be the outer one; equal folders are
    // refused as well.
    return !IsSameOrInside(src, dst) && !IsSameOrInside(dst, src);
}

}  // namespace

// Lenient by design of its checks: an unusable pair is skipped and numbers are clamped, so one bad
// entry does not cost the area its other settings.
void MirrorSettings::FromJson(const JsonValue& area, MirrorSettings& m) {
    if (const JsonValue* pairs = area.Find(L"mirrorPairs"); pairs && pairs->IsArray()) {
        for (const JsonValue& e : pairs->Elements()) {
            // Counts the pairs the block held before the call too, and drops the rest of the list
            // without a message.
            if (m.mirrorPairs.size() >= kMaxMirrorPairs) break;
            if (!e.IsObject()) continue;
            MirrorPair p = PairFromJson(e);
            if (p.src.empty() || p.dst.empty()) continue;
            m.mirrorPairs.push_back(std::move(p));
        }
    }

    auto text = [&](const wchar_t* key) { return CutText(area.GetString(key, L""), kMaxMirrorPatternChars); };
    auto enumText = [&](const wchar_t* key) { return area.GetString(key, L""); };

    m.mirrorExclude = text(L"mirrorExclude");
    m.mirrorDeleteExtra = area.GetBool(L"mirrorDeleteExtra", false);
    m.mirrorAutoStart = area.GetBool(L"mirrorAutoStart", false);
    // A missing key gives 0 here, although a new block starts with 2. A document without the key
    // therefore keeps the permanent deletion it was saved under.
    m.mirrorDeleteMode = ParseDeleteMode(enumText(L"mirrorDeleteMode"), 0);
    m.mirrorKeepDays = GetClampedInt(area, L"mirrorKeepDays", 30, 0, 3650);
    m.mirrorKeepCount = GetClampedInt(area, L"mirrorKeepCount", 0, 0, 1000);
    m.mirrorGuardMaxFiles = GetClampedInt(area, L"mirrorGuardMaxFiles", 100, 0, 1000000);
    m.mirrorGuardPercent = GetClampedInt(area, L"mirrorGuardPercent", 25, 0, 100);
    m.mirrorMode = ParseMirrorMode(enumText(L"mirrorMode"), 0);
    m.mirrorConflict = ParseConflictRule(enumText(L"mirrorConflict"), 0);
    m.mirrorInclude = text(L"mirrorInclude");
    m.mirrorMinSizeMb = GetClampedInt(area, L"mirrorMinSizeMb", 0, 0, 10000000);
    m.mirrorMaxSizeMb = GetClampedInt(area, L"mirrorMaxSizeMb", 0, 0, 10000000);
    m.mirrorOlderDays = GetClampedInt(area, L"mirrorOlderDays", 0, 0, 36500);
    m.mirrorNewerDays = GetClampedInt(area, L"mirrorNewerDays", 0, 0, 36500);
    m.mirrorSkipHidden = area.GetBool(L"mirrorSkipHidden", false);
    m.mirrorSkipSystem = area.GetBool(L"mirrorSkipSystem", false);
    m.mirrorRun = ParseRunMode(enumText(L"mirrorRun"), 0);
    m.mirrorIntervalMin = GetClampedInt(area, L"mirrorIntervalMin", 60, 1, 100000);
    m.mirrorDailyMinute = GetClampedInt(area, L"mirrorDailyMinute", 120, 0, 1439);
    m.mirrorNotOnBattery = area.GetBool(L"mirrorNotOnBattery", false);
    m.mirrorSpeed = ParseSpeed(enumText(L"mirrorSpeed"), 1);
    m.mirrorRetryCount = GetClampedInt(area, L"mirrorRetryCount", 3, 0, 20);
    m.mirrorRetryWaitSec = GetClampedInt(area, L"mirrorRetryWaitSec", 10, 0, 300);
    m.mirrorTimeTolSec = GetClampedInt(area, L"mirrorTimeTolSec", 2, 0, 3600);
    m.mirrorIgnoreDst = area.GetBool(L"mirrorIgnoreDst", false);
    m.mirrorVerifyHash = area.GetBool(L"mirrorVerifyHash", false);
    m.mirrorCompareHash = area.GetBool(L"mirrorCompareHash", false);
    m.mirrorCopyAcl = area.GetBool(L"mirrorCopyAcl", false);

    // An area saved before the delete mode existed that holds pairs still owes
    // the user the notice about permanent deletion.
    const JsonValue* notice = area.Find(L"mirrorNoticeDone");
    // A value that is not a boolean is treated like a missing key.
    if (notice && notice->IsBool()) {
        m.mirrorNoticeDone = notice->BoolValue();
    } else {
        // Needs the pairs read above, so this must stay after the pair loop. One pair without a
        // delete mode gives false; no pairs at all give true.
        m.mirrorNoticeDone = area.Find(L"mirrorDeleteMode") != nullptr || m.mirrorPairs.empty();
    }
}

// Writes each member even at its default value, because the defaults for missing keys are not all
// those of a new block: a left out mirrorDeleteMode of 2 would come back as 0.
void MirrorSettings::ToJson(JsonValue& area, const MirrorSettings& m) {
    JsonValue pairs = JsonValue::MakeArray();
    for (const MirrorPair& p : m.mirrorPairs)
        pairs.Push(PairToJson(p));
    area.Set(L"mirrorPairs", std::move(pairs));

    auto num = [&](const wchar_t* key, int v) { area.Set(key, JsonValue::MakeNumber(v)); };
    auto flag = [&](const wchar_t* key, bool v) { area.Set(key, JsonValue::MakeBool(v)); };
    auto str = [&](const wchar_t* key, const std::wstring& v) { area.Set(key, JsonValue::MakeString(v)); };

    str(L"mirrorExclude", m.mirrorExclude);
    flag(L"mirrorDeleteExtra", m.mirrorDeleteExtra);
    flag(L"mirrorAutoStart", m.mirrorAutoStart);
    str(L"mirrorDeleteMode", DeleteModeName(m.mirrorDeleteMode));
    num(L"mirrorKeepDays", m.mirrorKeepDays);
    num(L"mirrorKeepCount", m.mirrorKeepCount);
    num(L"mirrorGuardMaxFiles", m.mirrorGuardMaxFiles);
    num(L"mirrorGuardPercent", m.mirrorGuardPercent);
    str(L"mirrorMode", MirrorModeName(m.mirrorMode));
    str(L"mirrorConflict", ConflictRuleName(m.mirrorConflict));
    str(L"mirrorInclude", m.mirrorInclude);
    num(L"mirrorMinSizeMb", m.mirrorMinSizeMb);
    num(L"mirrorMaxSizeMb", m.mirrorMaxSizeMb);
    num(L"mirrorOlderDays", m.mirrorOlderDays);
    num(L"mirrorNewerDays", m.mirrorNewerDays);
    flag(L"mirrorSkipHidden", m.mirrorSkipHidden);
    flag(L"mirrorSkipSystem", m.mirrorSkipSystem);
    str(L"mirrorRun", RunModeName(m.mirrorRun));
    num(L"mirrorIntervalMin", m.mirrorIntervalMin);
    num(L"mirrorDailyMinute", m.mirrorDailyMinute);
    flag(L"mirrorNotOnBattery", m.mirrorNotOnBattery);
    num(L"mirrorRetryCount", m.mirrorRetryCount);
    num(L"mirrorRetryWaitSec", m.mirrorRetryWaitSec);
    num(L"mirrorTimeTolSec", m.mirrorTimeTolSec);
    flag(L"mirrorIgnoreDst", m.mirrorIgnoreDst);
    flag(L"mirrorVerifyHash", m.mirrorVerifyHash);
    flag(L"mirrorCompareHash", m.mirrorCompareHash);
    flag(L"mirrorCopyAcl", m.mirrorCopyAcl);
    str(L"mirrorSpeed", SpeedName(m.mirrorSpeed));
    flag(L"mirrorNoticeDone", m.mirrorNoticeDone);
}

std::wstring WriteMirrorProfile(const MirrorSettings& block, bool portable) {
    // The portable paths go into a copy, so the area in use keeps its full paths.
    MirrorSettings copy = block;
    if (portable) {
        PortableContext ctx = SystemPortableContext();
        for (MirrorPair& p : copy.mirrorPairs) {
            p.src = MakePortablePath(p.src, ctx);
            p.dst = MakePortablePath(p.dst, ctx);
        }
    }
    JsonValue mirror = JsonValue::MakeObject();
    // The same keys as in an area object, which lets FromJson read both. The auto start and notice
    // flags travel with the profile too.
    MirrorSettings::ToJson(mirror, copy);

    JsonValue doc = JsonValue::MakeObject();
    doc.Set(L"format", JsonValue::MakeString(kProfileFormat));
    doc.Set(L"version", JsonValue::MakeNumber(kProfileVersion));
    doc.Set(L"mirror", std::move(mirror));
    return doc.ToString(true);
}

bool ReadMirrorProfile(const std::wstring& text, MirrorSettings& block, std::wstring* error) {
    JsonValue doc;
    if (!JsonParse(text, doc) || !doc.IsObject()) return Refuse(error, Tr(kTextNotJson));
    if (doc.GetString(L"format", L"") != kProfileFormat) return Refuse(error, Tr(kTextNotProfile));

    // A missing version reads as 0 and is refused below as not being a profile; 2 would get the
    // text about a newer version instead.
    const int version = doc.GetInt(L"version", 0);
    if (version > kProfileVersion) return Refuse(error, Tr(kTextNewerVersion));
    if (version <= 0) return Refuse(error, Tr(kTextNotProfile));

    const JsonValue* mirror = doc.Find(L"mirror");
    if (!mirror || !mirror->IsObject()) return Refuse(error, Tr(kTextNotProfile));

    // A profile without this key is accepted and yields a block with no pairs. When the key
    // exists, its type, length and entries are checked here, because FromJson would silently
    // ignore, cut or skip what is wrong.
    if (const JsonValue* pairs = mirror->Find(L"mirrorPairs")) {
        if (!pairs->IsArray()) return Refuse(error, Tr(kTextNotProfile));
        if (pairs->Elements().size() > kMaxMirrorPairs) return Refuse(error, Tr(kTextTooManyPairs));
        PortableContext ctx = SystemPortableContext();
        int number = 0;
        for (const JsonValue& e : pairs->Elements()) {
            // Counted from 1 for the message, which names the first bad pair only.
            ++number;
            if (!PairIsValid(e, ctx)) return Refuse(error, WithNumber(Tr(kTextBadPair), number));
        }
    }

    // FromJson appends pairs, so it must start from an empty block: a block with 2 pairs and a
    // profile with 3 would otherwise end with 5. Assigning at the very end also keeps the caller's
    // block untouched on each refusal above.
    MirrorSettings fresh;
    MirrorSettings::FromJson(*mirror, fresh);
    block = std::move(fresh);
    return true;
}

}  // namespace korv
