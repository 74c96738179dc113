#include "mirror/model/MirrorPatterns.h"

#include "core/Wildcard.h"
#include "fw/Win32.h"

#include <algorithm>
#include <cstdint>

namespace korv {

namespace {

void LowerInPlace(std::wstring& s) {
    if (!s.empty()) CharLowerBuffW(s.data(), static_cast<DWORD>(s.size()));
}

// MatchPattern on texts that are lower-cased already.
bool MatchLowered(std::wstring_view pattern, std::wstring_view text) {
    if (WildcardMatch(pattern, text)) return true;
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == L".*" &&
           WildcardMatch(pattern.substr(0, pattern.size() - 2), text);
}

bool AnyComponentMatches(std::wstring_view pattern, std::wstring_view path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring_view::npos) end = path.size();
        if (end > start && MatchLowered(pattern, path.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

// Whether the pattern matches a part of the path that starts at its
// beginning (anchored) or after any backslash, and ends at the end of any of its
// components: a pattern that names a folder thereby also holds what lies
// below it, as a walk that skips the folder never reaches it, and a changed
// path decided on its own must agree. Every start and end is tried at once,
// with the set of pattern positions the text read so far can reach, so the
// time grows with the path's length times the pattern's, never with the
// square of the path's. `reached` and `next` are buffers of the caller.
bool SegmentMatches(std::wstring_view pattern, std::wstring_view path, bool anchored, std::vector<uint8_t>& reached,
                    std::vector<uint8_t>& next) {
    const size_t m = pattern.size();
    // "readme.*" also matches "readme".
    const bool shortened = m >= 2 && pattern.substr(m - 2) == L".*";
    reached.assign(m + 1, 0);
    next.assign(m + 1, 0);
    // A position, and the ones behind the stars it stands before (a star
    // matches nothing as well).
    auto reach = [&](std::vector<uint8_t>& set, size_t j) {
        while (!set[j]) {
            set[j] = 1;
            if (j == m || pattern[j] != L'*') return;
            ++j;
        }
    };
    auto accepts = [&] { return reached[m] || (shortened && reached[m - 2]); };
    bool any = false;
    for (size_t i = 0;; ++i) {
        const bool atEnd = i == path.size();
        // A part ends before a backslash only when it holds a character.
        if (!atEnd && path[i] == L'\\' && any && accepts()) return true;
        if (i == 0 || (!anchored && path[i - 1] == L'\\')) {
            reach(reached, 0);
            any = true;
        }
        if (atEnd) return any && accepts();
        if (!any) {
            if (anchored) return false;
            continue;
        }
        const wchar_t c = path[i];
        std::fill(next.begin(), next.end(), uint8_t{0});
        any = false;
        for (size_t j = 0; j < m; ++j) {
            if (!reached[j]) continue;
            if (pattern[j] == L'*') {
                reach(next, j);
            } else if (pattern[j] == L'?' || pattern[j] == c) {
                reach(next, j + 1);
            } else {
                continue;
            }
            any = true;
        }
        reached.swap(next);
    }
}

}  // namespace

std::vector<std::wstring> ParsePatternList(const std::wstring& text) {
    std::vector<std::wstring> out;
    std::wstring token;
    bool quoted = false;
    bool marked = false;
    auto finish = [&] {
        if (!token.empty() || marked) {
            for (wchar_t& c : token)
                if (c == L'/') c = L'\\';
            while (token.size() > 1 && token.back() == L'\\')
                token.pop_back();
            if (!token.empty() && token != L"\\") out.push_back(token);
        }
        token.clear();
        marked = false;
    };
    for (wchar_t c : text) {
        if (c == L'"') {
            quoted = !quoted;
            marked = true;
        } else if (!quoted && (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L';')) {
            finish();
        } else {
            token += c;
        }
    }
    finish();
    return out;
}

bool WildcardMatch(std::wstring_view pattern, std::wstring_view text) {
    return WildcardMatchWith(pattern, text, [](wchar_t a, wchar_t b) { return a == b; });
}

bool MatchPattern(const std::wstring& pattern, const std::wstring& text) {
    std::wstring p = pattern;
    std::wstring t = text;
    LowerInPlace(p);
    LowerInPlace(t);
    return MatchLowered(p, t);
}

bool MatchesAnyPattern(const std::vector<std::wstring>& patterns, const std::wstring& relPath) {
    if (patterns.empty()) return false;
    std::wstring path = relPath;
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    LowerInPlace(path);
    std::wstring pattern;  // one buffer for every lower-cased pattern
    std::vector<uint8_t> reached;
    std::vector<uint8_t> next;
    for (const std::wstring& raw : patterns) {
        if (raw.empty()) continue;
        pattern.assign(raw);
        LowerInPlace(pattern);
        const std::wstring_view pv = pattern;
        if (pv.find(L'\\') == std::wstring_view::npos) {
            if (AnyComponentMatches(pv, path)) return true;
        } else if (pv[0] == L'\\') {
            if (SegmentMatches(pv.substr(1), path, true, reached, next)) return true;
        } else if (SegmentMatches(pv, path, false, reached, next)) {
            return true;
        }
    }
    return false;
}

}  // namespace korv
