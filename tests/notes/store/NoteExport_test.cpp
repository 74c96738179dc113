/*
 * These tests cover the way of a note out to a file and back in. Going out, a title becomes a safe
 * base name, then a path that is still free, and the note is written as Markdown, text or HTML.
 * Coming in, a folder is walked for files to import, and each text becomes a note, with or without
 * front matter. Most tests work on real files in temporary folders, and the last two put the
 * imported notes into a store and read them through a second one. File names, limits and sort
 * order are compared exactly.
 */
#include "notes/store/NoteExport.h"

#include "core/FileUtil.h"
#include "notes/store/NoteFrontMatter.h"
#include "notes/store/NoteHtml.h"
#include "notes/store/NoteStore.h"
#include "support/HostProcess.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <algorithm>

using korv::Note;
using korvtest::TempDir;
using korvtest::WriteBytes;

namespace {

// Cuts off the folder and one separator. The path must lie below the folder, and the folder must
// be given without a trailing separator, or the first letter of the rest is lost.
std::wstring Rest(const std::wstring& path, const std::wstring& folder) { return path.substr(folder.size() + 1); }

// Fills the fields that a Markdown export has to bring back. The colon in the title is also the
// separator of front matter and is not allowed in file names; the ampersands need escaping in
// HTML.
Note SampleNote() {
    Note n;
    n.title = L"Einkauf: M\u00fcller & S\u00f6hne";
    n.body = L"# Liste\n- [x] Brot\n- K\u00e4se\n\nSiehe [Plan](http://a.b/?x=1&y=2).";
    n.tags = {L"haus", L"m\u00e4rz"};
    n.color = L"#ffcc00";
    n.pinned = true;
    n.created = 1700000000;
    n.modified = 1700000500;
    n.remind = 1800000000;
    n.repeat = L"weekly";
    n.desktop = L"{1234}";
    return n;
}

}  // namespace

TEST(NoteExport, ExtensionsAndForms) {
    EXPECT_EQ(korv::ExportExtension(0), L".md");
    EXPECT_EQ(korv::ExportExtension(1), L".txt");
    EXPECT_EQ(korv::ExportExtension(2), L".html");
    // An unknown kind still gets the Markdown extension, while ExportNote returns an empty text
    // for it further down. The extension therefore does not tell whether a kind is valid.
    EXPECT_EQ(korv::ExportExtension(3), L".md");
    EXPECT_EQ(korv::ExportExtension(-1), L".md");

    Note n;
    n.title = L"T";
    n.body = L"a\nb";
    // The text form is the title, a blank line and the body, with the note's LF turned into CR LF.
    EXPECT_EQ(korv::ExportNote(n, 1, false), L"T\r\n\r\na\r\nb");
    n.title.clear();
    // Without a title the blank line goes too, so the file starts with the body.
    EXPECT_EQ(korv::ExportNote(n, 1, false), L"a\r\nb");
    n = SampleNote();
    EXPECT_EQ(korv::ExportNote(n, 0, false), korv::NoteFrontMatter::Write(n));
    EXPECT_EQ(korv::ExportNote(n, 2, false), korv::NoteToHtmlDocument(n, false));
    EXPECT_EQ(korv::ExportNote(n, 2, true), korv::NoteToHtmlDocument(n, true));
    EXPECT_EQ(korv::ExportNote(n, 3, false), L"");
    EXPECT_EQ(korv::ExportNote(n, -1, false), L"");
}

