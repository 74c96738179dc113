/*
 * Turns a snippet list into CSV text and CSV text back into snippets. An import guesses the
 * separator from the first line, splits the whole text into rows and lets the first row decide
 * between named and positional columns; the data rows then become snippets that go to
 * AppendImportedSnippet. The functions work on strings in memory and keep no state between calls,
 * so reading and writing the file is the caller's part.
 */
#include "snippets/SnippetCsv.h"

#include "core/FileUtil.h"
#include "snippets/SnippetMerge.h"

#include <utility>

namespace korv {

namespace {

constexpr wchar_t kExportSeparator = L';';
constexpr wchar_t kExportHeader[] = L"Titel;Gruppe;Kuerzel;Text;Favorit;Geschuetzt;Stichworte\r\n";

struct HeaderName {
    const wchar_t* name;
    int column;
};

// MapCsvHeader compares these with a lower-cased cell, so a new name must be entered in lower
// case. Umlaut words stand here in both spellings.
constexpr HeaderName kHeaderNames[] = {
    {L"titel", kCsvTitle},
    {L"title", kCsvTitle},
    {L"name", kCsvTitle},
    {L"description", kCsvTitle},
    {L"bezeichnung", kCsvTitle},
    {L"gruppe", kCsvGroup},
    {L"group", kCsvGroup},
    {L"folder", kCsvGroup},
    {L"ordner", kCsvGroup},
    {L"kategorie", kCsvGroup},
    {L"category", kCsvGroup},
    {L"kuerzel", kCsvShortcut},
    {L"k\u00fcrzel", kCsvShortcut},
    {L"abbreviation", kCsvShortcut},
    {L"shortcut", kCsvShortcut},
    {L"trigger", kCsvShortcut},
    {L"autotext", kCsvShortcut},
    {L"abbrev", kCsvShortcut},
    {L"text", kCsvText},
    {L"content", kCsvText},
    {L"phrase", kCsvText},
    {L"snippet", kCsvText},
    {L"replace", kCsvText},
    {L"inhalt", kCsvText},
    {L"favorit", kCsvFavorite},
    {L"favorite", kCsvFavorite},
    {L"geschuetzt", kCsvProtected},
    {L"gesch\u00fctzt", kCsvProtected},
    {L"protected", kCsvProtected},
    {L"stichworte", kCsvKeywords},
    {L"keywords", kCsvKeywords},
    {L"tags", kCsvKeywords},
    {L"schlagworte", kCsvKeywords},
    {L"schluesselworte", kCsvKeywords},
    {L"schl\u00fcsselworte", kCsvKeywords},
};

// The separator that stands most often outside quotes in the first line.
wchar_t DetectSeparator(const std::wstring& text) {
    int tabs = 0, commas = 0, semicolons = 0;
    bool quoted = false;
    for (wchar_t c : text) {
        // A doubled quote flips the state twice and so changes nothing. The line "a,b";c counts
        // one semicolon and no comma.
        if (c == L'"') {
            quoted = !quoted;
        } else if (!quoted) {
            // A line break inside quotes belongs to a cell, so the first line goes on behind it.
            if (c == L'\r' || c == L'\n') break;
            if (c == L'\t') ++tabs;
            if (c == L',') ++commas;
            if (c == L';') ++semicolons;
        }
    }
    // A tie falls to the semicolon, as does a line without a separator: "a;b,c" counts one of each
    // and is split at the semicolon.
    if (tabs > semicolons && tabs > commas) return L'\t';
    return commas > semicolons ? L',' : L';';
}

// The columns of a file without a header row, by its first row's cell count.
std::vector<int> FixedColumns(size_t cells) {
    // From the fifth cell on there is no column, and SnippetFromRow drops what stands there.
    if (cells >= 4) return {kCsvTitle, kCsvGroup, kCsvShortcut, kCsvText};
    if (cells == 3) return {kCsvTitle, kCsvGroup, kCsvText};
    if (cells == 2) return {kCsvTitle, kCsvText};
    return {kCsvText};
}

Snippet SnippetFromRow(const std::vector<std::wstring>& row, const std::vector<int>& columns) {
    Snippet s;
    // The shorter of the two lists ends the loop: a short row leaves the other fields at their
    // defaults. When two header cells name the same column, the later cell overwrites the earlier
    // one.
    for (size_t k = 0; k < row.size() && k < columns.size(); ++k) {
        const std::wstring& cell = row[k];
        switch (columns[k]) {
            case kCsvTitle:
                s.title = cell;
                break;
            case kCsvGroup:
                s.group = cell;
                break;
            case kCsvShortcut:
                s.shortcut = cell;
                break;
            case kCsvText:
                s.text = cell;
                break;
            case kCsvFavorite:
                s.favorite = ParseBool(cell);
                break;
            case kCsvProtected:
                s.isProtected = ParseBool(cell);
                break;
            case kCsvKeywords:
                s.keywords = cell;
                break;
            default:
                break;
        }
    }
    return s;
}

}  // namespace

std::wstring CsvQuote(const std::wstring& field) {
    // Commas and tabs need no quotes here because the export separates with semicolons. The field
    // a"b has a quote and becomes "a""b".
    if (field.find_first_of(L";\"\r\n") == std::wstring::npos) return field;
    std::wstring out = L"\"";
    for (wchar_t c : field) {
        if (c == L'"') out += L'"';
        out += c;
    }
    out += L'"';
    return out;
}

std::wstring ExportSnippetsCsv(const std::vector<Snippet>& snippets) {
    std::wstring out = kExportHeader;
    for (const Snippet& s : snippets) {
        // The order of these fields and of the flags and keywords below must stay that of
        // kExportHeader, or an import would put them into the wrong columns.
        for (const std::wstring* field : {&s.title, &s.group, &s.shortcut, &s.text}) {
            out += CsvQuote(*field);
            out += kExportSeparator;
        }
        out += s.favorite ? L"1;" : L"0;";
        out += s.isProtected ? L"1;" : L"0;";
        out += CsvQuote(s.keywords);
        out += L"\r\n";
    }
    return out;
}

std::vector<std::vector<std::wstring>> ParseCsvRows(const std::wstring& text, wchar_t separator) {
    std::vector<std::vector<std::wstring>> rows;
    std::vector<std::wstring> row;
    std::wstring cell;
    // Tells a row of empty cells from an empty line: a lone separator gives a row of two empty
    // cells, a pair of quotes a row with one, an empty line nothing.
    bool marked = false;
    bool quoted = false;
    auto endRow = [&] {
        if (marked || !cell.empty()) {
            row.push_back(std::move(cell));
            rows.push_back(std::move(row));
        }
        // Both were moved from if the row was kept, so they are cleared before they are used
        // again.
        row.clear();
        cell.clear();
        marked = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (quoted) {
            if (c != L'"') {
                cell += c;
            } else if (i + 1 < text.size() && text[i + 1] == L'"') {
                cell += L'"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == L'"' && cell.empty()) {
            // A quote opens a quoted part only while the cell is empty; in 5" pipe it is an
            // ordinary character.
            quoted = true;
            marked = true;
        } else if (c == separator) {
            row.push_back(std::move(cell));
            cell.clear();
            marked = true;
        } else if (c == L'\r' || c == L'\n') {
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            endRow();
        } else {
            cell += c;
        }
    }
    // The last row may lack a line break. A quote that was never closed ends here too, with the
    // rest of the text in its cell.
    endRow();
    return rows;
}

int MapCsvHeader(const std::wstring& cell) {
    std::wstring name = cell;
    if (!name.empty() && name[0] == 0xFEFF) name.erase(0, 1);
    name = ToLower(TrimWhitespace(name));
    for (const HeaderName& h : kHeaderNames)
        if (name == h.name) return h.column;
    return kCsvIgnored;
}

bool ImportSnippetsCsv(const std::wstring& text, std::vector<Snippet>& list) {
    const std::vector<std::vector<std::wstring>> rows = ParseCsvRows(text, DetectSeparator(text));
    if (rows.empty()) return false;

    std::vector<int> header;
    bool hasText = false;
    for (const std::wstring& cell : rows[0]) {
        header.push_back(MapCsvHeader(cell));
        // Only a cell that names the text column makes the first row a header. A first row
        // "Titel;Gruppe" is therefore read as data, with "Titel" as title and "Gruppe" as text.
        hasText = hasText || header.back() == kCsvText;
    }
    const std::vector<int> columns = hasText ? header : FixedColumns(rows[0].size());
    for (size_t r = hasText ? 1 : 0; r < rows.size(); ++r)
        AppendImportedSnippet(list, SnippetFromRow(rows[r], columns));
    return true;
}

}  // namespace korv
