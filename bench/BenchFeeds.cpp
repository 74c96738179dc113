// Feed parsing throughput on a 5 MB document, the merge of 30 feeds of 100
// entries, the fetch of 30 local feed files at once, and the text cleaner on
// 200,000 "&" that start no entity.
#include "fw/Win32.h"

#include "Bench.h"
#include "support/TempDir.h"
#include "core/FileUtil.h"
#include "widgets/feeds/FeedFetch.h"
#include "widgets/feeds/FeedMerge.h"
#include "widgets/feeds/FeedParser.h"
#include "widgets/feeds/FeedText.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds RSS text in memory and times four stages of the feed code on it: parsing, merging,
// fetching from files and cleaning text. Entry and MakeFeed supply the input of the first three,
// while the last makes its own string. The stages share only the constants, so each can be changed
// or run alone. Input is prepared outside the timed callables, and the best of three rounds is
// printed.
constexpr size_t kBigFeedBytes = 5u * 1000u * 1000u;
constexpr int kFeeds = 30;
constexpr int kItemsPerFeed = 100;
constexpr int kRounds = 3;
constexpr size_t kAmpersands = 200000;

// Link and guid are unique per feed and entry, while titles differ only in their numbers. Day and
// time follow from n alone: n = 30 gives day 3 at 06:30, and the day stays within 1 to 28. Equal n
// in two feeds therefore means equal times.
std::string Entry(int feed, int n) {
    char date[64];
    std::snprintf(date, sizeof(date), "Mon, %02d Jan 2024 %02d:%02d:00 +0100", 1 + n % 28, n % 24, n % 60);
    return "<item><title>Feed " + std::to_string(feed) + " &amp; entry " + std::to_string(n) +
           " about the weather</title><link>https://news.example/" + std::to_string(feed) + "/" + std::to_string(n) +
           "?utm_source=rss</link><guid>urn:news:" + std::to_string(feed) + ":" + std::to_string(n) +
           "</guid><pubDate>" + date +
           "</pubDate><description><![CDATA[<p>Some <b>bold</b> words &amp; a <a href=\"x\">link</a> in a paragraph "
           "that goes on for a while so that the summary has to be cut at its limit.</p><script>x()</script>]]>"
           "</description></item>\n";
}

std::string MakeFeed(int feed, int items, size_t minBytes) {
    std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\"><channel><title>Bench " +
                      std::to_string(feed) + "</title>\n";
    // Runs until both conditions are met. With 0 items the size decides, and the text passes
    // minBytes by less than one entry before the closing tags; with 0 bytes the result has exactly
    // `items` entries.
    for (int n = 0; n < items || doc.size() < minBytes; ++n)
        doc += Entry(feed, n);
    return doc + "</channel></rss>\n";
}

void BenchParse() {
    const std::string big = MakeFeed(0, 0, kBigFeedBytes);
    const double mb = big.size() / 1e6;
    korv::FeedResult r;
    bool ok = true;
    const double all =
        korvbench::BestSeconds(kRounds, [&] { ok = korv::ParseFeedXml(big, 1 << 30, r, nullptr) && ok; });
    // Taken now because the limited parse below writes into the same result.
    const int total = r.itemTotal;
    const double limited =
        korvbench::BestSeconds(kRounds, [&] { ok = korv::ParseFeedXml(big, 200, r, nullptr) && ok; });
    // Both rates divide the size of the whole document, so the second shows how much sooner a
    // parse limited to 200 entries is done.
    std::printf("parse %.1f MB feed, %d entries: all %8.1f MB/s, first 200 %8.1f MB/s%s\n", mb, total, mb / all,
                mb / limited, ok ? "" : "  PARSE FAILED");
}

void BenchMerge() {
    std::vector<korv::FeedResult> feeds;
    for (int f = 0; f < kFeeds; ++f) {
        korv::FeedResult r;
        korv::ParseFeedXml(MakeFeed(f, kItemsPerFeed, 0), 200, r, nullptr);
        // Set after the parse, which fills the result; ten feeds each get priority 0, 1 and 2.
        r.priority = f % 3;
        feeds.push_back(std::move(r));
    }
    korv::FeedMergeOptions o;
    o.maxItems = 200;
    o.mergeSimilar = true;
    // Neither these words nor "storm" occur in the generated entries, so the word checks run over
    // text that does not match.
    o.areaHideWords = {L"sport", L"celebrity"};
    o.wholeWords = true;
    o.priorityWords = {L"storm"};
    o.sortByPriority = true;
    o.collectHidden = true;
    korv::FeedResult merged;
    const double s = korvbench::BestSeconds(kRounds, [&] { korv::MergeFeedItems(feeds, o, merged); });
    std::printf("merge %d feeds x %d entries: %8.2f ms (%zu kept)\n", kFeeds, kItemsPerFeed, s * 1000,
                merged.items.size());
}

void BenchFetch() {
    const korvtest::TempDir temp;
    const std::wstring& folder = temp.Path();
    std::vector<std::wstring> paths;
    for (int f = 0; f < kFeeds; ++f) {
        paths.push_back(folder + L"\\feed" + std::to_wstring(f) + L".xml");
        korv::WriteFileAtomic(paths.back(), korv::Utf8ToWide(MakeFeed(f, kItemsPerFeed, 0)));
    }
    korv::FeedResult r;
    int loaded = 0;
    const double s = korvbench::BestSeconds(kRounds, [&] { korv::FetchFeeds(paths, 200, r, nullptr, {}, &loaded); });
    // Saved before the single fetch overwrites the counter.
    const int loadedAll = loaded;
    // The baseline for the figure above: a time for 30 feeds near 30 times this one would mean
    // that fetching them at once gains nothing.
    const double one =
        korvbench::BestSeconds(kRounds, [&] { korv::FetchFeeds({paths[0]}, 200, r, nullptr, {}, &loaded); });
    std::printf("fetch %d local feeds at once: %8.2f ms (%d loaded); one alone: %8.2f ms\n", kFeeds, s * 1000,
                loadedAll, one * 1000);
}

// Every "&" is followed by text and a ";" only at the very end.
void BenchAmpersands() {
    // The text has 400,001 characters. A cleaner that looked for the closing ";" from every "&" to
    // the end would take about 200,000 * 200,000 = 4e10 steps, so a quadratic search shows up at
    // once.
    std::wstring text;
    for (size_t i = 0; i < kAmpersands; ++i)
        text += L"& ";
    text += L";";
    size_t kept = 0;
    const double s = korvbench::BestSeconds(kRounds, [&] { kept = korv::HtmlToText(text, 0).size(); });
    std::printf("HtmlToText of %zu \"&\" without an entity: %8.2f ms (%zu characters)\n", kAmpersands, s * 1000, kept);
}

void Run() {
    BenchParse();
    BenchMerge();
    BenchFetch();
    BenchAmpersands();
}

static korvbench::Register reg(L"feeds", &Run);

}  // namespace
