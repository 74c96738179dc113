/*
 * Runs ParseFeedXml and PrologRefused on small documents and compares the outcome with literals.
 * Parse returns the flag, the filled FeedResult and the error text of one call together, so a test
 * can also look into the result of a refused document. Expected times pass through ParseFeedDate,
 * so they are written as UTC dates and not as raw counts. The first tests cover feed dialects,
 * limits, cleaning and encodings. The later ones cover document types, where a marker file and a
 * local server's request log show whether an entity was resolved.
 */
#include "widgets/feeds/FeedParser.h"

#include "LocalServer.h"
#include "core/FileUtil.h"
#include "support/TempDir.h"
#include "widgets/feeds/FeedDate.h"
#include "widgets/feeds/FeedXmlGuard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using korv::FeedResult;

// After the example of RFC 4287, section 1.1, with a second entry.
const char kAtom[] = R"(<?xml version="1.0" encoding="utf-8"?>
<feed xmlns="http://www.w3.org/2005/Atom">
  <title type="html">Example &lt;b&gt;Feed&lt;/b&gt;</title>
  <link href="http://example.org/"/>
  <updated>2003-12-13T18:30:02Z</updated>
  <author><name>John Doe</name></author>
  <id>urn:uuid:60a76c80-d399-11d9-b93C-0003939e0af6</id>
  <entry>
    <title>Atom-Powered Robots Run Amok</title>
    <link rel="self" href="http://example.org/self/1"/>
    <link rel="alternate" href="  http://example.org/2003/12/13/atom03  "/>
    <id>urn:uuid:1225C695-CFB8-4EBB-AAAA-80DA344EFA6A</id>
    <updated>2003-12-13T18:30:02.25+01:00</updated>
    <published>2003-12-01T00:00:00Z</published>
    <summary>Some text.</summary>
  </entry>
  <entry>
    <title>Second</title>
    <link href="http://example.org/2"/>
    <id>12345</id>
    <published>not a date at all</published>
    <content type="html">&lt;p&gt;Para &amp;amp; more&lt;/p&gt;</content>
  </entry>
</feed>)";

// After the sample channel published with RSS 2.0.
const char kRss2[] = R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:content="http://purl.org/rss/1.0/modules/content/">
  <channel>
    <title>Liftoff News</title>
    <link>http://liftoff.msfc.nasa.gov/</link>
    <item>
      <title>Star City</title>
      <link>http://liftoff.msfc.nasa.gov/news/2003/news-starcity.asp</link>
      <description><![CDATA[How do Americans get ready to work with Russians aboard the <a href="x">ISS</a>?]]></description>
      <pubDate>Tue, 03 Jun 2003 09:39:21 GMT</pubDate>
      <guid>http://liftoff.msfc.nasa.gov/2003/06/03.html#item573</guid>
    </item>
    <item>
      <description>Sky watchers in Europe, Asia, and parts of Alaska and Canada will experience a partial eclipse of the Sun on Saturday, May 31st.</description>
      <pubDate>Fri, 30 May 2003 11:06:42 +0200</pubDate>
      <guid isPermaLink="true">http://liftoff.msfc.nasa.gov/2003/05/30.html#item572</guid>
    </item>
    <item>
      <title>Guid that is no link</title>
      <guid isPermaLink="false">tag:liftoff,2003:571</guid>
      <content:encoded>&lt;div&gt;Encoded body&lt;/div&gt;</content:encoded>
    </item>
    <item><description>   </description></item>
  </channel>
</rss>)";

// After the example published with RSS 1.0.
const char kRss1[] = R"(<?xml version="1.0"?>
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns="http://purl.org/rss/1.0/"
         xmlns:dc="http://purl.org/dc/elements/1.1/">
  <channel rdf:about="http://www.xml.com/xml/news.rss">
    <title>XML.com</title>
    <link>http://xml.com/pub</link>
  </channel>
  <item rdf:about="http://xml.com/pub/2000/08/09/xslt/xslt.html">
    <title>Processing Inclusions with XSLT</title>
    <link>http://xml.com/pub/2000/08/09/xslt/xslt.html</link>
    <description>Processing document inclusions with general XML tools can be problematic.</description>
    <dc:date>2000-08-09T10:00:00-04:00</dc:date>
  </item>
