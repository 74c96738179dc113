// Import and export on the snippets page with real files in a temporary
// folder: every reader through the page, the duplicate question with each of
// its answers, files that cannot be read or hold nothing, and exports that
// read back as the same snippets.
#include "SnippetPageDriver.h"

#include "core/FileUtil.h"
#include "fw/FormatText.h"
#include "snippets/SnippetFiles.h"
#include "support/DialogDriver.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using korv::AreaCfg;
using korv::Snippet;
using korvtest::Click;
using korvtest::ListColumn;
using snippetpage::SnippetPage;
using snippetpage::SnippetsArea;

// Two snippets in the snippet text format: lines with "@" set fields, the next line is the title,
// and the lines up to "---" are the text. Row 0, "Gruß", has a group and a shortcut. Row 1,
// "Adresse", has neither, and the last test needs it that way to get a menu without the group
// export.
constexpr wchar_t kTwo[] =
    L"@gruppe: Briefe\n@kuerzel: mfg\nGru\u00df\nMit freundlichen Gr\u00fc\u00dfen\n---\nAdresse\nWeg 1\n";

// The inherited members script the dialogs and record what was shown. A test sets openPaths,
// savePath, boxAnswers, taskHr or taskButton before the menu command, and reads boxes, tasks,
// openOptions or saveOptions after it. Loops clear boxes before each run, because the checks count
// its entries and index them from 0.
class SnippetFiles : public SnippetPage {
protected:
    // The file chosen in the open dialog, then "Import …" from the file menu.
    void Import(HWND p, const std::wstring& path) {
        // Has to come before the menu command, which opens the file dialog and takes its answer
        // from here.
        openPaths = {path};
        FileMenu(p, korv::kSnippetFileImport);
    }
    // Uses EXPECT because gtest's ASSERT macros only compile in functions that return void. A
    // failed write is therefore reported, and the path is returned all the same.
    std::wstring Write(const std::wstring& name, const std::string& bytes) {
        const std::wstring path = dir / name;
        EXPECT_TRUE(korvtest::WriteBytes(path, bytes));
        return path;
    }
    // Gives an empty string when no box was shown, so a comparison fails with a readable message
    // instead of calling back() on an empty vector.
    std::wstring LastBox() const { return boxes.empty() ? std::wstring() : boxes.back().text; }

    // gtest builds a new fixture for each test, so tests share no files through this member. The
    // cases of one loop do share the folder, so their file names matter to each other.
    korvtest::TempDir dir;
};

// Keeps the order of the snippets, so comparing the result checks positions as well as names.
std::vector<std::wstring> Titles(const std::vector<Snippet>& snippets) {
    std::vector<std::wstring> titles;
    for (const Snippet& s : snippets)
        titles.push_back(s.title);
    return titles;
}

// The three vectors run in parallel: entry i of each belongs to the snippet imported at place i. A
// snippet without a shortcut needs an empty string there, not a missing entry. The size of titles
// also supplies the counts expected in both messages.
struct FormatCase {
    const char* what;
    const wchar_t* name;
    std::string bytes;
    std::vector<std::wstring> titles;  // imported, in order
    std::vector<std::wstring> texts;
    std::vector<std::wstring> shortcuts;
};

