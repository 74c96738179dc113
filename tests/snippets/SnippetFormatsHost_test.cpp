// The snippet files as other programs read and write them, checked on the
// host: Python's csv module reads the exported CSV and writes one that the
// import reads back; PyYAML reads the YAML match lists, and the import finds
// the same shortcuts and texts in them.
#include "snippets/SnippetCsv.h"
#include "snippets/SnippetFiles.h"
#include "snippets/SnippetMerge.h"
#include "snippets/SnippetYaml.h"

#include "SnippetTestSupport.h"

#include "core/FileUtil.h"
#include "core/Json.h"
#include "support/HostProcess.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::JsonValue;
using korv::Snippet;
using snippettest::MakeSnippet;

// Packs the texts into a JSON array in their given order. The jobs use it for a list of paths, for
// one CSV row and for whole YAML documents.
JsonValue Strings(const std::vector<std::wstring>& texts) {
    JsonValue list = JsonValue::MakeArray();
    for (const std::wstring& t : texts)
        list.Push(JsonValue::MakeString(t));
    return list;
}

// The way back from Strings: element i of the array becomes texts[i], so a row or pair from the
// host can be compared as a whole.
std::vector<std::wstring> StringsOf(const JsonValue& list) {
    std::vector<std::wstring> texts;
    for (const JsonValue& e : list.Elements())
        texts.push_back(e.AsString());
    return texts;
}

// GoogleTest builds a new fixture object for each test, so every test has its own directory and
// starts counting its runs at 0.
class HostFormats : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so without Wine no job is written
        // and no script is started.
        if (!korvtest::RunningUnderWine()) GTEST_SKIP() << "the host's Python is reached through Wine only";
    }

    // Runs the host script on the job and returns its answers.
    JsonValue RunHost(const JsonValue& job) {
        const std::wstring jobPath = dir / L"job.json";
        // A new name for each run, answers1.json and then answers2.json: with one fixed name the
        // wait below would be satisfied at once by the file of an earlier run. The job file can
        // keep its name.
        const std::wstring answers = dir / (L"answers" + std::to_wstring(++runs) + L".json");
        // EXPECT and not ASSERT in this method, because ASSERT returns without a value and so
        // compiles only in functions that return void. After a failure the later steps still run.
        EXPECT_TRUE(korv::WriteFileAtomic(jobPath, job.ToString()));
        EXPECT_TRUE(korvtest::StartHostPython(std::string(KORV_TESTS_DIR) + "/snippets/snippet_formats_host.py",
                                              {korvtest::HostPathOf(jobPath), korvtest::HostPathOf(answers)}));
        // The script reports back only through this file, so its appearance is the sign that the
        // answers can be read.
        EXPECT_TRUE(korvtest::WaitForFile(answers, korvtest::kWaitLimitMs));
        std::wstring text;
        JsonValue result;
        EXPECT_TRUE(korv::ReadUtf8File(answers, text));
        EXPECT_TRUE(korv::JsonParse(text, result));
        return result;
    }

    korvtest::TempDir dir;
    int runs = 0;
};

// Fields that need quoting, line breaks of every kind, quotes at the start and
// the end, blanks kept, non-ASCII text.
std::vector<Snippet> AwkwardSnippets() {
    // The arguments are title, text, group, shortcut, keywords, favorite and protected. A
    // separator, a quote or a line break occurs in several different columns, so quoting has to
    // work in more than the text.
    return {
        MakeSnippet(L"Gru\u00df; formell", L"Mit \"freundlichen\" Gr\u00fc\u00dfen\r\nEva \U0001F600", L"Briefe",
                    L"mfg", L"Brief, Ende", true),
        MakeSnippet(L"\"Zitat\"", L"\"", L"", L";x", L"", false, true),
        MakeSnippet(L" Blanks ", L"  innen  ", L" G ", L"", L"a; b"),
        MakeSnippet(L"CR", L"eins\rzwei\ndrei", L"", L"", L""),
        MakeSnippet(L"Leer", L"", L"", L"", L""),
        MakeSnippet(L"Komma, Tab\tund \u00e4", L"Semikolon;;am Ende;", L"\"", L"\"q\"", L"\""),
    };
}

