// Parse and write throughput of the JSON value on a large configuration-like
// document. Figures are in MB of UTF-8 text per second.
#include "fw/Win32.h"

#include "Bench.h"
#include "core/Json.h"

#include <cstdio>
#include <string>

namespace {

using korv::JsonValue;

constexpr size_t kTargetBytes = 10u * 1024u * 1024u;
constexpr int kRounds = 3;

size_t Utf8Size(const std::wstring& text) {
    if (text.empty()) return 0;
    return static_cast<size_t>(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr));
}

JsonValue MakeItem(int n) {
    JsonValue item;
    item.Set(L"path", JsonValue::MakeString(L"C:\\Users\\J\u00fcrgen\\Dokumente\\Gr\u00fc\u00dfe \"" +
                                            std::to_wstring(n) + L"\"\\B\u00fcro\\Datei " + std::to_wstring(n) +
                                            L".txt"));
    item.Set(L"name", JsonValue::MakeString(L"\u00c4nderung " + std::to_wstring(n) + L"\tNotiz\nzweite Zeile"));
    item.Set(L"added", JsonValue::MakeNumber(1700000000000.0 + n * 1000.0));
    item.Set(L"pinned", JsonValue::MakeBool(n % 3 == 0));
    item.Set(L"weight", JsonValue::MakeNumber(n * 0.37));
    return item;
}

JsonValue MakeArea(int areaNo, int& itemNo) {
    JsonValue area;
    area.Set(L"id", JsonValue::MakeString(L"area-" + std::to_wstring(areaNo)));
    area.Set(L"title", JsonValue::MakeString(L"Bereich \u00dcbersicht " + std::to_wstring(areaNo)));
    area.Set(L"x", JsonValue::MakeNumber(areaNo * 17));
    area.Set(L"y", JsonValue::MakeNumber(areaNo * 11));
    area.Set(L"opacity", JsonValue::MakeNumber(0.85));
    area.Set(L"color", JsonValue::MakeNumber(0x3366CC));
    area.Set(L"rolled", JsonValue::MakeBool(false));
    JsonValue& tabs = area.Set(L"tabs", JsonValue::MakeArray());
    for (int t = 0; t < 4; ++t) {
        JsonValue& tab = tabs.Push(JsonValue::MakeObject());
        tab.Set(L"name", JsonValue::MakeString(L"Reiter " + std::to_wstring(t)));
        JsonValue& items = tab.Set(L"items", JsonValue::MakeArray());
        for (int i = 0; i < 25; ++i) items.Push(MakeItem(itemNo++));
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
    while (approx < kTargetBytes) {
        JsonValue& cfg = configs.Push(JsonValue::MakeObject());
        cfg.Set(L"id", JsonValue::MakeString(L"cfg-" + std::to_wstring(configs.Elements().size())));
        JsonValue& areas = cfg.Set(L"areas", JsonValue::MakeArray());
        for (int a = 0; a < 10; ++a) areas.Push(MakeArea(areaNo++, itemNo));
        approx += Utf8Size(cfg.ToString());
    }
    return doc;
}

void Run() {
    const JsonValue doc = MakeDocument();
    const std::wstring compact = doc.ToString(false);
    const std::wstring pretty = doc.ToString(true);
    const double mbCompact = Utf8Size(compact) / (1024.0 * 1024.0);
    const double mbPretty = Utf8Size(pretty) / (1024.0 * 1024.0);

    bool ok = true;
    const double parseCompact = korvbench::BestSeconds(kRounds, [&] {
        JsonValue v;
        ok = korv::JsonParse(compact, v) && ok;
    });
    const double parsePretty = korvbench::BestSeconds(kRounds, [&] {
        JsonValue v;
        ok = korv::JsonParse(pretty, v) && ok;
    });
    // Keeps the writes from being optimised away.
    volatile size_t sink = 0;
    const double writeCompact = korvbench::BestSeconds(kRounds, [&] { sink = sink + doc.ToString(false).size(); });
    const double writePretty = korvbench::BestSeconds(kRounds, [&] { sink = sink + doc.ToString(true).size(); });

    std::printf("document: %.1f MB compact, %.1f MB pretty (UTF-8)%s\n", mbCompact, mbPretty,
                ok ? "" : "  PARSE FAILED");
    std::printf("parse compact  %8.1f MB/s\n", mbCompact / parseCompact);
    std::printf("parse pretty   %8.1f MB/s\n", mbPretty / parsePretty);
    std::printf("write compact  %8.1f MB/s\n", mbCompact / writeCompact);
    std::printf("write pretty   %8.1f MB/s\n", mbPretty / writePretty);
}

static korvbench::Register reg(L"json", &Run);

}  // namespace
