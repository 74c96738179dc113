// Exported text files: exact bytes with and without the mark, and a failed
// write that leaves the file it was to replace as it was.
#include "support/TempDir.h"

#include "rules/ui/TextFileBom.h"

#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<korv::ListedFile> files;
    std::vector<std::wstring> names;
    korv::ListFiles(folder, files);
    for (const korv::ListedFile& f : files)
        names.push_back(f.name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WriteTextFileBom, WritesUtf8WithAndWithoutMark) {
    korvtest::TempDir dir;
    struct Case {
        std::wstring text;
        bool mark;
        std::string bytes;
    } cases[] = {
        {L"", true, "\xEF\xBB\xBF"},
        {L"", false, ""},
        {L"Zeit;Datei\r\n", true, "\xEF\xBB\xBFZeit;Datei\r\n"},
        // Every unit beyond ASCII takes more bytes than UTF-16 units.
        {L"Grüße 📄", true,
         "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
         "e \xF0\x9F\x93\x84"},
        {L"Grüße 📄", false,
         "Gr\xC3\xBC\xC3\x9F"
         "e \xF0\x9F\x93\x84"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::wstring path = dir / (L"f" + std::to_wstring(++n) + L".csv");
        ASSERT_TRUE(korv::WriteTextFileBom(path, c.text, c.mark)) << n;
        EXPECT_EQ(korvtest::ReadBytes(path), c.bytes) << n;
        EXPECT_FALSE(korvtest::FileExists(path + L".tmp"));
    }
    // Replacing a longer file leaves nothing of it behind.
    const std::wstring path = dir / L"kurz.csv";
    ASSERT_TRUE(korvtest::WriteBytes(path, std::string(5000, 'x')));
    ASSERT_TRUE(korv::WriteTextFileBom(path, L"ä", true));
    EXPECT_EQ(korvtest::ReadBytes(path), "\xEF\xBB\xBF\xC3\xA4");
}

TEST(WriteTextFileBom, AFileOfTheUserBesideTheTargetIsLeftAlone) {
    korvtest::TempDir dir;
    const std::wstring path = dir / L"Regeln.json";
    for (const wchar_t* name : {L"Regeln.json.tmp", L"Regeln.json.korv-1.tmp"})
        ASSERT_TRUE(korvtest::WriteBytes(dir / name, "des Benutzers"));
    ASSERT_TRUE(korv::WriteTextFileBom(path, L"{}", false));
    EXPECT_EQ(korvtest::ReadBytes(path), "{}");
    EXPECT_EQ(korvtest::ReadBytes(dir / L"Regeln.json.tmp"), "des Benutzers");
    EXPECT_EQ(korvtest::ReadBytes(dir / L"Regeln.json.korv-1.tmp"), "des Benutzers");
    EXPECT_EQ(FilesIn(dir.Path()),
              (std::vector<std::wstring>{L"Regeln.json", L"Regeln.json.korv-1.tmp", L"Regeln.json.tmp"}));
}

TEST(WriteTextFileBom, AFailedWriteLeavesTheOldFileAsItWas) {
    korvtest::TempDir dir;
    const std::wstring path = dir / L"Regelprotokoll.csv";
    ASSERT_TRUE(korvtest::WriteBytes(path, "alter Inhalt"));
    // Held open by a program that lets nobody replace it.
    {
        fw::UniqueHandle held(
            CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        EXPECT_FALSE(korv::WriteTextFileBom(path, L"neuer Inhalt mit Ümlaut", true));
    }
    EXPECT_EQ(korvtest::ReadBytes(path), "alter Inhalt");
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"Regelprotokoll.csv"});

    // A read-only file is not replaced either.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(korv::WriteTextFileBom(path, L"neu", false));
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(korvtest::ReadBytes(path), "alter Inhalt");

    // A folder that cannot exist.
    EXPECT_FALSE(korv::WriteTextFileBom(path + L"\\unter\\x.csv", L"x", true));
}

}  // namespace
