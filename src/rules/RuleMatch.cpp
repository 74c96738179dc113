// The condition keys of the matcher. Evaluation folds characters on the fly
// and parses values in place: a batch evaluates rules per file, and none of
// this allocates.
#include "rules/RuleSet.h"

#include "core/CivilDate.h"
#include "core/FileUtil.h"
#include "core/Wildcard.h"
#include "fw/Win32.h"

#include <set>
#include <string_view>
#include <utility>

namespace korv {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Because these characters split a list, a value containing a space always falls apart into
// several tokens.
bool IsListSeparator(wchar_t c) { return c == L' ' || c == L',' || c == L';'; }

// Calls fn with each token of a value list as SplitValueList makes it, still
// unfolded; stops when fn returns true.
template <typename Fn>
bool AnyValueToken(std::wstring_view value, Fn fn) {
    // The tokens are views into the value, so nothing is copied. "*.jpg; .PNG,gif" yields jpg, PNG
    // and gif.
    size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && IsListSeparator(value[i]))
            ++i;
        size_t end = i;
        while (end < value.size() && !IsListSeparator(value[end]))
            ++end;
        std::wstring_view token = value.substr(i, end - i);
        i = end;
        // Strips one leading "*." or ".", no more: "*.tar.gz" becomes "tar.gz". A token that is
        // empty afterwards, such as a lone "." or the end of a trailing separator, is skipped.
        if (token.size() >= 2 && token[0] == L'*' && token[1] == L'.')
            token.remove_prefix(2);
        else if (!token.empty() && token[0] == L'.')
            token.remove_prefix(1);
        if (!token.empty() && fn(token)) return true;
    }
    return false;
}

// Compares unit by unit after folding, so texts of different length are unequal at once.
bool FoldedEquals(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldChar(a[i]) != FoldChar(b[i])) return false;
    return true;
}

bool ListHolds(const std::wstring& value, std::wstring_view word) {
    return AnyValueToken(value, [&](std::wstring_view t) { return FoldedEquals(t, word); });
}

// Tries each start position in turn. An empty part is found in any text, even an empty one.
bool FoldedContains(const std::wstring& text, const std::wstring& part) {
    if (part.size() > text.size()) return false;
    for (size_t at = 0; at + part.size() <= text.size(); ++at) {
        size_t k = 0;
        while (k < part.size() && FoldChar(text[at + k]) == FoldChar(part[k]))
            ++k;
        if (k == part.size()) return true;
    }
    return false;
}

// Both slash directions count as the same separator in folder comparisons.
wchar_t FolderUnit(wchar_t c) { return c == L'/' ? L'\\' : FoldChar(c); }

// Length without trailing separators, so "C:\Data\" and "C:\Data" give the same key.
size_t FolderKeyLength(const std::wstring& path) {
    size_t n = path.size();
    while (n > 0 && (path[n - 1] == L'\\' || path[n - 1] == L'/'))
        --n;
    return n;
}

// The folder is the value's folder or lies below it, compared as keys.
bool FolderWithin(const std::wstring& folder, const std::wstring& value) {
    const size_t a = FolderKeyLength(value);
    const size_t b = FolderKeyLength(folder);
    if (b < a) return false;
    for (size_t i = 0; i < a; ++i)
        if (FolderUnit(folder[i]) != FolderUnit(value[i])) return false;
    // The unit after the common prefix must be a separator: for the value C:\Data, the folder
    // c:/data/new matches, but C:\Database does not.
    return b == a || FolderUnit(folder[a]) == L'\\';
}

// A decimal value of 1 to 18 digits; false for anything else.
bool ParseDecimal(const std::wstring& value, uint64_t& out) {
    // 18 digits stay below 10^18, which fits both uint64_t and int64_t, so the loop needs no
    // overflow test. On failure out is left unchanged.
    if (value.empty() || value.size() > 18) return false;
    uint64_t v = 0;
    for (wchar_t c : value) {
        if (c < L'0' || c > L'9') return false;
        v = v * 10 + static_cast<uint64_t>(c - L'0');
    }
    out = v;
    return true;
}

// Creation time is preferred and modification time is the fallback; 0 means no usable time, and
// the age conditions then do not match.
int64_t FileTime(const FileInfo& f) { return f.created > 0 ? f.created : f.modified > 0 ? f.modified : 0; }

