// What keeps a note's versions where they belong in the real panel: a lock
// that the conflict answer kept from being written leaves the note plain
// with its versions; "Yes, overwrite" keeps the other program's text as a
// version; versions move with their note to another area; every version
// folder is pruned by the history's limits, none kept while it is off.
#include "core/Texts.h"
#include "notes/panel/NotePanelFixture.h"
#include "notes/store/NoteHistory.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::CNotePanel;
using korv::Note;
using korvtest::MakeNote;
using korvtest::ReadBytes;
using korvtest::ReadText;

constexpr const wchar_t* kAlpha = korvtest::kAlphaId;
constexpr const wchar_t* kBeta = korvtest::kBetaId;

Note Named(const std::wstring& id) {
    Note n;
    n.id = id;
    return n;
}

korv::NotePanelOptions WithHistory(int count) {
    korv::NotePanelOptions options;
    options.noteHistoryCount = count;
    options.noteHistoryMinutes = 0;
    return options;
}

class NotePanelVersionsKept : public korvtest::NotePanelFixture {
protected:
    void WriteVersion(const std::wstring& areaFolder, const std::wstring& id, int64_t time, const std::wstring& body) {
        const std::wstring versions = korv::VersionsFolderOf(areaFolder) + L"\\" + id;
        ASSERT_TRUE(korv::EnsureDirectory(versions));
        ASSERT_TRUE(korv::WriteFileAtomic(versions + L"\\" + std::to_wstring(time) + L".md",
                                          korv::NoteFrontMatter::Write(MakeNote(id, L"v", body, time))));
    }
    // The time stamps of a note's versions in an area folder, newest first.
    static std::vector<int64_t> VersionTimes(const std::wstring& areaFolder, const std::wstring& id) {
        korv::NoteHistory history;
        history.Configure(korv::VersionsFolderOf(areaFolder), 500, 0);
        std::vector<int64_t> times;
        for (const korv::NoteVersion& v : history.List(Named(id)))
            times.push_back(v.timestamp);
        return times;
    }
    Note OnDisk(const std::wstring& id) const { return korv::NoteFrontMatter::Read(ReadText(NotePath(id)), id, 0); }
    // A second notes area beside the first, to which the panel moves notes
    // and which moves them back; then the panel itself.
    void CreateWithOtherArea() {
        ASSERT_TRUE(korv::EnsureDirectory(otherFolder));
        ASSERT_TRUE(other.Create(host, 4002, otherFolder, WithHistory(20)));
        panel.callbacks.ListNoteAreas = [] {
            return std::vector<std::pair<std::wstring, std::wstring>>{{L"area2", L"Second"}};
        };
        panel.callbacks.AddNoteToArea = [this](const std::wstring&, const Note& note) { return other.AddNote(note); };
        other.callbacks.AddNoteToArea = [this](const std::wstring&, const Note& note) { return panel.AddNote(note); };
        ASSERT_TRUE(Create(WithHistory(20)));
    }
    void TearDown() override {
        other.Destroy();
        NotePanelFixture::TearDown();
    }

    korvtest::UiLanguage english{L"en"};
    std::wstring otherFolder = dir / L"area2";
    CNotePanel other;
};

}  // namespace

