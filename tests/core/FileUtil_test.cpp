/*
 * Runs the korv file helpers against real files and folders: atomic writes, size-limited reads
 * with UTF-8 decoding, appends, folder creation and listing, plus the path, text and time
 * conversions that go with them. Tests that touch the disk each make their own TempDir, so they
 * share no state and need no order. Content is mostly planted and checked as raw bytes through the
 * korvtest helpers, independently of the functions being tested, and other programs are imitated
 * by handles opened with chosen share modes. Where a call has to fail, the tests also look at what
 * it leaves behind, such as the old target or the caller's output.
 */
#include "core/FileUtil.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using korvtest::FileExists;
using korvtest::MakeFileOfSize;
using korvtest::ReadBytes;
using korvtest::TempDir;
using korvtest::WriteBytes;

namespace {

// Closes its handle at the end of the scope, also when an ASSERT leaves the test early.
// INVALID_HANDLE_VALUE, which CreateFileW returns on failure, stands for "nothing to close".
// Copying is disabled because two owners would close the same handle twice.
class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE h) : m_h(h) {}
    ~ScopedHandle() {
        if (m_h != INVALID_HANDLE_VALUE) CloseHandle(m_h);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    bool Valid() const { return m_h != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_h; }
    // Gives up the handle without closing it, for a handle that was already closed elsewhere.
    void Release() { m_h = INVALID_HANDLE_VALUE; }

private:
    HANDLE m_h;
};

// Opens existing files only, so a wrong path gives an invalid handle instead of a new file. A
// share of 0 makes later opens for reading, writing or deleting fail until the handle is closed.
HANDLE OpenShared(const std::wstring& path, DWORD access, DWORD share) {
    return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Sets the read-only attribute; false when the file can still be opened for
// writing afterwards (Wine running as root maps it to permission bits that
// root ignores).
bool MakeReadOnly(const std::wstring& path) {
    if (!SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY)) return false;
    // The attribute call can succeed without having any effect, so a real open for writing
    // decides. The probe handle is closed again on return.
    ScopedHandle h(OpenShared(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
    return !h.Valid();
}

}  // namespace

TEST(WriteFileAtomic, CreatesMissingFoldersAndRoundTrips) {
    TempDir dir;
    const std::wstring path = dir / L"a\\b\\c.json";
    // Covers two-byte characters, a surrogate pair (two wchar_t, four UTF-8 bytes) and a CR LF,
    // which has to reach the file untranslated.
    const std::wstring text = L"Gr\u00fc\u00dfe \U0001F600\r\nzweite Zeile";
    ASSERT_TRUE(korv::WriteFileAtomic(path, text));
    EXPECT_EQ(ReadBytes(path), korv::WideToUtf8(text));  // no byte-order mark
    // The temporary file is expected under the target's full name plus ".tmp". Later tests plant
    // obstacles at that name or wait for it to appear, so they depend on this suffix.
    EXPECT_FALSE(FileExists(path + L".tmp"));
    std::wstring back;
    ASSERT_TRUE(korv::ReadUtf8File(path, back));
    EXPECT_EQ(back, text);
}

TEST(WriteFileAtomic, EmptyTextGivesEmptyFile) {
    TempDir dir;
    const std::wstring path = dir / L"x.txt";
    // Existing content makes the empty write prove that it replaces the file rather than doing
    // nothing.
    ASSERT_TRUE(WriteBytes(path, "old"));
    ASSERT_TRUE(korv::WriteFileAtomic(path, L""));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadBytes(path), "");
}

TEST(WriteFileAtomic, OverwritesLeftoverTemporaryFile) {
    TempDir dir;
    const std::wstring path = dir / L"x.txt";
    // If the leftover were reused without truncation, the three bytes of "neu" would be followed
    // by the rest of this text.
    ASSERT_TRUE(WriteBytes(path + L".tmp", "leftover of a crash, longer than the new text"));
    ASSERT_TRUE(korv::WriteFileAtomic(path, L"neu"));
    EXPECT_EQ(ReadBytes(path), "neu");
    EXPECT_FALSE(FileExists(path + L".tmp"));
}

