// The HTML helpers: escaping, the sanitiser against known filter-evasion
// vectors, HTML and plain text both ways, and the CF_HTML payload.
#include "snippets/HtmlHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cwctype>
#include <regex>
#include <string>

namespace {

using korv::HtmlEscape;

// Makes wide test input printable in failure messages. Each unit from 128 up becomes one '?', so
// an emoji stored as a surrogate pair shows as two. The result is lossy and goes into messages
// only; the comparisons use the wide strings themselves.
std::string Narrow(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w)
        s += c < 128 ? static_cast<char>(c) : '?';
    return s;
}

// Runs each input through both escaping forms. kQuote escapes every "&" and the double quote, so
// the result can stand inside a quoted attribute. kText leaves quotes alone and keeps an "&" that
// already begins a well-formed reference, so escaped text is not escaped twice.
TEST(EscapeHtml, BothForms) {
    struct Case {
        const wchar_t* in;
        const wchar_t* quote;
        const wchar_t* text;
    };
    // The two reference rows sit on either side of the length limit: "&abcdefghij;" is 1 + 10 + 1
    // = 12 characters and stays, one letter more makes 13 and its "&" is escaped. An empty name,
    // an empty number, a missing semicolon or a space inside also means that the "&" is plain
    // text.
    const Case cases[] = {
        {L"a & b", L"a &amp; b", L"a &amp; b"},
        {L"<b>\"x\"</b>", L"&lt;b&gt;&quot;x&quot;&lt;/b&gt;", L"&lt;b&gt;\"x\"&lt;/b&gt;"},
        {L"&nbsp;&#65;&#x41;", L"&amp;nbsp;&amp;#65;&amp;#x41;", L"&nbsp;&#65;&#x41;"},
        // Up to 12 characters from "&" to ";" count as a reference.
        {L"&abcdefghij;", L"&amp;abcdefghij;", L"&abcdefghij;"},
        {L"&abcdefghijk;", L"&amp;abcdefghijk;", L"&amp;abcdefghijk;"},
        {L"&;", L"&amp;;", L"&amp;;"},
        {L"&#;", L"&amp;#;", L"&amp;#;"},
        {L"&amp", L"&amp;amp", L"&amp;amp"},
        {L"&a b;", L"&amp;a b;", L"&amp;a b;"},
        {L"", L"", L""},
        {L"\u00e4\U0001F600", L"\u00e4\U0001F600", L"\u00e4\U0001F600"},
    };
    for (const Case& c : cases) {
        // The input is streamed because the cases have no names; without it a failure would not
        // tell which row it came from.
        EXPECT_EQ(korv::EscapeHtml(c.in, HtmlEscape::kQuote), c.quote) << Narrow(c.in);
        EXPECT_EQ(korv::EscapeHtml(c.in, HtmlEscape::kText), c.text) << Narrow(c.in);
    }
}

