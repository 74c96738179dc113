// The note editor's input: its subclass procedure (mouse, cursor, menus,
// keys, characters, wheel and paste), the hit tests of task boxes and links,
// dropped and pasted files, the editing commands and the panel's key map.
#include "notes/panel/NotePanel.h"

#include "fw/Clipboard.h"
#include "fw/Fault.h"
#include "fw/WindowText.h"
#include "notes/store/CapturedNote.h"
#include "notes/store/MarkdownLines.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

namespace korv {

namespace {

// GetKeyState sets the top bit of its signed result while a key is down, so a negative value means
// held.
bool Held(int key) { return GetKeyState(key) < 0; }

int Size(const std::wstring& s) { return static_cast<int>(s.size()); }

// The signed macros matter: screen coordinates are negative on a monitor left of or above the
// primary one, and LOWORD would turn -5 into 65531.
POINT PointOf(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

// Uses the rich edit form of the message, where the point is written through wParam and the
// character index goes in lParam. The result is in client coordinates.
POINTL PosFromChar(HWND editor, int position) {
    POINTL p{};
    SendMessageW(editor, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), position);
    return p;
}

}  // namespace

// Runs ahead of the control's own procedure. A case that returns has consumed the message; one
// that breaks lets DefSubclassProc handle it. Exceptions must end here, since the function is
// noexcept and is called by Windows; the message that threw is answered with 0.
LRESULT CALLBACK CNotePanel::EditorSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                                DWORD_PTR data) noexcept {
    try {
        auto* panel = reinterpret_cast<CNotePanel*>(data);
        LinkSpan link;
        int box = -1;
        switch (msg) {
            case WM_SETCURSOR: {
                if (LOWORD(lp) != HTCLIENT) break;
                POINT p{};
                GetCursorPos(&p);
                ScreenToClient(hwnd, &p);
                // A task box shows the hand at once, a link only while Ctrl is held, because a
                // plain click on a link just places the caret.
                if (panel->TaskBoxAt(p, box) || (Held(VK_CONTROL) && panel->LinkAt(p, link))) {
                    SetCursor(LoadCursorW(nullptr, IDC_HAND));
                    return TRUE;
                }
                break;
            }
            case WM_CONTEXTMENU: {
                const POINT screen = PointOf(lp);
                // Windows sends -1, -1 when the menu was asked for from the keyboard. There is no
                // mouse point then, so the menu opens at the caret.
                if (screen.x == -1 && screen.y == -1) {
                    POINT caret{};
                    GetCaretPos(&caret);
                    ClientToScreen(hwnd, &caret);
                    panel->ShowEditorMenu(caret);
                    return 0;
                }
                POINT client = screen;
                ScreenToClient(hwnd, &client);
                panel->ShowMenuAt(client, screen);
                return 0;
            }
            // The last message the window gets. The subclass is removed here, and the message
            // still goes on to the control for its own cleanup.
            case WM_NCDESTROY:
                RemoveWindowSubclass(hwnd, &CNotePanel::EditorSubclassProc, id);
                break;
            case WM_KEYDOWN:
                if (panel->HandleEditorKey(static_cast<UINT>(wp))) return 0;
                break;
            // Consuming a WM_KEYDOWN does not stop its WM_CHAR, which TranslateMessage has already
            // posted. ApplyEditorEdit therefore sets m_swallowNext, and the flag is consulted here
            // when the character arrives.
            case WM_CHAR:
                if (SwallowEditorChar(static_cast<wchar_t>(wp), Held(VK_CONTROL), panel->m_swallowNext)) return 0;
                break;
            case WM_LBUTTONDOWN: {
                const POINT p = PointOf(lp);
                if ((wp & MK_CONTROL) && panel->LinkAt(p, link)) {
                    // The control never sees a consumed click, so it cannot take the focus by
                    // itself.
                    SetFocus(hwnd);
                    panel->OpenLink(link.link);
                    return 0;
                }
                if (panel->TaskBoxAt(p, box)) {
                    SetFocus(hwnd);
                    panel->ToggleTaskAt(box);
                    return 0;
                }
                break;
            }
            case WM_RBUTTONUP: {
                const POINT p = PointOf(lp);
                POINT screen = p;
                ClientToScreen(hwnd, &screen);
                // Answered here, so the control raises no second menu message.
                panel->ShowMenuAt(p, screen);
                return 0;
            }
            case WM_MOUSEWHEEL:
                if (GET_KEYSTATE_WPARAM(wp) & MK_CONTROL) {
                    // Only the direction of the turn counts: a delta of 120 and one of 360 both
                    // zoom by a single step of 10.
                    panel->ZoomBy(GET_WHEEL_DELTA_WPARAM(wp) > 0 ? 10 : -10);
                    return 0;
                }
                break;
            case WM_PASTE:
                // Only plain text or links to files ever reach a note.
                if (!panel->PasteDroppedFiles()) SendMessageW(hwnd, EM_PASTESPECIAL, CF_UNICODETEXT, 0);
                return 0;
            default:
                break;
        }
    } catch (...) {
        fw::ReportFault(L"CNotePanel::EditorSubclassProc");
        return 0;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

// Maps a client point to a character index, the start of its line and the line's text. The index
// comes from the control but is applied to m_editorText, so the two must hold the same text.
// EM_CHARFROMPOS gives the nearest character even for a point in empty space, which is why
// TaskBoxAt and LinkAt also compare pixels. The outputs count only when it returns true.
bool CNotePanel::EditorLineAt(POINT p, int& c, int& lineStart, std::wstring& line) const {
    if (!m_noteOpen || !m_editor || m_editorText.empty()) return false;
    POINTL at{p.x, p.y};
    c = static_cast<int>(SendMessageW(m_editor, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&at)));
    if (c < 0 || c > Size(m_editorText)) return false;
    lineStart = LineStartAt(m_editorText, c);
    line = m_editorText.substr(static_cast<size_t>(lineStart),
                               static_cast<size_t>(LineEndAt(m_editorText, lineStart) - lineStart));
    return true;
}

// On success, position is the character between the brackets, the form ToggleTaskAt takes. With a
// line starting at 10 and a box column of 3, k is 13, the "[" is at 12 and the character after the
// "]" is at 15.
bool CNotePanel::TaskBoxAt(POINT p, int& position) const {
    int c = 0;
    int ls = 0;
    std::wstring line;
    if (!EditorLineAt(p, c, ls, line)) return false;
    const int col = TaskBoxColumn(line);
    if (col < 0) return false;
    const int k = ls + col;
    if (c < k - 1 || c > k + 2) return false;
    // From the "[" to the character after the "]", on one display line.
    const POINTL p1 = PosFromChar(m_editor, k - 1);
    const POINTL p2 = PosFromChar(m_editor, k + 2);
    if (p1.y != p2.y || p.x < p1.x || p.x >= p2.x) return false;
    position = k;
    return true;
}

bool CNotePanel::LinkAt(POINT p, LinkSpan& link) const {
    int c = 0;
    int ls = 0;
    std::wstring line;
    if (!EditorLineAt(p, c, ls, line)) return false;
    for (const LinkSpan& span : FindLinksInText(line)) {
        // Spans count from the line start while c counts from the text start. The end is
        // exclusive.
        if (!(span.start <= c - ls && c - ls < span.end)) continue;
        const POINTL p1 = PosFromChar(m_editor, ls + span.start);
        const POINTL p2 = PosFromChar(m_editor, ls + span.end);
        // A link that wraps is hit anywhere on its lines.
        if (p1.y != p2.y || (p1.x <= p.x && p.x <= p2.x)) {
            link = span;
            return true;
        }
        // The span holding the character settles the answer. A point outside its pixels, such as
        // the blank area after a link that ends the line, is a miss.
        return false;
    }
    return false;
}

// Takes the same point twice: the hit test needs client coordinates, the menus screen coordinates.
void CNotePanel::ShowMenuAt(POINT client, POINT screen) {
    LinkSpan link;
    if (LinkAt(client, link))
        ShowLinkMenu(screen, link.link);
    else
        ShowEditorMenu(screen);
}

LRESULT CNotePanel::OnFilesDropped(LPARAM token) {
    // Only a token this panel handed out names a list; anything else is ignored.
    if (const std::unique_ptr<DroppedFileList> paths = m_droppedFiles.Take(token)) InsertFileLinks(*paths, true);
    return 0;
}

// Replaces the selection with links to the paths and leaves the caret behind them. With atMouse,
// the selection is first collapsed to the character under the pointer, so a drop inserts without
// overwriting selected text, while a paste replaces it.
void CNotePanel::InsertFileLinks(const std::vector<std::wstring>& paths, bool atMouse) {
    if (!m_noteOpen || !m_editor || paths.empty()) return;
    if (atMouse) {
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(m_editor, &cursor);
        POINTL at{cursor.x, cursor.y};
        const LRESULT c = SendMessageW(m_editor, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&at));
        if (c >= 0) SetEditorSelection(static_cast<int>(c), static_cast<int>(c));
    }
    std::wstring text = MarkdownLinkList(paths);
    const auto [s, e] = GetEditorSelection();
    const std::wstring now = GetEditorText();
    // Several links begin on a line of their own. With two paths and the caret at 2 in "ab", the
    // character before it is "b", so a line break goes first; at the start of the text or after a
    // line break none is added.
    if (paths.size() > 1 && s > 0 && s <= Size(now) && now[static_cast<size_t>(s - 1)] != L'\n') text = L"\n" + text;
    ReplaceEditorRange(s, e, text);
    const int caret = s + Size(text);
    SetEditorSelection(caret, caret);
    SetFocus(m_editor);
    SendMessageW(m_editor, EM_SCROLLCARET, 0, 0);
}

