/*
 * Checks the text lookup in two ways: through SetUiLanguage, IsEnglish and Tr, as a caller would
 * use them, and by walking kTextTable itself, where column 0 is German and column 1 English. The
 * chosen language is state that the tests share, so those that switch it use a fixture that
 * restores German afterwards. The table tests leave the language alone and need no fixture.
 * Placeholders pulls the format parts out of a text so that the two columns can be compared.
 */
#include "core/Texts.h"

#include "res/TextTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cwchar>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Puts the German texts back when a test that switches the language ends.
class TextsTest : public ::testing::Test {
protected:
    void TearDown() override { korv::SetUiLanguage(L"de"); }
};

std::vector<std::wstring> Placeholders(const wchar_t* text) {
    // The first alternative takes printf forms such as "%02d" or "%.1f", the second numbered ones
    // such as "%1". For "%1" the first finds no conversion letter after the digit, so the second
    // gets its turn.
    static const std::wregex kPlaceholder(L"%[-+ #0]*[0-9]*(\\.[0-9]+)?(ll|l|h)?[sdufxXc%]|%[0-9]+");
    std::vector<std::wstring> found;
    const std::wstring s = text;
    // The iterators point into s, so the text is copied to a named string that outlives the loop.
    // Matches keep their order and duplicates.
    for (std::wsregex_iterator it(s.begin(), s.end(), kPlaceholder), end; it != end; ++it)
        found.push_back(it->str());
    return found;
}

bool IsEmpty(const wchar_t* text) { return text == nullptr || text[0] == L'\0'; }

}  // namespace

TEST_F(TextsTest, GermanUntilSwitched) {
    EXPECT_FALSE(korv::IsEnglish());
    EXPECT_STREQ(korv::Tr(2), L"Beenden");
}

TEST_F(TextsTest, SwitchesOnlyForExactlyEn) {
    korv::SetUiLanguage(L"en");
    EXPECT_TRUE(korv::IsEnglish());
    EXPECT_STREQ(korv::Tr(2), L"Exit");

    korv::SetUiLanguage(L"EN");
    EXPECT_FALSE(korv::IsEnglish());
    EXPECT_STREQ(korv::Tr(2), L"Beenden");

    const wchar_t* const others[] = {L"en-US", L"", L"de", L"En", L"eN", L"en ", L" en", L"english"};
    for (const wchar_t* code : others) {
        // English is set first so that the next call has to bring German back; otherwise German
        // could simply be left over from the round before.
        korv::SetUiLanguage(L"en");
        korv::SetUiLanguage(code);
        EXPECT_FALSE(korv::IsEnglish()) << code;
        EXPECT_STREQ(korv::Tr(2), L"Beenden") << code;
    }

    // A code with a NUL after "en" is not exactly "en".
    korv::SetUiLanguage(std::wstring(L"en\0", 3));
    // The explicit length of 3 carries the NUL into the string. A comparison that stopped at the
    // first NUL would take this code for "en".
    EXPECT_FALSE(korv::IsEnglish());
}

TEST_F(TextsTest, ProductName) {
    EXPECT_STREQ(korv::Tr(0), L"Korvala");
    EXPECT_STREQ(korv::Tr(4), L"Korvala l\u00e4uft bereits.");
    korv::SetUiLanguage(L"en");
    EXPECT_STREQ(korv::Tr(0), L"Korvala");
    EXPECT_STREQ(korv::Tr(4), L"Korvala is already running.");
}

TEST_F(TextsTest, LastEntry) {
    EXPECT_STREQ(korv::Tr(1366),
                 L"Der Eintrag ist in diesem Tab bereits vorhanden oder kann hier nicht abgelegt werden.");
    korv::SetUiLanguage(L"en");
    EXPECT_STREQ(korv::Tr(1366), L"The entry is already in this tab or cannot be placed here.");
}

TEST_F(TextsTest, EscapesBecomeRealCharacters) {
    EXPECT_STREQ(korv::Tr(212), L"Korvala\r\nVersion %s");
    EXPECT_STREQ(korv::Tr(36), L"Einrichtung \u2013 Korvala");
    EXPECT_STREQ(korv::Tr(915), L"%d Bereich(e) nach \u201e%s\u201c kopiert.");
    korv::SetUiLanguage(L"en");
    EXPECT_STREQ(korv::Tr(1148), L"Remove %d icons from \"%s\"?\n\nThe files are kept.");
    EXPECT_STREQ(korv::Tr(36), L"Setup \u2013 Korvala");
    EXPECT_STREQ(korv::Tr(50), L"Arrangement (*.korv.json)|*.korv.json|All files (*.*)|*.*||");
}

TEST_F(TextsTest, WorkerSeesOneLanguageOrTheOtherDuringSwitches) {
    constexpr int kReads = 20000;
    std::atomic<int> reads{0};
    std::atomic<int> mixed{0};
    std::thread reader([&] {
        // The count rises only after a text has been checked, and it also ends the switching loop
        // below, so the two loops stop together.
        for (; reads.load() < kReads; ++reads) {
            const std::wstring text = korv::Tr(2);
            if (text != L"Beenden" && text != L"Exit") ++mixed;
        }
    });
    // The switches go on for as long as the reader reads.
    for (int i = 0; reads.load() < kReads; ++i)
        korv::SetUiLanguage(i % 2 ? L"de" : L"en");
    reader.join();
    // The last switch may have chosen either language, so German is set before the final check.
    korv::SetUiLanguage(L"de");
    EXPECT_EQ(mixed.load(), 0);
    EXPECT_STREQ(korv::Tr(2), L"Beenden");
}

