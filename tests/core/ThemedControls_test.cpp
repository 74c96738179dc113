/*
 * Checks the painting of themed dialog controls pixel by pixel against the colours of the current
 * DialogPalette. Two routes are used: ThemedSample shows a real dialog and mainly reads the
 * screen, while other tests call a painter directly with a hand-made draw record and read the
 * result from a Canvas. The palette depends on a theme variable, so both fixtures set it before
 * the dialog is created and release it after the dialog is gone. Where Wine and Windows place an
 * outline on different rows or columns, the tests search a small area instead of one pixel.
 */
#include <gtest/gtest.h>

#include "fw/MemoryDc.h"

#include "core/DialogPalette.h"
#include "core/DialogSample.h"
#include "core/DialogTheme.h"
#include "fw/SubclassLookup.h"
#include "core/ThemedControls.h"
#include "core/ThemedPaint.h"
#include "fw/DialogTestTemplate.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using korv::ControlState;
using korv::DialogPalette;
using korvtest::Hex;
using korvtest::SampleDialog;

namespace {

// A bitmap to hand to the painters directly.
class Canvas {
public:
    // The bitmap starts out black so that a test can tell pixels the painter left alone from those
    // it filled.
    Canvas(int w, int h) : m_dc(w, h) {
        const RECT all{0, 0, w, h};
        FillRect(m_dc.Hdc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    HDC Dc() const { return m_dc.Hdc(); }
    // GetPixel gives CLR_INVALID outside the bitmap, which equals no real colour, so a check
    // beyond the edge fails instead of passing by chance.
    COLORREF At(int x, int y) const { return GetPixel(m_dc.Hdc(), x, y); }
    // Whether any pixel of the rectangle has the colour.
    bool Any(const RECT& r, COLORREF c) const {
        // Right and bottom are exclusive, as usual for a RECT: {3, 11, 7, 13} covers columns 3 to
        // 6 and rows 11 and 12. An empty rectangle gives false.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (At(x, y) == c) return true;
        return false;
    }
    // Whether every pixel of the rectangle has the colour.
    bool All(const RECT& r, COLORREF c) const {
        // An empty rectangle gives true here, so callers must pass one that really covers pixels.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (At(x, y) != c) return false;
        return true;
    }

private:
    fw::MemoryDc m_dc;
};

// Needs no window: the palette is built from the inputs alone, and the colour functions are called
// with explicit states.
TEST(ThemedControls, PushButtonColours) {
    korv::ThemeInputs in;
    in.themeVariable = L"dark";
    DialogPalette p;
    korv::BuildDialogPalette(in, p);
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF black = RGB(0, 0, 0);
    struct Case {
        const char* name;
        bool accent;
        ControlState state;
        korv::ButtonColors expected;
    };
    // An enabled accent button mixes its edges from the face, with white at 0.08 on top and black
    // at 0.3 below. Disabled, the face and both edges share one colour, so no outline shows.
    const Case cases[] = {
        {"accent disabled",
         true,
         ControlState::kDisabled,
         {p.accentDisabled, p.accentDisabled, p.accentDisabled, p.textOnAccentDisabled}},
        {"accent pressed",
         true,
         ControlState::kPressed,
         {p.accentPressed, korv::LerpColor(p.accentPressed, white, 0.08), korv::LerpColor(p.accentPressed, black, 0.3),
          korv::LerpColor(p.textOnAccent, p.accentPressed, 0.2)}},
        {"accent hot",
         true,
         ControlState::kHot,
         {p.accentHot, korv::LerpColor(p.accentHot, white, 0.08), korv::LerpColor(p.accentHot, black, 0.3),
          p.textOnAccent}},
        {"accent",
         true,
         ControlState::kNormal,
         {p.accent, korv::LerpColor(p.accent, white, 0.08), korv::LerpColor(p.accent, black, 0.3), p.textOnAccent}},
        {"normal disabled", false, ControlState::kDisabled, {p.buttonDisabledBg, p.border, p.border, p.disabledText}},
        {"normal pressed", false, ControlState::kPressed, {p.buttonPressedBg, p.border, p.border, p.mutedText}},
        {"normal hot", false, ControlState::kHot, {p.buttonHotBg, p.border, p.buttonBottomBorder, p.text}},
        {"normal", false, ControlState::kNormal, {p.buttonBg, p.border, p.buttonBottomBorder, p.text}},
    };
    for (const Case& c : cases) {
        const korv::ButtonColors got = korv::PushButtonColors(p, c.accent, c.state);
        // Colours go through Hex so that a failed check prints readable text instead of one
        // decimal number.
        EXPECT_EQ(Hex(got.face), Hex(c.expected.face)) << c.name;
        EXPECT_EQ(Hex(got.topBorder), Hex(c.expected.topBorder)) << c.name;
        EXPECT_EQ(Hex(got.bottomBorder), Hex(c.expected.bottomBorder)) << c.name;
        EXPECT_EQ(Hex(got.text), Hex(c.expected.text)) << c.name;
    }
    // More than one flag can be set at once, and the order of rank is disabled, then pressed, then
    // hot. The combo box face below follows the same ranking.
    EXPECT_EQ(korv::ControlStateFrom(true, true, true), ControlState::kDisabled);
    EXPECT_EQ(korv::ControlStateFrom(false, true, true), ControlState::kPressed);
    EXPECT_EQ(korv::ControlStateFrom(false, false, true), ControlState::kHot);
    EXPECT_EQ(korv::ComboFaceColor(p, true, true, true), p.buttonDisabledBg);
    EXPECT_EQ(korv::ComboFaceColor(p, false, true, true), p.buttonPressedBg);
    EXPECT_EQ(korv::ComboFaceColor(p, false, false, true), p.buttonHotBg);
    EXPECT_EQ(korv::ComboFaceColor(p, false, false, false), p.buttonBg);
}

// Runs its tests once per theme name, on a dialog that is really on the screen. The tests
// therefore depend on the window being visible, in front and freshly painted.
class ThemedSample : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override {
        korvtest::EnsureGuiEnvironment();
        // The variable has to be in force before the dialog exists, because the controls are
        // themed while it is being created.
        m_theme = std::make_unique<korvtest::ScopedThemeVariable>(GetParam());
        m_tmpl = korvtest::SampleTemplate();
        m_dialog = std::make_unique<SampleDialog>(m_tmpl.Data());
        ASSERT_TRUE(m_dialog->Create(nullptr));
        // SWP_NOSIZE makes the two zeros after the position meaningless, so the dialog keeps the
        // size of its template.
        SetWindowPos(Dlg(), HWND_TOP, 30, 30, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        SetForegroundWindow(Dlg());
        // The focus is part of the expected picture, since the edit has a different background and
        // underline with it. Painting comes last so that the screen already shows this state.
        SetFocus(Item(korvtest::kSampleEdit));
        korvtest::PaintNow(Dlg());
    }
    void TearDown() override {
        // The dialog goes first, while its theme is still in force; the other way round its last
        // messages would run under a different theme setting.
        m_dialog.reset();
        m_theme.reset();
    }
    HWND Dlg() const { return m_dialog->Hwnd(); }
    HWND Item(int id) const { return m_dialog->Item(id); }
    const DialogPalette& P() const { return korv::Theme::Palette(); }
    // Takes coordinates relative to the dialog, the same ones Rect() returns, so the two can be
    // combined without conversion.
    COLORREF Pixel(int x, int y) const { return korvtest::ScreenPixel(Dlg(), x, y); }
    RECT Rect(int id) const { return korvtest::RectInParent(Item(id)); }
    // A pixel of the colour in columns x0..x1 of row y: Wine's GDI+ places
    // half-pixel outlines one pixel further in than Windows does.
    bool AnyInRow(int x0, int x1, int y, COLORREF c) const {
        // Both ends are included here, unlike in Canvas::Any: x0 = 5 and x1 = 6 checks two
        // columns.
        for (int x = x0; x <= x1; ++x)
            if (Pixel(x, y) == c) return true;
        return false;
    }
    bool AnyInColumn(int x, int y0, int y1, COLORREF c) const {
        for (int y = y0; y <= y1; ++y)
            if (Pixel(x, y) == c) return true;
        return false;
    }

    std::unique_ptr<korvtest::ScopedThemeVariable> m_theme;
    // The zeros only serve until SetUp assigns the sample template. As a member declared before
    // m_dialog, the template data outlives the dialog that was given a pointer to it.
    korvtest::DialogTemplateBuilder m_tmpl{0, 0, 0};
    std::unique_ptr<SampleDialog> m_dialog;
};

TEST_P(ThemedSample, PaintsInThePalette) {
    if (!korvtest::HasCommonControls6()) GTEST_SKIP() << "buttons custom-draw only with the common controls 6 manifest";
    const DialogPalette& p = P();
    std::printf("[ note ] %ls palette, accent %s\n", GetParam(), Hex(p.accent).c_str());

    // Dialog background, the footer band and its line.
    const int footer = korv::FooterTop(Dlg());
    RECT client{};
    GetClientRect(Dlg(), &client);
    // Without a footer band inside the client area the pixels below would be read from the wrong
    // place, so the test stops here.
    ASSERT_LT(footer, client.bottom);
    EXPECT_EQ(Hex(Pixel(3, 3)), Hex(p.dialogBg));
    // The row just above the footer still belongs to the dialog, and the footer's first row is the
    // line itself.
    EXPECT_EQ(Hex(Pixel(3, footer - 1)), Hex(p.dialogBg));
    EXPECT_EQ(Hex(Pixel(3, footer)), Hex(p.footerLine));
    EXPECT_EQ(Hex(Pixel(3, client.bottom - 2)), Hex(p.footerBg));

    // The default button in the accent colour, Cancel as a normal button.
    const RECT ok = Rect(IDOK);
    const RECT cancel = Rect(IDCANCEL);
    // Six pixels from the left edge at half height is past the border and still left of the
    // centred caption, so only the face is read.
    EXPECT_EQ(Hex(Pixel(ok.left + 6, (ok.top + ok.bottom) / 2)), Hex(p.accent));
    EXPECT_EQ(Hex(Pixel(cancel.left + 6, (cancel.top + cancel.bottom) / 2)), Hex(p.buttonBg));
    EXPECT_TRUE(AnyInColumn(cancel.left + 12, cancel.top, cancel.top + 1, p.border)) << "top edge";
    // The rounded corner shows the band behind the button.
    EXPECT_EQ(Hex(Pixel(cancel.left, cancel.top)), Hex(p.footerBg));

    // The list view: header cells, the header's separator and bottom line,
    // the empty part right of the last column and below the last row.
    HWND list = Item(korvtest::kSampleList);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT hr{};
    GetWindowRect(header, &hr);
    // GetWindowRect answers in screen coordinates, while Pixel wants dialog coordinates. A RECT is
    // passed as two points, its corners.
    MapWindowPoints(nullptr, Dlg(), reinterpret_cast<POINT*>(&hr), 2);
    RECT first{};
    // Item rectangles are relative to the header, which is why hr.left is added to them below.
    SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    RECT last{};
    SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&last));
    EXPECT_EQ(Hex(Pixel(hr.left + 2, hr.top + 2)), Hex(p.inputBg)) << "header cell";
    // The right side of a rectangle is exclusive, so the separator in the cell's last column is at
    // first.right - 1.
    EXPECT_EQ(Hex(Pixel(hr.left + first.right - 1, (hr.top + hr.bottom) / 2)), Hex(p.border)) << "separator";
    EXPECT_EQ(Hex(Pixel(hr.left + 2, hr.bottom - 1)), Hex(p.border)) << "header bottom line";
    // Makes sure that the header goes on past its last column; otherwise the next pixel would not
    // belong to the header at all.
    ASSERT_LT(hr.left + last.right + 2, hr.right);
    EXPECT_EQ(Hex(Pixel(hr.left + last.right + 2, hr.top + 2)), Hex(p.inputBg)) << "right of the last column";
    const RECT lr = Rect(korvtest::kSampleList);
    EXPECT_EQ(Hex(Pixel(lr.left + 20, lr.bottom - 6)), Hex(p.inputBg)) << "below the last row";
    EXPECT_TRUE(AnyInRow(lr.left, lr.left + 1, (lr.top + lr.bottom) / 2, p.border)) << "list border";

