/*
 * Checks a writer that builds a ZIP archive of uncompressed entries under a temporary name and
 * gives it its final name on Finish. The order of calls is Open, AddEntry for each file, then
 * Finish; a writer destroyed before that removes its work. The tests read the finished bytes back
 * with small helpers of their own, so layout, names and DOS times are compared with fixed values
 * and not with the writer's own code. Seams replace the local time zone and the file writes, which
 * makes the results repeatable and lets a disk run full at a chosen byte.
 */
#include "notes/store/ZipWriter.h"

#include "core/FileUtil.h"
#include "core/LocalZone.h"
#include "support/TempDir.h"
#include "support/TimeZones.h"

#include <gtest/gtest.h>

#include <string>

using korv::ZipWriter;
using korvtest::ReadBytes;
using korvtest::TempDir;

namespace {

// Turns pairs of hex digits into bytes; blanks may stand between pairs but not inside one. The
// digits are in file order, so the number 1 in a 16-bit field is written "0100".
std::string FromHex(const char* hex) {
    std::string out;
    for (const char* p = hex; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
        p += 2;
    }
    return out;
}

// Reads a little-endian number of up to four bytes, starting with the highest: C2 41 24 35 becomes
// 0x352441C2. Access through at() throws on an offset beyond the archive, so a wrong offset fails
// the test.
uint32_t Le(const std::string& bytes, size_t at, int size) {
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<size_t>(i)));
    return v;
}

// Windows defines UTC as local time plus the bias, so positive minutes lie west: 300 is five hours
// behind UTC. The zeroed switch dates mean that there is no summer time.
TIME_ZONE_INFORMATION FixedZone(int biasMinutes) {
    TIME_ZONE_INFORMATION z{};
    z.Bias = biasMinutes;
    return z;
}

// Temporary files are listed as well, so an empty result shows that neither the archive nor an
// unfinished one was left behind.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<korv::ListedFile> files;
    korv::ListFiles(folder, files);
    std::vector<std::wstring> names;
    for (const auto& f : files)
        names.push_back(f.name);
    return names;
}

// The name, DOS time and date of each central record, in order.
struct CentralRecord {
    std::string name;
    uint32_t time = 0;
    uint32_t date = 0;
    uint32_t flags = 0;
};

// Works backwards from the end record, which takes the last 22 bytes when the archive has no
// comment. It holds the number of entries and the offset of the directory, whose records are 46
// bytes plus the name; extra fields and entry comments are taken to be empty.
std::vector<CentralRecord> CentralRecords(const std::string& zip) {
    const size_t end = zip.size() - 22;
    size_t at = Le(zip, end + 16, 4);
    std::vector<CentralRecord> out;
    for (uint32_t i = 0; i < Le(zip, end + 10, 2); ++i) {
        EXPECT_EQ(Le(zip, at, 4), 0x02014B50u);
        const uint32_t nameLength = Le(zip, at + 28, 2);
        out.push_back({zip.substr(at + 46, nameLength), Le(zip, at + 12, 2), Le(zip, at + 14, 2), Le(zip, at + 8, 2)});
        at += 46 + nameLength;
    }
    return out;
}

// A disk that takes `budget` bytes and then is full.
class FullDisk {
public:
    explicit FullDisk(uint64_t budget)
        : m_budget(budget), m_seam([this](HANDLE file, const void* bytes, DWORD size, DWORD* written) {
              // Like a real disk, it takes the part that still fits and then reports failure. With
              // 10 bytes left, a write of 30 stores 10 and fails with ERROR_DISK_FULL.
              const DWORD take = static_cast<DWORD>(std::min<uint64_t>(size, m_budget));
              if (!WriteFile(file, bytes, take, written, nullptr)) return false;
              m_budget -= take;
              if (take == size) return true;
              SetLastError(ERROR_DISK_FULL);
              return false;
          }) {}

private:
    // Declared before the seam, whose callback reaches it through this; the object must therefore
    // stay where it was built.
    uint64_t m_budget;
    korv::ZipFileWriteSeam m_seam;
};

