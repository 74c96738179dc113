// The note editor's control and its Markdown styling: creation, change
// handling, the styling pass in time slices, format batches that leave undo,
// selection and change notifications alone, missing local link targets, and
// find in the note.
#include "notes/panel/NotePanel.h"

#include "core/FileUtil.h"
#include "fw/ClockSeam.h"
#include "fw/WindowText.h"
#include "notes/store/MarkdownLines.h"
#include "notes/store/Note.h"

#include <commctrl.h>
#include <commdlg.h>
#include <richole.h>

#include <algorithm>

namespace korv {

namespace {

// {8CC497C0-A1DF-11CE-8098-00AA0047BE5D}
constexpr IID kIidTextDocument = {0x8CC497C0, 0xA1DF, 0x11CE, {0x80, 0x98, 0x00, 0xAA, 0x00, 0x47, 0xBE, 0x5D}};

// Loading the library registers the RICHEDIT50W window class, so it must succeed before the
// control is created. The static handle loads it once and keeps it; a failed load is remembered as
// well.
bool LoadRichEdit() {
    static const HMODULE module = LoadLibraryW(L"Msftedit.dll");
    return module != nullptr;
}

int Size(const std::wstring& s) { return static_cast<int>(s.size()); }

// Formats by selecting the range, so callers run inside a format batch that puts the user's
// selection back. An empty range is skipped, because formatting an empty selection changes the
// format of the next typed text instead.
void FormatSpan(HWND editor, int start, int end, CHARFORMAT2W& cf) {
    if (end <= start) return;
    CHARRANGE r{start, end};
    SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    SendMessageW(editor, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}

CHARFORMAT2W EmptyFormat() {
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof(cf);
    return cf;
}

UINT SystemDriveType(const std::wstring& root) { return GetDriveTypeW(root.c_str()); }

}  // namespace

bool CNotePanel::CreateEditor() {
    if (!LoadRichEdit()) return false;
    m_editor = CreateWindowExW(
        0, L"RICHEDIT50W", L"",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL | ES_WANTRETURN, 0, 0, 10, 10,
        Hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditorId)), fw::ModuleInstance(), nullptr);
    if (!m_editor) return false;
    SendMessageW(m_editor, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(kNoteBodyMax));
    SendMessageW(m_editor, EM_SETEVENTMASK, 0, ENM_CHANGE);
    // The control never switches fonts by itself.
    const LRESULT lang = SendMessageW(m_editor, EM_GETLANGOPTIONS, 0, 0);
    SendMessageW(m_editor, EM_SETLANGOPTIONS, 0, lang & ~static_cast<LRESULT>(IMF_AUTOFONT | IMF_DUALFONT));
    SetWindowSubclass(m_editor, &CNotePanel::EditorSubclassProc, kEditorSubclassId, reinterpret_cast<DWORD_PTR>(this));
    {
        // The control keeps its own reference; ours goes at the end of the block.
        const fw::ComPtr<RichCallback> callback = RichCallback::Create(Hwnd(), m_droppedFiles);
        SendMessageW(m_editor, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(callback.Get()));
    }
    IRichEditOle* ole = nullptr;
    if (SendMessageW(m_editor, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole)) && ole) {
        // The result is not required: BeginFormatBatch tests m_textDoc and goes on without it. The
        // OLE interface came with a reference of its own, hence the Release.
        ole->QueryInterface(kIidTextDocument, m_textDoc.PutVoid());
        ole->Release();
    }
    // A control with OLE drag and drop of its own hands file lists to the
    // callback; one without gets ours.
    m_dropTarget = fw::ComPtr<NoteDropTarget>(new NoteDropTarget(Hwnd(), m_droppedFiles));
    if (FAILED(m_dropTarget->Register(m_editor))) m_dropTarget.Reset();
    return true;
}

void CNotePanel::CloseEditor() {
    StopTimer(kTimerFormat);
    m_formatActive = false;
    if (m_dropTarget) m_dropTarget->Revoke();
    m_droppedFiles.Close();
}

