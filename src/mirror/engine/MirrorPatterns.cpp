/*
 * Splits a pattern list into tokens and decides whether a relative path matches one of them,
 * ignoring case. MatchesAnyPattern lower-cases the path once and each pattern in turn, then picks
 * the test by the pattern's backslashes: none means any single component, a leading one ties the
 * pattern to the start of the path, and otherwise it may begin at any component. The matching
 * helpers compare characters exactly, so they rely on input that is lower-cased already.
 */
#include "mirror/engine/MirrorPatterns.h"

#include "core/Wildcard.h"
#include "fw/Win32.h"

namespace korv {

namespace {

void LowerInPlace(std::wstring& s) {
    if (!s.empty()) CharLowerBuffW(s.data(), static_cast<DWORD>(s.size()));
}

// MatchPattern on texts that are lower-cased already.
bool MatchLowered(std::wstring_view pattern, std::wstring_view text) {
    if (WildcardMatch(pattern, text)) return true;
    // A pattern ending in ".*" also matches names without an extension: "makefile.*" fails on
    // "makefile" as it stands, then matches once its last two characters are cut off.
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

// The path from `start` up to the end of any of its components. A pattern that
// names a folder thereby also holds what lies below it, as a walk that skips
// the folder never reaches it: a changed path decided on its own must agree.
bool LeadingPartMatches(std::wstring_view pattern, std::wstring_view path, size_t start) {
    for (size_t end = path.find(L'\\', start);; end = path.find(L'\\', end + 1)) {
        if (end == std::wstring_view::npos) return MatchLowered(pattern, path.substr(start));
        // For "build\out" against "build\out\a.txt" from 0, "build" fails and "build\out" matches
        // here, before the file name is reached.
        if (end > start && MatchLowered(pattern, path.substr(start, end - start))) return true;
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
            // Without this, "bin\" would hold a backslash and be taken for a path pattern rather
            // than a component name. A lone "\" survives the loop and is dropped below.
            while (token.size() > 1 && token.back() == L'\\')
                token.pop_back();
            if (!token.empty() && token != L"\\") out.push_back(token);
        }
        token.clear();
        marked = false;
    };
    for (wchar_t c : text) {
        if (c == L'"') {
            // Quotes are removed and only switch the separators off, so "my docs" in quotes stays
            // one pattern; an unclosed quote runs to the end of the text.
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
    for (const std::wstring& raw : patterns) {
        if (raw.empty()) continue;
        pattern.assign(raw);
        LowerInPlace(pattern);
        const std::wstring_view pv = pattern;
        if (pv.find(L'\\') == std::wstring_view::npos) {
            if (AnyComponentMatches(pv, path)) return true;
        } else if (pv[0] == L'\\') {
            if (LeadingPartMatches(pv.substr(1), path, 0)) return true;
        } else {
            // Tries each component start: "a\b" against "x\a\b\c" fails from 0 and matches from 2.
            for (size_t start = 0; start != std::wstring::npos;) {
                if (LeadingPartMatches(pv, path, start)) return true;
                const size_t sep = path.find(L'\\', start);
                start = sep == std::wstring::npos ? sep : sep + 1;
            }
        }
    }
    return false;
}

}  // namespace korv
