// Byte counts as short texts, as tables.
#include "widgets/WidgetFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(FormatByteSize, UnitsDecimalsAndEdges) {
    struct Case {
        double bytes;
        const wchar_t* text;
    };
    // The largest uint64_t becomes 2^64 as a double, and 2^64 / 2^40 = 2^24 gives the 16777216 TB
    // of the last row.
    const Case cases[] = {
        {0, L"0 B"},
        {1, L"1 B"},
        {1023, L"1023 B"},
        {1024, L"1.0 KB"},
        {1536, L"1.5 KB"},
        {150 * 1024.0, L"150 KB"},
        // One division gives 1023.999: neither a second division nor a decimal.
        {1048575, L"1024 KB"},
        {1048576, L"1.0 MB"},
        {2.34 * 1024 * 1024 * 1024, L"2.3 GB"},
        {1099511627776.0, L"1.0 TB"},
        // No unit above TB.
        {1125899906842624.0, L"1024 TB"},
        {static_cast<double>(std::numeric_limits<uint64_t>::max()), L"16777216 TB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::FormatByteSize(c.bytes), c.text) << c.bytes;
}

TEST(FormatByteSize, APointWhateverTheNumberLocale) {
    // The two names are different spellings for German; setlocale returns null for one it does not
    // know and leaves the locale as it was.
    if (!std::setlocale(LC_ALL, "German_Germany.1252") && !std::setlocale(LC_ALL, "de-DE"))
        GTEST_SKIP() << "no German C locale";
    const std::wstring text = korv::FormatByteSize(1536);
    // The locale belongs to the whole process, so it goes back to C before the check and later
    // tests do not format under the German one.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, L"1.5 KB");
}

}  // namespace
