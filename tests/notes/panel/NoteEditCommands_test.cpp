/*
 * Checks the note editor's edit functions without a window. A string with caret or selection marks
 * becomes an EditorState, the function under test answers with an EditorEdit, and the edit is
 * applied here and turned back into a marked string, so one comparison covers text and selection
 * together. Flags that a marked string can't show, such as consumed, swallowNext and change, get
 * checks of their own. The tests towards the end cover functions that work on whole text, zoom
 * values, key codes and characters.
 */
#include "notes/panel/NoteEditCommands.h"

#include "fw/Win32.h"

#include <gtest/gtest.h>

#include <functional>

using korv::EditorEdit;
using korv::EditorKeyAction;
using korv::EditorState;

namespace {

// "|" marks the caret, "{" and "}" a selection; "\n" ends lines.
EditorState Parse(const std::wstring& marked) {
    EditorState s;
    int start = -1;
    int end = -1;
    for (wchar_t c : marked) {
        // The position counts the unmarked text so far, so marks take up no room: "a {word }b"
        // gives start 2 and end 7.
        const int at = static_cast<int>(s.text.size());
        if (c == L'|') {
            start = end = at;
        } else if (c == L'{') {
            start = at;
        } else if (c == L'}') {
            end = at;
        } else {
            s.text += c;
        }
    }
    // Without a mark both ends become 0; a "{" with no "}" gives a caret at the start mark.
    s.selStart = start < 0 ? 0 : start;
    s.selEnd = end < 0 ? s.selStart : end;
    return s;
}

// The inverse of Parse, so the result can be compared with a marked string. An empty selection is
// shown as a caret.
std::wstring Show(const EditorState& s) {
    std::wstring out = s.text;
    if (s.selStart == s.selEnd) {
        out.insert(static_cast<size_t>(s.selStart), L"|");
    } else {
        // The end mark goes in first, because inserting at the start would push the end one place
        // to the right. "a word b" with 2 and 6 gives "a {word} b".
        out.insert(static_cast<size_t>(s.selEnd), L"}");
        out.insert(static_cast<size_t>(s.selStart), L"{");
    }
    return out;
}

// The state after an edit, as the editor shows it.
EditorState ApplyEdit(const EditorState& state, const EditorEdit& edit) {
    // An edit without a change keeps the old selection too; its other fields are not read.
    if (!edit.change) return state;
    EditorState out;
    out.text = state.text.substr(0, static_cast<size_t>(edit.start)) + edit.text +
               state.text.substr(static_cast<size_t>(edit.end));
    // These are positions in the new text, not offsets into the inserted part, so they are taken
    // over as they are.
    out.selStart = edit.selStart;
    out.selEnd = edit.selEnd;
    return out;
}

struct Case {
    std::wstring before;
    std::wstring after;  // the same text when nothing changes
};

// The failure message adds the input, because different cases can expect the same result.
void ExpectEdits(const std::vector<Case>& cases, const std::function<EditorEdit(const EditorState&)>& run) {
    for (const Case& c : cases) {
        const EditorState before = Parse(c.before);
        const EditorEdit edit = run(before);
        EXPECT_EQ(Show(ApplyEdit(before, edit)), c.after) << testing::PrintToString(c.before);
    }
}

}  // namespace

// The level goes from none to 1, 2, 3 and back to none, while levels 4 to 6 drop straight to none.
// Hashes count as a heading when they start the line, number at most six and are followed by a
// blank or the line end; otherwise "# " goes in front of what is there. The caret or selection
// ends up as a caret at the end of the line.
TEST(NoteEditCommands, HeadingCyclesTheLineOfTheCaret) {
    ExpectEdits(
        {
            {L"a\nTi|tle\nb", L"a\n# Title|\nb"},
            {L"# Title|", L"## Title|"},
            {L"## Ti{tl}e", L"### Title|"},
            {L"### Title|", L"Title|"},
            {L"#### Four|", L"Four|"},
            {L"###### Six|", L"Six|"},
            {L"####### Seven|", L"# ####### Seven|"},
            {L"#hashtag|", L"# #hashtag|"},
            {L"#|", L"## |"},
            {L"|", L"# |"},
            {L" # indented|", L"#  # indented|"},
        },
        [](const EditorState& s) { return korv::FormatCommandEdit(s, korv::kCmdHeading); });
}