void CNotePanel::OnEditorChange() {
    if (m_suppress > 0 || !m_noteOpen || m_shownLocked) return;
    std::wstring now = GetEditorText();
    if (now == m_editorText) return;
    // Compares the old text with the new, as does the fence test, so both come before m_editorText
    // is replaced. The old range matters when a fence line was deleted.
    const ChangedLines changed = FindChangedLines(m_editorText, now);
    // A fence changes the look of every line after it.
    const bool fence = RangeHasFenceLine(now, changed.newFrom, changed.newTo) ||
                       RangeHasFenceLine(m_editorText, changed.oldFrom, changed.oldTo);
    m_editorText = std::move(now);
    MarkDirty();
    const uint64_t unsavedFor = fw::TickCount() - m_dirtySince;
    if (fence) {
        RestartFormatting();
    } else {
        StyleLines(m_editorText, changed.newFrom, changed.newTo);
        // A running pass that is already past the edit holds a position in the old text; going
        // back to the change makes it valid again. Text before the change is the same in both, so
        // a position there may stay.
        if (m_formatActive) m_formatNext = std::min(m_formatNext, changed.newFrom);
    }
    // Typing that goes on is saved once the first unsaved change is old
    // enough; after a failed save only the retry timer tries again.
    if (m_dirty && !m_saveFailed && unsavedFor >= kSaveWhileTypingMs) SaveCurrentNote();
}

// Restyles line by line up to the line that reaches `to`. The fence state is looked up once and
// then carried through FormatRange, and one batch around the loop gives one repaint. In "ab\ncd"
// with 0 and 5 the lines are 0 to 2 and 3 to 5.
void CNotePanel::StyleLines(const std::wstring& text, int from, int to) {
    if (!m_editor) return;
    BeginFormatBatch(true);
    const EditorPalette palette = MakeEditorPalette(m_text, m_back, m_accent, m_highContrast);
    bool inFence = FenceStateAt(text, from);
    int a = std::clamp(from, 0, Size(text));
    for (;;) {
        const int b = LineEndAt(text, a);
        FormatRange(text, a, b, inFence, palette);
        if (b >= to || b >= Size(text)) break;
        a = b + 1;
    }
    BeginFormatBatch(false);
}

void CNotePanel::FormatRange(const std::wstring& text, int a, int b, bool& inFence, const EditorPalette& palette) {
    if (!m_editor) return;
    CHARFORMAT2W base = EmptyFormat();
    // Masked effects with no dwEffects bits are switched off, so the line returns to plain text
    // before the spans are laid over it.
    base.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE;
    base.yHeight = m_baseTwips;
    base.crTextColor = m_text;
    wcsncpy_s(base.szFaceName, m_baseFace.c_str(), _TRUNCATE);
    // b + 1 takes in the LF, so a line break does not keep the size of a former heading; the last
    // line has none, hence the limit.
    FormatSpan(m_editor, a, std::min(Size(text), b + 1), base);
    if (b <= a) return;
    const std::wstring line = text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
    static constexpr struct {
        int effect;
        DWORD mask;
    } kEffects[] = {{StyleSpan::kBold, CFM_BOLD},
                    {StyleSpan::kItalic, CFM_ITALIC},
                    {StyleSpan::kStrike, CFM_STRIKEOUT},
                    {StyleSpan::kUnderline, CFM_UNDERLINE}};
    for (const StyleSpan& span : MarkdownLineSpans(line, inFence)) {
        // The mask starts empty and gains just what the span sets, so other attributes from the
        // base or an earlier span stay.
        CHARFORMAT2W cf = EmptyFormat();
        for (const auto& e : kEffects) {
            if (!(span.effects & e.effect)) continue;
            cf.dwMask |= e.mask;
            cf.dwEffects |= e.mask;  // the CFE_ bits equal their CFM_ bits
        }
        const COLORREF colour = palette.ForRole(span.role);
        if (colour != CLR_INVALID) {
            cf.dwMask |= CFM_COLOR;
            cf.crTextColor = colour;
        }
        if (span.role == StyleSpan::kCode) {
            cf.dwMask |= CFM_FACE;
            wcsncpy_s(cf.szFaceName, L"Consolas", _TRUNCATE);
        }
        if (span.sizePercent > 0) {
            cf.dwMask |= CFM_SIZE;
            cf.yHeight = span.sizePercent * m_baseTwips / 100;
        }
        if (cf.dwMask) FormatSpan(m_editor, a + span.start, a + span.end, cf);
    }
    // Runs after the spans so that the look of a missing target wins over their colours.
    for (const LinkSpan& link : FindLinksInText(line)) {
        if (link.link.kind != LinkTarget::kLocalPath || !IsLocalLinkMissing(link.link.target)) continue;
        CHARFORMAT2W cf = EmptyFormat();
        cf.dwMask = CFM_STRIKEOUT | CFM_COLOR;
        cf.dwEffects = CFE_STRIKEOUT;
        cf.crTextColor = kMissingLinkColor;
        FormatSpan(m_editor, a + link.start, a + link.end, cf);
    }
}

