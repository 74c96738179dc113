/*
 * Computes the editor's Markdown edits from text and a selection, without touching a window. The
 * functions that return an EditorEdit widen the selection to whole lines where the command needs
 * it, hand that piece to a string helper such as ToggleListBlock or ListContinuation, and turn the
 * answer back into positions of the whole text. A default EditorEdit means the key is not
 * consumed. The swallowNext flag set by the Enter and Tab edits is what SwallowEditorChar later
 * tests and clears.
 */
#include "notes/panel/NoteEditCommands.h"

#include "fw/Win32.h"
#include "notes/store/MarkdownLines.h"

#include <algorithm>

namespace korv {

namespace {

bool IsBlankOrTab(wchar_t c) { return c == L' ' || c == L'\t'; }
int Size(const std::wstring& s) { return static_cast<int>(s.size()); }

bool IsBlankLine(const std::wstring& line) { return std::all_of(line.begin(), line.end(), IsBlankOrTab); }

bool IsListLine(const std::wstring& line) { return ParseListLine(line).kind != ListLineInfo::kNone; }

bool IsTaskLine(const std::wstring& line) { return ParseListLine(line).kind == ListLineInfo::kTask; }

// The lines a list command or Tab touches: a selection that ends right after
// an LF does not take the line after it.
std::pair<int, int> TouchedLines(const std::wstring& text, int s, int e) {
    if (s != e && e > 0 && text[static_cast<size_t>(e - 1)] == L'\n') --e;
    return {LineStartAt(text, s), LineEndAt(text, std::max(s, e))};
}

// Afterwards 0 <= selStart <= selEnd <= text size, which the substr calls of the callers rely on.
// Positions 9 and 2 in a text of five characters become 2 and 5.
EditorState Clamped(const EditorState& state) {
    EditorState c = state;
    const int n = Size(c.text);
    c.selStart = std::clamp(c.selStart, 0, n);
    c.selEnd = std::clamp(c.selEnd, 0, n);
    if (c.selStart > c.selEnd) std::swap(c.selStart, c.selEnd);
    return c;
}

EditorEdit Replace(int start, int end, std::wstring text, int selStart, int selEnd) {
    EditorEdit edit;
    edit.consumed = true;
    edit.change = true;
    edit.start = start;
    edit.end = end;
    edit.text = std::move(text);
    edit.selStart = selStart;
    edit.selEnd = selEnd;
    return edit;
}

EditorEdit ReplaceBlock(int start, int end, std::wstring text, bool selectAll) {
    const int after = start + Size(text);
    return Replace(start, end, std::move(text), selectAll ? start : after, after);
}

std::wstring ListMarker(int mode, int number) {
    switch (mode) {
        case ListLineInfo::kOrdered:
            return std::to_wstring(number) + L". ";
        case ListLineInfo::kTask:
            return L"- [ ] ";
        default:
            return L"- ";
    }
}

// Flushing a run of task lines: the groups that are not done, then the done
// ones unless they are dropped.
void FlushRun(std::vector<std::wstring>& run, std::vector<std::wstring>& out, bool dropDone) {
    if (run.empty()) return;
    const std::vector<TaskGroup> groups = GroupListRuns(run);
    for (const TaskGroup& g : groups)
        if (!g.done) out.insert(out.end(), g.lines.begin(), g.lines.end());
    if (!dropDone)
        for (const TaskGroup& g : groups)
            if (g.done) out.insert(out.end(), g.lines.begin(), g.lines.end());
    run.clear();
}

// Collects neighbouring task lines into a run and writes it out, sorted, when another line or the
// end of the text closes it, so tasks do not cross a paragraph or code block. "- [x] a", "- [ ]
// b", "text" becomes b, a, text.
std::wstring SortDoneTasks(const std::wstring& text, bool dropDone) {
    std::vector<std::wstring> run;
    std::vector<std::wstring> out;
    bool inFence = false;
    for (const std::wstring& line : SplitTextLines(text)) {
        const bool fence = IsCodeFenceLine(line);
        if (fence) inFence = !inFence;
        if (!fence && !inFence && IsTaskLine(line)) {
            run.push_back(line);
            continue;
        }
        FlushRun(run, out, dropDone);
        out.push_back(line);
    }
    FlushRun(run, out, dropDone);
    return JoinTextLines(out);
}

}  // namespace

int LineStartAt(const std::wstring& text, int pos) {
    if (pos <= 0) return 0;
    // The search begins one before pos, so an LF at pos counts as the end of this line and not as
    // the start of the next: in "ab\ncd", position 2 gives 0 and position 3 gives 3.
    const size_t lf = text.rfind(L'\n', static_cast<size_t>(pos - 1));
    return lf == std::wstring::npos ? 0 : static_cast<int>(lf) + 1;
}

int LineEndAt(const std::wstring& text, int pos) {
    const size_t lf = text.find(L'\n', static_cast<size_t>(std::max(0, pos)));
    return lf == std::wstring::npos ? Size(text) : static_cast<int>(lf);
}

// Steps through plain, "# ", "## ", "### " and back to plain; levels 4 to 6 also go straight to
// plain. Hashes without a blank after them, or more than six, are ordinary text, so "#x" becomes
// "# #x".
std::wstring CycleHeadingLevel(const std::wstring& line) {
    int n = 0;
    while (n < Size(line) && line[static_cast<size_t>(n)] == L'#')
        ++n;
    int level = 0;
    std::wstring body = line;
    if (n >= 1 && n <= 6 && (n == Size(line) || line[static_cast<size_t>(n)] == L' ')) {
        level = n;
        // For a line of hashes alone, such as "##", n + 1 lies past the end and substr would throw
        // without the limit.
        body = line.substr(std::min(line.size(), static_cast<size_t>(n) + 1));
    }
    if (level >= 3) return body;
    return std::wstring(static_cast<size_t>(level) + 1, L'#') + L" " + body;
}

// Works on the selection without its trailing blanks, because Markdown does not close emphasis
// after a blank: "bold " with "**" gives "**bold** " and selects 2 to 6. A selection of blanks or
// nothing gets an empty marker pair with the caret inside.
EditResult ToggleWrapMarker(const std::wstring& selected, const std::wstring& marker) {
    const int h = Size(marker);
    size_t coreLength = selected.size();
    while (coreLength > 0 && IsBlankOrTab(selected[coreLength - 1]))
        --coreLength;
    const std::wstring core = selected.substr(0, coreLength);
    const std::wstring tail = selected.substr(coreLength);
    if (core.empty()) return {marker + marker + selected, h, h};
    const int c = Size(core);
    const bool wrapped = c > 2 * h && core.compare(0, marker.size(), marker) == 0 &&
                         core.compare(core.size() - marker.size(), marker.size(), marker) == 0;
    // "*" on "**bold**" wraps once more: italic on bold text.
    if (wrapped && !(h == 1 && core[1] == marker[0])) {
        const std::wstring inner = core.substr(marker.size(), core.size() - 2 * marker.size());
        return {inner + tail, 0, Size(inner)};
    }
    return {marker + core + marker + tail, h, h + c};
}

EditResult MakeLinkMarkup(const std::wstring& selected) {
    std::wstring t = selected;
    while (!t.empty() && IsBlankOrTab(t.back()))
        t.pop_back();
    if (t.empty()) return {L"[Text](https://)", 1, 5};
    for (const wchar_t* scheme : {L"http://", L"https://", L"www.", L"mailto:", L"file:"})
        if (t.rfind(scheme, 0) == 0) return {L"[Link](" + t + L")", 1, 5};
    const int at = Size(t) + 3;
    return {L"[" + t + L"](https://)", at, at + 8};
}

std::wstring ToggleListBlock(const std::wstring& block, int mode) {
    std::vector<std::wstring> lines = SplitTextLines(block);
    const bool several = lines.size() > 1;
    std::vector<size_t> looked;
    // Blank lines among several are left alone, but a single blank line takes a marker, which is
    // how a list is started on an empty line.
    for (size_t i = 0; i < lines.size(); ++i)
        if (!(several && IsBlankLine(lines[i]))) looked.push_back(i);
    if (looked.empty()) return block;
    // One line of another kind is enough to set the marker on all the lines looked at; a mixed
    // block thus becomes uniform first and loses its markers on the next call.
    const bool remove =
        std::all_of(looked.begin(), looked.end(), [&](size_t i) { return ParseListLine(lines[i]).kind == mode; });
    int number = 0;
    for (size_t i : looked) {
        const std::wstring& line = lines[i];
        const ListLineInfo info = ParseListLine(line);
        const bool list = info.kind != ListLineInfo::kNone;
        const std::wstring indent = list ? line.substr(0, static_cast<size_t>(info.markerColumn)) : std::wstring();
        const std::wstring rest = list ? line.substr(static_cast<size_t>(info.textColumn)) : line;
        lines[i] = remove ? indent + rest : indent + ListMarker(mode, ++number) + rest;
    }
    return JoinTextLines(lines);
}

ListContinuationResult ListContinuation(const std::wstring& line, int caretColumn) {
    const ListLineInfo info = ParseListLine(line);
    ListContinuationResult r;
    // With the caret inside the marker or the indent, Enter is left to the control, which breaks
    // the line there.
    if (info.kind == ListLineInfo::kNone || caretColumn < info.textColumn) return r;
    r.handled = true;
    // Enter on an item without text ends the list: the caller clears the line in place of adding
    // another marker.
    if (info.empty) {
        r.clearLine = true;
        return r;
    }
    r.prefix = line.substr(0, static_cast<size_t>(info.markerColumn));
    switch (info.kind) {
        case ListLineInfo::kBullet:
            r.prefix += std::wstring(1, info.marker) + L" ";
            break;
        case ListLineInfo::kTask:
            r.prefix += std::wstring(1, info.marker) + L" [ ] ";
            break;
        default:
            // Added in long long so that the largest int does not overflow; the line's own marker
            // follows, so "9." is continued with "10. ".
            r.prefix += std::to_wstring(static_cast<long long>(info.number) + 1) + info.marker + L" ";
            break;
    }
    return r;
}

// Outdenting undoes one step: a leading tab, or up to two blanks, so a line with one blank loses
// just that one.
std::wstring IndentListLine(const std::wstring& line, bool indent) {
    if (!IsListLine(line)) return line;
    if (indent) return L"  " + line;
    if (!line.empty() && line[0] == L'\t') return line.substr(1);
    size_t n = 0;
    while (n < 2 && n < line.size() && line[n] == L' ')
        ++n;
    return line.substr(n);
}

std::vector<TaskGroup> GroupListRuns(const std::vector<std::wstring>& taskLines) {
    std::vector<TaskGroup> groups;
    if (taskLines.empty()) return groups;
    // The first line sets the base indent. Deeper lines join the group before them; one at the
    // base or further left starts a new group. Columns 0, 2, 0 give two groups, of two lines and
    // one.
    const int base = ParseListLine(taskLines.front()).markerColumn;
    for (const std::wstring& line : taskLines) {
        const ListLineInfo info = ParseListLine(line);
        // The head line alone decides whether the group is done, so nested boxes travel with it
        // whatever their own state.
        if (groups.empty() || info.markerColumn <= base) groups.push_back({{}, info.done});
        groups.back().lines.push_back(line);
    }
    return groups;
}

std::wstring MoveDoneTasksDown(const std::wstring& text) { return SortDoneTasks(text, false); }

std::wstring RemoveDoneTasks(const std::wstring& text) { return SortDoneTasks(text, true); }

EditorEdit FormatCommandEdit(const EditorState& state, int command) {
    const EditorState st = Clamped(state);
    const std::wstring& text = st.text;
    const int s = st.selStart;
    const int e = st.selEnd;
    switch (command) {
        case kCmdHeading: {
            const int ls = LineStartAt(text, s);
            const int le = LineEndAt(text, s);
            const std::wstring line = CycleHeadingLevel(text.substr(static_cast<size_t>(ls), le - ls));
            return ReplaceBlock(ls, le, line, false);
        }
        case kCmdBulletList:
        case kCmdNumberedList:
        case kCmdCheckList: {
            const int mode = command == kCmdBulletList     ? ListLineInfo::kBullet
                             : command == kCmdNumberedList ? ListLineInfo::kOrdered
                                                           : ListLineInfo::kTask;
            const auto [ls, le] = TouchedLines(text, s, e);
            const std::wstring block = ToggleListBlock(text.substr(static_cast<size_t>(ls), le - ls), mode);
            return ReplaceBlock(ls, le, block, s != e);
        }
        case kCmdBold:
        case kCmdItalic:
        case kCmdLink: {
            const std::wstring selected = text.substr(static_cast<size_t>(s), e - s);
            const EditResult r = command == kCmdLink ? MakeLinkMarkup(selected)
                                                     : ToggleWrapMarker(selected, command == kCmdBold ? L"**" : L"*");
            return Replace(s, e, r.text, s + r.selStart, s + r.selEnd);
        }
        default:
            return {};
    }
}

EditorEdit EnterKeyEdit(const EditorState& state) {
    const EditorState st = Clamped(state);
    if (st.selStart != st.selEnd) return {};
    const int c = st.selStart;
    const int ls = LineStartAt(st.text, c);
    const int le = LineEndAt(st.text, c);
    const ListContinuationResult lc = ListContinuation(st.text.substr(static_cast<size_t>(ls), le - ls), c - ls);
    if (!lc.handled) return {};
    // In "- a" with the caret at 3, an LF and "- " go in and the caret lands at 6. For an empty
    // item the line's characters go but its LF stays.
    EditorEdit edit = lc.clearLine ? Replace(ls, le, L"", ls, ls) : ReplaceBlock(c, c, L"\n" + lc.prefix, false);
    edit.swallowNext = true;
    return edit;
}

EditorEdit TabKeyEdit(const EditorState& state, bool shift) {
    const EditorState st = Clamped(state);
    const auto [ls, le] = TouchedLines(st.text, st.selStart, st.selEnd);
    const std::wstring block = st.text.substr(static_cast<size_t>(ls), le - ls);
    std::vector<std::wstring> lines = SplitTextLines(block);
    // Without a list line Tab keeps its usual meaning in the control; with at least one, other
    // lines in the range pass through IndentListLine unchanged.
    if (std::none_of(lines.begin(), lines.end(), IsListLine)) return {};
    for (std::wstring& line : lines)
        line = IndentListLine(line, !shift);
    const std::wstring joined = JoinTextLines(lines);
    EditorEdit edit;
    if (joined != block) {
        if (st.selStart == st.selEnd) {
            // The change lies at the line's start, so the caret moves by the difference in length:
            // 3 in "- a" becomes 5. Outdenting "  - a" with the caret at 1 would give -1, and the
            // limit keeps it on its line.
            const int caret = std::max(ls, st.selStart + Size(joined) - Size(block));
            edit = Replace(ls, le, joined, caret, caret);
        } else {
            edit = ReplaceBlock(ls, le, joined, true);
        }
    }
    // Consumed even when nothing changed, so Shift+Tab on an unindented item does not reach the
    // control.
    edit.consumed = true;
    edit.swallowNext = true;
    return edit;
}

EditorEdit TaskToggleEdit(const EditorState& state, int position) {
    if (position < 0 || position >= Size(state.text)) return {};
    const wchar_t c = state.text[static_cast<size_t>(position)];
    // Any character other than a blank counts as ticked, so "X" is cleared too. One character
    // replaces one, which keeps the old selection valid.
    return Replace(position, position + 1, c == L' ' ? L"x" : L" ", state.selStart, state.selEnd);
}

EditorEdit TaskLineToggleEdit(const EditorState& state) {
    const EditorState st = Clamped(state);
    const int ls = LineStartAt(st.text, st.selStart);
    const int col = TaskBoxColumn(st.text.substr(static_cast<size_t>(ls), LineEndAt(st.text, ls) - ls));
    EditorEdit edit = col < 0 ? EditorEdit{} : TaskToggleEdit(st, ls + col);
    // Set after the edit is chosen, because the empty edit leaves it false: Ctrl+Enter on a line
    // without a box does nothing and is still not passed on.
    edit.consumed = true;
    return edit;
}

EditorEdit TaskCommandEdit(const EditorState& state, bool remove) {
    const std::wstring next = remove ? RemoveDoneTasks(state.text) : MoveDoneTasksDown(state.text);
    if (next == state.text) return {};
    const int caret = std::min(Size(next), std::max(0, state.selStart));
    return Replace(0, Size(state.text), next, caret, caret);
}

int ZoomAfterStep(int zoom, int step) {
    if (step == 0) return 100;
    return std::clamp(zoom + step, kNoteZoomMin, kNoteZoomMax);
}

EditorKeyAction ClassifyEditorKey(unsigned key, bool ctrl, bool shift, bool alt) {
    using A = EditorKeyAction;
    // AltGr reaches Windows programs as Ctrl+Alt, so characters typed with it must pass here
    // before the Ctrl keys are looked at.
    if (alt) return {};
    if (!ctrl) {
        if (key == VK_RETURN) return shift ? A{} : A{A::kEnter, 0};
        if (key == VK_TAB) return {A::kTab, shift ? 1 : 0};
        return {};
    }
    if (shift) {
        switch (key) {
            case '7':
                return {A::kFormat, kCmdNumberedList};
            case '8':
                return {A::kFormat, kCmdBulletList};
            case '9':
                return {A::kFormat, kCmdCheckList};
            default:
                return {};
        }
    }
    switch (key) {
        case VK_RETURN:
            return {A::kToggleTask, 0};
        case 'B':
            return {A::kFormat, kCmdBold};
        case 'I':
            return {A::kFormat, kCmdItalic};
        case 'K':
            return {A::kFormat, kCmdLink};
        case 'F':
            return {A::kFind, 0};
        case 'N':
            return {A::kNewNote, 0};
        case '0':
        case VK_NUMPAD0:
            return {A::kZoom, 0};
        case VK_OEM_PLUS:
        case VK_ADD:
            return {A::kZoom, 10};
        case VK_OEM_MINUS:
        case VK_SUBTRACT:
            return {A::kZoom, -10};
        // The control's line-spacing, alignment and underline shortcuts never act on a note.
        case '1':
        case '2':
        case '5':
        case 'E':
        case 'J':
        case 'L':
        case 'R':
        case 'U':
            return {A::kSwallow, 0};
        default:
            return {};
    }
}

bool SwallowEditorChar(wchar_t ch, bool ctrl, bool& swallowNext) {
    if (swallowNext && (ch == L'\t' || ch == L'\r')) {
        swallowNext = false;
        return true;
    }
    swallowNext = false;
    // Ctrl+B arrives as character 2 and Ctrl+Enter as 10; dropping them keeps them out of the
    // text.
    return ctrl && ch < 32 && ch != 8 && ch != 9 && ch != 13;
}

}  // namespace korv
