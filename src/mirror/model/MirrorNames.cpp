/*
 * Translates setting numbers to their stored texts and back through one table per setting, which
 * NameOf and ParseOf share so that a known value survives the round trip, and recognises the names
 * of unfinished copies.
 */
#include "mirror/model/MirrorNames.h"

#include "core/FileUtil.h"

namespace korv {

namespace {

template <size_t N>
const wchar_t* NameOf(const wchar_t* const (&names)[N], int value, int fallback) {
    // The fallback is not checked in its turn, so it must be a valid index of the table.
    if (value < 0 || static_cast<size_t>(value) >= N) value = fallback;
    return names[value];
}

template <size_t N>
int ParseOf(const wchar_t* const (&names)[N], const std::wstring& text, int def) {
    for (size_t i = 0; i < N; ++i) {
        if (text == names[i]) return static_cast<int>(i);
    }
    return def;
}

// The index in each table is the value of the matching constant in MirrorNames.h (kConflictBoth is
// 2, as is the index of "both"), so reordering one without the other changes what stored texts
// mean.
const wchar_t* const kDeleteModeNames[] = {L"permanent", L"recycle", L"versions"};
const wchar_t* const kMirrorModeNames[] = {L"mirror", L"update", L"twoway"};
const wchar_t* const kConflictNames[] = {L"newer", L"source", L"both"};
const wchar_t* const kRunModeNames[] = {L"continuous", L"interval", L"daily", L"start", L"manual"};
const wchar_t* const kSpeedNames[] = {L"low", L"normal", L"full"};

}  // namespace

const wchar_t* DeleteModeName(int mode) { return NameOf(kDeleteModeNames, mode, 0); }
int ParseDeleteMode(const std::wstring& text, int def) { return ParseOf(kDeleteModeNames, text, def); }
const wchar_t* MirrorModeName(int mode) { return NameOf(kMirrorModeNames, mode, 0); }
int ParseMirrorMode(const std::wstring& text, int def) { return ParseOf(kMirrorModeNames, text, def); }
const wchar_t* ConflictRuleName(int rule) { return NameOf(kConflictNames, rule, 0); }
int ParseConflictRule(const std::wstring& text, int def) { return ParseOf(kConflictNames, text, def); }
const wchar_t* RunModeName(int mode) { return NameOf(kRunModeNames, mode, 0); }
int ParseRunMode(const std::wstring& text, int def) { return ParseOf(kRunModeNames, text, def); }
const wchar_t* SpeedName(int speed) { return NameOf(kSpeedNames, speed, 1); }
int ParseSpeed(const std::wstring& text, int def) { return ParseOf(kSpeedNames, text, def); }

bool IsPartialCopyName(const std::wstring& name) {
    const size_t n = std::char_traits<wchar_t>::length(kPartialSuffix);
    // Only the name's end is lower-cased, so the suffix constant has to be lower-case itself to
    // match. A name that is nothing but the suffix does not count.
    return name.size() > n && ToLower(name.substr(name.size() - n)) == kPartialSuffix;
}

}  // namespace korv
