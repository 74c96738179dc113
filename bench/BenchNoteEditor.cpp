// The note editor's Markdown styling on a long note: the whole pass after
// loading, and the restyle after one character typed in the middle. Beside
// them the line rules alone, without the control, show where the time goes.
// Last, the shape a fuzzer found: one line of 200,000 '[' styled and hit by
// a Ctrl+click.
#include "Bench.h"

#include "core/FileUtil.h"
#include "fw/OleScope.h"
#include "notes/panel/NoteEditCommands.h"
#include "notes/panel/NotePanel.h"
#include "notes/store/MarkdownLines.h"
#include "notes/store/NoteFrontMatter.h"
#include "notes/store/NoteLinks.h"
#include "support/TempDir.h"

#include <richedit.h>

#include <cstdio>

namespace {

// About 200,000 characters of everyday Markdown: headings, paragraphs with
// emphasis, code and links, lists, task lists, quotes and now and then a
// fenced block.
std::wstring LongMarkdown() {
    std::wstring text;
    for (int i = 0; text.size() < 199000; ++i) {
        const std::wstring n = std::to_wstring(i);
        std::wstring part;
        switch (i % 8) {
            case 0:
                part = L"## Abschnitt " + n + L"\n";
                break;
            case 1:
                part = L"Ein Absatz mit **fettem** Text, *kursiv* und `code " + n +
                       L"` sowie [Link](https://example.org/" + n + L") und www.example.de/x" + n + L".\n";
                break;
            case 2:
                part = L"- Punkt " + n + L"\n  - Unterpunkt mit _Betonung_\n";
                break;
            case 3:
                part = L"- [ ] offene Aufgabe " + n + L"\n- [x] erledigt " + n + L"\n";
                break;
            case 4:
                part = L"> Zitat " + n + L" ~~alt~~\n";
                break;
            case 5:
                part = i % 40 == 5 ? L"```\nint x = " + n + L";\n```\n" : L"1. Schritt " + n + L"\n";
                break;
            case 6:
                part = L"Datei: [Plan](C:\\Daten\\plan" + n + L".txt)\n";
                break;
            default:
                part = L"Noch eine Zeile einfacher Text, die etwas l\u00e4nger ist als die anderen " + n + L"\n";
                break;
        }
        text += part;
    }
    text.resize(199000);
    return text;
}

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

void Run() {
    const fw::OleScope ole;
    const korvtest::TempDir temp;
    const std::wstring folder = temp / L"area";
    korv::EnsureDirectory(folder);
    korv::Note note;
    note.id = L"longnote0001";
    note.title = L"Lang";
    note.body = LongMarkdown();
    note.created = note.modified = 1700000000;
    if (!korv::WriteFileAtomic(folder + L"\\" + note.id + L".md", korv::NoteFrontMatter::Write(note))) {
        std::printf("could not write the note\n");
        return;
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"NoteEditorBenchHost";
    RegisterClassW(&wc);
    HWND host = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                wc.hInstance, nullptr);
    korv::CNotePanel panel;
    if (!host || !panel.Create(host, 4001, folder, {}) || !panel.NoteOpen()) {
        std::printf("could not open the note panel\n");
        if (host) DestroyWindow(host);
        return;
    }
    MoveWindow(panel.Hwnd(), 0, 0, 800, 600, TRUE);
    const std::wstring& text = note.body;
    int lines = 1;
    for (wchar_t c : text)
        lines += c == L'\n';

    int steps = 0;
    const double full = korvbench::BestSeconds(3, [&] {
        steps = 0;
        panel.RestartFormatting();
        ++steps;
        while (panel.FormattingActive()) {
            panel.FormatStep();
            ++steps;
        }
    });
    std::printf("note editor, full styling pass of %zu characters in %d lines: %.0f ms in %d slices\n", text.size(),
                lines, full * 1000, steps);

    // The line rules and the link walk alone, without the control.
    size_t spans = 0;
    const double rules = korvbench::BestSeconds(3, [&] {
        spans = 0;
        bool inFence = false;
        for (const std::wstring& line : korv::SplitTextLines(text)) {
            spans += korv::MarkdownLineSpans(line, inFence).size();
            spans += korv::FindLinksInText(line).size();
        }
    });
    std::printf("  of which line rules and links alone: %.1f ms for %zu spans (the rest is the control's formatting)\n",
                rules * 1000, spans);

    // One line's formatting calls near the start and near the end of the note.
    const auto lineCost = [&](size_t at) {
        const int a = korv::LineStartAt(text, static_cast<int>(at));
        const int b = korv::LineEndAt(text, a);
        return korvbench::BestSeconds(5, [&] { panel.StyleLines(text, a, b); });
    };
    std::printf("  one line restyled near the start %.2f ms, in the middle %.2f ms, near the end %.2f ms\n",
                lineCost(100) * 1000, lineCost(text.size() / 2) * 1000, lineCost(text.size() - 100) * 1000);

    HWND editor = panel.Field(korv::CNotePanel::kEditorId);
    const int middle = static_cast<int>(text.find(L'\n', text.size() / 2));
    const double typed = korvbench::BestSeconds(5, [&] {
        panel.SetEditorSelection(middle, middle);
        SendMessageW(editor, WM_CHAR, L'x', 1);
    });
    std::printf("note editor, one character typed in the middle and its line restyled: %.2f ms\n", typed * 1000);
    const std::wstring now = panel.GetEditorText();
    const double read = korvbench::BestSeconds(5, [&] { (void)panel.GetEditorText(); });
    const double diff = korvbench::BestSeconds(5, [&] { (void)korv::FindChangedLines(text, now); });
    const double fence = korvbench::BestSeconds(5, [&] { (void)korv::FenceStateAt(now, middle); });
    std::printf("  of which reading the text %.2f ms, finding the changed lines %.2f ms, the fence state %.2f ms\n",
                read * 1000, diff * 1000, fence * 1000);

    const std::wstring brackets(200000, L'[');
    const double lineRules = korvbench::BestSeconds(3, [&] {
        bool inFence = false;
        spans = korv::MarkdownLineSpans(brackets, inFence).size() + korv::FindLinksInText(brackets).size();
    });
    std::printf("one line of %zu '[': line rules and links %.1f ms\n", brackets.size(), lineRules * 1000);
    panel.SetEditorText(brackets);
    // Once each: the control takes long over one paragraph this size.
    const double styled =
        korvbench::BestSeconds(1, [&] { panel.StyleLines(brackets, 0, static_cast<int>(brackets.size())); });
    // What the control alone takes for the one format call that resets the line.
    CHARFORMAT2W plain{};
    plain.cbSize = sizeof(plain);
    plain.dwMask = CFM_BOLD | CFM_COLOR;
    const double control = korvbench::BestSeconds(1, [&] {
        CHARRANGE all{0, static_cast<LONG>(brackets.size())};
        SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
        SendMessageW(editor, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&plain));
    });
    korv::LinkSpan link;
    // A point on the line's first characters: the hit test walks the whole line.
    const double hit = korvbench::BestSeconds(3, [&] { (void)panel.LinkAt({5, 5}, link); });
    std::printf(
        "  in the editor: styled %.1f ms (one format call of the control alone %.1f ms), one Ctrl+click hit "
        "test %.1f ms\n",
        styled * 1000, control * 1000, hit * 1000);
    panel.Destroy();
    DestroyWindow(host);
}

}  // namespace

static korvbench::Register reg(L"note-editor", &Run);
