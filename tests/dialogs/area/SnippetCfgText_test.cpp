// The record work behind the snippets page, without windows: the preview
// against a fixed context, the refusals, the groups in use and the clearing
// delay as the page reads them.
#include "dialogs/area/SnippetCfgText.h"

#include "core/CivilCalendar.h"
#include "core/Texts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using korv::Snippet;
using korv::SnippetVarContext;

// Sets just these four fields; shortcut and group stay at the defaults of Snippet, and tests that
// need them set them afterwards.
Snippet Make(const std::wstring& title, const std::wstring& text, const std::wstring& format = L"text",
             bool isProtected = false) {
    Snippet s;
    s.title = title;
    s.text = text;
    s.format = format;
    s.isProtected = isProtected;
    return s;
}

// Sunday 2024-03-31 23:59:30.250 local time.
SnippetVarContext FixedContext(bool english) {
    // The moment sits at a month's end and half a minute before midnight, so {Datum:+1d} has to
    // carry into April (01.04.2024, a Monday) and the time must show as 23:59, not be rounded up.
    SnippetVarContext c;
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 31;
    t.wHour = 23;
    t.wMinute = 59;
    t.wSecond = 30;
    t.wMilliseconds = 250;
    // Just the millisecond count enters the context, so the weekday has to be worked out from it.
    c.now = korv::LocalMsFromSystemTime(t);
    c.english = english;
    // Markup characters in the name reveal whether a value is escaped or stripped as if it were
    // part of the snippet.
    c.userName = L"eva<&>";
    c.computerName = L"RECHNER-7";
    return c;
}

struct PreviewCase {
    const char* what;
    Snippet snippet;
    bool english;
    std::wstring preview;
};

TEST(SnippetPreviewText, ExpandsAgainstTheContext) {
    korv::SetUiLanguage(L"en");
    // One character over the limit of 300: the preview keeps 300 and adds an ellipsis.
    const std::wstring long301(301, L'x');
    // On Windows the emoji takes two UTF-16 units, so the text is 301 units long and a plain cut
    // at 300 would leave half a surrogate pair. The preview must drop the whole pair and end after
    // the 299th y.
    const std::wstring emoji = std::wstring(299, L'y') + L"\U0001F600";
    const PreviewCase cases[] = {
        {"date, time and weekday in German", Make(L"T", L"{Datum} {Uhrzeit} {Wochentag} {Datum:+1d:TT.MM.JJJJ}"), false,
         L"31.03.2024 23:59 Sonntag 01.04.2024"},
        {"the same in English", Make(L"T", L"{date} {time} {weekday} {Datum:+1d:WWWW}"), true,
         L"31.03.2024 23:59 Sunday Monday"},
        {"user and computer", Make(L"T", L"{Benutzer}@{Computer}"), false, L"eva<&>@RECHNER-7"},
        {"input placeholders give their defaults",
         Make(L"T", L"[{?Name}] [{?Ort=Bonn}] [{?Anrede|Herr|Frau}] [{??Notiz}]"), false, L"[] [Bonn] [Herr] []"},
        {"no clipboard, no caret mark", Make(L"T", L"a{Zwischenablage}b{Cursor}c"), false, L"abc"},
        {"HTML shown without its tags",
         Make(L"T", L"<b>Fett</b> &amp; <i>{Benutzer}</i><br>neu<script>x</script>", L"html"), false,
         L"Fett & eva<&>\r\nneu"},
        {"HTML line breaks", Make(L"T", L"eins\nzwei", L"html"), false, L"eins\r\nzwei"},
        {"plain text keeps its tags", Make(L"T", L"<b>x</b>"), false, L"<b>x</b>"},
        {"protected: nothing expanded", Make(L"T", L"{Benutzer} geheim", L"text", true), false, L"(protected)"},
        {"protected HTML", Make(L"T", L"<b>x</b>", L"html", true), false, L"(protected)"},
        {"300 characters stay", Make(L"T", std::wstring(300, L'x')), false, std::wstring(300, L'x')},
        {"301 are cut", Make(L"T", long301), false, std::wstring(300, L'x') + L"\u2026"},
        {"no half character at the cut", Make(L"T", emoji), false, std::wstring(299, L'y') + L"\u2026"},
        {"line feeds become CR LF", Make(L"T", L"a\nb\r\nc"), false, L"a\r\nb\r\nc"},
    };
    for (const PreviewCase& c : cases)
        EXPECT_EQ(korv::SnippetPreviewText(c.snippet, FixedContext(c.english)), c.preview) << c.what;
    // The notice for a protected snippet follows the UI language, while weekday names follow the
    // english flag of the context: the first case above expects "Sonntag" although the UI is
    // English.
    korv::SetUiLanguage(L"de");
    EXPECT_EQ(korv::SnippetPreviewText(Make(L"T", L"x", L"text", true), FixedContext(false)), L"(gesch\u00fctzt)");
}

