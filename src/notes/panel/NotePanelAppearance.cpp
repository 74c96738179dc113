// The panel's layout pass, its fonts built from the area font, its colours
// and the editor's base format, margins, line spacing and zoom.
#include "notes/panel/NotePanel.h"

#include "core/DialogTheme.h"
#include "fw/Dpi.h"

#include <richedit.h>
#include <uxtheme.h>

#include <algorithm>

namespace korv {

namespace {

// Borrows the window's DC; the old font is selected back before the release, so the caller's font
// is not left in it. With no DC the width is 0.
int TextWidth(HWND hwnd, HFONT font, const std::wstring& text) {
    HDC dc = GetDC(hwnd);
    if (!dc) return 0;
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return size.cx;
}

// Negative sizes become 0, so Relayout can subtract gaps from a thin row without checking: a
// height of 3 less 4 is placed as 0. A missing window is skipped.
void Place(HWND hwnd, int x, int y, int w, int h) {
    if (hwnd) MoveWindow(hwnd, x, y, std::max(0, w), std::max(0, h), TRUE);
}

}  // namespace

// Client rectangles start at 0, so right is the width. Without a window the question is asked for
// width 0 at 96 dpi.
bool CNotePanel::IsTwoPane() const {
    RECT client{};
    if (Hwnd()) GetClientRect(Hwnd(), &client);
    return IsNotePanelTwoPane(client.right, Hwnd() ? fw::DpiOf(Hwnd()) : 96);
}

// Answers from the last layout pass, so a changed state shows here only after Relayout.
bool CNotePanel::IsListVisible() const { return !IsRectEmpty(&m_layout.listSide); }

void CNotePanel::InvalidateTopBar() {
    if (Hwnd()) InvalidateRect(Hwnd(), &m_layout.topBar, FALSE);
}

// Measures the captions, computes m_layout, then shows and places the child windows and rebuilds
// the drawn buttons from it. Call it after changing any state copied into the input below.
void CNotePanel::Relayout() {
    if (!m_editor || !Hwnd()) return;
    RECT client{};
    GetClientRect(Hwnd(), &client);
    // A window with no client area keeps its previous layout.
    if (client.right < 1 || client.bottom < 1) return;
    NotePanelLayoutInput in;
    in.width = client.right;
    in.height = client.bottom;
    in.dpi = fw::DpiOf(Hwnd());
    in.trashView = m_trashView;
    in.anyNotes = !m_list.Rows().empty();
    in.listShown = m_listShown;
    in.noteOpen = m_noteOpen;
    in.toolbar = m_toolbar;
    in.findShown = m_findShown;
    in.reminderTextWidth = TextWidth(Hwnd(), m_areaFont, ReminderCaption());
    // -1 stands for no tag filter, which differs from a measured width, even 0. The string and the
    // font must match the chip caption in BuildNotePanelButtons, or the chip gets the wrong width.
    in.tagChipTextWidth = m_tagFilter.empty() ? -1 : TextWidth(Hwnd(), m_areaFont, L"#" + m_tagFilter + L" \u00D7");
    m_layout = LayOutNotePanel(in);
    // The layout may decide differently from what was asked; its answer is kept and is the input
    // of the next pass.
    m_listShown = m_layout.listShown;
    const bool e = m_layout.editorVisible;
    // SW_SHOWNA shows without activating, so a layout pass does not pull the focus. A locked note
    // hides only the editor; title and tags stay, and the unlock button is drawn in the editor's
    // area.
    ShowWindow(m_editor, e && !m_shownLocked ? SW_SHOWNA : SW_HIDE);
    ShowWindow(m_title, e ? SW_SHOWNA : SW_HIDE);
    ShowWindow(m_tags, e ? SW_SHOWNA : SW_HIDE);
    ShowWindow(m_find, e && m_findShown ? SW_SHOWNA : SW_HIDE);
    ShowWindow(m_searchField, IsRectEmpty(&m_layout.searchRow) ? SW_HIDE : SW_SHOWNA);
    const RECT& G = m_layout.tagsRow;
    const RECT& R = m_layout.searchRow;
    const RECT& T = m_layout.titleRow;
    const RECT& ed = m_layout.editor;
    if (e) Place(m_tags, G.left, G.top + Scale(2), G.right - G.left, G.bottom - G.top - Scale(4));
    if (!IsRectEmpty(&R))
        Place(m_searchField, m_layout.searchFieldLeft, R.top, R.right - m_layout.searchFieldLeft, R.bottom - R.top);
    if (e) {
        Place(m_editor, ed.left, ed.top, ed.right - ed.left, ed.bottom - ed.top);
        // The title shares its row with the reminder button: its width is the row less that button
        // and a gap of 4 scaled pixels.
        Place(m_title, T.left, T.top + Scale(2),
              (T.right - T.left) - (m_layout.reminder.right - m_layout.reminder.left) - Scale(4),
              T.bottom - T.top - Scale(4));
        if (m_findShown) {
            const RECT& f = m_layout.findRow;
            Place(m_find, f.left, f.top, f.right - f.left, f.bottom - f.top);
        }
    }
    // Must follow the assignment of m_layout, since the button rectangles are derived from it.
    DrawToolbar();
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

// Derives bold, italic and small fonts from the area font, plus the editor's base face and size.
// The derived fonts belong to the panel and are replaced here; the area font is only read.
void CNotePanel::RebuildFonts() {
    if (!m_areaFont) return;
    LOGFONTW lf{};
    GetObjectW(m_areaFont, sizeof(lf), &lf);
    m_areaLog = lf;
    m_baseFace = lf.lfFaceName;
    // Deletes the font it replaces, which title or tags may still be using, so the WM_SETFONT
    // calls at the end must follow every make.
    const auto make = [](HFONT& slot, const LOGFONTW& l) {
        if (slot) DeleteObject(slot);
        slot = CreateFontIndirectW(&l);
    };
    LOGFONTW bold = lf;
    bold.lfWeight = FW_BOLD;
    make(m_bold, bold);
    LOGFONTW italic = lf;
    italic.lfItalic = TRUE;
    make(m_italic, italic);
    LOGFONTW small = lf;
    small.lfHeight = lf.lfHeight * 85 / 100;
    // Integer division turns a height of -1 into 0, and 0 asks Windows for a default height. The
    // sign is kept because negative means character height and positive means cell height.
    if (small.lfHeight == 0) small.lfHeight = lf.lfHeight < 0 ? -1 : 1;
    make(m_small, small);
    const int dpi = static_cast<int>(Hwnd() ? fw::DpiOf(Hwnd()) : 96);
    // Pixels to twips, 1440 to the inch: a height of -16 at 96 dpi gives 240, which is 12 points.
    // The floor of 120 is 6 points.
    m_baseTwips = std::max(120, MulDiv(std::abs(static_cast<int>(lf.lfHeight)), 1440, dpi));
    // A chosen face or size overrides the values taken from the area font. 31 characters are what
    // a LOGFONT face name holds besides its terminator.
    if (!m_fontFace.empty()) m_baseFace = m_fontFace.substr(0, 31);
    // A point is 20 twips, so 11 points give 220. The floor above does not apply to a chosen size.
    if (m_fontPt > 0) m_baseTwips = m_fontPt * 20;
    const auto set = [](HWND w, HFONT f) {
        if (w) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
    };
    set(m_title, m_bold);
    set(m_find, m_areaFont);
    set(m_searchField, m_areaFont);
    set(m_tags, m_small);
}

void CNotePanel::SetAreaFont(HFONT font) {
    if (!font) return;
    LOGFONTW lf{};
    GetObjectW(font, sizeof(lf), &lf);
    // A font with the same height and face only replaces the handle; the derived fonts and the
    // editor's format stay as they are. m_areaLog holds the values of the last RebuildFonts.
    if (font == m_areaFont ||
        (m_areaFont && lf.lfHeight == m_areaLog.lfHeight && std::wstring(lf.lfFaceName) == m_areaLog.lfFaceName)) {
        m_areaFont = font;
        return;
    }
    m_areaFont = font;
    RebuildFonts();
    // Needs the base face and size that RebuildFonts has just set.
    ApplyBaseFormat();
    if (Hwnd()) InvalidateRect(Hwnd(), nullptr, FALSE);
}

void CNotePanel::SetColors(COLORREF text, COLORREF background, COLORREF accent) {
    m_highContrast = HighContrastOn();
    // System colours replace the arguments before the comparison below, so a change of contrast
    // scheme counts as a change even when the caller passes the same colours.
    if (m_highContrast) {
        text = GetSysColor(COLOR_WINDOWTEXT);
        background = GetSysColor(COLOR_WINDOW);
        accent = GetSysColor(COLOR_HOTLIGHT);
    }
    // m_colorsSet lets the first call through even if its colours equal the fields' initial
    // values.
    if (m_colorsSet && text == m_text && background == m_back && accent == m_accent) return;
    m_colorsSet = true;
    m_text = text;
    m_back = background;
    m_accent = accent;
    if (m_brush) DeleteObject(m_brush);
    m_brush = CreateSolidBrush(background);
    if (m_editor) {
        SendMessageW(m_editor, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(background));
        // The weights add up to 1000, so luma runs from 0 to 255000. A background of RGB(32, 32,
        // 32) gives 32000 and takes the dark scroll bar theme; white gives 255000 and takes the
        // light one.
        const int luma = GetRValue(background) * 299 + GetGValue(background) * 587 + GetBValue(background) * 114;
        SetWindowTheme(m_editor, luma <= 140000 ? L"DarkMode_Explorer" : L"Explorer", nullptr);
        // The text colour is part of the character format, so existing text changes colour only
        // through this.
        ApplyBaseFormat();
    }
    if (Hwnd()) InvalidateRect(Hwnd(), nullptr, FALSE);
}

void CNotePanel::ApplyBaseFormat() {
    if (!m_editor) return;
    // Formatting is a view of the text: never an undo step.
    BeginFormatBatch(true);
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof(cf);
    // The mask names the effects while dwEffects stays 0, so bold, italic, underline and strikeout
    // are cleared on the whole text. With no automatic colour set, crTextColor is used.
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE;
    cf.yHeight = m_baseTwips;
    cf.crTextColor = m_text;
    wcsncpy_s(cf.szFaceName, m_baseFace.c_str(), _TRUNCATE);
    SendMessageW(m_editor, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
    // Closed before ApplyParagraphFormat, which opens a batch of its own.
    BeginFormatBatch(false);
    ApplyParagraphFormat();
    RestartFormatting();
}

void CNotePanel::ApplyParagraphFormat() {
    if (!m_editor) return;
    const int margin = Scale(m_margin);
    SendMessageW(m_editor, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
    // Spacing is a paragraph format: all paragraphs, inside a batch so it is
    // no undo step and the selection stays.
    BeginFormatBatch(true);
    // EM_SETPARAFORMAT works on the selection, and 0 to -1 selects the whole text.
    CHARRANGE all{0, -1};
    SendMessageW(m_editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof(pf);
    pf.dwMask = PFM_LINESPACING;
    // Rule 5 counts twentieths of a line.
    pf.bLineSpacingRule = m_lineSpacing <= 100 ? 0 : 5;
    // 150 percent becomes 30 twentieths, one and a half lines. Steps below 5 percent are lost: 112
    // gives 22, the same as 110. At 100 or less, rule 0 is plain single spacing.
    pf.dyLineSpacing = m_lineSpacing <= 100 ? 0 : m_lineSpacing / 5;
    SendMessageW(m_editor, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    BeginFormatBatch(false);
}

void CNotePanel::ApplyZoom() {
    if (!m_editor) return;
    // 0 over 0 switches zooming off; otherwise the two values are a fraction, so 150 is sent as
    // 150/100.
    if (m_zoom == 100)
        SendMessageW(m_editor, EM_SETZOOM, 0, 0);
    else
        SendMessageW(m_editor, EM_SETZOOM, static_cast<WPARAM>(m_zoom), 100);
}

// Gives the panel's edit fields its colours. The returned brush stays the panel's own, and
// SetColors replaces it. Other controls, and all of them before the first SetColors, get the
// system's default.
LRESULT CNotePanel::OnCtlColor(HDC dc, HWND control) {
    if (m_brush && (control == m_title || control == m_find || control == m_searchField || control == m_tags)) {
        SetTextColor(dc, m_text);
        SetBkColor(dc, m_back);
        return reinterpret_cast<LRESULT>(m_brush);
    }
    return DefWindowProcW(Hwnd(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
}

}  // namespace korv
