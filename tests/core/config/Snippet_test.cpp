/*
 * Checks the text form of snippets: the reader ParseSnippetText, the writer SnippetsToText, the
 * header parser they depend on and the keyword helpers. Some tests feed literal text and compare
 * single fields, while the round trips write a list, read it back and compare whole snippets. A
 * second reader defined here knows nothing of the keep mark and serves as the oracle for random
 * texts without it. It calls the real ParseSnippetHeader, so the comparison covers splitting,
 * trimming and cutting, not the header rules, which have their own table.
 */
#include "core/config/Snippet.h"

#include "core/FileUtil.h"

#include <gtest/gtest.h>

#include "fw/Win32.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace korv {
namespace {

// Leaves the other fields at their Snippet defaults, so a round trip can compare whole snippets;
// the default format is "text", as the refused lines in HeaderLines show.
Snippet Make(std::wstring title, std::wstring text) {
    Snippet s;
    s.title = std::move(title);
    s.text = std::move(text);
    return s;
}

TEST(SnippetText, SingleLineBlockIsTitleAndText) {
    auto list = ParseSnippetText(L"Gru\u00DF");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, L"Gru\u00DF");
    EXPECT_EQ(list[0].text, L"Gru\u00DF");
    EXPECT_EQ(list[0].format, L"text");
}

TEST(SnippetText, HeadersSetTheirFields) {
    // Blank lines before the headers and between headers and title are dropped. A blank before the
    // colon and a capital in the header name do no harm, "m gr" loses its blank, and "a;b" comes
    // back in the normalized form "a, b".
    auto list = ParseSnippetText(
        L"\n@gruppe: Mail\n@kuerzel: m gr\n@Stichworte : a;b\n@favorit\n@geschuetzt\n\nBetreff\nZeile 1\nZeile 2\n\n");
    ASSERT_EQ(list.size(), 1u);
    const Snippet& s = list[0];
    EXPECT_EQ(s.group, L"Mail");
    EXPECT_EQ(s.shortcut, L"mgr");
    EXPECT_EQ(s.keywords, L"a, b");
    EXPECT_TRUE(s.favorite);
    EXPECT_TRUE(s.isProtected);
    EXPECT_EQ(s.title, L"Betreff");
    EXPECT_EQ(s.text, L"Zeile 1\nZeile 2");
}

TEST(SnippetText, HeaderLines) {
    struct Case {
        const wchar_t* line;
        bool header;
        // The format after parsing. An unknown value such as "markdown" still counts as a header
        // but leaves "text", and "rtf" is stored as "html".
        const wchar_t* format;
    } cases[] = {
        {L"@Format: RTF", true, L"html"},  {L"@format: html", true, L"html"}, {L"@format: markdown", true, L"text"},
        {L"@favorit: ja", false, L"text"}, {L"@notiz: x", false, L"text"},    {L"@", false, L"text"},
        {L"gruppe: x", false, L"text"},    {L"@tags: x", true, L"text"},      {L"@keywords:", true, L"text"},
        {L"@ FAVORIT ", true, L"text"},
    };
    for (const Case& c : cases) {
        Snippet s;
        // A flag with a value, "@favorit: ja", is refused, while a value header with nothing after
        // the colon, "@keywords:", is accepted. The difference matters because a refused line
        // becomes the title.
        EXPECT_EQ(ParseSnippetHeader(s, c.line), c.header) << c.line;
        EXPECT_EQ(s.format, c.format) << c.line;
    }
    // A line that is not a header ends the headers and becomes the title.
    auto list = ParseSnippetText(L"@gruppe: G\n@notiz: x\n@gruppe: H\nText");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].group, L"G");
    EXPECT_EQ(list[0].title, L"@notiz: x");
    EXPECT_EQ(list[0].text, L"@gruppe: H\nText");
}

TEST(SnippetText, ShortcutLosesControlCharactersAndBlanks) {
    Snippet s;
    // The literal is split after \x1F because a hex escape takes in every hex digit that follows,
    // and the next letter, c, is one.
    ASSERT_TRUE(ParseSnippetHeader(s, std::wstring(L"@kuerzel: a\x01 b\x1F"
                                                   L"c\u00E4")));
    EXPECT_EQ(s.shortcut, L"abc\u00E4");
}