TEST(NoteExport, SafeFileNames) {
    // One short of the limit of 80. With " .y" added, the cut at 80 leaves a blank at the end that
    // must go as well, so trimming has to follow the cut.
    const std::wstring x79(79, L'x');
    // Two UTF-16 units on Windows. After 79 letters the cut would fall between them, so the whole
    // character is dropped; after 78 it just fits.
    const std::wstring smile = L"\U0001F600";
    struct Case {
        std::wstring title;
        std::wstring name;
    };
    // In the first case the outer blanks go, colon and question mark become underscores, and the
    // dot then left at the end is removed: a_b_. Device names are recognised by the part before
    // the first dot, whatever their case and even with a blank before the dot, and get an
    // underscore in front. Names like com0, lpt10 and console stay as they are. A title of dots or
    // blanks alone gives an empty name, which the caller must replace.
    const Case cases[] = {
        {L"  a:b?. ", L"a_b_"},
        {L"con.txt", L"_con.txt"},
        {L"CON", L"_CON"},
        {L"console", L"console"},
        {L"Nul.tar.gz", L"_Nul.tar.gz"},
        {L"prn", L"_prn"},
        {L"aux.", L"_aux"},
        {L"com1", L"_com1"},
        {L"LPT9.md", L"_LPT9.md"},
        {L"com0", L"com0"},
        {L"lpt10", L"lpt10"},
        // Further names Win32 opens as devices
        {L"CONIN$", L"_CONIN$"},
        {L"conout$.txt", L"_conout$.txt"},
        {L"con .txt", L"_con .txt"},
        {L"COM\u00b9", L"_COM\u00b9"},
        {L"...", L""},
        {L"", L""},
        {L"   ", L""},
        {L"a\tb", L"a_b"},
        {L"a\r\nb", L"a__b"},
        {L"<>:\"/\\|?*", L"_________"},
        {L".hidden", L".hidden"},
        {L"a.b. . ", L"a.b"},
        {L"M\u00fcller \u00e4 \u00df", L"M\u00fcller \u00e4 \u00df"},
        {x79 + L" .y", x79},
        {std::wstring(100, L'n'), std::wstring(80, L'n')},
        {std::wstring(70, L'a') + std::wstring(15, L'.') + L"b", std::wstring(70, L'a')},
        // A character outside the basic plane is not cut in half.
        {std::wstring(79, L's') + smile, std::wstring(79, L's')},
        {std::wstring(78, L's') + smile + L"z", std::wstring(78, L's') + smile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::SafeFileName(c.title), c.name) << testing::PrintToString(c.title);
}

TEST(NoteExport, BaseNames) {
    // Underscores are a usable name, so the fallback stays unused.
    EXPECT_EQ(korv::ExportFileBaseName(L"???", L"Notiz"), L"___");
    // When title and fallback are both empty, a built-in name steps in, so the base name is not
    // empty even then.
    EXPECT_EQ(korv::ExportFileBaseName(L"", L""), L"Notiz");
    // The title shrinks to nothing and the fallback takes over. It goes through the same cleaning,
    // or a device name could slip in this way.
    EXPECT_EQ(korv::ExportFileBaseName(L". .", L"aux"), L"_aux");
    EXPECT_EQ(korv::ExportFileBaseName(L"", L"Ersatz"), L"Ersatz");
    EXPECT_EQ(korv::ExportFileBaseName(L"Plan", L"Ersatz"), L"Plan");
}

TEST(NoteExport, UniquePathsNumberUpTo9999) {
    TempDir dir;
    const std::wstring folder = dir.Path();
    // Separators at the end of the folder are dropped before the name is added, so the path has
    // exactly one.
    EXPECT_EQ(korv::UniqueExportPath(folder + L"\\", L"a", L".md"), folder + L"\\a.md");
    EXPECT_EQ(korv::UniqueExportPath(folder + L"\\/", L"a", L".md"), folder + L"\\a.md");
    ASSERT_TRUE(WriteBytes(dir / L"a.md", "x"));
    // Numbering starts at 2, as the file without a number counts as the first.
    EXPECT_EQ(korv::UniqueExportPath(folder, L"a", L".md"), folder + L"\\a (2).md");
    ASSERT_TRUE(CreateDirectoryW((dir / L"a (2).md").c_str(), nullptr));  // a folder takes the name too
    EXPECT_EQ(korv::UniqueExportPath(folder, L"a", L".md"), folder + L"\\a (3).md");
    // The whole name with its extension decides, so a.md does not stand in the way of a.txt.
    EXPECT_EQ(korv::UniqueExportPath(folder, L"a", L".txt"), folder + L"\\a.txt");

    // Together with a.md and the folder named a (2).md, these files take every name up to 9998 and
    // leave a single one free. Empty files will do, because what counts is that the name exists.
    for (int n = 3; n <= 9998; ++n)
        ASSERT_TRUE(WriteBytes(dir / (L"a (" + std::to_wstring(n) + L").md"), "")) << n;
    EXPECT_EQ(korv::UniqueExportPath(folder, L"a", L".md"), folder + L"\\a (9999).md");
    ASSERT_TRUE(WriteBytes(dir / L"a (9999).md", ""));
    // Nothing is offered that would overwrite a file.
    EXPECT_EQ(korv::UniqueExportPath(folder, L"a", L".md"), L"");
}

TEST(NoteImport, TextToNote) {
    // Starts as true so that the check below proves the import wrote false into it.
    bool cut = true;
    // Without front matter the title comes from the fallback, trimmed of blanks, and both times
    // come from the third argument. The id stays empty; the store gives one when the note is put.
    Note n = korv::ImportNoteText(L"hello", L" shopping list ", 1600000000, &cut);
    EXPECT_EQ(n.title, L"shopping list");
    EXPECT_EQ(n.body, L"hello");
    EXPECT_EQ(n.created, 1600000000);
    EXPECT_EQ(n.modified, 1600000000);
    EXPECT_EQ(n.id, L"");
    EXPECT_FALSE(cut);

    // Title, tags and times in the front matter win over the fallback and the given time 7. The
    // deletion time is dropped, so an imported note does not arrive as a deleted one.
    n = korv::ImportNoteText(L"---\ntitle: T\ndeleted: 1650000000\ntags: a, b\ncreated: 5\nmodified: 6\n---\nbody",
                             L"fallback", 7);
    EXPECT_EQ(n.title, L"T");
    EXPECT_EQ(n.deleted, 0);
    EXPECT_EQ(n.tags, (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(n.created, 5);
    EXPECT_EQ(n.modified, 6);
    EXPECT_EQ(n.body, L"body");

    // An empty title in the front matter takes the fallback as well.
    n = korv::ImportNoteText(L"---\ntitle:\n---\nx", L"\tfile ", 7);
    // The blank at the end is trimmed but the tab in front stays: the trimming covers blanks, not
    // all white space.
    EXPECT_EQ(n.title, L"\tfile");
}

// The cut flag follows the reader: every body beyond the limit is reported.
TEST(NoteImport, CutWheneverTheReaderCut) {
    // The limit counts the body alone. A body of exactly kNoteBodyMax is whole, one more character
    // is cut, and the front matter before it makes no difference.
    struct Case {
        size_t bodyLength;
        bool frontMatter;
        bool cut;
    };
    const Case cases[] = {
        {korv::kNoteBodyMax, false, false},       {korv::kNoteBodyMax + 1, false, true},
        {korv::kNoteBodyMax + 1000, false, true}, {korv::kNoteBodyMax + 1001, false, true},
        {korv::kNoteBodyMax, true, false},        {korv::kNoteBodyMax + 1, true, true},
    };
    for (const Case& c : cases) {
        const std::wstring head = c.frontMatter ? L"---\ntitle: long\n---\n" : L"";
        // Set to the opposite of the expected value, so a flag that is never written fails in
        // every case.
        bool cut = !c.cut;
        const Note n = korv::ImportNoteText(head + std::wstring(c.bodyLength, L'b'), L"f", 1, &cut);
        EXPECT_EQ(cut, c.cut) << c.bodyLength << " " << c.frontMatter;
        EXPECT_EQ(n.body.size(), std::min(c.bodyLength, korv::kNoteBodyMax));
    }
}

// The function answers "comes before", as a sort needs it. Names that differ only in case must
// give false both ways, and a name that is the beginning of another comes first.
TEST(NoteImport, CompareNamesNoCase) {
    EXPECT_TRUE(korv::CompareNamesNoCase(L"a", L"B"));
    EXPECT_FALSE(korv::CompareNamesNoCase(L"B", L"a"));
    EXPECT_TRUE(korv::CompareNamesNoCase(L"ab", L"ABC"));
    EXPECT_FALSE(korv::CompareNamesNoCase(L"ABC", L"ab"));
    EXPECT_FALSE(korv::CompareNamesNoCase(L"Ab", L"aB"));
    // Paths are compared as a whole, so files and subfolders are mixed by name and files do not
    // come first.
    EXPECT_TRUE(korv::CompareNamesNoCase(L"x\\a.md", L"x\\sub\\b.md"));
    EXPECT_TRUE(korv::CompareNamesNoCase(L"x\\A\\z.md", L"x\\b.md"));
}

namespace {

// Gives each test a folder of its own, so the expected lists can name all that a walk may find.
class ImportWalk : public ::testing::Test {
protected:
    // The attributes are set once the file exists; 0 leaves them as they are. The parent folder is
    // made on the way.
    std::wstring Make(const std::wstring& rel, DWORD attrs = 0) {
        const std::wstring path = m_dir / rel;
        korv::EnsureDirectory(korv::ParentDirOf(path));
        EXPECT_TRUE(WriteBytes(path, "x"));
        if (attrs) SetFileAttributesW(path.c_str(), attrs);
        return path;
    }
    // Keeps the order of the walk, so comparing the result checks the sorting along with the
    // choice of files.
    std::vector<std::wstring> Relative(const std::vector<std::wstring>& paths) const {
        std::vector<std::wstring> out;
        for (const std::wstring& p : paths)
            out.push_back(Rest(p, m_dir.Path()));
        return out;
    }
    TempDir m_dir;
};

}  // namespace

TEST_F(ImportWalk, TakesNotesSkipsHiddenAndSystem) {
    // Upper-case extensions count. Names that are nothing but an extension, such as .md, are left
    // out, and so are longer endings like .mdx or .md.bak.
    for (const wchar_t* name : {L"a.MD", L"b.Markdown", L"c.txt", L".md", L".txt", L"x.mdx", L"y.markdown~", L"z.TXT",
                                L"e.markdown", L"n.md.bak"})
        Make(name);
    Make(L"d.md", FILE_ATTRIBUTE_HIDDEN);
    Make(L"s.md", FILE_ATTRIBUTE_SYSTEM);
    Make(L"Hidden\\f.md");
    // The file inside carries no attribute itself, so it can be missing from the list only because
    // its folder is not entered.
    SetFileAttributesW((m_dir / L"Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
    Make(L"Sys\\g.md");
    SetFileAttributesW((m_dir / L"Sys").c_str(), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY);
    Make(L"Sub\\h.md");
    // The folder ends in a backslash here. Were it doubled in the results, the relative names
    // would start with one and not match.
    EXPECT_EQ(Relative(korv::ListImportFiles(m_dir.Path() + L"\\", 4, 5000)),
              (std::vector<std::wstring>{L"a.MD", L"b.Markdown", L"c.txt", L"e.markdown", L"Sub\\h.md", L"z.TXT"}));
}

TEST_F(ImportWalk, DepthCountAndOrder) {
    Make(L"top.md");
    std::wstring rel;
    // Each round goes one folder deeper, from L1\n1.md to a file six levels down. A depth of 4
    // must take n4.md and leave out n5.md and n6.md; a depth of 0 stays in the top folder.
    for (int level = 1; level <= 6; ++level) {
        rel += L"L" + std::to_wstring(level) + L"\\";
        Make(rel + L"n" + std::to_wstring(level) + L".md");
    }
    Make(L"B\\x.md");
    Make(L"a.md");
    EXPECT_EQ(Relative(korv::ListImportFiles(m_dir.Path(), 4, 5000)),
              (std::vector<std::wstring>{L"a.md", L"B\\x.md", L"L1\\L2\\L3\\L4\\n4.md", L"L1\\L2\\L3\\n3.md",
                                         L"L1\\L2\\n2.md", L"L1\\n1.md", L"top.md"}));
    EXPECT_EQ(Relative(korv::ListImportFiles(m_dir.Path(), 0, 5000)), (std::vector<std::wstring>{L"a.md", L"top.md"}));
    // The count is reached in the top folder before any subfolder is walked.
    const auto two = korv::ListImportFiles(m_dir.Path(), 4, 2);
    EXPECT_EQ(Relative(two), (std::vector<std::wstring>{L"a.md", L"top.md"}));
    // A folder that does not exist gives an empty list, with no separate sign of an error.
    EXPECT_EQ(korv::ListImportFiles(m_dir / L"missing", 4, 5000).size(), 0u);
}

TEST_F(ImportWalk, LinkedFoldersAreNotEntered) {
    TempDir outside;
    TempDir scratch;
    ASSERT_TRUE(WriteBytes(outside / L"secret.md", "s"));
    Make(L"Notes\\own.md");
    Make(L"Notes\\Real\\deeper.md");
    // A link out of the chosen folder and one back up to it (a loop).
    const std::wstring out = m_dir / L"Notes\\Out";
    const std::wstring loop = m_dir / L"Notes\\Real\\Loop";
    ASSERT_TRUE(korvtest::MakeFolderLink(out, outside.Path(), scratch.Path()));
    ASSERT_TRUE(korvtest::MakeFolderLink(loop, m_dir / L"Notes", scratch.Path()));
    // These three checks make sure that the links work and are seen as reparse points. With broken
    // links the expected list would come out even if the walk followed them.
    ASSERT_TRUE(korv::PathExists(out + L"\\secret.md"));
    ASSERT_TRUE(korv::PathExists(loop + L"\\Real\\Loop\\own.md"));
    ASSERT_NE(GetFileAttributesW(loop.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    // Following the loop would add Real\Loop\own.md, which is well within the depth of 4, so the
    // depth limit alone would not keep it out.
    EXPECT_EQ(Relative(korv::ListImportFiles(m_dir / L"Notes", 4, 5000)),
              (std::vector<std::wstring>{L"Notes\\own.md", L"Notes\\Real\\deeper.md"}));
    // A link may count as a folder or as a file, so both ways of removing it are tried and the one
    // that does not fit may fail.
    RemoveDirectoryW(out.c_str());
    RemoveDirectoryW(loop.c_str());
    DeleteFileW(out.c_str());
    DeleteFileW(loop.c_str());
}

// Files as other programs write them: with and without front matter, a
// byte-order mark, CR LF line ends.
TEST(NoteImport, FilesIntoTheStore) {
    TempDir dir;
    struct Case {
        const wchar_t* file;
        std::string bytes;
        const wchar_t* title;
        const wchar_t* body;
        std::vector<std::wstring> tags;
    };
    // The files without a title in the front matter take it from the file name, trimmed of blanks.
    // A byte-order mark must not hide the opening line of the front matter, and CR LF as well as a
    // single CR end up as LF.
    const Case cases[] = {
        {L"Plain note.md", "# Kopf\nText", L"Plain note", L"# Kopf\nText", {}},
        {L"bom.markdown",
         "\xEF\xBB\xBF---\r\ntitle: Mit BOM\r\ntags: x\r\n---\r\nZeile 1\r\nZeile 2\r\n",
         L"Mit BOM",
         L"Zeile 1\nZeile 2\n",
         {L"x"}},
        {L"crlf.txt", "eins\r\nzwei\rdrei", L"crlf", L"eins\nzwei\ndrei", {}},
        {L"fm.txt", "---\ntitle: Aus Text\n---\n\xC3\xA4\xC3\xB6\xC3\xBC", L"Aus Text", L"\u00e4\u00f6\u00fc", {}},
        {L"  blanks .md", "\xEF\xBB\xBFohne", L"blanks", L"ohne", {}},
    };
    korv::NoteStore store;
    ASSERT_TRUE(store.Open(dir / L"store"));
    std::vector<std::wstring> ids;
    for (const Case& c : cases) {
        const std::wstring path = dir / c.file;
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        std::wstring text;
        ASSERT_TRUE(korv::ReadUtf8File(path, text));
        std::wstring stem = korv::FileNameOf(path);
        // Cuts at the last dot. Each name in the table has one; without it rfind would return npos
        // and resize would throw.
        stem.resize(stem.rfind(L'.'));
        bool cut = true;
        Note n = korv::ImportNoteText(text, stem, 1650000000, &cut);
        EXPECT_FALSE(cut);
        EXPECT_EQ(n.title, c.title) << c.file;
        EXPECT_EQ(n.body, c.body) << c.file;
        EXPECT_EQ(n.tags, c.tags) << c.file;
        ASSERT_EQ(store.Put(n, false), korv::NoteStore::kSaved);
        // Read after Put, because the import leaves the id empty and the store fills it in.
        ids.push_back(n.id);
    }
    // A second store on the same folder has to load the notes from disk, so the checks do not rest
    // on what the first one holds in memory.
    korv::NoteStore again;
    ASSERT_TRUE(again.Open(dir / L"store"));
    ASSERT_EQ(again.List(false).size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto n = again.Get(ids[i]);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->title, cases[i].title);
        EXPECT_EQ(n->body, cases[i].body);
    }
}

// Each form written under its unique name and read back: Markdown through the
// import into a store, text and page as written.
TEST(NoteExport, WrittenNotesReadBack) {
    TempDir dir;
    const std::wstring out = dir / L"Export";
    ASSERT_TRUE(korv::EnsureDirectory(out));
    // The same note twice forces a second name with a number; the third has no title and is named
    // after the first line of its body.
    std::vector<Note> notes = {SampleNote(), SampleNote(), Note{}};
    notes[2].body = L"nur Text\nzweite Zeile";
    notes[2].modified = notes[2].created = 1710000000;
    std::vector<std::wstring> mdFiles;
    for (int kind = 0; kind <= 2; ++kind) {
        for (const Note& n : notes) {
            const std::wstring base = korv::ExportFileBaseName(korv::NoteDisplayTitle(n, 80), L"Notiz");
            // Looks at what is in the folder at that moment, so each note must be written before
            // the next path is asked for.
            const std::wstring path = korv::UniqueExportPath(out, base, korv::ExportExtension(kind));
            ASSERT_TRUE(korv::WriteFileAtomic(path, korv::ExportNote(n, kind, false)));
            if (kind == 0) mdFiles.push_back(path);
        }
    }
    std::vector<korv::ListedFile> files;
    ASSERT_TRUE(korv::ListFiles(out, files));
    std::vector<std::wstring> listed;
    for (const auto& f : files)
        listed.push_back(f.name);
    // Sorted here so that the order of ListFiles does not matter. A blank sorts before a dot,
    // which puts the names with (2) ahead of those without.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::wstring>{
                          L"Einkauf_ M\u00fcller & S\u00f6hne (2).html", L"Einkauf_ M\u00fcller & S\u00f6hne (2).md",
                          L"Einkauf_ M\u00fcller & S\u00f6hne (2).txt", L"Einkauf_ M\u00fcller & S\u00f6hne.html",
                          L"Einkauf_ M\u00fcller & S\u00f6hne.md", L"Einkauf_ M\u00fcller & S\u00f6hne.txt",
                          L"nur Text.html", L"nur Text.md", L"nur Text.txt"}));

    std::wstring text;
    ASSERT_TRUE(korv::ReadUtf8File(out + L"\\nur Text.txt", text));
    // The first body line names the file but is not added as a title, so it appears once in the
    // text.
    EXPECT_EQ(text, L"nur Text\r\nzweite Zeile");
    ASSERT_TRUE(korv::ReadUtf8File(out + L"\\nur Text.html", text));
    EXPECT_EQ(text, korv::NoteToHtmlDocument(notes[2], false));

    korv::NoteStore store;
    ASSERT_TRUE(store.Open(dir / L"store"));
    for (const std::wstring& path : korv::ListImportFiles(out, 4, 5000)) {
        // The walk also finds the .txt exports, which would put the same notes into the store
        // again. The length is checked first because size() - 3 would wrap around for a shorter
        // path.
        if (path.size() < 3 || path.compare(path.size() - 3, 3, L".md") != 0) continue;
        ASSERT_TRUE(korv::ReadUtf8File(path, text));
        // The fallback title and the time 1 are unlike anything in the notes, so a created time
        // lost from the front matter would show up below.
        Note n = korv::ImportNoteText(text, L"x", 1);
        ASSERT_EQ(store.Put(n, false), korv::NoteStore::kSaved);
    }
    korv::NoteStore again;
    ASSERT_TRUE(again.Open(dir / L"store"));
    const std::vector<Note> back = again.List(false);
    // The two equal samples must remain two notes and not replace each other.
    ASSERT_EQ(back.size(), 3u);
    for (const Note& n : back) {
        // Both samples have the same content, so the first can stand for either; whatever has
        // another title is the note without one.
        const Note& original = n.title == notes[0].title ? notes[0] : notes[2];
        EXPECT_EQ(n.body, original.body);
        EXPECT_EQ(n.tags, original.tags);
        EXPECT_EQ(n.color, original.color);
        EXPECT_EQ(n.pinned, original.pinned);
        EXPECT_EQ(n.created, original.created);
        EXPECT_EQ(n.remind, original.remind);
        EXPECT_EQ(n.repeat, original.repeat);
        EXPECT_EQ(n.desktop, original.desktop);
    }
}
