/*
 * Holds a fixed table of news feeds, grouped by category, and answers lookups by position or by
 * address. The table is built at compile time and never changes, so the references and pointers
 * handed out stay valid for the whole run and nobody has to free them. A caller can walk it with
 * Count and Entry, or use FindByUrl to learn whether an address belongs to a listed feed.
 */
#include "widgets/feeds/FeedCatalog.h"

#include "core/FileUtil.h"

#include <iterator>

namespace korv {

namespace {

// Each of these macros expands to two strings, the German and the English category name, and so
// fills the first two members of an entry. A row therefore has four strings although only three
// items are written. Using one macro per category keeps its names identical in all its rows; they
// are undefined again after the table.
#define KORV_NEWS L"Nachrichten", L"News (German)"
// Both languages share the same word here, yet it must be given twice, or the feed's name would
// slip into the place of the English category.
#define KORV_WORLD L"International", L"International"
#define KORV_TECH L"Technik", L"Technology"
#define KORV_DEV L"Entwicklung", L"Development"
#define KORV_SEC L"Sicherheit", L"Security"
#define KORV_SCIENCE L"Wissenschaft", L"Science"
#define KORV_BUSINESS L"Wirtschaft", L"Business"
#define KORV_SPORTS L"Sport", L"Sports"
#define KORV_CULTURE L"Kultur und Unterhaltung", L"Culture and entertainment"
#define KORV_MISC L"Sonstiges", L"Miscellaneous"

// A category's entries stay together; the settings list shows them in this order.
constexpr FeedCatalogEntry kEntries[] = {
    {KORV_NEWS, L"Deutsche Welle Deutsch", L"https://rss.dw.com/rdf/rss-de-all"},
    {KORV_NEWS, L"Deutsche Welle English", L"https://rss.dw.com/rdf/rss-en-all"},
    {KORV_NEWS, L"Deutschlandfunk Nachrichten", L"https://www.deutschlandfunk.de/nachrichten-100.rss"},
    {KORV_NEWS, L"FAZ Aktuell", L"https://www.faz.net/rss/aktuell/"},
    {KORV_NEWS, L"n-tv", L"https://www.n-tv.de/rss"},
    {KORV_NEWS, L"Spiegel Netzwelt", L"https://www.spiegel.de/netzwelt/index.rss"},
    {KORV_NEWS, L"Spiegel Schlagzeilen", L"https://www.spiegel.de/schlagzeilen/index.rss"},
    {KORV_NEWS, L"Spiegel Wissenschaft", L"https://www.spiegel.de/wissenschaft/index.rss"},
    {KORV_NEWS, L"stern", L"https://www.stern.de/feed/standard/alle-nachrichten/"},
    {KORV_NEWS, L"Süddeutsche Zeitung", L"https://rss.sueddeutsche.de/rss/Topthemen"},
    {KORV_NEWS, L"Tagesschau", L"https://www.tagesschau.de/xml/rss2/"},
    {KORV_NEWS, L"Tagesschau Ausland", L"https://www.tagesschau.de/ausland/index~rss2.xml"},
    {KORV_NEWS, L"Tagesschau Inland", L"https://www.tagesschau.de/inland/index~rss2.xml"},
    {KORV_NEWS, L"Tagesschau Wirtschaft", L"https://www.tagesschau.de/wirtschaft/index~rss2.xml"},
    {KORV_NEWS, L"Tagesschau Wissen", L"https://www.tagesschau.de/wissen/index~rss2.xml"},
    {KORV_NEWS, L"Tagesspiegel", L"https://www.tagesspiegel.de/contentexport/feed/home"},
    {KORV_NEWS, L"WELT", L"https://www.welt.de/feeds/latest.rss"},
    {KORV_NEWS, L"ZDFheute", L"https://www.zdf.de/rss/zdf/nachrichten"},
    {KORV_NEWS, L"ZEIT ONLINE", L"https://newsfeed.zeit.de/index"},

    {KORV_WORLD, L"ABC Australia", L"https://www.abc.net.au/news/feed/51120/rss.xml"},
    {KORV_WORLD, L"ABC News (US)", L"https://abcnews.go.com/abcnews/topstories"},
    {KORV_WORLD, L"Al Jazeera", L"https://www.aljazeera.com/xml/rss/all.xml"},
    {KORV_WORLD, L"BBC News", L"https://feeds.bbci.co.uk/news/rss.xml"},
    {KORV_WORLD, L"BBC World", L"https://feeds.bbci.co.uk/news/world/rss.xml"},
    {KORV_WORLD, L"CBS News", L"https://www.cbsnews.com/latest/rss/main"},
    {KORV_WORLD, L"Euronews", L"https://www.euronews.com/rss"},
    {KORV_WORLD, L"France 24", L"https://www.france24.com/en/rss"},
    {KORV_WORLD, L"New York Times", L"https://rss.nytimes.com/services/xml/rss/nyt/HomePage.xml"},
    {KORV_WORLD, L"New York Times World", L"https://rss.nytimes.com/services/xml/rss/nyt/World.xml"},
    {KORV_WORLD, L"NPR News", L"https://feeds.npr.org/1001/rss.xml"},
    {KORV_WORLD, L"Sky News", L"https://feeds.skynews.com/feeds/rss/home.xml"},
    {KORV_WORLD, L"The Guardian World", L"https://www.theguardian.com/world/rss"},
    {KORV_WORLD, L"The Independent", L"https://www.independent.co.uk/news/rss"},

    {KORV_TECH, L"Ars Technica", L"https://feeds.arstechnica.com/arstechnica/index"},
    {KORV_TECH, L"Engadget", L"https://www.engadget.com/rss.xml"},
    {KORV_TECH, L"Golem Security", L"https://rss.golem.de/rss.php?tp=sec&feed=RSS2.0"},
    {KORV_TECH, L"golem.de", L"https://rss.golem.de/rss.php?feed=RSS2.0"},
    {KORV_TECH, L"Hacker News", L"https://news.ycombinator.com/rss"},
    {KORV_TECH, L"heise online", L"https://www.heise.de/rss/heise-atom.xml"},
    {KORV_TECH, L"netzpolitik.org", L"https://netzpolitik.org/feed/"},
    {KORV_TECH, L"Phoronix", L"https://www.phoronix.com/rss.php"},
    {KORV_TECH, L"Slashdot", L"https://rss.slashdot.org/Slashdot/slashdotMain"},
    {KORV_TECH, L"t3n", L"https://t3n.de/rss.xml"},
    {KORV_TECH, L"TechCrunch", L"https://techcrunch.com/feed/"},
    {KORV_TECH, L"The Verge", L"https://www.theverge.com/rss/index.xml"},
    {KORV_TECH, L"Wired", L"https://www.wired.com/feed/rss"},

    {KORV_DEV, L"GitHub Blog", L"https://github.blog/feed/"},
    {KORV_DEV, L"Kotlin Blog", L"https://blog.jetbrains.com/kotlin/feed/"},
    {KORV_DEV, L"Linux Kernel Releases", L"https://www.kernel.org/feeds/kdist.xml"},
    {KORV_DEV, L"Microsoft C++ Team Blog", L"https://devblogs.microsoft.com/cppblog/feed/"},
    {KORV_DEV, L"Microsoft DevBlogs", L"https://devblogs.microsoft.com/feed/"},
    {KORV_DEV, L"Mozilla Hacks", L"https://hacks.mozilla.org/feed/"},
    {KORV_DEV, L"Python Insider", L"https://pythoninsider.blogspot.com/feeds/posts/default"},
    {KORV_DEV, L"Stack Overflow Blog", L"https://stackoverflow.blog/feed/"},
    {KORV_DEV, L"The Rust Blog", L"https://blog.rust-lang.org/feed.xml"},
    {KORV_DEV, L"Windows Blog", L"https://blogs.windows.com/feed/"},

    {KORV_SEC, L"BleepingComputer", L"https://www.bleepingcomputer.com/feed/"},
    {KORV_SEC, L"CERT-Bund Warnungen", L"https://wid.cert-bund.de/content/public/securityAdvisory/rss"},
    {KORV_SEC, L"Krebs on Security", L"https://krebsonsecurity.com/feed/"},
    {KORV_SEC, L"The Hacker News", L"https://feeds.feedburner.com/TheHackersNews"},

    {KORV_SCIENCE, L"ESA Top News", L"https://www.esa.int/rssfeed/TopNews"},
    {KORV_SCIENCE, L"NASA Bild des Tages", L"https://www.nasa.gov/feeds/iotd-feed/"},
    {KORV_SCIENCE, L"NASA Breaking News", L"https://www.nasa.gov/news-release/feed/"},
    {KORV_SCIENCE, L"Nature", L"https://www.nature.com/nature.rss"},
    {KORV_SCIENCE, L"New Scientist", L"https://www.newscientist.com/feed/home/"},
    {KORV_SCIENCE, L"phys.org", L"https://phys.org/rss-feed/"},
    {KORV_SCIENCE, L"Quanta Magazine", L"https://www.quantamagazine.org/feed/"},
    {KORV_SCIENCE, L"Science (AAAS)", L"https://www.science.org/rss/news_current.xml"},
    {KORV_SCIENCE, L"ScienceDaily", L"https://www.sciencedaily.com/rss/all.xml"},
    {KORV_SCIENCE, L"Scinexx", L"https://www.scinexx.de/feed/"},
    {KORV_SCIENCE, L"Spektrum der Wissenschaft", L"https://www.spektrum.de/alias/rss/spektrum-de-rss-feed/996406"},

    {KORV_BUSINESS, L"Bloomberg Markets", L"https://feeds.bloomberg.com/markets/news.rss"},
    {KORV_BUSINESS, L"CNBC Top News", L"https://www.cnbc.com/id/100003114/device/rss/rss.html"},
    {KORV_BUSINESS, L"Handelsblatt", L"https://www.handelsblatt.com/contentexport/feed/schlagzeilen"},
    {KORV_BUSINESS, L"MarketWatch", L"https://feeds.marketwatch.com/marketwatch/topstories/"},

    {KORV_SPORTS, L"BBC Sport", L"https://feeds.bbci.co.uk/sport/rss.xml"},
    {KORV_SPORTS, L"kicker", L"https://newsfeed.kicker.de/news/aktuell"},
    {KORV_SPORTS, L"Spiegel Sport", L"https://www.spiegel.de/sport/index.rss"},
    {KORV_SPORTS, L"Sportschau", L"https://www.sportschau.de/index~rss2.xml"},

    {KORV_CULTURE, L"Eurogamer", L"https://www.eurogamer.net/feed"},
    {KORV_CULTURE, L"GameStar", L"https://www.gamestar.de/news/rss/news.rss"},
    {KORV_CULTURE, L"IGN", L"https://feeds.feedburner.com/ign/all"},
    {KORV_CULTURE, L"Pitchfork", L"https://pitchfork.com/feed/feed-news/rss"},
    {KORV_CULTURE, L"Rock Paper Shotgun", L"https://www.rockpapershotgun.com/feed"},
    {KORV_CULTURE, L"Spiegel Kultur", L"https://www.spiegel.de/kultur/index.rss"},
    {KORV_CULTURE, L"Tagesschau Kultur", L"https://www.tagesschau.de/kultur/index~rss2.xml"},
    {KORV_CULTURE, L"xkcd", L"https://xkcd.com/rss.xml"},

    {KORV_MISC, L"Lifehacker", L"https://lifehacker.com/feed/rss"},
    {KORV_MISC, L"Reddit r/worldnews", L"https://www.reddit.com/r/worldnews/.rss"},
    {KORV_MISC, L"Smashing Magazine", L"https://www.smashingmagazine.com/feed/"},
    {KORV_MISC, L"Wikipedia Artikel des Tages",
     L"https://de.wikipedia.org/w/api.php?action=featuredfeed&feed=featured&feedformat=atom"},
};

#undef KORV_NEWS
#undef KORV_WORLD
#undef KORV_TECH
#undef KORV_DEV
#undef KORV_SEC
#undef KORV_SCIENCE
#undef KORV_BUSINESS
#undef KORV_SPORTS
#undef KORV_CULTURE
#undef KORV_MISC

// Stops the build when a row is added or lost without this number being changed too. Inserting a
// row also shifts the index of each one after it, so a position is no lasting name for a feed; its
// address serves better.
static_assert(std::size(kEntries) == 91);

}  // namespace

// Taken from the array itself, so it follows the table without a second number to maintain. Valid
// indexes run from 0 to Count() - 1, that is 90 for the 91 rows.
size_t FeedCatalog::Count() { return std::size(kEntries); }

// An index past the end gives the first entry rather than an error, so index 91 yields the same
// row as 0. A negative number converted to size_t becomes huge and lands there too. Callers that
// must tell a bad index apart have to compare with Count() first. The fallback relies on the table
// having at least one row.
const FeedCatalogEntry& FeedCatalog::Entry(size_t index) { return index < Count() ? kEntries[index] : kEntries[0]; }

// Compares whole addresses without regard to letter case, path included. Everything else must
// agree exactly: a missing final slash or "http" in place of "https" already means no match. The
// result points into the table, or is null for an address that is not listed, such as one typed in
// by hand.
const FeedCatalogEntry* FeedCatalog::FindByUrl(const std::wstring& url) {
    // Lowered once before the loop, while each entry is lowered during it. A search without a hit
    // converts all 91 addresses, which is fine for an occasional lookup but adds up inside a loop
    // over many feeds.
    const std::wstring wanted = ToLower(url);
    for (const FeedCatalogEntry& e : kEntries)
        if (ToLower(e.url) == wanted) return &e;
    return nullptr;
}

}  // namespace korv
