// The move journal on disk: what a crash leaves, lenient reading, thinning,
// torn lines and a journal that cannot be read at start.
#include "RulesTestSupport.h"

#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"
#include "rules/MoveJournal.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::MoveJournal;
using korv::MoveJournalEntry;
using korvtest::ReadBytes;
using korvtest::TempDir;
using korvtest::WriteBytes;

namespace {

// Puts "to" into the line as it stands, so the caller has to escape it for JSON. The default holds
// D:\\b\\a.txt in the file and loads as D:\b\a.txt. Writing the text by hand keeps these tests
// independent of the journal's own writer.
std::string Begin(int id, const std::string& to = "D:\\\\b\\\\a.txt") {
    return R"({"op":"begin","id":)" + std::to_string(id) + R"(,"rule":"rule-1","from":"C:\\a.txt","to":")" + to +
           R"(","ts":1700000000})" + "\n";
}

// Takes any word, known or not, and writes no size, time or target, so what earlier lines said
// about those can be seen to stay.
std::string State(int id, const std::string& word) {
    return R"({"op":"state","id":)" + std::to_string(id) + R"(,"state":")" + word + R"("})" + "\n";
}

// Counts line ends, so a torn last line without one is not counted.
int CountLines(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

// Leaves the id alone, because MoveJournal::Begin assigns it and returns it.
MoveJournalEntry Entry(const std::wstring& from) {
    MoveJournalEntry e;
    e.rule = L"rule-1";
    e.from = from;
    e.to = from + L".moved";
    e.ts = 1700000000;
    return e;
}

}  // namespace

TEST(MoveJournal, CrashBetweenBeginAndStateLoadsPlanned) {
    TempDir dir;
    WriteBytes(dir / L"moves.jsonl", Begin(1));
    MoveJournal j;
    ASSERT_TRUE(j.Open(dir / L"moves.jsonl", 5000));
    const auto entries = j.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].state, korv::kMovePlanned);
    EXPECT_EQ(entries[0].to, L"D:\\b\\a.txt");
    EXPECT_EQ(entries[0].ts, 1700000000);
    EXPECT_EQ(entries[0].size, 0u);
    EXPECT_EQ(entries[0].mtime, 0u);
}

TEST(MoveJournal, StateLinesCarrySizeAndTimeUntilReplaced) {
    TempDir dir;
    const std::wstring path = dir / L"moves.jsonl";
    // The time is written as a string because it lies above 2^53, up to which a double holds every
    // whole number exactly. The "undone" line after it names neither size nor time, so both have
    // to carry over from the "done" line.
    WriteBytes(path, Begin(1) + R"({"op":"state","id":1,"state":"done","size":1234,"mtime":"133475328000000000"})" +
                         "\n" + State(1, "undone"));
    MoveJournal j;
    j.Open(path, 5000);
    MoveJournalEntry e;
    ASSERT_TRUE(j.Find(1, e));
    EXPECT_EQ(e.state, korv::kMoveUndone);
    EXPECT_EQ(e.size, 1234u);
    EXPECT_EQ(e.mtime, 133475328000000000ull);

    // Zero size and time write neither key and keep the values.
    const std::string before = ReadBytes(path);
    ASSERT_TRUE(j.SetState(1, korv::kMoveLost, L"", 0, 0));
    // Cuts off what was there before, so the comparison covers exactly the bytes added. It would
    // also fail if the call rewrote the file or added an empty "to".
    const std::string added = ReadBytes(path).substr(before.size());
    EXPECT_EQ(added, std::string(R"({"op":"state","id":1,"state":"lost"})") + "\n");
    ASSERT_TRUE(j.Find(1, e));
    EXPECT_EQ(e.size, 1234u);
    EXPECT_FALSE(j.SetState(99, korv::kMoveDone, L"", 1, 1));
}

