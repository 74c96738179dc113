// Paths directly on the user's or the public desktop, with both desktops as
// temporary folders.
#include "core/KnownFolders.h"

#include "core/FileUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// None of the listed files is created, so the answer has to come from the path text alone.
TEST(IsOnDesktop, OnlyPathsDirectlyOnADesktopQualify) {
    korvtest::TempDir user;
    korvtest::TempDir pub;
    korvtest::TempDir elsewhere;
    // Other folder ids get an empty string. The lambda refers to the local folders, so they are
    // declared before the seam.
    korv::KnownFolderSeam seam([&](const KNOWNFOLDERID& id) {
        if (IsEqualGUID(id, FOLDERID_Desktop)) return user.Path();
        if (IsEqualGUID(id, FOLDERID_PublicDesktop)) return pub.Path();
        return std::wstring();
    });
    struct Case {
        std::wstring path;
        bool onDesktop;
    };
    // Lower-casing the public path checks that case is ignored; "sub\a.txt" fails because only the
    // direct parent counts.
    const Case cases[] = {{user / L"a.txt", true},
                          {korv::ToLower(pub / L"B.TXT"), true},
                          {user / L"sub\\a.txt", false},
                          {elsewhere / L"a.txt", false},
                          {L"a.txt", false},
                          {L"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(korv::IsOnDesktop(c.path), c.onDesktop) << c.path;
}

}  // namespace