TEST_F(HostFormats, PythonsCsvReaderReadsTheExportedFile) {
    const std::vector<Snippet> list = AwkwardSnippets();
    const std::wstring path = dir / L"Textbausteine.csv";
    // As the snippet page writes it: a byte-order mark in front, UTF-8.
    ASSERT_TRUE(korv::WriteFileAtomic(path, L"\uFEFF" + korv::ExportSnippetsCsv(list)));
    JsonValue job = JsonValue::MakeObject();
    // The job holds a list of paths and the script answers with one table per path, which is why a
    // single table is expected below.
    job.Set(L"csvRead", Strings({korv::Utf8ToWide(korvtest::HostPathOf(path))}));
    const JsonValue answers = RunHost(job);
    const JsonValue* files = answers.Find(L"csvRead");
    // Stops the test here when the answer is missing, since the next line takes the first table
    // unchecked.
    ASSERT_TRUE(files && files->Elements().size() == 1);
    const auto& rows = files->Elements()[0].Elements();
    // One row more than snippets, for the header: 6 snippets give 7 rows. A line break left
    // unquoted would split a record and raise the number.
    ASSERT_EQ(rows.size(), list.size() + 1);
    EXPECT_EQ(StringsOf(rows[0]), (std::vector<std::wstring>{L"Titel", L"Gruppe", L"Kuerzel", L"Text", L"Favorit",
                                                             L"Geschuetzt", L"Stichworte"}));
    for (size_t i = 0; i < list.size(); ++i) {
        const Snippet& s = list[i];
        // The cells are listed in column order, not in MakeSnippet's order. The text is compared
        // with its CR, LF and CR LF as they were, so neither side may convert line breaks.
        EXPECT_EQ(StringsOf(rows[i + 1]),
                  (std::vector<std::wstring>{s.title, s.group, s.shortcut, s.text, s.favorite ? L"1" : L"0",
                                             s.isProtected ? L"1" : L"0", s.keywords}))
            << i;
    }
}

TEST_F(HostFormats, TheImportReadsWhatPythonsCsvWriterWrites) {
    // The cells follow the header's order. Together the rows cover a separator in the title and
    // the group, a text that is one quote, "yes" as a flag, mixed line breaks, and rows with only
    // a title or only a text.
    const std::vector<std::vector<std::wstring>> rows{
        {L"Title", L"Group", L"Shortcut", L"Text", L"Favorite", L"Protected", L"Keywords"},
        {L"Gru\u00df; formell", L"Briefe", L"mfg", L"Mit \"freundlichen\" Gr\u00fc\u00dfen\r\nEva", L"1", L"0",
         L"Brief, Ende"},
        {L"\"Zitat\"", L"", L"", L"\"", L"0", L"yes", L""},
        {L"Zeilen", L"G;H", L"", L"eins\n\nzwei\r\ndrei\r\n", L"", L"", L"a;b"},
        {L"Nur Titel", L"", L"", L"", L"", L"", L""},
        {L"", L"", L"", L"Text ohne Titel \u00e4\u00f6\u00fc\nzweite Zeile", L"", L"", L""},
    };
    const std::wstring path = dir / L"von Python.csv";
    JsonValue table = JsonValue::MakeArray();
    for (const auto& row : rows)
        table.Push(Strings(row));
    JsonValue write = JsonValue::MakeObject();
    write.Set(L"path", JsonValue::MakeString(korv::Utf8ToWide(korvtest::HostPathOf(path))));
    write.Set(L"rows", std::move(table));
    JsonValue job = JsonValue::MakeObject();
    job.Set(L"csvWrite", std::move(write));
    // The answer is not needed, as the result is the CSV file itself. The call still matters for
    // its wait, after which the file can be read.
    RunHost(job);

    std::string bytes;
    ASSERT_TRUE(korv::ReadFileBytes(path, bytes));
    // Makes sure that the file really begins with the UTF-8 byte-order mark, so the import is
    // tried on a file of that kind.
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    std::vector<Snippet> read;
    std::wstring error;
    ASSERT_TRUE(korv::ImportSnippetsFile(path, korv::Utf8ToWide(bytes), read, error));

    std::vector<Snippet> expected;
    for (size_t r = 1; r < rows.size(); ++r) {
        const auto& c = rows[r];
        // The cells are put into MakeSnippet's order: text is column 3, group 1, shortcut 2,
        // keywords 6. AppendImportedSnippet then normalises them, as the import does with its
        // rows.
        korv::AppendImportedSnippet(
            expected, MakeSnippet(c[0], c[3], c[1], c[2], c[6], korv::ParseBool(c[4]), korv::ParseBool(c[5])));
    }
    ASSERT_EQ(expected.size(), 5u);
    EXPECT_EQ(read, expected);
    // A literal value, because the expected list went through the library's own normalising and
    // would share a mistake in it. CR LF has become LF and the line break at the end is gone.
    EXPECT_EQ(read[2].text, L"eins\n\nzwei\ndrei");
    EXPECT_EQ(read[4].title, L"Text ohne Titel \u00e4\u00f6\u00fc");
}