// Division in C++ rounds toward zero, so negative remainders need one day less: -1 second belongs
// to day -1, not day 0.
int64_t FloorDays(int64_t seconds) {
    return seconds / kSecondsPerDay - ((seconds % kSecondsPerDay != 0) && seconds < 0 ? 1 : 0);
}

}  // namespace

// The owning, folded counterpart of the in-place walk. The callback returns false so that the walk
// runs to the end; duplicates are kept.
std::vector<std::wstring> SplitValueList(const std::wstring& value) {
    std::vector<std::wstring> tokens;
    AnyValueToken(value, [&](std::wstring_view t) {
        std::wstring token(t);
        for (wchar_t& c : token)
            c = FoldChar(c);
        tokens.push_back(std::move(token));
        return false;
    });
    return tokens;
}

bool GlobMatch(const std::wstring& pattern, const std::wstring& name) {
    return WildcardMatchWith(pattern, name, [](wchar_t a, wchar_t b) { return FoldChar(a) == FoldChar(b); });
}

// Builds the key that FolderWithin compares without building it; both rely on FolderKeyLength and
// FolderUnit and so follow the same folding.
std::wstring FolderMatchKey(const std::wstring& path) {
    std::wstring key(path, 0, FolderKeyLength(path));
    for (wchar_t& c : key)
        c = FolderUnit(c);
    return key;
}

