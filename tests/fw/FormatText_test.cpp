/*
 * Compares formatted texts with the expected ones, table by table. Each table calls FormatText
 * while it is being built, and CheckAll then compares the finished strings. The tests move from
 * ordinary placeholders over width, precision and numbered arguments to input that does not fit:
 * arguments of another type, missing ones, and percent signs that start no placeholder.
 */
#include "fw/FormatText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using fw::FormatText;

struct Case {
    std::wstring got;
    std::wstring expected;
};

// Takes the table by reference so that its length is deduced. A mismatch reports the index,
// counted from 0, and the loop goes on.
template <size_t N>
void CheckAll(const Case (&cases)[N]) {
    for (size_t i = 0; i < N; ++i) {
        EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
    }
}

TEST(FormatText, PlaceholdersOfTheUiTexts) {
    const std::wstring label = L"Bereich löschen";
    // The wide values guard against narrowing: 1 << 40 would lose all its set bits in 32 bits, and
    // the largest unsigned value would print as -1 if taken as signed.
    const Case cases[] = {
        {FormatText(L"Undo: %s", {label}), L"Undo: Bereich löschen"},
        {FormatText(L"%s free of %s (%d %% used)", {L"12 GB", L"100 GB", 88}), L"12 GB free of 100 GB (88 % used)"},
        {FormatText(L"%d:%02d min", {3, 7}), L"3:07 min"},
        {FormatText(L"%llu B", {uint64_t{18446744073709551615ull}}), L"18446744073709551615 B"},
        {FormatText(L"%lld d %02lld:%02lld", {int64_t{-2}, int64_t{5}, int64_t{9}}), L"-2 d 05:09"},
        {FormatText(L"%u of %ld", {7u, -3L}), L"7 of -3"},
        {FormatText(L"%I64d", {int64_t{1} << 40}), L"1099511627776"},
        {FormatText(L"%ls", {L"wide"}), L"wide"},
        {FormatText(L"Desktop %d", {2}), L"Desktop 2"},
        {FormatText(L"100%%", {}), L"100%"},
    };
    CheckAll(cases);
}

TEST(FormatText, WidthPaddingAndPrecision) {
    // Width is a minimum, so 123 in %02d stays whole, while precision cuts a string. Zeros go
    // between sign and digits: -5 in %03d gives -05. 1.25 is an exact tie and becomes 1.2; 1.35 is
    // stored slightly above its decimal value and becomes 1.4.
    const Case cases[] = {
        {FormatText(L"[%3d]", {5}), L"[  5]"},
        {FormatText(L"[%-3d]", {5}), L"[5  ]"},
        {FormatText(L"[%03d]", {-5}), L"[-05]"},
        {FormatText(L"[%02d]", {123}), L"[123]"},
        {FormatText(L"[%+d]", {5}), L"[+5]"},
        {FormatText(L"[% d]", {5}), L"[ 5]"},
        {FormatText(L"[%.3d]", {7}), L"[007]"},
        {FormatText(L"[%+u|% u|%+5u]", {5u, 5u, 5u}), L"[5|5|    5]"},  // unsigned: no sign flags
        {FormatText(L"[%+d|%+d]", {0, std::numeric_limits<int>::min()}), L"[+0|-2147483648]"},
        {FormatText(L"[%5s]", {L"ab"}), L"[   ab]"},
        {FormatText(L"[%-5s]", {L"ab"}), L"[ab   ]"},
        {FormatText(L"[%.2s]", {L"abcdef"}), L"[ab]"},
        {FormatText(L"%.1f", {1.25}), L"1.2"},  // an exact tie rounds to even, as printf does
        {FormatText(L"%.1f", {1.35}), L"1.4"},
        {FormatText(L"%.0f", {2.5}), L"2"},
        {FormatText(L"%.0f", {1023.0}), L"1023"},
        {FormatText(L"%.1f %%", {12.345}), L"12.3 %"},
        {FormatText(L"%.2f", {-0.004}), L"-0.00"},
        {FormatText(L"%f", {0.5}), L"0.500000"},
        {FormatText(L"%06.1f", {-2.5}), L"-002.5"},
        {FormatText(L"%.0f", {std::numeric_limits<double>::infinity()}), L"inf"},
        {FormatText(L"%F", {-std::numeric_limits<double>::infinity()}), L"-INF"},
    };
    CheckAll(cases);
}