</rdf:RDF>)";

struct Parsed {
    bool ok;
    FeedResult result;
    std::wstring error;
};

// Starts from an empty result and an empty error, so whatever is found in them afterwards came
// from this call. The default of 200 items is far above the four of the largest sample, which
// keeps the limit out of the way unless a test passes its own.
Parsed Parse(const std::string& bytes, int maxItems = 200) {
    Parsed p{false, {}, L""};
    p.ok = korv::ParseFeedXml(bytes, maxItems, p.result, &p.error);
    return p;
}

// Turns an expected date into the 64-bit count that an item's time is compared with. A date that
// does not parse is reported with EXPECT_TRUE, since ASSERT_TRUE returns without a value and does
// not compile in a function that has to return one.
int64_t FileTimeOf(const wchar_t* date) {
    SYSTEMTIME t{};
    EXPECT_TRUE(korv::ParseFeedDate(date, t));
    FILETIME ft{};
    SystemTimeToFileTime(&t, &ft);
    return static_cast<int64_t>(korv::FileTimeToInt64(ft));
}

// Builds the expected text with FormatFeedDate instead of spelling it out, so the test does not
// depend on the display format. The result of ParseFeedDate goes unchecked here; the one caller
// passes a date that FileTimeOf has checked just before.
std::wstring DateTextOf(const wchar_t* date) {
    SYSTEMTIME t{};
    korv::ParseFeedDate(date, t);
    return korv::FormatFeedDate(t);
}

// The first entry makes the parser choose between two links and two dates. The second lacks a
// summary and a readable date, so it shows the fallbacks.
TEST(ParseFeedXml, Atom) {
    Parsed p = Parse(kAtom);
    ASSERT_TRUE(p.ok) << p.error;
    // The XML reader turns the escaped markup into real b tags, and the cleaning then strips them,
    // so both layers have to be undone.
    EXPECT_EQ(p.result.title, L"Example Feed");
    EXPECT_EQ(p.result.itemTotal, 2);
    // ASSERT and not EXPECT, because the references below index into items and a wrong count has
    // to end the test here.
    ASSERT_EQ(p.result.items.size(), 2u);
    const korv::FeedItem& a = p.result.items[0];
    EXPECT_EQ(a.title, L"Atom-Powered Robots Run Amok");
    // The self link comes first in the entry, yet the alternate one is taken, and the blanks
    // around its address are trimmed.
    EXPECT_EQ(a.link, L"http://example.org/2003/12/13/atom03");
    // The id comes back in lower case: C695-CFB8 in the sample is expected as c695-cfb8.
    EXPECT_EQ(a.id, L"urn:uuid:1225c695-cfb8-4ebb-aaaa-80da344efa6a");
    // The first date element in document order wins: updated before published.
    EXPECT_EQ(a.time, FileTimeOf(L"2003-12-13T17:30:02Z"));
    // The sample's 18:30:02.25 at +01:00 is 17:30:02 UTC once the offset is subtracted and the
    // fraction dropped. The text is formatted from that instant, not copied from the feed.
    EXPECT_EQ(a.dateText, DateTextOf(L"2003-12-13T17:30:02Z"));
    EXPECT_EQ(a.summary, L"Some text.");
    EXPECT_EQ(a.feedTitle, L"Example Feed");
    // Title and summary joined by one space, all in lower case.
    EXPECT_EQ(a.searchText, L"atom-powered robots run amok some text.");
    const korv::FeedItem& b = p.result.items[1];
    EXPECT_EQ(b.link, L"http://example.org/2");
    // The bare 12345 is not kept as an id, whereas the urn of the first entry is.
    EXPECT_EQ(b.id, L"");
    EXPECT_EQ(b.time, 0);
    // A date that cannot be parsed leaves time at 0, but its own words are kept as the text.
    EXPECT_EQ(b.dateText, L"not a date at all");
    // With no summary element the content is used. Its ampersand is escaped once for XML and once
    // for HTML, and both layers have to go.
    EXPECT_EQ(b.summary, L"Para & more");
}

