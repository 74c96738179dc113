/*
 * Generates the notes the benches work on: WriteNoteFiles builds each note in memory, turns it
 * into text with the store's own front matter writer and writes it as UTF-8. NoteBenchBody
 * supplies the text, and MixedSize its length where the caller asks for no fixed one. Everything
 * is computed from the index without a random source, so two runs get the same notes and their
 * times can be compared. The content therefore changes with the word list, its order and the
 * constants.
 */
#include "BenchNotes.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"
#include "notes/store/Note.h"
#include "notes/store/NoteFrontMatter.h"

#include <vector>

namespace korvbench {

namespace {

const wchar_t* const kWords[] = {L"Besprechung", L"Projekt", L"Einkauf", L"Rechnung", L"K\u00fcche", L"Termin",
                                 L"Stra\u00dfe", L"Urlaub",  L"Angebot", L"Notiz",    L"\u00c4rger", L"Garten",
                                 L"Bericht",     L"Telefon", L"Auto",    L"Schule",   L"Geburtstag", L"Reise"};
constexpr size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// Most notes are short, a few are long: 70 % of 200 to 2,000 characters, 25 %
// of 2 to 8 KB and 5 % of 8 to 40 KB (about 3 KB on average).
size_t MixedSize(int index) {
    // Unsigned arithmetic wraps, which scatters neighbouring indexes. Index 1 gives 2654435761,
    // from which pick is 89 and within is 503, so the size is 2000 + 503 * 6000 / 1000 = 5018.
    const unsigned x = static_cast<unsigned>(index) * 2654435761u;
    const unsigned pick = (x >> 8) % 100;
    const unsigned within = (x >> 16) % 1000;
    if (pick < 70) return 200 + within * 1800 / 1000;
    if (pick < 95) return 2000 + within * 6000 / 1000;
    return 8000 + within * 32000 / 1000;
}

}  // namespace

std::wstring NoteBenchBody(int index, size_t size) {
    std::wstring body = L"# Notiz " + std::to_wstring(index) + L"\n\n";
    unsigned x = static_cast<unsigned>(index) * 2654435761u + 1;
    int word = 0;
    // The length is tested before a word is added, so the body reaches the size and may run past
    // it by a word and a task line. A size shorter than the heading gives the heading alone.
    while (body.size() < size) {
        x = x * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so the word is chosen from
        // higher ones.
        body += kWords[(x >> 8) % kWordCount];
        body += ++word % 12 == 0 ? L"\n" : L" ";
        if (word % 40 == 0) body += L"- [ ] Aufgabe " + std::to_wstring(word) + L"\n";
    }
    return body;
}

bool WriteNoteFiles(const std::wstring& folder, int count, size_t size) {
    if (!korv::EnsureDirectory(folder)) return false;
    for (int i = 0; i < count; ++i) {
        korv::Note n;
        // The id is also the file name, which lets the benches ask a store for "n42".
        n.id = L"n" + std::to_wstring(i);
        n.title = L"Notiz " + std::to_wstring(i);
        n.tags = {kWords[i % kWordCount], L"bench"};
        n.created = 1700000000 + i;
        // Grows seven times as fast as the creation time, so it is never earlier and differs for
        // each note, which gives sorting by it a clear order.
        n.modified = 1700000000 + i * 7;
        const size_t bytes = size != 0 ? size : MixedSize(i);
        n.body = NoteBenchBody(i, bytes);
        const std::string text = korv::WideToUtf8(korv::NoteFrontMatter::Write(n));
        const std::wstring path = folder + L"\\" + n.id + L".md";
        // Replaces a file that already exists. The first file that fails ends the run with false
        // and leaves those written before it.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        const bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
        CloseHandle(h);
        if (!ok) return false;
    }
    return true;
}

}  // namespace korvbench
