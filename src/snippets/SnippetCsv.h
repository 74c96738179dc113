// Snippets as CSV: written with ";" and a German header row, read with tab,
// comma or semicolon as separator, with or without a header row in German or
// English. Quoting as usual for CSV: a field with the separator, a double
// quote or a line break stands in double quotes, its quotes doubled.
#pragma once

#include "core/config/Snippet.h"

#include <string>
#include <vector>

namespace korv {

// Columns of an imported CSV file.
enum CsvColumn : int {
    kCsvIgnored = 0,
    kCsvTitle = 1,
    kCsvGroup = 2,
    kCsvShortcut = 3,
    kCsvText = 4,
    kCsvFavorite = 5,
    kCsvProtected = 6,
    kCsvKeywords = 7,
};

// Rows ended by CR LF; without the byte-order mark that the file starts with.
// The format of a snippet is not written.
std::wstring ExportSnippetsCsv(const std::vector<Snippet>& snippets);
std::wstring CsvQuote(const std::wstring& field);

// True when the text held at least one row; the rows that pass
// NormalizeSnippet are appended while the list holds fewer than 1000.
bool ImportSnippetsCsv(const std::wstring& text, std::vector<Snippet>& list);
// Rows end at CR LF, CR or LF outside quotes; empty lines give no row.
std::vector<std::vector<std::wstring>> ParseCsvRows(const std::wstring& text, wchar_t separator);
// A header cell (trimmed, any case, a leading U+FEFF ignored) to its column.
int MapCsvHeader(const std::wstring& cell);

}  // namespace korv
