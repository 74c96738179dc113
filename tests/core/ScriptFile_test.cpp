// Script files: the written form, reading it back, and what the reader makes
// of files written by hand or by other programs.
#include "core/ScriptFile.h"

#include "fw/Win32.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using korv::ScriptFile;

// Argument order is the order of the header lines, with the body last. The strings are taken by
// value and moved into the record.
ScriptFile Script(std::wstring language, std::wstring icon, std::wstring dir, std::wstring body) {
    return ScriptFile{std::move(language), std::move(icon), std::move(dir), std::move(body)};
}

// Compares field by field, so a failure shows which one differs; what names the table row.
void ExpectSame(const ScriptFile& got, const ScriptFile& want, const std::string& what) {
    EXPECT_EQ(got.language, want.language) << what;
    EXPECT_EQ(got.icon, want.icon) << what;
    EXPECT_EQ(got.dir, want.dir) << what;
    EXPECT_EQ(got.body, want.body) << what;
}

TEST(ScriptFile, WrittenFormIsHeaderSeparatorAndBodyWithLfOnly) {
    korvtest::TempDir dir;
    const std::wstring path = dir / L"Hallo.korvscript";
    ASSERT_TRUE(korv::WriteScriptFile(path, Script(L"python", L"", L"C:\\Arbeit", L"print('ä')\r\nx\n")));
    // The three header lines are written even when a value is empty. The text is UTF-8 without a
    // byte-order mark, so "ä" becomes the bytes C3 A4, and the CR of the body is gone.
    EXPECT_EQ(korvtest::ReadBytes(path), "language=python\nicon=\ndir=C:\\Arbeit\n---\nprint('\xC3\xA4')\nx\n");
}

TEST(ScriptFile, RoundTripsKeepValuesExceptLineBreaksInHeaderAndCrInBody) {
    struct Case {
        const char* what;
        ScriptFile written;
        ScriptFile read;
    };
    // A line break inside a header value would start a new header line, and the reader would take
    // "icon=evil" for a key. Each CR and each LF therefore becomes one blank, which is why
    // "a\r\nicon=evil" comes back with two. In the body a CR is dropped without a replacement, so
    // "b\rc" turns into "bc". Only the first "---" line separates; later ones are ordinary text.
    const Case cases[] = {
        {"plain", Script(L"batch", L"C:\\i.ico", L"D:\\w", L"@echo off\necho x\n"),
         Script(L"batch", L"C:\\i.ico", L"D:\\w", L"@echo off\necho x\n")},
        {"empty values", Script(L"", L"", L"", L""), Script(L"", L"", L"", L"")},
        {"CR and LF in header values become blanks", Script(L"py\nthon", L"a\r\nicon=evil", L"x\rdir=y", L"b"),
         Script(L"py thon", L"a  icon=evil", L"x dir=y", L"b")},
        {"a line --- in the body stays in the body", Script(L"bash", L"", L"", L"one\n---\ntwo\n---"),
         Script(L"bash", L"", L"", L"one\n---\ntwo\n---")},
        {"CR in the body is dropped", Script(L"node", L"", L"", L"a\r\nb\rc"), Script(L"node", L"", L"", L"a\nbc")},
        {"equals signs in values", Script(L"r", L"C:\\a=b.ico", L"", L"x=1"),
         Script(L"r", L"C:\\a=b.ico", L"", L"x=1")},
        {"non-Latin text", Script(L"lua", L"", L"C:\\Проект", L"print('日本')"),
         Script(L"lua", L"", L"C:\\Проект", L"print('日本')")},
    };
    korvtest::TempDir dir;
    for (const Case& c : cases) {
        // Each case uses the same file name, so a write also has to replace the file left by the
        // case before it.
        const std::wstring path = dir / L"s.korvscript";
        ASSERT_TRUE(korv::WriteScriptFile(path, c.written)) << c.what;
        // Filled beforehand so that a field which the reader forgets to set shows up as "stale"
        // instead of passing as empty.
        ScriptFile back = Script(L"stale", L"stale", L"stale", L"stale");
        ASSERT_TRUE(korv::ReadScriptFile(path, back)) << c.what;
        ExpectSame(back, c.read, c.what);
    }
}

