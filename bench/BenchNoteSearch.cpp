// Note search over 10,000 notes of mixed size in four notes areas: a query
// typed letter by letter through the panel's filter over cached search forms
// and through the notes index with snippets (ms per keystroke, warm); the
// index refresh cold and warm; the reminder refresh warm.
#include "Bench.h"
#include "support/TempDir.h"
#include "BenchNotes.h"

#include "core/FileUtil.h"
#include "notes/store/NoteFrontMatter.h"
#include "notes/store/NoteIndex.h"
#include "notes/store/NoteReminders.h"
#include "notes/store/NoteSearch.h"
#include "notes/store/NoteStore.h"

#include <cstdio>
#include <set>

namespace {

constexpr int kAreas = 4;
constexpr int kNotesPerArea = 2500;
// Two queries have two terms, and the first also has non-ASCII letters. The words come from the
// generated bodies, though in lower case. Of the last query, "z" still occurs in each "Notiz"
// heading, while "zz" and "zzz" occur nowhere, so it ends as a search without hits.
const wchar_t* const kQueries[] = {L"stra\u00dfe k\u00fcche", L"aufgabe 2", L"geburtstag reise", L"zzz"};

// Each prefix of the query is one keystroke.
template <class Fn>
double MsPerKeystroke(const std::wstring& query, Fn&& onKeystroke) {
    // The whole query is typed three times and the fastest pass is divided by its length. "zzz"
    // makes the calls "z", "zz" and "zzz", so a best pass of 6 ms gives 2 ms per keystroke. Spaces
    // count as keystrokes too. The query must not be empty, because its length is the divisor.
    const double best = korvbench::BestSeconds(3, [&] {
        for (size_t n = 1; n <= query.size(); ++n)
            onKeystroke(query.substr(0, n));
    });
    return best * 1000 / static_cast<double>(query.size());
}

void Run() {
    const korvtest::TempDir temp;
    const std::wstring& dir = temp.Path();
    std::vector<std::wstring> folders;
    for (int a = 0; a < kAreas; ++a) {
        folders.push_back(dir + L"\\area" + std::to_wstring(a));
        if (!korvbench::WriteNoteFiles(folders.back(), kNotesPerArea, 0)) {
            std::printf("could not write the notes\n");
            return;
        }
    }

    korv::NoteIndex index;
    std::set<std::wstring> areaIds;
    // Runs once, because only the first pass meets an empty index. It also collects the area ids,
    // which the warm passes below hand to Prune again.
    const double cold = korvbench::TimeOnce([&] {
        for (int a = 0; a < kAreas; ++a) {
            index.IndexFolder(L"area" + std::to_wstring(a), folders[a]);
            areaIds.insert(L"area" + std::to_wstring(a));
        }
        index.Prune(areaIds);
    });
    // The same index over unchanged folders, so this shows what a refresh costs when there is
    // nothing new to take in.
    const double warm = korvbench::BestSeconds(3, [&] {
        for (int a = 0; a < kAreas; ++a)
            index.IndexFolder(L"area" + std::to_wstring(a), folders[a]);
        index.Prune(areaIds);
    });
    std::printf("NoteIndex::IndexFolder, %zu notes in %d areas: cold %.0f ms, warm %.1f ms\n", index.Size(), kAreas,
                cold * 1000, warm * 1000);

    // The panel keeps one search form per row; here every note of the four areas.
    std::vector<korv::NoteSearchDoc> docs;
    size_t units = 0;
    for (int a = 0; a < kAreas; ++a) {
        // One store per area, gone after its turn. The search forms are built here, outside the
        // timing, so the filter figure below covers only splitting the query and matching.
        korv::NoteStore store;
        store.Open(folders[a]);
        for (const korv::Note& n : store.List(false)) {
            docs.push_back(korv::BuildNoteSearchDoc(n));
            // Counts wchar_t units, not bytes of the files.
            units += n.body.size();
        }
    }
    std::printf("%zu notes, %.1f M characters of body\n", docs.size(), units / 1e6);

    for (const wchar_t* query : kQueries) {
        size_t shown = 0;
        const double filter = MsPerKeystroke(query, [&](const std::wstring& text) {
            const auto terms = korv::SplitSearchTerms(text);
            // Reset for each keystroke, so what remains after the last one is the count for the
            // full query and not a sum over its prefixes. The hits of the index search are
            // overwritten in the same way.
            shown = 0;
            // A result of zero or more is a match, so zero must not be read as "no".
            for (const korv::NoteSearchDoc& d : docs)
                if (korv::MatchSearchDoc(d, terms) >= 0) ++shown;
        });
        size_t hits = 0;
        const double search =
            MsPerKeystroke(query, [&](const std::wstring& text) { hits = index.Search(text, 300).size(); });
        // The format string is narrow, so the query is converted to UTF-8 for %s.
        std::printf(
            "\"%s\": panel filter %.2f ms/keystroke (%zu shown), NoteIndex::Search %.2f ms/keystroke (%zu hits)\n",
            korv::WideToUtf8(query).c_str(), filter, shown, search, hits);
    }

    // This first pass fills the reminder index and is not timed. The passes after it find the
    // areas already known.
    korv::NoteReminderIndex reminders;
    for (int a = 0; a < kAreas; ++a)
        reminders.RefreshArea(L"area" + std::to_wstring(a), folders[a]);
    const double refresh = korvbench::BestSeconds(3, [&] {
        for (int a = 0; a < kAreas; ++a)
            reminders.RefreshArea(L"area" + std::to_wstring(a), folders[a]);
    });
    std::printf("NoteReminderIndex::RefreshArea warm, 4 areas of %d: %.1f ms\n", kNotesPerArea, refresh * 1000);
}

}  // namespace

static korvbench::Register reg(L"notes-search", &Run);
