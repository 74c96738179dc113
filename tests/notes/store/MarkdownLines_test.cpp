/*
 * Checks how single lines of a note are classified and styled, and how tasks and tags are drawn
 * from whole texts. Most tests run a table of inputs through one function, comparing spans as
 * printed text so that a failure can be read. Fenced code is the one state carried between lines:
 * the caller owns a flag, passes it to MarkdownLineSpans line after line in order, and fence lines
 * flip it. Helpers either start with a fresh flag for one line or carry it through a whole text.
 */
#include "notes/store/MarkdownLines.h"

#include "notes/store/NoteTags.h"

#include <gtest/gtest.h>

using korv::ListLineInfo;
using korv::StyleSpan;

namespace {

using Spans = std::vector<StyleSpan>;

constexpr int B = StyleSpan::kBold;
constexpr int I = StyleSpan::kItalic;
constexpr int S = StyleSpan::kStrike;
constexpr int U = StyleSpan::kUnderline;

StyleSpan Span(int start, int end, int effects, int role = 0, int size = 0) {
    return {start, end, effects, role, size};
}

// Each call starts outside a fenced block, so table cases cannot influence one another.
Spans LineSpans(const std::wstring& line) {
    bool fence = false;
    return korv::MarkdownLineSpans(line, fence);
}

std::string Describe(const Spans& spans) {
    std::string out;
    for (const StyleSpan& s : spans)
        out += "[" + std::to_string(s.start) + "," + std::to_string(s.end) + " e" + std::to_string(s.effects) + " r" +
               std::to_string(s.role) + " %" + std::to_string(s.sizePercent) + "]";
    return out;
}

// One letter per line: 'F' a fence line, 'C' inside a fenced block, '.' outside.
std::string FenceMarks(const std::wstring& text) {
    std::string out;
    bool fence = false;
    for (const std::wstring& line : korv::SplitTextLines(text)) {
        if (korv::IsCodeFenceLine(line)) {
            out += 'F';
            // The spans are ignored here; the call is made because it flips the flag that the
            // following lines depend on.
            korv::MarkdownLineSpans(line, fence);
            continue;
        }
        out += fence ? 'C' : '.';
        const Spans spans = korv::MarkdownLineSpans(line, fence);
        // Inside a block a line gets exactly one span of role 4 over its whole length, whatever
        // marks it holds. An empty line has nothing to cover and is left out.
        if (fence && !line.empty()) {
            EXPECT_EQ(Describe(spans), Describe({Span(0, static_cast<int>(line.size()), 0, 4)}));
        }
    }
    return out;
}

}  // namespace

TEST(MarkdownListLine, Table) {
    struct Case {
        std::wstring line;
        int kind, markerColumn, textColumn, number;
        wchar_t marker;
        bool done, empty;
    };
    // The kinds are 0 for no list line, 1 for a bullet, 2 for a number and 3 for a task. A marker
    // needs a blank after it, so "-" and "1." alone are text. In "  12) Text" the marker starts at
    // column 2 and the text at 6. Nine digits are accepted and ten are not, which keeps the number
    // within an int. A box must be followed by a blank or the end of the line.
    const Case cases[] = {
        {L"-", 0, 0, 0, 0, L'-', false, false},
        {L"- ", 1, 0, 2, 0, L'-', false, true},
        {L"- Milch", 1, 0, 2, 0, L'-', false, false},
        {L"\t * x", 1, 2, 4, 0, L'*', false, false},
        {L"-x", 0, 0, 0, 0, L'-', false, false},
        {L"+ [X] erledigt", 3, 0, 6, 0, L'+', true, false},
        {L"- [x]", 3, 0, 5, 0, L'-', true, true},
        {L"- [ ] ", 3, 0, 6, 0, L'-', false, true},
        {L"  * [ ] offen", 3, 2, 8, 0, L'*', false, false},
        {L"- [x]y", 1, 0, 2, 0, L'-', false, false},  // the box is text
        {L"- [y] z", 1, 0, 2, 0, L'-', false, false},
        {L"  12) Text", 2, 2, 6, 12, L')', false, false},
        {L"1. ", 2, 0, 3, 1, L'.', false, true},
        {L"1.", 0, 0, 0, 0, L'-', false, false},
        {L"123456789. neun", 2, 0, 11, 123456789, L'.', false, false},
        {L"1234567890. zehn", 0, 0, 0, 0, L'-', false, false},
        {L"3.x", 0, 0, 0, 0, L'-', false, false},
        {L"07. x", 2, 0, 4, 7, L'.', false, false},
        {L"- 1. x", 1, 0, 2, 0, L'-', false, false},
        {L"", 0, 0, 0, 0, L'-', false, false},
    };
    for (const Case& c : cases) {
        const ListLineInfo info = korv::ParseListLine(c.line);
        EXPECT_EQ(info.kind, c.kind) << c.line;
        EXPECT_EQ(info.markerColumn, c.markerColumn) << c.line;
        // The text column has no agreed value when the line is not a list line, so it is left
        // unchecked there, whereas the other fields must hold their defaults.
        if (c.kind != 0) {
            EXPECT_EQ(info.textColumn, c.textColumn) << c.line;
        }
        EXPECT_EQ(info.number, c.number) << c.line;
        EXPECT_EQ(info.marker, c.marker) << c.line;
        EXPECT_EQ(info.done, c.done) << c.line;
        EXPECT_EQ(info.empty, c.empty) << c.line;
        // The column is that of the character between the brackets, three after the marker: for "
        // * [ ] offen" it is 5. Lines without a box give -1.
        EXPECT_EQ(korv::TaskBoxColumn(c.line), c.kind == 3 ? c.markerColumn + 3 : -1) << c.line;
    }
}

