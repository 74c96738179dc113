// Snippet templates expanded against a fixed context: the date, time, names,
// clipboard text and caret placeholders in German and English, input
// placeholders with choices and defaults, and everything malformed.
#include "snippets/SnippetTemplate.h"

#include "core/CivilCalendar.h"
#include "core/CivilDate.h"
#include "core/LocalZone.h"
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "support/TimeZones.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using korv::SnippetVarContext;

// Expands templates against contexts built by hand, so every expected text is fixed whatever the
// machine's clock, user or clipboard. Most tests are tables: Context supplies a moment and names,
// a test changes single fields, and ExpandSnippetTemplate returns the text and the caret offset.
// ListSnippetVariables is checked for the inputs a template would ask for, and SnippetVariableKey
// for the form of name under which answers are stored. The last test turns to
// MakeSnippetVarContext, with the zone and the clock replaced through seams.
std::string Narrow(const std::wstring& w) {
    std::string s;
    // Test messages are narrow streams, so characters beyond ASCII become question marks; the
    // result serves only to identify a case.
    for (wchar_t c : w)
        s += c < 128 ? static_cast<char>(c) : '?';
    return s;
}

// Milliseconds since 1970 with the wall clock read as if it were UTC, so no zone enters. 1 January
// 2024 at midnight is day 19723, which gives 1704067200000.
int64_t LocalMs(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return (korv::DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s) * 1000 + ms;
}

// Wednesday, 31 January 2024, 14:05:09.250 local time.
SnippetVarContext Context(bool english = false, bool html = false) {
    SnippetVarContext c;
    c.now = LocalMs(2024, 1, 31, 14, 5, 9, 250);
    c.english = english;
    // These values contain the characters that HTML escapes, so a missing or a superfluous escape
    // changes the expected text.
    c.clipboardText = L"aus \"der\" <Ablage>";
    c.userName = L"A&B";
    c.computerName = L"PC<1>";
    c.html = html;
    return c;
}

struct Case {
    const wchar_t* text;
    const wchar_t* german;
    const wchar_t* english;  // null: as German
};

// Expands each template twice from copies of the base that differ only in language. German and
// English placeholder names must therefore both work under either language.
void ExpectTable(const std::vector<Case>& cases, const SnippetVarContext& base) {
    for (const Case& c : cases) {
        SnippetVarContext de = base;
        de.english = false;
        SnippetVarContext en = base;
        en.english = true;
        EXPECT_EQ(korv::ExpandSnippetTemplate(c.text, de).text, c.german) << Narrow(c.text);
        EXPECT_EQ(korv::ExpandSnippetTemplate(c.text, en).text, c.english ? c.english : c.german) << Narrow(c.text);
    }
}

