// Notes coming in: 5000 Markdown files imported into a notes area through its
// panel, then the same files again, which are all taken for duplicates.
#include "Bench.h"
#include "BenchNotes.h"
#include "support/TempDir.h"

#include "core/FileUtil.h"
#include "fw/MessageBoxSeam.h"
#include "notes/panel/NotePanel.h"
#include "notes/store/NoteExport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The finished list's size is printed beside this count, so a listing that comes back shorter than
// the folder shows in the output.
constexpr int kFiles = 5000;

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

void RunImport() {
    // Declared first and so destroyed last, after the panel that works in the area folder below
    // it.
    const korvtest::TempDir temp;
    const std::wstring in = temp / L"in";
    const std::wstring area = temp / L"area";
    if (!korv::EnsureDirectory(in) || !korv::EnsureDirectory(area)) return;
    // The number goes into the file name, the title and the heading of the body, so no two files
    // are alike and the first import meets no duplicates among them.
    for (int i = 0; i < kFiles; ++i)
        korv::WriteFileAtomic(
            in + L"\\Notiz " + std::to_wstring(i) + L".md",
            L"---\ntitle: Notiz " + std::to_wstring(i) + L"\ntags: [bench]\n---\n" + korvbench::NoteBenchBody(i, 2000));
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KorvBenchImportHost";
    RegisterClassW(&wc);
    HWND host =
        CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, wc.hInstance, nullptr);
    std::wstring summary;
    // An import reports through a message box. The seam answers it with IDOK, so the run does not
    // wait for a user, and keeps the first line of the text. Without a line break find returns
    // npos and substr takes the whole text.
    fw::MessageBoxSeam boxes([&](HWND, const std::wstring& text, const std::wstring&, UINT) {
        summary = text.substr(0, text.find(L'\n'));
        return IDOK;
    });
    {
        // The inner block ends the panel's life before its host window is destroyed.
        korv::CNotePanel panel;
        korv::NotePanelOptions options;
        options.noteHistoryCount = 0;
        if (!host || !panel.Create(host, 4001, area, options)) {
            std::printf("notes-import: the panel could not be created\n");
            return;
        }
        std::vector<std::wstring> paths;
        const double list = korvbench::TimeOnce([&] { paths = korv::ListImportFiles(in, 4, 5000); });
        std::printf("ListImportFiles of a folder of %d files: %.0f ms, %zu files\n", kFiles, list * 1000, paths.size());
        // Timed once and not as the best of several runs: the first import fills the area, so a
        // repeat would measure duplicates instead.
        const double first = korvbench::TimeOnce([&] { panel.ImportPaths(paths); });
        std::printf("Import of %zu files into an empty area: %.0f ms (%.2f ms a file); %ls\n", paths.size(),
                    first * 1000, first * 1000 / static_cast<double>(paths.size()), summary.c_str());
        // The same paths as before, and the box of this run overwrites the summary. The first
        // summary therefore has to be printed before this call.
        const double again = korvbench::TimeOnce([&] { panel.ImportPaths(paths); });
        std::printf("The same %zu files again, all duplicates: %.0f ms; %ls\n", paths.size(), again * 1000,
                    summary.c_str());
        panel.Destroy();
    }
    DestroyWindow(host);
}

}  // namespace

static korvbench::Register imported(L"notes-import", &RunImport);