TEST(WriteFileAtomic, ReadOnlyTargetStaysUnchanged) {
    TempDir dir;
    const std::wstring path = dir / L"x.txt";
    ASSERT_TRUE(WriteBytes(path, "old"));
    // Set directly, not through MakeReadOnly: the write has to fail here even where the file could
    // still be opened for writing.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(korv::WriteFileAtomic(path, L"new"));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_FALSE(FileExists(path + L".tmp"));
}

TEST(WriteFileAtomic, LockedTargetStaysUnchanged) {
    TempDir dir;
    const std::wstring path = dir / L"x.txt";
    ASSERT_TRUE(WriteBytes(path, "old"));
    {
        // With a share of 0 the target can't be replaced while the lock lives. The inner scope
        // ends the lock before ReadBytes has to open the file.
        ScopedHandle lock(OpenShared(path, GENERIC_READ, 0));
        ASSERT_TRUE(lock.Valid());
        EXPECT_FALSE(korv::WriteFileAtomic(path, L"new"));
        EXPECT_FALSE(FileExists(path + L".tmp"));
    }
    EXPECT_EQ(ReadBytes(path), "old");
}

// A reader that holds the target for a moment (a scanner, the search of
// another program) only delays the replace, even where the system's rename
// refuses an open target.
TEST(WriteFileAtomic, AReaderThatLetsGoSoonDoesNotFailTheWrite) {
    TempDir dir;
    const std::wstring path = dir / L"x.txt";
    ASSERT_TRUE(WriteBytes(path, "old"));
    ScopedHandle reader(OpenShared(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
    ASSERT_TRUE(reader.Valid());
    std::thread letGo([&] {
        // Until the write has its temporary file, then a moment more.
        while (!FileExists(path + L".tmp"))
            Sleep(1);
        // Keeps the reader open past the creation of the temporary file. Where the system refuses
        // to rename over an open target, the write passes only if it keeps retrying for longer
        // than this.
        Sleep(50);
        CloseHandle(reader.Get());
    });
    // The result is kept and checked after the join. An ASSERT here could return while the thread
    // is still joinable, and destroying such a std::thread ends the process.
    const bool written = korv::WriteFileAtomic(path, L"new");
    letGo.join();
    // The thread closed the handle through Get, so the wrapper still holds the old value. Without
    // this its destructor would close that value again, which by then may belong to another
    // object.
    reader.Release();
    EXPECT_TRUE(written);
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_FALSE(FileExists(path + L".tmp"));
}

TEST(WriteFileAtomic, FolderInPlaceOfTemporaryFileFails) {
    TempDir dir;
    const std::wstring path = dir / L"x.txt";
    ASSERT_TRUE(WriteBytes(path, "old"));
    // A folder can't be opened as a file for writing, so the write has to fail before it touches
    // the target.
    ASSERT_TRUE(CreateDirectoryW((path + L".tmp").c_str(), nullptr));
    EXPECT_FALSE(korv::WriteFileAtomic(path, L"new"));
    EXPECT_EQ(ReadBytes(path), "old");
}

TEST(WriteFileAtomic, ReadOnlyLeftoverTemporaryFileFails) {
    TempDir dir;
    const std::wstring path = dir / L"x.txt";
    ASSERT_TRUE(WriteBytes(path, "old"));
    ASSERT_TRUE(WriteBytes(path + L".tmp", "stuck"));
    if (!MakeReadOnly(path + L".tmp")) GTEST_SKIP() << "the read-only attribute is not enforced here";
    EXPECT_FALSE(korv::WriteFileAtomic(path, L"new"));
    EXPECT_EQ(ReadBytes(path), "old");
}

TEST(WriteFileAtomic, PathLongerThanMaxPath) {
    TempDir dir;
    std::wstring folder = dir.Path();
    // Each round adds 61 characters, so the folder ends at 400 to 460. The file name adds 85 more,
    // which puts the path well above MAX_PATH (260), while each added name stays below the 255
    // characters NTFS allows. None of the added folders exist yet, so creating them has to cope
    // with the length too.
    while (folder.size() < 400)
        folder += L"\\" + std::wstring(60, L'd');
    const std::wstring path = folder + L"\\" + std::wstring(80, L'f') + L".txt";
    ASSERT_GT(path.size(), static_cast<size_t>(MAX_PATH));
    ASSERT_TRUE(korv::WriteFileAtomic(path, L"lang"));
    std::wstring back;
    ASSERT_TRUE(korv::ReadUtf8File(path, back));
    EXPECT_EQ(back, L"lang");
    EXPECT_FALSE(korv::PathExists(path + L".tmp"));
}

TEST(ReadUtf8File, MarksAndInvalidBytes) {
    struct Case {
        const char* bytes;
        std::wstring expected;
    };
    // Some literals are split because a hex escape takes in all hex digits that follow: "\xBFabc"
    // in one piece would be read as a single oversized escape.
    const Case cases[] = {
        {"", L""},
        {"\xEF\xBB\xBF", L""},
        {"\xEF\xBB\xBF"
         "abc",
         L"abc"},
        {"\xC3\xA4"
         "x",
         L"\u00e4x"},
        {"a\xFF"
         "b",
         L"a\uFFFDb"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::wstring path = dir / L"f.txt";
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        // A filled string shows that the cases with empty text really clear the output.
        std::wstring out = L"untouched";
        ASSERT_TRUE(korv::ReadUtf8File(path, out)) << c.bytes;
        EXPECT_EQ(out, c.expected) << c.bytes;
    }
}

TEST(ReadUtf8File, TruncatedMarkIsConvertedAsInvalid) {
    TempDir dir;
    const std::wstring path = dir / L"f.txt";
    ASSERT_TRUE(WriteBytes(path, "\xEF\xBB"));
    std::wstring out;
    ASSERT_TRUE(korv::ReadUtf8File(path, out));
    ASSERT_FALSE(out.empty());
    // Converters differ in how many replacement characters they give for a cut sequence, so only
    // their kind is checked, not their number.
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](wchar_t c) { return c == 0xFFFD; }));
}