// Each reader through the page, into an empty area.
TEST_F(SnippetFiles, EachFormatIsReadThroughThePage) {
    // The rows cover more than one plain file per format: an extension in capitals, a comma as
    // separator with a quoted comma inside a field, reordered columns, and a last line ending in
    // "\r\n" whose text must come back as "zwei" without the carriage return. In the YAML row the
    // trigger ":y1" becomes both title and shortcut.
    const FormatCase cases[] = {
        {"JSON behind a byte-order mark",
         L"a.json",
         "\xEF\xBB\xBF{\"format\":\"korv-snippets\",\"version\":1,\"snippets\":[{\"title\":\"J1\",\"text\":\"eins\","
         "\"shortcut\":\"j1\"},{\"title\":\"J2\",\"text\":\"zwei\"}]}",
         {L"J1", L"J2"},
         {L"eins", L"zwei"},
         {L"j1", L""}},
        {"CSV with English header names in another order",
         L"b.CSV",
         "\xEF\xBB\xBFText,Name,Abbreviation\r\n\"a, b\",C1,c1\r\nzwei,C2,\r\n",
         {L"C1", L"C2"},
         {L"a, b", L"zwei"},
         {L"c1", L""}},
        {"YAML match list",
         L"c.yml",
         "matches:\n  - trigger: \":y1\"\n    replace: \"Yaml eins\"\n",
         {L":y1"},
         {L"Yaml eins"},
         {L":y1"}},
        {"snippet text",
         L"d.txt",
         "@kuerzel: t1\nT1\neins\n---\nT2\nzwei\r\n",
         {L"T1", L"T2"},
         {L"eins", L"zwei"},
         {L"t1", L""}},
    };
    for (const FormatCase& c : cases) {
        AreaCfg record = SnippetsArea(L"");
        const std::wstring path = Write(c.name, c.bytes);
        boxes.clear();
        // An ASSERT that fails in this lambda leaves only the lambda, not the test. The Click
        // below is then skipped, and the checks after Run still execute.
        Run(record, [&](HWND dialog, HWND p) {
            Import(p, path);
            ASSERT_EQ(boxes.size(), 2u) << c.what;
            // Even with nothing to collide with, the import asks first, in a plain OK/Cancel box.
            // The JSON row expects "2 snippets found, 0 of them …". No answer is scripted here,
            // and the import is still expected to go ahead.
            EXPECT_EQ(boxes[0].text, fw::FormatText(L"%d snippets found, %d of them with the same title and group "
                                                    L"as existing ones.",
                                                    {c.titles.size(), 0}))
                << c.what;
            EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION)) << c.what;
            EXPECT_EQ(boxes[1].text, fw::FormatText(L"Imported: %d new, %d replaced, %d skipped, %d renamed.",
                                                    {c.titles.size(), 0, 0, 0}))
                << c.what;
            // Looks at the page's own list while the dialog is still open; the record is checked
            // after OK.
            EXPECT_EQ(Titles(page->Snippets()), c.titles) << c.what;
            std::vector<std::wstring> texts, shortcuts;
            for (const Snippet& s : page->Snippets()) {
                texts.push_back(s.text);
                shortcuts.push_back(s.shortcut);
            }
            EXPECT_EQ(texts, c.texts) << c.what;
            EXPECT_EQ(shortcuts, c.shortcuts) << c.what;
            // New snippets go to the end, so the last index is expected: 1 for two titles, 0 for
            // the single YAML one.
            EXPECT_EQ(page->CurrentIndex(), static_cast<int>(c.titles.size()) - 1) << c.what << ": the last selected";
            Click(dialog, IDOK);
        });
        // The record stores the snippets as one text, so it is parsed again before the titles are
        // compared. This shows that OK carried the import from the page into the record.
        EXPECT_EQ(Titles(korv::ParseSnippetText(record.snippetText)), c.titles) << c.what;
        EXPECT_EQ(openOptions.filter, korv::Tr(384)) << c.what;
        EXPECT_TRUE(openOptions.fileMustExist) << c.what;
    }
}

// A row takes one of two routes. With S_OK the task dialog's button decides and answers stays
// empty. With E_NOINTERFACE the button is ignored and a message box asks instead, answered from
// answers.
struct DuplicateCase {
    const char* what;
    HRESULT hr;                // of the task dialog
    int button;                // its answer
    std::vector<int> answers;  // of the message boxes, in turn
    std::vector<std::wstring> titles;
    std::vector<std::wstring> texts;
    std::wstring summary;  // empty: nothing imported
    // The index expected to be selected afterwards. Row 1 is picked before the import, so 1 means
    // that the selection did not move.
    int current;
};

