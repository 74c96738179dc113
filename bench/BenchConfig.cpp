// Load and save of a large configuration: 100 areas of 5 tabs with 200 items
// each, in a temporary folder, beside RapidJSON reading and writing the same
// file. The goals: a load within 1.2 times RapidJSON's, a save within its time.
#include "Bench.h"
#include "RapidJsonRef.h"

#include "core/FileUtil.h"

#include "core/config/Config.h"
#include "core/config/ConfigLoad.h"

#include "fw/Win32.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Generates a configuration in memory, saves it as JSON and times load and save against the
// reference library in alternation. Run then repeats the work step by step, each step feeding the
// next, to show where the time goes. RunHuge times one load and the two saves that follow it on a
// much larger document. Each bench first saves the file that its loads then read. A failure does
// not stop a run: it is kept in one flag that adds FAILED to the printed result.
constexpr int kAreas = 100;
constexpr int kTabs = 5;
constexpr int kItems = 200;
constexpr int kRounds = 5;

// `padded` pads the file names to lengths that differ from item to item.
korv::Config BigConfig(int areas = kAreas, int tabs = kTabs, int itemsPerTab = kItems, bool padded = false) {
    korv::Config c;
    for (int a = 0; a < areas; ++a) {
        korv::AreaCfg area;
        area.id = L"area-" + std::to_wstring(a + 1);
        area.title = L"Bereich " + std::to_wstring(a + 1);
        for (int t = 0; t < tabs; ++t) {
            korv::AreaTab tab;
            tab.title = L"Tab " + std::to_wstring(t + 1);
            for (int i = 0; i < itemsPerTab; ++i) {
                // 7 and 61 share no factor, so 61 consecutive items get 61 different paddings from
                // 0 to 60. In tab 0, item 1 gets 7 characters, item 8 gets 56, and item 9 wraps to
                // 63 % 61 = 2.
                const size_t pad = padded ? static_cast<size_t>((i * 7 + t) % 61) : 0;
                tab.items.push_back(L"C:\\Users\\bench\\Desktop\\Ordner " + std::to_wstring(a) + L"\\Datei " +
                                    std::wstring(pad, L'x') + std::to_wstring(t) + L"-" + std::to_wstring(i) + L".txt");
            }
            // Needs at least one item per tab, as front() of an empty list is undefined, and has
            // to run before the tab is moved into the area.
            tab.SetDisplayName(tab.items.front(), L"Erste Datei");
            area.tabs.push_back(std::move(tab));
        }
        c.areas.push_back(std::move(area));
    }
    c.EnsureDefaultProfile();
    return c;
}

uint64_t FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool ReadBytes(const std::wstring& path, std::string& out) {
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    DWORD got = 0;
    bool ok = GetFileSizeEx(h, &size) != 0;
    if (ok) {
        out.resize(static_cast<size_t>(size.QuadPart));
        // A short read counts as a failure, so callers do not parse a truncated buffer. After a
        // failure `out` may already be resized, and its content means nothing.
        ok = ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &got, nullptr) && got == out.size();
    }
    CloseHandle(h);
    return ok;
}

bool WriteBytes(const std::wstring& path, const char* data, size_t size) {
    // CREATE_ALWAYS empties the file of the previous round, so each round writes it from the
    // start.
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
    CloseHandle(h);
    return ok;
}

// Counts the current areas only, not areas stored inside profiles. The default sizes give 100 * 5
// * 200 = 100,000.
size_t ItemCount(const korv::Config& c) {
    size_t items = 0;
    for (const auto& a : c.areas)
        for (const auto& t : a.tabs)
            items += t.items.size();
    return items;
}