TEST_F(NotePanelVersionsKept, ALockThatTheConflictAnswerDidNotWriteLeavesTheNotePlainWithItsVersions) {
    WriteVersion(folder, kAlpha, 1500, L"old body");
    ASSERT_TRUE(Create(WithHistory(20)));
    ASSERT_EQ(panel.OpenNoteRecord().id, kAlpha);
    RewriteOutside(kAlpha, L"other program");
    boxAnswer = IDNO;
    panel.LockNote(kAlpha, false);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, korv::Tr(1192));
    EXPECT_EQ(boxes[1].text, L"The note was not locked.");
    EXPECT_EQ(boxes[1].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(VersionTimes(folder, kAlpha), std::vector<int64_t>{1500});
    EXPECT_TRUE(OnDisk(kAlpha).lock.empty());
    EXPECT_EQ(OnDisk(kAlpha).body, L"other program");
    EXPECT_TRUE(panel.OpenNoteRecord().lock.empty());
    EXPECT_FALSE(panel.IsUnlocked(kAlpha));
    EXPECT_EQ(panel.GetEditorText(), L"other program");

    // Overwriting locks it, and no plain version stays.
    RewriteOutside(kAlpha, L"other program again");
    boxes.clear();
    boxAnswer = IDYES;
    panel.LockNote(kAlpha, false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(OnDisk(kAlpha).lock, L"dpapi");
    EXPECT_TRUE(VersionTimes(folder, kAlpha).empty());
}

TEST_F(NotePanelVersionsKept, OverwritingKeepsTheOtherProgramsTextAsAVersion) {
    ASSERT_TRUE(Create(WithHistory(20)));
    korvtest::TypeInto(panel.Field(CNotePanel::kEditorId), L"X");
    RewriteOutside(kAlpha, L"other program");
    const std::string theirs = ReadBytes(NotePath(kAlpha));
    boxAnswer = IDYES;
    ASSERT_TRUE(panel.FlushSave());
    EXPECT_EQ(OnDisk(kAlpha).body, L"Xfirst body");
    const std::vector<korv::NoteVersion> versions = panel.History().List(Named(kAlpha));
    ASSERT_FALSE(versions.empty());
    EXPECT_EQ(ReadBytes(versions.front().path), theirs);
    std::wstring text;
    ASSERT_TRUE(panel.ReadVersionText(kAlpha, versions.front().timestamp, text));
    EXPECT_EQ(text, L"other program");
}

TEST_F(NotePanelVersionsKept, VersionsMoveWithTheirNoteAndGoWhenItIsLockedThere) {
    WriteVersion(folder, kBeta, 1500, L"older body");
    WriteVersion(folder, kBeta, 1600, L"old body");
    CreateWithOtherArea();

    Answer(300);
    panel.ShowNoteMenu(POINT{10, 10}, panel.FindRow(kBeta));
    ASSERT_TRUE(other.Store().Get(kBeta));
    EXPECT_FALSE(korv::PathExists(korv::VersionsFolderOf(folder) + L"\\" + kBeta));
    EXPECT_EQ(VersionTimes(otherFolder, kBeta), (std::vector<int64_t>{1600, 1500}));
    std::wstring text;
    ASSERT_TRUE(other.ReadVersionText(kBeta, 1600, text));
    EXPECT_EQ(text, L"old body");

    other.LockNote(kBeta, false);
    ASSERT_EQ(other.Store().Get(kBeta)->lock, L"dpapi");
    EXPECT_TRUE(VersionTimes(otherFolder, kBeta).empty());
    // Moved back, it brings no plain version along, and none waited here.
    other.MoveNoteToOtherArea(kBeta, {L"area1", L"First"});
    ASSERT_TRUE(panel.Store().Get(kBeta));
    EXPECT_TRUE(VersionTimes(folder, kBeta).empty());
    EXPECT_TRUE(VersionTimes(otherFolder, kBeta).empty());
}

// A note of that id lives in the other area already: the moved note comes
// with a new id, and its versions with it, not with the other note.
TEST_F(NotePanelVersionsKept, MovedVersionsFollowTheIdTheNoteHasInTheOtherArea) {
    ASSERT_TRUE(korv::EnsureDirectory(otherFolder));
    korvtest::StoreNote(otherFolder, MakeNote(kBeta, L"Someone else", L"theirs", 500));
    WriteVersion(folder, kBeta, 1600, L"old body");
    CreateWithOtherArea();
    const wchar_t fresh[] = L"dddddddddddd";
    korv::NoteIdSeam ids([&] { return std::wstring(fresh); });
    Answer(300);
    panel.ShowNoteMenu(POINT{10, 10}, panel.FindRow(kBeta));
    ASSERT_TRUE(other.Store().Get(fresh));
    EXPECT_EQ(other.Store().Get(fresh)->title, L"Beta");
    EXPECT_EQ(other.Store().Get(kBeta)->title, L"Someone else");
    EXPECT_EQ(VersionTimes(otherFolder, fresh), std::vector<int64_t>{1600});
    EXPECT_TRUE(VersionTimes(otherFolder, kBeta).empty());
}

TEST_F(NotePanelVersionsKept, EveryVersionFolderIsPrunedAndNoneIsKeptWhileTheHistoryIsOff) {
    const wchar_t gone[] = L"gggggggggggg";
    for (const wchar_t* id : {kBeta, gone})
        for (int64_t t = 1001; t <= 1004; ++t)
            WriteVersion(folder, id, t, L"body " + std::to_wstring(t));
    ASSERT_TRUE(Create(WithHistory(2)));
    for (const wchar_t* id : {kBeta, gone})
        EXPECT_EQ(VersionTimes(folder, id), (std::vector<int64_t>{1004, 1003})) << id;

    // Lowered in the settings: the limit applies at once.
    panel.ApplyOptions(WithHistory(1));
    for (const wchar_t* id : {kBeta, gone})
        EXPECT_EQ(VersionTimes(folder, id), std::vector<int64_t>{1004}) << id;

    panel.Destroy();
    ASSERT_TRUE(Create(WithHistory(0)));
    for (const wchar_t* id : {kBeta, gone}) {
        EXPECT_TRUE(VersionTimes(folder, id).empty()) << id;
        EXPECT_FALSE(korv::PathExists(korv::VersionsFolderOf(folder) + L"\\" + id)) << id;
    }
}
