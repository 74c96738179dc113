/*
 * Pins the on-disk forms of what is kept for a mirror pair: its run log and run marker, both named
 * by a key worked out from the stored paths, and the sync state with its optional roots line. The
 * tests that touch the disk take a fresh temporary folder, write through the engine or as raw
 * bytes, and compare either the exact bytes or what the reader gives back. Raw bytes bring in
 * torn, foreign and hand-made lines that the writers would not produce. The log file holds its
 * lines oldest first while its reader returns them newest first, so the order turns between the
 * two. The last test sets a reading thread against a writer of the same state file.
 */
#include "mirror/engine/PairStateFiles.h"
#include "mirror/engine/SyncState.h"

#include "MirrorTestFiles.h"
#include "support/HostProcess.h"
#include "support/TempDir.h"

#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace korv {
namespace {

// Sets the two paths and nothing else, as the key is taken from these alone; all other fields keep
// their defaults.
MirrorPair Pair(const std::wstring& src, const std::wstring& dst) {
    MirrorPair p;
    p.src = src;
    p.dst = dst;
    return p;
}

// Gives the log as raw bytes, so that a test sees the tabs, line ends and foreign lines that
// ReadRunLog would hide. It takes the path from PairStateFile, as the key decides the file's name.
std::string LogText(const std::wstring& folder, const MirrorPair& pair) {
    return korvtest::ReadBytes(PairStateFile(folder, pair, L".log"));
}

// Values worked out apart from the code: the start value and the multiplier
// over each UTF-16 unit of the lower-cased "source|target".
TEST(PairStateFiles, PairKeys) {
    // The first two rows differ in letter case only and must share one key, or a pair typed in
    // another case would lose its log and state. A pair of two empty paths still has a key, worked
    // out over the lone separator. The last row takes a letter outside ASCII and a network target.
    struct Case {
        const wchar_t* src;
        const wchar_t* dst;
        const wchar_t* key;
    } cases[] = {
        {L"C:\\Data", L"D:\\Backup", L"23821003ded628ee"},
        {L"c:\\data", L"d:\\backup", L"23821003ded628ee"},
        {L"%USERPROFILE%\\Documents", L"E:\\Sicherung", L"a6d7046eadd366c2"},
        {L"", L"", L"44bda7d473cdca4d"},
        {L"C:\\\u00dcbersicht", L"\\\\nas\\share\\Fotos", L"173070ff0fb617be"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PairKey(Pair(c.src, c.dst)), c.key) << c.src;
    // A variable in a path is hashed as text, so the key stays the same whatever the variable
    // expands to.
    EXPECT_NE(PairKey(Pair(L"%USERPROFILE%\\Documents", L"E:\\Sicherung")),
              PairKey(Pair(L"C:\\Users\\Ann\\Documents", L"E:\\Sicherung")))
        << "the stored form names the files, not the expanded one";
    EXPECT_EQ(PairStateFile(L"C:\\State", Pair(L"C:\\Data", L"D:\\Backup"), L".sync"),
              L"C:\\State\\23821003ded628ee.sync");
}

TEST(PairStateFiles, TemporaryFolderFallback) {
    // With two, one or no trailing backslash the result must hold exactly one before the
    // subfolder, as the folder is part of each file's full path and is compared as text here.
    for (const wchar_t* temp : {L"C:\\Temp\\", L"C:\\Temp", L"C:\\Temp\\\\"}) {
        // Stands in for the lookup of the temporary folder as long as it lives, which is one turn
        // of the loop.
        MirrorTempFolderSeam seam([temp] { return std::wstring(temp); });
        EXPECT_EQ(ResolveMirrorStateFolder(L""), L"C:\\Temp\\KorvalaMirror") << temp;
        EXPECT_EQ(PairStateFile(L"", Pair(L"C:\\Data", L"D:\\Backup"), L".log"),
                  L"C:\\Temp\\KorvalaMirror\\23821003ded628ee.log");
    }
    // A folder that is given comes back as it is, with no subfolder added; the fallback is for the
    // empty one.
    EXPECT_EQ(ResolveMirrorStateFolder(L"D:\\Mirror"), L"D:\\Mirror");
}

// Only the times vary, so a test can tell records apart by startMs. The counts are nonzero so that
// one lost on the way would show, and the second error has a colon in its path to prove that a
// field is split at its first colon alone.
MirrorRunRecord Record(int64_t start) {
    MirrorRunRecord r;
    r.startMs = start;
    r.endMs = start + 1500;
    r.mode = kMirrorModeTwoWay;
    r.fullRescan = true;
    r.held = true;
    r.copied = 3;
    r.deleted = 1;
    r.skipped = 2;
    r.errors = 2;
    r.renamed = 4;
    r.versioned = 5;
    r.retries = 6;
    r.bytes = 1200;
    r.heldCount = 130;
    r.errorList = {{32, L"docs\\a.txt"}, {5, L"x:y"}};
    return r;
}

TEST(PairStateFiles, RunLogRoundTrip) {
    korvtest::TempDir dir;
    // Neither level of this folder exists yet: the first append has to create both.
    const std::wstring folder = dir / L"state\\deeper";
    const MirrorPair pair = Pair(L"C:\\Data", L"D:\\Backup");
    std::vector<MirrorRunRecord> read;
    EXPECT_FALSE(ReadRunLog(folder, pair, read)) << "no log yet";
    const MirrorRunRecord r = Record(1700000000000);
    ASSERT_TRUE(AppendRunLog(folder, pair, r, kRunLogKeep));
    // The fields after the tag are start, end, mode 2, flags 5, then the counts from copied to
    // retries, the bytes and the held count. The flags share one number: fullRescan and held
    // together give 5. Each error follows as a field of its own, its code before the colon.
    EXPECT_EQ(LogText(folder, pair),
              "R1\t1700000000000\t1700000001500\t2\t5\t3\t1\t2\t2\t4\t5\t6\t1200\t130\t32:docs\\a.txt\t5:x:y\n");
    ASSERT_TRUE(ReadRunLog(folder, pair, read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], r);

    // Negative values are written as 0; a line without errors has 14 fields.
    MirrorRunRecord odd;
    odd.startMs = -5;
    odd.copied = -1;
    odd.failed = true;
    ASSERT_TRUE(AppendRunLog(folder, pair, odd, kRunLogKeep));
    ASSERT_TRUE(ReadRunLog(folder, pair, read));
    // The vector still held one record from the read before. Two, not three, shows that ReadRunLog
    // replaces its content instead of adding to it.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].startMs, 0);
    EXPECT_EQ(read[0].copied, 0);
    EXPECT_TRUE(read[0].failed && !read[0].fullRescan && !read[0].held);
    EXPECT_EQ(read[1], r) << "newest first";
}

TEST(PairStateFiles, RunLogKeepsTheNewest50) {
    korvtest::TempDir dir;
    const MirrorPair pair = Pair(L"C:\\Data", L"D:\\Backup");
    // One record more than the log keeps, so exactly one line has to go, and it must be the
    // oldest.
    for (int i = 1; i <= 51; ++i)
        ASSERT_TRUE(AppendRunLog(dir.Path(), pair, Record(i), kRunLogKeep));
    std::vector<MirrorRunRecord> read;
    ASSERT_TRUE(ReadRunLog(dir.Path(), pair, read));
    ASSERT_EQ(read.size(), 50u);
    EXPECT_EQ(read.front().startMs, 51);
    EXPECT_EQ(read.back().startMs, 2) << "the first line went";
}

TEST(PairStateFiles, RunLogLinesOfOtherForms) {
    korvtest::TempDir dir;
    const MirrorPair pair = Pair(L"C:\\Data", L"D:\\Backup");
    const std::wstring path = PairStateFile(dir.Path(), pair, L".log");
    // Thirteen values, which make fourteen fields together with the tag in front: the least a line
    // needs to count as a pass.
    const std::string fourteen = "\t1\t2\t7\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0";
    // In pass 1 the error "5:" has an empty path and is kept, "abc" has no colon and is dropped,
    // and "5:a:b" keeps its second colon in the path. Its CR must not end up in that path. In pass
    // 2 the copied field "1y" reads as 1 and the empty field after it as 0.
    ASSERT_TRUE(korvtest::WriteBytes(path, "R1" + fourteen + "\t5:\tabc\t5:a:b\r\n" +           // pass 1
                                               "R1\t1\t2\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\n" +     // 13 fields
                                               "R2" + fourteen + "\n" + "\n" +                  // another tag
                                               "R1\t3\t4\t0\tx\t1y\t\t0\t0\t0\t0\t0\t0\t0\n" +  // pass 2
                                               "R1\t5\t6\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0"));   // pass 3, no LF
    std::vector<MirrorRunRecord> read;
    ASSERT_TRUE(ReadRunLog(dir.Path(), pair, read));
    // Of the six lines three are passes; the short one, the one with another tag and the empty one
    // are passed over without failing the read.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].startMs, 5);
    EXPECT_EQ(read[1].startMs, 3);
    EXPECT_EQ(read[1].copied, 1) << "digits up to the first other character";
    EXPECT_FALSE(read[1].fullRescan) << "a field without digits reads as 0";
    EXPECT_EQ(read[2].mode, kMirrorModeTwoWay) << "mode 7 reads as two-way";
    EXPECT_EQ(read[2].errorList, (std::vector<std::pair<int32_t, std::wstring>>{{5, L""}, {5, L"a:b"}}));

    // Appending keeps every line that is not empty, whatever its form, and
    // ends each with LF.
    ASSERT_TRUE(AppendRunLog(dir.Path(), pair, Record(9), 0));
    const std::string text = korvtest::ReadBytes(path);
    // Five lines of the file were not empty and one is new. The limit of 0 given to the append
    // drops none of them.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // The line with the other tag is carried over byte for byte, though ReadRunLog cannot use it.
    EXPECT_NE(text.find("R2" + fourteen + "\n"), std::string::npos);
}

// A log that cannot be read is not taken for an empty one: its history stays.
TEST(PairStateFiles, AnUnreadableLogIsKept) {
    korvtest::TempDir dir;
    const MirrorPair pair = Pair(L"C:\\Data", L"D:\\Backup");
    ASSERT_TRUE(AppendRunLog(dir.Path(), pair, Record(1), kRunLogKeep));
    const std::string before = LogText(dir.Path(), pair);
    {
        // A share mode of 0 refuses every other open while the handle lives. The append can then
        // not read the old lines, and writing the new one alone would wipe the history.
        fw::UniqueHandle held(CreateFileW(PairStateFile(dir.Path(), pair, L".log").c_str(), GENERIC_READ, 0, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held.IsValid());
        EXPECT_FALSE(AppendRunLog(dir.Path(), pair, Record(2), kRunLogKeep));
    }
    // Checked after the inner block has closed the handle, since LogText has to open the file
    // itself.
    EXPECT_EQ(LogText(dir.Path(), pair), before);
    // The same append works now, so the refusal came from the open handle and not from the record
    // or the folder.
    EXPECT_TRUE(AppendRunLog(dir.Path(), pair, Record(2), kRunLogKeep));
}

TEST(PairStateFiles, RunMarker) {
    korvtest::TempDir dir;
    const MirrorPair pair = Pair(L"C:\\Data", L"D:\\Backup");
    // 0 stands for no marker, so a missing file and one without leading digits, as "x12" below,
    // give the same answer.
    EXPECT_EQ(ReadRunMarker(dir / L"state", pair), 0);
    EXPECT_FALSE(korvtest::FileExists(dir / L"state")) << "reading creates nothing";
    ASSERT_TRUE(WriteRunMarker(dir / L"state", pair, 1700000123456));
    EXPECT_EQ(korvtest::ReadBytes(PairStateFile(dir / L"state", pair, L".run")), "1700000123456");
    EXPECT_EQ(ReadRunMarker(dir / L"state", pair), 1700000123456);
    ASSERT_TRUE(korvtest::WriteBytes(PairStateFile(dir / L"state", pair, L".run"), "x12"));
    EXPECT_EQ(ReadRunMarker(dir / L"state", pair), 0);
}

TEST(SyncState, RoundTripInOrdinalOrder) {
    korvtest::TempDir dir;
    const std::wstring path = dir / L"state\\k.sync";
    // Filled out of order on purpose. "A" and "a" are two keys: the map does not fold case, which
    // is left to whoever makes the keys.
    SyncStateMap map;
    map[L"b.txt"] = {false, 5, 133000000000000000ull};
    map[L"a"] = {true, 0, 7};
    map[L"a\\x y.txt"] = {false, 0, 8};
    map[L"\u00e4rger.txt"] = {false, 1, 9};
    map[L"A"] = {false, 2, 10};
    ASSERT_TRUE(WriteSyncState(path, map));
    // A line is the kind, the size, the time and the path, with tabs between. The order is that of
    // the code units: "A" is 0x41 and comes before "a" at 0x61, and the umlaut at 0xE4 comes last,
    // where a linguistic order would put it near "a".
    EXPECT_EQ(korvtest::ReadBytes(path),
              "KORVSYNC1\n"
              "f\t2\t10\tA\n"
              "d\t0\t7\ta\n"
              "f\t0\t8\ta\\x y.txt\n"
              "f\t5\t133000000000000000\tb.txt\n"
              "f\t1\t9\t\xc3\xa4rger.txt\n");
    SyncStateMap read;
    ASSERT_TRUE(ReadSyncState(path, read));
    EXPECT_EQ(read, map);
    ASSERT_TRUE(WriteSyncState(path, {}));
    ASSERT_TRUE(ReadSyncState(path, read));
    EXPECT_TRUE(read.empty()) << "the header alone";
}

// Windows lets a name hold a lone surrogate, which UTF-8 cannot carry:
// written as is, every such name would read back as U+FFFD, and two files
// would share one key. A pair of surrogates stays the character it is.
TEST(SyncState, KeysKeepEveryNameApart) {
    korvtest::TempDir dir;
    const std::wstring path = dir / L"k.sync";
    SyncStateMap map;
    // The first three names differ in nothing but the lone surrogate, and the fourth holds a real
    // U+FFFD. A lossy conversion would turn all four into one key and leave one entry of the four.
    map[std::wstring(L"a") + wchar_t(0xD800) + L".txt"] = {false, 1, 1};
    map[std::wstring(L"a") + wchar_t(0xD801) + L".txt"] = {false, 2, 2};
    map[std::wstring(L"a") + wchar_t(0xDC00) + L".txt"] = {false, 3, 3};
    map[std::wstring(L"a") + wchar_t(0xFFFD) + L".txt"] = {false, 4, 4};
    // Here the high surrogate stands before a backslash, and at the end a low one comes before a
    // high one. In that order they form no character, so each counts as lone.
    map[std::wstring(L"dir") + wchar_t(0xDBFF) + L"\\b" + wchar_t(0xDFFF) + wchar_t(0xD800)] = {false, 5, 5};
    map[L"pair \U0001F600.txt"] = {false, 6, 6};
    map[L"bar|1234"] = {false, 7, 7};  // no Win32 name, but a key all the same
    ASSERT_TRUE(WriteSyncState(path, map));
    const std::string bytes = korvtest::ReadBytes(path);
    EXPECT_NE(bytes.find("pair \xf0\x9f\x98\x80.txt"), std::string::npos) << "UTF-8 where it can be";
    SyncStateMap read;
    ASSERT_TRUE(ReadSyncState(path, read));
    EXPECT_EQ(read, map);
}

TEST(SyncState, TornAndForeignLines) {
    korvtest::TempDir dir;
    const std::wstring path = dir / L"k.sync";
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        SyncStateMap map;
    } cases[] = {
        {"header only", "KORVSYNC1\n", true, {}},
        {"CR LF", "KORVSYNC1\r\nf\t1\t2\ta\r\n", true, {{L"a", {false, 1, 2}}}},
        {"a byte-order mark", "\xEF\xBB\xBFKORVSYNC1\nd\t0\t3\tsub\n", true, {{L"sub", {true, 0, 3}}}},
        {"another header", "KORVSYNC2\nf\t1\t2\ta\n", false, {}},
        {"no header", "f\t1\t2\ta\n", false, {}},
        {"an empty first line", "\nKORVSYNC1\n", false, {}},
        {"empty", "", false, {}},
        {"torn and foreign lines",
         "KORVSYNC1\n"
         "x\t5\t7\tsub\\file\n"          // any other kind is a file
         "dd\t0\t0\tsub\n"               // a kind of two characters
         "f\t1\t2\n"                     // two tabs only
         "f\t1\t2\t\n"                   // no path
         "\n"                            // an empty line
         "f\t9\t9\ttab\tin name\n"       // further tabs belong to the path
         "f\t3x\t\tlater\n"              // digits up to the first other character
         "f\t1\t1\tdup\nf\t2\t2\tdup\n"  // the later line wins
         "f\t4\t4\tcut",                 // the torn last line
         true,
         {{L"sub\\file", {false, 5, 7}},
          {L"tab\tin name", {false, 9, 9}},
          {L"later", {false, 3, 0}},
          {L"dup", {false, 2, 2}},
          {L"cut", {false, 4, 4}}}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(korvtest::WriteBytes(path, c.text));
        // The stale entry shows that the reader empties the map first, also where it then fails: a
        // caller never mixes old entries with a file that was refused.
        SyncStateMap read{{L"stale", {}}};
        EXPECT_EQ(ReadSyncState(path, read), c.ok) << c.name;
        EXPECT_EQ(read, c.map) << c.name;
    }
    SyncStateMap read{{L"stale", {}}};
    EXPECT_FALSE(ReadSyncState(dir / L"missing.sync", read));
    EXPECT_TRUE(read.empty());
}

// The identities of both roots go into a line after the header that an entry
// line can never be (its first TAB is not the second character): a reader
// that knows no roots line skips it, and a file without it reads with no
// roots, as one an older program wrote.
TEST(SyncState, Roots) {
    korvtest::TempDir dir;
    const std::wstring path = dir / L"k.sync";
    const SyncStateMap map = {{L"a.txt", {false, 1, 2}}};
    // An identity is written as 16 digits, a colon and 32 digits. The second and third numbers
    // share the latter, the second in front: 0x1 and 0xabcdef give 0000000000000001 followed by
    // 0000000000abcdef.
    const FolderIdentity source{0x1234, 0, 0x56};
    const FolderIdentity target{0xfedcba9876543210ull, 0x1, 0xabcdef};
    struct Case {
        const char* name;
        SyncRoots roots;
        std::string line;  // after the header
    } cases[] = {
        {"both",
         {source, target},
         "roots\t0000000000001234:00000000000000000000000000000056\t"
         "fedcba9876543210:00000000000000010000000000abcdef\n"},
        {"the target's unknown",
         {source, std::nullopt},
         "roots\t0000000000001234:00000000000000000000000000000056\t\n"},
        {"none", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteSyncState(path, map, c.roots));
        EXPECT_EQ(korvtest::ReadBytes(path), "KORVSYNC1\n" + c.line + "f\t1\t2\ta.txt\n");
        SyncStateMap read;
        // Filled with the two identities swapped, so that a root the reader leaves untouched shows
        // as a wrong one.
        SyncRoots roots{target, source};
        ASSERT_TRUE(ReadSyncState(path, read, &roots));
        EXPECT_EQ(read, map);
        EXPECT_EQ(roots, c.roots);
    }
    // A malformed roots line costs the roots only. The read still succeeds and brings the entry
    // after it, because a pass can do with unknown roots but not without its state.
    struct Foreign {
        const char* name;
        std::string text;
        SyncRoots roots;
    } foreign[] = {
        {"no roots line", "KORVSYNC1\nf\t1\t2\ta.txt\n", {}},
        {"a torn identity", "KORVSYNC1\nroots\t0000000000001234:0000\t\nf\t1\t2\ta.txt\n", {}},
        {"no second field",
         "KORVSYNC1\nroots\t0000000000001234:00000000000000000000000000000056\nf\t1\t2\ta.txt\n",
         {}},
        {"upper-case digits",
         "KORVSYNC1\nroots\t\t000000000000ABCD:00000000000000000000000000000001\nf\t1\t2\ta.txt\n",
         {}},
    };
    for (const Foreign& f : foreign) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(korvtest::WriteBytes(path, f.text));
        SyncStateMap read;
        SyncRoots roots{target, source};
        ASSERT_TRUE(ReadSyncState(path, read, &roots));
        EXPECT_EQ(read, map);
        EXPECT_EQ(roots, f.roots);
    }
}

TEST(SyncState, Merge) {
    // "docs2\\c.txt" and "docs.txt" begin with the same letters as the folder "docs" but do not
    // lie below it. They catch a removal that compares the prefix without the backslash.
    const SyncStateMap before = {
        {L"docs", {true, 0, 1}},          {L"docs\\a.txt", {false, 1, 1}}, {L"docs\\sub\\b.txt", {false, 2, 2}},
        {L"docs2\\c.txt", {false, 3, 3}}, {L"docs.txt", {false, 4, 4}},    {L"keep", {false, 5, 5}}};
    SyncStateMap map = before;
    // Removing "docs" takes everything below it along, at any depth, though the update names the
    // folder alone. "keep" is overwritten and "new" added; entries that no update names stay.
    MergeSyncState(map, {{L"docs", true, {}}, {L"new", false, {false, 6, 6}}, {L"keep", false, {false, 7, 7}}}, false);
    EXPECT_EQ(map, (SyncStateMap{{L"docs2\\c.txt", {false, 3, 3}},
                                 {L"docs.txt", {false, 4, 4}},
                                 {L"keep", {false, 7, 7}},
                                 {L"new", {false, 6, 6}}}));
    map = before;
    MergeSyncState(map, {{L"new", false, {false, 6, 6}}}, true);
    EXPECT_EQ(map, (SyncStateMap{{L"new", {false, 6, 6}}})) << "a full pass rebuilds the state";
}

// Readers share the file for deletion, so that the worker's replacement of
// it is not refused because a dialog or another thread reads it meanwhile.
// Wine refuses to rename onto a file that is open whatever its sharing (and
// knows no rename of POSIX semantics): there the deletion shows the sharing.
TEST(SyncState, ReplacedWhileRead) {
    korvtest::TempDir dir;
    const std::wstring path = dir / L"k.sync";
    SyncStateMap map;
    // So many entries make each read long enough for a replacement to fall into the middle of it.
    for (int i = 0; i < 50000; ++i)
        map[L"folder\\file-" + std::to_wstring(i)] = {false, static_cast<uint64_t>(i), 1};
    ASSERT_TRUE(WriteSyncState(path, map));
    const bool wine = korvtest::RunningUnderWine();
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        SyncStateMap read;
        while (!done) {
            // A failed read is not counted as an error: under Wine the file is missing for a
            // moment between its deletion and the next write.
            if (ReadSyncState(path, read)) ++reads;
        }
    });
    int failed = 0;
    for (int i = 0; i < 20; ++i) {
        if (wine) {
            // A file that is already gone is no failure; any other refusal means that the reader
            // did not share the file for deletion.
            failed += DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : 1;
            WriteSyncState(path, map);
            Sleep(5);
        } else {
            failed += WriteSyncState(path, map) ? 0 : 1;
        }
    }
    // Has to come before the join, as the reader leaves its loop on nothing else.
    done = true;
    reader.join();
    EXPECT_EQ(failed, 0);
    // Without one successful read the writer would have met no reader, and its lack of failures
    // would prove nothing.
    EXPECT_GT(reads.load(), 0);
}

}  // namespace
}  // namespace korv