    // The edit with the focus: border, focus background, accent bar.
    ASSERT_EQ(GetFocus(), Item(korvtest::kSampleEdit));
    const RECT er = Rect(korvtest::kSampleEdit);
    const int mid = (er.top + er.bottom) / 2;
    EXPECT_TRUE(AnyInRow(er.left, er.left + 1, mid, p.border)) << "edit border";
    EXPECT_EQ(Hex(Pixel(er.left + 3, mid)), Hex(p.inputFocusBg));
    // The bar takes the last two rows of the focused edit. The read-only edit below has one row of
    // underline, so its second row from the bottom shows the background.
    EXPECT_EQ(Hex(Pixel(er.left + 10, er.bottom - 1)), Hex(p.accent));
    EXPECT_EQ(Hex(Pixel(er.left + 10, er.bottom - 2)), Hex(p.accent)) << "2 pixels at 96 dpi";

    // An edit without the focus: input background and the strong underline.
    const RECT ro = Rect(korvtest::kSampleReadOnly);
    EXPECT_EQ(Hex(Pixel(ro.left + 3, (ro.top + ro.bottom) / 2)), Hex(p.inputBg));
    EXPECT_EQ(Hex(Pixel(ro.left + 10, ro.bottom - 1)), Hex(p.strongBorder));
    EXPECT_EQ(Hex(Pixel(ro.left + 10, ro.bottom - 2)), Hex(p.inputBg)) << "1 pixel at 96 dpi";

