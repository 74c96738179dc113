/*
 * Checks the path rules for mirrored folders: whether one path lies inside another, which forms
 * count as rooted or as a full folder path, and how a path is turned into a portable form and
 * back. Everything is compared as text, and the tests create no folders. For the portable form a
 * PortableContext supplies the profile folder and the drive labels, so the results do not depend
 * on the machine; other variables are read from the environment of the process, which the last
 * test changes and restores.
 */
#include "core/PortablePath.h"

#include "fw/Win32.h"

#include <gtest/gtest.h>

#include <string>

namespace korv {
namespace {

TEST(PortablePath, SameOrInside) {
    // The folder is the container and the path the candidate, so swapping them changes the result.
    // A match must end at a separator: "C:\Datenbank" begins with "C:\Daten" but is not inside it.
    // Dot segments are resolved first: in "C:\Daten\.\Sub\..\..\Daten2" the two ".." remove Sub
    // and Daten, which leaves "C:\Daten2". An empty or blank folder contains nothing.
    struct Case {
        const wchar_t* folder;
        const wchar_t* path;
        bool expected;
    } cases[] = {
        {L"C:\\Daten", L"C:\\Daten", true},
        {L"C:\\Daten", L"c:\\daten\\", true},
        {L"C:\\Daten\\", L"C:/Daten/Sub", true},
        {L" C:\\Daten ", L"C:\\Daten\\Sub\\x.txt", true},
        {L"C:\\Daten", L"C:\\Datenbank", false},
        {L"C:\\Daten\\Sub", L"C:\\Daten", false},
        {L"", L"C:\\Daten", false},
        {L"  ", L"C:\\Daten", false},
        {L"C:\\", L"C:\\Daten", true},
        {L"C:\\Daten", L"D:\\Daten", false},
        // Forms that name the same folder.
        {L"C:\\x\\..\\Daten", L"C:\\Daten\\Sub", true},
        {L"C:\\Daten", L"C:\\Daten\\.\\Sub\\..\\..\\Daten2", false},
        {L"C:\\Daten", L"C:\\..\\..\\Daten\\Sub", true},
        {L"C:\\Daten", L"\\\\?\\C:\\Daten\\Sub", true},
        {L"C:\\Daten", L"C:\\\\Daten\\\\\\Sub", true},
        {L"C:\\Daten. ", L"C:\\Daten\\Sub", true},
        {L"\\\\srv\\share", L"\\\\SRV\\Share\\x", true},
        {L"\\\\?\\UNC\\srv\\share\\a", L"\\\\srv\\share\\a\\b", true},
        {L"\\\\srv\\share", L"\\\\srv\\share2", false},
        {L"[USB]\\Fotos", L"[usb]\\fotos\\2024", true},
        // A bare root holds what lies below it and nothing of another root.
        {L"\\", L"\\Daten", true},
        {L"/", L"\\Daten\\Sub", true},
        {L"\\", L"C:\\Daten", false},
        {L"\\", L"\\\\srv\\share\\x", false},
        // A drive-relative path is not the folder of the same name at the root.
        {L"C:\\Daten", L"C:Daten", false},
        {L"C:Daten", L"C:Daten\\x", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSameOrInside(c.folder, c.path), c.expected) << c.folder << L" | " << c.path;
    }
    // The normal form is trimmed, in lower case, with backslashes and without a trailing one. A
    // drive root therefore becomes "c:", while "c:daten" keeps its missing separator and stays a
    // different place.
    EXPECT_EQ(NormalizeMirrorPath(L" C:/Daten/./Sub/ "), L"c:\\daten\\sub");
    EXPECT_EQ(NormalizeMirrorPath(L"C:Daten\\x"), L"c:daten\\x");
    EXPECT_EQ(NormalizeMirrorPath(L"C:\\"), L"c:");
}

TEST(PortablePath, Rooted) {
    // Rooted means a drive, a share with its server, or a label in brackets. The label must be
    // non-empty, free of backslashes and followed by a separator or the end. "C:" alone passes,
    // "C:Daten" does not, and a variable does not count before it is expanded.
    struct Case {
        const wchar_t* path;
        bool rooted;
    } cases[] = {
        {L"C:\\Daten", true},    {L"c:/x", true},       {L"C:", true},       {L"\\\\srv\\share\\x", true},
        {L"\\\\?\\C:\\x", true}, {L"[USB]\\x", true},   {L"[USB]", true},    {L"C:Daten", false},
        {L"Daten", false},       {L"..\\Daten", false}, {L"\\Daten", false}, {L"\\\\srv", false},
        {L"[]\\x", false},       {L"[a\\b]\\x", false}, {L"[USB]x", false},  {L"", false},
        {L"%VAR%\\x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRootedMirrorPath(c.path), c.rooted) << c.path;
}

TEST(PortablePath, FullFolderPath) {
    // Stricter than the rooted test: labels, "\\?\" forms and a bare "C:" are refused, and a
    // leading blank is not trimmed away.
    struct Case {
        const wchar_t* path;
        bool full;
    } cases[] = {
        {L"C:\\Daten", true},
        {L"c:/x", true},
        {L"C:\\", true},
        {L"\\\\srv\\share", true},
        {L"\\\\srv\\share\\x", true},
        {L"\\\\?\\C:\\x", false},
        {L"\\\\?\\UNC\\srv\\s", false},
        {L"C:", false},
        {L"C:Daten", false},
        {L"Daten", false},
        {L"\\Daten", false},
        {L"\\\\srv", false},
        {L"\\\\.\\nul", false},
        {L"[USB]\\x", false},
        {L"[USB]", false},
        {L"%VAR%\\x", false},
        {L" C:\\x", false},
        {L"", false},
        {L"..\\x", false},
        {L"\\\\srv\\\\x", false},
        {L"//srv/share", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFullFolderPath(c.path), c.full) << c.path;
}

PortableContext FakeContext() {
    PortableContext ctx;
    ctx.userProfile = L"C:\\Users\\Erika";
    ctx.removableLabel = [](wchar_t letter) -> std::wstring {
        // Knows upper-case letters only. The row with "e:\Fotos" therefore also checks that the
        // letter is raised to upper case before the lookup.
        if (letter == L'E') return L"STICK";
        if (letter == L'F') return L"Bad]Label";
        return {};
    };
    // Returns the drive without a backslash, so expanding a bare "[STICK]" has to add one; "E:"
    // alone would mean the current folder of that drive.
    ctx.driveOfLabel = [](const std::wstring& label) -> std::wstring { return label == L"STICK" ? L"E:" : L""; };
    return ctx;
}

TEST(PortablePath, MakePortable) {
    PortableContext ctx = FakeContext();
    struct Case {
        const wchar_t* path;
        const wchar_t* portable;
    } cases[] = {
        {L"C:\\Users\\Erika\\Bilder", L"%USERPROFILE%\\Bilder"},
        {L"c:\\users\\erika", L"%USERPROFILE%"},
        {L"C:\\Users\\Erika\\", L"%USERPROFILE%"},
        {L"C:\\Users\\Erikas", L"C:\\Users\\Erikas"},
        {L"E:\\Fotos\\2024", L"[STICK]\\Fotos\\2024"},
        {L"e:\\Fotos", L"[STICK]\\Fotos"},
        {L"F:\\Fotos", L"F:\\Fotos"},  // a label with "]" cannot be written
        {L"D:\\Fotos", L"D:\\Fotos"},  // not removable
        {L"\\\\srv\\share", L"\\\\srv\\share"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakePortablePath(c.path, ctx), c.portable) << c.path;

    // An unknown profile folder must match nothing, although an empty string is a prefix of every
    // path.
    PortableContext noProfile = ctx;
    noProfile.userProfile.clear();
    EXPECT_EQ(MakePortablePath(L"C:\\Users\\Erika\\Bilder", noProfile), L"C:\\Users\\Erika\\Bilder");
}

TEST(PortablePath, ExpandPortable) {
    PortableContext ctx = FakeContext();
    EXPECT_EQ(ExpandPortablePath(L"%USERPROFILE%\\Bilder", ctx), L"C:\\Users\\Erika\\Bilder");
    EXPECT_EQ(ExpandPortablePath(L"%userprofile%", ctx), L"C:\\Users\\Erika");
    EXPECT_EQ(ExpandPortablePath(L"[STICK]\\Fotos", ctx), L"E:\\Fotos");
    EXPECT_EQ(ExpandPortablePath(L"[OTHER]\\Fotos", ctx), L"[OTHER]\\Fotos");
    EXPECT_EQ(ExpandPortablePath(L"[STICK]", ctx), L"E:\\") << "the drive's root, not its current folder";
    // A path whose label is not found comes back untouched as a whole, so even the variable behind
    // it is not expanded.
    EXPECT_EQ(ExpandPortablePath(L"[OTHER]\\%USERPROFILE%", ctx), L"[OTHER]\\%USERPROFILE%");
    EXPECT_EQ(ExpandPortablePath(L"D:\\[STICK]", ctx), L"D:\\[STICK]");
    EXPECT_EQ(ExpandPortablePath(L"", ctx), L"");

    // Round trip through the portable form.
    for (const wchar_t* p : {L"C:\\Users\\Erika\\Bilder", L"E:\\Fotos\\2024", L"D:\\x"}) {
        // The last path has no portable form and passes through both directions unchanged.
        EXPECT_EQ(ExpandPortablePath(MakePortablePath(p, ctx), ctx), p);
    }

    // Other variables come from the environment, in one pass.
    ASSERT_TRUE(SetEnvironmentVariableW(L"KORV_TEST_MIRROR_VAR", L"D:\\Sync\\%KORV_TEST_MIRROR_VAR%"));
    // The value contains its own name. A second pass would expand it again, so the name must still
    // be there in the result.
    EXPECT_EQ(ExpandPortablePath(L"%KORV_TEST_MIRROR_VAR%\\a", ctx), L"D:\\Sync\\%KORV_TEST_MIRROR_VAR%\\a");
    // Far longer than MAX_PATH, to show that a long value is neither cut off nor dropped.
    std::wstring longValue(5000, L'v');
    ASSERT_TRUE(SetEnvironmentVariableW(L"KORV_TEST_MIRROR_VAR", longValue.c_str()));
    EXPECT_EQ(ExpandPortablePath(L"C:\\%KORV_TEST_MIRROR_VAR%", ctx), L"C:\\" + longValue);
    // Passing null removes the variable. An unset one stays in the path as written.
    SetEnvironmentVariableW(L"KORV_TEST_MIRROR_VAR", nullptr);
    EXPECT_EQ(ExpandPortablePath(L"%KORV_TEST_MIRROR_VAR%\\a", ctx), L"%KORV_TEST_MIRROR_VAR%\\a");
}

}  // namespace
}  // namespace korv