// The sample items differ in what they leave out, so together they reach the fallbacks for title,
// link and summary.
TEST(ParseFeedXml, Rss2) {
    Parsed p = Parse(kRss2);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.result.title, L"Liftoff News");
    // Counts the item elements met, including the blank fourth one, while items holds those that
    // were kept.
    EXPECT_EQ(p.result.itemTotal, 4);
    ASSERT_EQ(p.result.items.size(), 3u);  // the item without title and link is skipped
    const korv::FeedItem& a = p.result.items[0];
    EXPECT_EQ(a.link, L"http://liftoff.msfc.nasa.gov/news/2003/news-starcity.asp");
    EXPECT_EQ(a.id, L"http://liftoff.msfc.nasa.gov/2003/06/03.html#item573");
    EXPECT_EQ(a.summary, L"How do Americans get ready to work with Russians aboard the ISS?");
    EXPECT_EQ(a.time, FileTimeOf(L"2003-06-03T09:39:21Z"));
    const korv::FeedItem& b = p.result.items[1];
    // This item has no link element, but its guid is marked as a permanent link and stands in for
    // it.
    EXPECT_EQ(b.link, L"http://liftoff.msfc.nasa.gov/2003/05/30.html#item572");
    // With no title either, the first 80 characters of the summary serve. The cut adds no ellipsis
    // and ignores word ends: here it stops after the p of "partial".
    EXPECT_EQ(b.title, b.summary.substr(0, 80));
    EXPECT_EQ(b.title.size(), 80u);
    // 11:06:42 at +0200 is 09:06:42 UTC.
    EXPECT_EQ(b.time, FileTimeOf(L"2003-05-30T09:06:42Z"));
    const korv::FeedItem& c = p.result.items[2];
    // isPermaLink is false, so the guid serves as the id but not as a link. The title alone is
    // enough to keep the item.
    EXPECT_EQ(c.link, L"");
    EXPECT_EQ(c.id, L"tag:liftoff,2003:571");
    EXPECT_EQ(c.summary, L"Encoded body");
}

// In RSS 1.0 the items stand beside the channel and not inside it, so they have to be found there
// while the feed title still comes from the channel. The date is taken from dc:date, where 10:00
// at -04:00 is 14:00 UTC.
TEST(ParseFeedXml, Rss1) {
    Parsed p = Parse(kRss1);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.result.title, L"XML.com");
    ASSERT_EQ(p.result.items.size(), 1u);
    EXPECT_EQ(p.result.items[0].title, L"Processing Inclusions with XSLT");
    EXPECT_EQ(p.result.items[0].link, L"http://xml.com/pub/2000/08/09/xslt/xslt.html");
    EXPECT_EQ(p.result.items[0].time, FileTimeOf(L"2000-08-09T14:00:00Z"));
}

TEST(ParseFeedXml, ItemLimitStillCountsEveryEntry) {
    // Limits below 1 act as 1, so 0 and -5 give the same single item. Counting must not stop at
    // the limit: the total stays at four.
    for (int max : {0, -5, 1}) {
        Parsed p = Parse(kRss2, max);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.result.items.size(), 1u) << max;
        EXPECT_EQ(p.result.itemTotal, 4) << max;
    }
}

// Each text repeats one letter, so the expected value is easy to write down. The feed title
// shrinks from 250 to 200 characters, the item title from 400 to 300 and the summary from 6000 to
// 400; the ellipsis comes on top of the limit.
TEST(ParseFeedXml, LongTextsAreCut) {
    const std::string longTitle(400, 't');
    const std::string longText(6000, 'w');
    std::string longDate(41, '9');
    const std::string doc = "<rss><channel><title>" + std::string(250, 'f') + "</title><item><title>" + longTitle +
                            "</title><description>" + longText + "</description><pubDate>" + longDate +
                            "</pubDate></item><item><title>x</title><pubDate>" + std::string(40, 'z') +
                            "</pubDate></item></channel></rss>";
    Parsed p = Parse(doc);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.result.title, std::wstring(200, L'f') + L"\u2026");
    const korv::FeedItem& a = p.result.items[0];
    EXPECT_EQ(a.title, std::wstring(300, L't') + L"\u2026");
    EXPECT_EQ(a.summary, std::wstring(400, L'w') + L"\u2026");
    // The search text has its own limit, with no extra character for an ellipsis. At 5000 it
    // reaches far past the 400 of the summary, so words cut from the summary can still be matched.
    EXPECT_EQ(a.searchText.size(), 5000u);
    // An unreadable date of 41 characters is too long to keep, so the text stays empty. The second
    // item's 40 characters just fit.
    EXPECT_EQ(a.dateText, L"");
    EXPECT_EQ(a.time, 0);
    EXPECT_EQ(p.result.items[1].dateText, std::wstring(40, L'z'));
}

