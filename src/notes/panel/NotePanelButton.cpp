/*
 * Turns a finished layout and a snapshot of the panel's state into the list of drawn buttons, and
 * derives the reminder caption and the mixed colours. It keeps no state between calls, so the
 * panel must build the list again whenever layout or state changes. In the top bar, buttons are
 * set from the right edge leftwards, then the back button from the left, and the recovery button
 * gets the gap between them. Buttons elsewhere take their place from their own layout rectangle
 * and are left out when it is empty. List order matters, because hit testing takes the first
 * match.
 */
#include "notes/panel/NotePanelButton.h"

#include "core/PaintHelpers.h"
#include "core/Texts.h"
#include "notes/store/NoteReminders.h"

#include <algorithm>

namespace korv {

namespace {

// A rectangle turned inside out counts as empty too, so a negative size yields no button.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

NotePanelButton Make(int kind, const RECT& rect, std::wstring caption, int tooltip, bool active, int font) {
    NotePanelButton b;
    b.kind = kind;
    b.rect = rect;
    b.caption = std::move(caption);
    // The tooltip comes in as a text id and is looked up here, whereas the caption is already
    // finished text.
    b.tooltip = Tr(tooltip);
    b.active = active;
    b.font = font;
    return b;
}

// A button of w × h centred in r, its top at r's vertical middle + 14.
RECT BelowMiddle(const RECT& r, int w, int h, int gap) {
    const int left = r.left + ((r.right - r.left) - w) / 2;
    const int top = r.top + (r.bottom - r.top) / 2 + gap;
    return RECT{left, top, left + w, top + h};
}

}  // namespace

std::vector<NotePanelButton> BuildNotePanelButtons(const NotePanelLayout& layout, const NotePanelButtonState& st) {
    const auto S = [&](int px) { return ScaleNotePanel(px, st.dpi); };
    std::vector<NotePanelButton> out;
    // False in the trash view even with a note open, which keeps every note button below out of
    // it.
    const bool editing = st.noteOpen && !st.trashView && !IsEmpty(layout.editorSide);
    const int barBottom = layout.topBar.bottom;
    // Right edge of the next button; it moves left as buttons are placed.
    int cursor = layout.topBar.right - S(4);
    if (st.storeOpen) {
        const auto place = [&](int kind, int width, const wchar_t* caption, int tooltip, bool active, int font) {
            const int w = S(width);
            // A button that would cross the left margin is left out and the cursor stays, so a
            // narrower one after it may still fit. Unscaled, in a bar 300 wide, the first button
            // of 30 takes 266 to 296 and the cursor moves to 264.
            if (cursor - w < S(4)) return;
            out.push_back(Make(kind, RECT{cursor - w, S(3), cursor, barBottom - S(3)}, caption, tooltip, active, font));
            cursor = cursor - w - S(2);
        };
        if (editing) place(kButtonFormatBar, 30, L"Aa", 1178, st.formatBarShown, kButtonFontArea);
        if (!IsEmpty(layout.listSide)) {
            place(kButtonSort, 26, L"\u2195", 1187, false, kButtonFontArea);
            place(kButtonTagMenu, 26, L"#", 1204, !st.tagFilter.empty(), kButtonFontArea);
        }
        place(kButtonNewNote, 26, L"+", 1186, false, kButtonFontBold);
    }
    int back = 0;
    if (st.trashView && st.storeOpen)
        back = kButtonLeaveTrash;
    else if (editing && !st.twoPane)
        back = kButtonBack;
    int left = S(4);
    if (back) {
        // Ends 8 before the cursor, but not before 60 or beyond 110: a cursor at 264 gives 110,
        // one at 90 gives 82.
        const int r = std::min(std::max(cursor - S(8), S(60)), S(110));
        out.push_back(Make(back, RECT{S(4), S(3), r, barBottom - S(3)}, std::wstring(L"\u2039 ") + Tr(1168), 1188,
                           false, kButtonFontArea));
        left = r + S(4);
    }
    // Beside the note in the top bar, where a failed save would be told.
    if (editing && !st.recoveryFile.empty() && !st.saveFailed) {
        const int right = cursor - S(4);
        // Shown only if at least 40 scaled pixels remain between the left button, if there is one,
        // and the right group.
        if (right - left >= S(40)) {
            out.push_back(Make(kButtonRecovery, RECT{left, S(3), right, barBottom - S(3)},
                               std::wstring(L"\u26A0 ") + Tr(1372), 1372, true, kButtonFontArea));
            // Replaces the looked-up tooltip with the file, since the caption already carries that
            // text.
            out.back().tooltip = st.recoveryFile;
        }
    }
    if (editing && !IsEmpty(layout.reminder))
        out.push_back(
            Make(kButtonReminder, layout.reminder, st.reminderCaption, 1250, st.hasReminder, kButtonFontArea));
    if (!IsEmpty(layout.tagChip))
        out.push_back(
            Make(kButtonTagChip, layout.tagChip, L"#" + st.tagFilter + L" \u00D7", 1205, true, kButtonFontArea));
    if (!IsEmpty(layout.empty) && st.storeOpen)
        out.push_back(Make(kButtonBigNewNote, BelowMiddle(layout.empty, S(140), S(28), S(14)), Tr(1165), 1186, false,
                           kButtonFontArea));
    if (editing && st.locked)
        out.push_back(Make(kButtonUnlock, BelowMiddle(layout.editor, S(150), S(28), S(14)), Tr(1342), 1342, false,
                           kButtonFontArea));
    if (editing && st.formatBarShown && !st.locked && !IsEmpty(layout.formatBar)) {
        // Row order is tied to the button kinds: numbering starts at kButtonFirstFormat, so "H" is
        // 10 and "Link" is 16, the last format kind. A moved row would run another row's command.
        static const struct {
            const wchar_t* caption;
            int tooltip;
            int width;
            int font;
        } format[] = {
            {L"H", 1179, 24, kButtonFontBold},    {L"B", 1180, 24, kButtonFontBold},
            {L"I", 1181, 24, kButtonFontItalic},  {L"\u2022", 1182, 24, kButtonFontArea},
            {L"1.", 1183, 24, kButtonFontArea},   {L"\u2611", 1184, 24, kButtonFontArea},
            {L"Link", 1185, 34, kButtonFontArea},
        };
        const RECT& bar = layout.formatBar;
        int x = bar.left;
        int kind = kButtonFirstFormat;
        for (const auto& f : format) {
            const int right = x + S(f.width);
            // Stops instead of skipping, so the bar is cut off at its right end. Unscaled, a bar
            // 100 wide holds four buttons, the fourth ending at 99; the fifth would end at 124.
            if (right > bar.right) break;
            out.push_back(
                Make(kind++, RECT{x, bar.top + S(1), right, bar.bottom - S(1)}, f.caption, f.tooltip, false, f.font));
            x = right + S(1);
        }
    }
    return out;
}

std::wstring NoteReminderCaption(int64_t remind, const std::wstring& repeat) {
    // Zero or a negative time means no reminder, and the repeat mark is then dropped as well.
    if (remind <= 0) return L"\u23F0";
    std::wstring caption = L"\u23F0 " + FormatLocalDateTime(remind);
    if (!repeat.empty()) caption += L" \u21BB";
    return caption;
}

NotePanelPalette MakeNotePanelPalette(COLORREF t, COLORREF b, COLORREF a) {
    NotePanelPalette p;
    p.text = t;
    p.back = b;
    p.accent = a;
    // The third argument is the percentage of the second colour, so this is 95 parts background
    // and 5 parts text. Passing the text colour first turns the share round, as in the muted
    // colours below.
    p.barFill = BlendColor(b, t, 5);
    p.line = BlendColor(b, t, 14);
    p.panelMuted = BlendColor(t, b, 40);  // (60·T + 40·B) / 100
    p.listMuted = BlendColor(t, b, 45);
    p.selection = BlendColor(b, a, 28);
    p.rowRule = BlendColor(t, b, 90);  // (T + 9·B) / 10
    p.thumb = BlendColor(t, b, 70);    // (3·T + 7·B) / 10
    p.warning = RGB(210, 70, 60);
    p.buttonActive = BlendColor(b, t, 18);
    p.buttonHover = BlendColor(b, t, 12);
    return p;
}

COLORREF AccentCaptionColor(COLORREF a) {
    const int luma = GetRValue(a) * 299 + GetGValue(a) * 587 + GetBValue(a) * 114;
    // The same threshold as the editor's theme choice in SetColors. RGB(0, 120, 215) gives 94950
    // and so takes white.
    return luma < 140001 ? RGB(255, 255, 255) : RGB(20, 20, 20);
}

}  // namespace korv
