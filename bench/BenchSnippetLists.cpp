// Snippet lists of 1,000 snippets: the picker's and the search field's ranking
// for each keystroke of a query (ms per keystroke), and the import of a CSV and
// a JSON file of 1,000 snippets (ms per file, MB/s of UTF-16 text).
#include "Bench.h"

#include "snippets/SnippetCsv.h"
#include "snippets/SnippetFiles.h"
#include "snippets/SnippetSearch.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t kSnippets = 1000;

// Builds the same list for ranking and import. The quotes in the titles, the commas in the
// keywords and the line breaks and semicolons in the texts are characters a CSV field has to quote
// or escape, so the import meets them in each record.
std::vector<korv::Snippet> BuildSnippets() {
    const std::wstring body =
        L"Sehr geehrte Damen und Herren,\nvielen Dank f\u00fcr Ihre Nachricht vom {datum}. "
        L"Wir melden uns in K\u00fcrze; bis dahin gr\u00fc\u00dfen wir Sie herzlich.\n"
        L"Mit freundlichen Gr\u00fc\u00dfen\n{user}\n";
    std::vector<korv::Snippet> list;
    for (size_t i = 0; i < kSnippets; ++i) {
        korv::Snippet s;
        s.title = L"Baustein " + std::to_wstring(i) + L" \u00fcber \"Antworten\"";
        s.group = L"Gruppe " + std::to_wstring(i % 12);
        s.shortcut = L":b" + std::to_wstring(i);
        s.keywords = L"Brief, Antwort" + std::to_wstring(i % 40) + L", Projekt";
        s.text = body + body + L"Zeichen; Nummer " + std::to_wstring(i);
        s.favorite = i % 25 == 0;
        s.isProtected = i % 50 == 7;
        list.push_back(std::move(s));
    }
    return list;
}

void RunRank() {
    const std::vector<korv::Snippet> list = BuildSnippets();
    const std::wstring query = L"freundlichen gr\u00fc\u00dfen #pro";
    size_t matches = 0;
    // One timed run ranks the prefixes of one character up to the whole query, 24 calls in all,
    // hence the division by the query's length below. matches is overwritten by each call and ends
    // as the count for the full query.
    const double all = korvbench::BestSeconds(5, [&] {
        for (size_t n = 1; n <= query.size(); ++n)
            matches = korv::RankSnippets(list, query.substr(0, n)).size();
    });
    std::printf(
        "RankSnippets over %zu snippets, query typed key by key (%zu keys): %.3f ms per keystroke (%zu shown)\n",
        list.size(), query.size(), all * 1000 / static_cast<double>(query.size()), matches);
    // Keyword "Antwort7" belongs to the snippets with i % 40 == 7, which are 7, 47 and so on up to
    // 967: 25 of the 1,000.
    const double filtered =
        korvbench::BestSeconds(5, [&] { matches = korv::RankSnippets(list, L"", L"antwort7").size(); });
    std::printf("RankSnippets with a keyword filter: %.3f ms (%zu shown)\n", filtered * 1000, matches);
}

void RunImport() {
    const std::vector<korv::Snippet> list = BuildSnippets();
    struct Format {
        const wchar_t* path;
        const char* name;
        std::wstring text;
    };
    // Both texts are exported before the clock runs, so only the import is timed. The CSV text
    // starts with a byte order mark, the JSON text does not.
    const Format formats[] = {{L"Textbausteine.csv", "CSV", L"\uFEFF" + korv::ExportSnippetsCsv(list)},
                              {L"Textbausteine.json", "JSON", korv::ExportSnippetsJson(list)}};
    for (const Format& f : formats) {
        size_t read = 0;
        // The list and the error text are new in each run, so no run profits from memory the last
        // one had reserved. The count printed is what the import delivered.
        const double s = korvbench::BestSeconds(5, [&] {
            std::vector<korv::Snippet> imported;
            std::wstring error;
            korv::ImportSnippetsFile(f.path, f.text, imported, error);
            read = imported.size();
        });
        // A wchar_t is two bytes on Windows, so 1,048,576 characters count as 2.00 MB.
        const double mb = static_cast<double>(f.text.size() * sizeof(wchar_t)) / (1024.0 * 1024.0);
        std::printf("%s import of %zu snippets (%.2f MB as UTF-16): %.2f ms, %.1f MB/s\n", f.name, read, mb, s * 1000,
                    mb / s);
    }
}

}  // namespace

static korvbench::Register rank(L"snippet-rank", &RunRank);
static korvbench::Register import(L"snippet-import", &RunImport);