// Compares exact output, so it also fixes the normal form: tag names in lower case, attribute
// values in double quotes, and "&" in an address written as "&amp;".
TEST(SanitizeHtml, KeepsFormattingAndDropsTheRest) {
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    };
    // Three fates of a tag are covered. An allowed one is rewritten without its other attributes,
    // an unknown one such as table or h4 goes but leaves its text, and script, style and title go
    // together with their content, up to the end of the input when no end tag follows. Tags are
    // not balanced: "</b>kaputt<b>" comes out unchanged. A "<" followed by a space is text and is
    // escaped.
    const Case cases[] = {
        {L"<B onclick=\"x()\">fett</B>", L"<b>fett</b>"},
        {L"a<script>alert(1)</script>b", L"ab"},
        {L"<SCRIPT>x</Script >danach", L"danach"},
        {L"<a href=\"ftp://x\">f</a>", L"<a>f</a>"},
        {L"<a href=\"HTTPS://Example.org/A?b=1&c=2\">l</a>", L"<a href=\"HTTPS://Example.org/A?b=1&amp;c=2\">l</a>"},
        {L"<a href='mailto:a@b.de'>m</a>", L"<a href=\"mailto:a@b.de\">m</a>"},
        {L"<a href=http://x.de/p title=t>u</a>", L"<a href=\"http://x.de/p\">u</a>"},
        {L"<a hreflang=de href=\"http://x\">u</a>", L"<a href=\"http://x\">u</a>"},
        {L"<a href>u</a>", L"<a>u</a>"},
        {L"<a href=\"http://x>u</a>", L"<a>u</a>"},
        {L"<span style=\"Color: Dark Red\">r</span>", L"<span style=\"color:darkred\">r</span>"},
        {L"<span style=\"color:#A0b\">r</span>", L"<span style=\"color:#a0b\">r</span>"},
        {L"<span style=\"color:#abcd\">r</span>", L"<span>r</span>"},
        {L"<span style=\"color:red;font-size:9px\">r</span>", L"<span>r</span>"},
        {L"<span style=\"color:red;\">r</span>", L"<span style=\"color:red\">r</span>"},
        {L"<table><tr><td>z</td></tr></table>", L"z"},
        {L"a < b", L"a &lt; b"},
        {L"a <!-- weg --> b", L"a  b"},
        {L"a <!-- offen", L"a "},
        {L"<!DOCTYPE html>x", L"&lt;!DOCTYPE html&gt;x"},
        {L"< b>", L"&lt; b&gt;"},
        {L"</ b>", L"&lt; b&gt;"},
        {L"<br/><BR></br>", L"<br><br>"},
        {L"<p>1</p><ul><li>a</li></ul><h1>t</h1><h4>x</h4>", L"<p>1</p><ul><li>a</li></ul><h1>t</h1>x"},
        {L"<i>offen", L"<i>offen"},
        {L"</b>kaputt<b>", L"</b>kaputt<b>"},
        {L"<style>p{}</style>", L""},
        {L"<title>t</title>rest", L"rest"},
        {L"<script>ohne Ende", L""},
        {L"<script>x</script", L""},
        {L"Tom & Jerry &amp; &lt;", L"Tom &amp; Jerry &amp; &lt;"},
        {L"x > y", L"x &gt; y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::SanitizeHtml(c.in), c.out) << Narrow(c.in);
}

// Every tag that survives is one of the allowed forms, a link only to a web or
// mail address, a colour only as a plain value; no other "<" or ">" is left.
::testing::AssertionResult OnlySafeMarkup(const std::wstring& html) {
    // A closing tag or an opening tag without attributes. "<br>" is an alternative of its own,
    // outside the optional slash, so "</br>" does not match; the sanitiser is expected to turn
    // that into "<br>". The patterns are static so that they are built once and not for every
    // vector.
    static const std::wregex plain(L"</?(b|strong|i|em|u|s|a|p|ul|ol|li|h1|h2|h3|span)>|<br>");
    static const std::wregex link(L"<a href=\"(https?://|mailto:)[^\"<>]*\">", std::regex::icase);
    // Matches case as it stands, since colours come out in lower case. Only 3 or 6 hex digits or 1
    // to 20 letters fit, so "#abcd" and anything with a parenthesis, colon or second declaration
    // fails.
    static const std::wregex color(L"<span style=\"color:(#[0-9a-f]{3}|#[0-9a-f]{6}|[a-z]{1,20})\">");
    // Walks the output from tag to tag. Text between tags is passed over one character at a time
    // and may hold anything except a bare angle bracket.
    for (size_t i = 0; i < html.size(); ++i) {
        // Because the index jumps over each complete tag, a '>' met here can only lie outside a
        // tag, where it should have been escaped as "&gt;".
        if (html[i] == L'>') return ::testing::AssertionFailure() << "stray '>' at " << i << " in " << Narrow(html);
        if (html[i] != L'<') continue;
        // Takes the nearest '>'. If a second '<' lies before it, it becomes part of the tag text,
        // and none of the three patterns accepts it.
        const size_t end = html.find(L'>', i);
        if (end == std::wstring::npos) return ::testing::AssertionFailure() << "open '<' in " << Narrow(html);
        // The + 1 includes the closing '>': for "<b>" at 0 the end is 2 and the length 3.
        const std::wstring tag = html.substr(i, end - i + 1);
        // regex_match has to cover the whole tag, so an extra attribute before or after an allowed
        // part is a failure too; a search would let it through.
        if (!std::regex_match(tag, plain) && !std::regex_match(tag, link) && !std::regex_match(tag, color))
            return ::testing::AssertionFailure() << "tag " << Narrow(tag) << " in " << Narrow(html);
        // Leaves the index on the '>' of the accepted tag. The loop's own step then moves past it,
        // so it is not reported as stray.
        i = end;
    }
    return ::testing::AssertionSuccess();
}

// The vectors of the OWASP XSS filter evasion cheat sheet, with a few more of
// the same kind: script, event handlers, script addresses in every disguise,
// style expressions, frames, objects, meta refresh, conditional comments.
TEST(SanitizeHtml, NothingExecutableSurvivesFilterEvasionVectors) {
    // No expected output is listed for these: only the shape of the result is checked. A new
    // vector can therefore be added as a single string, while a change in what exactly is kept
    // shows up in the case table of the test before.
    const wchar_t* const vectors[] = {
        L"<SCRIPT SRC=http://xss.rocks/xss.js></SCRIPT>",
        L"javascript:/*--></title></style></textarea></script></xmp><svg/onload='+/\"/+/onmouseover=1/+/[*/[]/"
        L"+alert(1)//'>",
        L"<IMG SRC=\"javascript:alert('XSS');\">",
        L"<IMG SRC=javascript:alert('XSS')>",
        L"<IMG SRC=JaVaScRiPt:alert('XSS')>",
        L"<IMG SRC=javascript:alert(&quot;XSS&quot;)>",
        L"<IMG SRC=`javascript:alert(\"RSnake says, 'XSS'\")`>",
        L"<a onmouseover=\"alert(document.cookie)\">xxs link</a>",
        L"<a onmouseover=alert(document.cookie)>xxs link</a>",
        L"<IMG \"\"\"><SCRIPT>alert(\"XSS\")</SCRIPT>\"\\>",
        L"<IMG SRC=javascript:alert(String.fromCharCode(88,83,83))>",
        L"<IMG SRC=# onmouseover=\"alert('xxs')\">",
        L"<IMG SRC= onmouseover=\"alert('xxs')\">",
        L"<IMG onmouseover=\"alert('xxs')\">",
        L"<IMG SRC=/ onerror=\"alert(String.fromCharCode(88,83,83))\"></img>",
        L"<img src=x onerror=\"&#0000106&#0000097&#0000118&#0000097&#0000115&#0000099&#0000114&#0000105&#0000112"
        L"&#0000116&#0000058&#0000097&#0000108&#0000101&#0000114&#0000116&#0000040&#0000039&#0000088&#0000083"
        L"&#0000083&#0000039&#0000041\">",
        L"<IMG SRC=&#106;&#97;&#118;&#97;&#115;&#99;&#114;&#105;&#112;&#116;&#58;&#97;&#108;&#101;&#114;&#116;&#40;"
        L"&#39;&#88;&#83;&#83;&#39;&#41;>",
        L"<IMG SRC=&#x6A&#x61&#x76&#x61&#x73&#x63&#x72&#x69&#x70&#x74&#x3A&#x61&#x6C&#x65&#x72&#x74&#x28&#x27&#x58"
        L"&#x53&#x53&#x27&#x29>",
        L"<IMG SRC=\"jav\tascript:alert('XSS');\">",
        L"<IMG SRC=\"jav&#x09;ascript:alert('XSS');\">",
        L"<IMG SRC=\"jav&#x0A;ascript:alert('XSS');\">",
        L"<IMG SRC=\" &#14;  javascript:alert('XSS');\">",
        L"<SCRIPT/XSS SRC=\"http://xss.rocks/xss.js\"></SCRIPT>",
        L"<BODY onload!#$%&()*~+-_.,:;?@[/|\\]^`=alert(\"XSS\")>",
        L"<SCRIPT/SRC=\"http://xss.rocks/xss.js\"></SCRIPT>",
        L"<<SCRIPT>alert(\"XSS\");//\\<</SCRIPT>",
        L"<SCRIPT SRC=http://xss.rocks/xss.js?< B >",
        L"<SCRIPT SRC=//xss.rocks/.j>",
        L"<IMG SRC=\"`<javascript:alert>`('XSS')\"",
        L"<iframe src=http://xss.rocks/scriptlet.html <",
        L"\\\";alert('XSS');//",
        L"</TITLE><SCRIPT>alert(\"XSS\");</SCRIPT>",
        L"<INPUT TYPE=\"IMAGE\" SRC=\"javascript:alert('XSS');\">",
        L"<BODY BACKGROUND=\"javascript:alert('XSS')\">",
        L"<IMG DYNSRC=\"javascript:alert('XSS')\">",
        L"<IMG LOWSRC=\"javascript:alert('XSS')\">",
        L"<STYLE>li {list-style-image: url(\"javascript:alert('XSS')\");}</STYLE><UL><LI>XSS</br>",
        L"<IMG SRC='vbscript:msgbox(\"XSS\")'>",
        L"<svg/onload=alert('XSS')>",
        L"<BODY ONLOAD=alert('XSS')>",
        L"<BGSOUND SRC=\"javascript:alert('XSS');\">",
        L"<BR SIZE=\"&{alert('XSS')}\">",
        L"<LINK REL=\"stylesheet\" HREF=\"javascript:alert('XSS');\">",
        L"<LINK REL=\"stylesheet\" HREF=\"http://xss.rocks/xss.css\">",
        L"<STYLE>@import'http://xss.rocks/xss.css';</STYLE>",
        L"<META HTTP-EQUIV=\"Link\" Content=\"<http://xss.rocks/xss.css>; REL=stylesheet\">",
        L"<STYLE>BODY{-moz-binding:url(\"http://xss.rocks/xssmoz.xml#xss\")}</STYLE>",
        L"<STYLE>@im\\port'\\ja\\vasc\\ript:alert(\"XSS\")';</STYLE>",
        L"<IMG STYLE=\"xss:expr/*XSS*/ession(alert('XSS'))\">",
        L"<STYLE TYPE=\"text/javascript\">alert('XSS');</STYLE>",
        L"<STYLE>.XSS{background-image:url(\"javascript:alert('XSS')\");}</STYLE><A CLASS=XSS></A>",
        L"<STYLE type=\"text/css\">BODY{background:url(\"javascript:alert('XSS')\")}</STYLE>",
        L"<XSS STYLE=\"behavior: url(xss.htc);\">",
        L"<META HTTP-EQUIV=\"refresh\" CONTENT=\"0;url=javascript:alert('XSS');\">",
        L"<META HTTP-EQUIV=\"refresh\" CONTENT=\"0;url=data:text/html "
        L"base64,PHNjcmlwdD5hbGVydCgnWFNTJyk8L3NjcmlwdD4K\">",
        L"<IFRAME SRC=\"javascript:alert('XSS');\"></IFRAME>",
        L"<IFRAME SRC=# onmouseover=\"alert(document.cookie)\"></IFRAME>",
        L"<FRAMESET><FRAME SRC=\"javascript:alert('XSS');\"></FRAMESET>",
        L"<TABLE BACKGROUND=\"javascript:alert('XSS')\">",
        L"<TABLE><TD BACKGROUND=\"javascript:alert('XSS')\">",
        L"<DIV STYLE=\"background-image: url(javascript:alert('XSS'))\">",
        L"<DIV STYLE=\"background-image:\\0075\\0072\\006C\\0028'\\006a\\0061\\0076\\0061\\0073\\0063\\0072\\0069"
        L"\\0070\\0074\\003a\\0061\\006c\\0065\\0072\\0074\\0028.1027\\0058.1053\\0053\\0027\\0029'\\0029\">",
        L"<DIV STYLE=\"width: expression(alert('XSS'));\">",
        L"<!--[if gte IE 4]><SCRIPT>alert('XSS');</SCRIPT><![endif]-->",
        L"<BASE HREF=\"javascript:alert('XSS');//\">",
        L"<OBJECT TYPE=\"text/x-scriptlet\" DATA=\"http://xss.rocks/scriptlet.html\"></OBJECT>",
        L"<EMBED SRC=\"data:image/svg+xml;base64,PHN2ZyB4bWxuczpzdmc9Imh0dH A6Ly93d3cudzMub3JnLzIwMDAvc3ZnIiB4bWxucz0i"
        L"aHR0cDovL3d3dy53My5vcmcv\" type=\"image/svg+xml\" AllowScriptAccess=\"always\"></EMBED>",
        L"<SCRIPT a=\">\" SRC=\"httx://xss.rocks/xss.js\"></SCRIPT>",
        L"<SCRIPT =\">\" SRC=\"httx://xss.rocks/xss.js\"></SCRIPT>",
        L"<SCRIPT a=\">\" '' SRC=\"httx://xss.rocks/xss.js\"></SCRIPT>",
        L"<SCRIPT \"a='>'\" SRC=\"httx://xss.rocks/xss.js\"></SCRIPT>",
        L"<SCRIPT a=`>` SRC=\"httx://xss.rocks/xss.js\"></SCRIPT>",
        L"<SCRIPT a=\">'>\" SRC=\"httx://xss.rocks/xss.js\"></SCRIPT>",
        L"<SCRIPT>document.write(\"<SCRI\");</SCRIPT>PT SRC=\"httx://xss.rocks/xss.js\"></SCRIPT>",
        L"<A HREF=\"javascript:document.location='http://www.example.org/'\">XSS</A>",
        L"<A HREF=\"//www.google.com/\">XSS</A>",
        L"<A HREF=\"h\ntt\tp://6\t6.000146.0x7.147/\">XSS</A>",
        L"<a href=\" javascript:alert(1)\">x</a>",
        L"<a href=\"jav&#x0A;ascript:alert(1)\">x</a>",
        L"<a href=\"data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==\">x</a>",
        L"<a href=\"http://x\" onclick=\"alert(1)\">x</a>",
        L"<a onclick=\"alert(1)\" href=\"http://x\">x</a>",
        L"<a href='https://x\" onmouseover=\"alert(1)'>x</a>",
        L"<a href=\"https://x\"onmouseover=alert(1)>x</a>",
        L"<b/onmouseover=alert(1)>b</b>",
        L"<span style=\"color:red;background:url(javascript:alert(1))\">s</span>",
        L"<span style=\"color: expression(alert(1))\">s</span>",
        L"<span style=\"color:red\" onmouseover=\"alert(1)\">s</span>",
        L"<span style=color:red onmouseover=alert(1)>s</span>",
        L"<scr<script>ipt>alert(1)</script>",
        L"<scr<script>ipt>alert(1)</scr</script>ipt>",
        L"<!--<script>--><script>alert(1)</script>",
        L"<p/onclick=alert(1)>p</p>",
        L"<li onmouseover=alert(1)>x",
        L"<math><mi xlink:href=\"javascript:alert(1)\">x</mi></math>",
        L"<details open ontoggle=alert(1)>",
        L"<video><source onerror=\"alert(1)\">",
        L"<form><button formaction=javascript:alert(1)>X</button></form>",
        L"<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\">",
        L"<template><script>alert(1)</script></template>",
        L"<head><script>alert(1)</script></head>",
        L"<a href=\"http://ok\">ok</a><a href=\"javascript:alert(1)\">bad</a>",
        L"<b>fett</b> &lt;script&gt;alert(1)&lt;/script&gt;",
        L"<a\nhref\n=\n\"javascript:alert(1)\">x</a>",
        L"<a href=\"https://ok\"\nonclick=\"alert(1)\">x</a>",
        L"<a href=\"\u00a0javascript:alert(1)\">x</a>",
        L"<a href=\"&#104;ttp://x\">x</a>",
    };
    // The checks in this loop do not stop the test, so one run reports every vector that gets
    // through.
    for (const wchar_t* v : vectors) {
        // Sanitised once, and the same result goes through two separate checks: the allowed forms
        // above, then a plain word search that does not depend on those patterns.
        const std::wstring out = korv::SanitizeHtml(v);
        EXPECT_TRUE(OnlySafeMarkup(out)) << Narrow(v);
        // No script address inside a tag: a link keeps only http, https and mailto.
        for (size_t lt = out.find(L'<'); lt != std::wstring::npos; lt = out.find(L'<', lt + 1)) {
            // Collects one tag in lower case, from its '<' up to but not including the '>', so
            // that spellings such as "JaVaScRiPt" are found. Text outside tags is not collected:
            // the words may remain there, as they are only displayed.
            std::wstring tag;
            // The size check ends the loop for a '<' that is never closed, which would otherwise
            // read past the end.
            for (size_t i = lt; i < out.size() && out[i] != L'>'; ++i)
                tag += static_cast<wchar_t>(std::towlower(out[i]));
            // "data:" is searched with its colon, the other words without one. A vector whose
            // permitted link merely contains such a word, say in its path, would fail here as
            // well.
            for (const wchar_t* bad : {L"javascript", L"vbscript", L"data:", L"expression"})
                EXPECT_EQ(tag.find(bad), std::wstring::npos) << Narrow(v);
        }
    }
}

// Looks up an attribute in the text that follows a tag name. Names are compared whole and without
// regard to case, so neither "xhref" nor "hreflang" counts as "href".
TEST(FindHtmlAttribute, ValuesAsWritten) {
    struct Case {
        const wchar_t* attributes;
        const wchar_t* name;
        bool found;
        const wchar_t* value;
    };
    // An unquoted value ends at the space: " href=x y" gives "x". An empty value counts as found
    // only when it is quoted; " href=", a bare " href" and a quote that is never closed are all
    // reported as not found. Space around the equals sign is allowed.
    const Case cases[] = {
        {L" href=\"A b\"", L"href", true, L"A b"}, {L" HREF = 'x'", L"href", true, L"x"},
        {L" href=x y", L"href", true, L"x"},       {L" xhref=a href=b", L"href", true, L"b"},
        {L" hreflang=de", L"href", false, L""},    {L"href=a", L"href", true, L"a"},
        {L" href=", L"href", false, L""},          {L" href=\"open", L"href", false, L""},
        {L" href=\"\"", L"href", true, L""},       {L" title=t", L"href", false, L""},
        {L" href", L"href", false, L""},
    };
    for (const Case& c : cases) {
        // Created anew for each case, so a value left over from the row before cannot make a
        // comparison pass.
        std::wstring value;
        EXPECT_EQ(korv::FindHtmlAttribute(c.attributes, c.name, value), c.found) << Narrow(c.attributes);
        // After a miss the value is not compared: the test sets no rule for what it holds then.
        if (c.found) {
            EXPECT_EQ(value, c.value) << Narrow(c.attributes);
        }
    }
}

// The test is on how the address begins, in either case of letters. Nothing after the prefix is
// needed, so "Mailto:" alone passes.
TEST(IsSafeHtmlUrl, WebAndMailOnly) {
    for (const wchar_t* ok : {L"http://a", L"HTTPS://A", L"mailto:x@y", L"Mailto:"})
        EXPECT_TRUE(korv::IsSafeHtmlUrl(ok)) << Narrow(ok);
    // Addresses are not trimmed first, so a leading space is enough to refuse one. Relative and
    // scheme-less addresses are refused as well, and "http:/a" fails because both slashes belong
    // to the prefix.
    for (const wchar_t* bad : {L"", L" http://a", L"//a", L"/pfad", L"javascript:x", L"ftp://a", L"http:/a", L"data:x"})
        EXPECT_FALSE(korv::IsSafeHtmlUrl(bad)) << Narrow(bad);
}

// The style must consist of a single colour declaration; an empty result means that there is no
// usable colour. Any second declaration makes the whole style fail instead of being cut off.
TEST(CssColorFromStyle, PlainColoursOnly) {
    struct Case {
        const wchar_t* style;
        const wchar_t* color;
    };
    // The last letters mark the length limit: a to t is 20 letters and is accepted, a to u is 21
    // and is not. Spaces are removed and letters lowered, so "Dark Red" becomes "darkred". One
    // closing semicolon is allowed, two are not.
    const Case cases[] = {
        {L"color:red", L"red"},
        {L" COLOR : Dark Red ; ", L"darkred"},
        {L"color:#fff", L"#fff"},
        {L"color:#A1B2C3", L"#a1b2c3"},
        {L"color:#ff", L""},
        {L"color:#ggg", L""},
        {L"color:", L""},
        {L"color:;", L""},
        {L"color:red;;", L""},
        {L"color:red1", L""},
        {L"color:abcdefghijklmnopqrstu", L""},
        {L"color:abcdefghijklmnopqrst", L"abcdefghijklmnopqrst"},
        {L"background:red", L""},
        {L"color:red;background:blue", L""},
        {L"colour:red", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::CssColorFromStyle(c.style), c.color) << Narrow(c.style);
}

TEST(PlainTextToHtml, LineBreaksAsBrAndSanitised) {
    // A carriage return with its line feed counts as one break, so it yields one "<br>" and not
    // two.
    EXPECT_EQ(korv::PlainTextToHtml(L"Zeile 1\r\nZeile 2\nZeile 3"), L"Zeile 1<br>Zeile 2<br>Zeile 3");
    // Markup in the plain text is not escaped but sanitised like other HTML: the bold tag
    // survives, the script goes with its content, and only the lone "&" and "<" are turned into
    // references.
    EXPECT_EQ(korv::PlainTextToHtml(L"<b>fett</b>\n<script>x</script>& <"), L"<b>fett</b><br>&amp; &lt;");
}

// The reverse direction: tags become line breaks or list dashes or vanish, and references become
// characters.
TEST(HtmlToPlainText, BreaksListsAndReferences) {
    struct Case {
        const wchar_t* html;
        const wchar_t* text;
    };
    // The end of a paragraph, heading or list item starts a new line, but breaks at the very end
    // are dropped, so "zeile\nzwei<br><br>" ends with "zwei". A reference that cannot be resolved
    // stays as written: an unknown name, a missing semicolon, number 0, or 70000, which does not
    // fit into one UTF-16 unit.
    const Case cases[] = {
        {L"<ul><li>eins</li><li>zwei</li></ul>", L"- eins\n- zwei"},
        {L"a<br>b<BR/>c</br>d", L"a\nb\nc\nd"},
        {L"<p>Absatz</p><p>zwei</p>", L"Absatz\nzwei"},
        {L"<h1>T</h1>Text", L"T\nText"},
        {L"&#65;&#x42;&#X43;&AMP;&lt;&gt;&quot;&apos;&nbsp;.", L"ABC&<>\"' ."},
        {L"&unbekannt; &#0; &#70000; &#; &#x; &#12a;", L"&unbekannt; &#0; &#70000; &#; &#x; &#12a;"},
        {L"&amp", L"&amp"},
        {L"&averyveryverylong;", L"&averyveryverylong;"},
        {L"a < b", L"a < b"},
        {L"x <b>y</b> z", L"x y z"},
        {L"zeile\nzwei<br><br>", L"zeile\nzwei"},
        {L"<li>ohne Liste", L"- ohne Liste"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::HtmlToPlainText(c.html), c.text) << Narrow(c.html);
}

// The header's offsets count bytes of the UTF-8 payload, not characters of the input, which is why
// the cases include letters of two and four bytes.
TEST(HtmlClipboardPayload, OffsetsOfTheHeader) {
    struct Case {
        const wchar_t* html;
        int endFragment;
        int endHtml;
    };
    const Case cases[] = {{L"", 139, 173}, {L"\u00e4", 141, 175}, {L"<b>x</b>", 147, 181}, {L"\U0001F600", 143, 177}};
    for (const Case& c : cases) {
        const std::string p = korv::HtmlClipboardPayload(c.html);
        char expected[200];
        // Each offset is padded to ten digits, so the header has the same 105 bytes whatever the
        // numbers are, and the offsets can be known before it is written. EndHTML stands before
        // EndFragment in the header, hence the order of the arguments.
        std::snprintf(expected, sizeof(expected),
                      "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:%010d\r\nStartFragment:0000000139\r\n"
                      "EndFragment:%010d\r\n",
                      c.endHtml, c.endFragment);
        // The buffer is larger than the header, but the comparison stops at its terminating zero,
        // so exactly 105 characters are compared.
        EXPECT_EQ(p.substr(0, 105), expected);
        // EndHTML is the full size of the payload, so no terminating zero may be counted in the
        // string.
        EXPECT_EQ(p.size(), static_cast<size_t>(c.endHtml));
        EXPECT_EQ(p.substr(105, 34), "<html><body>\r\n<!--StartFragment-->");
        EXPECT_EQ(p.substr(static_cast<size_t>(c.endFragment)), "<!--EndFragment-->\r\n</body></html>");
    }
}

}  // namespace