TEST(MarkdownFence, Lines) {
    struct Case {
        std::wstring line;
        bool fence;
    };
    // Up to three spaces may precede the fence, but four spaces or a tab may not. At least three
    // marks are needed, and what follows them is free, even further backticks.
    const Case cases[] = {{L"```", true},     {L"   ```", true},     {L"    ```", false}, {L"~~~", true},
                          {L"```ruby", true}, {L"````", true},       {L"``", false},      {L"\t```", false},
                          {L"~~", false},     {L"``` aa ```", true}, {L"", false},        {L"  ~~~~~~ x", true}};
    for (const Case& c : cases)
        EXPECT_EQ(korv::IsCodeFenceLine(c.line), c.fence) << c.line;
}

// CommonMark's fenced-code examples: the lines each treats as code. Ours
// differs on purpose where any fence line ends a block (CommonMark wants the
// same character, at least as many, and no info string on the closer), and
// where the fence stands in a block quote (ours sees only lines that start
// with it).
TEST(MarkdownFence, CommonMarkExamples) {
    struct Case {
        std::wstring text;
        std::string commonMark;
        std::string ours;
    };
    // When a fence line closes early, the next one opens a new block: in "```, aaa, ~~~, ```" the
    // tildes already close, so the last line opens again and the result is FCFF instead of FCCF.
    const Case cases[] = {
        {L"```\n<\n >\n```", "FCCF", "FCCF"},
        {L"~~~\n<\n >\n~~~", "FCCF", "FCCF"},
        {L"``\nfoo\n``", "...", "..."},
        {L"```\naaa\n~~~\n```", "FCCF", "FCFF"},
        {L"~~~\naaa\n```\n~~~", "FCCF", "FCFF"},
        {L"````\naaa\n```\n``````", "FCCF", "FCFF"},
        {L"~~~~\naaa\n~~~\n~~~~", "FCCF", "FCFF"},
        {L"```", "F", "F"},
        {L"`````\n\n```\naaa", "FCCC", "FCF."},
        {L"> ```\n> aaa\n\nbbb", "FC..", "...."},
        {L"```\n\n  \n```", "FCCF", "FCCF"},
        {L"```\n```", "FF", "FF"},
        {L" ```\n aaa\naaa\n```", "FCCF", "FCCF"},
        {L"  ```\naaa\n  aaa\naaa\n  ```", "FCCCF", "FCCCF"},
        {L"   ```\n   aaa\n    aaa\n  aaa\n   ```", "FCCCF", "FCCCF"},
        {L"    ```\n    aaa\n    ```", "...", "..."},
        {L"```\naaa\n  ```", "FCF", "FCF"},
        {L"   ```\naaa\n  ```", "FCF", "FCF"},
        {L"```\naaa\n    ```", "FCC", "FCC"},
        {L"``` ```\naaa", "..", "FC"},
        {L"~~~~~~\naaa\n~~~ ~~", "FCC", "FCF"},
        {L"foo\n```\nbar\n```\nbaz", ".FCF.", ".FCF."},
        {L"```ruby\ndef foo(x)\n  return 3\nend\n```", "FCCCF", "FCCCF"},
        {L"````;\n````", "FF", "FF"},
        {L"``` aa ```\nfoo", "..", "FC"},
        {L"~~~ aa ``` ~~~\nfoo\n~~~", "FCF", "FCF"},
        {L"```\n``` aaa\n```", "FCCF", "FFF"},
    };
    for (const Case& c : cases) {
        // The CommonMark marks are printed for comparison when a case fails; the expectation
        // itself is the column named ours.
        EXPECT_EQ(FenceMarks(c.text), c.ours)
            << korv::SplitTextLines(c.text).size() << " lines, CommonMark " << c.commonMark;
    }
}

