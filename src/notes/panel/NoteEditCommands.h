// The Markdown editing commands of the note editor as pure functions: lines
// and selections in, text and selections out. The panel applies the edits they
// give to its rich edit, one undo step each. Text is UTF-16 with LF line ends;
// positions are the editor's character positions.
#pragma once

#include <string>
#include <vector>

namespace korv {

// Formatting commands of the bar, the format menu and the keys.
enum NoteFormatCommand {
    kCmdHeading = 10,
    kCmdBold = 11,
    kCmdItalic = 12,
    kCmdBulletList = 13,
    kCmdNumberedList = 14,
    kCmdCheckList = 15,
    kCmdLink = 16,
};

// Replacement text and the selection afterwards, relative to the start of
// the replaced range.
struct EditResult {
    std::wstring text;
    int selStart = 0;
    int selEnd = 0;

    bool operator==(const EditResult&) const = default;
};

struct ListContinuationResult {
    bool handled = false;
    bool clearLine = false;
    std::wstring prefix;  // of the new item
};

struct TaskGroup {
    std::vector<std::wstring> lines;  // the item and the lines nested under it
    bool done = false;
};

// The start of the line holding `pos` (after the LF before it, or 0), and the
// end (its LF, or the text's end).
int LineStartAt(const std::wstring& text, int pos);
int LineEndAt(const std::wstring& text, int pos);

std::wstring CycleHeadingLevel(const std::wstring& line);
EditResult ToggleWrapMarker(const std::wstring& selected, const std::wstring& marker);
EditResult MakeLinkMarkup(const std::wstring& selected);
// Mode 1 bullets, 2 numbers, 3 task boxes: set on every line, or removed when
// every line has them already.
std::wstring ToggleListBlock(const std::wstring& block, int mode);
ListContinuationResult ListContinuation(const std::wstring& line, int caretColumn);
std::wstring IndentListLine(const std::wstring& line, bool indent);
std::vector<TaskGroup> GroupListRuns(const std::vector<std::wstring>& taskLines);
std::wstring MoveDoneTasksDown(const std::wstring& text);
std::wstring RemoveDoneTasks(const std::wstring& text);

// The editor's text and selection.
struct EditorState {
    std::wstring text;
    int selStart = 0;
    int selEnd = 0;

    bool operator==(const EditorState&) const = default;
};

// What a command or key does to the editor: `change` replaces [start, end)
// by `text` (one undo step), then [selStart, selEnd) is selected. A consumed
// key without change leaves the editor alone; `swallowNext` tells the panel to
// drop the CR or TAB character that follows the key.
struct EditorEdit {
    bool consumed = false;
    bool change = false;
    int start = 0;
    int end = 0;
    std::wstring text;
    int selStart = 0;
    int selEnd = 0;
    bool swallowNext = false;
};

EditorEdit FormatCommandEdit(const EditorState& state, int command);
EditorEdit EnterKeyEdit(const EditorState& state);
EditorEdit TabKeyEdit(const EditorState& state, bool shift);
// Flips the check character at `position`; the selection stays.
EditorEdit TaskToggleEdit(const EditorState& state, int position);
// Ctrl+Enter: the box of the line holding the selection start.
EditorEdit TaskLineToggleEdit(const EditorState& state);
EditorEdit TaskCommandEdit(const EditorState& state, bool remove);

// Zoom percent after a step of -10, 0 (back to 100) or +10; 50 to 300.
int ZoomAfterStep(int zoom, int step);
constexpr int kNoteZoomMin = 50;
constexpr int kNoteZoomMax = 300;

// The editor's keys, decided from the key and the modifiers held.
struct EditorKeyAction {
    enum Kind {
        kPass = 0,    // not consumed: the control acts
        kEnter,       // list continuation
        kTab,         // indent or outdent list lines
        kFormat,      // formatting command `arg`
        kToggleTask,  // Ctrl+Enter
        kFind,        // Ctrl+F
        kNewNote,     // Ctrl+N
        kZoom,        // step `arg`
        kSwallow,     // consumed without action
    };
    int kind = kPass;
    int arg = 0;

    bool operator==(const EditorKeyAction&) const = default;
};
EditorKeyAction ClassifyEditorKey(unsigned key, bool ctrl, bool shift, bool alt);
// Whether the editor drops a typed character: the CR or TAB after a consumed
// Enter or Tab (the flag is cleared by every character), and control
// characters typed with Ctrl other than backspace, tab and CR.
bool SwallowEditorChar(wchar_t ch, bool ctrl, bool& swallowNext);

}  // namespace korv