TEST(SnippetTemplate, DatesWithOffsetsAndPatterns) {
    // A month step keeps the day or falls back to the month's last: 31 January gives 29 February
    // 2024 and 28 February 2025. An argument that does not parse as an offset, such as +7 without
    // a unit, is taken as a pattern and printed, which also happens from +1000010d on. Only the
    // first colon, and the one after an offset, separates; later ones belong to the pattern. JJ
    // stays positive for negative years: -714 gives -714 + 800 = 86.
    ExpectTable(
        {
            {L"{Datum}", L"31.01.2024", nullptr},
            {L"{date}", L"31.01.2024", nullptr},
            {L"{DATE}", L"31.01.2024", nullptr},
            {L"{datum:+1m}", L"29.02.2024", nullptr},
            {L"{datum:+13m}", L"28.02.2025", nullptr},
            {L"{datum:-2m}", L"30.11.2023", nullptr},
            {L"{datum:+1j}", L"31.01.2025", nullptr},
            {L"{date:+1y:JJJJ}", L"2025", nullptr},
            {L"{datum:+2w}", L"14.02.2024", nullptr},
            {L"{datum:-1d}", L"30.01.2024", nullptr},
            {L"{datum:+1D}", L"01.02.2024", nullptr},
            {L"{datum:+7d:}", L"07.02.2024", nullptr},
            {L"{datum:+7}", L"+7", nullptr},
            {L"{datum:+3x}", L"+3x", nullptr},
            {L"{datum:+d}", L"+d", nullptr},
            {L"{datum:+1 d}", L"+1 d", nullptr},
            {L"{date:+1000009d}", L"06.01.4762", nullptr},
            {L"{date:+1000010d}", L"+1000010d", nullptr},
            {L"{date:-1000009d:TT.MM.JJJJ JJ}", L"24.02.-714 86", nullptr},
            {L"{datum:MMMM JJJJ}", L"Januar 2024", L"January 2024"},
            {L"{date:+1m:TT. MMMM}", L"29. Februar", L"29. February"},
            {L"{datum:+1m:WWWW}", L"Donnerstag", L"Thursday"},
            {L"{datum:JJ/TT WWWW}", L"24/31 Mittwoch", L"24/31 Wednesday"},
            {L"{datum:jjjj tt}", L"jjjj tt", nullptr},
            {L"{datum:TT:MM}", L"31:01", nullptr},
            {L"{datum:+1d:TT:MM}", L"01:02", nullptr},
        },
        Context());
    SnippetVarContext leap = Context();
    leap.now = LocalMs(2024, 2, 29, 8, 0, 0);
    // From 29 February a year back ends on the 28th, while four years on there is a 29th again.
    // Twelve months give the same day as one year would.
    ExpectTable({{L"{date:-1y:JJJJ-MM-TT}", L"2023-02-28", nullptr},
                 {L"{datum:+4j}", L"29.02.2028", nullptr},
                 {L"{datum:+12m}", L"28.02.2025", nullptr}},
                leap);
    SnippetVarContext march = Context();
    march.now = LocalMs(2024, 3, 31, 0, 0, 0);
    // One month back from the 31st must not overflow into March, so it stops at 29 February.
    ExpectTable({{L"{datum:-1m}", L"29.02.2024", nullptr}, {L"{datum:MMMM}", L"M\u00e4rz", L"March"}}, march);
}

TEST(SnippetTemplate, TimesWeekdaysAndNames) {
    // Patterns know HH, mm and ss; single letters and M are printed as they are. Weekday and
    // clipboard ignore an argument.
    ExpectTable(
        {
            {L"{uhrzeit}", L"14:05", nullptr},
            {L"{Time}", L"14:05", nullptr},
            {L"{time:HH:mm:ss}", L"14:05:09", nullptr},
            {L"{uhrzeit:ss}", L"09", nullptr},
            {L"{time:H h M}", L"H h M", nullptr},
            {L"{wochentag}", L"Mittwoch", L"Wednesday"},
            {L"{Weekday:egal}", L"Mittwoch", L"Wednesday"},
            {L"{benutzer}", L"A&B", nullptr},
            {L"{USER}", L"A&B", nullptr},
            {L"{computer}", L"PC<1>", nullptr},
            {L"{zwischenablage}", L"aus \"der\" <Ablage>", nullptr},
            {L"{clipboard:x}", L"aus \"der\" <Ablage>", nullptr},
        },
        Context());
    // Values from outside the template are escaped in HTML snippets; the template itself is markup.
    ExpectTable(
        {
            {L"{benutzer}", L"A&amp;B", nullptr},
            {L"{computer}", L"PC&lt;1&gt;", nullptr},
            {L"{clipboard}", L"aus &quot;der&quot; &lt;Ablage&gt;", nullptr},
            {L"<b>{datum}</b> & <i>{uhrzeit}</i>", L"<b>31.01.2024</b> & <i>14:05</i>", nullptr},
        },
        Context(false, true));
    // Midnight, and the last second before 1970.
    SnippetVarContext midnight = Context();
    // Every part of the time is zero here, which shows that each is padded to two digits.
    midnight.now = LocalMs(2024, 1, 1, 0, 0, 0);
    ExpectTable({{L"{datum} {time:HH:mm:ss}", L"01.01.2024 00:00:00", nullptr}}, midnight);
    SnippetVarContext before = Context();
    // One second before 1970 needs division that rounds down: day -1 and 86399 seconds, thus
    // 23:59:59. Rounding towards zero would land on 1 January 1970.
    before.now = -1000;
    ExpectTable(
        {{L"{datum} {time:HH:mm:ss} {wochentag}", L"31.12.1969 23:59:59 Mittwoch", L"31.12.1969 23:59:59 Wednesday"}},
        before);
}