    // Check boxes: the unchecked fill and the accent of the checked one.
    const RECT check = Rect(korvtest::kSampleCheck);
    const RECT checked = Rect(korvtest::kSampleChecked);
    EXPECT_EQ(Hex(Pixel(check.left + 5, (check.top + check.bottom) / 2)), Hex(p.checkBg));
    // Near the top left corner of the box the accent fill shows without the tick.
    EXPECT_EQ(Hex(Pixel(checked.left + 4, checked.top + 3)), Hex(p.accent));

    // Combo box face.
    const RECT combo = Rect(korvtest::kSampleCombo);
    EXPECT_EQ(Hex(Pixel(combo.left + 5, (combo.top + combo.bottom) / 2)), Hex(p.buttonBg));
}

// The second row from the bottom tells the states apart: accent with the focus, background without
// it.
TEST_P(ThemedSample, EditBarFollowsTheFocus) {
    const RECT er = Rect(korvtest::kSampleEdit);
    ASSERT_EQ(GetFocus(), Item(korvtest::kSampleEdit));
    EXPECT_EQ(Hex(Pixel(er.left + 10, er.bottom - 2)), Hex(P().accent));
    SetFocus(Item(korvtest::kSampleCheck));
    // Moving the focus only asks for a repaint; the messages have to be handled before the screen
    // can show it.
    korvtest::PumpMessages();
    EXPECT_EQ(Hex(Pixel(er.left + 10, er.bottom - 1)), Hex(P().strongBorder));
    EXPECT_EQ(Hex(Pixel(er.left + 10, er.bottom - 2)), Hex(P().inputBg));
    SetFocus(Item(korvtest::kSampleEdit));
    korvtest::PumpMessages();
    EXPECT_EQ(Hex(Pixel(er.left + 10, er.bottom - 2)), Hex(P().accent));
}

TEST_P(ThemedSample, TabUnderlineAndSelectionBar) {
    HWND tab = Item(korvtest::kSampleTab);
    RECT client{};
    GetClientRect(tab, &client);
    Canvas canvas(client.right, client.bottom);
    // The tab control is painted into a Canvas rather than read from the screen. The -1 says that
    // the cursor is over no tab.
    korv::PaintTabControl(tab, canvas.Dc(), -1);
    RECT item{};
    SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    const COLORREF line = P().dark ? P().border : P().footerLine;
    // item.bottom is the first row below the tabs, and the column near the right edge keeps clear
    // of the tab captions.
    EXPECT_EQ(Hex(canvas.At(client.right - 2, item.bottom)), Hex(line));
    // The area covers three rows, from bottom - 5 to bottom - 3, because the bar's exact position
    // may differ by a pixel.
    EXPECT_TRUE(canvas.Any(RECT{item.left, item.bottom - 5, item.right, item.bottom - 2}, P().accent))
        << "bar under the selected tab";
    RECT second{};
    SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    // The same rows under the second tab must hold no accent, which shows that the bar belongs to
    // the selection and not to every tab.
    EXPECT_FALSE(canvas.Any(RECT{second.left, second.bottom - 5, second.right, second.bottom - 2}, P().accent));
    EXPECT_EQ(Hex(canvas.At(client.right - 2, client.bottom - 1)), Hex(korv::ThemedCtlBackground(tab)));
}

// Three tests with two themes make six runs.
INSTANTIATE_TEST_SUITE_P(DarkAndLight, ThemedSample, ::testing::Values(L"dark", L"light"));

// Uses the dark theme only and doesn't show the dialog. Its controls serve as real windows that
// the painters can ask for text, font and state, while the drawing goes to a Canvas.
class ThemedControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvtest::EnsureGuiEnvironment();
        m_tmpl = korvtest::SampleTemplate();
        m_dialog = std::make_unique<SampleDialog>(m_tmpl.Data());
        ASSERT_TRUE(m_dialog->Create(nullptr));
    }
    HWND Dlg() const { return m_dialog->Hwnd(); }
    HWND Item(int id) const { return m_dialog->Item(id); }
    const DialogPalette& P() const { return korv::Theme::Palette(); }

    // Members are built from top to bottom and destroyed in reverse, so the theme is set before
    // SetUp creates the dialog and outlasts it. Moving this line below m_dialog would break that.
    korvtest::ScopedThemeVariable m_theme{L"dark"};
    korvtest::DialogTemplateBuilder m_tmpl{0, 0, 0};
    std::unique_ptr<SampleDialog> m_dialog;
};

