// The note panel over 10,000 notes: rebuilding its rows from the store, one
// keystroke in its search field (the list filtered again) and one full paint
// of the list.
#include "Bench.h"
#include "BenchNotes.h"

#include "fw/MemoryDc.h"
#include "notes/panel/NotePanel.h"
#include "support/TempDir.h"

#include <cstdio>

namespace {

constexpr int kNotes = 10000;
constexpr int kRounds = 5;

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

void Run() {
    korvtest::TempDir dir;
    const std::wstring folder = dir / L"area";
    // Size 0 asks for the mixed lengths, so the rows come from short and long notes alike.
    if (!korvbench::WriteNoteFiles(folder, kNotes, 0)) {
        std::printf("  note files not written\n");
        return;
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KorvBenchNotePanelHost";
    RegisterClassW(&wc);
    const HWND host = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 700, 900, nullptr, nullptr,
                                      wc.hInstance, nullptr);
    korv::CNotePanel panel;
    if (!host || !panel.Create(host, 4001, folder, {})) {
        std::printf("  panel not created\n");
        if (host) DestroyWindow(host);
        return;
    }
    // A popup without a border has a client area as large as its window, so the panel fills the
    // host. The client rectangle read below, and with it the painted area, follows from this size.
    MoveWindow(panel.Hwnd(), 0, 0, 700, 900, TRUE);
    const double rebuild = korvbench::BestSeconds(kRounds, [&] { panel.RebuildRows(); });
    const HWND search = panel.Field(korv::CNotePanel::kSearchId);
    // Each round types one more letter after "aufgab"; the change notification filters.
    double keystroke = 1e30;
    for (int r = 0; r < kRounds; ++r) {
        // Setting the shorter text filters too, but outside the timed call. It also gives the next
        // call a real change to report.
        SetWindowTextW(search, L"aufgab");
        keystroke = std::min(keystroke, korvbench::TimeOnce([&] { SetWindowTextW(search, L"aufgabe"); }));
    }
    // Read while "aufgabe" is still in the field. The line after it empties the search, so that
    // the paint below draws the unfiltered list.
    const size_t hits = panel.List().Visible().size();
    SetWindowTextW(search, L"");
    RECT client{};
    GetClientRect(panel.Hwnd(), &client);
    fw::MemoryDc dib(client.right, client.bottom);
    const double paint = korvbench::BestSeconds(kRounds, [&] {
        // PaintList may leave fonts, colours or a clip region selected. Saving and restoring the
        // context starts each round from the same state.
        const int saved = SaveDC(dib.Hdc());
        panel.PaintList(dib.Hdc());
        RestoreDC(dib.Hdc(), saved);
        // GDI collects drawing calls in a batch. The flush makes them finish inside the timed part
        // instead of in a later round.
        GdiFlush();
    });
    std::printf(
        "  note panel of %d notes: RebuildRows %.1f ms, one filter keystroke %.1f ms (%zu hits), "
        "full list paint %.2f ms\n",
        kNotes, rebuild * 1000, keystroke * 1000, hits, paint * 1000);
    // The panel goes before its parent, since destroying the host would take the child window with
    // it.
    panel.Destroy();
    DestroyWindow(host);
}

korvbench::Register reg(L"note-panel", Run);

}  // namespace
