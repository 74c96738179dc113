// The page's CSV export for another program: written through the page into the
// build folder, with the fields each row must hold, for the check that runs
// after this program (snippet_page_csv_check.py reads the file with Python's
// csv module).
#include "SnippetPageDriver.h"

#include "core/FileUtil.h"
#include "core/Json.h"
#include "snippets/SnippetFiles.h"
#include "support/HostPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::JsonValue;
using korv::Snippet;

// Fields that need quoting, line breaks, quotes at both ends, non-ASCII text.
constexpr wchar_t kAwkward[] =
    L"@gruppe: Briefe; formell\n@kuerzel: mfg\n@stichworte: Brief, Ende\n@favorit\nGru\u00df \"formell\"\n"
    L"Mit \"freundlichen\" Gr\u00fc\u00dfen\nEva \U0001F600\n---\n"
    L"@geschuetzt\n\"Zitat\"\n\"\n---\n"
    L"@format: html\nSemikolon;;am Ende;\n<b>a;b</b>\n";

class SnippetPageHostFiles : public snippetpage::SnippetPage {};

TEST_F(SnippetPageHostFiles, CsvExportForTheHostCheck) {
    const std::wstring folder = korvtest::HostPathUnderWine(std::string(KORV_BUILD_DIR) + "/tests/snippet_page_csv");
    ASSERT_TRUE(korv::EnsureDirectory(folder));
    korv::AreaCfg record = snippetpage::SnippetsArea(kAwkward);
    savePath = folder + L"\\snippets.csv";
    Run(record, [&](HWND dialog, HWND p) {
        FileMenu(p, korv::kSnippetFileExportAll);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"3 snippets exported.");
        korvtest::Click(dialog, IDCANCEL);
    });
    // The rows as another program must read them: the header, then per
    // snippet title, group, shortcut, text, favourite, protected, keywords.
    JsonValue rows = JsonValue::MakeArray();
    auto row = [&rows](const std::vector<std::wstring>& cells) {
        JsonValue r = JsonValue::MakeArray();
        for (const std::wstring& c : cells)
            r.Push(JsonValue::MakeString(c));
        rows.Push(std::move(r));
    };
    row({L"Titel", L"Gruppe", L"Kuerzel", L"Text", L"Favorit", L"Geschuetzt", L"Stichworte"});
    for (const Snippet& s : korv::ParseSnippetText(kAwkward))
        row({s.title, s.group, s.shortcut, s.text, s.favorite ? L"1" : L"0", s.isProtected ? L"1" : L"0", s.keywords});
    ASSERT_EQ(rows.Elements().size(), 4u);
    EXPECT_TRUE(korv::WriteFileAtomic(folder + L"\\expected.json", rows.ToString()));
}

}  // namespace