// Distance of two colours, channel by channel.
int ColourDistance(COLORREF a, COLORREF b) {
    // The bytes become int before the subtraction, so negative differences are handled by abs.
    // Pure red and pure blue are 510 apart, black and white 765.
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

TEST_F(ThemedControlsTest, ButtonShapeOutlineTurnsIntoTheBottomColour) {
    const COLORREF face = RGB(0, 255, 0);
    const COLORREF top = RGB(255, 0, 0);
    const COLORREF bottom = RGB(0, 0, 255);
    Canvas c(80, 40);
    {
        // The inner block ends the GDI+ surface before GetPixel reads the same bitmap, so that no
        // drawing is still held back.
        korv::GdipSurface surface(c.Dc());
        korv::PaintButtonShape(surface.G(), RECT{5, 5, 65, 25}, 1.0f, face, top, bottom, false, 0);
    }
    // Windows draws the half-pixel outline on the rectangle's edge rows; Wine
    // one row further down, so both rows are searched.
    EXPECT_TRUE(c.Any(RECT{30, 5, 31, 7}, top)) << "top edge";
    EXPECT_TRUE(c.Any(RECT{5, 15, 7, 16}, top)) << "sides keep the top colour";
    EXPECT_EQ(Hex(c.At(30, 15)), Hex(face));
    bool bottomSeen = false;
    for (int y = 24; y <= 25; ++y) {
        const COLORREF px = c.At(30, y);
        // The edge is smoothed, so an exact blue can't be expected. The green face and the black
        // canvas lie equally far from red and blue, 510 and 255, so only a pixel with more blue
        // than red passes.
        if (px != face && ColourDistance(px, bottom) < ColourDistance(px, top)) bottomSeen = true;
    }
    EXPECT_TRUE(bottomSeen) << "the last rows of the outline are in the bottom colour";
}

TEST_F(ThemedControlsTest, DisabledButtons) {
    HWND ok = Item(IDOK);
    HWND cancel = Item(IDCANCEL);
    RECT rc{};
    GetClientRect(ok, &rc);
    // One row more than the item: Wine's GDI+ strokes the bottom edge one
    // pixel lower than Windows, just outside the item.
    {
        Canvas c(rc.right, rc.bottom + 1);
        // CDRF_SKIPDEFAULT tells the button not to draw itself over what the painter has just
        // drawn.
        EXPECT_EQ(korv::PaintPushButton(korvtest::CustomDraw(ok, c.Dc(), rc, CDDS_PREPAINT, CDIS_DISABLED)),
                  CDRF_SKIPDEFAULT);
        EXPECT_EQ(Hex(c.At(6, rc.bottom / 2)), Hex(P().accentDisabled)) << "disabled accent face";
        EXPECT_TRUE(c.Any(RECT{10, rc.bottom - 1, 11, rc.bottom + 1}, P().accentDisabled)) << "and its bottom edge";
    }
    {
        Canvas c(rc.right, rc.bottom + 1);
        // The painter works from the rectangle in the draw record, so Cancel can be painted in the
        // size taken from the OK button.
        korv::PaintPushButton(korvtest::CustomDraw(cancel, c.Dc(), rc, CDDS_PREPAINT, CDIS_DISABLED));
        EXPECT_EQ(Hex(c.At(6, rc.bottom / 2)), Hex(P().buttonDisabledBg));
        EXPECT_TRUE(c.Any(RECT{10, 0, 11, 2}, P().border)) << "top edge";
        EXPECT_TRUE(c.Any(RECT{10, rc.bottom - 1, 11, rc.bottom + 1}, P().border)) << "bottom edge in border too";
        // An enabled button has a separate colour for its bottom edge; a disabled one must not
        // show it.
        EXPECT_FALSE(c.Any(RECT{10, rc.bottom - 1, 11, rc.bottom + 1}, P().buttonBottomBorder));
    }
}

TEST_F(ThemedControlsTest, CheckBoxShapes) {
    HWND check = Item(korvtest::kSampleCheck);
    const DialogPalette& p = P();
    struct Case {
        const char* name;
        int height;
        int checkState;
    };
    for (const Case& c :
         {Case{"box of 18 in a tall item", 30, BST_UNCHECKED}, Case{"box of the item height", 12, BST_UNCHECKED}}) {
        SendMessageW(check, BM_SETCHECK, c.checkState, 0);
        const RECT rc{0, 0, 120, c.height};
        Canvas canvas(rc.right, rc.bottom);
        korv::PaintCheckOrRadio(korvtest::CustomDraw(check, canvas.Dc(), rc, CDDS_PREPAINT), false);
        // The box is 18 pixels at most and shrinks with a lower item: height 30 gives 18, height
        // 12 gives 12.
        const int size = std::min(c.height, 18);
        const int y = c.height / 2;
        // For the box of 18 the three columns are 10, 16 and 21, which are its middle, just inside
        // its right edge and just beside it. For the box of 12 they are 7, 10 and 15.
        EXPECT_EQ(Hex(canvas.At(1 + size / 2, y)), Hex(p.checkBg)) << c.name;
        EXPECT_EQ(Hex(canvas.At(size - 2, y)), Hex(p.checkBg)) << c.name << ": inside the box";
        EXPECT_EQ(Hex(canvas.At(size + 3, y)), Hex(korv::ThemedCtlBackground(check))) << c.name << ": beside it";
    }

    // Indeterminate shows the bar through the middle, checked the tick. Only
    // three-state boxes keep the indeterminate state.
    SetWindowLongW(check, GWL_STYLE, (GetWindowLongW(check, GWL_STYLE) & ~BS_TYPEMASK) | BS_AUTO3STATE);
    const RECT rc{0, 0, 120, 30};
    const int size = 18;
    const float x0 = 1.5f;
    const float y0 = 6.5f;  // floor((30 - 18) / 2) + 0.5
    SendMessageW(check, BM_SETCHECK, BST_INDETERMINATE, 0);
    {
        Canvas canvas(rc.right, rc.bottom);
        korv::PaintCheckOrRadio(korvtest::CustomDraw(check, canvas.Dc(), rc, CDDS_PREPAINT), false);
        // The middle works out as 1.5 + 9 = 10.5 and 6.5 + 8.5 = 15, so the bar is searched in the
        // 3 by 3 pixels around (10, 15).
        const int cx = static_cast<int>(x0 + size / 2.0f);
        const int cy = static_cast<int>(y0 + (size - 1) / 2.0f);
        EXPECT_TRUE(canvas.Any(RECT{cx - 1, cy - 1, cx + 2, cy + 2}, p.textOnAccent)) << "bar";
        // Four rows below the middle only the fill may show; a tick would reach down there.
        EXPECT_EQ(Hex(canvas.At(cx, cy + 4)), Hex(p.accent)) << "no tick below the bar";
    }
    SendMessageW(check, BM_SETCHECK, BST_CHECKED, 0);
    {
        Canvas canvas(rc.right, rc.bottom);
        korv::PaintCheckOrRadio(korvtest::CustomDraw(check, canvas.Dc(), rc, CDDS_PREPAINT), false);
        // This gives 1.5 + 7.74 = 9.24 and 6.5 + 12.6 = 19.1, so the tick is searched around (9,
        // 19).
        const int tx = static_cast<int>(x0 + 0.43f * size);
        const int ty = static_cast<int>(y0 + 0.70f * size);
        EXPECT_TRUE(canvas.Any(RECT{tx - 1, ty - 1, tx + 2, ty + 2}, p.textOnAccent)) << "tick";
        // The pixel (6, 11) lies inside the box but off the tick, so it proves that the fill
        // wasn't covered.
        EXPECT_EQ(Hex(canvas.At(static_cast<int>(x0 + 0.3f * size), static_cast<int>(y0 + 0.3f * size))),
                  Hex(p.accent));
    }
    SendMessageW(check, BM_SETCHECK, BST_UNCHECKED, 0);
}

TEST_F(ThemedControlsTest, TrackbarDrawsNoTicks) {
    HWND bar = Item(korvtest::kSampleTrack);
    Canvas canvas(200, 40);
    const RECT rc{0, 0, 200, 40};
    // CDRF_NOTIFYITEMDRAW makes the trackbar ask separately for its ticks, channel and thumb, and
    // the later calls stand for those requests.
    EXPECT_EQ(korv::PaintTrackbar(korvtest::CustomDraw(bar, canvas.Dc(), rc, CDDS_PREPAINT)), CDRF_NOTIFYITEMDRAW);
    EXPECT_EQ(korv::PaintTrackbar(korvtest::CustomDraw(bar, canvas.Dc(), rc, CDDS_ITEMPREPAINT, 0, TBCD_TICS)),
              CDRF_SKIPDEFAULT);
    // The painter returns CDRF_SKIPDEFAULT without drawing, so neither it nor the control puts
    // down tick marks. The canvas must still be black.
    EXPECT_TRUE(canvas.All(rc, RGB(0, 0, 0))) << "tick marks draw nothing";
    EXPECT_EQ(korv::PaintTrackbar(korvtest::CustomDraw(bar, canvas.Dc(), rc, CDDS_POSTPAINT)), CDRF_DODEFAULT);

    // The thumb's middle is (100, 15), where the dot sits. Seven rows higher, at row 8, the dot
    // has ended but the thumb has not.
    const RECT thumb{90, 0, 110, 30};
    EXPECT_EQ(korv::PaintTrackbar(korvtest::CustomDraw(bar, canvas.Dc(), thumb, CDDS_ITEMPREPAINT, 0, TBCD_THUMB)),
              CDRF_SKIPDEFAULT);
    EXPECT_EQ(Hex(canvas.At(100, 15)), Hex(P().accent)) << "dot";
    EXPECT_EQ(Hex(canvas.At(100, 8)), Hex(P().thumbBg)) << "thumb";
}

TEST_F(ThemedControlsTest, OwnerDrawnListItem) {
    HWND list = Item(korvtest::kSampleListBox);
    const RECT rc{0, 0, 120, 24};
    // The record is filled by hand in place of the one a WM_DRAWITEM message would bring, with
    // only the fields this test sets and zeros in the rest.
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_LISTBOX;
    di.hwndItem = list;
    di.rcItem = rc;
    di.itemID = 0;
    di.itemState = ODS_SELECTED;
    {
        Canvas canvas(rc.right, rc.bottom);
        di.hDC = canvas.Dc();
        korv::PaintListBoxItem(di);
        // The selection doesn't reach the item's corner, so the list background shows there.
        EXPECT_EQ(Hex(canvas.At(0, 0)), Hex(P().inputBg));
        EXPECT_EQ(Hex(canvas.At(8, 4)), Hex(P().selectionBg));
        // The bar is centred in the item: rows 11 and 12 are the middle of 24.
        EXPECT_TRUE(canvas.Any(RECT{3, 11, 7, 13}, P().accent)) << "accent bar";
        EXPECT_EQ(Hex(canvas.At(110, 12)), Hex(P().selectionBg));
    }
    {
        Canvas canvas(rc.right, rc.bottom);
        di.hDC = canvas.Dc();
        di.itemID = static_cast<UINT>(-1);  // an empty list box drawing its focus
        korv::PaintListBoxItem(di);
        // With no entry to draw, the background must cover the whole item even though the state
        // still says selected.
        EXPECT_TRUE(canvas.All(rc, P().inputBg));
    }
    const int textHeight = korv::FontTextHeight(list);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 14 + textHeight);
}

