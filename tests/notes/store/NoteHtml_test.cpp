/*
 * Converts small Markdown texts to HTML and compares the result, mostly character for character,
 * with what a browser page should receive. The tests go from whole blocks, through inline marks
 * and link targets, to very long lines, file addresses, escaping and finally the complete page.
 * Tables of input and output carry most of the rules, so a new rule usually means a new row. The
 * block tests go through MarkdownToHtml, which adds the enclosing elements and line feeds, and the
 * inline ones through MarkdownInline, which returns the bare content. Only the test of local links
 * depends on the machine, as it reads the profile folder from the environment.
 */
#include "notes/store/NoteHtml.h"

#include "core/FileUtil.h"

#include <gtest/gtest.h>

using korv::MarkdownInline;
using korv::MarkdownToHtml;

namespace {

struct Case {
    const wchar_t* markdown;
    const wchar_t* html;
};

}  // namespace

// Each row is a whole document, so the order in which block kinds are tried shows in the results.
// A bullet is tried before a rule: "* * *" gives a list item holding "* *", while "***" has no
// blank after its first star and gives a rule. Up to three blanks may stand before a heading or a
// fence; with four, the line is a paragraph and keeps its blanks.
TEST(MarkdownToHtml, BlockConstructs) {
    // Indentation counts a blank and a tab as one column each, and two columns make one step,
    // rounded down. One blank before "- one" gives no step and so no style, six before "- six"
    // give three steps and 4.5em, and the two tabs before "3. tabs" give one step and 1.5em.
    const Case cases[] = {
        // Headings
        {L"# Title", L"<h1>Title</h1>\n"},
        {L"###### six #", L"<h6>six #</h6>\n"},
        {L"### ", L"<h3></h3>\n"},
        {L"##", L"<h2></h2>\n"},
        {L"   ## three blanks", L"<h2>three blanks</h2>\n"},
        {L"#Title", L"<p>#Title</p>\n"},
        {L"####### x", L"<p>####### x</p>\n"},
        {L"    # x", L"<p>    # x</p>\n"},
        {L"\t\t\t\t# x", L"<p>\t\t\t\t# x</p>\n"},
        {L"# **bold** head", L"<h1><strong>bold</strong> head</h1>\n"},
        // Rules, and list items that look like rules
        {L"---", L"<hr>\n"},
        {L"***", L"<hr>\n"},
        {L"___", L"<hr>\n"},
        {L" -- -", L"<hr>\n"},
        {L"----------", L"<hr>\n"},
        {L"* * *", L"<ul class=\"plain\">\n<li>* *</li>\n</ul>\n"},
        {L"- - -", L"<ul class=\"plain\">\n<li>- -</li>\n</ul>\n"},
        {L"--", L"<p>--</p>\n"},
        {L"- -\t-", L"<ul class=\"plain\">\n<li>-\t-</li>\n</ul>\n"},
        {L"-*-", L"<p>-*-</p>\n"},
        {L"a\n---", L"<p>a</p>\n<hr>\n"},
        // Ordered lists: the first item gives the start
        {L"1) a\n2) b", L"<ol start=\"1\">\n<li>a</li>\n<li>b</li>\n</ol>\n"},
        {L"7. x\n1. y", L"<ol start=\"7\">\n<li>x</li>\n<li>y</li>\n</ol>\n"},
        // Bullets and tasks share one list; its class comes from the first item
        {L"- a\n- [x] done",
         L"<ul class=\"plain\">\n<li>a</li>\n<li class=\"task done\"><input type=\"checkbox\" disabled checked> "
         L"done</li>\n</ul>\n"},
        {L"- [ ] open\n+ b",
         L"<ul class=\"tasks\">\n<li class=\"task\"><input type=\"checkbox\" disabled> open</li>\n<li>b</li>\n</ul>\n"},
        {L"* [X] big x",
         L"<ul class=\"tasks\">\n<li class=\"task done\"><input type=\"checkbox\" disabled checked> big "
         L"x</li>\n</ul>\n"},
        {L"- [ ]", L"<ul class=\"tasks\">\n<li class=\"task\"><input type=\"checkbox\" disabled> </li>\n</ul>\n"},
        {L"1. a\n- b", L"<ol start=\"1\">\n<li>a</li>\n</ol>\n<ul class=\"plain\">\n<li>b</li>\n</ul>\n"},
        {L"- a\n1. b", L"<ul class=\"plain\">\n<li>a</li>\n</ul>\n<ol start=\"1\">\n<li>b</li>\n</ol>\n"},
        {L"- a\n\n- b", L"<ul class=\"plain\">\n<li>a</li>\n</ul>\n<ul class=\"plain\">\n<li>b</li>\n</ul>\n"},
        {L"- a\nb", L"<ul class=\"plain\">\n<li>a</li>\n</ul>\n<p>b</p>\n"},
        // Indentation: 1.5 em per two columns, never nested lists
        {L" - one", L"<ul class=\"plain\">\n<li>one</li>\n</ul>\n"},
        {L"  - two", L"<ul class=\"plain\">\n<li style=\"margin-left:1.5em\">two</li>\n</ul>\n"},
        {L"    - four", L"<ul class=\"plain\">\n<li style=\"margin-left:3em\">four</li>\n</ul>\n"},
        {L"      - six", L"<ul class=\"plain\">\n<li style=\"margin-left:4.5em\">six</li>\n</ul>\n"},
        {L"\t\t3. tabs", L"<ol start=\"3\">\n<li style=\"margin-left:1.5em\">tabs</li>\n</ol>\n"},
        {L"  - [x] t",
         L"<ul class=\"tasks\">\n<li class=\"task done\" style=\"margin-left:1.5em\"><input "
         L"type=\"checkbox\" disabled checked> t</li>\n</ul>\n"},
        // Quotes: inline only, ended by a blank line or a list item
        {L"> a\n>b", L"<blockquote><p>a<br>\nb</p></blockquote>\n"},
        {L"> a\n\nb", L"<blockquote><p>a</p></blockquote>\n<p>b</p>\n"},
        {L"> a\n- b", L"<blockquote><p>a</p></blockquote>\n<ul class=\"plain\">\n<li>b</li>\n</ul>\n"},
        {L"> # h\n> - x", L"<blockquote><p># h<br>\n- x</p></blockquote>\n"},
        {L"  >  two", L"<blockquote><p> two</p></blockquote>\n"},
        {L"> q\np", L"<blockquote><p>q</p></blockquote>\n<p>p</p>\n"},
        {L"p\n> q", L"<p>p</p>\n<blockquote><p>q</p></blockquote>\n"},
        {L"- a\n> q", L"<ul class=\"plain\">\n<li>a</li>\n</ul>\n<blockquote><p>q</p></blockquote>\n"},
        // Paragraphs keep their lines and their leading blanks
        {L"a\nb", L"<p>a<br>\nb</p>\n"},
        {L"a\n  b\n\n\nc", L"<p>a<br>\n  b</p>\n<p>c</p>\n"},
        {L"a\n   \t\nb", L"<p>a</p>\n<p>b</p>\n"},
        {L"a\n# h", L"<p>a</p>\n<h1>h</h1>\n"},
        // Fenced code: escaped, nothing interpreted, either fence closes
        {L"```js\n<a> **b**\n```", L"<pre><code>&lt;a&gt; **b**\n</code></pre>\n"},
        {L"~~~\nx", L"<pre><code>x\n</code></pre>\n"},
        {L"```\n# not\n~~~\nafter", L"<pre><code># not\n</code></pre>\n<p>after</p>\n"},
        {L"a\n```\n\n- b\n```", L"<p>a</p>\n<pre><code>\n- b\n</code></pre>\n"},
        {L"   ```\nthree blanks\n```", L"<pre><code>three blanks\n</code></pre>\n"},
        {L"    ```\nfour", L"<p>    ```<br>\nfour</p>\n"},
        {L"> q\n```\nc\n```", L"<blockquote><p>q</p></blockquote>\n<pre><code>c\n</code></pre>\n"},
        // Line ends and empty texts
        {L"a\r\nb\r\n", L"<p>a<br>\nb</p>\n"},
        {L"a\r\r", L"<p>a</p>\n"},
        {L"", L""},
        {L"\n\n", L""},
        {L"<b>&", L"<p>&lt;b&gt;&amp;</p>\n"},
    };
    // EXPECT_EQ does not end the loop, so one run reports every row that differs. The input is
    // printed through PrintToString because carriage returns, tabs and trailing blanks would not
    // be visible in plain output.
    for (const Case& c : cases)
        EXPECT_EQ(MarkdownToHtml(c.markdown), c.html) << testing::PrintToString(std::wstring(c.markdown));
}

