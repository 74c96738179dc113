// The conversions decode and encode well-formed text themselves and leave the
// rest to the system: the result must be the system's in every case.
#include "fw/Win32.h"

#include "core/FileUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring SystemWide(const std::string& bytes) {
    if (bytes.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

std::string SystemUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// ASCII runs long enough for the wide steps, with the character at every
// offset from a sixteen-byte border.
std::string Around(const std::string& sequence) {
    std::string out;
    for (int i = 0; i < 40; ++i)
        out += std::string(static_cast<size_t>(i), 'a') + sequence;
    return out;
}

}  // namespace

TEST(Utf8Conversion, MatchesTheSystemForWellAndIllFormedText) {
    const std::string cases[] = {
        "",
        "plain ASCII text longer than sixteen bytes",
        Around("\xC3\xA4"),
        Around("\xE2\x82\xAC"),
        Around("\xF0\x9F\x98\x80"),
        Around(std::string("\0", 1)),
        Around("\x7F"),
        Around("\xFF"),
        Around("\xC3"),
        Around("\xE2\x82"),
        Around("\xC0\xAF"),
        Around("\xED\xA0\x80"),
        Around("\xF4\x90\x80\x80"),
        Around("\x80"),
        "ends cut \xE2\x82",
    };
    for (const std::string& bytes : cases) {
        const std::wstring wide = korv::Utf8ToWide(bytes);
        EXPECT_EQ(wide, SystemWide(bytes)) << testing::PrintToString(bytes);
        EXPECT_EQ(korv::WideToUtf8(wide), SystemUtf8(wide)) << testing::PrintToString(bytes);
    }
    // Lone surrogates are the system's to replace.
    const std::wstring lone = std::wstring(L"x") + static_cast<wchar_t>(0xDC80) + L"y" + static_cast<wchar_t>(0xD800);
    EXPECT_EQ(korv::WideToUtf8(lone), SystemUtf8(lone));
}

// Files are decoded piece by piece: sequences cut by a piece border, a mark,
// and an ill-formed byte far into the file must all come out as the system
// converts the whole file.
TEST(Utf8Conversion, LargeFilesReadLikeTheSystemConvertsThem) {
    korvtest::TempDir dir;
    // The pieces are 256 KiB: one four-byte and one three-byte sequence
    // straddle the first two borders.
    constexpr size_t kPiece = 0x40000;
    std::string body(kPiece - 2, 'a');
    body += "\xF0\x9F\x98\x80";
    body += std::string(2 * kPiece - 1 - body.size(), 'b');
    body += "\xE2\x82\xAC";
    body += std::string(1000, 'c') +
            "Gr\xC3\xBC\xC3\x9F"
            "e";
    const std::string marked = "\xEF\xBB\xBF" + body;
    std::string broken = body;
    broken[broken.size() - 500] = '\xFF';
    for (const std::string& bytes : {body, marked, broken}) {
        const std::wstring path = dir / L"big.json";
        ASSERT_TRUE(korvtest::WriteBytes(path, bytes));
        std::wstring text;
        ASSERT_TRUE(korv::ReadUtf8File(path, text));
        const bool hasMark = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
        EXPECT_EQ(text, SystemWide(hasMark ? bytes.substr(3) : bytes));
    }
}
