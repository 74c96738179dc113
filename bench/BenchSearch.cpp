// The search over a desktop of many placed items.
// "search-dialog": the real search dialog over 20,000 rows, timed per typed
// character (search, list refill and the repaint of the visible rows); the
// goal is 16 ms per character. Beside it the search of the rows alone.
// "search-rows": BuildSearchRows over 20,000 existing files in 40 areas of
// two configurations and a desktop folder of 200 entries.
#include "Bench.h"
#include "BenchNotes.h"

#include "app/SearchRows.h"
#include "core/FileUtil.h"
#include "dialogs/main/SearchDlg.h"
#include "fw/DialogSeam.h"
#include "fw/Win32.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 20000;
constexpr int kAreas = 40;
constexpr int kDesktopEntries = 200;

const wchar_t* const kKinds[] = {L"Rechnung",     L"Angebot", L"Vertrag", L"Protokoll", L"Foto",
                                 L"Präsentation", L"Notiz",   L"Bericht", L"Tabelle",   L"Brief"};
const wchar_t* const kClients[] = {L"Müller", L"Schäfer",   L"Öztürk", L"Weiß",  L"Berger",
                                   L"Krämer", L"Lindqvist", L"Dubois", L"Nowak", L"García"};
const wchar_t* const kEndings[] = {L".pdf", L".docx", L".xlsx", L".jpg", L".lnk"};

std::wstring ItemName(int i) {
    return std::wstring(kKinds[i % 10]) + L" " + kClients[(i / 10) % 10] + L" " + std::to_wstring(2015 + i % 10) +
           L"-" + std::to_wstring(i) + kEndings[i % 5];
}

std::vector<korv::SearchItem> SearchRows() {
    std::vector<korv::SearchItem> rows;
    rows.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        const std::wstring name = ItemName(i);
        const std::wstring area = L"Bereich " + std::to_wstring(i % kAreas);
        rows.push_back(korv::SearchItem{
            name, L"C:\\Users\\Anna\\Documents\\Projekte\\Kunde " + std::to_wstring(i % 97) + L"\\" + name,
            L"Arbeit \u203A " + area, L"area-" + std::to_wstring(i % kAreas), L"", L""});
    }
    return rows;
}

void RunDialog() {
    const std::vector<korv::SearchItem> rows = SearchRows();
    // What a user types, one character at a time, then takes back.
    const std::wstring typed = L"rechnung muller 2019";
    std::vector<std::wstring> queries;
    for (size_t n = 1; n <= typed.size(); ++n)
        queries.push_back(typed.substr(0, n));
    for (size_t n = typed.size(); n-- > 0;)
        queries.push_back(typed.substr(0, n));

    korv::SearchResults results(rows);
    for (const wchar_t* query : {L"", L"r", L"rechnung", L"rechnung muller 2019", L"zzz"}) {
        const double best = korvbench::BestSeconds(20, [&] { results.Search(query, {}); });
        std::printf("SearchResults \"%ls\" over %d rows: %.2f ms (best of 20; %zu matches)\n", query, kItems,
                    best * 1000.0, results.Matches());
    }

    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    std::vector<double> perKey;
    std::vector<double> withPaint;
    fw::DialogSeam::Handlers handlers;
    handlers.modal = [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, korv::kSearchListId);
        UpdateWindow(list);
        for (int round = 0; round < 3; ++round) {
            for (const std::wstring& q : queries) {
                const double search =
                    korvbench::TimeOnce([&] { SetDlgItemTextW(dialog, korv::kSearchQueryId, q.c_str()); });
                const double painted = korvbench::TimeOnce([&] { UpdateWindow(list); });
                perKey.push_back(search);
                withPaint.push_back(search + painted);
            }
        }
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    fw::DialogSeam seam(handlers);
    double opened = 0;
    {
        opened = korvbench::TimeOnce([&] {
            korv::CSearchDlg dialog(rows, {}, nullptr, {});
            dialog.Run();
        });
    }
    std::sort(perKey.begin(), perKey.end());
    std::sort(withPaint.begin(), withPaint.end());
    if (perKey.empty()) {
        std::printf("the search dialog did not open\n");
        return;
    }
    std::printf("CSearchDlg over %d rows: opened, searched and closed in %.0f ms\n", kItems, opened * 1000.0);
    std::printf(
        "CSearchDlg per typed character (%zu keystrokes), search and refill: median %.1f ms, slowest %.1f ms "
        "(goal: 16 ms)\n",
        perKey.size(), perKey[perKey.size() / 2] * 1000.0, perKey.back() * 1000.0);
    std::printf(
        "CSearchDlg per typed character with the repaint of the rows in view: median %.1f ms, slowest %.1f ms\n",
        withPaint[withPaint.size() / 2] * 1000.0, withPaint.back() * 1000.0);
}

void RunRows() {
    const std::wstring base = korvbench::MakeBenchFolder(L"search-rows");
    if (base.empty()) {
        std::printf("no bench folder\n");
        return;
    }
    const std::wstring desktop = base + L"\\Desktop";
    bool ok = korv::EnsureDirectory(desktop);
    korv::Config config;
    config.profiles = {korv::Profile{L"p1", L"Arbeit", {}, {}}, korv::Profile{L"p2", L"Privat", {}, {}}};
    config.activeProfile = L"p1";
    const double made = korvbench::TimeOnce([&] {
        for (int a = 0; a < kAreas && ok; ++a) {
            const std::wstring folder = base + L"\\Bereich " + std::to_wstring(a);
            ok = korv::EnsureDirectory(folder);
            korv::AreaCfg area;
            area.id = L"area-" + std::to_wstring(a);
            area.title = L"Bereich " + std::to_wstring(a);
            area.tabs.resize(2);
            for (int i = a; i < kItems && ok; i += kAreas) {
                const std::wstring path = folder + L"\\" + ItemName(i);
                ok = korv::WriteFileAtomic(path, L"x");
                area.tabs[static_cast<size_t>(i / kAreas % 2)].items.push_back(path);
            }
            (a % 2 == 0 ? config.areas : config.profiles[1].areas).push_back(std::move(area));
        }
        for (int i = 0; i < kDesktopEntries && ok; ++i)
            ok = korv::WriteFileAtomic(desktop + L"\\Desktop " + std::to_wstring(i) + L".txt", L"x");
    });
    std::printf("%d files in %d areas and %d desktop entries made in %.1f s\n", kItems, kAreas, kDesktopEntries, made);
    if (ok) {
        size_t rows = 0;
        const double best = korvbench::BestSeconds(3, [&] { rows = korv::BuildSearchRows(config, {desktop}).size(); });
        std::printf("BuildSearchRows: %zu rows in %.1f ms (%.0f rows/s, best of 3)\n", rows, best * 1000.0,
                    rows / best);
    } else {
        std::printf("cannot make the files\n");
    }
    korvbench::RemoveTree(base);
}

}  // namespace

static korvbench::Register dialogReg(L"search-dialog", &RunDialog);
static korvbench::Register rowsReg(L"search-rows", &RunRows);
