// Parse and write throughput of the JSON value on a large configuration-like
// document. Figures are in MB of UTF-8 text per second.
#include "fw/Win32.h"

#include "Bench.h"
#include "RapidJsonRef.h"
#include "core/FileUtil.h"
#include "core/Json.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace {

using korv::JsonValue;

// Builds one large document in memory, writes it as compact and as pretty text, and times the
// project's own JSON code against RapidJSON on parsing and writing both forms. Run keeps each text
// twice, wide for the own parser and UTF-8 for RapidJSON, and divides the UTF-8 size by the best
// times. The timed parses fill two shared trees that are emptied between runs, and a loop of its
// own measures what freeing them costs. The flag `ok` gathers the outcome of the parses and is
// printed beside the document size.
constexpr size_t kTargetBytes = 10u * 1024u * 1024u;
constexpr int kRounds = 9;

size_t Utf8Size(const std::wstring& text) { return korv::WideToUtf8(text).size(); }

// The texts hold backslashes, quotes, a tab, a line break and letters outside ASCII, so both
// escaping and UTF-8 conversion take part in the figures. The numbers mix large whole values with
// fractions such as 3 * 0.37.
JsonValue MakeItem(int n) {
    JsonValue item;
    item.Set(L"path",
             JsonValue::MakeString(L"C:\\Users\\J\u00fcrgen\\Dokumente\\Gr\u00fc\u00dfe \"" + std::to_wstring(n) +
                                   L"\"\\B\u00fcro\\Datei " + std::to_wstring(n) + L".txt"));
    item.Set(L"name", JsonValue::MakeString(L"\u00c4nderung " + std::to_wstring(n) + L"\tNotiz\nzweite Zeile"));
    item.Set(L"added", JsonValue::MakeNumber(1700000000000.0 + n * 1000.0));
    item.Set(L"pinned", JsonValue::MakeBool(n % 3 == 0));
    item.Set(L"weight", JsonValue::MakeNumber(n * 0.37));
    return item;
}

// Gives 4 tabs of 25 items, so 100 items an area. `itemNo` is a reference and runs on across
// areas: the first area takes items 0 to 99, the second starts at 100.
JsonValue MakeArea(int areaNo, int& itemNo) {
    JsonValue area;
    area.Set(L"id", JsonValue::MakeString(L"area-" + std::to_wstring(areaNo)));
    area.Set(L"title", JsonValue::MakeString(L"Bereich \u00dcbersicht " + std::to_wstring(areaNo)));
    area.Set(L"x", JsonValue::MakeNumber(areaNo * 17));
    area.Set(L"y", JsonValue::MakeNumber(areaNo * 11));
    area.Set(L"opacity", JsonValue::MakeNumber(0.85));
    area.Set(L"color", JsonValue::MakeNumber(0x3366CC));
    area.Set(L"rolled", JsonValue::MakeBool(false));
    // Set and Push hand back a reference to the stored child. Each child is filled before its
    // parent gets another one, so no reference has to outlive a later insertion; keep that order
    // when adding fields.
    JsonValue& tabs = area.Set(L"tabs", JsonValue::MakeArray());
    for (int t = 0; t < 4; ++t) {
        JsonValue& tab = tabs.Push(JsonValue::MakeObject());
        tab.Set(L"name", JsonValue::MakeString(L"Reiter " + std::to_wstring(t)));
        JsonValue& items = tab.Set(L"items", JsonValue::MakeArray());
        for (int i = 0; i < 25; ++i)
            items.Push(MakeItem(itemNo++));
    }
    return area;
}

JsonValue MakeDocument() {
    JsonValue doc;
    doc.Set(L"version", JsonValue::MakeNumber(3));
    JsonValue& settings = doc.Set(L"settings", JsonValue::MakeObject());
    settings.Set(L"language", JsonValue::MakeString(L"de"));
    settings.Set(L"darkMode", JsonValue::MakeBool(true));
    JsonValue& configs = doc.Set(L"configurations", JsonValue::MakeArray());
    int areaNo = 0;
    int itemNo = 0;
    size_t approx = 0;
    // Each pass adds one configuration of 10 areas, or 1,000 items, and counts its text size. The
    // loop stops at the first sum that reaches the target, so the document can exceed it by up to
    // one configuration.
    while (approx < kTargetBytes) {
        JsonValue& cfg = configs.Push(JsonValue::MakeObject());
        // The new element is already in the list here, so the ids start at cfg-1.
        cfg.Set(L"id", JsonValue::MakeString(L"cfg-" + std::to_wstring(configs.Elements().size())));
        JsonValue& areas = cfg.Set(L"areas", JsonValue::MakeArray());
        for (int a = 0; a < 10; ++a)
            areas.Push(MakeArea(areaNo++, itemNo));
        approx += Utf8Size(cfg.ToString());
    }
    return doc;
}