TEST(NoteEditCommands, BoldAndItalicWrapAndUnwrap) {
    const auto bold = [](const EditorState& s) { return korv::FormatCommandEdit(s, korv::kCmdBold); };
    const auto italic = [](const EditorState& s) { return korv::FormatCommandEdit(s, korv::kCmdItalic); };
    // Blanks at the end of the selection stay outside the marks, and a selection of blanks alone
    // gets an empty pair in front of it. Unwrapping needs something between the marks: four stars
    // are wrapped again, five leave the middle one.
    ExpectEdits(
        {
            {L"a {word }b", L"a **{word}** b"},
            {L"a {**word**}b", L"a {word}b"},
            {L"x|y", L"x**|**y"},
            {L"x{ \t}y", L"x**|** \ty"},
            {L"{****}", L"**{****}**"},
            {L"{*****}", L"{*}"},
            {L"{two words\t\t}", L"**{two words}**\t\t"},
        },
        bold);
    // A single star must not be mistaken for half of a bold mark, so "**word**" is wrapped in
    // another pair instead of losing its outer stars. "*w*" is the shortest text that unwraps
    // here.
    ExpectEdits(
        {
            {L"{**word**}", L"*{**word**}*"},
            {L"{*word*}", L"{word}"},
            {L"{*w*}", L"{w}"},
            {L"{**}", L"*{**}*"},
            {L"a|", L"a*|*"},
            {L"{line\nnext}", L"*{line\nnext}*"},
        },
        italic);
}

TEST(NoteEditCommands, LinkMarkup) {
    ExpectEdits(
        {
            {L"see {word} now", L"see [word]({https://}) now"},
            {L"{https://x.org }", L"[{Link}](https://x.org)"},
            {L"{www.x.org}", L"[{Link}](www.x.org)"},
            {L"{mailto:a@b}", L"[{Link}](mailto:a@b)"},
            {L"{file:///C:/a}", L"[{Link}](file:///C:/a)"},
            {L"{HTTPS://x}", L"[HTTPS://x]({https://})"},
            {L"|", L"[{Text}](https://)"},
            {L"{ \t}", L"[{Text}](https://)"},
            {L"{C:\\Temp\\a.txt}", L"[C:\\Temp\\a.txt]({https://})"},
        },
        [](const EditorState& s) { return korv::FormatCommandEdit(s, korv::kCmdLink); });
}

TEST(NoteEditCommands, ListCommandsOnSelectedLines) {
    // Binds a command number, so that the three list commands can share ExpectEdits.
    const auto list = [](int command) {
        return [command](const EditorState& s) { return korv::FormatCommandEdit(s, command); };
    };
    // The numbers are removed when the non-blank lines are numbered already; a mix such as "- a"
    // and "3) b" is renumbered from 1 instead. Blank lines between items keep their place and use
    // up no number. A selection that ends at the start of a line leaves that line out, which is
    // why "c" stays plain.
    ExpectEdits(
        {
            {L"{a\nb\nc}", L"{1. a\n2. b\n3. c}"},
            {L"{1. a\n2. b\n3. c}", L"{a\nb\nc}"},
            {L"{a\n\nb}", L"{1. a\n\n2. b}"},
            {L"{a\n  \nb}", L"{1. a\n  \n2. b}"},
            {L"{4) a\n9. b}", L"{a\nb}"},
            {L"{- a\n3) b}", L"{1. a\n2. b}"},
            {L"x|y", L"1. xy|"},
            {L"{a\nb\n}c", L"{1. a\n2. b}\nc"},
            {L"{\n}", L"{1. }\n"},
        },
        list(korv::kCmdNumberedList));
    // Removing the boxes keeps the indent, so the nested "b" stays two blanks in.
    ExpectEdits(
        {
            {L"{1. a\n2. b}", L"{- [ ] a\n- [ ] b}"},
            {L"{- [x] a\n  - [ ] b}", L"{a\n  b}"},
            {L"pre|", L"- [ ] pre|"},
        },
        list(korv::kCmdCheckList));
    // A task line does not count as a plain bullet, so the first case strips the box and keeps the
    // dash. A new marker goes to column 0, in front of existing blanks, while removing one leaves
    // the indent alone.
    ExpectEdits(
        {
            {L"{- [x] done\n- b}", L"{- done\n- b}"},
            {L"{- a\n* b\n+ c}", L"{a\nb\nc}"},
            {L"  two| blanks", L"-   two blanks|"},
            {L"  - in|dented", L"  indented|"},
            {L"|", L"- |"},
        },
        list(korv::kCmdBulletList));
}

