/*
 * Holds the window-free half of the pair wizard: it turns a stored pair into the texts and choices
 * the controls show, and turns those back into a pair. StartWizardChoices and BuildWizardPair are
 * the two directions and must agree on how a mode and its deletion flag map to one choice. The
 * check functions return a text id, with 0 for accepted, or a finished message that is empty when
 * there is nothing to say. Paths are expanded only for checking, so the pair keeps the spelling
 * the user entered.
 */
#include "mirror/ui/PairWizardInput.h"

#include "core/FileUtil.h"
#include "core/PortablePath.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorTexts.h"
#include "mirror/engine/PairRoots.h"

#include <algorithm>
#include <cwctype>

namespace korv {

namespace {

// Upper limit in minutes for a typed interval; larger numbers are cut to it.
constexpr int32_t kMaxIntervalMin = 100000;
constexpr int32_t kDefaultIntervalMin = 60;
constexpr int32_t kTargetIsLinkText = 1309;

// A decimal integer after optional blanks, with an optional sign.
bool ScanInt(const std::wstring& s, size_t& pos, int64_t& value) {
    while (pos < s.size() && std::iswspace(s[pos]))
        ++pos;
    bool negative = false;
    if (pos < s.size() && (s[pos] == L'+' || s[pos] == L'-')) negative = s[pos++] == L'-';
    const size_t start = pos;
    value = 0;
    while (pos < s.size() && s[pos] >= L'0' && s[pos] <= L'9' && value < 100000000)
        value = value * 10 + (s[pos++] - L'0');
    if (pos == start) return false;
    if (negative) value = -value;
    return true;
}

// Uses the captions of the wizard's delete buttons, so the summary names the choice as the user
// saw it.
const wchar_t* DeleteModeText(int mode) {
    if (mode == kDeletePermanent) return Tr(802);
    if (mode == kDeleteRecycle) return Tr(800);
    return Tr(798);
}

}  // namespace

// Turns " "C:/Data/" " into C:\Data: outer blanks go first, then one pair of quotes, then slashes
// are turned and trailing ones dropped. Blank input gives an empty string.
std::wstring NormalizePathInput(std::wstring text) {
    const wchar_t* blanks = L" \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos) return {};
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    if (text.size() > 1 && text.front() == L'"' && text.back() == L'"') text = text.substr(1, text.size() - 2);
    std::replace(text.begin(), text.end(), L'/', L'\\');
    while (text.size() > 3 && text.back() == L'\\')
        text.pop_back();
    return text;
}

// Gives minutes since midnight: 7:30 becomes 450 and 7.05 becomes 425, while 24:00 or a lone 7
// gives no value.
std::optional<int32_t> ParseTimeOfDay(const std::wstring& text) {
    size_t pos = 0;
    int64_t hour = 0;
    int64_t minute = 0;
    if (!ScanInt(text, pos, hour) || pos >= text.size()) return std::nullopt;
    const wchar_t mark = text[pos++];
    if (!ScanInt(text, pos, minute)) return std::nullopt;
    if (mark != L':' && mark != L'.') return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    return static_cast<int32_t>(hour * 60 + minute);
}

int32_t CheckWizardSource(const std::wstring& src) {
    if (src.empty()) return 808;
    if (!FolderReachable(ExpandPortablePath(src))) return 809;
    return 0;
}

int32_t CheckWizardTarget(const std::wstring& src, const std::wstring& dst, const std::vector<MirrorPair>& otherPairs) {
    if (dst.empty()) return 810;
    const PairRootsCheck roots = CheckPairRoots(ExpandPortablePath(src), ExpandPortablePath(dst));
    if (roots == PairRootsCheck::Nested) return 811;
    if (roots == PairRootsCheck::TargetIsLink) return kTargetIsLinkText;
    const std::wstring srcKey = ToLower(src);
    const std::wstring dstKey = ToLower(dst);
    // Only a pair equal on both sides is a duplicate; one source with two different targets passes
    // this test.
    for (const MirrorPair& p : otherPairs)
        if (ToLower(p.src) == srcKey && ToLower(p.dst) == dstKey) return 812;
    return 0;
}

std::wstring CheckWizardOverlap(const MirrorPair& pair, const MirrorOptions& areaOptions,
                                const std::vector<MirrorPair>& otherPairs, const std::vector<PairReach>& elsewhere) {
    // A pair that is turned off is not refused for overlapping, and likewise only the enabled ones
    // among otherPairs are compared.
    if (!pair.enabled) return {};
    std::vector<PairReach> others = EnabledPairReaches(otherPairs, areaOptions);
    others.insert(others.end(), elsewhere.begin(), elsewhere.end());
    const PairReach* overlapped = FirstOverlap(PairReachOf(pair, EffectivePairOptions(areaOptions, pair)), others);
    return overlapped ? OverlapRefusalText(*overlapped) : std::wstring();
}

std::wstring OverlapRefusalText(const PairReach& overlapped) { return fw::FormatText(Tr(484), {overlapped.label}); }

PairWizardChoices StartWizardChoices(const MirrorPair& workPair, bool isNew, const MirrorOptions& areaOptions,
                                     int32_t& shownDailyMinute) {
    PairWizardChoices c;
    c.src = workPair.src;
    c.dst = workPair.dst;
    int32_t interval = areaOptions.intervalMin;
    shownDailyMinute = areaOptions.dailyMinute;
    // A new pair with no mode, delete mode or schedule of its own keeps the defaults of
    // PairWizardChoices and takes just the two times from the area. Any other pair shows its
    // effective options.
    if (!isNew || workPair.mode || workPair.deleteMode || workPair.run) {
        const MirrorOptions o = EffectivePairOptions(areaOptions, workPair);
        c.speed = o.speed;
        // Mirroring without deletion is shown as the update mode, the counterpart of
        // BuildWizardPair, which sets deleteExtra for the mirror mode alone.
        c.mode = o.mode == kMirrorModeMirror && !o.deleteExtra ? kMirrorModeUpdate : o.mode;
        c.deleteMode = o.deleteMode;
        // The wizard has no button for kRunStart, so such a pair appears as manual.
        c.run = o.run == kRunStart ? kRunManual : o.run;
        interval = o.intervalMin;
        shownDailyMinute = o.dailyMinute;
    }
    c.intervalText = std::to_wstring(std::max(interval, 1));
    c.dailyText = fw::FormatText(L"%02d:%02d", {(shownDailyMinute / 60) % 24, shownDailyMinute % 60});
    return c;
}

MirrorPair BuildWizardPair(const MirrorPair& workPair, const PairWizardChoices& c, int32_t shownDailyMinute) {
    MirrorPair p = workPair;
    p.src = NormalizePathInput(c.src);
    p.dst = NormalizePathInput(c.dst);
    p.mode = c.mode == kMirrorModeTwoWay || c.mode == kMirrorModeUpdate ? c.mode : kMirrorModeMirror;
    // Reads the mode assigned just above, so the two lines must keep this order.
    p.deleteExtra = *p.mode == kMirrorModeMirror;
    p.deleteMode = c.deleteMode == kDeletePermanent || c.deleteMode == kDeleteRecycle ? c.deleteMode : kDeleteVersions;
    p.speed = c.speed >= kSpeedLow && c.speed <= kSpeedFull ? c.speed : kSpeedNormal;
    // Both times are cleared first, so the pair holds one only for the schedule it uses.
    p.intervalMin.reset();
    p.dailyMinute.reset();
    switch (c.run) {
        case kRunInterval: {
            p.run = kRunInterval;
            size_t pos = 0;
            int64_t value = 0;
            // Typing 0 gives 1, 250000 gives 100000, and text without a number gives 60.
            p.intervalMin = ScanInt(c.intervalText, pos, value)
                                ? static_cast<int32_t>(std::clamp<int64_t>(value, 1, kMaxIntervalMin))
                                : kDefaultIntervalMin;
            break;
        }
        case kRunDaily:
            p.run = kRunDaily;
            // ValidateStep refuses an unreadable time on Next, but warnings are also built before
            // that, and then the last known minute stands in.
            p.dailyMinute = ParseTimeOfDay(c.dailyText).value_or(shownDailyMinute);
            break;
        case kRunManual:
            p.run = kRunManual;
            break;
        default:
            p.run = kRunContinuous;
            break;
    }
    return p;
}

std::wstring WizardSummaryText(const MirrorPair& pair, const MirrorOptions& areaOptions) {
    const MirrorOptions o = EffectivePairOptions(areaOptions, pair);
    std::wstring text = fw::FormatText(Tr(816), {pair.src, pair.dst});
    text += L"\n" + fw::FormatText(Tr(817), {Tr(780), MirrorModeText(pair.mode.value_or(o.mode))});
    text += L"\n" + fw::FormatText(Tr(817), {Tr(781), DeleteModeText(pair.deleteMode.value_or(o.deleteMode))});
    text += L"\n" + fw::FormatText(Tr(817), {Tr(782), ScheduleText(o)});
    std::wstring crlf;
    // Win32 edit controls break lines at \r\n, so each \n gets its \r here, after all parts are
    // joined.
    for (wchar_t ch : text) {
        if (ch == L'\n') crlf += L'\r';
        crlf += ch;
    }
    return crlf;
}

std::wstring WizardWarningText(const MirrorPair& pair, const MirrorOptions& areaOptions) {
    std::wstring text;
    for (PairWarning kind : CheckPairWarnings(EffectivePairOptions(areaOptions, pair), pair, true)) {
        // The source and target steps already refuse these two cases, so they are not repeated as
        // warnings.
        if (kind == PairWarning::SameOrNested || kind == PairWarning::SourceMissing) continue;
        if (!text.empty()) text += L"\r\n";
        text += fw::FormatText(Tr(768), {PairWarningText(kind)});
    }
    return text;
}

}  // namespace korv
