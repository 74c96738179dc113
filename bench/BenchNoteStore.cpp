// The note store over one folder of 10,000 notes of 2 KB: opening it, one
// edit saved with its version, and the sorted list.
#include "Bench.h"
#include "support/TempDir.h"
#include "BenchNotes.h"

#include "notes/store/NoteHistory.h"
#include "notes/store/NoteStore.h"

#include <cstdio>

namespace {

constexpr int kNotes = 10000;
constexpr size_t kBodySize = 2048;

void Run() {
    const korvtest::TempDir temp;
    const std::wstring& dir = temp.Path();
    const std::wstring folder = dir + L"\\area1";
    if (!korvbench::WriteNoteFiles(folder, kNotes, kBodySize)) {
        std::printf("could not write the notes\n");
        return;
    }

    size_t loaded = 0;
    const double open = korvbench::BestSeconds(3, [&] {
        korv::NoteStore store;
        store.Open(folder);
        loaded = store.List(false).size();
    });
    std::printf("NoteStore::Open, %zu notes of 2 KB: %.1f ms\n", loaded, open * 1000);

    korv::NoteStore store;
    store.Open(folder);
    korv::NoteHistory history;
    history.Configure(folder + L"\\Verlauf", 20, 0);
    int round = 0;
    int failures = 0;
    const double put = korvbench::BestSeconds(20, [&] {
        const korv::Note previous = *store.Get(L"n42");
        korv::Note edited = previous;
        edited.body += L"\nNeue Zeile " + std::to_wstring(++round);
        history.Save(previous, korv::NoteNow(), false);
        if (store.Put(edited, false) != korv::NoteStore::kSaved) ++failures;
    });
    std::printf("NoteStore::Put with history save: %.2f ms%s\n", put * 1000, failures ? " (saves failed)" : "");

    size_t listed = 0;
    const double list = korvbench::BestSeconds(10, [&] { listed = store.List(false).size(); });
    std::printf("NoteStore::List of %zu: %.2f ms\n", listed, list * 1000);
}

}  // namespace

static korvbench::Register reg(L"notes-store", &Run);