// Returns false to let WM_PASTE fall back to plain text. Text wins when the clipboard offers both
// text and files.
bool CNotePanel::PasteDroppedFiles() {
    if (!IsClipboardFormatAvailable(CF_HDROP) || IsClipboardFormatAvailable(CF_UNICODETEXT)) return false;
    if (!m_editor || !OpenClipboard(m_editor)) return false;
    // The handle belongs to the clipboard, so the paths are copied out before it is closed.
    const DroppedFileList paths = fw::DroppedFilePaths(static_cast<HDROP>(GetClipboardData(CF_HDROP)));
    CloseClipboard();
    if (paths.empty()) return false;
    InsertFileLinks(paths, false);
    return true;
}

// The snapshot from which the edit functions compute an EditorEdit. Its positions hold only until
// the text changes, so apply the result before anything else edits the note.
EditorState CNotePanel::EditorStateNow() const {
    EditorState state;
    state.text = GetEditorText();
    std::tie(state.selStart, state.selEnd) = GetEditorSelection();
    return state;
}

void CNotePanel::ApplyEditorEdit(const EditorEdit& edit) {
    // Set before the test for a change, so that an edit which leaves the text alone can still drop
    // the coming character.
    if (edit.swallowNext) m_swallowNext = true;
    if (!edit.change) return;
    ReplaceEditorRange(edit.start, edit.end, edit.text);
    // Set after the replacement, so these positions refer to the new text.
    SetEditorSelection(edit.selStart, edit.selEnd);
}