TEST_F(TextsTest, OutOfRangeIsEmpty) {
    // kTextCount itself is the first number past the table; INT_MIN and INT_MAX catch range checks
    // that only work near the limits.
    const int numbers[] = {-1, -1000, korv::kTextCount, korv::kTextCount + 1, 100000, INT_MIN, INT_MAX};
    for (int n : numbers) {
        ASSERT_NE(korv::Tr(n), nullptr) << n;
        EXPECT_STREQ(korv::Tr(n), L"") << n;
    }
    korv::SetUiLanguage(L"en");
    for (int n : numbers) {
        ASSERT_NE(korv::Tr(n), nullptr) << n;
        EXPECT_STREQ(korv::Tr(n), L"") << n;
    }
}

TEST_F(TextsTest, TrReturnsTheTableTexts) {
    for (int n = 0; n < korv::kTextCount; ++n) {
        ASSERT_NE(korv::Tr(n), nullptr) << n;
        // This compares pointers, not characters: Tr has to hand out the table's own string rather
        // than a copy.
        EXPECT_EQ(korv::Tr(n), korv::kTextTable[n][0]) << n;
    }
    korv::SetUiLanguage(L"en");
    for (int n = 0; n < korv::kTextCount; ++n) {
        ASSERT_NE(korv::Tr(n), nullptr) << n;
        EXPECT_EQ(korv::Tr(n), korv::kTextTable[n][1]) << n;
    }
}

TEST(TextTable, PlaceholderScanner) {
    const std::vector<std::wstring> expected = {L"%s", L"%s", L"%d", L"%%"};
    EXPECT_EQ(Placeholders(L"%s free of %s (%d %% used)"), expected);
    const std::vector<std::wstring> more = {L"%llu", L"%02d", L"%.1f", L"%1"};
    EXPECT_EQ(Placeholders(L"a %llu b %02d c %.1f d %1"), more);
    // The space counts as a flag, but the "o" after it is no accepted conversion letter, so this
    // percent sign is plain text.
    EXPECT_TRUE(Placeholders(L"% of the target (0 = off)").empty());
}

TEST(TextTable, SamePlaceholdersInBothLanguages) {
    for (int n = 0; n < korv::kTextCount; ++n) {
        const wchar_t* de = korv::kTextTable[n][0];
        const wchar_t* en = korv::kTextTable[n][1];
        if (IsEmpty(de) || IsEmpty(en)) continue;
        // The order counts as well as the kinds: printf arguments are taken in turn, so "%s %d"
        // against "%d %s" would fail here.
        EXPECT_EQ(Placeholders(de), Placeholders(en)) << "text " << n;
    }
}

TEST(TextTable, BothLanguagesOrNeither) {
    int filled = 0;
    for (int n = 0; n < korv::kTextCount; ++n) {
        const bool de = !IsEmpty(korv::kTextTable[n][0]);
        const bool en = !IsEmpty(korv::kTextTable[n][1]);
        EXPECT_EQ(de, en) << "text " << n;
        if (de && en) ++filled;
    }
    // Every quoted text is there; free numbers may carry texts of our own.
    EXPECT_GE(filled, 1315);
}

TEST(TextTable, NoEscapeSequencesLeft) {
    for (int n = 0; n < korv::kTextCount; ++n) {
        for (int lang = 0; lang < 2; ++lang) {
            const wchar_t* t = korv::kTextTable[n][lang];
            ASSERT_NE(t, nullptr) << "text " << n;
            // The pattern is a backslash followed by an n, two characters, and not a line break.
            EXPECT_EQ(std::wcsstr(t, L"\\n"), nullptr) << "text " << n << " lang " << lang;
            EXPECT_EQ(std::wcsstr(t, L"\\r"), nullptr) << "text " << n << " lang " << lang;
            EXPECT_EQ(std::wcsstr(t, L"\\\""), nullptr) << "text " << n << " lang " << lang;
        }
    }
}

TEST(TextTable, SameLineBreaksAndFilterPartsInBothLanguages) {
    // Stops at the terminating NUL, so t must not be null; an empty text gives 0.
    auto count = [](const wchar_t* t, wchar_t c) {
        int k = 0;
        for (; *t; ++t)
            if (*t == c) ++k;
        return k;
    };
    for (int n = 0; n < korv::kTextCount; ++n) {
        const wchar_t* de = korv::kTextTable[n][0];
        const wchar_t* en = korv::kTextTable[n][1];
        // The bar separates the parts of a file filter: text 50 has five of them in English, so
        // the German text needs five too.
        for (wchar_t c : {L'\n', L'\r', L'|'})
            EXPECT_EQ(count(de, c), count(en, c)) << "text " << n << " char " << int(c);
    }
}

// Only column 0 is checked, since English texts do use the plain quote, as text 1148 shows.
TEST(TextTable, GermanQuotesAreTypographic) {
    for (int n = 0; n < korv::kTextCount; ++n)
        EXPECT_EQ(std::wcschr(korv::kTextTable[n][0], L'"'), nullptr) << "text " << n;
}
