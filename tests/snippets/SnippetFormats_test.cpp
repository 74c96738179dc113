// Snippet files as tables and round trips: CSV written and read (separators,
// quoting, header names in German and English, fixed columns), the JSON
// document with its root object or array, YAML match lists with plain, quoted
// and block values, the choice of reader by extension, the 1000 limit, and
// imports merged into a list in each mode.
#include "snippets/SnippetCsv.h"
#include "snippets/SnippetFiles.h"
#include "snippets/SnippetMerge.h"
#include "snippets/SnippetYaml.h"

#include "SnippetTestSupport.h"

#include "core/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::Snippet;
using snippettest::MakeSnippet;
using Rows = std::vector<std::vector<std::wstring>>;

// Expects success, so a text passed here needs at least one row that is not an empty line. Texts
// without a row are tested by calling the import directly.
std::vector<Snippet> ReadCsv(const std::wstring& text) {
    std::vector<Snippet> list;
    EXPECT_TRUE(korv::ImportSnippetsCsv(text, list));
    return list;
}

// Leaves the result unchecked, because some cases expect no snippet at all and the import may then
// return false.
std::vector<Snippet> ReadYaml(const std::wstring& text) {
    std::vector<Snippet> list;
    korv::ImportSnippetsYaml(text, list);
    return list;
}