TEST(SnippetText, SeparatorsBlocksAndLineEnds) {
    // "---" with trailing blanks still separates; an empty middle block gives nothing.
    auto list = ParseSnippetText(L"A\r\na1  \r\n--- \t\r\n\r\n---\r\nB\r\nb1\r\n");
    // Three blocks go in: A with a1, one empty line, and B with b1. The CR and the blanks at line
    // ends are trimmed before the separator is compared, so "--- \t" counts as "---".
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].title, L"A");
    EXPECT_EQ(list[0].text, L"a1");
    EXPECT_EQ(list[1].title, L"B");
    EXPECT_EQ(list[1].text, L"b1");
    // Leading white space of a line stays.
    EXPECT_EQ(ParseSnippetText(L"T\n  indented")[0].text, L"  indented");
    // A "---" line inside a text splits the snippet.
    std::vector<Snippet> one{Make(L"T", L"x\n---\ny")};
    EXPECT_EQ(ParseSnippetText(SnippetsToText(one)).size(), 2u);
}

TEST(SnippetText, EmptyTitleOrTextOnReading) {
    // Neither snippet comes back as it was: a lone title is copied into the text, and without a
    // title the first text line moves up to be one.
    std::vector<Snippet> in{Make(L"Nur Titel", L""), Make(L"", L"Erste\nZweite")};
    auto out = ParseSnippetText(SnippetsToText(in));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].text, L"Nur Titel");
    EXPECT_EQ(out[1].title, L"Erste");
    EXPECT_EQ(out[1].text, L"Zweite");
}

TEST(SnippetText, EmptyListAndEmptyText) {
    EXPECT_EQ(SnippetsToText({}), L"");
    EXPECT_TRUE(ParseSnippetText(L"").empty());
    // Blank lines and separators alone make no snippet, so a block needs a line that survives the
    // trimming.
    EXPECT_TRUE(ParseSnippetText(L"\n\n---\n").empty());
}

TEST(SnippetText, WriterForm) {
    Snippet s = Make(L"T", L"x");
    s.group = L"G";
    s.shortcut = L"k";
    s.keywords = L"a, b";
    s.format = L"html";
    s.favorite = true;
    s.isProtected = true;
    Snippet plain = Make(L"U", L"y");
    plain.format = L"rtf";  // only "html" is written
    // Fixes the order of the headers and the bare form of the two flags. Fields that are empty or
    // at their default write no line, and "---" stands between snippets, not after the last.
    EXPECT_EQ(SnippetsToText({s, plain}),
              L"@gruppe: G\n@kuerzel: k\n@stichworte: a, b\n@format: html\n@favorit\n@geschuetzt\nT\nx\n"
              L"---\nU\ny\n");
}

TEST(SnippetText, RoundTripWithinTheWriterConditions) {
    std::vector<Snippet> in;
    Snippet a = Make(L"Gru\u00DF", L"Hallo %name%,\n\n  einger\u00FCckt\nEnde");
    a.group = L"Mail";
    a.shortcut = L"gr\u00FC\u00DF";
    a.keywords = NormalizeKeywords(L"Brief; Gru\u00DF");
    a.favorite = true;
    in.push_back(a);
    Snippet b = Make(L"Html", L"<b>fett</b>");
    b.format = L"html";
    b.isProtected = true;
    in.push_back(b);
    // Header-like text is harmless here, since the title x has already ended the headers. The
    // second line starts with "---" but has more after it, so it does not separate.
    in.push_back(Make(L"x", L"@gruppe: im Text\n--- nicht allein\n\U0001F600"));
    EXPECT_EQ(ParseSnippetText(SnippetsToText(in)), in);
}