TEST(MarkdownToHtml, InlineConstructs) {
    // Closing marks are taken at the first place that fits. In "***a***" the first two stars open,
    // the content runs to the next pair, and one star is left on each side of the "a", giving
    // "<strong>*a</strong>*". In "`` `x`" the first backtick would enclose nothing and stays text;
    // the second then pairs with the third around a single blank.
    const Case cases[] = {
        // Code spans
        {L"`a*b*`", L"<code>a*b*</code>"},
        {L"x `<i>` y", L"x <code>&lt;i&gt;</code> y"},
        {L"``", L"``"},
        {L"`open", L"`open"},
        {L"`` `x`", L"`<code> </code>x`"},
        // Strong, emphasis, strike-through
        {L"**x**", L"<strong>x</strong>"},
        {L"****", L"****"},
        {L"**open", L"**open"},
        {L"***a***", L"<strong>*a</strong>*"},
        {L"**a *b* c**", L"<strong>a <em>b</em> c</strong>"},
        {L"* x*", L"* x*"},
        {L"*a*", L"<em>a</em>"},
        {L"a*b*c", L"a<em>b</em>c"},
        {L"*a *", L"*a *"},
        {L"*", L"*"},
        {L"~~y~~", L"<s>y</s>"},
        {L"~y~", L"~y~"},
        {L"~~~~", L"~~~~"},
        {L"~~a **b**~~", L"<s>a <strong>b</strong></s>"},
        {L"a_b_c", L"a_b_c"},
        {L"snake_case_name", L"snake_case_name"},
        {L"_a_.", L"<em>a</em>."},
        {L"_a_b", L"_a_b"},
        {L"__", L"__"},
        {L"_ a_", L"_ a_"},
        {L"_\u00e4_", L"<em>\u00e4</em>"},
        {L"_a_\u00e4", L"_a_\u00e4"},
        {L"\u00e4_b_", L"\u00e4_b_"},
        {L"(_a_)", L"(<em>a</em>)"},
        // Markdown links
        {L"[a](http://x.y)", L"<a href=\"http://x.y\">a</a>"},
        {L"[**b**](www.x.de)", L"<a href=\"https://www.x.de\"><strong>b</strong></a>"},
        {L"[m](mailto:a@b.c)", L"<a href=\"mailto:a@b.c\">m</a>"},
        {L"[a](C:\\x\\b.md)", L"<a href=\"file:///C:/x/b.md\">a</a>"},
        {L"[a](C:\\x\\a%29b.md)", L"<a href=\"file:///C:/x/a%29b.md\">a</a>"},
        {L"[f](ftp://x)", L"f"},
        {L"[l](file:///C:/x)", L"l"},
        {L"[e]()", L"e"},
        {L"[a [b] c](http://x)", L"<a href=\"http://x\">a [b] c</a>"},
        {L"[](http://x)", L"<a href=\"http://x\"></a>"},
        {L"[a]", L"[a]"},
        {L"[a](b", L"[a](b"},
        {L"[]", L"[]"},
        {L"x [a](http://h) y", L"x <a href=\"http://h\">a</a> y"},
        {L"[a](HTTP://X)", L"<a href=\"HTTP://X\">a</a>"},
        // Bare web addresses
        {L"http://a.b", L"<a href=\"http://a.b\">http://a.b</a>"},
        {L"see http://a.b/c).", L"see <a href=\"http://a.b/c\">http://a.b/c</a>)."},
        {L"(https://a.b)", L"(<a href=\"https://a.b\">https://a.b</a>)"},
        {L"https://a.b/?q=1&r=2!", L"<a href=\"https://a.b/?q=1&amp;r=2\">https://a.b/?q=1&amp;r=2</a>!"},
        {L"http://a.b,;:!? next", L"<a href=\"http://a.b\">http://a.b</a>,;:!? next"},
        {L"HTTPS://a.b", L"HTTPS://a.b"},
        {L"xhttp://a.b", L"xhttp://a.b"},
        {L"7https://a.b", L"7https://a.b"},
        {L"www.a.b", L"www.a.b"},
        {L"http:/a", L"http:/a"},
        {L"`http://a.b`", L"<code>http://a.b</code>"},
        {L"http://a_b_c", L"<a href=\"http://a_b_c\">http://a_b_c</a>"},
        {L"**http://a.b**", L"<strong><a href=\"http://a.b\">http://a.b</a></strong>"},
        // Escaping
        {L"<b>&", L"&lt;b&gt;&amp;"},
        {L"\"it's\"", L"&quot;it's&quot;"},
        {L"[a \"b\"](http://x\"y)", L"<a href=\"http://x&quot;y\">a &quot;b&quot;</a>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkdownInline(c.markdown), c.html) << testing::PrintToString(std::wstring(c.markdown));
}

// Placeholders in a target are resolved before the address is built, so the page holds a real path
// instead of the variable's name.
TEST(MarkdownToHtml, LocalLinksResolveToFileAddresses) {
    // The real variable is read because MarkdownInline takes no context that could replace the
    // environment.
    const std::wstring profile = korv::ReadEnvironmentVariable(L"USERPROFILE").value_or(L"");
    // With an empty profile the expected address below would lack its folder, so the test ends
    // here with a clear cause.
    ASSERT_FALSE(profile.empty());
    // The expected value is built with FileUrlFromPath because the profile folder differs between
    // machines and may itself hold characters that need encoding. The fixed results of that
    // function are checked in the FileUrls test.
    EXPECT_EQ(MarkdownInline(L"[p](%USERPROFILE%\\Doc s\\n.md)"),
              L"<a href=\"" + korv::FileUrlFromPath(profile + L"\\Doc s\\n.md") + L"\">p</a>");
    // A label form whose drive is not there stays as written.
    EXPECT_EQ(MarkdownInline(L"[u]([KeinLaufwerk]\\x.md)"), L"<a href=\"file:///%5BKeinLaufwerk%5D/x.md\">u</a>");
    EXPECT_EQ(MarkdownInline(L"[rel](notes\\a.md)"), L"<a href=\"file:///notes/a.md\">rel</a>");
}

// The label is passed as finished HTML: "<b>L</b>" goes through unchanged, while the "&" in the
// address becomes "&amp;". A caller must therefore escape plain text before handing it over as a
// label, and must not escape the address itself, or it would be escaped twice.
TEST(MarkdownToHtml, LinksOfEachKind) {
    using korv::LinkTarget;
    EXPECT_EQ(korv::MarkdownLinks({LinkTarget::kWeb, L"http://a?b&c"}, L"<b>L</b>"),
              L"<a href=\"http://a?b&amp;c\"><b>L</b></a>");
    EXPECT_EQ(korv::MarkdownLinks({LinkTarget::kMail, L"mailto:a@b"}, L"m"), L"<a href=\"mailto:a@b\">m</a>");
    // For a local path the address is made from the path, so the blank becomes %20 and the
    // backslash a slash.
    EXPECT_EQ(korv::MarkdownLinks({LinkTarget::kLocalPath, L"C:\\a b"}, L"l"), L"<a href=\"file:///C:/a%20b\">l</a>");
    // A path of blanks and tabs resolves to nothing. The label then stands alone, without an
    // anchor, just as for a target that cannot be opened.
    EXPECT_EQ(korv::MarkdownLinks({LinkTarget::kLocalPath, L" \t "}, L"l"), L"l");
    EXPECT_EQ(korv::MarkdownLinks({LinkTarget::kNotOpenable, L""}, L"x"), L"x");
}

// Script targets in every spelling never become links; whatever the text
// holds comes out as text.
TEST(MarkdownToHtml, ScriptTargetsStayText) {
    // The closing parenthesis is written as %29 because a plain one would end the target early and
    // leave the rest of it behind as text. The rows vary upper and lower case, leading blanks and
    // the scheme itself.
    const wchar_t* targets[] = {L"javascript:alert(1%29",
                                L"JaVaScRiPt:alert(1%29",
                                L" \tjavascript:x",
                                L"vbscript:msgbox",
                                L"data:text/html;base64,PHNjcmlwdD4=",
                                L"DATA:text/html,x",
                                L"livescript:x",
                                L"jar:file:x"};
    // Comparing with the bare label is stricter than looking for a missing anchor: it also shows
    // that no part of the target is left in the output.
    for (const wchar_t* t : targets) {
        const std::wstring html = MarkdownInline(L"[go](" + std::wstring(t) + L")");
        EXPECT_EQ(html, L"go") << testing::PrintToString(std::wstring(t));
    }
    // Obfuscated forms are no scheme at all: they become local file addresses.
    for (const wchar_t* t : {L"java\tscript:alert(1%29", L"java&#x09;script:x", L"&#106;avascript:x"}) {
        const std::wstring html = MarkdownInline(L"[go](" + std::wstring(t) + L")");
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the output begins with the anchor, without scanning the rest.
        EXPECT_EQ(html.rfind(L"<a href=\"file:///", 0), 0u) << testing::PrintToString(html);
    }
}

// Lines built to make a scanner rescan or recurse: each converts, and the
// markers come out as text.
TEST(MarkdownToHtml, PathologicalLinesConvert) {
    // None of the brackets is ever closed. A scanner that looked to the end of the line from each
    // of them would take about 100000 * 100000 / 2, or five billion, steps. No time is measured
    // here; such a scan would show as a run that hardly ends.
    const std::wstring brackets(100000, L'[');
    EXPECT_EQ(MarkdownInline(brackets), brackets);
    std::wstring stars;
    // Each star after the first follows a blank and so cannot close emphasis, which leaves 50000
    // openers without a partner.
    for (int i = 0; i < 50000; ++i)
        stars += L"*a ";
    EXPECT_EQ(MarkdownInline(stars), stars);
    std::wstring open;
    // Here the label is complete each time but the parenthesis never closes, so the search for the
    // end of the target is the one that could be repeated.
    for (int i = 0; i < 50000; ++i)
        open += L"[x](";
    EXPECT_EQ(MarkdownInline(open), open);
    std::wstring spans;
    // The strong spans do close, with an open bracket inside each. The bracket has to stay text
    // without the search for its partner disturbing the pairs around it.
    for (int i = 0; i < 20000; ++i)
        spans += L"**[ab** ";
    std::wstring strongSpans;
    for (int i = 0; i < 20000; ++i)
        strongSpans += L"<strong>[ab</strong> ";
    EXPECT_EQ(MarkdownInline(spans), strongSpans);
    // '_' nests once per marker: deep nesting ends as text instead of
    // exhausting the stack.
    std::wstring nested;
    // 20000 openers are followed by as many closers, so each level could hold the next one inside
    // it.
    for (int i = 0; i < 20000; ++i)
        nested += L"_x ";
    nested += std::wstring(20000, L'_');
    const std::wstring html = MarkdownInline(nested);
    // These two checks hold the limit from both sides without naming its value: the outer markers
    // still nest as emphasis, and somewhere further in two neighbouring openers are left as text.
    // Changing the limit does not break the test as long as both remain true.
    EXPECT_EQ(html.rfind(L"<em>x <em>x ", 0), 0u);
    EXPECT_NE(html.find(L"_x _x"), std::wstring::npos);
    std::wstring depth;
    for (int i = 0; i < 3; ++i)
        depth += L"_x ";
    // Ordinary nesting stays exact. Three openers meet four underscores; the last three close the
    // levels, and the first is left over as text in the innermost one.
    EXPECT_EQ(MarkdownInline(depth + L"____"), L"<em>x <em>x <em>x _</em></em></em>");
}

// Letters, digits, the colon, the slash and "~_-." pass unchanged in these paths; other characters
// are written as percent signs with the hexadecimal value of each UTF-8 byte.
TEST(MarkdownToHtml, FileUrls) {
    EXPECT_EQ(korv::FileUrlFromPath(L"C:\\Notes\\a b.md"), L"file:///C:/Notes/a%20b.md");
    EXPECT_EQ(korv::FileUrlFromPath(L"C:\\\u00e4#%(~_-.md"), L"file:///C:/%C3%A4%23%25%28~_-.md");
    EXPECT_EQ(korv::FileUrlFromPath(L"\\\\srv\\share\\x\"<>"), L"file://///srv/share/x%22%3C%3E");
    // On Windows this character is two UTF-16 units. They have to be joined to one code point
    // before encoding, which gives four bytes; encoding each half alone would not be valid UTF-8.
    EXPECT_EQ(korv::FileUrlFromPath(L"\U0001F600"), L"file:///%F0%9F%98%80");
    EXPECT_EQ(korv::FileUrlFromPath(L""), L"file:///");
}

// The two helpers are checked alone here because their results differ from what a whole conversion
// shows.
TEST(MarkdownToHtml, HtmlEscapeAndRules) {
    // The apostrophe is left as it is, so an attribute that takes escaped text must be enclosed in
    // double quotes.
    EXPECT_EQ(korv::HtmlEscape(L"a&b<c>d\"e'f"), L"a&amp;b&lt;c&gt;d&quot;e'f");
    // Existing entities are not recognised, so escaping twice changes the text. Each text has to
    // be escaped exactly once on its way into the page.
    EXPECT_EQ(korv::HtmlEscape(L"&amp;"), L"&amp;amp;");
    // "* * *" is a rule to this function although MarkdownToHtml makes a list item of it; the
    // difference comes from the order of the checks there.
    for (const wchar_t* rule : {L"---", L"* * *", L"_ _ _", L"  ***  ", L"-----"})
        EXPECT_TRUE(korv::IsHorizontalRule(rule)) << rule;
    // Blanks between the marks are allowed but a tab is not, the marks must all be the same, and
    // fewer than three do not count.
    for (const wchar_t* text : {L"--", L"-\t--", L"-*-", L"", L"   ", L"--- x", L"==="})
        EXPECT_FALSE(korv::IsHorizontalRule(text)) << text;
}

// The page is compared as a whole, so any change to the style sheet or to a line end has to be
// repeated here.
TEST(NoteToHtmlDocument, WholePage) {
    // The title is inserted as given; a test that uses this with special characters would have to
    // pass it escaped.
    const auto head = [](const std::wstring& title) {
        return L"<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\"><title>" + title +
               L"</title>\n<style>\n"
               L"body{font-family:'Segoe UI',Arial,sans-serif;max-width:46em;margin:2em "
               L"auto;padding:0 1em;line-height:1.5;color:#222}\n"
               L"h1.title{margin-bottom:.2em}.meta{color:#777;font-size:.85em;margin-top:0}\n"
               L"code{background:#f2f2f2;padding:0 .25em;border-radius:3px;font-family:Consolas,monospace}\n"
               L"pre{background:#f6f6f6;padding:.8em;overflow:auto}pre code{background:none;padding:0}\n"
               L"blockquote{border-left:4px solid #ccc;margin:.8em 0;padding:.1em 1em;color:#555}\n"
               L"ul.tasks{list-style:none;padding-left:0}li.done{color:#777;text-decoration:line-through}\n"
               L"@media print{body{max-width:none;margin:0}}\n"
               L"</style></head>\n";
    };
    // An empty note still gives a valid page: "Notiz" stands in for the title, and neither the
    // line of tags nor any content is written.
    korv::Note note;
    EXPECT_EQ(korv::NoteToHtmlDocument(note, false),
              head(L"Notiz") + L"<body>\n<h1 class=\"title\">Notiz</h1>\n</body></html>\n");
    note.tags = {L"a", L"b"};
    // Without a title of its own the note takes it from the body, so "x" appears in the head, in
    // the heading and again as the paragraph.
    note.body = L"x";
    // The second argument adds the print call to the body element and changes nothing else.
    EXPECT_EQ(korv::NoteToHtmlDocument(note, true),
              head(L"x") +
                  L"<body onload=\"window.print()\">\n<h1 class=\"title\">x</h1>\n<p class=\"meta\">Tags: a, "
                  L"b</p>\n<p>x</p>\n</body></html>\n");
}

// The title goes to two places and the tags to a third, and each has to be escaped separately.
TEST(NoteToHtmlDocument, TitleAndTagsEscaped) {
    korv::Note note;
    note.title = L"</title><script>alert(\"t\")</script>";
    note.tags = {L"<img src=x onerror=alert(1)>", L"a&b"};
    const std::wstring page = korv::NoteToHtmlDocument(note, false);
    EXPECT_NE(page.find(L"<title>&lt;/title&gt;&lt;script&gt;alert(&quot;t&quot;)&lt;/script&gt;</title>"),
              std::wstring::npos);
    EXPECT_NE(page.find(L"<h1 class=\"title\">&lt;/title&gt;&lt;script&gt;"), std::wstring::npos);
    // The tags are escaped but the ", " between them is added as it is.
    EXPECT_NE(page.find(L"<p class=\"meta\">Tags: &lt;img src=x onerror=alert(1)&gt;, a&amp;b</p>"),
              std::wstring::npos);
    // This covers the whole page, including places the checks above do not name.
    EXPECT_EQ(page.find(L"<script"), std::wstring::npos);
    // A long title is shortened as the list shows it.
    note.title = std::wstring(300, L't');
    // 300 characters become 199 and an ellipsis, 200 in all.
    EXPECT_NE(korv::NoteToHtmlDocument(note, false).find(L"<title>" + std::wstring(199, L't') + L"\u2026</title>"),
              std::wstring::npos);
}
