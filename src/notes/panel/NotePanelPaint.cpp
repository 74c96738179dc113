// The panel's paint pass: top bar, list rows with their marks, the editor
// side's marks and the empty states, drawn into one off-screen bitmap that is
// copied to the window at once.
#include "notes/panel/NotePanel.h"

#include "core/PaintHelpers.h"
#include "core/Texts.h"
#include "fw/MemoryDc.h"
#include "notes/panel/NoteColors.h"
#include "notes/panel/NoteRowText.h"
#include "notes/store/NoteSearch.h"

#include <algorithm>
#include <vector>

namespace korv {

namespace {

// DT_NOPREFIX keeps an ampersand in a note's title as typed instead of underlining the letter
// after it. DT_VCENTER takes effect only together with DT_SINGLELINE.
constexpr UINT kLine = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;

void Text(HDC dc, const std::wstring& text, RECT r, UINT format, COLORREF color) {
    DrawTextIn(dc, text, r, format, color);
}

// Note colours hold red in the high byte, a COLORREF holds it in the low one: 0x112233 becomes
// 0x332211.
COLORREF GdiColor(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Measures in the font selected into dc at that moment, so select the font the text is drawn in
// before calling.
int TextWidthIn(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

}  // namespace

// BeginPaint and EndPaint run even when there is nothing to draw, since BeginPaint is what clears
// the update region; without it Windows would keep sending WM_PAINT.
void CNotePanel::OnPaint() {
    PAINTSTRUCT ps;
    HDC target = BeginPaint(Hwnd(), &ps);
    RECT client{};
    GetClientRect(Hwnd(), &client);
    if (target && !IsRectEmpty(&client)) {
        fw::MemoryDc buffer(target, client);
        PaintInto(buffer.Hdc());
        buffer.Flush();
    }
    EndPaint(Hwnd(), &ps);
}

// Draws the whole panel from m_layout and m_buttons, background first, so later steps paint over
// earlier ones. The area font is the resting state between steps: a step that selects another font
// puts it back, and the caller's font returns at the end.
void CNotePanel::PaintInto(HDC dc) {
    RECT client{};
    if (Hwnd()) GetClientRect(Hwnd(), &client);
    if (IsRectEmpty(&client)) return;
    const NotePanelPalette pal = MakeNotePanelPalette(m_text, m_back, m_accent);
    FillSolid(dc, client, m_back);
    SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ oldFont = SelectObject(dc, m_areaFont);

    const RECT& bar = m_layout.topBar;
    FillSolid(dc, bar, pal.barFill);
    FillSolid(dc, RECT{0, bar.bottom - 1, client.right, bar.bottom}, pal.line);
    const bool listSide = !IsRectEmpty(&m_layout.listSide);
    // The bar has room for one message. The storage warning comes first and therefore also
    // replaces the trash heading; the list heading appears only when the list is shown without the
    // two-pane layout.
    if (!m_storeOpen || m_saveFailed) {
        // Starts at the right margin and moves left to the leftmost button, so the warning does
        // not run under one.
        LONG right = client.right - Scale(8);
        for (const NotePanelButton& b : m_buttons)
            right = std::min(right, b.rect.left);
        Text(dc, Tr(1191), RECT{Scale(8), bar.top, right, bar.bottom}, kLine, pal.warning);
    } else if (m_trashView) {
        // Used only when no leave-trash button is found; otherwise the heading starts just after
        // that button.
        LONG left = Scale(100);
        for (const NotePanelButton& b : m_buttons)
            if (b.kind == kButtonLeaveTrash) {
                left = b.rect.right + Scale(6);
                break;
            }
        SelectObject(dc, m_bold);
        const std::wstring heading = std::wstring(Tr(1246)) + L" (" + std::to_wstring(m_list.TrashRows().size()) + L")";
        Text(dc, heading, RECT{left, bar.top, client.right - Scale(90), bar.bottom}, kLine, m_text);
        SelectObject(dc, m_areaFont);
    } else if (listSide && !IsTwoPane()) {
        SelectObject(dc, m_bold);
        Text(dc, Tr(1168), RECT{Scale(10), bar.top, client.right - Scale(90), bar.bottom}, kLine, m_text);
        SelectObject(dc, m_areaFont);
    }
    // Kinds from kButtonFirstFormat up to 29 are held back here, because the editor side draws
    // them only while a note is open and m_toolbar is set.
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const int kind = m_buttons[i].kind;
        // The big button belongs to the empty state, drawn after its text.
        if (kind < kButtonFirstFormat || (kind >= 30 && kind != kButtonBigNewNote))
            DrawButton(dc, m_buttons[i], static_cast<int>(i) == m_hoverButton);
    }

    if (listSide) {
        // PaintList narrows the clip region and changes fonts. Without the restore, the divider
        // and the whole editor side would be cut off at the edge of the rows.
        const int saved = SaveDC(dc);
        PaintList(dc);
        RestoreDC(dc, saved);
        if (client.right >= Scale(380))
            FillSolid(dc,
                      RECT{m_layout.listSide.right, m_layout.listSide.top, m_layout.listSide.right + 1,
                           m_layout.listSide.bottom},
                      pal.line);
    }

    if (m_noteOpen && !m_trashView && !IsRectEmpty(&m_layout.editorSide)) {
        const RECT& t = m_layout.titleRow;
        FillSolid(dc, RECT{t.left, t.bottom, t.right, t.bottom + 1}, pal.line);
        if (m_shownLocked) {
            // The text sits on the bottom of a box that ends just below the editor's middle: at
            // scale 1, an editor from 100 to 300 gives a bottom of 208.
            RECT r = m_layout.editor;
            r.bottom = (r.top + r.bottom) / 2 + Scale(8);
            Text(dc, Tr(1344), r, DT_SINGLELINE | DT_BOTTOM | DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX,
                 pal.panelMuted);
        }
        if (m_toolbar)
            for (size_t i = 0; i < m_buttons.size(); ++i)
                if (m_buttons[i].kind >= kButtonFirstFormat && m_buttons[i].kind < 30)
                    DrawButton(dc, m_buttons[i], static_cast<int>(i) == m_hoverButton);
        if (m_findShown && m_findNotFound) {
            RECT r = m_layout.findRow;
            // Takes the right end of the find row, but no more than the row itself when that is
            // narrower.
            r.left = std::max(r.left, r.right - Scale(110));
            Text(dc, Tr(1190), r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX, pal.warning);
        }
    }

    // The text ends just below the middle of the empty area. Nothing is shown here while the store
    // is not open, as the top bar then carries the warning.
    if (!IsRectEmpty(&m_layout.empty) && m_storeOpen) {
        const RECT& e = m_layout.empty;
        const RECT r{e.left + Scale(10), e.top, e.right - Scale(10), (e.top + e.bottom) / 2 + Scale(8)};
        Text(dc, Tr(1166), r, DT_SINGLELINE | DT_BOTTOM | DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX, pal.panelMuted);
        for (size_t i = 0; i < m_buttons.size(); ++i)
            if (m_buttons[i].kind == kButtonBigNewNote)
                DrawButton(dc, m_buttons[i], static_cast<int>(i) == m_hoverButton);
    }
    SelectObject(dc, oldFont);
}

// Draws the visible rows and the scroll thumb. It leaves the clip region narrowed, so the caller
// has to save and restore the DC around it.
void CNotePanel::PaintList(HDC dc) {
    const NotePanelPalette pal = MakeNotePanelPalette(m_text, m_back, m_accent);
    const RECT& side = m_layout.listSide;
    const RECT& rows = m_layout.rows;
    IntersectClipRect(dc, side.left, side.top, side.right, side.bottom);
    const auto& visible = m_list.Visible();
    if (visible.empty()) {
        const int text = NoteEmptyListText(m_trashView, !m_list.TrashRows().empty(), !m_list.Rows().empty());
        if (text)
            Text(dc, Tr(text),
                 RECT{rows.left + Scale(10), rows.top + Scale(10), rows.right - Scale(10), rows.top + Scale(34)},
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, pal.listMuted);
    }
    // Clip regions intersect, so from here on drawing stays inside both rectangles, and a
    // half-scrolled row cannot paint over what lies above or below the rows.
    IntersectClipRect(dc, rows.left, rows.top, rows.right, rows.bottom);
    for (size_t i = 0; i < visible.size(); ++i) {
        const NoteListRow& row = visible[i];
        const RECT r = RowRect(static_cast<int>(i));
        // Rows run from top to bottom, so those above the view are skipped and the first one below
        // it ends the loop.
        if (r.bottom <= rows.top) continue;
        if (r.top >= rows.bottom) break;
        const bool selected = m_trashView ? row.note.id == m_selectedTrash : m_noteOpen && row.note.id == m_note.id;
        const uint32_t rgb = NoteColorValue(row.note.color);
        const COLORREF c = GdiColor(rgb);
        // A colour value of 0 means the note has no colour, so the row gets neither tint nor
        // strip. Selection wins over hover, and both are mixed with the note's colour so that it
        // still shows.
        const COLORREF base = rgb ? BlendColor(m_back, c, 14) : m_back;
        if (rgb) FillSolid(dc, r, base);
        if (selected)
            FillSolid(dc, r, rgb ? BlendColor(pal.selection, c, 14) : pal.selection);
        else if (static_cast<int>(i) == m_hoverRow)
            FillSolid(dc, r, BlendColor(base, m_text, 8));
        // Strip and rule come after the fills, which cover the full row and would hide them.
        if (rgb) FillSolid(dc, RECT{r.left, r.top, r.left + Scale(4), r.bottom}, c);
        FillSolid(dc, RECT{r.left + Scale(8), r.bottom - 1, r.right - Scale(8), r.bottom}, pal.rowRule);

        RECT title{r.left + Scale(10), r.top + Scale(5), r.right - Scale(8), r.top + Scale(25)};
        const std::wstring counter = NoteRowTaskCounter(row);
        // The counter is drawn and measured in the small font, then the title gives up that width
        // and a gap: at scale 1, a counter 30 wide moves the title's right edge 38 to the left.
        if (!counter.empty()) {
            SelectObject(dc, m_small);
            const bool allDone = row.tasksDone == row.tasksTotal;
            Text(dc, counter, title, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX,
                 allDone ? m_accent : pal.listMuted);
            title.right -= TextWidthIn(dc, counter) + Scale(8);
        }
        SelectObject(dc, selected ? m_bold : m_areaFont);
        const std::wstring titleText = NoteRowTitleText(row);
        const COLORREF titleColor = row.note.archived ? pal.listMuted : m_text;
        if (m_terms.empty())
            Text(dc, titleText, title, kLine, titleColor);
        else
            DrawHighlightedText(dc, title, titleText, m_text, true);

        SelectObject(dc, m_small);
        RECT second{r.left + Scale(10), title.bottom, r.right - Scale(8), r.bottom - Scale(3)};
        if (m_terms.empty()) {
            Text(dc, NoteRowSecondLine(row), second, kLine, pal.listMuted);
        } else {
            // During a search the snippet replaces the preview and starts where the prefix ends.
            // If the prefix fills the row, the rectangle left over is empty and
            // DrawHighlightedText returns at once.
            const std::wstring prefix = NoteRowPrefix(row) + L"  ";
            Text(dc, prefix, second, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, pal.listMuted);
            second.left += TextWidthIn(dc, prefix);
            DrawHighlightedText(dc, second, row.snippet, pal.listMuted, false);
        }
    }
    SelectObject(dc, m_areaFont);

    const int visibleHeight = rows.bottom - rows.top;
    // The thumb's share of the track equals the visible share of the rows. With a height of 200
    // and ten rows of 50, overflow is 300 and the thumb 200 * 200 / 500 = 80; at a scroll of 150
    // it starts 60 down, and at 300 it ends at the bottom. The check on overflow also keeps the
    // division from dividing by zero.
    const int overflow = Span().rowHeight * static_cast<int>(visible.size()) - visibleHeight;
    if (overflow > 0 && visibleHeight > 0) {
        const int thumb = std::max(Scale(20), visibleHeight * visibleHeight / (visibleHeight + overflow));
        const int top = rows.top + (visibleHeight - thumb) * m_scroll / overflow;
        FillSolid(dc, RECT{side.right - Scale(4), top, side.right - Scale(1), top + thumb}, pal.thumb);
    }
}

// Cuts the text into matching and plain runs, asks FitHighlightLine how much of each fits, and
// draws them side by side. The font the caller has selected serves for the plain runs and, unless
// boldMatches is set, for the matches too.
void CNotePanel::DrawHighlightedText(HDC dc, const RECT& rect, const std::wstring& text, COLORREF base,
                                     bool boldMatches) {
    if (text.empty() || rect.right <= rect.left) return;
    // The ranges are found in the normalised text but cut the original one, so NormalizeForSearch
    // has to leave each character at its index.
    const auto ranges = NoteHighlightRanges(NormalizeForSearch(text), m_terms);
    struct Run {
        size_t from;
        size_t to;
        bool match;
    };
    // Relies on sorted ranges that do not overlap. "abcdef" with the range 2 to 4 gives the runs
    // 0-2 plain, 2-4 match and 4-6 plain.
    std::vector<Run> runs;
    size_t at = 0;
    for (const auto& r : ranges) {
        if (r.first > at) runs.push_back({at, r.first, false});
        if (r.second > r.first) runs.push_back({r.first, r.second, true});
        at = r.second;
    }
    if (at < text.size()) runs.push_back({at, text.size(), false});

    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    const HFONT baseFont = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    const auto fontOf = [&](const Run& run) { return run.match && boldMatches ? m_bold : baseFont; };
    const auto extent = [&](const wchar_t* from, size_t n) {
        SIZE size{};
        GetTextExtentPoint32W(dc, from, static_cast<int>(n), &size);
        return size;
    };
    std::vector<size_t> lengths;
    for (const Run& run : runs)
        lengths.push_back(run.to - run.from);
    // A text longer than the row ends in an ellipsis, never cut in a letter.
    static constexpr wchar_t kEllipsis[] = L"\u2026";
    SelectObject(dc, baseFont);
    const int ellipsisWidth = extent(kEllipsis, 1).cx;
    // Each run is measured in the font it is drawn in, since a bold match is wider than the same
    // text in the base font.
    const FittedLine line = FitHighlightLine(
        lengths,
        [&](size_t i, size_t n) {
            SelectObject(dc, fontOf(runs[i]));
            return static_cast<int>(extent(text.c_str() + runs[i].from, n).cx);
        },
        rect.right - rect.left, ellipsisWidth);
    int x = rect.left;
    // A run of which nothing is shown ends the line; FitHighlightLine reports zero for those after
    // the cut.
    for (size_t i = 0; i < runs.size() && line.shown[i] > 0; ++i) {
        SelectObject(dc, fontOf(runs[i]));
        const SIZE size = extent(text.c_str() + runs[i].from, line.shown[i]);
        SetTextColor(dc, runs[i].match ? m_accent : base);
        // Centred by the run's own height, as the bold and the base font may differ in it.
        TextOutW(dc, x, rect.top + ((rect.bottom - rect.top) - size.cy) / 2, text.c_str() + runs[i].from,
                 static_cast<int>(line.shown[i]));
        x += size.cx;
    }
    if (line.ellipsis) {
        SelectObject(dc, baseFont);
        SetTextColor(dc, base);
        const SIZE size = extent(kEllipsis, 1);
        TextOutW(dc, x, rect.top + ((rect.bottom - rect.top) - size.cy) / 2, kEllipsis, 1);
    }
    RestoreDC(dc, saved);
}

// The fill is chosen by rank: the big button, then an active one, then a hovered one. Any other
// button gets no fill and lets the background show through.
void CNotePanel::DrawButton(HDC dc, const NotePanelButton& b, bool hovered) {
    const NotePanelPalette pal = MakeNotePanelPalette(m_text, m_back, m_accent);
    const bool big = b.kind == kButtonBigNewNote;
    COLORREF fill = 0;
    bool filled = true;
    if (big)
        fill = m_accent;
    else if (b.active)
        fill = pal.buttonActive;
    else if (hovered)
        fill = pal.buttonHover;
    else
        filled = false;
    if (filled) {
        const HBRUSH brush = CreateSolidBrush(fill);
        // The pen has the fill's colour, because RoundRect would otherwise outline the button with
        // whatever pen the DC holds.
        const HPEN pen = CreatePen(PS_SOLID, 1, fill);
        const HGDIOBJ oldBrush = SelectObject(dc, brush);
        const HGDIOBJ oldPen = SelectObject(dc, pen);
        RoundRect(dc, b.rect.left, b.rect.top, b.rect.right, b.rect.bottom, Scale(6), Scale(6));
        // The old objects go back first, since a pen or brush must not be deleted while it is
        // selected into a DC.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
    const HFONT font = b.font == kButtonFontBold ? m_bold : b.font == kButtonFontItalic ? m_italic : m_areaFont;
    const HGDIOBJ old = SelectObject(dc, font);
    RECT r = b.rect;
    Text(dc, b.caption, r, DT_CENTER | kLine, big ? AccentCaptionColor(m_accent) : m_text);
    SelectObject(dc, old);
}

}  // namespace korv