TEST(MoveJournal, ReadingSkipsWhatItCannotUse) {
    TempDir dir;
    const std::wstring path = dir / L"moves.jsonl";
    // The begin lines before Begin(2) have an id that is zero, negative, missing, a string or too
    // large for 64 bits, and none of them makes an entry. For id 2 the unknown word "sideways" is
    // followed by a usable state line, which sets both state and target. State 7 has no begin line
    // to belong to.
    WriteBytes(path, Begin(0) + Begin(-3) +
                         R"({"op":"begin","rule":"x"})"
                         "\n"
                         R"({"op":"begin","id":"4"})"
                         "\n" +
                         R"({"op":"begin","id":1e30})"
                         "\n"
                         "not json\n[1,2]\n\n" +
                         Begin(2) + "\r\n" + State(2, "sideways") +
                         R"({"op":"state","id":2,"state":"done","to":"E:\\x.txt"})"
                         "\n" +
                         State(7, "done") +
                         R"({"op":"frobnicate","id":2})"
                         "\n");
    MoveJournal j;
    j.Open(path, 5000);
    const auto entries = j.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, 2);
    EXPECT_EQ(entries[0].state, korv::kMoveDone);
    EXPECT_EQ(entries[0].to, L"E:\\x.txt");
    // The next id is the highest one loaded plus one, 2 + 1 = 3. The state line for id 7 does not
    // push it up to 8.
    EXPECT_EQ(j.Begin(Entry(L"C:\\n.txt")), 3);
}

TEST(MoveJournal, UnknownStateWordLoadsPlanned) {
    TempDir dir;
    // The words are compared with their letter case, so "DONE" is unknown. It does not leave the
    // earlier "done" standing but sets the entry back to planned, where recovery will look at it
    // again.
    WriteBytes(dir / L"moves.jsonl", Begin(1) + State(1, "done") + State(1, "DONE"));
    MoveJournal j;
    j.Open(dir / L"moves.jsonl", 5000);
    EXPECT_EQ(j.Entries()[0].state, korv::kMovePlanned);
}

// The first plannedOldest ids get no state line and stay planned, the rest are done. A
// firstFinishedKept of 0 means that there is no finished entry to look for.
struct ThinCase {
    int entries;
    int plannedOldest;
    size_t kept;
    int firstFinishedKept;  // id of the oldest finished entry left
};

class MoveJournalThinning : public testing::TestWithParam<ThinCase> {};

TEST_P(MoveJournalThinning, DropsOldestFinishedNeverPlanned) {
    const ThinCase c = GetParam();
    TempDir dir;
    const std::wstring path = dir / L"moves.jsonl";
    std::string text;
    for (int id = 1; id <= c.entries; ++id) {
        text += Begin(id);
        if (id > c.plannedOldest) text += State(id, "done");
    }
    WriteBytes(path, text);
    MoveJournal j;
    j.Open(path, 5000);
    const auto entries = j.Entries();
    ASSERT_EQ(entries.size(), c.kept);
    for (int i = 0; i < c.plannedOldest && i < static_cast<int>(entries.size()); ++i)
        EXPECT_EQ(entries[i].state, korv::kMovePlanned);
    if (c.firstFinishedKept > 0) {
        // The planned entries stay in front, so the index plannedOldest is the first finished one.
        // With 5003 entries, 2 planned and a limit of 5000, three have to go: ids 3, 4 and 5,
        // which leaves 6 here.
        EXPECT_EQ(entries[c.plannedOldest].id, c.firstFinishedKept);
    }
    // The file was rewritten: a begin and a state line per entry.
    const std::string file = ReadBytes(path);
    // A planned entry gets a state line too, though the text above gave it none. So 5003 planned
    // entries make 10006 lines, even though none of them could be dropped.
    EXPECT_EQ(CountLines(file), static_cast<int>(2 * c.kept));
    MoveJournal again;
    again.Open(path, 5000);
    EXPECT_EQ(again.Entries().size(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveJournalThinning,
                         testing::Values(ThinCase{5003, 2, 5000, 6}, ThinCase{5003, 5003, 5003, 0},
                                         ThinCase{5001, 0, 5000, 2}));

TEST(MoveJournal, AppendAfterTornLineStartsItsOwnLine) {
    TempDir dir;
    const std::wstring path = dir / L"moves.jsonl";
    // Cut off inside a key and without a line end, as when a write stops halfway. Text added
    // directly behind it would become part of the same unreadable line.
    const std::string torn = R"({"op":"begin","id":2,"rule":"rule-1","fr)";
    WriteBytes(path, Begin(1) + State(1, "done") + torn);
    MoveJournal j;
    j.Open(path, 5000);
    const int64_t id = j.Begin(Entry(L"C:\\n.txt"));
    // The torn begin line never became an entry, so its id 2 is still free.
    EXPECT_EQ(id, 2);
    ASSERT_TRUE(j.SetState(id, korv::kMoveDone, L"", 5, 6));

    // A second journal reads the file again, so the checks cover what reached the disk and not
    // what the first one holds in memory.
    MoveJournal again;
    again.Open(path, 5000);
    const auto entries = again.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].from, L"C:\\n.txt");
    EXPECT_EQ(entries[1].state, korv::kMoveDone);
    EXPECT_EQ(entries[1].size, 5u);
}