TEST(ParseFeedXml, ALongSummaryIsCleanedOnce) {
    // Escaped markup is text of the entry: after one cleaning it reads "<b>".
    const std::string doc =
        "<rss><channel><title>t</title><item><title>x</title><description>"
        "&amp;lt;b&amp;gt;bold&amp;lt;/b&amp;gt; &amp;amp;lt; " +
        std::string(500, 'w') + "</description></item></channel></rss>";
    // The XML reader removes one layer of escaping and the cleaning a second. What remains still
    // looks like tags and an entity, so cleaning it again while shortening would strip the b tags
    // and decode the entity.
    Parsed p = Parse(doc);
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.result.items.size(), 1u);
    const std::wstring& summary = p.result.items[0].summary;
    // The 18 characters are 11 for the tagged word, a space, 4 for the entity, a space and the
    // first w. The size below is 400 plus the ellipsis.
    EXPECT_EQ(summary.substr(0, 18), L"<b>bold</b> &lt; w");
    EXPECT_EQ(summary.size(), 401u);
}

TEST(ParseFeedXml, ATitleWithALoneLessThanKeepsIt) {
    // After XML decoding the sign is followed by a digit or a space. Neither can begin a tag name,
    // so the cleaning has to leave the sign and the text behind it.
    Parsed p = Parse(
        "<rss><channel><title>I &lt;3 feeds</title><item><title>1 &lt; 2</title></item>"
        "</channel></rss>");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.result.title, L"I <3 feeds");
    ASSERT_EQ(p.result.items.size(), 1u);
    EXPECT_EQ(p.result.items[0].title, L"1 < 2");
}

// The root's name does not decide whether a document is a feed. An item nested below an unknown
// root is enough, but such a root supplies no feed title.
TEST(ParseFeedXml, OtherRootWithItemsHasNoTitle) {
    Parsed p = Parse("<export><group><item><title>Inside</title></item></group></export>");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.result.title, L"");
    ASSERT_EQ(p.result.items.size(), 1u);
    EXPECT_EQ(p.result.items[0].title, L"Inside");
}

// A feed without entries succeeds as long as it has a title. The blank title among the refused
// documents further down shows the other side of this rule.
TEST(ParseFeedXml, TitleWithoutEntriesIsAFeed) {
    Parsed p = Parse("<rss><channel><title>Quiet</title></channel></rss>");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.result.title, L"Quiet");
    EXPECT_TRUE(p.result.items.empty());
}

TEST(ParseFeedXml, Encodings) {
    // UTF-16 with a byte-order mark, and a declared single-byte encoding.
    const std::wstring wide = L"<rss><channel><title>Gr\u00fc\u00dfe</title></channel></rss>";
    std::string utf16 = "\xFF\xFE";
    // The low byte goes first to match the FF FE mark. Two bytes per wchar_t are enough because it
    // is 16 bits wide on Windows.
    for (wchar_t c : wide) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    Parsed a = Parse(utf16);
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.result.title, L"Gr\u00fc\u00dfe");
    // The literal is split before the last e because a hexadecimal escape takes in all hex digits
    // that follow, and DFe would not fit a char. FC and DF are ü and ß in ISO-8859-1, so the
    // declared encoding has to be honoured.
    Parsed b = Parse(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss><channel><title>Gr\xFC\xDF"
        "e</title></channel></rss>");
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(b.result.title, L"Gr\u00fc\u00dfe");
}