TEST(SnippetText, FullListOfLongestSnippetsRoundTrips) {
    // As many snippets as an area can hold, each with the longest text.
    std::wstring line(99, L'x');
    std::vector<Snippet> in;
    in.reserve(kMaxSnippets);
    for (size_t i = 0; i < kMaxSnippets; ++i) {
        std::wstring text;
        text.reserve(kMaxSnippetTextChars);
        // Adds lines of 100 characters, line feed included, while more than 100 are still free.
        // That leaves 1 to 100 characters for the filler below, so the text never ends in a line
        // feed, which the reader would trim.
        while (text.size() + line.size() + 1 < kMaxSnippetTextChars)
            text += line + L"\n";
        // The filler brings the text to the exact limit, and its letter changes with i, so
        // neighbouring snippets differ in their text as well as in their title.
        text += std::wstring(kMaxSnippetTextChars - text.size(), static_cast<wchar_t>(L'a' + i % 26));
        ASSERT_EQ(text.size(), kMaxSnippetTextChars);
        Snippet s = Make(L"Snippet " + std::to_wstring(i), text);
        if (i % 3 == 0) s.group = L"G" + std::to_wstring(i % 7);
        in.push_back(std::move(s));
    }
    std::vector<Snippet> out = ParseSnippetText(SnippetsToText(in));
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], in[i]) << i;
}

TEST(SnippetText, LimitsOnReading) {
    std::wstring text;
    for (int i = 0; i < 1200; ++i)
        text += L"S" + std::to_wstring(i) + L"\n---\n";
    auto list = ParseSnippetText(text);
    // The blocks run from S0 to S1199. The first 1000 are kept in order and the rest are dropped
    // without an error, hence S999 at the end.
    ASSERT_EQ(list.size(), kMaxSnippets);
    EXPECT_EQ(list.back().title, L"S999");

    auto longOne = ParseSnippetText(L"T\n" + std::wstring(kMaxSnippetTextChars + 5, L'y'));
    ASSERT_EQ(longOne.size(), 1u);
    EXPECT_EQ(longOne[0].text.size(), kMaxSnippetTextChars);

    // The cut never leaves half of a surrogate pair.
    std::wstring pairs = std::wstring(kMaxSnippetTextChars - 1, L'y') + L"\U0001F600";
    // The high surrogate sits at index kMaxSnippetTextChars - 1, the last one that fits. Keeping
    // it would part it from its other half, so the result is one character shorter than the limit.
    auto cut = ParseSnippetText(L"T\n" + pairs);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].text, std::wstring(kMaxSnippetTextChars - 1, L'y'));
}

