/*
 * Checks the path helpers on strings alone, without touching the file system. LongPathForm
 * switches to the prefixed form at 240 characters, while the other helpers split paths, join them
 * and cut a root off the front.
 */
#include "mirror/engine/MirrorPath.h"

#include <gtest/gtest.h>

#include <string>

namespace korv {
namespace {

// "C:\" followed by folders of ten characters up to the length.
std::wstring DrivePathOfLength(size_t length) {
    std::wstring p = L"C:\\";
    while (p.size() < length)
        p += p.back() == L'\\' ? L"abcdefghi" : L"\\";
    // The loop can overshoot by part of a name, and the cut brings the path to the exact length.
    p.resize(length);
    return p;
}

TEST(MirrorPath, LongPathForm) {
    // These two lengths lie on either side of the switch. It comes before 248 characters, where
    // CreateDirectoryW stops taking plain paths.
    const std::wstring p239 = DrivePathOfLength(239);
    const std::wstring p240 = DrivePathOfLength(240);
    EXPECT_EQ(LongPathForm(p239), p239);
    EXPECT_EQ(LongPathForm(p240), L"\\\\?\\" + p240);
    const std::wstring unc = L"\\\\srv\\share\\" + p240.substr(3);
    EXPECT_EQ(LongPathForm(unc), L"\\\\?\\UNC\\srv\\share\\" + p240.substr(3));
    const std::wstring prefixed = L"\\\\?\\" + p240;
    EXPECT_EQ(LongPathForm(prefixed), prefixed);
    const std::wstring relative = p240.substr(3);
    EXPECT_EQ(LongPathForm(relative), relative);
    EXPECT_EQ(LongPathForm(L""), L"");
    EXPECT_EQ(LongPathForm(L"C:/short/path"), L"C:/short/path");
    // Behind the prefix '/' is no separator any more.
    std::wstring slashed = p240;
    // Index 12 is the first separator behind "C:\": the nine letters fill 3 to 11.
    slashed[12] = L'/';
    EXPECT_EQ(LongPathForm(slashed), L"\\\\?\\" + p240);
}

TEST(MirrorPath, ParentPath) {
    // "C:\" keeps its backslash as a parent, because "C:" would mean the drive's current folder. A
    // root or a bare name has no parent and gives an empty string, which can end a walk upwards.
    struct Case {
        const wchar_t* path;
        const wchar_t* parent;
    } cases[] = {
        {L"C:\\a", L"C:\\"},
        {L"C:\\", L""},
        {L"C:\\a\\b", L"C:\\a"},
        {L"C:\\a\\", L"C:\\a"},
        {L"a", L""},
        {L"C:", L""},
        {L"a\\b", L"a"},
        {L"\\\\srv\\share", L"\\\\srv"},
        {L"\\\\srv\\share\\x", L"\\\\srv\\share"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParentPath(c.path), c.parent) << c.path;
}

TEST(MirrorPath, JoinAndRelative) {
    // An empty part adds no separator, and a root that already ends in one gets no second.
    EXPECT_EQ(JoinMirrorPath(L"C:\\r", L""), L"C:\\r");
    EXPECT_EQ(JoinMirrorPath(L"", L"a\\b"), L"a\\b");
    EXPECT_EQ(JoinMirrorPath(L"C:\\", L"a"), L"C:\\a");
    EXPECT_EQ(JoinMirrorPath(L"C:\\r", L"a\\b"), L"C:\\r\\a\\b");

    // An empty result can mean the root itself or a path outside it, so a caller that cares must
    // tell the two apart. "Data2" shows that a match has to end at a separator and not in the
    // middle of a name.
    struct Case {
        const wchar_t* root;
        const wchar_t* path;
        const wchar_t* rel;
    } cases[] = {
        {L"C:\\Data", L"C:\\Data", L""},
        {L"C:\\Data", L"C:\\Data\\", L""},
        {L"C:\\Data", L"C:\\Data\\\\b", L"b"},
        {L"C:\\Data", L"C:\\Data\\Sub\\x.txt", L"Sub\\x.txt"},
        {L"C:\\Data\\", L"C:\\Data\\x", L"x"},
        {L"c:\\data", L"C:\\DATA\\x", L"x"},
        {L"C:/Data", L"C:/Data/x", L"x"},
        {L"C:\\Data", L"C:\\Data2\\x", L""},
        {L"C:\\Data", L"D:\\Data\\x", L""},
        {L"C:\\", L"C:\\x\\y", L"x\\y"},
        {L"", L"C:\\x", L""},
        // Names the root only after resolving "..": no relative part to cut.
        {L"C:\\Data", L"C:\\Other\\..\\Data\\x", L""},
        {L"C:\\x\\..\\Data", L"C:\\Data\\y", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RelativePathUnder(c.root, c.path), c.rel) << c.root << L" | " << c.path;
}

}  // namespace
}  // namespace korv