TEST(ReadUtf8File, RefusesFilesOf256MiB) {
    TempDir dir;
    const std::wstring path = dir / L"big.bin";
    // 0x10000000 bytes is exactly 256 MiB, the first size that is refused.
    ASSERT_TRUE(MakeFileOfSize(path, 0x10000000));
    std::wstring out = L"untouched";
    EXPECT_FALSE(korv::ReadUtf8File(path, out));
    EXPECT_EQ(out, L"untouched");
}

TEST(ReadUtf8File, ReadsFileOneByteBelowTheLimit) {
    TempDir dir;
    const std::wstring path = dir / L"big.bin";
    ASSERT_TRUE(MakeFileOfSize(path, 0x0FFFFFFF));
    std::wstring out;
    ASSERT_TRUE(korv::ReadUtf8File(path, out));
    // The text needs two bytes per character on Windows, so this test takes about 512 MiB for the
    // string alone.
    EXPECT_EQ(out.size(), 0x0FFFFFFFu);  // zero bytes convert one to one
}

TEST(ReadUtf8File, ReportsBytesThatAreNoUtf8) {
    // Each byte string is read with a report, read without one, and judged in memory by
    // IsValidUtf8; all three have to agree. None of the strings contains a zero byte, so passing
    // them as const char* loses nothing.
    struct Case {
        const char* bytes;
        bool invalid;
    } cases[] = {
        {"", false},
        {"plain", false},
        {"\xEF\xBB\xBFplain", false},              // the mark is dropped, not judged
        {"B\xC3\xBCro", false},                    // ü
        {"\xE2\x82\xAC \xF0\x9F\x98\x80", false},  // euro sign, U+1F600
        {"\xF4\x8F\xBF\xBF", false},               // U+10FFFF
        {"B\xFCro", true},                         // Latin-1 ü
        {"\xC0\xAF", true},                        // overlong slash
        {"\xE0\x80\xAF", true},                    // overlong, three bytes
        {"\xED\xA0\x80", true},                    // a surrogate
        {"\xF4\x90\x80\x80", true},                // above U+10FFFF
        {"\xE2\x82", true},                        // cut at the end
        {"\xE2\x82x", true},                       // cut by another character
        {"\x80", true},                            // a lone continuation byte
        {"\xEF\xBB", true},                        // a cut mark
    };
    TempDir dir;
    const std::wstring path = dir / L"f.txt";
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        korv::FileReadReport report;
        std::wstring out;
        // Invalid bytes don't make the read fail; they are replaced in the text and only noted in
        // the report.
        ASSERT_TRUE(korv::ReadUtf8File(path, out, &report)) << c.bytes;
        EXPECT_EQ(report.invalidUtf8, c.invalid) << c.bytes;
        EXPECT_FALSE(report.tooLarge);
        // The size counts the bytes in the file, including a dropped mark: "\xEF\xBB\xBFplain"
        // reports 8, though the text has 5 characters.
        EXPECT_EQ(report.size, std::string(c.bytes).size());
        // Callers without a report get the same text.
        std::wstring plain;
        ASSERT_TRUE(korv::ReadUtf8File(path, plain));
        EXPECT_EQ(plain, out);
        EXPECT_EQ(korv::IsValidUtf8(c.bytes), !c.invalid) << c.bytes;
    }
}