TEST_F(ThemedControlsTest, ListItemBelowTheFirstPaintsOnlyItsRectangle) {
    // The buffer's origin sits at the item, not at the top of the list.
    HWND list = Item(korvtest::kSampleListBox);
    Canvas canvas(120, 60);
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_LISTBOX;
    di.hwndItem = list;
    // The item has the same 24 rows as in the test before, moved down by 30. A painter that forgot
    // the offset would colour rows above it, which must stay black.
    di.rcItem = RECT{0, 30, 120, 54};
    di.itemID = 1;
    di.itemState = ODS_SELECTED;
    di.hDC = canvas.Dc();
    korv::PaintListBoxItem(di);
    EXPECT_TRUE(canvas.All(RECT{0, 0, 120, 30}, RGB(0, 0, 0))) << "above the item";
    EXPECT_TRUE(canvas.All(RECT{0, 54, 120, 60}, RGB(0, 0, 0))) << "below the item";
    EXPECT_EQ(Hex(canvas.At(0, 30)), Hex(P().inputBg));
    EXPECT_EQ(Hex(canvas.At(100, 42)), Hex(P().selectionBg));
    // Rows 40 to 43 surround the item's middle at row 42, the counterpart of row 12 for an item
    // that starts at 0.
    EXPECT_TRUE(canvas.Any(RECT{3, 40, 7, 44}, P().accent)) << "accent bar in the item";
}

