/*
 * Reduces feed HTML to one line of plain text in two passes. StripMarkup walks the text once,
 * dropping tags and decoding entities, and CleanFeedText then collapses the white space this
 * leaves. CutFeedText shortens the result, and HtmlToText chains the two for callers that need
 * only the short form. Malformed markup is no error: what cannot be read as a tag or entity stays
 * as text, and an unclosed tag ends the output. The functions share no state.
 */
#include "widgets/feeds/FeedText.h"

#include <algorithm>
#include <cwctype>

namespace korv {

namespace {

constexpr wchar_t kEllipsis = L'\u2026';
// The farthest an entity's ";" stands from its "&".
constexpr size_t kEntityReach = 10;

bool IsSpace(wchar_t c) { return std::iswspace(c) != 0; }

// Case-insensitive prefix test of text at pos.
bool HasPrefixAt(const std::wstring& text, size_t pos, const wchar_t* prefix) {
    // Only the text is lowered, so prefix must already be lower case. Running out of text counts
    // as no match.
    for (size_t i = 0; prefix[i]; ++i) {
        if (pos + i >= text.size()) return false;
        if (std::towlower(text[pos + i]) != static_cast<wint_t>(prefix[i])) return false;
    }
    return true;
}

// The needle must be lower case, as HasPrefixAt requires.
size_t FindCaseless(const std::wstring& text, size_t from, const std::wstring& needle) {
    for (size_t i = from; i + needle.size() <= text.size(); ++i)
        if (HasPrefixAt(text, i, needle.c_str())) return i;
    return std::wstring::npos;
}

// The character of an entity name (without "&" and ";"), or 0.
wchar_t EntityChar(const std::wstring& name) {
    struct Named {
        const wchar_t* name;
        wchar_t ch;
    };
    // Names match in exact case. nbsp maps to a plain space, so it collapses like any other.
    static constexpr Named kNamed[] = {{L"amp", L'&'},         {L"lt", L'<'},         {L"gt", L'>'},
                                       {L"quot", L'"'},        {L"apos", L'\''},      {L"nbsp", L' '},
                                       {L"hellip", L'\u2026'}, {L"ndash", L'\u2013'}, {L"mdash", L'\u2014'}};
    for (const Named& n : kNamed)
        if (name == n.name) return n.ch;
    if (name.empty() || name[0] != L'#') return 0;
    size_t i = 1;
    int base = 10;
    if (i < name.size() && (name[i] == L'x' || name[i] == L'X')) {
        base = 16;
        ++i;
    }
    // For "#x2019" the base is 16 and the digits build up 0x2, 0x20, 0x201, 0x2019; for "#65" they
    // give 6, then 6 * 10 + 5 = 65, "A".
    unsigned long value = 0;
    for (; i < name.size(); ++i) {
        const wchar_t c = name[i];
        int digit = -1;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        if (digit < 0) break;
        value = value * base + digit;
        // Checked after each digit, so a long number cannot overflow; a character above 0xFFFF
        // does not fit one wchar_t and gives 0, which leaves the reference as text.
        if (value > 0xFFFF) return 0;
    }
    return (value >= 1 && value <= 0xFFFF) ? static_cast<wchar_t>(value) : 0;
}

// A "<" followed by a letter, "/", "!" or "?" opens markup; any other is text.
bool OpensTag(const std::wstring& text, size_t pos) {
    if (pos + 1 >= text.size()) return false;
    const wchar_t c = text[pos + 1];
    return std::iswalpha(c) || c == L'/' || c == L'!' || c == L'?';
}

// The ";" that ends an entity begun at pos, or npos: only as far as an entity
// can reach, so that text full of "&" is read in one pass.
size_t EntityEnd(const std::wstring& text, size_t pos) {
    // With the "&" at 0 the last index tried is 10; the min keeps the scan inside the text.
    const size_t last = std::min(text.size(), pos + kEntityReach + 1);
    for (size_t i = pos + 1; i < last; ++i)
        if (text[i] == L';') return i;
    return std::wstring::npos;
}

// Prefixes, so that tags with attributes such as "<p class=..." match as well.
bool IsBreakTag(const std::wstring& text, size_t pos) {
    static constexpr const wchar_t* kBreaks[] = {L"<br", L"<p", L"</p", L"<li", L"<div", L"</div"};
    for (const wchar_t* b : kBreaks)
        if (HasPrefixAt(text, pos, b)) return true;
    return false;
}

// Each turn either advances i or ends the loop. Decoded characters go straight to out and are not
// read again, so "&amp;lt;" becomes "&lt;" and not "<".
std::wstring StripMarkup(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c == L'<' && OpensTag(text, i)) {
            // Script and style are skipped up to their closing tag, because their content may hold
            // "<" and ">" that are no markup. Without a closing tag the rest of the text is
            // dropped.
            const wchar_t* block = HasPrefixAt(text, i, L"<script")  ? L"script"
                                   : HasPrefixAt(text, i, L"<style") ? L"style"
                                                                     : nullptr;
            if (block) {
                const size_t close = FindCaseless(text, i, std::wstring(L"</") + block);
                const size_t end = close == std::wstring::npos ? close : text.find(L'>', close);
                i = end == std::wstring::npos ? text.size() : end + 1;
                continue;
            }
            const size_t end = text.find(L'>', i);
            if (end == std::wstring::npos) break;
            // A space stands in for the break, or "one<br>two" would run together as "onetwo".
            // Inline tags add none, so "<b>W</b>ord" stays one word.
            if (IsBreakTag(text, i)) out += L' ';
            i = end + 1;
            continue;
        }
        if (c == L'&') {
            const size_t semi = EntityEnd(text, i);
            if (semi != std::wstring::npos) {
                const wchar_t ch = EntityChar(text.substr(i + 1, semi - i - 1));
                // An unknown entity falls through, and its "&" is copied like any other character.
                if (ch) {
                    out += ch;
                    i = semi + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace

std::wstring HtmlToText(const std::wstring& text, size_t maxLen) { return CutFeedText(CleanFeedText(text), maxLen); }

std::wstring CleanFeedText(const std::wstring& text) {
    const std::wstring raw = StripMarkup(text);
    std::wstring out;
    out.reserve(raw.size());
    bool pendingSpace = false;
    for (wchar_t c : raw) {
        // U+00A0 can still arrive here, as a literal or from "&#160;", and iswspace need not count
        // it as a space.
        if (IsSpace(c) || c == L'\u00A0') {
            // A space is only noted here and written before the next visible character, so none
            // leads or trails: "  a \n b " gives "a b".
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out += L' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

std::wstring CutFeedText(std::wstring text, size_t maxLen) {
    if (maxLen == 0 || text.size() <= maxLen) return text;
    text.resize(maxLen);
    // Keeps the ellipsis attached to the last word: "abcd efg" cut at 5 is "abcd ", then "abcd…".
    // The result is at most maxLen + 1 long.
    while (!text.empty() && text.back() == L' ')
        text.pop_back();
    text += kEllipsis;
    return text;
}

}  // namespace korv