// The pair holds the own time first and RapidJSON's second. With 12 MB in 0.1 s and 0.2 s the
// rates are 120 and 60 MB/s and the ratio is 2.00, so a ratio above 1 means the own code is
// faster.
void PrintRates(const char* what, double mb, std::pair<double, double> seconds) {
    const double ours = mb / seconds.first;
    const double rapid = mb / seconds.second;
    std::printf("%-14s ours %8.1f MB/s   rapidjson %8.1f MB/s   ratio %.2f\n", what, ours, rapid, ours / rapid);
}

void Run() {
    const JsonValue doc = MakeDocument();
    const std::wstring compact = doc.ToString(false);
    const std::wstring pretty = doc.ToString(true);
    // RapidJSON reads the same document as UTF-8, converted once outside the timing.
    const std::string compact8 = korv::WideToUtf8(compact);
    const std::string pretty8 = korv::WideToUtf8(pretty);
    const double mbCompact = compact8.size() / (1024.0 * 1024.0);
    const double mbPretty = pretty8.size() / (1024.0 * 1024.0);

    // The parsed trees are dropped outside the timing; what dropping them
    // costs is printed apart.
    bool ok = true;
    JsonValue ours;
    rapidjson::Document theirs;
    // The parse stands left of `&& ok`, so it still runs after an earlier failure; the other way
    // round, later rounds would time nothing. The returned closures refer to the texts, which live
    // until Run ends.
    auto oursParse = [&](const std::wstring& text) { return [&] { ok = korv::JsonParse(text, ours) && ok; }; };
    auto rapidParse = [&](const std::string& text) { return [&] { ok = korvbench::RapidParse(text, theirs) && ok; }; };
    auto drop = [&] {
        ours = JsonValue();
        // The swap moves the old tree into a temporary, which frees it at the end of the
        // statement.
        rapidjson::Document().Swap(theirs);
    };
    const auto parseCompact = korvbench::BestOfAlternating(kRounds, oursParse(compact), rapidParse(compact8), drop);
    const auto parsePretty = korvbench::BestOfAlternating(kRounds, oursParse(pretty), rapidParse(pretty8), drop);

    double oursFree = 1e30;
    double theirsFree = 1e30;
    for (int r = 0; r < kRounds; ++r) {
        // Both trees are parsed anew before the clocks start, so each round has a full tree to
        // free.
        ok = korv::JsonParse(compact, ours) && korvbench::RapidParse(compact8, theirs) && ok;
        oursFree = std::min(oursFree, korvbench::TimeOnce([&] { ours = JsonValue(); }));
        theirsFree = std::min(theirsFree, korvbench::TimeOnce([&] { rapidjson::Document().Swap(theirs); }));
    }

    // The writes need a tree that stays filled, while `theirs` was just emptied.
    rapidjson::Document rdoc;
    ok = korvbench::RapidParse(compact8, rdoc) && ok;
    // Keeps the writes from being optimised away.
    volatile size_t sink = 0;
    auto oursWrite = [&](bool prettyForm) {
        // `prettyForm` is copied because the parameter is gone once the outer lambda returns; a
        // reference to it would dangle.
        return [&, prettyForm] { sink = sink + doc.ToString(prettyForm).size(); };
    };
    auto rapidWrite = [&](bool prettyForm) {
        return [&, prettyForm] {
            // A fresh buffer in each run puts its growth into the timing, as the own writer also
            // builds a new string each time.
            rapidjson::StringBuffer out;
            korvbench::RapidWrite(rdoc, prettyForm, out);
            sink = sink + out.GetSize();
        };
    };
    const auto writeCompact = korvbench::BestOfAlternating(kRounds, oursWrite(false), rapidWrite(false));
    const auto writePretty = korvbench::BestOfAlternating(kRounds, oursWrite(true), rapidWrite(true));

    std::printf("document: %.1f MB compact, %.1f MB pretty (UTF-8)%s\n", mbCompact, mbPretty,
                ok ? "" : "  PARSE FAILED");
    std::printf("rates in MB of UTF-8 text per second, best of %d alternating runs\n", kRounds);
    PrintRates("parse compact", mbCompact, parseCompact);
    PrintRates("parse pretty", mbPretty, parsePretty);
    std::printf("dropping the compact tree: ours %.1f ms, rapidjson %.1f ms\n", oursFree * 1000, theirsFree * 1000);
    PrintRates("write compact", mbCompact, writeCompact);
    PrintRates("write pretty", mbPretty, writePretty);
}

static korvbench::Register reg(L"json", &Run);

}  // namespace