// "Gruß" in group "briefe" (other case) is a duplicate of the first snippet;
// "Neu" is new.
TEST_F(SnippetFiles, TheDuplicateQuestionAndEachAnswer) {
    // The title is in lower case too, so the expected titles show which spelling won: "gruß" after
    // replacing, "Gruß" after skipping.
    const std::string file = "@gruppe: briefe\ngru\u00df\nanders\n---\nNeu\nneu\n";
    const std::wstring found = L"2 snippets found, 1 of them with the same title and group as existing ones.";
    // Replacing keeps the old place: "gruß" stays at 0, "Neu" is appended at 2 and selected.
    // Keeping both appends in file order, so "gruß (2)" lands at 2 and "Neu" at 3. Cancelling also
    // drops "Neu", although it is no duplicate.
    const DuplicateCase cases[] = {
        {"replace",
         S_OK,
         korv::kSnippetImportReplace,
         {},
         {L"gru\u00df", L"Adresse", L"Neu"},
         {L"anders", L"Weg 1", L"neu"},
         L"Imported: 1 new, 1 replaced, 0 skipped, 0 renamed.",
         2},
        {"skip",
         S_OK,
         korv::kSnippetImportSkip,
         {},
         {L"Gru\u00df", L"Adresse", L"Neu"},
         {L"Mit freundlichen Gr\u00fc\u00dfen", L"Weg 1", L"neu"},
         L"Imported: 1 new, 0 replaced, 1 skipped, 0 renamed.",
         2},
        {"keep both",
         S_OK,
         korv::kSnippetImportKeepBoth,
         {},
         {L"Gru\u00df", L"Adresse", L"gru\u00df (2)", L"Neu"},
         {L"Mit freundlichen Gr\u00fc\u00dfen", L"Weg 1", L"anders", L"neu"},
         L"Imported: 1 new, 0 replaced, 0 skipped, 1 renamed.",
         3},
        {"cancel",
         S_OK,
         IDCANCEL,
         {},
         {L"Gru\u00df", L"Adresse"},
         {L"Mit freundlichen Gr\u00fc\u00dfen", L"Weg 1"},
         L"",
         1},
        {"no task dialogs, Yes replaces",
         E_NOINTERFACE,
         0,
         {IDYES},
         {L"gru\u00df", L"Adresse", L"Neu"},
         {L"anders", L"Weg 1", L"neu"},
         L"Imported: 1 new, 1 replaced, 0 skipped, 0 renamed.",
         2},
        {"no task dialogs, No keeps both",
         E_NOINTERFACE,
         0,
         {IDNO},
         {L"Gru\u00df", L"Adresse", L"gru\u00df (2)", L"Neu"},
         {L"Mit freundlichen Gr\u00fc\u00dfen", L"Weg 1", L"anders", L"neu"},
         L"Imported: 1 new, 0 replaced, 0 skipped, 1 renamed.",
         3},
        {"no task dialogs, Cancel",
         E_NOINTERFACE,
         0,
         {IDCANCEL},
         {L"Gru\u00df", L"Adresse"},
         {L"Mit freundlichen Gr\u00fc\u00dfen", L"Weg 1"},
         L"",
         1},
    };
    const std::wstring path = Write(L"dupes.txt", file);
    for (const DuplicateCase& c : cases) {
        AreaCfg record = SnippetsArea(kTwo);
        boxes.clear();
        tasks.clear();
        // Replaces the whole queue, so an answer left unused by one case cannot reach the next.
        boxAnswers.assign(c.answers.begin(), c.answers.end());
        taskHr = c.hr;
        taskButton = c.button;
        Run(record, [&](HWND dialog, HWND p) {
            // Row 1 is neither the duplicate at 0 nor the last row after a successful import, so
            // each outcome gives a different index from a selection that stayed put.
            PickRow(p, 1);
            Import(p, path);
            // The task dialog is tried in every case, also where it returns E_NOINTERFACE, so its
            // contents can be checked for all rows.
            ASSERT_EQ(tasks.size(), 1u) << c.what;
            EXPECT_EQ(tasks[0].title, L"Settings") << c.what;
            EXPECT_EQ(tasks[0].content, found) << c.what;
            EXPECT_TRUE(tasks[0].mainInstruction.empty()) << c.what;
            EXPECT_TRUE(tasks[0].commandLinks) << c.what;
            ASSERT_EQ(tasks[0].buttons.size(), 3u) << c.what;
            EXPECT_EQ(tasks[0].buttons[0].text, L"Replace existing") << c.what;
            EXPECT_EQ(tasks[0].buttons[1].text, L"Skip duplicates") << c.what;
            EXPECT_EQ(tasks[0].buttons[2].text, L"Keep both (rename)") << c.what;
            // Index of the summary among the boxes. The fallback question takes boxes[0] and moves
            // the summary to 1. After a cancel no summary follows, so the number of boxes must
            // equal this index.
            size_t box = 0;
            if (c.hr == E_NOINTERFACE) {
                ASSERT_GE(boxes.size(), 1u) << c.what;
                // Three buttons have to cover three choices and cancel, so the fallback leaves out
                // skipping. The added line tells the user what Yes and No stand for.
                EXPECT_EQ(boxes[0].text, found + L"\nReplace existing = Ja, Keep both (rename) = Nein") << c.what;
                EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION)) << c.what;
                box = 1;
            }
            if (c.summary.empty()) {
                EXPECT_EQ(boxes.size(), box) << c.what << ": nothing more said";
            } else {
                ASSERT_EQ(boxes.size(), box + 1) << c.what;
                EXPECT_EQ(boxes[box].text, c.summary) << c.what;
                // The type also carries the button bits; the mask leaves just the icon to compare.
                EXPECT_EQ(boxes[box].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION)) << c.what;
            }
            EXPECT_EQ(Titles(page->Snippets()), c.titles) << c.what;
            // The list control is compared as well as the page's data, so an import that changed
            // the data without refreshing the rows would fail here.
            EXPECT_EQ(ListColumn(List(p), 0), c.titles) << c.what;
            std::vector<std::wstring> texts;
            for (const Snippet& s : page->Snippets())
                texts.push_back(s.text);
            EXPECT_EQ(texts, c.texts) << c.what;
            EXPECT_EQ(page->CurrentIndex(), c.current) << c.what;
            Click(dialog, IDCANCEL);
        });
        // Compared as raw text, not parsed: Cancel must leave the record exactly as it was, even
        // after a completed import.
        EXPECT_EQ(record.snippetText, kTwo) << c.what << ": cancelled dialog";
    }
}

