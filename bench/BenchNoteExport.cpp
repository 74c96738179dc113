// Notes leaving the program: one long note as HTML, 10,000 notes exported as
// HTML pages into a folder, and the ZIP archive of 10,000 notes.
#include "Bench.h"
#include "support/TempDir.h"
#include "BenchNotes.h"

#include "core/FileUtil.h"
#include "notes/store/NoteExport.h"
#include "notes/store/NoteHtml.h"
#include "notes/store/ZipWriter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Generates notes and measures the ways they are turned into other formats. The converter runs
// alone on four kinds of long text, the export runs once without files and once with them, and the
// archive gets texts converted beforehand. Comparing the two export runs shows what naming and
// writing the files adds.
constexpr int kNotes = 10000;
constexpr size_t kLongNote = 200000;

// Every construct the converter knows, over and over.
std::wstring MarkupBody(size_t size) {
    const std::wstring block =
        L"## Abschnitt mit **fett** und *kursiv*\n"
        L"Ein Absatz mit `code`, ~~alt~~, _betont_ und einem [Link](https://example.org/a?b=1&c=2).\n"
        L"Zweite Zeile mit https://example.org/pfad, einer Datei [Plan](C:\\Daten\\Plan%29.md) und <Zeichen> & "
        L"\"mehr\".\n"
        L"\n- Punkt eins\n  - eingerückt mit snake_case_name\n- [x] erledigt\n- [ ] offen **wichtig**\n"
        L"1. erster\n2. zweiter\n\n> Zitat mit *Betonung*\n> zweite Zeile\n\n```\nint main() { return 0; }\n```\n---\n";
    std::wstring body;
    // Room for one block beyond the size, as the last block may run over; the text is never moved
    // while it grows.
    body.reserve(size + block.size());
    while (body.size() < size)
        body += block;
    // Cuts to the exact length, so the text may end in the middle of a construct.
    body.resize(size);
    return body;
}

// Titles repeat on purpose: notes 100, 110 and so on to 190 are all called "Thema 1", as is note
// 1, which makes 11 of them. The fixed index also gives each run the same bodies, tags and times.
std::vector<korv::Note> BenchNotes() {
    std::vector<korv::Note> notes(kNotes);
    for (int i = 0; i < kNotes; ++i) {
        korv::Note& n = notes[static_cast<size_t>(i)];
        // One title in ten repeats, so that numbered names occur as well.
        n.title = L"Notiz \u00fcber Thema " + std::to_wstring(i % 10 == 0 ? i / 100 : i);
        n.body = korvbench::NoteBenchBody(i, 3000);
        n.tags = {L"bench", L"t" + std::to_wstring(i % 13)};
        n.created = 1700000000 + i;
        n.modified = 1700000000 + i * 7;
    }
    return notes;
}