// The pieces are cut around the DOS time and date, the four bytes that differ between the cases.
// OneEntryArchive inserts them twice, in the entry's header and in its directory record.
const char kLocalAbc[] = "504B0304 1400 0008 0000";
const char kAbcRest[] = "C2412435 03000000 03000000 0600 0000 612F622E6D64 616263";
const char kCentralHead[] = "504B0102 1400 1400 0008 0000";
const char kCentralRest[] = "C2412435 03000000 03000000 0600 0000 0000 0000 0000 00000000 00000000 612F622E6D64";
const char kEndOne[] = "504B0506 0000 0000 0100 0100 34000000 27000000 0000";

std::string OneEntryArchive(const char* dosTimeAndDate) {
    return FromHex(kLocalAbc) + FromHex(dosTimeAndDate) + FromHex(kAbcRest) + FromHex(kCentralHead) +
           FromHex(dosTimeAndDate) + FromHex(kCentralRest) + FromHex(kEndOne);
}

}  // namespace

// The second argument continues an earlier result, so a checksum can be built piece by piece:
// "12345" and then "6789" gives the value of the whole. The single zero byte shows that the length
// counts and text does not end at a zero.
TEST(Crc32, KnownValues) {
    EXPECT_EQ(korv::Crc32(""), 0u);
    EXPECT_EQ(korv::Crc32("abc"), 0x352441C2u);
    EXPECT_EQ(korv::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(korv::Crc32("6789", korv::Crc32("12345")), 0xCBF43926u);
    EXPECT_EQ(korv::Crc32(std::string(1, '\0')), 0xD202EF8Du);
}

// With no entries both counts, the directory size and its offset are 0, which leaves the 22 bytes
// of the end record.
TEST(ZipWriter, EmptyArchiveIsTheEndRecord) {
    TempDir dir;
    ZipWriter zip;
    ASSERT_TRUE(zip.Open(dir / L"e.zip"));
    ASSERT_TRUE(zip.Finish());
    EXPECT_EQ(ReadBytes(dir / L"e.zip"), FromHex("504B0506 0000 0000 0000 0000 00000000 00000000 0000"));
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"e.zip"});
}

// One entry "a/b.md" holding "abc" at time 0: 36 + 3 bytes of entry, a
// 52-byte directory at offset 39, 113 bytes in all.
TEST(ZipWriter, OneEntryByteForByte) {
    struct Case {
        TIME_ZONE_INFORMATION zone;
        const char* dosTimeAndDate;
    };
    // Time 0 is in 1970, before the DOS range, so it is raised to 1980-01-01 00:00 UTC and then
    // turned into local time. One hour east that is 01:00, or 1 * 2048 = 0x0800, stored as "0008".
    // Five hours west it falls back into 1979 and is raised once more.
    const Case cases[] = {
        {korvtest::CentralEurope(), "0008 2100"},  // 1980-01-01 01:00:00 local
        {FixedZone(300), "0000 2100"},             // 1979 in the west: the earliest DOS time
        {FixedZone(0), "0000 2100"},
    };
    for (const Case& c : cases) {
        korv::LocalZoneSeam zone(c.zone);
        TempDir dir;
        ZipWriter zip;
        ASSERT_TRUE(zip.Open(dir / L"one.zip"));
        ASSERT_TRUE(zip.AddEntry(L"a/b.md", "abc", 0));
        ASSERT_TRUE(zip.Finish());
        const std::string bytes = ReadBytes(dir / L"one.zip");
        EXPECT_EQ(bytes.size(), 113u);
        EXPECT_EQ(bytes, OneEntryArchive(c.dosTimeAndDate)) << c.dosTimeAndDate;
    }
}