void CNotePanel::ApplyFormatCommand(int command) {
    if (!m_noteOpen || !m_editor) return;
    ApplyEditorEdit(FormatCommandEdit(EditorStateNow(), command));
    SetFocus(m_editor);
    SendMessageW(m_editor, EM_SCROLLCARET, 0, 0);
}

bool CNotePanel::ContinueListOnEnter() {
    if (!m_noteOpen || !m_editor) return false;
    const EditorEdit edit = EnterKeyEdit(EditorStateNow());
    // False hands Enter back to the control, which inserts its ordinary line break.
    if (!edit.consumed) return false;
    ApplyEditorEdit(edit);
    SendMessageW(m_editor, EM_SCROLLCARET, 0, 0);
    return true;
}

bool CNotePanel::IndentListOnTab(bool shift) {
    if (!m_noteOpen || !m_editor) return false;
    const EditorEdit edit = TabKeyEdit(EditorStateNow(), shift);
    if (!edit.consumed) return false;
    ApplyEditorEdit(edit);
    return true;
}

void CNotePanel::ToggleTaskAt(int position) {
    if (!m_noteOpen || !m_editor) return;
    ApplyEditorEdit(TaskToggleEdit(EditorStateNow(), position));
}

void CNotePanel::RunTaskCommand(bool remove) {
    if (!m_noteOpen || !m_editor) return;
    ApplyEditorEdit(TaskCommandEdit(EditorStateNow(), remove));
}

void CNotePanel::ZoomBy(int step) {
    const int zoom = ZoomAfterStep(m_zoom, step);
    // No new zoom, for example at a limit, means no repaint and no state notice.
    if (zoom == m_zoom) return;
    m_zoom = zoom;
    ApplyZoom();
    NotifyStateChanged();
}

