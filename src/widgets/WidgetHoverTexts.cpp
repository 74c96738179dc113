/*
 * Picks a hint's text number from the widget's kind and the button's command, and adds the
 * shortcut in brackets where there is one. The kind is decided first and selects one switch, so a
 * command is looked up only among those of its own kind. Unknown kinds and commands give an empty
 * string, which means no hint.
 */
#include "widgets/WidgetHoverTexts.h"

#include "areahost/AreaCommandIds.h"
#include "core/Texts.h"

namespace korv {

using namespace area;

namespace {

constexpr size_t kSnippetHintLength = 400;

std::wstring T(int number) { return Tr(number); }

// The key is appended as given and not looked up in the text table, so L stays L in every
// language.
std::wstring WithKey(int text, const wchar_t* key) { return T(text) + L" (" + key + L")"; }

std::wstring StopwatchText(const std::wstring& kind, int command) {
    switch (command) {
        case kTimerWidgetStartStop:
            return T(121);
        case kTimerWidgetLap:
            return WithKey(110, L"L");
        case kTimerWidgetReset:
            // A countdown's reset has a text of its own and names no key; the stopwatch's names R.
            return kind == L"countdown" ? T(274) : WithKey(111, L"R");
        case kCountdownRestart:
            return T(275);
        case kCountdownStopAlarm:
            return T(276);
        case kCountdownSetTime:
            return T(277);
        case kCountdownSettings:
            return T(278);
        default:
            return {};
    }
}

std::wstring MirrorText(int command, bool paused) {
    // This key's name comes from the text table, unlike the single letters. Start and pause share
    // it.
    const std::wstring space = L" (" + T(189) + L")";
    switch (command) {
        case kMirrorStart:
            // The same command carries another text while the mirror is paused.
            return T(paused ? 137 : 107) + space;
        case kMirrorPause:
            return T(109) + space;
        case kMirrorStop:
            return T(108);
        case kMirrorDifferences:
            return WithKey(139, L"I");
        case kMirrorRunDeletions:
            return T(614);
        case kMirrorDiscardDeletions:
            return T(615);
        case kMirrorSyncAll:
            return T(656);
        case kMirrorHistory:
            return T(669);
        case kMirrorCompare:
            return T(750);
        default:
            return {};
    }
}

std::wstring AgendaText(int command) {
    switch (command) {
        case kAgendaDay:
            return WithKey(161, L"T");
        case kAgendaWeek:
            return WithKey(162, L"W");
        case kAgendaMonth:
            return WithKey(163, L"M");
        case kAgendaPrevious:
            return T(193);
        case kAgendaToday:
            return T(164) + L" (" + T(190) + L")";
        case kAgendaNext:
            return T(194);
        default:
            return {};
    }
}

}  // namespace

std::wstring WidgetButtonHoverText(const std::wstring& kind, int command, bool mirrorPaused) {
    if (kind == L"stopwatch" || kind == L"countdown") return StopwatchText(kind, command);
    if (kind == L"mirror") return MirrorText(command, mirrorPaused);
    if (kind == L"agenda") return AgendaText(command);
    // This is the one command of a windows area with a hint.
    if (kind == L"windows" && command == kWindowsNewDesktop) return T(941);
    return {};
}

std::wstring SnippetHoverText(const std::wstring& text, const std::wstring& keywords, bool isProtected) {
    // The text of a protected snippet never enters the hint; its keywords are still added below.
    std::wstring hint = isProtected ? T(379) : text;
    // A text of 450 characters becomes 400 and the ellipsis, 401 in all; one of exactly 400 stays
    // whole. The cut comes before the keywords are added, so they are not shortened.
    if (!isProtected && hint.size() > kSnippetHintLength) hint = hint.substr(0, kSnippetHintLength) + L"\u2026";
    if (!keywords.empty()) hint += L"\n\n" + T(406) + L" " + keywords;
    return hint;
}

}  // namespace korv