TEST_F(ThemedControlsTest, RadioDotFollowsTheState) {
    HWND radio = Item(korvtest::kSampleRadio);
    SendMessageW(radio, BM_SETCHECK, BST_CHECKED, 0);
    const RECT rc{0, 0, 120, 30};
    // Paints the checked radio button in one state, checks the ring colour beside the dot, and
    // returns the number of pixels in the dot's colour. A larger dot gives a larger count, so
    // sizes can be compared without knowing the exact outline.
    auto markPixels = [&](UINT state) {
        Canvas canvas(rc.right, rc.bottom);
        korv::PaintCheckOrRadio(korvtest::CustomDraw(radio, canvas.Dc(), rc, CDDS_PREPAINT, state), true);
        int n = 0;
        // Columns 0 to 23 hold the whole box, and they end before the label, so its text can't add
        // to the count. Smoothed edge pixels differ in colour and aren't counted.
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = 0; x < 24; ++x)
                if (canvas.At(x, y) == P().textOnAccent) ++n;
        EXPECT_EQ(Hex(canvas.At(3, 15)), Hex(state & CDIS_DISABLED   ? P().accentDisabled
                                             : state & CDIS_SELECTED ? P().accentPressed
                                             : state & CDIS_HOT      ? P().accentHot
                                                                     : P().accent));
        return n;
    };
    // Diameters 0.36, 0.43 and 0.5 of the box.
    const int pressed = markPixels(CDIS_SELECTED);
    // For a box of 18 the diameters are about 6.5 pressed, 7.7 normal and 9 hot, enough to give
    // three different counts.
    const int normal = markPixels(0);
    const int hot = markPixels(CDIS_HOT);
    EXPECT_LT(pressed, normal);
    EXPECT_LT(normal, hot);
    // Called only for the colour check inside; the size of the disabled dot is not compared.
    markPixels(CDIS_DISABLED);
}

