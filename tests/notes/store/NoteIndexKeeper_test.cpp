// The notes index kept on its worker: what it finds once the areas are set,
// what a refresh of one area brings, that a search does not wait for files
// being read, and that a stop keeps what was stored.
#include "notes/store/NoteIndexKeeper.h"

#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"
#include "notes/store/NoteFiles.h"
#include "notes/store/NoteFrontMatter.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <vector>

namespace {

using korv::Note;
using korv::NoteIndexKeeper;

// ASSERT_TRUE needs a function without a return value and leaves only this helper, so a test goes
// on after a failed write and then fails on its own expectations. The title is repeated in the
// body, so a search for it can match in either.
void WriteNote(const std::wstring& folder, const std::wstring& id, const std::wstring& title) {
    Note n;
    n.id = id;
    n.title = title;
    n.body = L"Text von " + title;
    ASSERT_TRUE(korv::WriteFileAtomic(folder + L"\\" + id + L".md", korv::NoteFrontMatter::Write(n)));
}

// Sorting makes the comparison independent of the order in which hits are ranked. The area comes
// first in each entry, so notes with the same id in two areas stay distinct.
std::vector<std::wstring> Found(const NoteIndexKeeper& keeper, const std::wstring& query) {
    std::vector<std::wstring> ids;
    for (const korv::NoteSearchHit& hit : keeper.Search(query, 50))
        ids.push_back(hit.areaId + L"/" + hit.noteId);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// SetAreas and Refresh leave the reading to the worker, so a test has to wait here before it looks
// at results. The outcome is returned so that the caller can stop when the time runs out.
bool Idle(const NoteIndexKeeper& keeper) {
    return korvtest::WaitUntil([&] { return !keeper.Busy(); });
}

class Keeper : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(korv::EnsureDirectory(a) && korv::EnsureDirectory(b)); }

    // This must stand before a and b, since members are initialised in the order of their
    // declaration and both paths are built from it.
    korvtest::TempDir dir;
    const std::wstring a = dir / L"a";
    const std::wstring b = dir / L"b";
};

TEST_F(Keeper, FindsTheNotesOfTheAreasSetAndFollowsTheirChanges) {
    WriteNote(a, L"n1", L"Garten");
    WriteNote(b, L"m1", L"Gartenhaus");
    // The callback may run on the worker, hence the atomic. It is declared before the keeper so
    // that it is still there while the keeper is being destroyed.
    std::atomic<int> updates{0};
    NoteIndexKeeper keeper([&] { ++updates; });
    keeper.SetAreas({{L"a", a}, {L"b", b}});
    ASSERT_TRUE(Idle(keeper));
    EXPECT_EQ(Found(keeper, L"garten"), (std::vector<std::wstring>{L"a/n1", L"b/m1"}));
    // One update for each of the two areas, not one for each call or each search.
    EXPECT_EQ(updates.load(), 2);

    WriteNote(a, L"n2", L"Garten neu");
    EXPECT_EQ(Found(keeper, L"neu"), std::vector<std::wstring>{}) << "not before the refresh";
    keeper.Refresh(L"a");
    keeper.Refresh(L"zzz");  // no such area: nothing
    ASSERT_TRUE(Idle(keeper));
    EXPECT_EQ(Found(keeper, L"neu"), std::vector<std::wstring>{L"a/n2"});

    // The list replaces the earlier one as a whole: leaving out "a" removes both of its notes, and
    // one note of "b" remains.
    keeper.SetAreas({{L"b", b}});
    ASSERT_TRUE(Idle(keeper));
    EXPECT_EQ(Found(keeper, L"garten"), std::vector<std::wstring>{L"b/m1"}) << "an area taken out goes";
    EXPECT_EQ(keeper.Size(), 1u);
}

// While the worker reads a file, a search gets what the index holds at once.
TEST_F(Keeper, ASearchDoesNotWaitForTheFilesBeingRead) {
    WriteNote(a, L"n1", L"Garten");
    NoteIndexKeeper keeper;
    keeper.SetAreas({{L"a", a}});
    ASSERT_TRUE(Idle(keeper));
    WriteNote(a, L"n2", L"Garten zwei");

    // Both events are reset by hand, so once "go" is set it stays set and lets through every later
    // read, however many files the refresh takes.
    fw::UniqueHandle reading(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    fw::UniqueHandle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // The replaced read first reports that it has begun and then holds the worker in the middle of
    // a file. The time limit keeps a failed test from hanging.
    korv::NoteFileReadSeam held([&](const std::wstring& path, std::wstring& text) {
        SetEvent(reading.Get());
        WaitForSingleObject(go.Get(), korvtest::kWaitLimitMs);
        return korv::ReadUtf8File(path, text);
    });
    keeper.Refresh(L"a");
    // Without this wait the search might run before the worker has reached a file, and would prove
    // nothing.
    ASSERT_EQ(WaitForSingleObject(reading.Get(), korvtest::kWaitLimitMs), WAIT_OBJECT_0);
    auto search = std::async(std::launch::async, [&] { return Found(keeper, L"garten"); });
    const bool answered =
        search.wait_for(std::chrono::milliseconds(korvtest::kWaitLimitMs)) == std::future_status::ready;
    // The worker is released before the result is asserted. Leaving the test first would destroy
    // the future, which waits for its search, while that search might itself be waiting for the
    // file.
    SetEvent(go.Get());
    ASSERT_TRUE(answered) << "the search waited for the file";
    // The search sees the state before the refresh, complete and without the second note.
    EXPECT_EQ(search.get(), std::vector<std::wstring>{L"a/n1"});
    ASSERT_TRUE(Idle(keeper));
    EXPECT_EQ(Found(keeper, L"garten"), (std::vector<std::wstring>{L"a/n1", L"a/n2"}));
}

// A read that is told to stop ends at the next file; a keeper that was
// stopped takes new work again.
TEST_F(Keeper, AStopEndsTheReadingAndTheKeeperStartsAgain) {
    for (int i = 1; i < 5; ++i)
        WriteNote(a, L"n" + std::to_wstring(i), L"Garten " + std::to_wstring(i));
    korv::NoteIndex index;
    // The index is new, so all four files are due for reading.
    korv::NoteIndexRefresh refresh = index.Plan(L"a", korv::ListNoteFiles(L"a", a));
    ASSERT_EQ(refresh.toRead.size(), 4u);
    std::atomic<bool> stop{false};
    int reads = 0;
    {
        // The flag is set during the second read, which still finishes and is kept; the third file
        // is never begun. The block ends the replacement before the keeper below reads the same
        // files.
        korv::NoteFileReadSeam stopping([&](const std::wstring& path, std::wstring& text) {
            if (++reads == 2) stop = true;
            return korv::ReadUtf8File(path, text);
        });
        korv::NoteIndex::ReadNotes(refresh, &stop);
    }
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(refresh.read.size(), 2u);

    NoteIndexKeeper keeper;
    // Stopping before any work was given is allowed and must not keep the later areas from being
    // read.
    keeper.Stop();
    keeper.SetAreas({{L"a", a}});
    ASSERT_TRUE(Idle(keeper));
    EXPECT_EQ(Found(keeper, L"garten").size(), 4u);
}

}  // namespace