TEST(SnippetTemplate, LiteralBracesAndMalformedPlaceholders) {
    // A doubled opening brace gives one brace and leaves what follows as plain text, so {{datum}
    // is not expanded, and closing braces are not folded. A placeholder ends at the first closing
    // brace: {x{datum}} is read as the unknown name "x{datum" and copied unchanged. Blanks inside
    // the braces are not trimmed, so { date } is unknown too.
    ExpectTable(
        {
            {L"Preis: {{5}}", L"Preis: {5}}", nullptr},
            {L"\\{x}", L"{x}", nullptr},
            {L"a { b", L"a { b", nullptr},
            {L"a } b", L"a } b", nullptr},
            {L"a\\b \\", L"a\\b \\", nullptr},
            {L"{", L"{", nullptr},
            {L"x{", L"x{", nullptr},
            {L"{}", L"{}", nullptr},
            {L"{:x}", L"{:x}", nullptr},
            {L"{ date }", L"{ date }", nullptr},
            {L"{foo}", L"{foo}", nullptr},
            {L"{foo:Bar:Baz}", L"{foo:Bar:Baz}", nullptr},
            {L"{{datum}", L"{datum}", nullptr},
            {L"{x{datum}}", L"{x{datum}}", nullptr},
            {L"{datum}{datum:+1d}", L"31.01.202401.02.2024", nullptr},
            {L"ohne alles", L"ohne alles", nullptr},
            {L"", L"", nullptr},
        },
        Context());
}

TEST(SnippetTemplate, TheFirstCursorMarksTheCaret) {
    struct CaretCase {
        const wchar_t* text;
        const wchar_t* expanded;
        int caret;
    };
    // The caret is an offset into the expanded text, or -1 without a marker. After {datum} and a
    // blank it is 10 + 1 = 11, and a line break of \\r\\n counts as two. Later markers vanish
    // without moving it.
    const CaretCase cases[] = {
        {L"ohne", L"ohne", -1},
        {L"ab{cursor}cd{cursor}ef", L"abcdef", 2},
        {L"{cursor}x", L"x", 0},
        {L"abc{Cursor}", L"abc", 3},
        {L"{datum} {CURSOR}!", L"31.01.2024 !", 11},
        {L"{{cursor}", L"{cursor}", -1},
        {L"a\r\n{cursor}b", L"a\r\nb", 3},
    };
    for (const CaretCase& c : cases) {
        const korv::SnippetExpansion e = korv::ExpandSnippetTemplate(c.text, Context());
        EXPECT_EQ(e.text, c.expanded) << Narrow(c.text);
        EXPECT_EQ(e.caret, c.caret) << Narrow(c.text);
    }
}