// A new item repeats the indent and the marker style, counts a number up by one and starts with an
// open box even after a done task. Enter on an item without text removes the whole marker and so
// ends the list. A caret before or inside the marker, or a selection, is left to the control.
// Numbers have at most nine digits: 999999999 still continues, but a ten-digit number makes a
// plain line.
TEST(NoteEditCommands, EnterContinuesAndEndsLists) {
    ExpectEdits(
        {
            {L"  3) item|", L"  3) item\n  4) |"},
            {L"- [x] done|", L"- [x] done\n- [ ] |"},
            {L"* [ ] open|", L"* [ ] open\n* [ ] |"},
            {L"+ a|b", L"+ a\n+ |b"},
            {L"x\n- |\ny", L"x\n|\ny"},
            {L"- [ ]  |", L"|"},
            {L"1. \t|", L"|"},
            {L"|- item", L"|- item"},
            {L"-| item", L"-| item"},
            {L"- |item", L"- \n- |item"},
            {L"plain|", L"plain|"},
            {L"- {it}em", L"- {it}em"},
            {L"999999999. x|", L"999999999. x\n1000000000. |"},
            {L"1234567890. x|", L"1234567890. x|"},
            {L"\t- tab|", L"\t- tab\n\t- |"},
        },
        korv::EnterKeyEdit);
    // An Enter that is not consumed must reach the control, so its character must not be swallowed
    // either.
    const EditorEdit plain = korv::EnterKeyEdit(Parse(L"plain|"));
    EXPECT_FALSE(plain.consumed);
    EXPECT_FALSE(plain.swallowNext);
    const EditorEdit list = korv::EnterKeyEdit(Parse(L"- a|"));
    EXPECT_TRUE(list.consumed);
    EXPECT_TRUE(list.swallowNext);
}

TEST(NoteEditCommands, TabIndentsAndOutdentsListLines) {
    const auto tab = [](const EditorState& s) { return korv::TabKeyEdit(s, false); };
    const auto shiftTab = [](const EditorState& s) { return korv::TabKeyEdit(s, true); };
    // Two blanks go in front of list lines and plain lines in between stay put. The caret moves
    // with its text: in "1. |n" from 3 to 5.
    ExpectEdits(
        {
            {L"{- a\nplain\n- b}", L"{  - a\nplain\n  - b}"},
            {L"- a|", L"  - a|"},
            {L"x\n{- a\n}- b", L"x\n{  - a}\n- b"},
            {L"1. |n", L"  1. |n"},
        },
        tab);
    // One step takes away a tab or up to two blanks, so three blanks leave one and a single blank
    // leaves none.
    ExpectEdits(
        {
            {L"\t- a|", L"- a|"},
            {L"   - a|", L" - a|"},
            {L" - |a", L"- |a"},
            {L"  - a\n{  - b\n  - c}", L"  - a\n{- b\n- c}"},
            {L"|- a", L"|- a"},
            {L"\t\t- a|", L"\t- a|"},
        },
        shiftTab);
    const EditorEdit plain = korv::TabKeyEdit(Parse(L"plain|"), false);
    EXPECT_FALSE(plain.consumed);
    // Nothing is left to outdent, yet the key is consumed; otherwise the control would act on the
    // Tab.
    const EditorEdit stuck = korv::TabKeyEdit(Parse(L"- a|"), true);
    EXPECT_TRUE(stuck.consumed);
    EXPECT_TRUE(stuck.swallowNext);
    EXPECT_FALSE(stuck.change);
}