// An import whose snippets are all skipped keeps the selection (the first
// snippet when there was none).
TEST_F(SnippetFiles, AnImportThatAddsNothingKeepsTheSelection) {
    const std::wstring path = Write(L"same.txt", "@gruppe: Briefe\nGru\u00df\nx\n");
    taskButton = korv::kSnippetImportSkip;
    AreaCfg record = SnippetsArea(kTwo);
    Run(record, [&](HWND dialog, HWND p) {
        // The duplicate sits at row 0, so starting from row 1 tells a kept selection from a jump
        // to the skipped snippet.
        PickRow(p, 1);
        Import(p, path);
        EXPECT_EQ(page->CurrentIndex(), 1);
        EXPECT_EQ(LastBox(), L"Imported: 0 new, 0 replaced, 1 skipped, 0 renamed.");
        Click(dialog, IDCANCEL);
    });
}

// Expects one warning and no question before it. A path that cannot be read and a file without
// snippets have different messages; broken JSON counts as the second kind.
TEST_F(SnippetFiles, UnreadableAndEmptyFilesImportNothing) {
    struct Case {
        const char* what;
        std::wstring path;
        std::wstring message;
    };
    // The calls to Write create the files while the table is being built. "fehlt.json" is only
    // named, never written.
    const Case cases[] = {
        {"a file that is not there", dir / L"fehlt.json", L"The file could not be read."},
        {"a folder", dir.Path(), L"The file could not be read."},
        {"an empty file", Write(L"leer.txt", ""), L"No text snippets were found in the file."},
        {"JSON without snippets", Write(L"leer.json", "{\"format\":\"korv-snippets\",\"snippets\":[]}"),
         L"No text snippets were found in the file."},
        {"broken JSON", Write(L"kaputt.json", "{\"snippets\": [ {"), L"No text snippets were found in the file."},
        {"CSV of a header alone", Write(L"kopf.csv", "Titel;Text\r\n"), L"No text snippets were found in the file."},
    };
    for (const Case& c : cases) {
        AreaCfg record = SnippetsArea(kTwo);
        boxes.clear();
        Run(record, [&](HWND dialog, HWND p) {
            Import(p, c.path);
            ASSERT_EQ(boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes[0].text, c.message) << c.what;
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING)) << c.what;
            EXPECT_EQ(Titles(page->Snippets()), (std::vector<std::wstring>{L"Gru\u00df", L"Adresse"})) << c.what;
            // Closes with OK, not Cancel, so that the page's state is what ends up in the record
            // checked below.
            Click(dialog, IDOK);
        });
        EXPECT_EQ(Titles(korv::ParseSnippetText(record.snippetText)),
                  (std::vector<std::wstring>{L"Gru\u00df", L"Adresse"}))
            << c.what;
    }
    // A cancelled file dialog asks and changes nothing.
    AreaCfg record = SnippetsArea(kTwo);
    boxes.clear();
    Run(record, [&](HWND dialog, HWND p) {
        // An empty list of paths plays the part of a cancelled dialog.
        openPaths.clear();
        FileMenu(p, korv::kSnippetFileImport);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(page->Snippets().size(), 2u);
        Click(dialog, IDCANCEL);
    });
}