TEST(ReadUtf8File, ReportsTheSizeOfAFileTooLarge) {
    TempDir dir;
    const std::wstring path = dir / L"big.bin";
    ASSERT_TRUE(MakeFileOfSize(path, 0x10000000));
    korv::FileReadReport report;
    std::wstring out = L"untouched";
    // The report is filled even though the read fails, so a caller can tell a file that is too
    // large from one that can't be opened.
    EXPECT_FALSE(korv::ReadUtf8File(path, out, &report));
    EXPECT_TRUE(report.tooLarge);
    EXPECT_EQ(report.size, 0x10000000u);
    // The constant is the largest size still read, not the first one refused.
    EXPECT_EQ(korv::kMaxReadFileBytes, 0x0FFFFFFFu);
    EXPECT_EQ(out, L"untouched");

    korv::FileReadReport missing;
    EXPECT_FALSE(korv::ReadUtf8File(dir / L"none.txt", out, &missing));
    EXPECT_FALSE(missing.tooLarge);
}

TEST(ReadFileBytes, KeepsTheBytesAsTheyStand) {
    TempDir dir;
    const std::wstring path = dir / L"f.bin";
    // The zero byte is added as a char because a literal converted to std::string ends at its
    // first zero. The seven bytes hold a mark, an invalid byte and a zero, none of which may be
    // dropped or changed.
    const std::string bytes = std::string("\xEF\xBB\xBFz\xFF") + '\0' + "z";
    ASSERT_TRUE(WriteBytes(path, bytes));
    std::string out;
    ASSERT_TRUE(korv::ReadFileBytes(path, out));
    EXPECT_EQ(out, bytes);
    out = "untouched";
    EXPECT_FALSE(korv::ReadFileBytes(dir / L"none.bin", out));
    EXPECT_EQ(out, "untouched");
}

TEST(ReadUtf8File, MissingFileLeavesOutput) {
    TempDir dir;
    std::wstring out = L"untouched";
    EXPECT_FALSE(korv::ReadUtf8File(dir / L"none.txt", out));
    EXPECT_EQ(out, L"untouched");
}

