// The recovery files of a notes folder: numbered names that never overwrite
// an earlier file, and what counts as one when the folder is listed.
#include "notes/store/NoteRecovery.h"

#include "core/FileUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using korv::AllNoteRecoveryFiles;
using korv::NextNoteRecoveryPath;
using korv::NoteRecoveryFiles;

// The function proposes the first free name, and the test then occupies it to push the number on.
// Numbering goes from the bare name straight to -2.
TEST(NoteRecovery, NamesAreNumberedAndNeverTaken) {
    korvtest::TempDir dir;
    const std::wstring folder = dir.Path();
    const std::wstring id = L"aaaaaaaaaaaa";
    EXPECT_EQ(NextNoteRecoveryPath(folder, id), folder + L"\\aaaaaaaaaaaa.unsaved.txt");
    ASSERT_TRUE(korv::WriteFileAtomic(folder + L"\\aaaaaaaaaaaa.unsaved.txt", L"one"));
    EXPECT_EQ(NextNoteRecoveryPath(folder, id), folder + L"\\aaaaaaaaaaaa.unsaved-2.txt");
    ASSERT_TRUE(korv::WriteFileAtomic(folder + L"\\aaaaaaaaaaaa.unsaved-2.txt", L"two"));
    EXPECT_EQ(NextNoteRecoveryPath(folder, id), folder + L"\\aaaaaaaaaaaa.unsaved-3.txt");
    // A folder of that name is taken too.
    ASSERT_TRUE(korv::EnsureDirectory(folder + L"\\aaaaaaaaaaaa.unsaved-3.txt"));
    EXPECT_EQ(NextNoteRecoveryPath(folder, id), folder + L"\\aaaaaaaaaaaa.unsaved-4.txt");
}

TEST(NoteRecovery, ListsANotesFilesInNumberOrderAndEveryNotesByName) {
    korvtest::TempDir dir;
    const std::wstring folder = dir.Path();
    for (const wchar_t* name :
         {L"aaaaaaaaaaaa.unsaved-10.txt", L"aaaaaaaaaaaa.unsaved.txt", L"aaaaaaaaaaaa.unsaved-2.txt",
          L"bbbbbbbbbbbb.unsaved.txt", L"aaaaaaaaaaaa.md", L"aaaaaaaaaaaa.unsaved-x.txt", L"aaaaaaaaaaaa.unsaved-1.txt",
          L".unsaved.txt", L"aaaaaaaaaaaa.unsaved.txt.bak", L"aaaaaaaaaaaab.unsaved.txt"})
        ASSERT_TRUE(korv::WriteFileAtomic(folder + L"\\" + name, L"x"));
    // Sorted by number, not as text: the bare name comes first, then 2, then 10. The -1 and -x
    // names, the .bak file and the similar id ending in b do not count.
    EXPECT_EQ(
        NoteRecoveryFiles(folder, L"aaaaaaaaaaaa"),
        (std::vector<std::wstring>{folder + L"\\aaaaaaaaaaaa.unsaved.txt", folder + L"\\aaaaaaaaaaaa.unsaved-2.txt",
                                   folder + L"\\aaaaaaaaaaaa.unsaved-10.txt"}));
    // Here plain name order applies: "-" sorts before ".", and "-10" before "-2", so the bare name
    // comes last for its note. A name with nothing before ".unsaved" is left out.
    EXPECT_EQ(
        AllNoteRecoveryFiles(folder),
        (std::vector<std::wstring>{folder + L"\\aaaaaaaaaaaa.unsaved-10.txt", folder + L"\\aaaaaaaaaaaa.unsaved-2.txt",
                                   folder + L"\\aaaaaaaaaaaa.unsaved.txt", folder + L"\\aaaaaaaaaaaab.unsaved.txt",
                                   folder + L"\\bbbbbbbbbbbb.unsaved.txt"}));
    // A folder that does not exist gives an empty list, the same as one without recovery files.
    EXPECT_TRUE(NoteRecoveryFiles(dir / L"missing", L"aaaaaaaaaaaa").empty());
}

}  // namespace