// Snippets with every field set, group names that differ only in case, texts
// that need quoting in CSV.
constexpr wchar_t kRich[] =
    L"@gruppe: Arbeit\n@kuerzel: ag\n@stichworte: Gru\u00df, Ende\n@favorit\nAnfang; \"gut\"\nZeile 1\nZeile 2\n---\n"
    L"@gruppe: arbeit\n@format: html\n@geschuetzt\nKlein\n<b>fett</b>\n---\n"
    L"@gruppe: Arbeit\nZweites\nmit, Komma\n---\n"
    L"Ohne Gruppe\n\u00e4\u00f6\u00fc \U0001F600\n";

struct ExportCase {
    const char* what;
    const wchar_t* name;
    bool group;         // "Export group …" for the first snippet
    const char* start;  // the file's first bytes
    std::vector<std::wstring> titles;
};

// Exports through the menu, then reads the file back with ImportSnippetsFile directly, without the
// page. The result is compared field by field with a parse of the text the area started from.
TEST_F(SnippetFiles, ExportsReadBackAsTheSameSnippets) {
    // "alle.csv" and "ALLE.CSV" are the same file where the file system ignores case, so the
    // second export then writes over the first. The group rows leave out "Klein", whose group is
    // "arbeit": group export compares case exactly, while the duplicate check on import ignores
    // it.
    const ExportCase cases[] = {
        {"JSON", L"alle.json", false, "{", {L"Anfang; \"gut\"", L"Klein", L"Zweites", L"Ohne Gruppe"}},
        {"CSV",
         L"alle.csv",
         false,
         "\xEF\xBB\xBFTitel;Gruppe;",
         {L"Anfang; \"gut\"", L"Klein", L"Zweites", L"Ohne Gruppe"}},
        {"CSV in capitals",
         L"ALLE.CSV",
         false,
         "\xEF\xBB\xBFTitel;",
         {L"Anfang; \"gut\"", L"Klein", L"Zweites", L"Ohne Gruppe"}},
        {"snippet text",
         L"alle.TXT",
         false,
         "@gruppe: Arbeit\n",
         {L"Anfang; \"gut\"", L"Klein", L"Zweites", L"Ohne Gruppe"}},
        {"a group, exact case", L"gruppe.json", true, "{", {L"Anfang; \"gut\"", L"Zweites"}},
        {"a group as CSV", L"gruppe.csv", true, "\xEF\xBB\xBF", {L"Anfang; \"gut\"", L"Zweites"}},
    };
    for (const ExportCase& c : cases) {
        AreaCfg record = SnippetsArea(kRich);
        const std::vector<Snippet> all = korv::ParseSnippetText(kRich);
        savePath = dir / c.name;
        boxes.clear();
        Run(record, [&](HWND dialog, HWND p) {
            // No row is picked first, so the first snippet is the current one and its group,
            // "Arbeit", appears in the third entry.
            const std::vector<snippetpage::MenuEntry> menu =
                FileMenu(p, c.group ? korv::kSnippetFileExportGroup : korv::kSnippetFileExportAll);
            ASSERT_EQ(menu.size(), 3u) << c.what;
            EXPECT_EQ(menu[2].text, L"Export group Arbeit \u2026") << c.what;
            // One box means that the success message is all the page says: with an accepted
            // extension it asks nothing of its own about overwriting.
            ASSERT_EQ(boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes[0].text, fw::FormatText(L"%d snippets exported.", {c.titles.size()})) << c.what;
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION)) << c.what;
            Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(saveOptions.defaultExtension, L"json") << c.what;
        EXPECT_EQ(saveOptions.fileName, L"Textbausteine") << c.what;
        EXPECT_EQ(saveOptions.filter, korv::Tr(385)) << c.what;
        EXPECT_TRUE(saveOptions.overwritePrompt) << c.what;
        const std::string bytes = korvtest::ReadBytes(*savePath);
        // The length is counted in bytes, so the byte-order mark adds three: the prefix ending in
        // "Titel;" is 9 bytes long.
        EXPECT_EQ(bytes.substr(0, std::string(c.start).size()), c.start) << c.what;
        std::wstring text;
        ASSERT_TRUE(korv::ReadUtf8File(*savePath, text)) << c.what;
        std::vector<Snippet> back;
        std::wstring reason;
        ASSERT_TRUE(korv::ImportSnippetsFile(*savePath, text, back, reason)) << c.what;
        ASSERT_EQ(Titles(back), c.titles) << c.what;
        for (const Snippet& b : back) {
            // Looks up the original by title, which works because the titles in kRich are unique.
            // An index would not do, since a group export leaves snippets out.
            const auto same =
                std::find_if(all.begin(), all.end(), [&](const Snippet& s) { return s.title == b.title; });
            ASSERT_NE(same, all.end()) << c.what;
            EXPECT_EQ(b.text, same->text) << c.what;
            EXPECT_EQ(b.group, same->group) << c.what;
            EXPECT_EQ(b.shortcut, same->shortcut) << c.what;
            EXPECT_EQ(b.keywords, same->keywords) << c.what;
            EXPECT_EQ(b.favorite, same->favorite) << c.what;
            EXPECT_EQ(b.isProtected, same->isProtected) << c.what;
            // CSV has no column for the format.
            if (korv::LowerExtension(c.name) != L"csv") {
                EXPECT_EQ(b.format, same->format) << c.what;
            }
        }
        EXPECT_EQ(record.snippetText, kRich) << c.what;
    }
}