TEST_F(ThemedControlsTest, MultiLineCheckBoxCentresItsBlock) {
    HWND check = Item(korvtest::kSampleCheck);
    // Without BS_MULTILINE the long text would stay on one line and there would be no block to
    // centre.
    SetWindowLongW(check, GWL_STYLE, GetWindowLongW(check, GWL_STYLE) | BS_MULTILINE);
    SetWindowTextW(check, L"one two three four five six seven eight nine ten");
    const RECT rc{0, 0, 100, 90};
    Canvas canvas(rc.right, rc.bottom);
    korv::PaintCheckOrRadio(korvtest::CustomDraw(check, canvas.Dc(), rc, CDDS_PREPAINT), false);
    const COLORREF behind = korv::ThemedCtlBackground(check);
    // One pixel of offset, the box of 18 and a gap of 8 put the text at column 27. The box itself
    // must stay out of the scan, or its rows would count as text.
    const int textLeft = 1 + 18 + 8;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < rc.bottom; ++y) {
        // A row counts as text as soon as one of its pixels differs from the background. The first
        // such row becomes top, and bottom moves on to the last.
        if (!canvas.All(RECT{textLeft, y, rc.right, y + 1}, behind)) {
            if (top < 0) top = y;
            bottom = y;
        }
    }
    ASSERT_GE(top, 0) << "text drawn";
    const int line = korv::FontTextHeight(check);
    // One line can't span more rows than its own height, so a taller block proves the wrapping.
    EXPECT_GT(bottom - top, line) << "wrapped onto more than one line";
    // The same free space above and below, up to a line's internal leading.
    EXPECT_LE(std::abs(top - (rc.bottom - 1 - bottom)), line / 2 + 1) << top << " " << bottom;
}

TEST_F(ThemedControlsTest, TrackbarChannelFilledToTheThumb) {
    HWND bar = Item(korvtest::kSampleTrack);
    SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    // Position 5 of 0 to 10 puts the thumb in the middle, so there is channel on both sides for
    // the two samples.
    SendMessageW(bar, TBM_SETPOS, TRUE, 5);
    RECT thumb{};
    // The thumb's place is asked from the control, because the channel changes colour there and
    // its size depends on the system.
    SendMessageW(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    RECT client{};
    GetClientRect(bar, &client);
    const int cx = (thumb.left + thumb.right) / 2;
    const int cy = (thumb.top + thumb.bottom) / 2;
    for (bool enabled : {true, false}) {
        // The draw record carries state 0 in both rounds, so the painter has to learn from the
        // window itself that it is disabled.
        EnableWindow(bar, enabled);
        Canvas canvas(client.right, client.bottom);
        // The rectangle is six rows high, from cy - 3 to cy + 2. The channel is drawn with four,
        // so row cy - 3 must remain black.
        const RECT channel{0, cy - 3, client.right, cy + 3};
        EXPECT_EQ(
            korv::PaintTrackbar(korvtest::CustomDraw(bar, canvas.Dc(), channel, CDDS_ITEMPREPAINT, 0, TBCD_CHANNEL)),
            CDRF_SKIPDEFAULT);
        const COLORREF fill = enabled ? P().accent : P().accentDisabled;
        const COLORREF track = enabled ? P().strongBorder : P().disabledText;
        EXPECT_EQ(Hex(canvas.At(cx - 10, cy)), Hex(fill)) << enabled;
        EXPECT_EQ(Hex(canvas.At(cx + 10, cy)), Hex(track)) << enabled;
        EXPECT_EQ(canvas.At(cx + 10, cy - 3), RGB(0, 0, 0)) << "4 pixels high at 96 dpi";
    }
}

TEST_F(ThemedControlsTest, ComboBoxHeightTextAndHover) {
    HWND combo = Item(korvtest::kSampleCombo);
    RECT units{0, 0, 0, 15};
    // MapDialogRect turns 15 vertical dialog units into pixels for this dialog's font, so the
    // expected height holds for other font sizes too.
    MapDialogRect(Dlg(), &units);
    RECT wr{};
    GetWindowRect(combo, &wr);
    // Wine reports the selection field 2 pixels higher than it was set and
    // keeps the list items of a combo box that is not owner-drawn as they are.
    HWND probe = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 80, 100, Dlg(), nullptr,
                                 nullptr, nullptr);
    // Index -1 means the closed selection field and 0 the list items. The two different values, 17
    // and 19, keep the answers from being mixed up.
    SendMessageW(probe, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 17);
    SendMessageW(probe, CB_SETITEMHEIGHT, 0, 19);
    const bool fieldRoundTrips = SendMessageW(probe, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0) == 17;
    const bool itemRoundTrips = SendMessageW(probe, CB_GETITEMHEIGHT, 0, 0) == 19;
    DestroyWindow(probe);
    // The height is checked only where the platform gives back what was set; elsewhere a note is
    // printed so that the gap stays visible in the log.
    if (fieldRoundTrips) {
        EXPECT_EQ(wr.bottom - wr.top, units.bottom) << "closed combo box is 15 dialog units high";
    } else {
        std::printf("[ note ] Wine gap: CB_GETITEMHEIGHT(-1) differs from CB_SETITEMHEIGHT(-1); height not checked\n");
    }
    if (itemRoundTrips) {
        EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), 10 + korv::FontTextHeight(combo));
    } else {
        std::printf("[ note ] Wine gap: CB_SETITEMHEIGHT(0) ignored without CBS_OWNERDRAWFIXED\n");
    }

    RECT client{};
    GetClientRect(combo, &client);
    // The margins leave out the border and, on the right, the arrow, so that inside this area only
    // the text can differ from the face.
    const RECT textArea{client.left + 11, client.top + 4, client.right - 32, client.bottom - 4};
    const COLORREF face = P().buttonBg;
    {
        Canvas canvas(client.right, client.bottom);
        korv::PaintComboBox(combo, canvas.Dc(), false);
        EXPECT_FALSE(canvas.All(textArea, face)) << "the selected entry's text";
    }
    // Clearing the selection and reading the same area again shows that the difference above came
    // from the text and nothing else.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    {
        Canvas canvas(client.right, client.bottom);
        korv::PaintComboBox(combo, canvas.Dc(), false);
        EXPECT_TRUE(canvas.All(textArea, face)) << "no selection, no text";
    }
    {
        Canvas canvas(client.right, client.bottom);
        korv::PaintComboBox(combo, canvas.Dc(), true);
        EXPECT_EQ(Hex(canvas.At(6, client.bottom / 2)), Hex(P().buttonHotBg));
    }

    DWORD_PTR data = 0;
    // The subclass's reference data is the address of its HoverState, so the test watches the live
    // state instead of a copy.
    ASSERT_TRUE(fw::FindWindowSubclass(combo, korv::ThemedComboSubclassProc, korv::kThemedComboSubclassId, &data));
    auto* hover = reinterpret_cast<korv::HoverState*>(data);
    EXPECT_EQ(hover->hot, -1);
    SendMessageW(combo, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(hover->hot, 1);
    SendMessageW(combo, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(hover->hot, -1);
    // Windows sends WM_MOUSELEAVE once per tracking request, so the flag has to fall for the next
    // hover to ask again.
    EXPECT_FALSE(hover->tracking);
}

TEST_F(ThemedControlsTest, TabHoverFollowsTheCursor) {
    HWND tab = Item(korvtest::kSampleTab);
    DWORD_PTR data = 0;
    ASSERT_TRUE(fw::FindWindowSubclass(tab, korv::ThemedTabSubclassProc, korv::kThemedTabSubclassId, &data));
    auto* hover = reinterpret_cast<korv::HoverState*>(data);
    RECT second{};
    SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    SendMessageW(tab, WM_MOUSEMOVE, 0, MAKELPARAM((second.left + second.right) / 2, (second.top + second.bottom) / 2));
    // For the tab control the value is the index of the tab under the cursor, so 1 is the second
    // tab.
    EXPECT_EQ(hover->hot, 1);
    RECT client{};
    GetClientRect(tab, &client);
    // The bottom right corner lies on the page and not on a tab, so the hover must end although
    // the cursor is still in the control.
    SendMessageW(tab, WM_MOUSEMOVE, 0, MAKELPARAM(client.right - 2, client.bottom - 2));
    EXPECT_EQ(hover->hot, -1);
}

TEST_F(ThemedControlsTest, BorderInsets) {
    struct Case {
        const char* name;
        int id;
        RECT proposed;
        RECT expected;
    };
    HWND edit = Item(korvtest::kSampleEdit);
    const int text = korv::FontTextHeight(edit);
    // The space left by the line is shared above and below, with an odd pixel going below. For a
    // text height of 15, free is 15, so the top is 7 and the bottom is 30 - 8 = 22, again 15 rows.
    const int free = 30 - text;
    const Case cases[] = {
        {"single-line edit centres its line",
         korvtest::kSampleEdit,
         {0, 0, 100, 30},
         {7, free / 2, 93, 30 - (free - free / 2)}},
        {"too narrow for the side insets",
         korvtest::kSampleEdit,
         {0, 0, 14, 30},
         {0, free / 2, 14, 30 - (free - free / 2)}},
        {"list view: one pixel", korvtest::kSampleList, {0, 0, 100, 50}, {1, 1, 99, 49}},
        {"list box: one pixel", korvtest::kSampleListBox, {10, 10, 110, 60}, {11, 11, 109, 59}},
        {"too small for any inset", korvtest::kSampleList, {0, 0, 2, 2}, {0, 0, 2, 2}},
    };
    // A width of 14 is used up by two side insets of 7, so the sides stay as proposed while top
    // and bottom still move. In the same way, one pixel per side would leave nothing of a 2 by 2
    // rectangle.
    for (const Case& c : cases) {
        const RECT got = korv::BorderInsets(Item(c.id), c.proposed);
        EXPECT_EQ(got.left, c.expected.left) << c.name;
        EXPECT_EQ(got.top, c.expected.top) << c.name;
        EXPECT_EQ(got.right, c.expected.right) << c.name;
        EXPECT_EQ(got.bottom, c.expected.bottom) << c.name;
    }

    // A multi-line edit.
    HWND multi = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_BORDER | ES_MULTILINE, 0, 0, 100, 60, Dlg(), nullptr,
                                 nullptr, nullptr);
    // A multi-line edit gets fixed insets of 6 at the sides and 4 above and below, because there
    // is no single line to centre.
    const RECT got = korv::BorderInsets(multi, RECT{0, 0, 100, 60});
    EXPECT_EQ(got.left, 6);
    EXPECT_EQ(got.top, 4);
    EXPECT_EQ(got.right, 94);
    EXPECT_EQ(got.bottom, 56);
    DestroyWindow(multi);
}