TEST(ReadUtf8File, SharingWithOtherHandles) {
    TempDir dir;
    const std::wstring path = dir / L"f.txt";
    ASSERT_TRUE(WriteBytes(path, "data"));
    std::wstring out;
    {
        // Opening a file that another handle is writing works only if the reader itself shares
        // write access, so this fails if the read's share mode is narrowed.
        ScopedHandle writer(OpenShared(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE));
        ASSERT_TRUE(writer.Valid());
        EXPECT_TRUE(korv::ReadUtf8File(path, out));
        EXPECT_EQ(out, L"data");
    }
    {
        ScopedHandle exclusive(OpenShared(path, GENERIC_READ, 0));
        ASSERT_TRUE(exclusive.Valid());
        out = L"untouched";
        EXPECT_FALSE(korv::ReadUtf8File(path, out));
        EXPECT_EQ(out, L"untouched");
    }
}

TEST(AppendUtf8Line, AppendsUnchangedAndCreatesFolder) {
    TempDir dir;
    const std::wstring path = dir / L"sub\\log.txt";
    // The line break comes from the caller; the function adds none, as the byte comparison below
    // shows.
    ASSERT_TRUE(korv::AppendUtf8Line(path, L"eins\n"));
    ASSERT_TRUE(korv::AppendUtf8Line(path, L"zw\u00f6\n"));
    EXPECT_EQ(ReadBytes(path), "eins\nzw\xC3\xB6\n");
}

TEST(AppendUtf8Line, ExclusivelyOpenFileFails) {
    TempDir dir;
    const std::wstring path = dir / L"log.txt";
    ASSERT_TRUE(WriteBytes(path, "a"));
    ScopedHandle exclusive(OpenShared(path, GENERIC_READ, 0));
    ASSERT_TRUE(exclusive.Valid());
    EXPECT_FALSE(korv::AppendUtf8Line(path, L"b"));
}

TEST(EnsureDirectory, Cases) {
    TempDir dir;
    ASSERT_TRUE(WriteBytes(dir / L"file", "x"));
    // An empty path, which ParentDirOf gives for a bare file name, counts as success with nothing
    // to create.
    EXPECT_TRUE(korv::EnsureDirectory(L""));
    EXPECT_TRUE(korv::EnsureDirectory(dir.Path()));
    // Mixes both separators and needs three levels created in one call.
    EXPECT_TRUE(korv::EnsureDirectory(dir / L"n1\\n2/n3"));
    EXPECT_TRUE(korv::PathExists(dir / L"n1\\n2\\n3"));
    EXPECT_TRUE(korv::EnsureDirectory(dir / L"n1\\n2\\n3"));
    // Relative paths are refused, not resolved against the current directory.
    EXPECT_FALSE(korv::EnsureDirectory(L"relative\\folder"));
    // A file of that name is no folder.
    EXPECT_FALSE(korv::EnsureDirectory(dir / L"file"));
    EXPECT_FALSE(korv::EnsureDirectory(dir / L"file\\below"));
}

