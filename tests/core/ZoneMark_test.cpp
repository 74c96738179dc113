// The origin mark of downloaded files as the script runner reads it.
#include "core/ZoneMark.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts the byte order mark FF FE first and then each UTF-16 unit with its low byte ahead, so L"["
// becomes 5B 00.
std::string Utf16Le(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (const wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

TEST(ZoneMark, ParsesTheZoneIdOfMarksAsProgramsWriteThem) {
    struct Case {
        std::string bytes;
        int zone;
    };
    // Line ends, blanks around the value, the key's case and a leading UTF-8 mark make no
    // difference. A value that is empty, no number or, like 99999999999, too large for an int
    // counts as no mark instead of a wrapped number.
    const Case cases[] = {
        {"[ZoneTransfer]\r\nZoneId=3\r\nReferrerUrl=https://example.org/\r\n", 3},
        {"[ZoneTransfer]\nZoneId=4\n", 4},
        {"[ZoneTransfer]\r\nzoneid = 2 \r\n", 2},
        {"\xEF\xBB\xBF[ZoneTransfer]\r\nZoneId=3", 3},
        {Utf16Le(L"[ZoneTransfer]\r\nZoneId=3\r\n"), 3},
        {"[ZoneTransfer]\r\nHostUrl=about:internet\r\n", korv::kNoZoneMark},
        {"ZoneId=drei", korv::kNoZoneMark},
        {"ZoneId=", korv::kNoZoneMark},
        {"ZoneId=99999999999", korv::kNoZoneMark},
        {"", korv::kNoZoneMark},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::ParseZoneId(c.bytes), c.zone) << c.bytes;
}

TEST(ZoneMark, InternetAndRestrictedZonesCountAsFromOutside) {
    int zone = 0;
    // The lambda holds zone by reference, so each assignment in the loop changes what the next
    // lookup answers.
    korv::ZoneReadSeam seam([&zone](const std::wstring&) { return zone; });
    const std::pair<int, bool> cases[] = {
        {korv::kNoZoneMark, false}, {0, false}, {1, false}, {2, false}, {3, true}, {4, true}};
    for (const auto& [z, outside] : cases) {
        zone = z;
        EXPECT_EQ(korv::IsFromInternet(L"C:\\x.korvscript"), outside) << z;
    }
}

TEST(ZoneMark, FileWithoutMarkHasNone) {
    korvtest::TempDir dir;
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"plain.korvscript", "language=batch\n---\n"));
    EXPECT_EQ(korv::ReadZoneId(dir / L"plain.korvscript"), korv::kNoZoneMark);
    // A file that does not exist gives the same answer as one without a mark.
    EXPECT_EQ(korv::ReadZoneId(dir / L"missing.korvscript"), korv::kNoZoneMark);
}

}  // namespace