TEST(ZipWriter, NamesAndTimes) {
    korv::LocalZoneSeam zone(FixedZone(0));
    TempDir dir;
    ZipWriter zip;
    // The two folders do not exist yet, so Open has to create them.
    ASSERT_TRUE(zip.Open(dir / L"sub\\folder\\t.zip"));
    ASSERT_TRUE(zip.AddEntry(L"Area\\Note.md", "1", 1714979289));  // 2024-05-06 07:08:09
    ASSERT_TRUE(zip.AddEntry(L"B\u00e4r/x.md", "", 170812800));    // 1975
    ASSERT_TRUE(zip.AddEntry(L"late.md", "3", 7258118400));        // 2200
    ASSERT_TRUE(zip.AddEntry(L"neg.md", "4", -5));
    ASSERT_TRUE(zip.Finish());
    const auto records = CentralRecords(ReadBytes(dir / L"sub\\folder\\t.zip"));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].name, "Area/Note.md");
    // DOS time packs hours, minutes and half seconds as hours * 2048 + minutes * 32 + seconds / 2.
    // The 9 seconds become 4, so the odd second is lost.
    EXPECT_EQ(records[0].time, 7u * 2048 + 8 * 32 + 4);
    // The year counts from 1980: 2024 gives 44, followed by month 5 and day 6.
    EXPECT_EQ(records[0].date, 44u * 512 + 5 * 32 + 6);
    EXPECT_EQ(records[1].name, "B\xC3\xA4r/x.md");
    // This flag marks the name as UTF-8, without which a reader may take the two bytes of the
    // umlaut for two characters.
    EXPECT_EQ(records[1].flags, 0x0800u);
    EXPECT_EQ(records[1].time, 0u);
    EXPECT_EQ(records[1].date, 0x21u);
    // Seven bits of year end in 2107: a later time keeps the last DOS time.
    EXPECT_EQ(records[2].date, 127u * 512 + 12 * 32 + 31);
    EXPECT_EQ(records[2].time, 23u * 2048 + 59 * 32 + 29);
    EXPECT_EQ(records[3].date, 0x21u);

    // Takes effect while the first zone is still in scope. The same moment now reads 09:08:09, two
    // hours ahead of UTC.
    korv::LocalZoneSeam summer(korvtest::CentralEurope());
    ZipWriter local;
    ASSERT_TRUE(local.Open(dir / L"local.zip"));
    ASSERT_TRUE(local.AddEntry(L"n.md", "x", 1714979289));  // 09:08:09 in summer time
    ASSERT_TRUE(local.Finish());
    EXPECT_EQ(CentralRecords(ReadBytes(dir / L"local.zip"))[0].time, 9u * 2048 + 8 * 32 + 4);
}