// The YAML the import reads: match lists with plain, single- and
// double-quoted values and literal and folded blocks, comments and other keys.
TEST_F(HostFormats, PyYamlFindsTheSameShortcutsAndTexts) {
    // The second document uses CR LF and has its list at the root. The fourth has a "---" inside a
    // block, which is text there and no document separator.
    const std::vector<std::wstring> documents{
        LR"(# Textbausteine
matches:
  - trigger: ":mfg"
    replace: |
      Mit freundlichen Gruessen

      Eva Muster
  - trigger: ':kurz'
    label: 'Ein Satz'
    replace: >
      Dies ist ein
      gefalteter Satz.

      Neuer Absatz.
  - trigger: "adr"
    replace: "Hauptstrasse 1\n12345 Bonn\t\"Buero\" \\ Ende"
  - trigger: sig
    replace: 'It''s me'
  - trigger: plain
    replace: Hallo Welt
)",
        L"- trigger: a\r\n  replace: |\r\n    eins\r\n      einger\u00fcckt\r\n    drei\r\n"
        L"- trigger: \"\u00e4\u00f6\"\r\n  replace: \"Gr\u00fc\u00dfe \U0001F600\"\r\n",
        LR"(matches:
  # Datum
  - trigger: ":d"
    replace: "{{heute}}"
    vars:
      - name: heute
        type: date
        params:
          format: "%d.%m.%Y"
  - trigger: ":x"
    replace: |-
      ohne Zeilenende
)",
        LR"(- trigger: t1
  replace: |
    a


- trigger: t2
  replace: |
    ---
    Trenner
- trigger: t3
  replace: >-
    eins
    zwei
)",
    };
    JsonValue job = JsonValue::MakeObject();
    job.Set(L"yaml", Strings(documents));
    const JsonValue answers = RunHost(job);
    const JsonValue* parsed = answers.Find(L"yaml");
    ASSERT_TRUE(parsed && parsed->Elements().size() == documents.size());
    for (size_t d = 0; d < documents.size(); ++d) {
        SCOPED_TRACE(d);
        const JsonValue& answer = parsed->Elements()[d];
        // An error from the host's parser ends the test, because the pairs are used without a
        // check below.
        ASSERT_EQ(answer.GetString(L"error", L""), L"");
        std::vector<Snippet> expected;
        for (const JsonValue& pair : answer.Find(L"pairs")->Elements()) {
            const std::vector<std::wstring> p = StringsOf(pair);
            // A pair is trigger and replacement, and the trigger serves as title and as shortcut.
            // PyYAML ends a "|" block with a line break that the import's reader does not give;
            // the normalising here evens that out.
            korv::AppendImportedSnippet(expected, MakeSnippet(p[0], p[1], L"", p[0]));
        }
        // Keeps the comparison from passing on two empty lists. The documents hold 5, 2, 2 and 3
        // entries.
        ASSERT_GE(expected.size(), 2u);
        std::vector<Snippet> read;
        EXPECT_TRUE(korv::ImportSnippetsYaml(documents[d], read));
        EXPECT_EQ(read, expected);
    }
}

}  // namespace