// Two texts separate two kinds of refusal: one for input that is not well-formed XML, empty input
// included, and one for well-formed documents with neither an entry nor a title that has visible
// text.
TEST(ParseFeedXml, IllFormedAndForeignDocuments) {
    struct Case {
        std::string bytes;
        const wchar_t* error;
    };
    const Case cases[] = {
        {"", L"Kein gültiger Feed (XML-Fehler)"},
        {"not xml at all", L"Kein gültiger Feed (XML-Fehler)"},
        {"<rss><channel><title>open", L"Kein gültiger Feed (XML-Fehler)"},
        {"<rss><item></rss>", L"Kein gültiger Feed (XML-Fehler)"},
        {"<html><body><p>hello</p></body></html>", L"Kein RSS- oder Atom-Feed"},
        {"<rss><channel><title>  </title></channel></rss>", L"Kein RSS- oder Atom-Feed"},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.bytes);
        EXPECT_FALSE(p.ok) << c.bytes;
        EXPECT_EQ(p.error, c.error) << c.bytes;
    }
}

// Document types -------------------------------------------------------------

TEST(ParseFeedXml, ExternalEntityNamingALocalFileIsNeverRead) {
    korvtest::TempDir dir;
    const std::wstring secret = dir / L"secret.txt";
    // The file has to exist with the marker in it, or the marker's absence from the result would
    // prove nothing.
    ASSERT_TRUE(korvtest::WriteBytes(secret, "MARKER-7f3a"));
    const std::string url = korv::WideToUtf8(L"file:///" + secret);
    // The entity is used in the feed title, the item title and the description, so a parser that
    // resolved it would show the marker in a field checked below.
    const std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY xxe SYSTEM \"" + url +
                            "\">]>\n<rss><channel><title>&xxe;</title><item><title>&xxe;</title>"
                            "<description>&xxe;</description></item></channel></rss>";
    Parsed p = Parse(doc);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, L"Kein gültiger Feed (XML-Fehler)");
    EXPECT_EQ(p.result.title.find(L"MARKER"), std::wstring::npos);
    // The marker is searched for in small letters here because searchText is in lower case.
    for (const korv::FeedItem& i : p.result.items)
        EXPECT_EQ(i.searchText.find(L"marker"), std::wstring::npos);
}

// Three ways for a document type to name an outside resource: a general entity used in the text,
// an external subset, and a parameter entity expanded within the declaration itself. The last two
// need no reference from the feed's content.
TEST(ParseFeedXml, ExternalEntityNamingAUrlSendsNoRequest) {
    const feedtest::LocalServer& server = feedtest::LocalServer::Get();
    const std::string url = korv::WideToUtf8(server.Url(L"/xxe-probe"));
    const std::string dtdUrl = korv::WideToUtf8(server.Url(L"/xxe-dtd"));
    const std::string docs[] = {
        "<!DOCTYPE rss [<!ENTITY xxe SYSTEM \"" + url + "\">]><rss><channel><title>&xxe;</title></channel></rss>",
        "<!DOCTYPE rss SYSTEM \"" + dtdUrl + "\"><rss><channel><title>t</title></channel></rss>",
        "<!DOCTYPE rss [<!ENTITY % p SYSTEM \"" + url + "\"> %p;]><rss><channel><title>t</title></channel></rss>",
    };
    for (const std::string& doc : docs) {
        Parsed p = Parse(doc);
        EXPECT_FALSE(p.ok) << doc;
        EXPECT_EQ(p.error, L"Kein gültiger Feed (XML-Fehler)");
    }
    // Both probe paths contain "xxe-", so one search covers the three documents. The error alone
    // would not do, since a parser could send the request first and fail afterwards.
    const std::string log = server.RequestLog();
    EXPECT_EQ(log.find("xxe-"), std::string::npos) << log;
}

// Builds nine levels of entities, each holding ten references to the level before. lol1 stands for
// 10 copies of "lol", lol2 for 100 and lol9 for 1,000,000,000, so less than a kilobyte of input
// would grow to 3,000,000,000 characters if it were expanded.
TEST(ParseFeedXml, NestedEntityExpansionFailsAtOnce) {
    std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
    std::string prev = "lol";
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "lol" + std::to_string(i);
        doc += " <!ENTITY " + name + " \"";
        for (int k = 0; k < 10; ++k)
            doc += "&" + prev + ";";
        doc += "\">\n";
        prev = name;
    }
    // prev now names the ninth level, so this single reference would set off the whole expansion.
    doc += "]>\n<rss><channel><title>&" + prev + ";</title></channel></rss>";
    Parsed p = Parse(doc);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, L"Kein gültiger Feed (XML-Fehler)");
}