TEST(SnippetPreviewText, AValueInAnHtmlSnippetShowsAsTheInsertionPutsIt) {
    // The insertion escapes values in HTML snippets: markup or an entity in a
    // name is text there, and so in the preview.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"a & b < c", L"[a & b < c]"},
        {L"Tom&amp;Jerry", L"[Tom&amp;Jerry]"},
        {L"<u>Eva</u>", L"[<u>Eva</u>]"},
        {L"x<br>y", L"[x<br>y]"},
    };
    // Each name runs through an HTML and a plain snippet and both must preview alike. In HTML,
    // "Tom&amp;Jerry" is escaped to "Tom&amp;amp;Jerry" first, and turning the markup back into
    // text then yields the name unchanged. Without the escaping it would show as "Tom&Jerry".
    for (const auto& [name, preview] : cases) {
        SnippetVarContext c = FixedContext(false);
        c.computerName = name;
        EXPECT_EQ(korv::SnippetPreviewText(Make(L"T", L"[<b>{Computer}</b>]", L"html"), c), preview);
        EXPECT_EQ(korv::SnippetPreviewText(Make(L"T", L"[{Computer}]"), c), preview) << "plain text as it is";
    }
}

// Index -1 with text 0 stands for no refusal. Otherwise index is the offending snippet, and textId
// is 372 for a missing title or 371 for a shortcut already taken.
struct RefusalCase {
    const char* what;
    std::vector<Snippet> snippets;
    int index;
    int textId;
};

Snippet WithShortcut(const std::wstring& title, const std::wstring& shortcut) {
    Snippet s = Make(title, L"x");
    s.shortcut = shortcut;
    return s;
}

// The snippet's position decides before the kind of problem: in the last case the doubled shortcut
// at 1 wins over the missing title at 2. Within one snippet the title is looked at first.
// Shortcuts compare without regard to case, beyond ASCII too, and the later of two equal ones is
// refused, so the umlaut case gives 2 and not 0.
TEST(FindSnippetRefusal, TheFirstProblemInListOrder) {
    const RefusalCase cases[] = {
        {"nothing wrong", {WithShortcut(L"A", L"a"), WithShortcut(L"B", L"b"), WithShortcut(L"C", L"")}, -1, 0},
        {"an empty list", {}, -1, 0},
        {"empty shortcuts never collide", {WithShortcut(L"A", L""), WithShortcut(L"B", L"")}, -1, 0},
        {"a title-less snippet", {WithShortcut(L"A", L"a"), WithShortcut(L"", L"b")}, 1, 372},
        {"a shortcut in other case: the later one",
         {WithShortcut(L"A", L"\u00c4x"), WithShortcut(L"B", L"b"), WithShortcut(L"C", L"\u00e4X")},
         2,
         371},
        {"the title first within one snippet", {WithShortcut(L"A", L"a"), WithShortcut(L"", L"A")}, 1, 372},
        {"a doubled shortcut before a title-less one",
         {WithShortcut(L"A", L"a"), WithShortcut(L"B", L"A"), WithShortcut(L"", L"")},
         1,
         371},
    };
    for (const RefusalCase& c : cases) {
        const korv::SnippetRefusal r = korv::FindSnippetRefusal(c.snippets);
        EXPECT_EQ(r.index, c.index) << c.what;
        EXPECT_EQ(r.textId, c.textId) << c.what;
    }
}

// The second "B" adds nothing and the empty group is left out, while "a" and "A" remain two
// groups. The result is not sorted.
TEST(SnippetGroupsInUse, DistinctInOrderOfFirstAppearanceAndCaseSensitive) {
    std::vector<Snippet> list(5);
    list[0].group = L"B";
    list[1].group = L"";
    list[2].group = L"a";
    list[3].group = L"B";
    list[4].group = L"A";
    EXPECT_EQ(korv::SnippetGroupsInUse(list), (std::vector<std::wstring>{L"B", L"a", L"A"}));
}

TEST(ParseClearSeconds, WholeNumbersCapped) {
    // The whole text must be digits: a sign, a leading blank or a trailing unit gives 0 and not
    // the number found so far. Leading zeros are allowed. Values over 3600 become 3600, and so
    // does the twenty-digit one, which must not wrap around in a 32-bit or 64-bit integer.
    const std::pair<const wchar_t*, uint32_t> cases[] = {
        {L"", 0},    {L"0", 0},  {L"30", 30}, {L"3600", 3600}, {L"3601", 3600},
        {L"007", 7}, {L"-5", 0}, {L" 5", 0},  {L"5s", 0},      {L"99999999999999999999", 3600},
    };
    for (const auto& [text, seconds] : cases)
        EXPECT_EQ(korv::ParseClearSeconds(text), seconds) << testing::PrintToString(std::wstring(text));
}

}  // namespace