void CNotePanel::RestartFormatting() {
    if (!m_editor) return;
    m_formatNext = 0;
    m_formatActive = true;
    FormatStep();
    if (m_formatActive) StartTimer(kTimerFormat, kFormatTimerMs);
}

void CNotePanel::FormatStep() {
    if (!m_formatActive || !m_editor) return;
    if (m_shownLocked) {
        // A locked note shows no text: its stored form is never styled.
        m_formatActive = false;
        StopTimer(kTimerFormat);
        return;
    }
    const int length = Size(m_editorText);
    BeginFormatBatch(true);
    const EditorPalette palette = MakeEditorPalette(m_text, m_back, m_accent, m_highContrast);
    // Worked out anew from the text for this slice, so edits between two slices cannot leave it
    // stale.
    bool inFence = FenceStateAt(m_editorText, m_formatNext);
    const uint64_t started = fw::TickCount();
    // The test comes after the work, so a slice styles at least one line however slow it is.
    // m_formatNext may equal length, for the empty line after a last LF: "ab\n" goes from 0 to 3
    // to 4 and then ends.
    do {
        const int end = LineEndAt(m_editorText, m_formatNext);
        FormatRange(m_editorText, m_formatNext, end, inFence, palette);
        m_formatNext = end + 1;
    } while (fw::TickCount() - started < kFormatSliceMs && m_formatNext <= length);
    BeginFormatBatch(false);
    if (m_formatNext > length) {
        m_formatActive = false;
        StopTimer(kTimerFormat);
    }
}

// Calls come in pairs and may nest; the outermost pair alone saves and restores the state. While
// it is open, events are masked, undo recording is suspended and m_suppress is raised. An end
// without a begin does nothing.
void CNotePanel::BeginFormatBatch(bool begin) {
    if (!m_editor) return;
    long previous = 0;
    if (begin) {
        if (m_batchDepth++ > 0) return;
        SendMessageW(m_editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&m_batchSelection));
        m_batchEventMask = SendMessageW(m_editor, EM_SETEVENTMASK, 0, 0);
        SendMessageW(m_editor, EM_HIDESELECTION, TRUE, 0);
        // WM_SETREDRAW with TRUE makes a hidden window visible, so the pair is sent just for one
        // that was visible.
        m_batchVisible = IsWindowVisible(m_editor) != FALSE;
        if (m_batchVisible) SendMessageW(m_editor, WM_SETREDRAW, FALSE, 0);
        if (m_textDoc) m_textDoc->Undo(tomSuspend, &previous);
        ++m_suppress;
        return;
    }
    if (m_batchDepth == 0 || --m_batchDepth > 0) return;
    // Put back while events and drawing are still off, so the jump of the selection is neither
    // reported nor shown.
    SendMessageW(m_editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&m_batchSelection));
    SendMessageW(m_editor, EM_SETEVENTMASK, 0, m_batchEventMask);
    SendMessageW(m_editor, EM_HIDESELECTION, FALSE, 0);
    if (m_textDoc) m_textDoc->Undo(tomResume, &previous);
    if (m_batchVisible) {
        SendMessageW(m_editor, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(m_editor, nullptr, TRUE);
    }
    --m_suppress;
}