// The entity is internal, so no file or request is involved: if the document type were missed
// behind the marks, the title would read EXPANDED. Skipping a single mark is not enough, hence the
// run up to three.
TEST(ParseFeedXml, ADocumentTypeBehindSeveralMarksIsRefused) {
    const std::string doc = "<!DOCTYPE rss [<!ENTITY e \"EXPANDED\">]><rss><channel><title>&e;</title></channel></rss>";
    for (int marks = 1; marks <= 3; ++marks) {
        std::string bytes;
        for (int i = 0; i < marks; ++i)
            bytes += "\xEF\xBB\xBF";
        Parsed p = Parse(bytes + doc);
        EXPECT_FALSE(p.ok) << marks;
        EXPECT_EQ(p.error, L"Kein gültiger Feed (XML-Fehler)") << marks;
        EXPECT_EQ(p.result.title.find(L"EXPANDED"), std::wstring::npos) << marks;
    }
}

// PrologRefused judges raw bytes, so the rows vary width, byte order and marks as well as markup.
// A document type is refused in capitals or small letters and behind a declaration, a comment or a
// processing instruction. The same letters inside a comment, in a CDATA section or after the root
// has opened do not count.
TEST(PrologRefused, PrologForms) {
    // Widens ASCII to UTF-16 in either byte order. Leaving out the mark gives documents with
    // nothing in front to announce their width.
    auto utf16 = [](const std::string& ascii, bool little, bool mark) {
        std::string out = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
        for (char c : ascii) {
            // The braces make a string of two characters, one of them zero. Parentheses would take
            // the first value as a repeat count.
            out += little ? std::string{c, '\0'} : std::string{'\0', c};
        }
        return out;
    };
    struct Case {
        std::string bytes;
        bool refused;
    };
    // insert(2, ...) puts further marks right behind the first, which is two bytes long. A mark
    // that follows a space is no longer a leading one and counts as text.
    const Case cases[] = {
        {"<!DOCTYPE rss><rss/>", true},
        {"<?xml version=\"1.0\"?>\r\n<!-- note -->\n<?style x?>\n<!DOCTYPE rss><rss/>", true},
        {"\xEF\xBB\xBF<!DOCTYPE rss><rss/>", true},
        {"  \t<!doctype rss><rss/>", true},
        {"<!ENTITY x \"y\"><rss/>", true},
        {utf16("<?xml version=\"1.0\"?><!DOCTYPE r><r/>", true, true), true},
        {utf16("<!DOCTYPE r><r/>", false, true), true},
        {utf16("<!DOCTYPE r><r/>", true, false), true},
        {utf16(" <!DOCTYPE r><r/>", false, false), true},
        {"<?xml version=\"1.0\"?><rss><channel><description><![CDATA[<!DOCTYPE html><p>x</p>]]></description>"
         "</channel></rss>",
         false},
        {"<!-- <!DOCTYPE in a comment> --><rss/>", false},
        {"<rss><!DOCTYPE late></rss>", false},
        {utf16("<?xml version=\"1.0\"?><rss/>", true, true), false},
        // Every leading mark is skipped, in either width.
        {"\xEF\xBB\xBF\xEF\xBB\xBF<!DOCTYPE rss><rss/>", true},
        {"\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF<rss/>", false},
        {utf16("<!DOCTYPE r><r/>", true, true).insert(2, "\xFF\xFE"), true},
        {utf16("<r/>", false, true).insert(2, "\xFE\xFF\xFE\xFF"), false},
        // The first markup opens an element, or the document is refused.
        {"<rss/>", false},
        {"\n<_x:rss/>", false},
        {"<?xml version=\"1.0\"?><!-- c --><?pi x?>\n<\xC3\xA9/>", false},
        {"", true},
        {"not xml at all", true},
        {"text<rss/>", true},
        {"<3<rss/>", true},
        {"<![CDATA[x]]><rss/>", true},
        {"\xEF\xBB\xBF \xEF\xBB\xBF<rss/>", true},
        {"<?xml unterminated", true},
        {"<!-- unterminated <rss/>", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::PrologRefused(c.bytes), c.refused) << c.bytes;
}

}  // namespace