// True consumes the key. Enter and Tab may still go to the control, depending on the line they are
// pressed in; the other recognised actions are consumed even when no note is open.
bool CNotePanel::HandleEditorKey(UINT key) {
    const EditorKeyAction action = ClassifyEditorKey(key, Held(VK_CONTROL), Held(VK_SHIFT), Held(VK_MENU));
    switch (action.kind) {
        case EditorKeyAction::kEnter:
            return ContinueListOnEnter();
        case EditorKeyAction::kTab:
            return IndentListOnTab(action.arg != 0);
        case EditorKeyAction::kFormat:
            ApplyFormatCommand(action.arg);
            return true;
        case EditorKeyAction::kToggleTask:
            if (m_noteOpen && m_editor) ApplyEditorEdit(TaskLineToggleEdit(EditorStateNow()));
            return true;
        case EditorKeyAction::kFind:
            ShowFindBar();
            return true;
        case EditorKeyAction::kNewNote:
            NewNote();
            return true;
        case EditorKeyAction::kZoom:
            ZoomBy(action.arg);
            return true;
        case EditorKeyAction::kSwallow:
            return true;
        default:
            return false;
    }
}

// Sees key presses before the focused child does, so the panel's keys work from its fields too.
// Field keys are tested first, then the panel-wide ones; the rest goes to the base class.
bool CNotePanel::PreTranslateMessage(MSG& msg) {
    if (msg.message != WM_KEYDOWN) return fw::Window::PreTranslateMessage(msg);
    const UINT key = static_cast<UINT>(msg.wParam);
    const bool ctrl = Held(VK_CONTROL);
    const bool shift = Held(VK_SHIFT);
    const HWND from = msg.hwnd;
    const auto& rows = m_list.Visible();
    const int n = static_cast<int>(rows.size());
    // The id is copied: the save before the opening rebuilds the rows.
    const auto open = [&](int i) {
        if (i < 0 || i >= n) return;
        const std::wstring id = rows[static_cast<size_t>(i)].note.id;
        SelectNote(id, false);
    };
    // The null test keeps a message without a window from matching a field that has not been
    // created.
    if (from && from == m_find) {
        if (key == VK_RETURN) {
            FindInNote(!shift, false);
            return true;
        }
        if (key == VK_ESCAPE) {
            HideFindBar();
            return true;
        }
    }
    if (from && from == m_searchField) {
        // -1 when no note is open or the open one is not among the visible rows. Down and Up then
        // both open row 0. From row 0, Up asks for -1, which open ignores, as it does an index
        // past the last row.
        const int current = m_noteOpen ? FindRow(m_note.id) : -1;
        switch (key) {
            case VK_ESCAPE:
                // The first Escape clears the search, the next one leaves the field.
                if (!fw::WindowText(m_searchField).empty())
                    SetWindowTextW(m_searchField, L"");
                else
                    SetFocus(Hwnd());
                return true;
            case VK_DOWN:
                open(current < 0 ? 0 : current + 1);
                return true;
            case VK_UP:
                open(current < 0 ? 0 : current - 1);
                return true;
            case VK_RETURN:
                if (n == 0) break;
                // With a single pane the list must give way to the editor. The flag is set before
                // Relayout, and the focus moves last, once the editor has its place.
                if (!IsTwoPane()) m_listShown = false;
                open(0);
                Relayout();
                NotifyStateChanged();
                FocusEditor();
                return true;
            default:
                break;
        }
    }
    if (from && from == m_title && key == VK_RETURN) {
        FocusEditor();
        return true;
    }
    // The editor is left out on purpose: its Tab must reach HandleEditorKey to indent lists. F6
    // moves on from anywhere.
    const bool field = from && (from == m_searchField || from == m_title || from == m_tags || from == m_find);
    if ((field && key == VK_TAB && !ctrl) || key == VK_F6) {
        FocusNextField(!shift);
        return true;
    }
    if (key == VK_F9) {
        POINT at{m_layout.topBar.left + Scale(8), m_layout.topBar.bottom};
        ClientToScreen(Hwnd(), &at);
        ShowFormatMenu(at);
        return true;
    }
    // The virtual key code of a letter is its capital, whatever the state of Shift.
    if (key == 'R' && ctrl && shift && m_noteOpen) {
        EditReminder();
        return true;
    }
    return fw::Window::PreTranslateMessage(msg);
}

}  // namespace korv