int LocalUtcOffsetMinutes(int64_t t) {
    // Distance from 1601, where FILETIME starts, to 1970, in units of 100 nanoseconds.
    constexpr int64_t kEpoch = 116444736000000000LL;
    // Rejects times before 1601 and those whose conversion to 100-nanosecond units would overflow.
    // Here, as when a system call fails, the offset is 0, which means UTC.
    if (t < -kEpoch / 10000000 || t > (INT64_MAX - kEpoch) / 10000000) return 0;
    const uint64_t units = static_cast<uint64_t>(t * 10000000 + kEpoch);
    FILETIME utcFt{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
    SYSTEMTIME utc{}, local{};
    FILETIME localFt{};
    // A null zone selects the system's current one. The local clock reading is converted back as
    // if it were UTC, so its difference from the input is the offset.
    if (!FileTimeToSystemTime(&utcFt, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
        !SystemTimeToFileTime(&local, &localFt))
        return 0;
    const int64_t diff = static_cast<int64_t>(FileTimeToInt64(localFt)) - static_cast<int64_t>(units);
    // A minute has 600,000,000 units: two hours ahead of UTC is 72,000,000,000 units, giving 120.
    // Zones behind UTC give a negative result.
    return static_cast<int>(diff / 600000000);
}

int AgeGroupOf(int64_t time, int64_t now, int offsetMinutes) {
    // The same offset shifts both times, so days are counted between local midnights and not in
    // spans of 24 hours.
    const int64_t shift = static_cast<int64_t>(offsetMinutes) * 60;
    const int64_t fileDay = FloorDays(time + shift);
    const int64_t today = FloorDays(now + shift);
    // A time in the future also counts as today.
    if (fileDay >= today) return kAgeToday;
    // Days since Monday. Day 0 was a Thursday, so (0 + 3) % 7 = 3; adding 7 keeps the result
    // non-negative for days before 1970.
    const int64_t weekday = ((today + 3) % 7 + 7) % 7;
    // The week is tested before the month, so on Wednesday the 1st a file from Monday of that week
    // is "week" although it belongs to the previous month.
    if (fileDay >= today - weekday) return kAgeWeek;
    int fy = 0, fm = 0, fd = 0, ty = 0, tm = 0, td = 0;
    CivilFromDays(fileDay, fy, fm, fd);
    CivilFromDays(today, ty, tm, td);
    return fy == ty && fm == tm ? kAgeMonth : kAgeOlder;
}

const wchar_t* AgeGroupName(int group) {
    switch (group) {
        case kAgeToday:
            return L"today";
        case kAgeWeek:
            return L"week";
        case kAgeMonth:
            return L"month";
        default:
            return L"older";
    }
}

// Must list the same words as AgeGroupName. This check is case-sensitive, whereas the ageGroup
// condition folds case when it compares.
bool IsAgeGroupWord(const std::wstring& text) {
    return text == L"today" || text == L"week" || text == L"month" || text == L"older";
}

bool RuleSet::EvalLeaf(const RuleCond& leaf, const FileInfo& file, int64_t now) const {
    const std::wstring& key = leaf.key;
    const std::wstring& value = leaf.value;
    if (key.empty()) return false;
    // The first letter narrows the choice and the full comparison decides. A key that fits none of
    // the cases ends at the final return and does not match.
    switch (key[0]) {
        case L'e':
            if (key != L"extension") break;
            return !file.ext.empty() && ListHolds(value, file.ext);
        case L'c': {
            // Folders have no category, so they leave here without a match.
            if (key != L"category" || file.isDir) break;
            const std::wstring category = CategoryOfExtension(file.ext, &categories);
            return !category.empty() && ListHolds(value, category);
        }
        case L'n':
            if (key == L"nameContains") return FoldedContains(file.name, value);
            if (key == L"nameGlob") return GlobMatch(value, file.name);
            if (key == L"nameRegex") {
                // Patterns are looked up, not compiled, here; one that is absent from the cache
                // does not match.
                auto it = regexCache.find(value);
                if (it == regexCache.end()) return false;
                RegexBudget own;
                // Uses the shared budget when one is set, otherwise a fresh one for this single
                // search. A search that gives up as too complex is noted for the caller and counts
                // as no match.
                const RuleRegex::Result r = it->second->Search(file.name, m_budget ? *m_budget : own);
                if (r == RuleRegex::Result::kTooComplex) NoteTooComplex(value);
                return r == RuleRegex::Result::kMatch;
            }
            break;
        case L's':
            if (key == L"sourceFolder") return FolderWithin(file.folder, value);
            if (key == L"screenshot") return DetectScreenshot(file) != 0;
            break;
        case L'm': {
            uint64_t v = 0;
            if (key == L"minSizeKb" || key == L"maxSizeKb") {
                // The last test keeps v * 1024 from overflowing, which 18 digits alone would not.
                if (file.isDir || !ParseDecimal(value, v) || v > UINT64_MAX / 1024) return false;
                // The second letter tells "min" from "max". Both bounds are inclusive: with the
                // value 10, a file of exactly 10240 bytes meets either one.
                return key[1] == L'i' ? file.size >= v * 1024 : file.size <= v * 1024;
            }
            if (key != L"minAgeDays" && key != L"maxAgeDays") break;
            const int64_t t = FileTime(file);
            if (t == 0 || !ParseDecimal(value, v) || v > static_cast<uint64_t>(INT64_MAX / kSecondsPerDay))
                return false;
            // A file dated in the future has age 0. Age is elapsed seconds, not calendar days: the
            // value 2 means 172800 seconds, whatever the local midnight.
            const int64_t age = now - t > 0 ? now - t : 0;
            const int64_t limit = static_cast<int64_t>(v) * kSecondsPerDay;
            return key[1] == L'i' ? age >= limit : age <= limit;
        }
        case L'a': {
            if (key != L"ageGroup") break;
            const int64_t t = FileTime(file);
            return t != 0 && ListHolds(value, AgeGroupName(AgeGroupOf(t, now, utcOffsetMinutes)));
        }
        default:
            break;
    }
    return false;
}

// Walks the condition tree recursively and stops at the first child that settles the result.
bool RuleSet::EvalNode(const RuleCond& node, const FileInfo& file, int64_t now) const {
    switch (node.op) {
        case RuleCond::kLeaf:
            return EvalLeaf(node, file, now);
        case RuleCond::kAnd:
            // Without this test an empty group would match every file, since no child could fail.
            if (node.children.empty()) return false;
            for (const RuleCond& c : node.children)
                if (!EvalNode(c, file, now)) return false;
            return true;
        case RuleCond::kOr:
            for (const RuleCond& c : node.children)
                if (EvalNode(c, file, now)) return true;
            return false;
        case RuleCond::kNot:
            // Negation needs exactly one child; with any other number the node does not match.
            return node.children.size() == 1 && !EvalNode(node.children[0], file, now);
        default:
            return false;
    }
}

}  // namespace korv
