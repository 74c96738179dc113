/*
 * Checks how markup becomes plain text and how that text is trimmed and cut. HtmlToText takes both
 * steps in one call, while CleanFeedText and CutFeedText are also called apart, because text that
 * is already clean must not be cleaned again when it is cut. A length limit does not count the
 * ellipsis that marks a cut.
 */
#include "core/FileUtil.h"
#include "widgets/feeds/FeedText.h"

#include <gtest/gtest.h>

namespace {

using korv::HtmlToText;

TEST(HtmlToText, Cases) {
    struct Case {
        const wchar_t* in;
        // 0 means no limit. Otherwise a text longer than this after its spaces are folded is cut
        // and gains an ellipsis: abcdef fits into 6, abcdefg does not.
        size_t maxLen;
        const wchar_t* out;
    };
    const Case cases[] = {
        {L"A&amp;B &#x41; &#65; &foo; &", 0, L"A&B A A &foo; &"},
        {L"x<br/>y", 0, L"x y"},
        {L"a<script>alert(1)</script>b", 0, L"ab"},
        {L"a<SCRIPT type='x'>if (a<b) x();</Script >b", 0, L"ab"},
        {L"a<style>p{}</style>b<style>never closed", 0, L"ab"},
        // A "<" that opens no tag is text.
        {L"a < b", 0, L"a < b"},
        {L"I <3 feeds", 0, L"I <3 feeds"},
        {L"1<2 and 3>2", 0, L"1<2 and 3>2"},
        {L"<> <= <", 0, L"<> <= <"},
        {L"x<!-- note -->y<?pi?>z</b>!", 0, L"xyz!"},
        {L"a <b", 0, L"a"},
        {L"<p>one</p><p>two</p><li>three<div>four</div>", 0, L"one two three four"},
        {L"<pre>x</pre>y", 0, L"x y"},
        {L"<b>bold</b>text", 0, L"boldtext"},
        {L"&lt;b&gt; &quot;q&quot; &apos;s&apos;", 0, L"<b> \"q\" 's'"},
        {L"a&nbsp;&nbsp;b\u00a0\u00a0c", 0, L"a b c"},
        {L"&hellip;&ndash;&mdash;", 0, L"\u2026\u2013\u2014"},
        {L"&AMP; &#0; &#x10000; &#xZZ; &#65abc;", 0, L"&AMP; &#0; &#x10000; &#xZZ; A"},
        {L"&toolongname12345; x", 0, L"&toolongname12345; x"},
        {L"  \t lead\r\n\r\n and   trail \n ", 0, L"lead and trail"},
        {L"", 0, L""},
        {L"abcdef", 6, L"abcdef"},
        {L"abcdefg", 6, L"abcdef\u2026"},
        {L"abc   defg", 4, L"abc\u2026"},
        {L"ab <i>c</i>", 3, L"ab\u2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HtmlToText(c.in, c.maxLen), c.out) << c.in;
}

TEST(HtmlToText, AmpersandsFarFromAnySemicolonStayText) {
    std::wstring text;
    for (int i = 0; i < 1000; ++i)
        text += L"& ";
    const std::wstring out = HtmlToText(text + L"x;&amp;", 0);
    // The 2000 characters of ampersands and spaces stay, and the tail shrinks from 7 characters to
    // 3.
    EXPECT_EQ(out.size(), 2003u);
    EXPECT_EQ(out.substr(out.size() - 4), L" x;&");
    // The ";" of an entity is looked for as far as an entity reaches.
    EXPECT_EQ(HtmlToText(L"&#x0000041;", 0), L"A");
    // Nine characters between the ampersand and the semicolon are accepted, ten are not.
    EXPECT_EQ(HtmlToText(L"&#x00000041;", 0), L"&#x00000041;");
}

TEST(HtmlToText, CutTextIsNotCleanedAgain) {
    EXPECT_EQ(korv::CutFeedText(L"&lt;b&gt; <i>x</i>", 0), L"&lt;b&gt; <i>x</i>");
    EXPECT_EQ(korv::CutFeedText(L"abc   defg", 4), L"abc\u2026");
    EXPECT_EQ(korv::CleanFeedText(L"&lt;b&gt;"), L"<b>");
}

TEST(HtmlToText, CutNeverEndsWithASpace) {
    std::wstring text;
    for (int i = 0; i < 200; ++i)
        text += L"word ";
    for (size_t maxLen = 1; maxLen < 40; ++maxLen) {
        // 200 words of five characters outrun each limit tried, so a cut is certain. At 5 it falls
        // just behind a space, which has to go before the ellipsis is added.
        const std::wstring out = HtmlToText(text, maxLen);
        ASSERT_LE(out.size(), maxLen + 1);
        ASSERT_EQ(out.back(), L'\u2026');
        ASSERT_NE(out[out.size() - 2], L' ') << maxLen;
    }
}

TEST(TrimSpaces, AllWhiteSpace) {
    EXPECT_EQ(korv::TrimSpaces(L" \t\r\n\v\fa b\v\f\r\n\t "), L"a b");
    EXPECT_EQ(korv::TrimSpaces(L" \t "), L"");
    EXPECT_EQ(korv::TrimSpaces(L"x"), L"x");
}

}  // namespace