TEST(SnippetTemplate, InputPlaceholdersTakeAnswersOrTheirDefaults) {
    struct InputCase {
        const wchar_t* text;
        // Answers by variable name in the form SnippetVariableKey gives. A missing key means the
        // default is used, whereas an empty answer counts and expands to nothing.
        std::map<std::wstring, std::wstring> asked;
        bool html;
        const wchar_t* expanded;
    };
    // Without an answer each placeholder uses its own default, so Ort and ort give Berlin and
    // Bonn; one answer fills both. With choices the first is the default, even an empty one. Only
    // the first equals sign separates, so {?a=b=c} yields "b=c". In HTML, answers and defaults are
    // both escaped.
    const InputCase cases[] = {
        {L"{?Name}", {}, false, L""},
        {L"Hallo {?Name=Vorgabe}!", {}, false, L"Hallo Vorgabe!"},
        {L"Hallo {?Name=Vorgabe}!", {{L"name", L"Eva"}}, false, L"Hallo Eva!"},
        {L"{?Ort=Berlin} {?ort=Bonn}", {}, false, L"Berlin Bonn"},
        {L"{?Ort=Berlin} {?ort=Bonn}", {{L"ort", L"K\u00f6ln"}}, false, L"K\u00f6ln K\u00f6ln"},
        {L"[{?Name=Vorgabe}]", {{L"name", L""}}, false, L"[]"},
        {L"{?Anrede|Herr|Frau} X", {}, false, L"Herr X"},
        {L"{?Anrede|Herr|Frau} X", {{L"anrede", L"Frau"}}, false, L"Frau X"},
        {L"[{?Farbe||rot}]", {}, false, L"[]"},
        {L"{??Notiz=a}", {{L"notiz", L"eins\nzwei"}}, false, L"eins\nzwei"},
        {L"{?a=b=c}", {}, false, L"b=c"},
        {L"{?Wert}", {{L"wert", L"<i>&\"</i>"}}, true, L"&lt;i&gt;&amp;&quot;&lt;/i&gt;"},
        {L"{?Wert=<b>}", {}, true, L"&lt;b&gt;"},
        {L"{?}", {}, false, L"{?}"},
        {L"{? }", {}, false, L"{? }"},
        {L"{??}", {}, false, L"{??}"},
        {L"{x{?a}}", {{L"a", L"A"}}, false, L"{x{?a}}"},
        {L"{?  Name  }", {{L"name", L"n"}}, false, L"n"},
        {L"{?\u00c4rger}", {{korv::SnippetVariableKey(L"\u00c4rger"), L"ja"}}, false, L"ja"},
    };
    for (const InputCase& c : cases) {
        SnippetVarContext context = Context(false, c.html);
        context.askedValues = c.asked;
        EXPECT_EQ(korv::ExpandSnippetTemplate(c.text, context).text, c.expanded) << Narrow(c.text);
    }
}

TEST(ListSnippetVariables, OnePerNameInOrderOfFirstAppearance) {
    // What a prompt needs to know: the name as first written, the value to start with, the choices
    // if there are some, and whether several lines are allowed.
    struct Expected {
        const wchar_t* name;
        const wchar_t* defaultValue;
        std::vector<std::wstring> choices;
        bool multiLine;
    };
    struct ListCase {
        const wchar_t* text;
        std::vector<Expected> variables;
    };
    const ListCase cases[] = {
        {L"keine {datum} Variablen", {}},
        {L"{?Name}", {{L"Name", L"", {}, false}}},
        {L"{?Ort=Berlin} {?ort=Bonn}", {{L"Ort", L"Berlin", {}, false}}},
        {L"{?Anrede|Herr|Frau}", {{L"Anrede", L"Herr", {L"Herr", L"Frau"}, false}}},
        {L"{??Notiz}", {{L"Notiz", L"", {}, true}}},
        {L"{??Notiz=a|b}", {{L"Notiz=a", L"b", {L"b"}, true}}},
        {L"{?a=b=c}", {{L"a", L"b=c", {}, false}}},
        {L"{?A=x|y}", {{L"A=x", L"y", {L"y"}, false}}},
        {L"{?Farbe||rot}", {{L"Farbe", L"", {L"", L"rot"}, false}}},
        {L"{?} {? } {??}", {}},
        {L"{x{?a}}", {{L"a", L"", {}, false}}},
        {L"{{?a} \\{?b}", {}},
        {L"{?  Name  =x}", {{L"Name", L"x", {}, false}}},
        {L"{?\tName}", {{L"\tName", L"", {}, false}}},
        {L"{?b}{?a}{?B=2}{??A}", {{L"b", L"", {}, false}, {L"a", L"", {}, false}}},
        {L"{?a", {}},
    };
    for (const ListCase& c : cases) {
        const std::vector<korv::SnippetVariable> list = korv::ListSnippetVariables(c.text);
        // Fatal, because the loop below indexes the expected list by the actual one's length.
        ASSERT_EQ(list.size(), c.variables.size()) << Narrow(c.text);
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].name, c.variables[i].name) << Narrow(c.text);
            EXPECT_EQ(list[i].defaultValue, c.variables[i].defaultValue) << Narrow(c.text);
            EXPECT_EQ(list[i].choices, c.variables[i].choices) << Narrow(c.text);
            EXPECT_EQ(list[i].multiLine, c.variables[i].multiLine) << Narrow(c.text);
        }
    }
}