TEST(MarkdownSpans, BlockRules) {
    struct Case {
        std::wstring line;
        Spans spans;
    };
    // Role 1 is a heading, 2 a list marker, 3 a quote, 4 code, 6 a done task and 7 an open box.
    // The box span lies inside the marker span: "- [ ] offen *x*" has the marker from 0 to 6, the
    // box from 2 to 5, then the italic part. A quote is one italic span without inner marks, and
    // it is not recognised behind a list marker.
    const Case cases[] = {
        {L"", {}},
        {L"# Titel", {Span(0, 7, B, 1, 170)}},
        {L"   ### drei", {Span(0, 11, B, 1, 120)}},
        {L"###### sechs", {Span(0, 12, B, 1, 100)}},
        {L"####### sieben", {}},
        {L"##", {Span(0, 2, B, 1, 140)}},
        {L"#hashtag", {}},
        {L"    # vier", {}},
        {L"> Zitat *x*", {Span(0, 11, I, 3)}},
        {L"- > kein Zitat", {Span(0, 2, 0, 2)}},
        {L"1. **a**", {Span(0, 3, 0, 2), Span(3, 8, B)}},
        {L"- [ ] offen *x*", {Span(0, 6, 0, 2), Span(2, 5, 0, 7), Span(12, 15, I)}},
        // A done task is struck through as a whole; its markers are not scanned.
        {L"- [x] mit **fett**", {Span(0, 6, 0, 2), Span(2, 5, 0, 6), Span(6, 18, S, 6)}},
        {L"- [x]", {Span(0, 5, 0, 2), Span(2, 5, 0, 6)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(LineSpans(c.line)), Describe(c.spans)) << c.line;

    // One flag runs through these calls, so their order matters: the first opens the block, the
    // heading line is then plain code, the empty line changes nothing, and the tildes close what
    // backticks opened.
    bool fence = false;
    EXPECT_EQ(Describe(korv::MarkdownLineSpans(L"```js", fence)), Describe({Span(0, 5, 0, 4)}));
    EXPECT_TRUE(fence);
    EXPECT_EQ(Describe(korv::MarkdownLineSpans(L"# kein Titel", fence)), Describe({Span(0, 12, 0, 4)}));
    EXPECT_TRUE(korv::MarkdownLineSpans(L"", fence).empty());
    EXPECT_EQ(Describe(korv::MarkdownLineSpans(L"~~~", fence)), Describe({Span(0, 3, 0, 4)}));
    EXPECT_FALSE(fence);
}

TEST(MarkdownSpans, InlineRules) {
    struct Case {
        std::wstring line;
        Spans spans;
    };
    // Stars may work inside a word, as in "a*b*c", while underscores may not. An address loses its
    // trailing punctuation but keeps inner dots: 22 characters from 6 end at 28, before the comma.
    // It must not follow a letter, and its scheme is matched in lower case.
    const Case cases[] = {
        {L"Wort_mit_Strich", {}},
        {L"ein _kursiv_ Wort", {Span(4, 12, I)}},
        {L"__init__ x", {Span(0, 8, I)}},
        {L"a*b*c", {Span(1, 4, I)}},
        {L"a * b*", {}},
        {L"**fett *kursiv* fett**", {Span(0, 22, B), Span(7, 15, I)}},
        {L"**a *b**", {Span(0, 8, B)}},
        {L"`**kein fett**` x", {Span(0, 15, 0, 4)}},
        {L"``", {}},
        {L"[Text](http://x)", {Span(0, 16, U, 5)}},
        {L"[Text](ohne Ende", {}},
        {L"[a] (b)", {}},
        {L"siehe http://example.org/a.b, dann", {Span(6, 28, U, 5)}},
        {L"HTTP://EXAMPLE.ORG", {}},
        {L"(www.example.org)", {Span(1, 16, U, 5)}},
        {L"los https://x.de!", {Span(4, 17, U, 5)}},
        {L"www.", {}},
        {L"awww.example.org", {}},
        {L"~~weg~~ da", {Span(0, 7, S)}},
        {L"a ~~~~", {}},
        {L"**[x](y)**", {Span(0, 10, B), Span(2, 8, U, 5)}},
        {L"* x", {Span(0, 2, 0, 2)}},
        {L"_a_b_", {Span(0, 5, I)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(LineSpans(c.line)), Describe(c.spans)) << c.line;
}

TEST(MarkdownText, LinesAndTasks) {
    // There is always one more line than there are newlines, so an empty text has one empty line.
    // That makes JoinTextLines the exact inverse, trailing newline included.
    EXPECT_EQ(korv::SplitTextLines(L""), (std::vector<std::wstring>{L""}));
    EXPECT_EQ(korv::SplitTextLines(L"a\n"), (std::vector<std::wstring>{L"a", L""}));
    EXPECT_EQ(korv::SplitTextLines(L"a\n\nb"), (std::vector<std::wstring>{L"a", L"", L"b"}));
    for (const std::wstring& text : {std::wstring(L""), std::wstring(L"a\n"), std::wstring(L"\n\nx\ny")})
        EXPECT_EQ(korv::JoinTextLines(korv::SplitTextLines(text)), text);

    // The items a, b and c count, of which a and c are done. The box inside the fence is code,
    // "[x]d" lacks the blank after the box, and a numbered item does not take a box.
    const korv::TaskCount count =
        korv::CountTasks(L"- [x] a\n- [ ] b\n```\n- [ ] im Code\n```\n  * [X] c\n- [x]d\n1. [ ] e");
    EXPECT_EQ(count.done, 2);
    EXPECT_EQ(count.all, 3);
    EXPECT_EQ(korv::CountTasks(L"").all, 0);
}

TEST(NoteTags, HashTags) {
    struct Case {
        std::wstring body;
        std::vector<std::wstring> tags;
    };
    // A tag may follow a blank, an opening bracket or the line start, but not a letter. It needs
    // more than digits, loses trailing hyphens and ends at a dot or comma. Forty characters are
    // the limit, and a longer one is dropped whole rather than shortened. Code, inline or fenced,
    // yields none.
    const Case cases[] = {
        {L"# Titel\n## Zwei", {}},
        {L"#Arbeit und #privat", {L"Arbeit", L"privat"}},
        {L"#123 #2024a", {L"2024a"}},
        {L"#neu- und #x--", {L"neu", L"x"}},
        {L"a#b (#c) [#d] \t#e", {L"c", L"d", L"e"}},
        {L"`#code` #echt", {L"echt"}},
        {L"```\n#imcode\n```\n#danach", {L"danach"}},
        {L"#Stra\u00dfe #stra\u00dfe #STRA\u00dfE", {L"Stra\u00dfe"}},
        {L"#" + std::wstring(40, L'a') + L" #" + std::wstring(41, L'b'), {std::wstring(40, L'a')}},
        {L"#a.b #c,d", {L"a", L"c"}},
        {L"#", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::FindHashTags(c.body), c.tags) << c.body;
}

TEST(NoteTags, FieldListAndJoin) {
    // Commas, semicolons and line ends separate tags, while a blank inside one belongs to it.
    // Leading marks and outer blanks go, and entries left empty are dropped.
    EXPECT_EQ(korv::ParseTagsField(L"a, #b; c\nd"), (std::vector<std::wstring>{L"a", L"b", L"c", L"d"}));
    EXPECT_EQ(korv::ParseTagsField(L" ## zwei Worte ,\r\n, A ,a"), (std::vector<std::wstring>{L"zwei Worte", L"A"}));
    EXPECT_TRUE(korv::ParseTagsField(L" , ;# ").empty());
    EXPECT_EQ(korv::JoinTags({L"a", L"b c"}), L"a, b c");
    EXPECT_EQ(korv::JoinTags({}), L"");

    // The hashtag #Arbeit repeats a tag of the field in another case, so the field's spelling
    // stays and just #Neu is appended.
    korv::Note note;
    note.tags = {L"arbeit", L"Plan"};
    note.body = L"#Arbeit heute #Neu";
    EXPECT_EQ(korv::NoteTagList(note), (std::vector<std::wstring>{L"arbeit", L"Plan", L"Neu"}));
}