TEST(ZipWriter, UnsafeNamesAreLeftOut) {
    // Refused are empty names, names that start with a separator or a drive letter and colon, and
    // names with ".." as a whole part. Backslashes count as separators too, since they are written
    // as slashes.
    const wchar_t* unsafe[] = {L"../a.md", L"a/../b.md", L"a\\..\\b.md", L"..", L"a/..", L"/a.md",
                               L"\\a.md",  L"C:x.md",    L"c:/x.md",     L"",   L"z:"};
    for (const wchar_t* name : unsafe)
        EXPECT_TRUE(korv::IsUnsafeZipEntryName(name)) << testing::PrintToString(std::wstring(name));
    // Dots within a longer part are harmless, and a colon matters only after a single leading
    // letter, so "1:x", "ab:c" and "a/b:/c" pass.
    const wchar_t* safe[] = {L"a..b/c.md", L".../x", L"a/..b", L"..a", L"\u00e4/b.md", L"1:x", L"ab:c", L"a/b:/c"};
    for (const wchar_t* name : safe)
        EXPECT_FALSE(korv::IsUnsafeZipEntryName(name)) << testing::PrintToString(std::wstring(name));

    TempDir dir;
    ZipWriter zip;
    ASSERT_TRUE(zip.Open(dir / L"n.zip"));
    for (const wchar_t* name : unsafe)
        EXPECT_FALSE(zip.AddEntry(name, "x", 0));
    EXPECT_TRUE(zip.AddEntry(L"ok/a..b.md", "x", 0));
    // A refused name is counted and does not spoil the archive; the entry added after the refusals
    // is written as usual.
    EXPECT_EQ(zip.LeftOut(), std::size(unsafe));
    ASSERT_TRUE(zip.Finish());
    const auto records = CentralRecords(ReadBytes(dir / L"n.zip"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "ok/a..b.md");
}

// The arguments are the bytes of entries so far, the bytes of directory so far, the name length
// and the data size. An entry adds 30 + name + data to the first and 46 + name to the second, and
// neither sum may pass 0xFFFFFFFF. A one-letter name with kMax - 31 bytes of data ends exactly at
// the limit.
TEST(ZipWriter, SizeLimits) {
    constexpr uint64_t kMax = 0xFFFFFFFF;
    EXPECT_TRUE(korv::ZipEntryFits(0, 0, 6, 3));
    EXPECT_TRUE(korv::ZipEntryFits(0, 0, 0xFFFF, 0));
    EXPECT_FALSE(korv::ZipEntryFits(0, 0, 0x10000, 0));   // the name length is a 16-bit field
    EXPECT_TRUE(korv::ZipEntryFits(0, 0, 1, kMax - 31));  // the entry ends where the directory starts
    EXPECT_FALSE(korv::ZipEntryFits(0, 0, 1, kMax - 30));
    // In 32 bits, 0xFFFFFFF1 + 30 would wrap round to 15 and seem to fit, so the sum has to be
    // formed in 64 bits.
    EXPECT_FALSE(korv::ZipEntryFits(0, 0, 0, 0xFFFFFFF1));
    EXPECT_TRUE(korv::ZipEntryFits(kMax - 31, 0, 1, 0));
    EXPECT_FALSE(korv::ZipEntryFits(kMax - 30, 0, 1, 0));
    EXPECT_FALSE(korv::ZipEntryFits(0xFFFFFFF1, 0, 0, 0));
    // The directory is measured on its own: kMax - 51 + 46 + 5 is exactly kMax, and one byte more
    // is refused.
    EXPECT_TRUE(korv::ZipEntryFits(0, kMax - 46 - 5, 5, 0));
    EXPECT_FALSE(korv::ZipEntryFits(0, kMax - 46 - 4, 5, 0));
}

// The count fields hold 16 bits: the 65536th entry is refused and counted,
// and the archive of the others is whole.
TEST(ZipWriter, EntryCountLimit) {
    TempDir dir;
    ZipWriter zip;
    ASSERT_TRUE(zip.Open(dir / L"many.zip"));
    for (size_t i = 0; i < ZipWriter::kMaxEntries; ++i)
        ASSERT_TRUE(zip.AddEntry(std::to_wstring(i), "", 0)) << i;
    EXPECT_FALSE(zip.AddEntry(L"one more", "x", 0));
    EXPECT_FALSE(zip.AddEntry(L"and another", "", 0));
    EXPECT_EQ(zip.LeftOut(), 2u);
    ASSERT_TRUE(zip.Finish());
    const std::string bytes = ReadBytes(dir / L"many.zip");
    const size_t end = bytes.size() - 22;
    EXPECT_EQ(Le(bytes, end, 4), 0x06054B50u);
    EXPECT_EQ(Le(bytes, end + 8, 2), 0xFFFFu);
    EXPECT_EQ(Le(bytes, end + 10, 2), 0xFFFFu);
    // The directory has to end exactly where the end record begins, which shows that the refused
    // entries left no bytes in between.
    EXPECT_EQ(Le(bytes, end + 16, 4) + Le(bytes, end + 12, 4), end);
}

TEST(ZipWriter, FullDiskLeavesNoFile) {
    TempDir dir;
    {
        FullDisk disk(36 + 3 + 10);  // the first entry and part of the second header
        // Declared after the disk, so the writer is destroyed first and its cleanup still runs
        // with the seam in place.
        ZipWriter zip;
        ASSERT_TRUE(zip.Open(dir / L"full.zip"));
        EXPECT_TRUE(zip.AddEntry(L"a/b.md", "abc", 0));
        EXPECT_FALSE(zip.AddEntry(L"a/c.md", "def", 0));
        // One failed write spoils the archive for good: further entries and both calls of Finish
        // fail as well.
        EXPECT_FALSE(zip.AddEntry(L"a/d.md", "g", 0));
        EXPECT_EQ(zip.LeftOut(), 0u);  // failed, not refused
        EXPECT_FALSE(zip.Finish());
        EXPECT_FALSE(zip.Finish());
    }
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
    {
        // The directory needs 46 + 6 = 52 bytes and finds room for 50, so the failure first shows
        // in Finish.
        FullDisk disk(39 + 50);  // full while the directory is written
        ZipWriter zip;
        ASSERT_TRUE(zip.Open(dir / L"full.zip"));
        EXPECT_TRUE(zip.AddEntry(L"a/b.md", "abc", 0));
        EXPECT_FALSE(zip.Finish());
    }
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

// Without Finish, the destructor has to remove the temporary file.
TEST(ZipWriter, AbandonedArchiveIsRemoved) {
    TempDir dir;
    {
        ZipWriter zip;
        ASSERT_TRUE(zip.Open(dir / L"gone.zip"));
        ASSERT_TRUE(zip.AddEntry(L"a.md", "a", 0));
        EXPECT_EQ(FilesIn(dir.Path()).size(), 1u);  // under its temporary name
        EXPECT_FALSE(korv::PathExists(dir / L"gone.zip"));
    }
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

// A second archive under the same name replaces the first only when it is
// complete: a failed one leaves the first as it was.
TEST(ZipWriter, FailedSecondArchiveKeepsTheFirst) {
    TempDir dir;
    const std::wstring path = dir / L"Notizen-20250101.zip";
    {
        ZipWriter zip;
        ASSERT_TRUE(zip.Open(path));
        ASSERT_TRUE(zip.AddEntry(L"a/first.md", "first", 0));
        ASSERT_TRUE(zip.Finish());
    }
    const std::string first = ReadBytes(path);
    {
        // The header of an entry alone takes 30 bytes, so the very first one does not fit.
        FullDisk disk(20);
        ZipWriter zip;
        ASSERT_TRUE(zip.Open(path));
        EXPECT_FALSE(zip.AddEntry(L"a/second.md", "second", 0));
        EXPECT_FALSE(zip.Finish());
    }
    EXPECT_EQ(ReadBytes(path), first);
    {
        ZipWriter zip;
        ASSERT_TRUE(zip.Open(path));
        ASSERT_TRUE(zip.AddEntry(L"a/second.md", "second", 0));
        EXPECT_EQ(ReadBytes(path), first);  // still the first while the second is written
        ASSERT_TRUE(zip.Finish());
    }
    EXPECT_EQ(CentralRecords(ReadBytes(path))[0].name, "a/second.md");
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"Notizen-20250101.zip"});

    // A read-only archive is not replaced.
    const std::string second = ReadBytes(path);
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    {
        ZipWriter zip;
        ASSERT_TRUE(zip.Open(path));
        ASSERT_TRUE(zip.AddEntry(L"a/third.md", "third", 0));
        // All the data was written; it is the final replacement that fails. The new archive's
        // temporary file has to go then, as the listing below confirms.
        EXPECT_FALSE(zip.Finish());
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(path), second);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"Notizen-20250101.zip"});
}

// Calls out of order are refused without side effects. An entry offered before Open is not counted
// as left out, a failed Open can be followed by another, a second Open leaves the running archive
// alone, and nothing can be added once Finish has succeeded.
TEST(ZipWriter, CallingOrder) {
    TempDir dir;
    ZipWriter zip;
    EXPECT_FALSE(zip.AddEntry(L"a.md", "a", 0));
    EXPECT_FALSE(zip.Finish());
    EXPECT_EQ(zip.LeftOut(), 0u);
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"file", "x"));
    EXPECT_FALSE(zip.Open(dir / L"file\\a.zip"));  // no folder can be made there
    ASSERT_TRUE(zip.Open(dir / L"a.zip"));
    EXPECT_FALSE(zip.Open(dir / L"b.zip"));
    ASSERT_TRUE(zip.AddEntry(L"a.md", "a", 0));
    ASSERT_TRUE(zip.Finish());
    EXPECT_FALSE(zip.AddEntry(L"b.md", "b", 0));
    EXPECT_FALSE(zip.Finish());
    EXPECT_EQ(CentralRecords(ReadBytes(dir / L"a.zip")).size(), 1u);
}
