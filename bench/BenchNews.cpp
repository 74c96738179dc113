// One news area of 30 feeds of 100 items each under five keyword groups: the
// rebuild of its display rows, the first paint of a new list, one full paint
// (goal 8 ms, one frame at 120 Hz) and one search keystroke with its paint.
#include "Bench.h"

#include "BenchWidgetHost.h"
#include "fw/MemoryDc.h"
#include "widgets/news/NewsWidget.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Loads a news widget in a host without a window with generated feeds and paints it into a memory
// bitmap. The timings build on one another: the list is rebuilt first, so the paint after it is
// the first of a new list, and the repeated paints then work on a list already drawn. The search
// comes last because it changes the rows shown.
constexpr int kFeeds = 30;
constexpr int kItemsPerFeed = 100;
constexpr int kRounds = 20;
// Starts at 0,0, so right and bottom also serve as the bitmap's width and height.
constexpr RECT kBody{0, 0, 400, 900};

using Clock = std::chrono::steady_clock;

// The mean of the rounds, not the best: 0.05 s over 20 rounds gives 2.5 ms.
double Ms(Clock::time_point t0, int rounds) { return korvbench::SecondsSince(t0) * 1000.0 / rounds; }

void Run() {
    korvbench::BenchWidgetHost host(kBody);
    host.record.kind = L"rss";
    for (int f = 0; f < kFeeds; ++f)
        host.record.url += L"http://feed" + std::to_wstring(f) + L".example/rss\n";
    const wchar_t* topics[] = {L"rust", L"energy", L"election", L"football", L"climate"};
    for (const wchar_t* topic : topics)
        host.record.feedGroups.push_back({topic, topic, false});
    // None of these links belongs to an item, so the read list has its full length but marks
    // nothing as read.
    for (int i = 0; i < 500; ++i)
        host.record.feedRead.push_back(L"http://read.example/" + std::to_wstring(i));
    korv::NewsWidget widget(host);
    auto payload = std::make_unique<korv::FeedLoadResult>();
    payload->ok = true;
    for (int f = 0; f < kFeeds; ++f) {
        for (int i = 0; i < kItemsPerFeed; ++i) {
            korv::FeedItem item;
            // Feed 2, item 4 gives 6 % 5 = 1, "energy". Each topic gets 600 of the 3,000 items,
            // spread over all feeds.
            item.title = std::wstring(L"Report on ") + topics[(f + i) % 5] + L" number " + std::to_wstring(i) +
                         L" with a title long enough to wrap onto a second line";
            item.link = L"http://feed" + std::to_wstring(f) + L".example/" + std::to_wstring(i);
            item.dateText = L"01.01.2024 10:00";
            item.feedTitle = L"Feed " + std::to_wstring(f);
            item.summary = L"A summary of the report, two sentences long. It says little more.";
            item.searchText = L"report on " + std::wstring(topics[(f + i) % 5]) + L" " + item.summary;
            payload->result.items.push_back(std::move(item));
        }
    }
    payload->feedsLoaded = kFeeds;
    widget.OnRssLoaded(std::move(payload));

    auto t0 = Clock::now();
    for (int r = 0; r < kRounds; ++r)
        widget.RebuildRssList();
    const double rebuild = Ms(t0, kRounds);

    fw::MemoryDc dc(kBody.right, kBody.bottom);
    const korv::WidgetColors colors{RGB(230, 230, 230), RGB(30, 34, 40), RGB(0, 120, 215)};
    t0 = Clock::now();
    widget.Paint(dc.Hdc(), kBody, colors);
    // GDI may hold drawing calls back in a batch. The flush makes them part of the time measured.
    GdiFlush();
    const double first = Ms(t0, 1);
    t0 = Clock::now();
    for (int r = 0; r < kRounds; ++r)
        widget.Paint(dc.Hdc(), kBody, colors);
    GdiFlush();
    const double paint = Ms(t0, kRounds);

    t0 = Clock::now();
    // The two words take turns, so no round sets the text that is already there. The last round
    // here sets "energ" and the next loop begins with "energy", so this holds across both.
    for (int r = 0; r < kRounds; ++r)
        widget.OnSearchChanged(r % 2 ? L"energ" : L"energy");
    const double search = Ms(t0, kRounds);
    t0 = Clock::now();
    // Times the keystroke and its paint together, so the figure already includes the search.
    for (int r = 0; r < kRounds; ++r) {
        widget.OnSearchChanged(r % 2 ? L"energ" : L"energy");
        widget.Paint(dc.Hdc(), kBody, colors);
    }
    GdiFlush();
    const double searchPaint = Ms(t0, kRounds);

    std::printf("  %d items, %zu display rows\n", kFeeds * kItemsPerFeed, widget.RssRows().size());
    std::printf("  RebuildRssList        %8.2f ms\n", rebuild);
    std::printf("  first paint of a list %8.2f ms\n", first);
    std::printf("  full paint            %8.2f ms (goal 8 ms)\n", paint);
    std::printf("  search keystroke      %8.2f ms, with its paint %.2f ms (goal 8 ms)\n", search, searchPaint);
}

korvbench::Register reg(L"news", Run);

}  // namespace