TEST(FormatText, PositionalArguments) {
    // A numbered placeholder does not advance the sequence: after %1 is used twice, %s still takes
    // the first argument. A number beyond the arguments gives empty text.
    const Case cases[] = {
        {FormatText(L"%2 before %1", {L"one", L"two"}), L"two before one"},
        {FormatText(L"%1, %1 and %s", {L"a", L"b"}), L"a, a and a"},
        {FormatText(L"file %1.", {L"x"}), L"file x."},
        {FormatText(L"%3 is missing", {L"a"}), L" is missing"},
        {FormatText(L"%1 %2", {7, 1.5}), L"7 1.5"},
    };
    CheckAll(cases);
}

TEST(FormatText, MismatchedMissingAndExtraArguments) {
    // The argument's own type decides over the letter, so %d prints a string and %u keeps the sign
    // of -4. A double under %d is cut toward zero, stops at the largest unsigned 64-bit value, and
    // gives 0 for NaN. A missing argument yields nothing, not even its width; extra ones are
    // ignored.
    const Case cases[] = {
        {FormatText(L"%s", {42}), L"42"},
        {FormatText(L"%s", {-1.5}), L"-1.5"},
        {FormatText(L"%d", {L"text"}), L"text"},
        {FormatText(L"%d", {-2.9}), L"-2"},
        {FormatText(L"%d", {1e30}), L"18446744073709551615"},
        {FormatText(L"%d", {std::numeric_limits<double>::quiet_NaN()}), L"0"},
        {FormatText(L"%.1f", {3}), L"3.0"},
        {FormatText(L"%u", {-4}), L"-4"},
        {FormatText(L"%d", {std::numeric_limits<int64_t>::min()}), L"-9223372036854775808"},
        {FormatText(L"%s and %d", {}), L" and "},
        {FormatText(L"%s and %5d!", {L"a"}), L"a and !"},
        {FormatText(L"%s", {L"a", L"b", 3}), L"a"},
        {FormatText(L"%s", {static_cast<const wchar_t*>(nullptr)}), L""},
        {FormatText(nullptr, {1}), L""},
    };
    CheckAll(cases);
}

TEST(FormatText, WhatIsNoPlaceholderStaysAsItIs) {
    // An unsupported letter leaves the whole placeholder in the text. Width and precision stop at
    // 1024: the padded 1 is 1023 spaces and one digit, and 0.5 gets 1024 decimals, the 5 and 1023
    // zeros.
    const Case cases[] = {
        {FormatText(L"% of the target (0 = off)", {5}), L"% of the target (0 = off)"},
        {FormatText(L"50%", {5}), L"50%"},
        {FormatText(L"%x %c %p %n %*d", {1, 2, 3}), L"%x %c %p %n %*d"},
        {FormatText(L"%0 and %-", {1}), L"%0 and %-"},
        {FormatText(L"%999999999999d|", {1}), std::wstring(1023, L' ') + L"1|"},
        // Precision is bounded like the width.
        {FormatText(L"%.99999999999d|", {7}), std::wstring(1023, L'0') + L"7|"},
        {FormatText(L"%.99999999999f", {0.5}), L"0.5" + std::wstring(1023, L'0')},
        {FormatText(L"%.99999999999s|", {L"ab"}), L"ab|"},
        // A placeholder cut off by the end of the text stays as it is.
        {FormatText(L"100 %", {1}), L"100 %"},
        {FormatText(L"%-", {1}), L"%-"},
        {FormatText(L"%-5.", {1}), L"%-5."},
        {FormatText(L"%ll", {1}), L"%ll"},
        {FormatText(L"%I6", {1}), L"%I6"},
    };
    CheckAll(cases);
}

}  // namespace
