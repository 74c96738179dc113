// Exported text files: exact bytes with and without the mark, and a failed
// write that leaves the file it was to replace as it was.
#include "support/TempDir.h"

#include "rules/ui/TextFileBom.h"

#include "fw/Win32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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

TEST(WriteTextFileBom, AFailedWriteLeavesTheOldFileAsItWas) {
    korvtest::TempDir dir;
    const std::wstring path = dir / L"Regelprotokoll.csv";
    ASSERT_TRUE(korvtest::WriteBytes(path, "alter Inhalt"));
    // The temporary file cannot be created where a folder of its name stands.
    ASSERT_TRUE(CreateDirectoryW((path + L".tmp").c_str(), nullptr));
    EXPECT_FALSE(korv::WriteTextFileBom(path, L"neuer Inhalt mit Ümlaut", true));
    EXPECT_EQ(korvtest::ReadBytes(path), "alter Inhalt");
    RemoveDirectoryW((path + L".tmp").c_str());

    // A read-only file is not replaced either.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(korv::WriteTextFileBom(path, L"neu", false));
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(korvtest::ReadBytes(path), "alter Inhalt");

    // A folder that cannot exist.
    EXPECT_FALSE(korv::WriteTextFileBom(path + L"\\unter\\x.csv", L"x", true));
}

}  // namespace
