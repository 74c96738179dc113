// Sorting entries into kinds of programs and matching them by words.
#include "dialogs/main/EntryMatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds tables of texts to functions that look at nothing but their arguments, so the paths need
// not exist. The first table sorts a name and path into a number, the others cover a search: a
// query is split into lower-case words, and each word must occur in the text. The failure messages
// print the row's texts, because the loops go on after a mismatch.
TEST(ClassifyEntry, FirstHitOfTheStepsDecides) {
    struct Case {
        const wchar_t* name;
        const wchar_t* path;
        // In the table, 1 goes with office programs, 2 with games, 3 with Windows tools and 0 with
        // whatever fits none.
        int category;
    };
    // Many rows come in pairs that mark a border. Wordpad counts by the start of a word while
    // Keyword Tool does not, and Origin must stand whole, so Originals gives 0. A folder named
    // Spiele decides, but neither Meine Spiele nor a file Spiele.lnk does. Steam Uninstall and
    // Excel-Hilfe give 0 in spite of the product in their names.
    const Case cases[] = {
        {L"Steam Uninstall", L"C:\\P\\Steam\\Steam Uninstall.lnk", 0},
        {L"Microsoft Word", L"C:\\P\\Microsoft Word.lnk", 1},
        {L"Wordpad", L"C:\\P\\Wordpad.lnk", 1},
        {L"Keyword Tool", L"C:\\P\\Keyword Tool.lnk", 0},
        {L"Irgendwas", L"C:\\P\\Games\\Irgendwas.lnk", 2},
        {L"Irgendwas", L"C:\\P\\Windows Tools\\Irgendwas.lnk", 3},
        {L"Excel-Hilfe", L"C:\\P\\Excel-Hilfe.lnk", 0},
        {L"Helper", L"C:\\P\\Helper.lnk", 0},
        {L"Origin", L"C:\\P\\Origin.lnk", 2},
        {L"Originals", L"C:\\P\\Originals.lnk", 0},
        {L"Spiel", L"C:\\P\\Spiele\\Spiel.lnk", 2},
        {L"Spiel", L"C:\\P\\Meine Spiele\\Spiel.lnk", 0},
        {L"Spiel", L"C:\\P\\Spiele.lnk", 0},
        {L"Geräte-Manager", L"C:\\P\\Geräte-Manager.lnk", 3},
        {L"ÜBERWACHUNG", L"C:\\P\\x.lnk", 3},
        {L"Xbox", L"shell:AppsFolder\\Microsoft.GamingApp", 2},
        {L"Disk Cleanup", L"C:\\P\\Disk Cleanup.lnk", 3},
        {L"Diskette", L"C:\\P\\Diskette.lnk", 0},
        {L"Windows PowerShell ISE", L"C:\\P\\x.lnk", 3},
        {L"LibreOffice Calc", L"C:\\P\\LibreOffice\\LibreOffice Calc.lnk", 1},
        {L"Calculator", L"C:\\P\\Calculator.lnk", 1},
        {L"Neu", L"C:\\P\\LibreOffice 7\\Neu.lnk", 1},
        {L"Neu", L"C:\\P\\Administrative Tools\\Neu.lnk", 3},
        {L"Draw.io", L"C:\\P\\Draw.io.lnk", 1},
        {L"Mailbird", L"C:\\P\\Mailbird.lnk", 0},
        {L"Steam", L"Steam.lnk", 2},
        {L"Games", L"Games", 0},
        {L"", L"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::ClassifyEntry(c.name, c.path), c.category) << c.name << " in " << c.path;
}

TEST(SearchWords, PiecesBetweenBlanksAndTabsLowerCased) {
    // Runs of blanks and tabs leave no empty words, and the Ö shows that lower-casing goes beyond
    // ASCII.
    EXPECT_EQ(korv::SearchWords(L"  Micro\tWORD  Ölfeld "), (std::vector<std::wstring>{L"micro", L"word", L"ölfeld"}));
    EXPECT_TRUE(korv::SearchWords(L" \t ").empty());
    EXPECT_TRUE(korv::SearchWords(L"").empty());
}

TEST(MatchesAllWords, EveryWordSomewhereWithoutRegardToCase) {
    struct Case {
        const wchar_t* text;
        const wchar_t* query;
        bool matches;
    };
    // Order is free and a part of a word is enough: "word micro" finds Microsoft Word. A query
    // without words matches any text, even an empty one, so an empty search box hides nothing.
    const Case cases[] = {
        {L"Microsoft Word 2016", L"word micro", true},
        {L"Microsoft Word 2016", L"WORD", true},
        {L"Microsoft Word 2016", L"word excel", false},
        {L"Microsoft Word 2016", L"", true},
        {L"Microsoft Word 2016", L" \t", true},
        {L"Geräte-Manager", L"GERÄTE man", true},
        {L"Editor", L"editors", false},
        {L"", L"x", false},
        {L"", L"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::MatchesAllWords(c.text, c.query), c.matches) << c.text << " / " << c.query;
    EXPECT_TRUE(korv::ContainsAllWords(L"abc", {L"", L"b"})) << "an empty word counts as found";
    // Folding the case is left to the caller here, whereas MatchesAllWords accepts WORD for Word.
    EXPECT_FALSE(korv::ContainsAllWords(L"abc", {L"B"})) << "words are compared as they are";
}

}  // namespace