TEST(ScriptFile, ReaderTakesFilesWrittenElsewhere) {
    struct Case {
        const char* what;
        std::string bytes;
        ScriptFile read;
    };
    // Keys must match exactly, including case and blanks, so "language = julia" sets nothing. The
    // separator is a line of exactly "---" once its CRs are removed: "--- " is just another header
    // line, and the "body=1" after it is an unknown key that is ignored. A file without a
    // separator is still read successfully, with an empty body.
    const Case cases[] = {
        {"CR LF header lines", "language=php\r\nicon=i\r\ndir=d\r\n---\r\nbody\r\n",
         Script(L"php", L"i", L"d", L"body\n")},
        {"a key twice: the later line wins", "language=perl\nlanguage=ruby\ndir=a\ndir=b\n---\nx",
         Script(L"ruby", L"", L"b", L"x")},
        {"no separator: all header, no body", "language=go\nicon=g.ico\nfmt.Println()\n",
         Script(L"go", L"g.ico", L"", L"")},
        {"a separator with a trailing blank is none", "language=go\n--- \nbody=1\n", Script(L"go", L"", L"", L"")},
        {"blanks around = set nothing", "language = julia\n icon=x\ndir =y\n---\nb", Script(L"", L"", L"", L"b")},
        {"keys are case-sensitive", "Language=java\nICON=x\n---\n", Script(L"", L"", L"", L"")},
        {"byte-order mark skipped", "\xEF\xBB\xBFlanguage=deno\n---\nb", Script(L"deno", L"", L"", L"b")},
        {"separator as the last line without LF", "language=lua\n---", Script(L"lua", L"", L"", L"")},
        {"separator as the last line with LF", "language=lua\n---\n", Script(L"lua", L"", L"", L"")},
        {"lines without = and unknown keys ignored", "# comment\nfoo=bar\nlanguage=r\n---\nz",
         Script(L"r", L"", L"", L"z")},
        {"empty file", "", Script(L"", L"", L"", L"")},
        {"only CRs are cut from header lines, blanks stay", "language=csc \r\r\n---\n", Script(L"csc ", L"", L"", L"")},
    };
    korvtest::TempDir dir;
    for (const Case& c : cases) {
        const std::wstring path = dir / L"s.korvscript";
        ASSERT_TRUE(korvtest::WriteBytes(path, c.bytes)) << c.what;
        // The reader has to clear every field the file does not mention, as the empty file in the
        // table shows.
        ScriptFile read = Script(L"stale", L"stale", L"stale", L"stale");
        ASSERT_TRUE(korv::ReadScriptFile(path, read)) << c.what;
        ExpectSame(read, c.read, c.what);
    }
}

TEST(ScriptFile, UnreadableFileLeavesTheRecordAndAFailedWriteTheOldFile) {
    korvtest::TempDir dir;
    // Every field is filled, so a reader that emptied the record before it failed to open the file
    // would be noticed.
    ScriptFile record = Script(L"batch", L"i", L"d", L"b");
    EXPECT_FALSE(korv::ReadScriptFile(dir / L"missing.korvscript", record));
    ExpectSame(record, Script(L"batch", L"i", L"d", L"b"), "unchanged");

    // A folder in the way of the temporary file makes the write fail.
    const std::wstring path = dir / L"kept.korvscript";
    ASSERT_TRUE(korv::WriteScriptFile(path, record));
    // The writer puts the new content into a file named path plus ".tmp" first. With a folder of
    // that name in place this step fails, before the finished file is touched, and the old content
    // can still be read.
    ASSERT_TRUE(CreateDirectoryW((path + L".tmp").c_str(), nullptr));
    EXPECT_FALSE(korv::WriteScriptFile(path, Script(L"python", L"", L"", L"new")));
    ScriptFile back;
    ASSERT_TRUE(korv::ReadScriptFile(path, back));
    ExpectSame(back, record, "old file kept");
    RemoveDirectoryW((path + L".tmp").c_str());
}

}  // namespace