TEST(SnippetVariableKey, LowerCasesEveryLetterAlike) {
    EXPECT_EQ(korv::SnippetVariableKey(L"Ort"), L"ort");
    // Letters beyond ASCII must be lowered too, or answers for names with umlauts would not be
    // found.
    EXPECT_EQ(korv::SnippetVariableKey(L"\u00c4RGER \u00dc"), L"\u00e4rger \u00fc");
    // The key keeps blanks, so a name has to be trimmed before its key is formed.
    EXPECT_EQ(korv::SnippetVariableKey(L" A "), L" a ");
}

// The context of a real insertion: the local wall-clock time of the moment in
// the zone in force, the UI language, the names of user and computer.
TEST(MakeSnippetVarContext, TheMomentInTheLocalZone) {
    // Holds the zone for the rest of the test, so the result does not depend on the machine's
    // setting; it must outlive the calls below.
    const korv::LocalZoneSeam zone(korvtest::CentralEurope());
    // 2024-07-01 10:00:00.500 UTC is 12:00:00.500 summer time in Central Europe.
    const uint64_t fileTime = (static_cast<uint64_t>(korv::DaysFromCivil(2024, 7, 1)) * 86400 + 36000) * 10000000 +
                              5000000 + 116444736000000000ULL;
    // The clock delivers a count of 100 ns units, as FILETIME does: 36000 seconds make 10:00, and
    // 5000000 units the half second that comes back as 500 ms.
    const fw::ClockSeam clock(nullptr, [fileTime] { return fileTime; });
    korv::SetUiLanguage(L"en");
    SnippetVarContext c = korv::MakeSnippetVarContext();
    // Summer time puts the local clock two hours ahead of UTC, and the milliseconds have to
    // survive the conversion.
    EXPECT_EQ(c.now, LocalMs(2024, 7, 1, 12, 0, 0, 500));
    EXPECT_TRUE(c.english);
    korv::SetUiLanguage(L"de");
    // Built again, since the context stores the language as a flag at the moment it is made.
    c = korv::MakeSnippetVarContext();
    EXPECT_FALSE(c.english);
    // Clipboard text, HTML flag and answers come back unset, so code that needs them has to fill
    // them in afterwards.
    EXPECT_TRUE(c.clipboardText.empty());
    EXPECT_FALSE(c.html);
    EXPECT_TRUE(c.askedValues.empty());
    wchar_t user[300] = {};
    DWORD n = 300;
    ASSERT_TRUE(GetUserNameW(user, &n));
    EXPECT_EQ(c.userName, user);
    wchar_t computer[300] = {};
    // The call above has overwritten n with the length of the user name, so the buffer size must
    // be set again.
    n = 300;
    ASSERT_TRUE(GetComputerNameW(computer, &n));
    EXPECT_EQ(c.computerName, computer);
    // Carries the made context through an expansion, which shows that both sides read the moment
    // as local time.
    EXPECT_EQ(korv::ExpandSnippetTemplate(L"{datum} {uhrzeit}", c).text, L"01.07.2024 12:00");
}

}  // namespace