TEST(MoveJournal, UnreadableAtStartIsNeitherAppendedNorRewrittenUntilRead) {
    TempDir dir;
    const std::wstring path = dir / L"moves.jsonl";
    std::string text;
    for (int id = 1; id <= 6; ++id)
        text += Begin(id) + State(id, "done");
    WriteBytes(path, text);
    {
        // Another program holds the file without sharing it: it exists, but
        // cannot be read.
        fw::UniqueHandle held(
            CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        MoveJournal j;
        // A limit of 2 against six finished entries would call for thinning. Since the file could
        // not be read, it must stay as it is, and Open still reports success.
        EXPECT_TRUE(j.Open(path, 2));
        EXPECT_FALSE(j.Readable());
        // 0 means that no entry was made. Handing out an id now could repeat one of the ids 1 to 6
        // that the journal has not seen.
        EXPECT_EQ(j.Begin(Entry(L"C:\\n.txt")), 0);
        // Has to come before ReadBytes, which could not open the file either while it is held
        // without sharing.
        held.Reset();
        EXPECT_EQ(ReadBytes(path), text);

        // Once it can be read, ids go on after the history.
        EXPECT_EQ(j.Begin(Entry(L"C:\\n.txt")), 7);
        // Six old entries and the new one; reading the history late does not cut it down to the
        // limit of 2.
        EXPECT_EQ(j.Entries().size(), 7u);
    }
    EXPECT_EQ(ReadBytes(path).substr(0, text.size()), text);
}

TEST(MoveJournal, MissingFileIsCreatedWithItsFolderOnFirstBegin) {
    TempDir dir;
    const std::wstring path = dir / L"sub\\moves.jsonl";
    MoveJournal j;
    ASSERT_TRUE(j.Open(path, 5000));
    // A missing file counts as an empty, readable journal, unlike one that exists but cannot be
    // opened. Opening creates nothing on disk.
    EXPECT_TRUE(j.Readable());
    EXPECT_FALSE(korv::PathExists(path));
    MoveJournalEntry e = Entry(L"C:\\a.txt");
    e.undoOf = 4;
    EXPECT_EQ(j.Begin(e), 1);
    // Compares the whole file, so it fixes the order of the keys and shows that the id comes from
    // the journal. It also shows that Begin writes no state line.
    EXPECT_EQ(ReadBytes(path),
              std::string(R"({"op":"begin","id":1,"rule":"rule-1","from":"C:\\a.txt","to":"C:\\a.txt.moved",)") +
                  R"("ts":1700000000,"undoOf":4})" + "\n");
    MoveJournal again;
    again.Open(path, 5000);
    EXPECT_EQ(again.Entries()[0].undoOf, 4);
}