// Counts 1024 * 1024 bytes to the megabyte.
double Megabytes(uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void RunHtml() {
    const std::wstring body = MarkupBody(kLongNote);
    size_t out = 0;
    // The length is kept and printed, so the conversion has a result that is used.
    const double s = korvbench::BestSeconds(5, [&] { out = korv::MarkdownToHtml(body).size(); });
    std::printf("MarkdownToHtml of %zu characters (all constructs): %.1f ms, %zu characters of HTML\n", body.size(),
                s * 1000, out);
    const std::wstring plain = korvbench::NoteBenchBody(1, kLongNote);
    const double p = korvbench::BestSeconds(5, [&] { out = korv::MarkdownToHtml(plain).size(); });
    std::printf("MarkdownToHtml of %zu characters (words and tasks): %.1f ms\n", plain.size(), p * 1000);
    // Each '[' could open a link, but none is ever closed. A converter that searched to the end of
    // the line for every one would take quadratic time here.
    const std::wstring oneLine(kLongNote, L'[');
    const double l = korvbench::BestSeconds(3, [&] { out = korv::MarkdownToHtml(oneLine).size(); });
    std::printf("MarkdownToHtml of one line of %zu unmatched '[': %.1f ms\n", oneLine.size(), l * 1000);
    std::wstring spans;
    // The piece is 8 characters long, which is why the line below divides by 8: 200,000 characters
    // hold 25,000 spans.
    while (spans.size() < kLongNote)
        spans += L"**[ab** ";
    const double k = korvbench::BestSeconds(3, [&] { out = korv::MarkdownToHtml(spans).size(); });
    std::printf("MarkdownToHtml of one line of %zu strong spans, each with an unclosed link: %.1f ms\n",
                spans.size() / 8, k * 1000);
}

void RunExport() {
    const korvtest::TempDir temp;
    const std::wstring& dir = temp.Path();
    const std::vector<korv::Note> notes = BenchNotes();
    size_t pages = 0;
    const double convert = korvbench::TimeOnce([&] {
        // The sum of the lengths only gives the loop something to do with each page.
        for (const korv::Note& n : notes)
            pages += korv::ExportNote(n, korv::kExportHtml, false).size();
    });
    std::printf("ExportNote of %d notes as HTML pages, no files: %.0f ms\n", kNotes, convert * 1000);
    uint64_t bytes = 0;
    int failed = 0;
    const double s = korvbench::TimeOnce([&] {
        for (const korv::Note& n : notes) {
            const std::wstring base = korv::ExportFileBaseName(korv::NoteDisplayTitle(n, 80), L"Notiz");
            // The name depends on what the folder already holds, so each page has to be written
            // before the next name is asked for. Gathering the names first would give notes with
            // the same title the same path.
            const std::wstring path = korv::UniqueExportPath(dir, base, korv::ExportExtension(korv::kExportHtml));
            const std::wstring page = korv::ExportNote(n, korv::kExportHtml, false);
            bytes += korv::WideToUtf8(page).size();
            // An empty path counts as a failure and nothing is written for it.
            if (path.empty() || !korv::WriteFileAtomic(path, page)) ++failed;
        }
    });
    std::printf("Export of %d notes as HTML pages into one folder: %.0f ms (%.2f ms a note), %.1f MB, %.1f MB/s%s\n",
                kNotes, s * 1000, s * 1000 / kNotes, Megabytes(bytes), Megabytes(bytes) / s,
                failed ? " (writes failed)" : "");
    // A name that is not there, asked in the full folder: Wine's host file
    // system is case-sensitive, so it reads the whole folder to be sure.
    const double miss = korvbench::BestSeconds(20, [&] { korv::PathExists(dir + L"\\nicht da.html"); });
    std::printf("PathExists of a missing name in that folder of %d files: %.2f ms\n", kNotes, miss * 1000);
}

void RunZip() {
    const korvtest::TempDir temp;
    const std::wstring& dir = temp.Path();
    const std::vector<korv::Note> notes = BenchNotes();
    // Conversion to Markdown and UTF-8 happens here, outside the clock, so the time below is that
    // of the archive alone.
    std::vector<std::string> texts;
    std::vector<std::wstring> names;
    for (const korv::Note& n : notes) {
        texts.push_back(korv::WideToUtf8(korv::ExportNote(n, korv::kExportMarkdown, false)));
        // names.size() is read before the new name is added, so it numbers the notes from 0 and
        // keeps repeated titles apart.
        names.push_back(L"Bereich \u00e4/" + n.title + L" " + std::to_wstring(names.size()) + L".md");
    }
    uint64_t size = 0;
    bool ok = true;
    const std::wstring path = dir + L"\\Notizen-bench.zip";
    const double s = korvbench::BestSeconds(3, [&] {
        korv::ZipWriter zip;
        // Each round writes the archive anew at the same path. The first failure ends the loop and
        // skips Finish.
        ok = zip.Open(path);
        for (size_t i = 0; ok && i < notes.size(); ++i)
            ok = zip.AddEntry(names[i], texts[i], notes[i].modified);
        ok = ok && zip.Finish();
        // The size is read after Finish, when the archive is complete, and put together from its
        // two 32-bit halves.
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
            size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    });
    std::printf("ZipWriter archive of %d notes: %.0f ms, %.1f MB, %.1f MB/s%s\n", kNotes, s * 1000, Megabytes(size),
                Megabytes(size) / s, ok ? "" : " (failed)");
}

}  // namespace

// Three separate names, so each part can be run without the others.
static korvbench::Register html(L"notes-html", &RunHtml);
static korvbench::Register exported(L"notes-export", &RunExport);
static korvbench::Register zip(L"notes-zip", &RunZip);
