/*
 * Paints standard Windows controls in the colours of the current dialog palette. Buttons, sliders,
 * list views and headers are drawn in answer to custom-draw notifications, where the returned CDRF
 * code tells the control what it may still draw itself. List box items are owner-drawn, while
 * combo boxes, tabs and bordered controls are subclassed and painted from their own messages. The
 * Theme functions attach these subclasses and adjust sizes, and can be called again when the theme
 * changes. Hover data belongs to the subclass, which frees it when the window is destroyed.
 */
#include "core/ThemedControls.h"

#include "fw/Fault.h"

#include "core/DialogTheme.h"
#include "core/ThemedPaint.h"
#include "fw/Dpi.h"
#include "fw/MemoryDc.h"
#include "fw/SubclassLookup.h"
#include "fw/WindowText.h"

#include <uxtheme.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace korv {

namespace {

using Gdiplus::PointF;
using Gdiplus::RectF;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kItemTextChars = 128;  // header and tab texts: up to 127 characters

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// DT_HIDEPREFIX drops the underline but still treats "&" as a prefix, so the text keeps its width
// when the cues appear.
UINT PrefixFormat(HWND control) { return AccelCuesHidden(control) ? DT_HIDEPREFIX : 0; }

RECT ClientRectOf(HWND hwnd) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    return rc;
}

RectF ToRectF(float x, float y, float w, float h) { return RectF(x, y, w, h); }

void FillCircle(Gdiplus::Graphics& g, float cx, float cy, float diameter, COLORREF color) {
    Gdiplus::SolidBrush brush(GdipColor(color));
    g.FillEllipse(&brush, cx - diameter / 2, cy - diameter / 2, diameter, diameter);
}

bool HasSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* data = nullptr) {
    return fw::FindWindowSubclass(hwnd, proc, id, data);
}

void LogFault(const wchar_t* where) { fw::ReportFault(where); }

// The text of a list or combo item through its length and text messages.
std::wstring ItemText(HWND control, UINT lengthMsg, UINT textMsg, WPARAM index) {
    // The error results of both controls are -1, so a bad index and an empty item both end here.
    const LRESULT n = SendMessageW(control, lengthMsg, index, 0);
    if (n <= 0) return {};
    // One more character than the length, because the text message also writes the terminating
    // NUL.
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    const LRESULT got = SendMessageW(control, textMsg, index, reinterpret_cast<LPARAM>(text.data()));
    // Cut to what was really copied: the length message may report more than the text holds, and
    // an error leaves nothing.
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

}  // namespace

// A fixed order of precedence: a disabled control never looks hot, and a pressed one stays pressed
// while the mouse is over it.
ControlState ControlStateFrom(bool disabled, bool pressed, bool hot) {
    if (disabled) return ControlState::kDisabled;
    if (pressed) return ControlState::kPressed;
    if (hot) return ControlState::kHot;
    return ControlState::kNormal;
}

// Chooses all four colours of a button together. Accent buttons derive their edges from the face,
// while plain buttons take each colour from the palette.
ButtonColors PushButtonColors(const DialogPalette& p, bool accent, ControlState state) {
    ButtonColors c;
    if (accent) {
        if (state == ControlState::kDisabled) {
            c.face = c.topBorder = c.bottomBorder = p.accentDisabled;
            c.text = p.textOnAccentDisabled;
            return c;
        }
        c.face = state == ControlState::kPressed ? p.accentPressed
                 : state == ControlState::kHot   ? p.accentHot
                                                 : p.accent;
        // Both edges are mixed from the face just chosen, so they follow it through the hot and
        // pressed states without palette entries of their own.
        c.topBorder = LerpColor(c.face, kWhite, 0.08);
        c.bottomBorder = LerpColor(c.face, kBlack, 0.3);
        c.text = state == ControlState::kPressed ? LerpColor(p.textOnAccent, c.face, 0.2) : p.textOnAccent;
        return c;
    }
    // The brace lists depend on the member order face, top border, bottom border, text. The
    // separate bottom edge colour is used only for the normal and hot states; a pressed or
    // disabled button has the same edge all round.
    switch (state) {
        case ControlState::kDisabled:
            return {p.buttonDisabledBg, p.border, p.border, p.disabledText};
        case ControlState::kPressed:
            return {p.buttonPressedBg, p.border, p.border, p.mutedText};
        case ControlState::kHot:
            return {p.buttonHotBg, p.border, p.buttonBottomBorder, p.text};
        case ControlState::kNormal:
            break;
    }
    return {p.buttonBg, p.border, p.buttonBottomBorder, p.text};
}

// An open list wins over hover, since the mouse usually still rests on the combo box just after
// the click.
COLORREF ComboFaceColor(const DialogPalette& p, bool disabled, bool dropped, bool hot) {
    if (disabled) return p.buttonDisabledBg;
    if (dropped) return p.buttonPressedBg;
    if (hot) return p.buttonHotBg;
    return p.buttonBg;
}

// The accent is a property of the dialog, which lists the ids of its accent buttons. A button
// whose parent has no theme data counts as plain.
bool IsAccentButton(HWND button) {
    const ThemedDialogState* state = ThemedDialogData(GetParent(button));
    return state && Contains(state->accentButtonIds, GetDlgCtrlID(button));
}

// Leaves 8 units at the sides and 2 above and below, so at scale 1.5 the text loses 12 and 3
// pixels on each side.
RECT PushButtonTextRect(const RECT& button, float scale) {
    RECT r = button;
    InflateRect(&r, -RoundHalfAway(8 * scale), -RoundHalfAway(2 * scale));
    return r;
}

// The box size has to match the one in PaintCheckOrRadio, or text and box would overlap. At scale
// 1 a button 24 pixels high has a box of 18, so its text starts at 1 + 18 + 8 = 27 from the left;
// a height of 14 limits the box to 14 and moves the text to 23.
RECT CheckTextRect(const RECT& button, float scale) {
    const int box = std::min<int>(button.bottom - button.top, RoundHalfAway(18 * scale));
    RECT r = button;
    r.left = button.left + 1 + box + RoundHalfAway(8 * scale);
    return r;
}

