// The searches that the line rules, the link finder and the tag lists
// remember give what searching again from every mark gave: plain reference
// versions of the rules, slow on long lines, decide every short line over a
// small alphabet and many longer random ones.
#include "core/FileUtil.h"
#include "notes/store/MarkdownLines.h"
#include "notes/store/NoteLinks.h"
#include "notes/store/NoteTags.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using korv::StyleSpan;

namespace {

using Spans = std::vector<StyleSpan>;

namespace reference {

bool Blank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Searches to the end of the line, not to the end of the caller's range, so each caller has to
// compare the hit with its own limit. A start beyond the line counts as not found.
int FindFrom(const std::wstring& line, const wchar_t* what, int at) {
    if (at > static_cast<int>(line.size())) return -1;
    const size_t p = line.find(what, static_cast<size_t>(at));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

// Declared early because Paired and Inline call each other: bold text is scanned again for marks
// inside it.
void Inline(const std::wstring& line, int from, int to, Spans& spans);

// "**" and "~~": the closing pair searched from after the opening one.
int Paired(const std::wstring& line, int a, int to, Spans& spans, const wchar_t* marker, int effect) {
    const int e = FindFrom(line, marker, a + 2);
    // The closing pair must lie wholly inside the range and enclose at least one character. In
    // "~~~~" it is found at a + 2, so nothing is marked. Returning a + 1 skips just one character,
    // and the second one gets its own chance to open a span.
    if (e < 0 || e + 2 > to || e <= a + 2) return a + 1;
    spans.push_back({a, e + 2, effect, StyleSpan::kNoColour, 0});
    // The outer span is already stored, so a bold span comes before those inside it, and the
    // comparison depends on that order. Struck-through text is not scanned further.
    if (effect == StyleSpan::kBold) Inline(line, a + 2, e, spans);
    return e + 2;
}

// The search for a closer starts at a + 2, which leaves at least one character between the stars.
// A star after a blank or another star does not close: in "*a *b*" the one at 3 is passed over and
// the span runs from 0 to 6.
int Star(const std::wstring& line, int a, int to, Spans& spans) {
    for (int c = a + 2; c < to; ++c) {
        if (line[c] != L'*' || Blank(line[c - 1]) || line[c - 1] == L'*') continue;
        spans.push_back({a, c + 1, StyleSpan::kItalic, StyleSpan::kNoColour, 0});
        return c + 1;
    }
    return a + 1;
}

int Underscore(const std::wstring& line, int from, int a, int to, Spans& spans) {
    // An underscore inside a word does not open a span. At the very start of the range the
    // character before it is not looked at, so a range that begins in mid-word can still open one.
    if (a > from && korv::IsMarkdownWordChar(line[a - 1])) return a + 1;
    if (a + 1 >= to || Blank(line[a + 1])) return a + 1;
    for (int c = a + 1; c < to; ++c) {
        if (line[c] != L'_' || Blank(line[c - 1])) continue;
        // A closer followed by a word character is passed over unless it is the last of the range:
        // "_a_b_" skips the one at 2 and ends at 5.
        if (c != to - 1 && korv::IsMarkdownWordChar(line[c + 1])) continue;
        // If the first underscore able to close directly follows the opener, the attempt ends here
        // and no later closer is tried.
        if (c <= a + 1) return a + 1;
        spans.push_back({a, c + 1, StyleSpan::kItalic, StyleSpan::kNoColour, 0});
        return c + 1;
    }
    return a + 1;
}

int Code(const std::wstring& line, int a, int to, Spans& spans) {
    const int b = FindFrom(line, L"`", a + 1);
    // An empty pair of backticks is no code span, and the content of a real one is not scanned for
    // other marks.
    if (b < 0 || b >= to || b <= a + 1) return a + 1;
    spans.push_back({a, b + 1, 0, StyleSpan::kCode, 0});
    return b + 1;
}

// Takes the first "](" after the bracket, even across another "[": "[a [b](c)" is one link from 0
// to 9. An empty label is accepted, and the closing parenthesis must lie inside the range.
int Bracket(const std::wstring& line, int a, int to, Spans& spans) {
    const int open = FindFrom(line, L"](", a + 1);
    if (open < 0) return a + 1;
    const int g = FindFrom(line, L")", open + 2);
    if (g < 0 || g >= to) return a + 1;
    spans.push_back({a, g + 1, StyleSpan::kUnderline, StyleSpan::kLink, 0});
    return g + 1;
}

// Bare addresses are left out: the alphabets below hold none.
void Inline(const std::wstring& line, int from, int to, Spans& spans) {
    int a = from;
    while (a < to) {
        const wchar_t c = line[a];
        // Past the end of the range this is 0 even if the line goes on, so a pair that straddles
        // the limit is not taken for one. As 0 is not blank, a lone star at the end still goes to
        // Star, which finds no closer.
        const wchar_t next = a + 1 < to ? line[a + 1] : 0;
        // The double star has to be tested before the single one. Each helper returns at least a +
        // 1, so the loop always moves forward.
        if (c == L'*' && next == L'*') {
            a = Paired(line, a, to, spans, L"**", StyleSpan::kBold);
        } else if (c == L'*' && !Blank(next)) {
            a = Star(line, a, to, spans);
        } else if (c == L'_') {
            a = Underscore(line, from, a, to, spans);
        } else if (c == L'`') {
            a = Code(line, a, to, spans);
        } else if (c == L'[') {
            a = Bracket(line, a, to, spans);
        } else if (c == L'~' && next == L'~') {
            a = Paired(line, a, to, spans, L"~~", StyleSpan::kStrike);
        } else {
            ++a;
        }
    }
}

std::vector<korv::LinkSpan> Links(const std::wstring& text) {
    std::vector<korv::LinkSpan> spans;
    size_t c = 0;
    while (c < text.size()) {
        if (text[c] == L'[' && c + 2 < text.size()) {
            const size_t open = text.find(L"](", c + 1);
            // Without an opening "](" the value npos is passed on, so one test below covers both
            // failures.
            const size_t close = open == std::wstring::npos ? open : text.find(L')', open + 2);
            if (close != std::wstring::npos) {
                spans.push_back({static_cast<int>(c), static_cast<int>(close + 1),
                                 korv::ClassifyLinkTarget(text.substr(open + 2, close - open - 2))});
                // Scanning resumes behind the link, so links do not overlap and a bracket inside
                // one does not start another.
                c = close + 1;
                continue;
            }
        }
        ++c;
    }
    return spans;
}

// The first form of each tag, compared lower-cased with every one kept.
std::vector<std::wstring> Unique(const std::vector<std::wstring>& tags) {
    std::vector<std::wstring> kept;
    for (const std::wstring& tag : tags) {
        bool seen = false;
        for (const std::wstring& k : kept)
            seen = seen || korv::ToLower(k) == korv::ToLower(tag);
        if (!seen) kept.push_back(tag);
    }
    return kept;
}

}  // namespace reference

std::string Describe(const Spans& spans) {
    std::string out;
    for (const StyleSpan& s : spans)
        out += "[" + std::to_string(s.start) + "," + std::to_string(s.end) + " e" + std::to_string(s.effects) + " r" +
               std::to_string(s.role) + "]";
    return out;
}

// Every text of up to `length` characters of the alphabet, then `random`
// texts of up to `longest`, from a fixed seed.
template <class Check>
void ForTexts(const std::wstring& alphabet, size_t length, int random, size_t longest, Check check) {
    // One buffer serves all texts. The recursion appends and removes symmetrically, so it is empty
    // again before the random part, and check must not keep a reference to it.
    std::wstring text;
    // The lambda receives itself as self because it cannot name itself while it is being defined.
    // Calling check before testing left makes each shorter text count once, the empty one
    // included.
    const auto all = [&](auto&& self, size_t left) -> void {
        check(text);
        if (left == 0) return;
        for (wchar_t c : alphabet) {
            text.push_back(c);
            self(self, left - 1);
            text.pop_back();
        }
    };
    all(all, length);
    std::mt19937 rng(60);
    for (int i = 0; i < random; ++i) {
        // The blanks merely set the length; the loop below replaces them with characters of the
        // alphabet.
        text.assign(std::uniform_int_distribution<size_t>(1, longest)(rng), L' ');
        for (wchar_t& c : text)
            c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
        check(text);
    }
}

}  // namespace

TEST(LinearScans, InlineSpansAsSearchingFromEveryMark) {
    int differing = 0;
    // Ten characters up to length 5 give 111111 short lines, each scanned over three ranges,
    // before the random ones.
    ForTexts(L"*_ a[]()`~", 5, 20000, 60, [&](const std::wstring& line) {
        const int n = static_cast<int>(line.size());
        // The whole line, the line without its first character and the line without its last: the
        // latter two show whether the scanner looks across the limits it was given. For an empty
        // line all three are {0, 0}.
        const std::pair<int, int> ranges[] = {{0, n}, {n > 0 ? 1 : 0, n}, {0, n > 0 ? n - 1 : 0}};
        for (const auto& [from, to] : ranges) {
            Spans expected;
            reference::Inline(line, from, to, expected);
            Spans got;
            korv::ScanInlineSpans(line, from, to, got);
            // The counter rises for mismatches alone, as equal results end the condition early.
            // Five are reported in detail, later ones are just counted, so a broken rule does not
            // flood the log.
            if (got == expected || ++differing > 5) continue;
            ADD_FAILURE() << testing::PrintToString(line) << " from " << from << " to " << to << ": " << Describe(got)
                          << " instead of " << Describe(expected);
        }
    });
    EXPECT_EQ(differing, 0);
}

TEST(LinearScans, LinksAsSearchingFromEveryBracket) {
    int differing = 0;
    // Six characters up to length 6 give 55987 short texts. The reference classifies targets with
    // the same function as the program, so what is compared independently is where links start and
    // end.
    ForTexts(L"[]()a ", 6, 20000, 80, [&](const std::wstring& text) {
        if (korv::FindLinksInText(text) == reference::Links(text) || ++differing > 5) return;
        ADD_FAILURE() << testing::PrintToString(text);
    });
    EXPECT_EQ(differing, 0);
}

TEST(LinearScans, TagListsKeepTheFirstFormOfEachTag) {
    // Letters whose case mapping is awkward: sharp s, dotted I, a digraph with a title-case form,
    // and sigma. Both sides use korv::ToLower, so the test demands that they agree, not that a
    // certain pair counts as equal.
    const std::vector<std::wstring> pool = {
        L"a",      L"A",      L"\u00c4", L"\u00e4",      L"\u00df",       L"\u1e9e",
        L"\u0130", L"i",      L"I",      L"Stra\u00dfe", L"STRASSE",      L"Tag-1",
        L"tag-1",  L"\u01c5", L"\u01c6", L"\u01c4",      L"\u03a3\u03b1", L"\u03c3\u03b1"};
    std::mt19937 rng(60);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::wstring> front, body;
        const size_t count = std::uniform_int_distribution<size_t>(0, 30)(rng);
        // Indices divisible by 3 go to the body and the others to the front list, so about a third
        // of the tags are hashtags and many occur in both.
        for (size_t i = 0; i < count; ++i)
            (i % 3 ? front : body).push_back(pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(rng)]);
        // The note's own tags come first, so their spelling wins over that of a hashtag in the
        // body.
        std::vector<std::wstring> both = front;
        both.insert(both.end(), body.begin(), body.end());

        EXPECT_EQ(korv::CleanNoteTags(front), reference::Unique(front));
        EXPECT_EQ(korv::ParseTagsField(korv::JoinWith(front, L"; ")), reference::Unique(front));
        korv::Note note;
        note.tags = front;
        // Each pool entry starts with a letter and contains no blank or separator, so the hashtag
        // scan must return it whole.
        for (const std::wstring& t : body)
            note.body += L"#" + t + L" ";
        EXPECT_EQ(korv::FindHashTags(note.body), reference::Unique(body));
        EXPECT_EQ(korv::NoteTagList(note), reference::Unique(both));
    }
}