TEST_F(ThemedControlsTest, ListViewLastColumnNarrowedOnce) {
    HWND list = Item(korvtest::kSampleList);
    RECT wr{};
    GetWindowRect(list, &wr);
    RECT client{};
    GetClientRect(list, &client);
    const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0));
    // The insets of the border subclass, one pixel per side at 96 dpi.
    EXPECT_EQ(width, 80 - 2);
    // Theming must be repeatable: if each pass took off the two pixels again, the column would now
    // be 76 wide instead of 78.
    korv::ApplyDialogTheme(m_dialog.get(), m_dialog->options);
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), width) << "themed again: not narrowed again";
    EXPECT_EQ(static_cast<COLORREF>(SendMessageW(list, LVM_GETBKCOLOR, 0, 0)), P().inputBg);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageW(list, LVM_GETTEXTCOLOR, 0, 0)), P().text);

    SampleDialog narrow(m_tmpl.Data());
    // The width has to be set before Create, which builds the list. Taking 2 from 21 would give
    // 19, so the lower limit of 20 applies.
    narrow.lastColumnWidth = 21;
    ASSERT_TRUE(narrow.Create(nullptr));
    EXPECT_EQ(SendMessageW(narrow.Item(korvtest::kSampleList), LVM_GETCOLUMNWIDTH, 1, 0), 20) << "never below 20";
}

}  // namespace