// A name with another extension than the three formats' gets ".json", so that
// the import reads the file as the JSON it holds; a file of that name that is
// there already is replaced only when the user says so (the save dialog asked
// about the other name).
TEST_F(SnippetFiles, AnExportNamedOtherwiseGetsTheExtensionOfItsFormat) {
    struct Case {
        const char* what;
        const wchar_t* chosen;
        const wchar_t* written;
        bool existing;  // the written name is there before
        int answer;     // to the question whether to replace it
        bool replaced;
    };
    // The extension is appended, not exchanged: "da.yml" becomes "da.yml.json". "B.JSON" already
    // counts as JSON and keeps its capitals. The answer 0 is a filler, used where no question is
    // expected.
    const Case cases[] = {
        {"another extension", L"bausteine.yaml", L"bausteine.yaml.json", false, 0, true},
        {"none", L"bausteine", L"bausteine.json", false, 0, true},
        {"json in capitals", L"B.JSON", L"B.JSON", false, 0, true},
        {"the new name is there: yes", L"da.yml", L"da.yml.json", true, IDYES, true},
        {"the new name is there: no", L"da2.yml", L"da2.yml.json", true, IDNO, false},
    };
    for (const Case& c : cases) {
        const std::wstring written = dir / c.written;
        // The content "alt" marks the old file, so the check after a No can tell that it was left
        // alone.
        if (c.existing) {
            ASSERT_TRUE(korvtest::WriteBytes(written, "alt")) << c.what;
        }
        AreaCfg record = SnippetsArea(kTwo);
        savePath = dir / c.chosen;
        boxes.clear();
        boxAnswers.clear();
        if (c.existing) boxAnswers.push_back(c.answer);
        Run(record, [&](HWND dialog, HWND p) {
            FileMenu(p, korv::kSnippetFileExportAll);
            Click(dialog, IDCANCEL);
        });
        if (c.existing) {
            ASSERT_FALSE(boxes.empty()) << c.what;
            EXPECT_EQ(boxes[0].text, L"The file \"" + written + L"\" already exists. Replace it?") << c.what;
            EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO)) << c.what;
            // The second button is the default, so pressing Enter without reading means No and
            // keeps the file.
            EXPECT_EQ(boxes[0].type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2)) << c.what;
        }
        // When the name was extended, nothing may appear under the name the user chose. For
        // "B.JSON" both paths are equal and the check does not apply.
        if (written != *savePath) {
            EXPECT_FALSE(korvtest::FileExists(*savePath)) << c.what;
        }
        if (!c.replaced) {
            EXPECT_EQ(korvtest::ReadBytes(written), "alt") << c.what;
            EXPECT_EQ(boxes.size(), 1u) << c.what << ": nothing more said";
            // The file still holds "alt" here, so there is no export to read back.
            continue;
        }
        std::wstring text;
        ASSERT_TRUE(korv::ReadUtf8File(written, text)) << c.what;
        std::vector<Snippet> back;
        std::wstring reason;
        ASSERT_TRUE(korv::ImportSnippetsFile(written, text, back, reason)) << c.what;
        EXPECT_EQ(Titles(back), (std::vector<std::wstring>{L"Gru\u00df", L"Adresse"})) << c.what;
        EXPECT_EQ(back[0].shortcut, L"mfg") << c.what;
    }
}

