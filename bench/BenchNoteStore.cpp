// The note store over one folder of 10,000 notes of 2 KB: opening it, one
// edit saved with its version, and the sorted list. Beside them the shapes a
// fuzzer found: a note of 20,000 tags in its tags line, and a body of 20,000
// hashtags made into a list row.
#include "Bench.h"
#include "support/TempDir.h"
#include "BenchNotes.h"

#include "core/FileUtil.h"
#include "notes/panel/NoteListModel.h"
#include "notes/store/NoteFrontMatter.h"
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
        // A new store in each round, so that every round loads the folder from the start. The
        // count printed below shows whether all the notes arrived.
        korv::NoteStore store;
        store.Open(folder);
        loaded = store.List(false).size();
    });
    std::printf("NoteStore::Open, %zu notes of 2 KB: %.1f ms\n", loaded, open * 1000);

    // A second store that stays open for the edits and the sorted list, so that loading is not
    // part of their figures.
    korv::NoteStore store;
    store.Open(folder);
    korv::NoteHistory history;
    history.Configure(folder + L"\\Verlauf", 20, 0);
    int round = 0;
    int failures = 0;
    const double put = korvbench::BestSeconds(20, [&] {
        // A copy, since the old version is still needed for the history after the edit is made.
        // WriteNoteFiles has written "n0" to "n9999", so "n42" exists and the result can be
        // dereferenced.
        const korv::Note previous = *store.Get(L"n42");
        korv::Note edited = previous;
        // The counter makes the text differ in each round, so Put gets a real change. The edits
        // build on each other: after 20 rounds the note ends with "Neue Zeile 1" to "Neue Zeile
        // 20".
        edited.body += L"\nNeue Zeile " + std::to_wstring(++round);
        // The previous version goes into the history before Put replaces the note.
        history.Save(previous, korv::NoteNow(), false);
        // Failures are counted and named in the output, because the time of a save that failed
        // says nothing about saving.
        if (store.Put(edited, false) != korv::NoteStore::kSaved) ++failures;
    });
    std::printf("NoteStore::Put with history save: %.2f ms%s\n", put * 1000, failures ? " (saves failed)" : "");

    size_t listed = 0;
    const double list = korvbench::BestSeconds(10, [&] { listed = store.List(false).size(); });
    std::printf("NoteStore::List of %zu: %.2f ms\n", listed, list * 1000);

    constexpr int kManyTags = 20000;
    const std::wstring tagged = dir + L"\\tagged";
    std::wstring tagsLine = L"---\ntags: ";
    std::wstring hashtags;
    for (int i = 0; i < kManyTags; ++i) {
        const std::wstring tag = L"Schlagwort" + std::to_wstring(i);
        // The separator is left out before the first tag, which gives "tags: Schlagwort0,
        // Schlagwort1" and so on in one line. The same tags are collected as hashtags for the list
        // row further down.
        tagsLine += (i ? L", " : L"") + tag;
        hashtags += L"#" + tag + L" ";
    }
    tagsLine += L"\n---\nText";
    if (!korv::WriteFileAtomic(tagged + L"\\many.md", tagsLine)) {
        std::printf("could not write the tagged note\n");
        return;
    }
    size_t tags = 0;
    const double many = korvbench::BestSeconds(3, [&] {
        korv::NoteStore one;
        one.Open(tagged);
        // The note is asked for by its file name without the extension. If it is missing the count
        // is 0, and a count below 20,000 shows tags that were lost.
        tags = one.Get(L"many") ? one.Get(L"many")->tags.size() : 0;
    });
    std::printf("NoteStore::Open, one note of %zu tags in its tags line: %.1f ms\n", tags, many * 1000);

    // Built in memory without a file, so the figure holds the making of the row and no reading
    // from disk.
    korv::Note body;
    body.id = L"hashtags";
    body.body = hashtags;
    body.modified = 1;
    size_t rowTags = 0;
    const double row = korvbench::BestSeconds(3, [&] {
        // A fresh model in each round, so no row is carried over from the round before.
        korv::NoteListModel model;
        model.Rebuild({body}, {}, L"modified", nullptr);
        rowTags = model.Rows().empty() ? 0 : model.Rows().front().tagList.size();
    });
    std::printf("note list row of a body of %zu hashtags: %.1f ms\n", rowTags, row * 1000);
}

}  // namespace

static korvbench::Register reg(L"notes-store", &Run);