TEST(ListFiles, ListsFilesOnly) {
    TempDir dir;
    ASSERT_TRUE(WriteBytes(dir / L"a.txt", "1"));
    ASSERT_TRUE(WriteBytes(dir / L"hidden.txt", "2"));
    ASSERT_TRUE(SetFileAttributesW((dir / L"hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(CreateDirectoryW((dir / L"sub").c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(dir / L"sub\\inner.txt", "3"));

    std::vector<korv::ListedFile> files;
    ASSERT_TRUE(korv::ListFiles(dir.Path(), files));
    // The listing promises no order, so it is sorted before entries are checked by index.
    std::sort(files.begin(), files.end(), [](const auto& x, const auto& y) { return x.name < y.name; });
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, L"a.txt");
    EXPECT_EQ(files[0].path, dir / L"a.txt");
    WIN32_FILE_ATTRIBUTE_DATA info;
    ASSERT_TRUE(GetFileAttributesExW((dir / L"a.txt").c_str(), GetFileExInfoStandard, &info));
    EXPECT_EQ(files[0].modified, korv::FileTimeToInt64(info.ftLastWriteTime));
    EXPECT_EQ(files[0].created, korv::FileTimeToInt64(info.ftCreationTime));
    EXPECT_EQ(files[1].name, L"hidden.txt");
}

TEST(ListFiles, EmptyAndMissingFolders) {
    TempDir dir;
    // The dummy entries show that the list is cleared on success and on failure alike, unlike the
    // read functions, which leave their output alone when they fail.
    std::vector<korv::ListedFile> files(3);
    EXPECT_TRUE(korv::ListFiles(dir.Path(), files));
    EXPECT_TRUE(files.empty());
    files.resize(3);
    EXPECT_FALSE(korv::ListFiles(dir / L"missing", files));
    EXPECT_TRUE(files.empty());
}

TEST(PathExists, FilesAndFolders) {
    TempDir dir;
    ASSERT_TRUE(WriteBytes(dir / L"f", ""));
    EXPECT_TRUE(korv::PathExists(dir / L"f"));
    EXPECT_TRUE(korv::PathExists(dir.Path()));
    EXPECT_FALSE(korv::PathExists(dir / L"g"));
}

TEST(PathParts, NameAndParent) {
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* parent;
    };
    // The split is at the last separator of either kind, and that separator belongs to neither
    // part. So "C:\\x.txt" has the parent "C:" without a backslash, and "dir\\" has an empty name.
    const Case cases[] = {
        {L"a/b\\c.txt", L"c.txt", L"a/b"}, {L"C:\\x.txt", L"x.txt", L"C:"}, {L"plain", L"plain", L""},
        {L"dir\\", L"", L"dir"},           {L"\\root", L"root", L""},       {L"", L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(korv::FileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(korv::ParentDirOf(c.path), c.parent) << c.path;
    }
}

TEST(TextConversion, Utf8AndWide) {
    struct Case {
        std::wstring wide;
        std::string utf8;
    };
    const Case cases[] = {
        {L"", ""},
        {L"abc", "abc"},
        {L"\u00c4\u00d6\u00dc\u00df", "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F"},
        {L"\u20ac", "\xE2\x82\xAC"},
        {L"\U0001F600", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(korv::WideToUtf8(c.wide), c.utf8);
        EXPECT_EQ(korv::Utf8ToWide(c.utf8), c.wide);
    }
    // A high surrogate without its partner has no UTF-8 form and becomes U+FFFD (EF BF BD); the
    // character after it is kept.
    EXPECT_EQ(korv::WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800)) + L"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(korv::Utf8ToWide(std::string("\x80", 1)), L"\uFFFD");
    // The explicit lengths carry the zero byte into both strings, so a conversion that stopped at
    // a terminator would return only "a".
    EXPECT_EQ(korv::Utf8ToWide(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
}

TEST(ToLower, LowerCasesWholeText) {
    EXPECT_EQ(korv::ToLower(L"C:\\Daten\\\u00c4RGER.TXT"), L"c:\\daten\\\u00e4rger.txt");
    EXPECT_EQ(korv::ToLower(L""), L"");
    EXPECT_EQ(korv::ToLower(std::wstring(L"A\0B", 3)), std::wstring(L"a\0b", 3));
}

TEST(FileTimes, JoinAndCompare) {
    // The low half comes first in FILETIME, so the second value forms the upper 32 bits.
    FILETIME ft{0x89ABCDEF, 0x01234567};
    EXPECT_EQ(korv::FileTimeToInt64(ft), 0x0123456789ABCDEFull);

    struct Case {
        uint64_t a, b;
        bool differs;
    };
    // File times count steps of 100 ns, so 2 s is 20000000: that exact distance is still equal,
    // one step more differs. Both orders are tried because an unsigned a - b wraps when b is
    // larger. The last pair would look only 1 apart if the difference were taken as signed.
    const Case cases[] = {
        {100, 100 + 20000000, false},
        {100, 100 + 20000001, true},
        {100 + 20000000, 100, false},
        {100 + 20000001, 100, true},
        {0, ~0ull, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::DiffersByMoreThan2s(c.a, c.b), c.differs) << c.a << " " << c.b;

    // Taken before the system call, so it may not be later. A finer clock could run ahead of
    // GetSystemTimeAsFileTime and break this comparison.
    uint64_t before = korv::NowFileTime();
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    EXPECT_LE(before, korv::FileTimeToInt64(now));
}