// The steps share one record, which works because each closes the dialog with Cancel and so leaves
// kTwo in place.
TEST_F(SnippetFiles, ExportFailuresAndNothingToExport) {
    // A "folder" that is a file: the write fails and nothing is left behind.
    AreaCfg record = SnippetsArea(kTwo);
    // "datei" is an ordinary file, so no path below it can be created. The name ends in ".json",
    // so the page does not change it before trying to write.
    savePath = Write(L"datei", "x") + L"\\x.json";
    Run(record, [&](HWND dialog, HWND p) {
        FileMenu(p, korv::kSnippetFileExportAll);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"The file could not be written.");
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
        Click(dialog, IDCANCEL);
    });
    EXPECT_FALSE(korvtest::FileExists(*savePath));
    // An existing file the user chose to replace, but could not: it stays.
    const std::wstring kept = Write(L"bleibt.json", "alt");
    const std::wstring lockedPath = kept;
    {
        // Share mode 0 refuses every other open of the file while the handle exists, so the export
        // cannot replace it. The handle must therefore stay open until Run has returned.
        HANDLE h = CreateFileW(lockedPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        savePath = lockedPath;
        boxes.clear();
        Run(record, [&](HWND dialog, HWND p) {
            FileMenu(p, korv::kSnippetFileExportAll);
            EXPECT_EQ(LastBox(), L"The file could not be written.");
            Click(dialog, IDCANCEL);
        });
        // Must come before the read below, which the exclusive handle would also block.
        CloseHandle(h);
    }
    EXPECT_EQ(korvtest::ReadBytes(kept), "alt");
    // Cancel in the save dialog: nothing written, nothing said.
    savePath.reset();
    boxes.clear();
    Run(record, [&](HWND dialog, HWND p) {
        FileMenu(p, korv::kSnippetFileExportAll);
        EXPECT_TRUE(boxes.empty());
        Click(dialog, IDCANCEL);
    });
    // A current snippet without a group offers no group export.
    Run(record, [&](HWND dialog, HWND p) {
        // Row 1 is "Adresse", which has no group.
        PickRow(p, 1);
        // Only the returned entries matter: two here, against three when the current snippet has a
        // group.
        EXPECT_EQ(FileMenu(p, 0).size(), 2u);
        Click(dialog, IDCANCEL);
    });
}

}  // namespace
