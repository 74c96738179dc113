// The snippet text of an area gives back what went in: random lists (fixed
// seed) of snippets as the import's cleaning leaves them, and random files
// imported and merged into an area, read back after the store.
#include "core/FileUtil.h"
#include "snippets/SnippetCsv.h"
#include "snippets/SnippetFiles.h"
#include "snippets/SnippetMerge.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using korv::Snippet;

// Texts made of what the snippet text format is touchy about.
class RandomSnippets {
public:
    explicit RandomSnippets(unsigned seed) : m_random(seed) {}

    std::wstring Text(size_t maxPieces) {
        // Pieces separated by "|", and a keyword that a cut at 40 characters ends in a blank.
        static const std::vector<std::wstring> pieces = [] {
            std::vector<std::wstring> p = korv::SplitAt(
                L"a|Gru\u00df| |  |\t|\n|\n|\r|\r\n|@|:|-|---|--- |---\t|@favorit|@geschuetzt|@gruppe: G|"
                L"@format: html|@kuerzel: k|@Tags: t|@ Favorit |,|;|\u2060|\U0001F600|{cursor}|x",
                L'|');
            p.push_back(std::wstring(39, L'k') + L" l");
            return p;
        }();
        std::wstring text;
        const size_t count = m_random() % (maxPieces + 1);
        for (size_t i = 0; i < count; ++i)
            text += pieces[m_random() % pieces.size()];
        return text;
    }

    Snippet Raw() {
        static const wchar_t* const formats[] = {L"text", L"html", L"rtf", L"HTML", L""};
        Snippet s;
        s.title = Text(4);
        s.text = Text(12);
        if (m_random() % 2) s.group = Text(3);
        if (m_random() % 3 == 0) s.shortcut = Text(2);
        if (m_random() % 3 == 0) s.keywords = Text(4);
        s.format = formats[m_random() % std::size(formats)];
        s.favorite = m_random() % 4 == 0;
        s.isProtected = m_random() % 5 == 0;
        return s;
    }

    std::vector<Snippet> Raws(size_t max) {
        std::vector<Snippet> list;
        const size_t count = m_random() % (max + 1);
        for (size_t i = 0; i < count; ++i)
            list.push_back(Raw());
        return list;
    }

    unsigned Next() { return m_random(); }

private:
    std::mt19937 m_random;
};

std::string Shown(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != L'\\') {
            out += static_cast<char>(c);
        } else {
            char hex[12];
            std::snprintf(hex, sizeof(hex), "\\u%04x", static_cast<unsigned>(c));
            out += hex;
        }
    }
    return out;
}

// Stores the list and reads it back; a list that comes back changed is
// counted, and the first one shown.
void CountChanged(const std::vector<Snippet>& list, int round, int& changed) {
    const std::wstring stored = korv::SnippetsToText(list);
    if (korv::ParseSnippetText(stored) == list) return;
    if (++changed == 1) ADD_FAILURE() << "round " << round << " came back changed: " << Shown(stored);
}

TEST(SnippetStore, CleanedListsReadBackAsTheyWentIn) {
    RandomSnippets random(62);
    int changed = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<Snippet> list;
        for (Snippet& s : random.Raws(6))
            korv::AppendImportedSnippet(list, std::move(s));
        CountChanged(list, round, changed);
    }
    EXPECT_EQ(changed, 0);
}

// Import, merge into what the area holds, store, read: the area's list as the
// merge left it, for JSON and CSV files and every merge mode.
TEST(SnippetStore, ImportedAndMergedSnippetsReadBackAsMerged) {
    RandomSnippets random(6202);
    int changed = 0;
    for (int round = 0; round < 2000; ++round) {
        std::vector<Snippet> area;
        for (Snippet& s : random.Raws(3))
            korv::AppendImportedSnippet(area, std::move(s));
        const std::vector<Snippet> file = random.Raws(5);
        const bool csv = random.Next() % 2;
        const std::wstring name = csv ? L"import.csv" : L"import.json";
        const std::wstring text = csv ? korv::ExportSnippetsCsv(file) : korv::ExportSnippetsJson(file);
        std::vector<Snippet> imported;
        std::wstring error;
        korv::ImportSnippetsFile(name, text, imported, error);
        korv::MergeImportedSnippets(area, imported, static_cast<int>(random.Next() % 3));
        CountChanged(area, round, changed);
    }
    EXPECT_EQ(changed, 0);
}

}  // namespace