TEST(NoteEditCommands, TaskToggles) {
    // An upper-case X counts as done. "[]" without a character inside is no box, while a box with
    // no text after it is one.
    ExpectEdits({{L"- [ ] a|", L"- [x] a|"},
                 {L"- [X] a|", L"- [ ] a|"},
                 {L"  * [x]|", L"  * [ ]|"},
                 {L"x\n- [ ] {b}", L"x\n- [x] {b}"},
                 {L"- [] a|", L"- [] a|"},
                 {L"plain|", L"plain|"}},
                korv::TaskLineToggleEdit);
    EXPECT_TRUE(korv::TaskLineToggleEdit(Parse(L"plain|")).consumed);
    const EditorState s = Parse(L"- [ ] a\n- [x] {b}");
    // The second line starts at 8, so 11 is the character inside its box, and 3 is the one inside
    // the first. The text is 15 long, which puts 17 past its end.
    EXPECT_EQ(Show(ApplyEdit(s, korv::TaskToggleEdit(s, 11))), L"- [ ] a\n- [ ] {b}");
    EXPECT_EQ(Show(ApplyEdit(s, korv::TaskToggleEdit(s, 3))), L"- [x] a\n- [x] {b}");
    EXPECT_FALSE(korv::TaskToggleEdit(s, 17).change);
    EXPECT_FALSE(korv::TaskToggleEdit(s, -1).change);
}

TEST(NoteEditCommands, MoveAndRemoveCompletedTasks) {
    const std::wstring text =
        L"- [x] A\n- [ ] B\n- [x] C\n  - [ ] C1\n\n```\n- [x] code\n- [ ] kept\n```\n"
        L"- [x] D\n- [ ] E";
    // Done tasks move behind the open ones of their own run and keep their order, A before C. The
    // open subtask C1 travels with its done parent, and lines inside the fence are not treated as
    // tasks.
    EXPECT_EQ(korv::MoveDoneTasksDown(text),
              L"- [ ] B\n- [x] A\n- [x] C\n  - [ ] C1\n\n```\n- [x] code\n- [ ] kept\n"
              L"```\n- [ ] E\n- [x] D");
    // C1 goes as well, because a done parent is removed together with its subtasks.
    EXPECT_EQ(korv::RemoveDoneTasks(text), L"- [ ] B\n\n```\n- [x] code\n- [ ] kept\n```\n- [ ] E");
    // A plain line ends a run; an open parent keeps its done subtask.
    EXPECT_EQ(korv::MoveDoneTasksDown(L"- [x] a\nnote\n- [ ] b\n  - [x] b1\n- [x] c"),
              L"- [x] a\nnote\n- [ ] b\n  - [x] b1\n- [x] c");
    EXPECT_EQ(korv::RemoveDoneTasks(L"- [ ] b\n  - [x] b1\n- [x] c\n\t- [ ] c1"), L"- [ ] b\n  - [x] b1");

    // Grouping goes by relative indent: the first line starts a group even though it is indented,
    // the deeper one joins it, and the shallower third line opens the next. The first line of a
    // group decides whether it is done.
    const std::vector<korv::TaskGroup> groups = korv::GroupListRuns({L"  - [x] a", L"    - [ ] a1", L"- [ ] b"});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_TRUE(groups[0].done);
    EXPECT_EQ(groups[0].lines.size(), 2u);
    EXPECT_FALSE(groups[1].done);

    // False moves the done tasks down, true removes them.
    ExpectEdits({{L"- [x] a\n- [ ] b|", L"- [ ] b\n- [x] a|"}, {L"- [ ] open|", L"- [ ] open|"}},
                [](const EditorState& s) { return korv::TaskCommandEdit(s, false); });
    // The old position is cut to the new length: the caret at 15 lands at 7, the end of the
    // remaining line.
    ExpectEdits({{L"- [ ] b\n- [x] a|", L"- [ ] b|"}, {L"- [x] a\n- [ ] {b}", L"- [ ] b|"}},
                [](const EditorState& s) { return korv::TaskCommandEdit(s, true); });
    EXPECT_FALSE(korv::TaskCommandEdit(Parse(L"- [ ] open|"), true).change);
}

TEST(NoteEditCommands, ZoomSteps) {
    // Results stay within 50 to 300, so 295 + 10 gives 300. Step 0 means back to 100, not "no
    // change".
    const struct {
        int zoom, step, after;
    } cases[] = {{100, 10, 110}, {295, 10, 300}, {300, 10, 300}, {55, -10, 50},
                 {50, -10, 50},  {230, 0, 100},  {100, -10, 90}};
    for (const auto& c : cases)
        EXPECT_EQ(korv::ZoomAfterStep(c.zoom, c.step), c.after) << c.zoom << " " << c.step;
}