TEST(SnippetCsv, QuotesFieldsWithSeparatorQuoteOrLineBreak) {
    struct Case {
        const wchar_t* field;
        const wchar_t* written;
    };
    // Comma, tab and outer blanks stay unquoted, since the separator written is the semicolon. A
    // field that is one quote becomes four: the quote doubled, inside an enclosing pair.
    const std::vector<Case> cases{
        {L"", L""},
        {L"schlicht", L"schlicht"},
        {L"Komma, Tab\t und  Blanks ", L"Komma, Tab\t und  Blanks "},
        {L"a;b", L"\"a;b\""},
        {L"sagt \"Hallo\"", L"\"sagt \"\"Hallo\"\"\""},
        {L"\"", L"\"\"\"\""},
        {L"zwei\nZeilen", L"\"zwei\nZeilen\""},
        {L"CR\rallein", L"\"CR\rallein\""},
        {L"a\r\nb", L"\"a\r\nb\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::CsvQuote(c.field), c.written) << static_cast<const void*>(c.field);
}

TEST(SnippetCsv, ExportWritesTheGermanHeaderAndOneRowPerSnippet) {
    Snippet html = MakeSnippet(L"Fett", L"<b>x</b>", L"Web", L"", L"html, fett", false, true);
    // A format other than text, to show that the export has no column for it: the row below holds
    // the markup but not the word "html" as a format.
    html.format = L"html";
    const std::wstring csv = korv::ExportSnippetsCsv(
        {MakeSnippet(L"Gru\u00df", L"Mit \"freundlichen\" Gr\u00fc\u00dfen\nEva", L"Briefe; alt", L"mfg", L"", true),
         html});
    // Rows end in CR LF while the line break inside the quoted text stays a bare LF. An empty last
    // field leaves the separator at the end of the row, as in "1;0;".
    EXPECT_EQ(csv,
              L"Titel;Gruppe;Kuerzel;Text;Favorit;Geschuetzt;Stichworte\r\n"
              L"Gru\u00df;\"Briefe; alt\";mfg;\"Mit \"\"freundlichen\"\" Gr\u00fc\u00dfen\nEva\";1;0;\r\n"
              L"Fett;Web;;<b>x</b>;0;1;html, fett\r\n");
    // An empty list still gives the header, so the file is never empty.
    EXPECT_EQ(korv::ExportSnippetsCsv({}), L"Titel;Gruppe;Kuerzel;Text;Favorit;Geschuetzt;Stichworte\r\n");
}

TEST(SnippetCsv, RowsAndCells) {
    struct Case {
        const char* name;
        std::wstring text;
        wchar_t separator;
        Rows rows;
    };
    // A quote opens a quoted part only at the start of a cell. In "ab"cd;e the part ends after ab
    // and cd is added, giving abcd, while in ab"c;d the quote is kept. An empty line gives no row
    // but "" does, so the parser must tell a quoted nothing from nothing.
    const std::vector<Case> cases{
        {"empty text", L"", L';', {}},
        {"one cell", L"a", L';', {{L"a"}}},
        {"CR LF, CR and LF end rows", L"a;b\r\nc\rd\ne", L';', {{L"a", L"b"}, {L"c"}, {L"d"}, {L"e"}}},
        {"empty lines give no row", L"\r\n\na\n\r\n\n", L';', {{L"a"}}},
        {"only separators give empty cells", L";;\n", L';', {{L"", L"", L""}}},
        {"an empty quoted field is a row", L"\"\"\n", L';', {{L""}}},
        {"a trailing separator gives an empty cell", L"x;", L';', {{L"x", L""}}},
        {"quoted separators, quotes and line breaks",
         L"\"a;b\";\"sagt \"\"hi\"\"\";\"1\r\n2\"\r\nz",
         L';',
         {{L"a;b", L"sagt \"hi\"", L"1\r\n2"}, {L"z"}}},
        {"characters after the closing quote stay in the cell", L"\"ab\"cd;e", L';', {{L"abcd", L"e"}}},
        {"a quote inside a cell is a character", L"ab\"c;d", L';', {{L"ab\"c", L"d"}}},
        {"another separator is a character", L"a,b;c", L';', {{L"a,b", L"c"}}},
        {"tab", L"a\tb;c", L'\t', {{L"a", L"b;c"}}},
        {"an open quote runs to the end", L"\"a\nb", L';', {{L"a\nb"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::ParseCsvRows(c.text, c.separator), c.rows) << c.name;
}

TEST(SnippetCsv, HeaderNamesInGermanAndEnglish) {
    struct Case {
        int column;
        std::vector<std::wstring> names;
    };
    // The last entry holds near misses such as "texte" and "titel2": a name has to match as a
    // whole, not by its beginning.
    const std::vector<Case> cases{
        {korv::kCsvTitle, {L"titel", L"title", L"name", L"description", L"bezeichnung"}},
        {korv::kCsvGroup, {L"gruppe", L"group", L"folder", L"ordner", L"kategorie", L"category"}},
        {korv::kCsvShortcut,
         {L"kuerzel", L"k\u00fcrzel", L"abbreviation", L"shortcut", L"trigger", L"autotext", L"abbrev"}},
        {korv::kCsvText, {L"text", L"content", L"phrase", L"snippet", L"replace", L"inhalt"}},
        {korv::kCsvFavorite, {L"favorit", L"favorite"}},
        {korv::kCsvProtected, {L"geschuetzt", L"gesch\u00fctzt", L"protected"}},
        {korv::kCsvKeywords,
         {L"stichworte", L"keywords", L"tags", L"schlagworte", L"schluesselworte", L"schl\u00fcsselworte"}},
        {korv::kCsvIgnored, {L"", L"notiz", L"texte", L"titel2", L"tag"}},
    };
    for (const Case& c : cases)
        for (const std::wstring& name : c.names)
            EXPECT_EQ(korv::MapCsvHeader(name), c.column) << c.column << " " << name.size();
    // Trimmed, any case, a byte-order mark in front ignored.
    EXPECT_EQ(korv::MapCsvHeader(L" \tTITEL\r\n"), korv::kCsvTitle);
    // The mark stands before the first name of a file, so without this rule the title column would
    // be lost in files that carry it.
    EXPECT_EQ(korv::MapCsvHeader(L"\uFEFFTitel"), korv::kCsvTitle);
    // Lower-casing has to reach beyond ASCII, or the capital umlaut would not match the listed
    // name.
    EXPECT_EQ(korv::MapCsvHeader(L"K\u00dcRZEL"), korv::kCsvShortcut);
}

TEST(SnippetCsv, ImportWithAndWithoutHeader) {
    struct Case {
        const char* name;
        std::wstring text;
        std::vector<Snippet> snippets;
    };
    // A first row counts as a header only if it names a text column; "Titel;Gruppe" is therefore
    // imported as a snippet. Without a header the first row's cell count sets the columns: after
    // "T;x" the row "A;B;C" gives title A and text B, and C is ignored. Separators are counted
    // outside quotes, and tabs need a clear majority: "T", "G" and "x;y,z" have 2 tabs against 1
    // and 1, but one tab against one comma gives the comma.
    const std::vector<Case> cases{
        {"German header, the export's own",
         L"Titel;Gruppe;Kuerzel;Text;Favorit;Geschuetzt;Stichworte\r\nA;G;a;x;1;ja;k\r\n",
         {MakeSnippet(L"A", L"x", L"G", L"a", L"k", true, true)}},
        {"English header with commas, columns in another order",
         L"Text,Name,Favorite,Tags\nHallo,Gru\u00df,yes,\"a,b\"\n",
         {MakeSnippet(L"Gru\u00df", L"Hallo", L"", L"", L"a, b", true)}},
        {"header row 'Name,Text'",
         L"Name,Text\nA,Inhalt A\nB,Inhalt B\n",
         {MakeSnippet(L"A", L"Inhalt A"), MakeSnippet(L"B", L"Inhalt B")}},
        {"unknown header cells are ignored", L"Notiz;Inhalt;Titel\nweg;x;T\n", {MakeSnippet(L"T", L"x")}},
        {"a later column with the same meaning wins", L"Titel;Text;Name\nA;x;B\n", {MakeSnippet(L"B", L"x")}},
        {"'a;b' is no header: title and text", L"a;b\n", {MakeSnippet(L"a", L"b")}},
        {"single lines: text and title",
         L"Erste Zeile\nZweite Zeile\n" + std::wstring(70, L'w') + L"\n",
         {MakeSnippet(L"Erste Zeile", L"Erste Zeile"), MakeSnippet(L"Zweite Zeile", L"Zweite Zeile"),
          MakeSnippet(std::wstring(60, L'w'), std::wstring(70, L'w'))}},
        {"three cells: title, group, text", L"T;G;x\n", {MakeSnippet(L"T", L"x", L"G")}},
        {"four cells and more: title, group, shortcut, text", L"T;G;k;x;weg\n", {MakeSnippet(L"T", L"x", L"G", L"k")}},
        {"fixed columns follow the first row", L"T;x\nA;B;C\n", {MakeSnippet(L"T", L"x"), MakeSnippet(L"A", L"B")}},
        {"'x;' gives its title as text", L"x;\n", {MakeSnippet(L"x", L"x")}},
        {"a header without a text column is data",
         L"Titel;Gruppe\nA;B\n",
         {MakeSnippet(L"Titel", L"Gruppe"), MakeSnippet(L"A", L"B")}},
        {"a quoted field over two lines keeps its line break",
         L"T;\"Zeile 1\r\nZeile 2\"\r\n",
         {MakeSnippet(L"T", L"Zeile 1\nZeile 2")}},
        {"tabs win when more than commas and semicolons", L"T\tG\tx;y,z\n", {MakeSnippet(L"T", L"x;y,z", L"G")}},
        {"as many tabs as commas: commas", L"a\tb,c\n", {MakeSnippet(L"a\tb", L"c")}},
        {"separators inside quotes are not counted", L"\"a;b;c\",d\n", {MakeSnippet(L"a;b;c", L"d")}},
        {"rows that NormalizeSnippet refuses are dropped", L"Titel;Text\n ; \nA;\n", {MakeSnippet(L"A", L"A")}},
        {"every row is normalised",
         L"Titel;Kuerzel;Text;Favorit\n Gru\u00df ; m f g ;\"---\nx\n\"; nein\n",
         {MakeSnippet(L"Gru\u00df", L"- - -\nx", L"", L"mfg")}},
    };
    // Each case gets a list of its own from ReadCsv, so no snippet of one case can hide a missing
    // one in the next.
    for (const Case& c : cases)
        EXPECT_EQ(ReadCsv(c.text), c.snippets) << c.name;

    std::vector<Snippet> list;
    // Empty lines give no row, so both texts count as unreadable and not as an empty table.
    EXPECT_FALSE(korv::ImportSnippetsCsv(L"", list));
    EXPECT_FALSE(korv::ImportSnippetsCsv(L"\r\n\n", list));
    // A row, even one that is dropped, makes the text readable.
    EXPECT_TRUE(korv::ImportSnippetsCsv(L"Titel;Text\n", list));
    // True here says that a row was found, not that a snippet came of it. ImportSnippetsFile
    // judges by the growth of the list and returns false for the same text.
    EXPECT_TRUE(list.empty());
}

TEST(SnippetCsv, ARoundTripKeepsEveryWrittenField) {
    Snippet html = MakeSnippet(L"HTML", L"<p>a; \"b\"</p>", L"Web", L"h1");
    html.format = L"html";
    // The values are already in normalised form, or they would come back changed. "Leer" has its
    // title as text because an empty text is filled with the title on import. The html snippet has
    // to stay last for the change to expected below.
    const std::vector<Snippet> list{
        MakeSnippet(L"Gru\u00df", L"Mit \"freundlichen\"; Gr\u00fc\u00dfen\n\nEva", L"Briefe", L"mfg", L"Brief, Ende",
                    true),
        MakeSnippet(L"Leer", L"Leer"),
        MakeSnippet(L"Geheim", L"PIN 1234", L"Bank; privat", L"", L"", false, true),
        MakeSnippet(L"Einr\u00fcckung", L"  zwei Blanks\n\teinTab", L"", L";x"),
        html,
    };
    std::vector<Snippet> back;
    std::wstring error;
    // The mark in front is what the page writes, so the import must drop it before it looks for
    // the header.
    ASSERT_TRUE(
        korv::ImportSnippetsFile(L"C:\\x\\Bausteine.csv", L"\uFEFF" + korv::ExportSnippetsCsv(list), back, error));
    std::vector<Snippet> expected = list;
    expected.back().format = L"text";  // the format is not written
    EXPECT_EQ(back, expected);
}

TEST(SnippetJson, ExportsTheDocumentWithOptionalMembers) {
    // Sets every optional member, so the first element shows all eight names and their order.
    Snippet full = MakeSnippet(L"Gru\u00df", L"Text\n\"zitiert\"", L"Briefe", L"mfg", L"a, b", true, true);
    full.format = L"html";
    Snippet rtf = MakeSnippet(L"B", L"b");
    rtf.format = L"rtf";
    korv::JsonValue root;
    ASSERT_TRUE(korv::JsonParse(korv::ExportSnippetsJson({full, MakeSnippet(L"Leer", L""), rtf}), root));
    // Collects the member names in document order, so the comparisons check the order as well as
    // the presence of each member.
    auto keys = [](const korv::JsonValue& object) {
        std::vector<std::wstring> names;
        for (const auto& m : object.Members())
            names.push_back(m.first);
        return names;
    };
    EXPECT_EQ(keys(root), (std::vector<std::wstring>{L"format", L"version", L"snippets"}));
    EXPECT_EQ(root.GetString(L"format", L""), L"korv-snippets");
    EXPECT_EQ(root.Find(L"version")->Number(), 1.0);
    const auto& elements = root.Find(L"snippets")->Elements();
    // Stops before the elements are indexed. The snippet with an empty text is counted too: the
    // export drops nothing.
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(keys(elements[0]), (std::vector<std::wstring>{L"title", L"text", L"group", L"shortcut", L"keywords",
                                                            L"format", L"favorite", L"protected"}));
    EXPECT_EQ(elements[0].GetString(L"text", L""), L"Text\n\"zitiert\"");
    EXPECT_EQ(elements[0].GetString(L"format", L""), L"html");
    // The flag must be a JSON boolean. The import ignores a string such as "true", so a flag
    // written that way would be lost on the way back.
    EXPECT_TRUE(elements[0].Find(L"favorite")->IsBool());
    EXPECT_TRUE(elements[0].GetBool(L"protected", false));
    // Title and text always; the rest only when set, "format" only for exactly "html".
    EXPECT_EQ(keys(elements[1]), (std::vector<std::wstring>{L"title", L"text"}));
    EXPECT_EQ(keys(elements[2]), (std::vector<std::wstring>{L"title", L"text"}));
}

TEST(SnippetJson, ImportFromRootObjectOrArray) {
    struct Case {
        const char* name;
        std::wstring text;
        bool read;
        std::vector<Snippet> snippets;
        // Defaults to no message, so only the cases that fail need to name one.
        std::wstring error = {};
    };
    Snippet html = MakeSnippet(L"H", L"<b>h</b>");
    html.format = L"html";
    // Elements are normalised like CSV rows: shortcut "x y" becomes "xy" and keywords "k;l" become
    // "k, l". A title of 5 is not a string and counts as missing, so the first line of the text,
    // "erste", takes its place. An empty array is a successful read, while a missing or wrong
    // "snippets" member is an error.
    const std::vector<Case> cases{
        {"root object",
         L"{\"format\":\"korv-snippets\",\"version\":1,\"snippets\":[{\"title\":\"A\",\"text\":\"a\",\"group\":\"G\","
         L"\"shortcut\":\"x y\",\"keywords\":\"k;l\",\"favorite\":true,\"protected\":true}]}",
         true,
         {MakeSnippet(L"A", L"a", L"G", L"xy", L"k, l", true, true)}},
        {"format and version are not examined",
         L"{\"format\":\"anders\",\"version\":9,\"snippets\":[{\"title\":\"A\"}]}",
         true,
         {MakeSnippet(L"A", L"A")}},
        {"root array",
         L"[{\"title\":\"A\",\"text\":\"a\"},{\"text\":\"nur Text\"}]",
         true,
         {MakeSnippet(L"A", L"a"), MakeSnippet(L"nur Text", L"nur Text")}},
        {"format html and rtf", L"[{\"title\":\"H\",\"text\":\"<b>h</b>\",\"format\":\"rtf\"}]", true, {html}},
        {"members of another type count as missing",
         L"[{\"title\":5,\"text\":\"erste\\nzweite\",\"favorite\":\"true\",\"group\":[],\"format\":1}]",
         true,
         {MakeSnippet(L"erste", L"erste\nzweite")}},
        {"elements that are no objects are skipped",
         L"[1,\"x\",null,[],{\"title\":\"A\"}]",
         true,
         {MakeSnippet(L"A", L"A")}},
        {"refused elements are dropped",
         L"[{\"title\":\" \",\"text\":\"\\n\"},{\"title\":\"B\"}]",
         true,
         {MakeSnippet(L"B", L"B")}},
        {"an empty list is read", L"{\"snippets\":[]}", true, {}},
        {"snippets as an object", L"{\"snippets\":{\"title\":\"A\"}}", false, {}, L"kein Feld \"snippets\""},
        {"no snippets member", L"{\"format\":\"korv-snippets\"}", false, {}, L"kein Feld \"snippets\""},
        {"a root of another kind", L"\"snippets\"", false, {}, L"kein Feld \"snippets\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // List and message are new for each case, since a successful read is expected to leave the
        // message empty.
        std::vector<Snippet> list;
        std::wstring error;
        EXPECT_EQ(korv::ImportSnippetsJson(c.text, list, error), c.read);
        EXPECT_EQ(list, c.snippets);
        EXPECT_EQ(error, c.error);
    }
    // The parser's own message for a broken document.
    std::vector<Snippet> list;
    std::wstring error;
    // The array is left open, so the text fails in the parser, before any search for the
    // "snippets" member.
    EXPECT_FALSE(korv::ImportSnippetsJson(L"{\"snippets\":[", list, error));
    EXPECT_FALSE(error.empty());
    // A syntax error must not be reported as a missing member, or the user would look for the
    // wrong fault.
    EXPECT_NE(error, L"kein Feld \"snippets\"");
}

TEST(SnippetJson, ARoundTripKeepsEverySnippet) {
    Snippet html = MakeSnippet(L"HTML", L"<p>a</p>", L"Web", L"h1", L"web");
    html.format = L"html";
    // Quotes, a backslash, a line break, a tab and a character outside the 16-bit range need care
    // when written as JSON. Unlike CSV, this format also keeps "html", so the list is compared
    // unchanged.
    const std::vector<Snippet> list{
        MakeSnippet(L"Gru\u00df \U0001F600", L"Mit \"freundlichen\"\\ Gr\u00fc\u00dfen\n\tEva", L"Briefe", L"mfg",
                    L"Brief, Ende", true),
        MakeSnippet(L"Geheim", L"PIN", L"", L"", L"", false, true), html};
    std::vector<Snippet> back;
    std::wstring error;
    ASSERT_TRUE(korv::ImportSnippetsFile(L"a.JSON", korv::ExportSnippetsJson(list), back, error));
    EXPECT_EQ(back, list);
}

TEST(SnippetYaml, UnquotesScalars) {
    struct Case {
        const wchar_t* value;
        const wchar_t* text;
    };
    // Double quotes know the escapes for quote, backslash, line break and tab; others keep their
    // backslash. Single quotes know only the doubled quote. Quotes are removed only as a matching
    // pair around the value, so a lone quote or 'gemischt" stays whole, and a backslash left
    // before the closing quote is a character.
    const std::vector<Case> cases{
        {L"  schlicht  ", L"schlicht"},
        {L"\"doppelt\"", L"doppelt"},
        {L"\"a\\\"b\\\\c\\nd\\te\"", L"a\"b\\c\nd\te"},
        {L"\"andere \\x und \\u0041 bleiben\"", L"andere \\x und \\u0041 bleiben"},
        {L"\"am Ende\\\"", L"am Ende\\"},
        {L"'einfach'", L"einfach"},
        {L"'It''s'", L"It's"},
        {L"'kein \\n'", L"kein \\n"},
        {L"\"", L"\""},
        {L"\"\"", L""},
        {L"''", L""},
        {L"\"offen", L"\"offen"},
        {L"'gemischt\"", L"'gemischt\""},
        {L"mfg # kein Kommentar", L"mfg # kein Kommentar"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::UnquoteYamlScalar(c.value), c.text) << static_cast<const void*>(c.value);
}

TEST(SnippetYaml, BlockValuesTakeTheMoreIndentedLines) {
    struct Case {
        const char* name;
        std::vector<std::wstring> lines;
        std::wstring value;
        // This is the index of the last line that belongs to the value, not of the next one to
        // read: 0 for an empty block, 2 when two block lines follow the key line.
        size_t last;  // the reading position afterwards
    };
    // The first block line sets the column where all lines are cut. With column 3, a line indented
    // by 5 keeps 2 blanks and one by 4 keeps 1. With column 4, "  b" still belongs to the block,
    // being deeper than the key, but nothing of it remains after the cut. A tab counts as no
    // indentation, so it ends the block.
    const std::vector<Case> cases{
        {"literal", {L"  replace: |", L"    a", L"    b", L"  next: x"}, L"a\nb", 2},
        {"folded", {L"  replace: >", L"    a", L"    b", L"  next: x"}, L"a b", 2},
        {"literal keeps an empty line", {L"r: |", L"  a", L"", L"  b"}, L"a\n\nb", 3},
        {"folded: an empty line is a line break", {L"r: >", L"  a", L" ", L"  b", L"  c"}, L"a\nb c", 4},
        {"the first line gives the column", {L"r: |", L"   a", L"     b", L"    c"}, L"a\n  b\n c", 3},
        {"a shorter line gives nothing", {L"r: |", L"    a", L"  b"}, L"a\n", 2},
        {"the rest of the key line is ignored", {L"r: |- 2 weg", L"  a"}, L"a", 1},
        {"a line as indented as the key ends it", {L" r: |", L"   a", L" b: 1", L"   c"}, L"a", 1},
        {"an empty block", {L"r: |", L"s: 1"}, L"", 0},
        {"tabs are no indentation", {L"r: |", L"  a", L"\tb"}, L"a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t line = 0;
        // The trimmed key line has lost its indentation, which must therefore come from the
        // untrimmed line in c.lines. The case " r: |" depends on it: " b: 1" is indented by 1 as
        // well and ends the block.
        const std::wstring key = korv::TrimWhitespace(c.lines[0]);
        // The value begins behind the first colon. The position in line is both read and moved on
        // by the call.
        EXPECT_EQ(korv::ReadYamlValue(key, key.find(L':') + 1, c.lines, line), c.value);
        EXPECT_EQ(line, c.last);
    }
}

TEST(SnippetYaml, EntriesOfTriggerAndReplace) {
    struct Case {
        const char* name;
        std::wstring text;
        std::vector<Snippet> snippets;
    };
    // An entry begins at a trigger, not at a dash. So "- replace: B" after entry a still belongs
    // to a and overwrites A, and the following b, left without a text, gets its shortcut. A
    // replace before the first trigger has no entry to go to and is dropped. Title and shortcut
    // both come from the trigger but are normalised differently: " m f g " gives "m f g" and
    // "mfg".
    const std::vector<Case> cases{
        {"a match list",
         L"# Kommentar\nmatches:\n  - trigger: \":mfg\"\n    replace: |\n      Mit freundlichen Gr\u00fc\u00dfen\n"
         L"      Eva\n  - trigger: ':adr'\n    label: Adresse\n    replace: Hauptstra\u00dfe 1\n",
         {MakeSnippet(L":mfg", L"Mit freundlichen Gr\u00fc\u00dfen\nEva", L"", L":mfg"),
          MakeSnippet(L":adr", L"Hauptstra\u00dfe 1", L"", L":adr")}},
        {"folded lines are joined by a blank",
         L"- trigger: \":mfg\"\n  replace: >\n    Mit freundlichen\n    Gr\u00fc\u00dfen\n",
         {MakeSnippet(L":mfg", L"Mit freundlichen Gr\u00fc\u00dfen", L"", L":mfg")}},
        {"replace first attaches its text to the previous entry",
         L"- trigger: a\n  replace: A\n- replace: B\n  trigger: b\n",
         {MakeSnippet(L"a", L"B", L"", L"a"), MakeSnippet(L"b", L"b", L"", L"b")}},
        {"an entry without replace gets its shortcut as text",
         L"- trigger: nur\n- trigger: x\n  replace: y\n",
         {MakeSnippet(L"nur", L"nur", L"", L"nur"), MakeSnippet(L"x", L"y", L"", L"x")}},
        {"a second trigger starts a new entry",
         L"trigger: a\nreplace: 1\ntrigger: b\nreplace: 2\n",
         {MakeSnippet(L"a", L"1", L"", L"a"), MakeSnippet(L"b", L"2", L"", L"b")}},
        {"an entry without trigger is dropped", L"- replace: weg\n- trigger: \"\"\n  replace: auch weg\n", {}},
        {"keys are case-sensitive and must start the line",
         L"- Trigger: a\n  replace: x\n- label: trigger: b\n  replace: y\n",
         {}},
        {"CR LF line ends",
         L"- trigger: a\r\n  replace: |\r\n    1\r\n    2\r\n",
         {MakeSnippet(L"a", L"1\n2", L"", L"a")}},
        {"nested lists of other keys are passed over",
         L"matches:\n  - trigger: :d\n    replace: \"{{d}}\"\n    vars:\n      - name: d\n        type: date\n",
         {MakeSnippet(L":d", L"{{d}}", L"", L":d")}},
        {"each entry is normalised",
         L"- trigger: \" m f g \"\n  replace: \"---\\nEnde\"\n",
         {MakeSnippet(L"m f g", L"- - -\nEnde", L"", L"mfg")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadYaml(c.text), c.snippets) << c.name;

    std::vector<Snippet> list;
    // Here the result does depend on finding an entry: a key without triggers gives false, and a
    // trigger without a replacement is enough for true.
    EXPECT_FALSE(korv::ImportSnippetsYaml(L"matches: []\n", list));
    EXPECT_TRUE(korv::ImportSnippetsYaml(L"- trigger: a\n", list));
}

TEST(SnippetFiles, TheExtensionChoosesTheReader) {
    const std::wstring json = L"[{\"title\":\"J\",\"text\":\"j\"}]";
    const std::wstring csv = L"Titel;Text\nC;c\n";
    const std::wstring yaml = L"- trigger: y\n  replace: Y\n";
    // In the plain form a line "---" separates snippets, the first line is the title, and a
    // shortcut line may stand before it.
    const std::wstring plain = L"@kuerzel: t\nT\nt\n---\nU\nu\n";
    struct Case {
        const wchar_t* path;
        std::wstring text;
        std::vector<std::wstring> titles;
    };
    // The extension is matched in any case and taken from the last part of the path, so the folder
    // "ordner.json" does not make its file JSON. Names with another extension or none go to the
    // plain text reader.
    const std::vector<Case> cases{
        {L"C:\\a\\Bausteine.json", json, {L"J"}},
        {L"C:\\a\\Bausteine.CSV", csv, {L"C"}},
        {L"C:\\a\\Bausteine.YAML", yaml, {L"y"}},
        {L"Bausteine.yml", yaml, {L"y"}},
        {L"Bausteine.txt", plain, {L"T", L"U"}},
        {L"Bausteine", plain, {L"T", L"U"}},
        {L"C:\\ordner.json\\Bausteine", plain, {L"T", L"U"}},
        {L"Bausteine.csv", L"\uFEFF" + csv, {L"C"}},
        {L"Bausteine.json", L"\uFEFF" + json, {L"J"}},
        // Another format under a misleading name is read as that name says.
        {L"Bausteine.txt", yaml, {L"- trigger: y"}},
    };
    for (const Case& c : cases) {
        // The list is not empty beforehand, to show that the readers append. The titles are
        // collected from index 1 for that reason.
        std::vector<Snippet> list{MakeSnippet(L"schon da", L"x")};
        std::wstring error;
        EXPECT_TRUE(korv::ImportSnippetsFile(c.path, c.text, list, error)) << c.path;
        std::vector<std::wstring> titles;
        for (size_t i = 1; i < list.size(); ++i)
            titles.push_back(list[i].title);
        EXPECT_EQ(titles, c.titles) << c.path;
    }
}

TEST(SnippetFiles, FalseWhenTheListDidNotGrow) {
    struct Case {
        const wchar_t* path;
        std::wstring text;
        std::wstring error;
    };
    // False alone does not mean a broken file. An empty message says that the file held no
    // snippets, and a message says why it could not be read; the first two cases differ in just
    // this.
    const std::vector<Case> cases{
        {L"a.json", L"{\"snippets\":[]}", L""},
        {L"a.json", L"{\"snippets\":5}", L"kein Feld \"snippets\""},
        {L"a.csv", L"", L""},
        {L"a.csv", L"Titel;Text\n", L""},
        {L"a.yaml", L"matches:\n", L""},
        {L"a.txt", L"", L""},
        {L"a.txt", L"---\n---\n", L""},
    };
    for (const Case& c : cases) {
        std::vector<Snippet> list;
        std::wstring error;
        EXPECT_FALSE(korv::ImportSnippetsFile(c.path, c.text, list, error)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}

TEST(SnippetFiles, NoReaderGrowsAListBeyond1000) {
    std::vector<Snippet> many;
    std::wstring yaml;
    // 1200 entries are more than any list may hold, so each reader has to stop before the end of
    // its text.
    for (int i = 0; i < 1200; ++i) {
        many.push_back(MakeSnippet(L"S" + std::to_wstring(i), L"t" + std::to_wstring(i)));
        // The YAML titles begin with a small s, which the check of the last title takes into
        // account.
        yaml += L"- trigger: s" + std::to_wstring(i) + L"\n  replace: t\n";
    }
    std::wstring text;
    for (const Snippet& s : many)
        text += s.title + L"\n" + s.text + L"\n---\n";
    struct Case {
        const wchar_t* path;
        std::wstring text;
    };
    const std::vector<Case> cases{{L"a.csv", korv::ExportSnippetsCsv(many)},
                                  {L"a.json", korv::ExportSnippetsJson(many)},
                                  {L"a.yaml", yaml},
                                  {L"a.txt", text}};
    for (const Case& c : cases) {
        // One snippet is there already, so 999 places are left and the entries 0 to 998 fill them.
        // The limit is for the whole list, not for one import.
        std::vector<Snippet> list{MakeSnippet(L"schon da", L"x")};
        std::wstring error;
        // Reaching the limit is no failure: the list has grown, so the result is true although 201
        // entries were left out.
        EXPECT_TRUE(korv::ImportSnippetsFile(c.path, c.text, list, error)) << c.path;
        ASSERT_EQ(list.size(), korv::kMaxSnippets) << c.path;
        // The path is wrapped in a std::wstring so that the characters are compared; two wchar_t
        // pointers would be compared by address.
        EXPECT_EQ(list.back().title, c.path == std::wstring(L"a.yaml") ? L"s998" : L"S998") << c.path;
    }
}

// What the snippet page does with an import: read into an empty list, count
// the collisions, merge in the chosen mode.
TEST(SnippetFiles, ImportsMergeByMode) {
    // Only the first snippet collides with the import, which has the same title and shortcut in
    // another case. "Adresse" is there to show that other entries keep their place.
    const std::vector<Snippet> area{MakeSnippet(L"Gru\u00df", L"alt", L"", L"mfg"), MakeSnippet(L"Adresse", L"alt")};
    const std::vector<Snippet> incoming{MakeSnippet(L"gru\u00df", L"neu", L"", L"MFG"), MakeSnippet(L"Neu", L"neu")};
    // A YAML entry's title is its shortcut.
    const std::wstring yaml = L"- trigger: gru\u00df\n  replace: neu\n- trigger: Neu\n  replace: neu\n";
    struct File {
        const wchar_t* path;
        std::wstring text;
    };
    // The same two snippets in four formats. Only the YAML file differs in content: its first
    // shortcut is the title and not MFG, so there the collision comes from the title alone.
    const std::vector<File> files{{L"a.csv", korv::ExportSnippetsCsv(incoming)},
                                  {L"a.json", korv::ExportSnippetsJson(incoming)},
                                  {L"a.txt", korv::SnippetsToText(incoming)},
                                  {L"a.yaml", yaml}};
    struct Mode {
        int mode;
        korv::MergeResult result;
        std::vector<std::wstring> titles;
    };
    // As the cases show, the four numbers count snippets added, replaced, skipped and renamed, and
    // each import is counted once, so they add up to 2. Keeping both gives 1 added and 1 renamed
    // although the list grows by two. A replaced snippet keeps its position; new ones go to the
    // end.
    const std::vector<Mode> modes{
        {korv::kMergeSkipDuplicates, {1, 0, 1, 0}, {L"Gru\u00df", L"Adresse", L"Neu"}},
        {korv::kMergeReplaceExisting, {1, 1, 0, 0}, {L"gru\u00df", L"Adresse", L"Neu"}},
        {korv::kMergeKeepBoth, {1, 0, 0, 1}, {L"Gru\u00df", L"Adresse", L"gru\u00df (2)", L"Neu"}}};
    for (const File& f : files) {
        for (const Mode& m : modes) {
            SCOPED_TRACE(testing::Message() << f.path << " mode " << m.mode);
            std::vector<Snippet> imported;
            std::wstring error;
            // Imported anew for each mode, so no merge can see a list that an earlier one has
            // worked on.
            ASSERT_TRUE(korv::ImportSnippetsFile(f.path, f.text, imported, error));
            ASSERT_EQ(imported.size(), 2u);
            // The collision of title and shortcut is one duplicate, not two, and "Neu" has no
            // counterpart in the area.
            EXPECT_EQ(korv::CountDuplicateSnippets(area, imported), 1);
            // A copy, so that area is unchanged for the next mode and file.
            std::vector<Snippet> list = area;
            EXPECT_EQ(korv::MergeImportedSnippets(list, imported, m.mode), m.result);
            std::vector<std::wstring> titles;
            for (const Snippet& s : list)
                titles.push_back(s.title);
            EXPECT_EQ(titles, m.titles);
            // No imported snippet brings a shortcut that another one has.
            int withMfg = 0;
            // The comparison is done before the addition, so each snippet adds 0 or 1. Both
            // spellings count, because shortcuts that differ only in case would collide.
            for (const Snippet& s : list)
                withMfg += s.shortcut == L"mfg" || s.shortcut == L"MFG";
            // An upper bound and not an exact number, since the YAML file brings no such shortcut.
            // It matters most when both are kept: "gruß (2)" must not carry MFG next to the
            // existing mfg.
            EXPECT_LE(withMfg, 1);
        }
    }
}

}  // namespace