// What the format could not hold before: titles the reader takes for a header
// or the separator, trailing blanks of text lines, and line feeds in header
// values. The keep mark (U+2060) stands where the reader needs it.
TEST(SnippetText, TheKeepMarkHoldsWhatTheReaderWouldChange) {
    // The writer adds one mark and the reader takes one away, so a title or line that already has
    // marks carries one more in the written form.
    const std::wstring m(1, kSnippetKeepMark);
    struct Case {
        const char* name;
        Snippet in;
        std::wstring written;
    };
    auto with = [](Snippet s, auto change) {
        change(s);
        return s;
    };
    // The cases show two places for the mark: before a title that would read as a header or
    // separator once its leading marks are skipped, or that consists of marks, and after a text
    // line ending in a blank, a tab or a mark. Thus m + m + "@tags: a" is written with three
    // marks, while "@notiz: x" needs none.
    const std::vector<Case> cases{
        {"a title that is a flag header", Make(L"@favorit", L"t"), m + L"@favorit\nt\n"},
        {"a title that is a value header", Make(L"@Gruppe : x", L"t"), m + L"@Gruppe : x\nt\n"},
        {"a title that is the format header", Make(L"@format: html", L"t"), m + L"@format: html\nt\n"},
        {"a title that is the separator", Make(L"---", L"t"), m + L"---\nt\n"},
        {"a title that starts with marks before a header", Make(m + m + L"@tags: a", L"t"),
         m + m + m + L"@tags: a\nt\n"},
        {"a title that only looks near a header", Make(L"@notiz: x", L"t"), L"@notiz: x\nt\n"},
        {"a title of marks alone", Make(m, L"t"), m + m + L"\nt\n"},
        {"trailing blanks and tabs of text lines", Make(L"T", L"a  \n\tb\t\nc"),
         L"T\na  " + m + L"\n\tb\t" + m + L"\nc\n"},
        {"a text line ending in the mark", Make(L"T", L"a" + m + L"\nb"), L"T\na" + m + m + L"\nb\n"},
        {"a text line of blanks", Make(L"T", L"a\n  \nb"), L"T\na\n  " + m + L"\nb\n"},
        {"a text line \"--- \" stays text", Make(L"T", L"--- \nb"), L"T\n--- " + m + L"\nb\n"},
        {"line feeds in a group and a title become blanks",
         with(Make(L"Ti\ntel", L"t"), [](Snippet& s) { s.group = L"A\nB"; }), L"@gruppe: A B\nTi tel\nt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring text = SnippetsToText({c.in});
        EXPECT_EQ(text, c.written);
        const std::vector<Snippet> back = ParseSnippetText(text);
        ASSERT_EQ(back.size(), 1u);
        // Line feeds in a title or group do not come back, because those values are written on one
        // line. The replacement touches just the last case; the others must return unchanged.
        Snippet expected = c.in;
        std::replace(expected.title.begin(), expected.title.end(), L'\n', L' ');
        std::replace(expected.group.begin(), expected.group.end(), L'\n', L' ');
        EXPECT_EQ(back[0], expected);
    }
    // Two snippets, the second titled like the separator and the first header.
    Snippet favourite = Make(L"@favorit", L"x  \ny");
    // The written form holds the flag line "@favorit" and then the marked title "@favorit", so the
    // reader has to take the first as a header and the second as the title.
    favourite.favorite = true;
    const std::vector<Snippet> two{Make(L"---", L"a"), favourite};
    EXPECT_EQ(ParseSnippetText(SnippetsToText(two)), two);
}

// The reader as it was before the keep mark: lines cut at LF and trimmed of
// CRs, blanks and tabs at their end, blocks at "---", headers, title, text.
std::vector<Snippet> ReaderBeforeTheMark(const std::wstring& text) {
    // Starts with one block, so that text without a separator has somewhere to go.
    std::vector<std::vector<std::wstring>> blocks(1);
    for (size_t start = 0;;) {
        const size_t lf = text.find(L'\n', start);
        std::wstring line = text.substr(start, lf == std::wstring::npos ? std::wstring::npos : lf - start);
        // Trimming comes before the comparison with "---", so a separator followed by a CR or
        // blanks still splits.
        while (!line.empty() && (line.back() == L'\r' || line.back() == L' ' || line.back() == L'\t'))
            line.pop_back();
        if (line == L"---")
            blocks.emplace_back();
        else
            blocks.back().push_back(line);
        // Checked after the line is stored: a text ending in a line feed therefore yields one last
        // empty line, which the trim of the block removes.
        if (lf == std::wstring::npos) break;
        start = lf + 1;
    }
    std::vector<Snippet> out;
    for (std::vector<std::wstring>& lines : blocks) {
        auto trim = [&lines] {
            while (!lines.empty() && lines.front().empty())
                lines.erase(lines.begin());
            while (!lines.empty() && lines.back().empty())
                lines.pop_back();
        };
        trim();
        Snippet s;
        // Headers are taken off the front until a line is refused. Blank lines after them are then
        // trimmed too, and a block of nothing but headers ends up empty and is skipped.
        while (!lines.empty() && ParseSnippetHeader(s, lines.front()))
            lines.erase(lines.begin());
        trim();
        if (lines.empty() || out.size() >= kMaxSnippets) continue;
        s.title = lines.front();
        s.text = lines.size() == 1 ? lines.front() : std::wstring();
        for (size_t i = 1; i < lines.size(); ++i)
            s.text += (i > 1 ? L"\n" : L"") + lines[i];
        if (s.text.size() > kMaxSnippetTextChars) {
            // If the last character that fits is the first half of a pair, the cut moves back by
            // one.
            const bool splitsPair = IS_HIGH_SURROGATE(s.text[kMaxSnippetTextChars - 1]);
            s.text.resize(kMaxSnippetTextChars - (splitsPair ? 1 : 0));
        }
        out.push_back(std::move(s));
    }
    return out;
}

// Every text without the keep mark reads as it did before the mark existed:
// random texts of the format's own pieces, with a fixed seed.
TEST(SnippetText, TextsWithoutTheMarkReadAsBefore) {
    // The format's own pieces, separated by "|".
    const std::vector<std::wstring> pieces = SplitAt(
        L"a|Z|\u00e4| |\t|\n|\n|\r|\r\n|@|:|-|---|@favorit|@geschuetzt|@gruppe: G|@Format: RTF|@kuerzel: m g|"
        L"@stichworte: a;b|@tags:|@ Favorit |@favorit: ja|,|\U0001F600|{cursor}",
        L'|');
    // The standard fixes the number sequence of mt19937 for a given seed, and the plain remainder
    // avoids library-specific distributions, so each run tests the same 4000 texts.
    std::mt19937 random(62);
    int differing = 0;
    for (int round = 0; round < 4000; ++round) {
        std::wstring text;
        // From 0 to 39 pieces, so the empty text occurs as well.
        const size_t count = random() % 40;
        for (size_t i = 0; i < count; ++i)
            text += pieces[random() % pieces.size()];
        if (ParseSnippetText(text) != ReaderBeforeTheMark(text)) ++differing;
    }
    EXPECT_EQ(differing, 0);
    // The oracle agrees on the limits too.
    std::wstring many;
    for (int i = 0; i < 1005; ++i)
        many += L"S\n---\n";
    EXPECT_EQ(ReaderBeforeTheMark(many), ParseSnippetText(many));
    // The limit falls between the two halves of the emoji, so both readers must cut back to the
    // last y.
    const std::wstring cut = L"T\n" + std::wstring(kMaxSnippetTextChars - 1, L'y') + L"\U0001F600z";
    EXPECT_EQ(ReaderBeforeTheMark(cut), ParseSnippetText(cut));
}

TEST(SnippetKeywords, Normalize) {
    // A semicolon, comma or line feed separates, and the blank token vanishes. "rechnung" and
    // "RECHNUNG" equal the first token after folding, so the first spelling is the one kept.
    EXPECT_EQ(NormalizeKeywords(L"Rechnung; rechnung, ,Steuer\nRECHNUNG"), L"Rechnung, Steuer");
    EXPECT_EQ(NormalizeKeywords(L""), L"");
    EXPECT_EQ(NormalizeKeywords(L" \t a \r b "), L"a, b");
    // Only A-Z fold: these two differ.
    EXPECT_EQ(NormalizeKeywords(L"\u00C4pfel, \u00E4pfel"), L"\u00C4pfel, \u00E4pfel");

    std::wstring many;
    for (int i = 0; i < 35; ++i)
        many += L"k" + std::to_wstring(i) + L",";
    std::wstring n = NormalizeKeywords(many);
    // 29 commas mean 30 keywords. Counting starts at k0, so the last one kept is k29 and the
    // remaining five are dropped.
    EXPECT_EQ(std::count(n.begin(), n.end(), L','), 29);
    EXPECT_EQ(n.substr(n.rfind(L' ') + 1), L"k29");

    // A single keyword is cut to 40 characters, not rejected.
    EXPECT_EQ(NormalizeKeywords(std::wstring(45, L'q')), std::wstring(40, L'q'));
    // Cut first, then compared: two long tokens that agree in their first 40 are one.
    EXPECT_EQ(NormalizeKeywords(std::wstring(41, L'q') + L";" + std::wstring(40, L'q') + L"z"), std::wstring(40, L'q'));
}

TEST(SnippetKeywords, TrimAndLower) {
    // The line feed at the end is neither space nor tab, so it stays and also protects the blank
    // before it.
    EXPECT_EQ(TrimSpaceTab(L" \t a b \n"), L"a b \n");
    EXPECT_EQ(AsciiLower(L"AbC\u00C4Z"), L"abc\u00C4z");
}

}  // namespace
}  // namespace korv