TEST(NoteEditCommands, EditorKeyMap) {
    using A = EditorKeyAction;
    // An empty action leaves the key to the control. For kTab the number is 1 with Shift, for
    // kZoom it is the step. Ctrl with Alt maps to nothing, because Windows reports AltGr that way.
    // kSwallow covers Ctrl keys the rich edit control would take as formatting shortcuts of its
    // own, such as Ctrl+E for centring.
    const struct {
        unsigned key;
        bool ctrl, shift, alt;
        EditorKeyAction action;
    } cases[] = {
        {VK_RETURN, false, false, false, {A::kEnter, 0}},
        {VK_RETURN, false, true, false, {}},
        {VK_RETURN, true, false, false, {A::kToggleTask, 0}},
        {VK_RETURN, true, true, false, {}},
        {VK_RETURN, false, false, true, {}},
        {VK_TAB, false, false, false, {A::kTab, 0}},
        {VK_TAB, false, true, false, {A::kTab, 1}},
        {VK_TAB, true, false, false, {}},
        {'7', true, true, false, {A::kFormat, 14}},
        {'8', true, true, false, {A::kFormat, 13}},
        {'9', true, true, false, {A::kFormat, 15}},
        {'B', true, true, false, {}},
        {'B', true, false, false, {A::kFormat, 11}},
        {'I', true, false, false, {A::kFormat, 12}},
        {'K', true, false, false, {A::kFormat, 16}},
        {'K', true, false, true, {}},
        {'F', true, false, false, {A::kFind, 0}},
        {'N', true, false, false, {A::kNewNote, 0}},
        {'0', true, false, false, {A::kZoom, 0}},
        {VK_NUMPAD0, true, false, false, {A::kZoom, 0}},
        {VK_OEM_PLUS, true, false, false, {A::kZoom, 10}},
        {VK_ADD, true, false, false, {A::kZoom, 10}},
        {VK_OEM_MINUS, true, false, false, {A::kZoom, -10}},
        {VK_SUBTRACT, true, false, false, {A::kZoom, -10}},
        {'1', true, false, false, {A::kSwallow, 0}},
        {'2', true, false, false, {A::kSwallow, 0}},
        {'5', true, false, false, {A::kSwallow, 0}},
        {'E', true, false, false, {A::kSwallow, 0}},
        {'J', true, false, false, {A::kSwallow, 0}},
        {'L', true, false, false, {A::kSwallow, 0}},
        {'R', true, false, false, {A::kSwallow, 0}},
        {'U', true, false, false, {A::kSwallow, 0}},
        {'3', true, false, false, {}},
        {'C', true, false, false, {}},
        {'B', false, false, false, {}},
        {VK_F6, false, false, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(korv::ClassifyEditorKey(c.key, c.ctrl, c.shift, c.alt), c.action)
            << c.key << " ctrl " << c.ctrl << " shift " << c.shift << " alt " << c.alt;
}

TEST(NoteEditCommands, SwallowedCharacters) {
    // The flag is passed by reference and is good for one character: the first Enter is dropped
    // and clears it, so the second gets through.
    bool flag = true;
    EXPECT_TRUE(korv::SwallowEditorChar(L'\r', false, flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(korv::SwallowEditorChar(L'\r', false, flag));
    flag = true;
    EXPECT_TRUE(korv::SwallowEditorChar(L'\t', false, flag));
    flag = true;
    // Another character passes but still clears the flag, so that a later Enter or Tab isn't lost.
    EXPECT_FALSE(korv::SwallowEditorChar(L'a', false, flag));
    EXPECT_FALSE(flag);
    // Ctrl+B gives 2, Ctrl+K 11; Ctrl+H (backspace), Ctrl+I (tab) and Ctrl+M (CR) stay.
    for (wchar_t c : {L'\x02', L'\x0B', L'\x01', L'\x1F', L'\x0A'})
        EXPECT_TRUE(korv::SwallowEditorChar(c, true, flag)) << static_cast<int>(c);
    for (wchar_t c : {L'\x08', L'\x09', L'\x0D', L' ', L'a'})
        EXPECT_FALSE(korv::SwallowEditorChar(c, true, flag)) << static_cast<int>(c);
    EXPECT_FALSE(korv::SwallowEditorChar(L'\x02', false, flag));
}