void Run() {
    const korvtest::TempDir temp;
    const std::wstring& dir = temp.Path();
    const std::wstring path = dir + L"\\config.json";
    const std::wstring rapidPath = dir + L"\\rapid.json";

    const korv::Config big = BigConfig();
    bool ok = big.Save(path);
    // Parsed once outside the timing, so the reference save below measures only serializing and
    // writing.
    rapidjson::Document rdoc;
    {
        std::string bytes;
        ok = ReadBytes(path, bytes) && korvbench::RapidParse(bytes, rdoc) && ok;
    }

    size_t items = 0;
    const auto load = korvbench::BestOfAlternating(
        kRounds,
        [&] {
            // Local to the callable, so freeing the configuration is part of the load, as freeing
            // the document is on the other side.
            korv::Config loaded;
            // The call stands left of `&& ok` so that it still runs after an earlier failure; the
            // reverse order would skip the work and time nothing.
            ok = korv::LoadConfigFile(path, loaded) && ok;
            items = ItemCount(loaded);
        },
        [&] {
            std::string bytes;
            rapidjson::Document d;
            ok = ReadBytes(path, bytes) && korvbench::RapidParse(bytes, d) && ok;
        });
    const auto save = korvbench::BestOfAlternating(
        kRounds, [&] { ok = big.Save(path) && ok; },
        [&] {
            rapidjson::StringBuffer out;
            korvbench::RapidWrite(rdoc, true, out);
            // Goes to a file of its own, so config.json keeps the text our own save wrote.
            ok = WriteBytes(rapidPath, out.GetString(), out.GetSize()) && ok;
        });

    // Where our time goes, step by step.
    korv::JsonValue root;
    korv::Config parsed;
    std::string bytes;
    std::string text;
    // The start values lie far above any real time, so the first round replaces them.
    double stepBytes = 1e30, stepParse = 1e30, stepFrom = 1e30, stepTo = 1e30, stepWrite = 1e30, stepFile = 1e30;
    double stepTake = 1e30, stepDropCopied = 1e30, stepDropTaken = 1e30, stepDropConfig = 1e30;
    for (int r = 0; r < kRounds; ++r) {
        stepBytes = std::min(stepBytes, korvbench::TimeOnce([&] { ok = korv::ReadFileBytes(path, bytes) && ok; }));
        stepParse = std::min(stepParse, korvbench::TimeOnce([&] { ok = korv::JsonParseUtf8(bytes, root) && ok; }));
        // The reader that copies from a kept document, then the loader's own
        // that moves the items out of the one it drops.
        stepFrom = std::min(stepFrom, korvbench::TimeOnce([&] { ok = korv::Config::FromJson(root, parsed) && ok; }));
        // The copying reader left this document whole, so this is the cost of freeing all of it,
        // for comparison with the drop after the move.
        stepDropCopied = std::min(stepDropCopied, korvbench::TimeOnce([&] { root = korv::JsonValue(); }));
        stepDropConfig = std::min(stepDropConfig, korvbench::TimeOnce([&] { parsed = korv::Config(); }));
        // Parsed again outside the timing: the root was just emptied, and the moving reader needs
        // a full document to consume.
        ok = korv::JsonParseUtf8(bytes, root) && ok;
        stepTake = std::min(stepTake,
                            korvbench::TimeOnce([&] { ok = korv::Config::FromJson(std::move(root), parsed) && ok; }));
        stepDropTaken = std::min(stepDropTaken, korvbench::TimeOnce([&] { root = korv::JsonValue(); }));
        // Emptied outside the timing, so the next round's FromJson starts on an empty
        // configuration and is not charged for freeing this one.
        parsed = korv::Config();
        stepTo = std::min(stepTo, korvbench::TimeOnce([&] { root = big.ToJson(); }));
        stepWrite = std::min(stepWrite, korvbench::TimeOnce([&] { text = root.ToUtf8(true); }));
        stepFile = std::min(stepFile, korvbench::TimeOnce([&] { ok = korv::WriteBytesAtomic(path, text) && ok; }));
    }

    std::printf("areas %d, tabs %d, items %zu, file %llu bytes%s\n", kAreas, kAreas * kTabs, items,
                static_cast<unsigned long long>(FileSize(path)), ok ? "" : " (FAILED)");
    std::printf("best of %d alternating runs\n", kRounds);
    // Ours is the first of the pair and the reference the second, both in seconds. 60 ms against
    // 50 ms gives a ratio of 1.20, just at the goal; lower is better.
    std::printf("load %7.1f ms   rapidjson read+parse %7.1f ms   ratio %.2f (goal 1.2)\n", load.first * 1000,
                load.second * 1000, load.first / load.second);
    std::printf("save %7.1f ms   rapidjson write+file %7.1f ms   ratio %.2f (goal 1.0)\n", save.first * 1000,
                save.second * 1000, save.first / save.second);
    std::printf("load steps: bytes %.1f, parse of the UTF-8 %.1f, FromJson %.1f ms\n", stepBytes * 1000,
                stepParse * 1000, stepFrom * 1000);
    std::printf(
        "load steps: FromJson moving the items %.1f, freeing the document %.1f (after copying %.1f), "
        "freeing the configuration %.1f ms\n",
        stepTake * 1000, stepDropTaken * 1000, stepDropCopied * 1000, stepDropConfig * 1000);
    std::printf("save steps: ToJson %.1f, ToUtf8 %.1f, atomic write %.1f ms\n", stepTo * 1000, stepWrite * 1000,
                stepFile * 1000);
}

// About 200 MB on disk, with paths of many lengths: the shape of a document
// whose first save after loading was reported to take a minute under Wine.
constexpr int kHugeAreas = 100;
constexpr int kHugeTabs = 5;
// With the two counts above this makes 100 * 5 * 4500 = 2,250,000 items.
constexpr int kHugeItems = 4500;

void RunHuge() {
    const korvtest::TempDir temp;
    const std::wstring& dir = temp.Path();
    const std::wstring path = dir + L"\\config.json";

    bool ok = true;
    // The configuration is a temporary inside the callable, so the time covers building, saving
    // and freeing it, and it is gone before the load begins.
    const double firstSave =
        korvbench::TimeOnce([&] { ok = BigConfig(kHugeAreas, kHugeTabs, kHugeItems, true).Save(path) && ok; });
    korv::Config loaded;
    const double load = korvbench::TimeOnce([&] { ok = korv::LoadConfigFile(path, loaded) && ok; });
    std::printf("items %zu, file %.1f MB%s\n", ItemCount(loaded), FileSize(path) / (1024.0 * 1024.0),
                ok ? "" : " (FAILED)");
    std::printf("build and save %.2f s, load %.2f s\n", firstSave, load);
    // Both rounds save the same unchanged configuration, so a gap between their times is a cost
    // that only the first save after a load pays.
    for (int r = 1; r <= 2; ++r) {
        korv::JsonValue doc;
        const double toJson = korvbench::TimeOnce([&] { doc = loaded.ToJson(); });
        std::string text;
        const double toString = korvbench::TimeOnce([&] { text = doc.ToUtf8(true); });
        const double write = korvbench::TimeOnce([&] { ok = korv::WriteBytesAtomic(path, text) && ok; });
        // Assigning an empty value frees the whole tree here, where it is timed, and not unseen at
        // the end of the round.
        const double drop = korvbench::TimeOnce([&] { doc = korv::JsonValue(); });
        std::printf("save %d after the load: ToJson %.2f s, ToUtf8 %.2f s, write %.2f s, freeing %.2f s%s\n", r, toJson,
                    toString, write, drop, ok ? "" : " (FAILED)");
    }
}

}  // namespace

static korvbench::Register reg(L"config", &Run);
// Slow and large: runs only when named.
static korvbench::Register regHuge(L"config-huge", &RunHuge, true);