// Draws the whole button at once: background, rounded shape, then text.
LRESULT PaintPushButton(const NMCUSTOMDRAW& cd) {
    HWND button = cd.hdr.hwndFrom;
    HDC dc = cd.hdc;
    const DialogPalette& p = Theme::Palette();
    const float s = fw::DpiScale(fw::DpiOf(button));
    // Either source is enough: the draw state of this notification or the push state the button
    // keeps itself.
    const bool pressed = (cd.uItemState & CDIS_SELECTED) || (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    const ControlState state =
        ControlStateFrom((cd.uItemState & CDIS_DISABLED) != 0, pressed, (cd.uItemState & CDIS_HOT) != 0);
    const ButtonColors colors = PushButtonColors(p, IsAccentButton(button), state);

    const RECT rc = cd.rc;
    // The shape is rounded, so the corners around it need the background of the dialog first.
    FillSolid(dc, rc, ThemedCtlBackground(button));
    {
        // The block ends the GDI+ surface before DrawControlText draws with GDI on the same device
        // context.
        GdipSurface surface(dc);
        const bool focus = (cd.uItemState & CDIS_FOCUS) && FocusCuesShown(button);
        PaintButtonShape(surface.G(), rc, s, colors.face, colors.topBorder, colors.bottomBorder, focus, p.text);
    }

    const RECT textRect = PushButtonTextRect(rc, s);
    const LONG style = GetWindowLongW(button, GWL_STYLE);
    // DT_VCENTER works only together with DT_SINGLELINE, so multi-line captions wrap from the top
    // of the text area instead of being centred vertically.
    UINT format = (style & BS_MULTILINE) ? (DT_CENTER | DT_WORDBREAK)
                                         : (DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    format |= PrefixFormat(button);
    DrawControlText(dc, button, fw::WindowText(button), textRect, colors.text, format);
    // Without this answer the button would draw its own face and caption over the result.
    return CDRF_SKIPDEFAULT;
}

// Draws check boxes and radio buttons with the same geometry and colours. Only the outline of the
// box and the mark inside it differ.
LRESULT PaintCheckOrRadio(const NMCUSTOMDRAW& cd, bool radio) {
    HWND button = cd.hdr.hwndFrom;
    HDC dc = cd.hdc;
    const DialogPalette& p = Theme::Palette();
    const float s = fw::DpiScale(fw::DpiOf(button));
    const bool pressed = (cd.uItemState & CDIS_SELECTED) || (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    const ControlState state =
        ControlStateFrom((cd.uItemState & CDIS_DISABLED) != 0, pressed, (cd.uItemState & CDIS_HOT) != 0);
    const LRESULT check = SendMessageW(button, BM_GETCHECK, 0, 0);
    // The indeterminate state shares the filled accent box with the checked one; the mark drawn
    // later tells them apart.
    const bool checked = check == BST_CHECKED || check == BST_INDETERMINATE;

    const RECT rc = cd.rc;
    const int itemHeight = rc.bottom - rc.top;
    FillSolid(dc, rc, ThemedCtlBackground(button));

    // For an item at 0,0 that is 24 pixels high, scale 1 gives size 18, x0 = 1.5, y0 = 3 + 0.5 and
    // span 17, so the box runs from 1.5 to 18.5 across and from 3.5 to 20.5 down. Low items shrink
    // the box instead of cutting it.
    const int size = std::min(itemHeight, RoundHalfAway(18 * s));
    const float x0 = rc.left + 1.5f;
    const float y0 = rc.top + std::floor((itemHeight - size) / 2.0f) + 0.5f;
    const float span = static_cast<float>(size - 1);
    {
        GdipSurface surface(dc);
        Gdiplus::Graphics& g = surface.G();
        const RectF box(x0, y0, span, span);
        Gdiplus::GraphicsPath shape;
        if (radio) {
            shape.AddEllipse(box);
        } else {
            AddRoundRectPath(shape, box, 4 * s);
        }
        // An empty box is a pale fill that needs an outline to be seen; a checked one is a solid
        // accent shape and gets none.
        if (!checked) {
            const COLORREF fill = state == ControlState::kPressed ? p.buttonPressedBg
                                  : state == ControlState::kHot   ? p.buttonHotBg
                                                                  : p.checkBg;
            Gdiplus::SolidBrush brush(GdipColor(fill));
            g.FillPath(&brush, &shape);
            Gdiplus::Pen pen(GdipColor(state == ControlState::kDisabled ? p.disabledText : p.strongBorder),
                             std::max(s, 1.0f));
            g.DrawPath(&pen, &shape);
        } else {
            const COLORREF fill = state == ControlState::kDisabled  ? p.accentDisabled
                                  : state == ControlState::kPressed ? p.accentPressed
                                  : state == ControlState::kHot     ? p.accentHot
                                                                    : p.accent;
            Gdiplus::SolidBrush brush(GdipColor(fill));
            g.FillPath(&brush, &shape);
            const COLORREF mark = state == ControlState::kDisabled ? p.textOnAccentDisabled : p.textOnAccent;
            const float fsize = static_cast<float>(size);
            if (radio) {
                // The dot answers the mouse by its size: in a box of 18 pixels it measures about
                // 7.7 normally, 9 when hot and 6.5 when pressed.
                const float factor = state == ControlState::kPressed ? 0.36f
                                     : state == ControlState::kHot   ? 0.5f
                                                                     : 0.43f;
                FillCircle(g, x0 + span / 2, y0 + span / 2, fsize * factor, mark);
            } else {
                Gdiplus::Pen pen(GdipColor(mark), 1.6f * s);
                pen.SetStartCap(Gdiplus::LineCapRound);
                pen.SetEndCap(Gdiplus::LineCapRound);
                pen.SetLineJoin(Gdiplus::LineJoinRound);
                // A dash across the middle, from 28 to 72 percent of the box size.
                if (check == BST_INDETERMINATE) {
                    const float y = y0 + span / 2;
                    g.DrawLine(&pen, x0 + 0.28f * fsize, y, x0 + 0.72f * fsize, y);
                } else {
                    // The corners of the tick are fractions of the box size and so scale with it.
                    // For 18 pixels they lie at 4.5/9.4, 7.7/12.6 and 13.7/5.9 from the corner of
                    // the box.
                    const PointF points[] = {{x0 + 0.25f * fsize, y0 + 0.52f * fsize},
                                             {x0 + 0.43f * fsize, y0 + 0.70f * fsize},
                                             {x0 + 0.76f * fsize, y0 + 0.33f * fsize}};
                    g.DrawLines(&pen, points, 3);
                }
            }
        }
    }

    const RECT textRect = CheckTextRect(rc, s);
    const LONG style = GetWindowLongW(button, GWL_STYLE);
    UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    format |= PrefixFormat(button);
    const std::wstring text = fw::WindowText(button);
    DrawControlText(dc, button, text, textRect, state == ControlState::kDisabled ? p.disabledText : p.text, format);

    if ((cd.uItemState & CDIS_FOCUS) && FocusCuesShown(button)) {
        // The ring ends 4 units after the text, not at the edge of the control, so the text is
        // measured with the very format it was drawn with. Long text stops the ring one pixel
        // before the right edge.
        const RECT measured = MeasureControlText(dc, button, text, textRect, format);
        const float right = std::min(measured.right + 4 * s, static_cast<float>(rc.right - 1));
        GdipSurface surface(dc);
        StrokeRoundRect(surface.G(), ToRectF(rc.left + 0.5f, rc.top + 0.5f, right - rc.left, itemHeight - 1.0f), 4 * s,
                        p.text, 1.5f * s);
    }
    return CDRF_SKIPDEFAULT;
}

// Called several times per paint: once for the whole control, then for each part named in
// dwItemSpec. Positions are taken along x, so the drawing fits a horizontal slider.
LRESULT PaintTrackbar(const NMCUSTOMDRAW& cd) {
    // Asks for the notifications of the parts; without this answer the channel and thumb cases
    // below would never be reached.
    if (cd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (cd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    HWND bar = cd.hdr.hwndFrom;
    const DialogPalette& p = Theme::Palette();
    const float s = fw::DpiScale(fw::DpiOf(bar));
    const bool enabled = IsWindowEnabled(bar) != FALSE;
    const RECT rc = cd.rc;
    switch (cd.dwItemSpec) {
        case TBCD_TICS:
            return CDRF_SKIPDEFAULT;  // no tick marks
        case TBCD_CHANNEL: {
            RECT thumb{};
            SendMessageW(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
            // The track is centred on the thumb rather than on the channel's own rectangle, so the
            // two always line up. A thumb from 5 to 25 at scale 1 puts the 4 pixel track at 13.
            const float top = (thumb.top + thumb.bottom) / 2.0f - 2 * s;
            const float width = static_cast<float>(rc.right - rc.left);
            GdipSurface surface(cd.hdc);
            FillRoundRect(surface.G(), ToRectF(static_cast<float>(rc.left), top, width, 4 * s), 2 * s,
                          enabled ? p.strongBorder : p.disabledText);
            // The accent part reaches the middle of the thumb: a thumb from 40 to 60 and a channel
            // starting at 8 give 42 pixels. The minimum of 4 units keeps its rounded ends intact
            // at the start of the range.
            const float filled = std::max((thumb.left + thumb.right) / 2.0f - rc.left, 4 * s);
            FillRoundRect(surface.G(), ToRectF(static_cast<float>(rc.left), top, filled, 4 * s), 2 * s,
                          enabled ? p.accent : p.accentDisabled);
            return CDRF_SKIPDEFAULT;
        }
        case TBCD_THUMB: {
            const float w = static_cast<float>(rc.right - rc.left);
            const float h = static_cast<float>(rc.bottom - rc.top);
            // Capped at 20 units and at the height of the thumb, so the circle is not cut off at
            // top or bottom.
            const float d = std::min(h, 20 * s);
            const float cx = rc.left + w / 2;
            const float cy = rc.top + h / 2;
            GdipSurface surface(cd.hdc);
            Gdiplus::Graphics& g = surface.G();
            FillCircle(g, cx, cy, d, p.thumbBg);
            Gdiplus::Pen pen(GdipColor(p.border), std::max(s, 1.0f));
            g.DrawEllipse(&pen, cx - d / 2, cy - d / 2, d, d);
            // The inner dot shrinks while dragged and grows under the mouse: with a diameter of 20
            // it is 8.4, 12.4 or 10.4 pixels wide.
            const float factor = (cd.uItemState & CDIS_SELECTED) ? 0.42f : (cd.uItemState & CDIS_HOT) ? 0.62f : 0.52f;
            FillCircle(g, cx, cy, d * factor, enabled ? p.accent : p.accentDisabled);
            return CDRF_SKIPDEFAULT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

// Fills the parts of a list view that its rows leave open and lets the control draw the rows
// themselves, which is why the stages here answer with default drawing.
LRESULT PaintListViewBackground(const NMLVCUSTOMDRAW& lv) {
    const NMCUSTOMDRAW& cd = lv.nmcd;
    HWND list = cd.hdr.hwndFrom;
    // A memory context belongs to no window, so this passes only when the list draws straight onto
    // its own surface. Empty areas need no fill.
    if (IsRectEmpty(&cd.rc) || WindowFromDC(cd.hdc) != list) return CDRF_DODEFAULT;
    const DialogPalette& p = Theme::Palette();
    const RECT client = ClientRectOf(list);
    switch (cd.dwDrawStage) {
        case CDDS_PREPAINT:
            // Both later stages have to be requested here: one before each item, one after all of
            // them.
            return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT: {
            RECT bounds{};
            // LVM_GETITEMRECT reads the wanted part of the item from the left member before it
            // overwrites the rectangle.
            bounds.left = LVIR_BOUNDS;
            if (SendMessageW(list, LVM_GETITEMRECT, cd.dwItemSpec, reinterpret_cast<LPARAM>(&bounds))) {
                // Widened to the full client width, so the strip to the right of the last column
                // is filled too. The item is drawn on top afterwards.
                bounds.left = client.left;
                bounds.right = client.right;
                FillSolid(cd.hdc, bounds, p.inputBg);
            }
            return CDRF_DODEFAULT;
        }
        case CDDS_POSTPAINT: {
            int top = client.top;
            HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
            if (header && IsWindowVisible(header)) {
                RECT hr{};
                GetWindowRect(header, &hr);
                // The header's rectangle comes in screen coordinates, while the fill needs those
                // of the list.
                MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&hr), 2);
                top = hr.bottom;
            }
            const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
            if (count > 0) {
                RECT last{};
                last.left = LVIR_BOUNDS;
                if (SendMessageW(list, LVM_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&last)))
                    top = std::max<int>(top, last.bottom);
            }
            if (top < client.bottom) FillSolid(cd.hdc, RECT{client.left, top, client.right, client.bottom}, p.inputBg);
            return CDRF_DODEFAULT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

// Draws every column title itself, then fills what the columns leave open.
// ThemedBorderSubclassProc calls it for the header inside a list view.
LRESULT PaintListHeader(const NMCUSTOMDRAW& cd) {
    HWND header = cd.hdr.hwndFrom;
    const DialogPalette& p = Theme::Palette();
    const float s = fw::DpiScale(fw::DpiOf(header));
    switch (cd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT: {
            const RECT rc = cd.rc;
            FillSolid(cd.hdc, rc, p.inputBg);
            const int inset = RoundHalfAway(6 * s);
            // A separator one pixel wide at the right edge of the column, kept 6 units away from
            // top and bottom.
            FillSolid(cd.hdc, RECT{rc.right - 1, rc.top + inset, rc.right, rc.bottom - inset}, p.border);
            wchar_t text[kItemTextChars] = {};
            HDITEMW item{};
            item.mask = HDI_TEXT | HDI_FORMAT;
            // The header copies the title into this buffer; longer titles arrive cut and always
            // terminated.
            item.pszText = text;
            item.cchTextMax = kItemTextChars;
            SendMessageW(header, HDM_GETITEMW, cd.dwItemSpec, reinterpret_cast<LPARAM>(&item));
            RECT textRect = rc;
            const int pad = RoundHalfAway(8 * s);
            textRect.left += pad;
            textRect.right -= pad;
            // DT_NOPREFIX shows an "&" in a title as it is.
            UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
            if (item.fmt & HDF_RIGHT) {
                format |= DT_RIGHT;
            } else if (item.fmt & HDF_CENTER) {
                format |= DT_CENTER;
            }
            DrawControlText(cd.hdc, header, text, textRect, p.mutedText, format);
            return CDRF_SKIPDEFAULT;
        }
        case CDDS_POSTPAINT: {
            const RECT client = ClientRectOf(header);
            int right = client.left;
            const int count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
            if (count > 0) {
                // Columns can be dragged into another order, so the rightmost one is found by its
                // position and not by the highest index.
                const int index = static_cast<int>(SendMessageW(header, HDM_ORDERTOINDEX, count - 1, 0));
                RECT last{};
                if (SendMessageW(header, HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&last))) right = last.right;
            }
            if (right < client.right)
                FillSolid(cd.hdc, RECT{right, client.top, client.right, client.bottom}, p.inputBg);
            // Drawn after the items, whose background would otherwise cover this bottom line.
            FillSolid(cd.hdc, RECT{client.left, client.bottom - 1, client.right, client.bottom}, p.border);
            return CDRF_DODEFAULT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

// Draws one row into a buffer: background, selection and focus shapes, then text, so the row does
// not flicker while the selection moves.
void PaintListBoxItem(const DRAWITEMSTRUCT& item) {
    HWND list = item.hwndItem;
    const DialogPalette& p = Theme::Palette();
    const float s = fw::DpiScale(fw::DpiOf(list));
    const RECT rc = item.rcItem;
    fw::MemoryDc buffer(item.hDC, rc);
    HDC dc = buffer.Hdc();
    FillSolid(dc, rc, p.inputBg);
    // Windows asks for item -1 when an empty list has the focus. Only the background is drawn
    // then.
    if (item.itemID == static_cast<UINT>(-1)) return;

    const float w = static_cast<float>(rc.right - rc.left);
    const float h = static_cast<float>(rc.bottom - rc.top);
    const RectF r(rc.left + 3 * s, rc.top + 2 * s, w - 6 * s, h - 4 * s);
    {
        GdipSurface surface(dc);
        Gdiplus::Graphics& g = surface.G();
        if (item.itemState & ODS_SELECTED) {
            FillRoundRect(g, r, 4 * s, p.selectionBg);
            // The accent bar takes 45 percent of the selection's height: a row of 32 pixels at
            // scale 1 leaves 28, and 12.6 is rounded to 13.
            const float bar = static_cast<float>(RoundHalfAway(r.Height * 0.45f));
            FillRoundRect(g, RectF(r.X, r.Y + (r.Height - bar) / 2, 3 * s, bar), 1.5f * s, p.accent);
        }
        if ((item.itemState & ODS_FOCUS) && FocusCuesShown(list)) StrokeRoundRect(g, r, 4 * s, p.text, 1.5f * s);
    }

    std::wstring text;
    // An owner-drawn list without LBS_HASSTRINGS stores plain values, and LB_GETTEXT would return
    // those bytes instead of text.
    if (GetWindowLongW(list, GWL_STYLE) & LBS_HASSTRINGS) text = ItemText(list, LB_GETTEXTLEN, LB_GETTEXT, item.itemID);
    RECT textRect = rc;
    textRect.left += RoundHalfAway(14 * s);
    textRect.right -= RoundHalfAway(6 * s);
    DrawControlText(dc, list, text, textRect, IsWindowEnabled(list) ? p.text : p.disabledText,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// Draws the closed part of the combo box; the list that drops down is a window of its own. Used
// for WM_PAINT and WM_PRINTCLIENT alike, so it draws only into the given target.
void PaintComboBox(HWND combo, HDC target, bool hot) {
    const DialogPalette& p = Theme::Palette();
    const float s = fw::DpiScale(fw::DpiOf(combo));
    const RECT client = ClientRectOf(combo);
    fw::MemoryDc buffer(target, client);
    HDC dc = buffer.Hdc();
    FillSolid(dc, client, ThemedCtlBackground(combo));

    const bool enabled = IsWindowEnabled(combo) != FALSE;
    const bool dropped = SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
    const COLORREF face = ComboFaceColor(p, !enabled, dropped, hot);
    {
        GdipSurface surface(dc);
        Gdiplus::Graphics& g = surface.G();
        const bool focus = GetFocus() == combo && FocusCuesShown(combo);
        PaintButtonShape(g, client, s, face, p.border, p.buttonBottomBorder, focus, p.text);

        Gdiplus::Pen pen(GdipColor(enabled ? p.mutedText : p.disabledText), 1.2f * s);
        pen.SetStartCap(Gdiplus::LineCapRound);
        pen.SetEndCap(Gdiplus::LineCapRound);
        pen.SetLineJoin(Gdiplus::LineJoinRound);
        // The arrow is centred 17 units from the right edge, and the text below stops 32 units
        // before it. At a width of 200 and scale 1 the arrow spans 178.5 to 187.5 and the text
        // ends at 168.
        const float cx = client.right - 17 * s;
        const float cy = (client.top + client.bottom) / 2.0f;
        const PointF chevron[] = {{cx - 4.5f * s, cy - 2 * s}, {cx, cy + 2.5f * s}, {cx + 4.5f * s, cy - 2 * s}};
        g.DrawLines(&pen, chevron, 3);
    }

    const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // With nothing selected there is no text to fetch; face and arrow are already in the buffer.
    if (sel == CB_ERR) return;
    const std::wstring text = ItemText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<WPARAM>(sel));
    RECT textRect = client;
    textRect.left += RoundHalfAway(11 * s);
    textRect.right -= RoundHalfAway(32 * s);
    DrawControlText(dc, combo, text, textRect, enabled ? p.text : p.disabledText,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

TabItemGeometry TabItemLayout(const RECT& item, int textWidth, float scale) {
    // The text is centred in the room the tab control's padding leaves on
    // either side; the focus ring keeps 6 units around it but never leaves
    // its own tab, or it would cover the next tab's first letter.
    TabItemGeometry g;
    // A tab from 100 to 200 with 60 pixels of text at scale 1 gets its text at 120 to 180 and the
    // ring at 114 to 186. With 110 pixels of text, centring would start left of the tab, so the
    // text begins at 101 and the ring is held to 101 to 199.
    const int width = item.right - item.left;
    g.text = item;
    g.text.left = textWidth < width ? item.left + (width - textWidth) / 2 : item.left + RoundHalfAway(scale);
    g.text.right = g.text.left + textWidth;
    const int margin = RoundHalfAway(6 * scale);
    g.ring = g.text;
    g.ring.left = std::max<LONG>(item.left + 1, g.text.left - margin);
    g.ring.right = std::min<LONG>(item.right - 1, g.text.right + margin);
    return g;
}

// Draws all tabs and the line below them. The hot argument is the index of the tab under the
// mouse, or -1, which matches no tab.
void PaintTabControl(HWND tab, HDC target, int hot) {
    const DialogPalette& p = Theme::Palette();
    const float s = fw::DpiScale(fw::DpiOf(tab));
    const RECT client = ClientRectOf(tab);
    fw::MemoryDc buffer(target, client);
    HDC dc = buffer.Hdc();
    FillSolid(dc, client, ThemedCtlBackground(tab));

    const bool enabled = IsWindowEnabled(tab) != FALSE;
    const bool focus = GetFocus() == tab && FocusCuesShown(tab);
    const int selected = static_cast<int>(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
    const int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    // Moves down to the lowest tab edge found, so the line below the tabs also fits several rows.
    // Without tabs it stays at the top.
    int lineY = client.top;
    for (int i = 0; i < count; ++i) {
        RECT rc{};
        if (!SendMessageW(tab, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rc))) continue;
        lineY = std::max<int>(lineY, rc.bottom);
        wchar_t buf[kItemTextChars] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = buf;
        item.cchTextMax = kItemTextChars;
        SendMessageW(tab, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        const std::wstring text = buf;

        // Only the width of the measured text is used; TabItemLayout decides where it goes, and
        // the bar and the ring follow that place.
        const RECT measured = MeasureControlText(dc, tab, text, rc, format);
        const TabItemGeometry geometry = TabItemLayout(rc, measured.right - measured.left, s);
        const RECT& t = geometry.text;
        const COLORREF color = !enabled ? p.disabledText : (i == selected || i == hot) ? p.text : p.mutedText;
        DrawControlText(dc, tab, text, t, color, format);

        if (i == selected) {
            GdipSurface surface(dc);
            const float tw = static_cast<float>(t.right - t.left);
            // A bar 16 units wide, centred under the text of the selected tab and not under the
            // tab itself.
            FillRoundRect(surface.G(), RectF(t.left + (tw - 16 * s) / 2, rc.bottom - 5 * s, 16 * s, 3 * s), 1.5f * s,
                          p.accent);
            if (focus) {
                const RECT& ring = geometry.ring;
                StrokeRoundRect(surface.G(),
                                RectF(static_cast<float>(ring.left), rc.top + 1.0f,
                                      static_cast<float>(ring.right - ring.left), rc.bottom - rc.top - 2.0f),
                                4 * s, p.text, 1.5f * s);
            }
        }
    }
    // At least one pixel, or the line could vanish at small scales.
    const int lineHeight = std::max(1, RoundHalfAway(s));
    FillSolid(dc, RECT{client.left, lineY, client.right, lineY + lineHeight}, p.dark ? p.border : p.footerLine);
}

// Returns the client area a bordered control should have, given the one its default handling
// proposed. The space taken away becomes the frame that PaintControlBorder draws.
RECT BorderInsets(HWND control, const RECT& proposed) {
    const float s = fw::DpiScale(fw::DpiOf(control));
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    const int height = proposed.bottom - proposed.top;
    const int width = proposed.right - proposed.left;
    if (HasClassName(control, L"Edit")) {
        if (GetWindowLongW(control, GWL_STYLE) & ES_MULTILINE) {
            left = right = RoundHalfAway(6 * s);
            top = bottom = RoundHalfAway(4 * s);
        } else {
            left = right = RoundHalfAway(7 * s);
            // A single-line edit draws its text at the top of its client area, so the client area
            // itself is made as high as the font and centred. A height of 30 with a font of 17
            // leaves 13, split into 6 above and 7 below.
            const int free = std::max(0, height - FontTextHeight(control));
            top = free / 2;
            bottom = free - top;
        }
    } else {
        left = top = right = bottom = RoundHalfAway(s);
    }
    RECT r = proposed;
    // Each direction is inset only when something remains, so a tiny control never gets an
    // inverted rectangle.
    if (width > left + right) {
        r.left += left;
        r.right -= right;
    }
    if (height > top + bottom) {
        r.top += top;
        r.bottom -= bottom;
    }
    return r;
}

// Repaints the frame around the client area: fill, border line and, for edits, the bar along the
// bottom. It relies on BorderInsets having reserved the room.
void PaintControlBorder(HWND control) {
    HDC windowDc = GetWindowDC(control);
    if (!windowDc) return;
    RECT window{};
    GetWindowRect(control, &window);
    const int w = window.right - window.left;
    const int h = window.bottom - window.top;

    RECT client{};
    GetClientRect(control, &client);
    // The window's context has its origin at the window's corner, so the client rectangle goes to
    // screen coordinates and then back by the window's position.
    MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    // Contents and scroll bars are cut out of the drawing area, because the strips below reach
    // into them where a corner is deeper than the frame.
    ExcludeClipRect(windowDc, client.left, client.top, client.right, client.bottom);
    for (LONG object : {OBJID_VSCROLL, OBJID_HSCROLL}) {
        SCROLLBARINFO sbi{};
        sbi.cbSize = sizeof(sbi);
        if (!GetScrollBarInfo(control, object, &sbi)) continue;
        // A hidden scroll bar leaves its area to the frame and must not be cut out, or old pixels
        // would stay there.
        if (sbi.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) continue;
        RECT bar = sbi.rcScrollBar;
        OffsetRect(&bar, -window.left, -window.top);
        ExcludeClipRect(windowDc, bar.left, bar.top, bar.right, bar.bottom);
    }

    const DialogPalette& p = Theme::Palette();
    const float s = fw::DpiScale(fw::DpiOf(control));
    const bool edit = HasClassName(control, L"Edit");
    const bool focused = GetFocus() == control;
    const COLORREF background = ThemedCtlBackground(control);
    const RectF shape(0.5f, 0.5f, w - 1.0f, h - 1.0f);
    // The frame is the window less its client area; anti-aliased drawing
    // costs by the pixels it covers, so the shape is drawn into four strips
    // along the edges (each as deep as the frame or a rounded corner)
    // instead of over the whole window.
    const int corner = static_cast<int>(std::ceil(4 * s)) + 3;
    // For a window of 200 by 30 at scale 1 the corner depth is 7. A client area from 8,8 to 192,22
    // then gives strips 8 deep on all four sides. The outer limits keep the strips inside the
    // window and free of overlap even when it is smaller than two corners.
    const int top = std::min(h, std::max<int>(client.top, corner));
    const int bottom = std::max(top, std::min<int>(client.bottom, h - corner));
    const int left = std::min(w, std::max<int>(client.left, corner));
    const int right = std::max(left, std::min<int>(client.right, w - corner));
    const RECT strips[] = {{0, 0, w, top}, {0, bottom, w, h}, {0, top, left, bottom}, {right, top, w, bottom}};
    for (const RECT& strip : strips) {
        // Strips outside the visible or clipped region would cost drawing time without any effect.
        if (IsRectEmpty(&strip) || !RectVisible(windowDc, &strip)) continue;
        fw::MemoryDc buffer(strip.right - strip.left, strip.bottom - strip.top);
        HDC dc = buffer.Hdc();
        if (!dc) continue;
        FillSolid(dc, RECT{0, 0, strip.right - strip.left, strip.bottom - strip.top}, background);
        {
            GdipSurface surface(dc);
            Gdiplus::Graphics& g = surface.G();
            // Shape and bar are given in window coordinates; the shift brings the strip's own part
            // of them to the origin of its buffer.
            g.TranslateTransform(static_cast<float>(-strip.left), static_cast<float>(-strip.top));
            FillRoundRect(g, shape, 4 * s, edit && focused ? p.inputFocusBg : p.inputBg);
            StrokeRoundRect(g, shape, 4 * s, p.border, 1.0f);
            if (edit && IsWindowEnabled(control)) {
                Gdiplus::GraphicsPath clip;
                AddRoundRectPath(clip, shape, 4 * s);
                // Clipping to the rounded shape keeps the straight bottom bar from sticking out at
                // the corners.
                g.SetClip(&clip);
                // The bar thickens with the focus: at scale 1.5 it is 3 pixels high instead of 1.
                const float barHeight =
                    focused ? static_cast<float>(RoundHalfAway(2 * s)) : std::max(std::floor(s), 1.0f);
                Gdiplus::SolidBrush brush(GdipColor(focused ? p.accent : p.strongBorder));
                g.FillRectangle(&brush, 0.0f, h - barHeight, static_cast<float>(w), barHeight);
                g.ResetClip();
            }
        }
        BitBlt(windowDc, strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top, dc, 0, 0, SRCCOPY);
    }
    ReleaseDC(control, windowDc);
}

// Attaches the themed frame to a control that was created with a border. Controls without one are
// left alone.
void ThemeBorderedControl(HWND control) {
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(control, GWL_EXSTYLE);
    if (!(style & WS_BORDER) && !(exStyle & WS_EX_CLIENTEDGE)) return;
    // A second call finds the subclass in place and just refreshes the frame.
    if (!HasSubclass(control, ThemedBorderSubclassProc, kThemedBorderSubclassId))
        SetWindowSubclass(control, ThemedBorderSubclassProc, kThemedBorderSubclassId, 0);
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE, so the new insets take effect now and not
    // at the next resize.
    SetWindowPos(control, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Attaches hover and paint handling once, then themes the drop-down list and sets the heights
// again on each call.
void ThemeComboBox(HWND dialog, HWND combo, bool dark) {
    if (!HasSubclass(combo, ThemedComboSubclassProc, kThemedComboSubclassId)) {
        // The subclass owns this state from here on and frees it in WM_NCDESTROY; if it could not
        // be attached, it is freed at once. Attaching twice would replace the pointer and lose the
        // first state.
        auto* hover = new HoverState();
        if (!SetWindowSubclass(combo, ThemedComboSubclassProc, kThemedComboSubclassId,
                               reinterpret_cast<DWORD_PTR>(hover))) {
            delete hover;
        }
    }
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (GetComboBoxInfo(combo, &info) && info.hwndList)
        SetWindowTheme(info.hwndList, dark ? L"DarkMode_Explorer" : nullptr, nullptr);

    // 15 vertical dialog units, converted to pixels with the dialog's font, are the wanted total
    // height.
    RECT units{0, 0, 0, 15};
    MapDialogRect(dialog, &units);
    const int h15 = units.bottom;
    RECT window{};
    GetWindowRect(combo, &window);
    const int h = window.bottom - window.top;
    const int f = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    // The frame adds h - f to the selection field, so the field needs f + h15 - h. A combo box 23
    // high with a field of 17 and a goal of 30 gets a field of 24, and 24 + 6 = 30.
    if (f > 0 && f + h15 - h > 0) SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), f + h15 - h);

    // Item 0 stands for the rows of the drop-down list: the height of the font plus 10 units of
    // air.
    SendMessageW(combo, CB_SETITEMHEIGHT, 0,
                 RoundHalfAway(10 * fw::DpiScale(fw::DpiOf(combo))) + FontTextHeight(combo));
}

void ThemeListView(HWND listView, bool dark) {
    // Both values must be read before ThemeBorderedControl runs, since it attaches the subclass
    // and narrows the client area.
    const bool hadBorder = HasSubclass(listView, ThemedBorderSubclassProc, kThemedBorderSubclassId);
    const int oldWidth = ClientRectOf(listView).right;

    const wchar_t* style = dark ? L"DarkMode_ItemsView" : L"ItemsView";
    SetWindowTheme(listView, style, nullptr);
    HWND header = reinterpret_cast<HWND>(SendMessageW(listView, LVM_GETHEADER, 0, 0));
    if (header) SetWindowTheme(header, style, nullptr);

    const DialogPalette& p = Theme::Palette();
    SendMessageW(listView, LVM_SETBKCOLOR, 0, p.inputBg);
    SendMessageW(listView, LVM_SETTEXTBKCOLOR, 0, p.inputBg);
    SendMessageW(listView, LVM_SETTEXTCOLOR, 0, p.text);
    ThemeBorderedControl(listView);

    // The columns are corrected only when the frame is new; repeating it on every theme change
    // would be based on no new loss of width.
    if (hadBorder || !header) return;
    const int shrink = oldWidth - ClientRectOf(listView).right;
    const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    if (shrink <= 0 || columns <= 0) return;
    const int last = columns - 1;
    const int width = static_cast<int>(SendMessageW(listView, LVM_GETCOLUMNWIDTH, last, 0));
    // The last column gives up what the frame took, so that columns laid out to fit do not bring
    // up a horizontal scroll bar. If the client width falls from 400 to 396, a column of 120
    // becomes 116; it does not go below 20.
    SendMessageW(listView, LVM_SETCOLUMNWIDTH, last, std::max(width - shrink, 20));
}

// Asks Windows for one WM_MOUSELEAVE. The flag avoids a new request on every mouse move, and a
// failed request leaves it false, so the next move tries again.
void TrackMouseLeave(HWND hwnd, HoverState& state) {
    if (state.tracking) return;
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof(tme);
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = hwnd;
    state.tracking = TrackMouseEvent(&tme) != FALSE;
}

LRESULT CALLBACK ThemedBorderSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR) noexcept {
    try {
        switch (msg) {
            case WM_SETFOCUS:
            case WM_KILLFOCUS:
            case WM_ENABLE: {
                // Default handling comes first, so that the repaint that follows sees the new
                // focus or enabled state.
                const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
                RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
                return r;
            }
            case WM_NCCALCSIZE: {
                const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
                // With wp set, lp points to a parameter block whose first rectangle is the
                // proposed one; otherwise lp is that rectangle itself. The insets come on top of
                // what default handling has already taken for borders and scroll bars.
                RECT* proposed = wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
                if (proposed) *proposed = BorderInsets(hwnd, *proposed);
                return r;
            }
            case WM_NCPAINT: {
                // The default painting draws the scroll bars and the system border; the themed
                // frame then covers the border.
                const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
                PaintControlBorder(hwnd);
                return r;
            }
            case WM_NOTIFY: {
                const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
                // A header sends its notifications to its parent, the list view, so they are
                // caught here and not in the dialog.
                if (hdr && hdr->code == NM_CUSTOMDRAW && HasClassName(hdr->hwndFrom, WC_HEADERW))
                    return PaintListHeader(*reinterpret_cast<const NMCUSTOMDRAW*>(lp));
                break;
            }
            case WM_NCDESTROY:
                RemoveWindowSubclass(hwnd, ThemedBorderSubclassProc, id);
                break;
            default:
                break;
        }
    } catch (...) {
        // An exception leaving this noexcept callback would end the program, so it is reported and
        // the message goes on to default handling.
        LogFault(L"ThemedBorderSubclassProc");
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

namespace {

// What differs between the two hover-tracking controls; the message handling
// around it is the same.
struct HoverControl {
    // Gets -1 in hot while the mouse is elsewhere or no hover state exists.
    void (*paint)(HWND, HDC, int hot);
    int (*hotAt)(HWND, LPARAM);  // the hot value for a mouse position
    // Names the messages after which the control looks different.
    bool (*redrawsAfter)(UINT msg);
    // Needed for removal, because a subclass is identified by its procedure together with its id.
    SUBCLASSPROC proc;
    const wchar_t* name;
};

// The message handling shared by combo boxes and tabs: it replaces their painting, follows the
// mouse and repaints when the hot value changes. It takes over ownership of hover, which may be
// null.
LRESULT HoverControlProc(const HoverControl& kind, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                         HoverState* hover) noexcept {
    try {
        // The control handles the message first, so the repaint shows its new state.
        if (kind.redrawsAfter(msg)) {
            const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
            InvalidateRect(hwnd, nullptr, FALSE);
            return r;
        }
        switch (msg) {
            case WM_PAINT: {
                // BeginPaint also marks the area as painted; without it Windows would keep sending
                // WM_PAINT.
                PAINTSTRUCT ps{};
                HDC dc = BeginPaint(hwnd, &ps);
                if (dc) kind.paint(hwnd, dc, hover ? hover->hot : -1);
                EndPaint(hwnd, &ps);
                return 0;
            }
            case WM_PRINTCLIENT:
                // Here the caller supplies the target in wp, so there is no BeginPaint.
                kind.paint(hwnd, reinterpret_cast<HDC>(wp), hover ? hover->hot : -1);
                return 0;
            case WM_ERASEBKGND:
                // Claims the background as erased. The paint functions fill the whole client area
                // from a buffer, and a separate erase would flicker.
                return 1;
            case WM_MOUSEMOVE:
                if (hover) {
                    TrackMouseLeave(hwnd, *hover);
                    const int hot = kind.hotAt(hwnd, lp);
                    // Mouse moves within the same part repaint nothing.
                    if (hot != hover->hot) {
                        hover->hot = hot;
                        InvalidateRect(hwnd, nullptr, FALSE);
                    }
                }
                break;
            case WM_MOUSELEAVE:
                if (hover) {
                    hover->hot = -1;
                    // The request ended with this message, so the next mouse move has to make a
                    // new one.
                    hover->tracking = false;
                }
                InvalidateRect(hwnd, nullptr, FALSE);
                break;
            case WM_NCDESTROY:
                RemoveWindowSubclass(hwnd, kind.proc, id);
                // The last message of the window: after this the state is gone, and only default
                // handling follows.
                delete hover;
                break;
            default:
                break;
        }
    } catch (...) {
        LogFault(kind.name);
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

// The combo box is hot as a whole: any mouse position gives 1, and leaving it gives -1.
const HoverControl kComboKind = {
    [](HWND hwnd, HDC dc, int hot) { PaintComboBox(hwnd, dc, hot == 1); },
    [](HWND, LPARAM) { return 1; },
    [](UINT msg) {
        return msg == WM_SETFOCUS || msg == WM_KILLFOCUS || msg == WM_ENABLE || msg == WM_KEYDOWN ||
               msg == CB_SETCURSEL || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP;
    },
    ThemedComboSubclassProc,
    L"ThemedComboSubclassProc",
};

// Tabs are hot one by one. TCM_HITTEST returns the index of the tab, or -1 beside them, which is
// also the value for no hover.
const HoverControl kTabKind = {
    [](HWND hwnd, HDC dc, int hot) { PaintTabControl(hwnd, dc, hot); },
    [](HWND hwnd, LPARAM lp) {
        TCHITTESTINFO hit{};
        hit.pt = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        return static_cast<int>(SendMessageW(hwnd, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    },
    [](UINT msg) {
        return msg == WM_SETFOCUS || msg == WM_KILLFOCUS || msg == WM_ENABLE || msg == WM_KEYDOWN ||
               msg == WM_LBUTTONDOWN || msg == TCM_SETCURSEL;
    },
    ThemedTabSubclassProc,
    L"ThemedTabSubclassProc",
};

}  // namespace

LRESULT CALLBACK ThemedComboSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                         DWORD_PTR data) noexcept {
    return HoverControlProc(kComboKind, hwnd, msg, wp, lp, id, reinterpret_cast<HoverState*>(data));
}

// The reference data has to be a HoverState made with new, or null, because the shared procedure
// deletes it with the window.
LRESULT CALLBACK ThemedTabSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                       DWORD_PTR data) noexcept {
    return HoverControlProc(kTabKind, hwnd, msg, wp, lp, id, reinterpret_cast<HoverState*>(data));
}

}  // namespace korv