// Answers from a cache for kLinkCheckMs per target, since styling asks again whenever the line is
// restyled and a disk check costs time. A target that resolves to an empty path counts as missing.
bool CNotePanel::IsLocalLinkMissing(const std::wstring& target) {
    const uint64_t now = fw::TickCount();
    const auto known = m_linkChecks.find(target);
    if (known != m_linkChecks.end() && now - known->second.at < kLinkCheckMs) return known->second.missing;
    const std::wstring path = ResolveLinkTarget(target);
    bool missing = true;
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        missing = false;  // shares are never probed
    } else if (path.size() >= 2 && path[1] == L':') {
        // GetDriveTypeW wants a root with its backslash, as in "C:\". Remote drives are reported
        // as present without a look, since a disconnected one can block for long.
        const std::wstring root = path.substr(0, 2) + L"\\";
        const auto& seam = NoteDriveTypeSeam::Current();
        missing = (seam ? seam(root) : SystemDriveType(root)) == DRIVE_REMOTE ? false : !PathExists(path);
    } else if (!path.empty()) {
        missing = !PathExists(path);
    }
    if (m_linkChecks.size() > kLinkCacheMax) m_linkChecks.clear();
    m_linkChecks[target] = {missing, now};
    return missing;
}

// Searching from the selection start lets a longer query keep the current match while it still
// fits; from the selection's end it would jump to the next.
void CNotePanel::OnFindChange() { FindInNote(true, true); }

void CNotePanel::FindInNote(bool forward, bool fromSelectionStart) {
    const std::wstring query = m_find ? fw::WindowText(m_find) : std::wstring();
    m_findNotFound = false;
    if (!query.empty() && m_editor) {
        const auto [lo, hi] = GetEditorSelection();
        FINDTEXTEXW find{};
        find.lpstrText = query.c_str();
        const WPARAM flags = forward ? FR_DOWN : 0;
        const auto search = [&](LONG from, LONG to) {
            find.chrg = {from, to};
            return SendMessageW(m_editor, EM_FINDTEXTEXW, flags, reinterpret_cast<LPARAM>(&find)) >= 0;
        };
        // Forward searches from the selection to the text's end, which -1 stands for, then wraps
        // round to the start. Backward runs from lo to 0 and then from the end, and ignores
        // fromSelectionStart.
        const bool found = forward ? search(fromSelectionStart ? lo : hi, -1) || search(0, -1)
                                   : search(lo, 0) || search(Size(m_editorText), 0);
        if (found) {
            SetEditorSelection(find.chrgText.cpMin, find.chrgText.cpMax);
            SendMessageW(m_editor, EM_SCROLLCARET, 0, 0);
        } else {
            m_findNotFound = true;
        }
    }
    if (Hwnd()) InvalidateRect(Hwnd(), &m_layout.findRow, FALSE);
}

void CNotePanel::ShowFindBar() {
    if (!m_noteOpen || m_trashView || IsRectEmpty(&m_layout.editor) || !m_find) return;
    m_findShown = true;
    m_findNotFound = false;
    const auto [s, e] = GetEditorSelection();
    // A selection of 1 to 99 characters within one line becomes the query; the last test keeps the
    // substr inside m_editorText.
    if (e - s >= 1 && e - s <= 99 && e <= Size(m_editorText)) {
        const std::wstring selected = m_editorText.substr(static_cast<size_t>(s), static_cast<size_t>(e - s));
        // Setting the text searches for it.
        if (selected.find(L'\n') == std::wstring::npos) SetWindowTextW(m_find, selected.c_str());
    }
    Relayout();
    SetFocus(m_find);
    SendMessageW(m_find, EM_SETSEL, 0, -1);
    SendMessageW(m_find, EM_SCROLLCARET, 0, 0);
}

// m_find keeps its text, so the next opening without a usable selection shows the former query.
void CNotePanel::HideFindBar() {
    m_findShown = false;
    m_findNotFound = false;
    Relayout();
    FocusEditor();
}

}  // namespace korv
