// One snippets area of 1,000 snippets in twelve groups: a full paint of the
// area (the snippets parsed, the rows built and the visible ones drawn), in
// the normal view and with a search typed.
#include "Bench.h"
#include "BenchAreaRecord.h"

#include "area/AreaWnd.h"
#include "areahost/AreaMessages.h"
#include "core/config/Snippet.h"
#include "fw/MemoryDc.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t kSnippets = 1000;
constexpr int kPaints = 20;

// Each field follows from the index, so the runs compare like with like. Every fifth snippet has
// no group; since 5 and 12 share no factor, the rest still fill all twelve groups. Snippet 7 lands
// in "Gruppe 7" and is protected, while the favorites (0, 25, 50 and so on) are multiples of five
// and so have no group.
std::wstring SnippetText() {
    std::vector<korv::Snippet> list;
    for (size_t i = 0; i < kSnippets; ++i) {
        korv::Snippet s;
        s.title = L"Baustein " + std::to_wstring(i);
        s.group = i % 5 == 0 ? L"" : L"Gruppe " + std::to_wstring(i % 12);
        s.keywords = L"Brief, Antwort" + std::to_wstring(i % 40);
        s.text = L"Sehr geehrte Damen und Herren,\nvielen Dank f\u00fcr Ihre Nachricht.\nNummer " + std::to_wstring(i);
        s.favorite = i % 25 == 0;
        s.isProtected = i % 50 == 7;
        list.push_back(std::move(s));
    }
    return korv::SnippetsToText(list);
}

void Run() {
    korv::AreaCfg cfg =
        korvbench::AreaRecord(L"bench-snippets", L"Textbausteine", RECT{60, 60, 380, 660}, korv::AreaTab{});
    cfg.kind = L"snippets";
    cfg.snippetText = SnippetText();
    CAreaWnd area;
    if (!area.CreateArea(cfg, nullptr, 0)) {
        std::printf("  area not created\n");
        return;
    }
    RECT client{};
    GetClientRect(area.Hwnd(), &client);
    fw::MemoryDc dib(client.right, client.bottom);
    // Painted once untimed, so that work needed only by a first paint stays out of both series.
    area.PaintArea(dib.Hdc(), client, PaintMode::Normal);
    GdiFlush();
    const double normal = korvbench::BestSeconds(kPaints, [&] {
        area.PaintArea(dib.Hdc(), client, PaintMode::Normal);
        // GDI may batch drawing calls; flushing inside the timed part makes their cost count.
        GdiFlush();
    });
    // The control gets its text through a sent message, so the query is in place before the second
    // series starts.
    SetDlgItemTextW(area.Hwnd(), korv::area::kSnippetSearchId, L"nummer 7");
    const double search = korvbench::BestSeconds(kPaints, [&] {
        area.PaintArea(dib.Hdc(), client, PaintMode::Normal);
        GdiFlush();
    });
    std::printf("  full paint of a %ldx%ld snippets area of %zu snippets: %.3f ms, with a search typed %.3f ms\n",
                client.right, client.bottom, kSnippets, normal * 1000, search * 1000);
}

korvbench::Register reg(L"snippet-area", Run);

}  // namespace
