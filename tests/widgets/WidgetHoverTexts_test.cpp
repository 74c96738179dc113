// The hints of widget buttons by kind and command, and of snippet rows. Texts
// are compared with the text table, so the UI language does not matter.
#include "widgets/WidgetHoverTexts.h"

#include "core/Texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring T(int n) { return korv::Tr(n); }

// A command number has a meaning only together with its kind: 2 is T(110) with a key for the
// stopwatch, T(162) with a key for the agenda and nothing for windows. For the mirror's command 1,
// paused swaps T(107) for T(137) and keeps the key.
TEST(WidgetButtonHoverText, ByKindAndCommand) {
    struct Case {
        const wchar_t* kind;
        int command;
        bool paused;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"countdown", 3, false, T(274)},
        {L"stopwatch", 3, false, T(111) + L" (R)"},
        {L"stopwatch", 2, false, T(110) + L" (L)"},
        {L"countdown", 7, false, T(278)},
        {L"mirror", 1, false, T(107) + L" (" + T(189) + L")"},
        {L"mirror", 1, true, T(137) + L" (" + T(189) + L")"},
        {L"mirror", 4, false, T(139) + L" (I)"},
        {L"mirror", 11, false, T(750)},
        {L"mirror", 9, false, L""},
        {L"agenda", 5, false, T(164) + L" (" + T(190) + L")"},
        {L"agenda", 2, false, T(162) + L" (W)"},
        {L"windows", 1, false, T(941)},
        {L"windows", 2, false, L""},
        {L"html", 100, false, L""},
        {L"clock", 1, false, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::WidgetButtonHoverText(c.kind, c.command, c.paused), c.expected) << c.command;
}

// The limit is 400 characters: 401 become 400 and an ellipsis, while exactly 400 stay whole. With
// the last argument true the hint is T(379) alone and the snippet's own text does not appear.
// Keywords follow after a blank line.
TEST(SnippetHoverText, LongTextsAreCutAndKeywordsFollow) {
    const std::wstring text(401, L'x');
    EXPECT_EQ(korv::SnippetHoverText(text, L"", false), std::wstring(400, L'x') + L"\u2026");
    EXPECT_EQ(korv::SnippetHoverText(std::wstring(400, L'y'), L"", false), std::wstring(400, L'y'));
    EXPECT_EQ(korv::SnippetHoverText(L"secret", L"", true), T(379));
    EXPECT_EQ(korv::SnippetHoverText(L"Gruss", L"mail, work", false), L"Gruss\n\n" + T(406) + L" mail, work");
}

}  // namespace
