/*
 * Drives the dialog theme through window messages and checks the answers: colours, brushes,
 * pixels, fonts and invalid areas. Most tests create a SampleDialog, whose OnInitDialog calls
 * ApplyDialogTheme, then send a message to the dialog and compare with Theme::Palette or with the
 * state from ThemedDialogData. FooterDialog serves the layout cases, where the buttons are placed
 * in pixels. The fixture holds KORV_THEME at light for each test, so a test that wants another
 * mode changes the variable and makes the theme reload.
 */
#include <gtest/gtest.h>

#include "fw/MemoryDc.h"

#include "core/DialogPalette.h"
#include "core/DialogSample.h"
#include "core/DialogTheme.h"
#include "core/DialogTitleBar.h"
#include "fw/SubclassLookup.h"
#include "core/ThemedControls.h"
#include "fw/DialogTestTemplate.h"

#include <commctrl.h>
#include <dwmapi.h>
#include <uxtheme.h>

#include <cstdio>
#include <cstring>

#include <memory>
#include <string>
#include <vector>

using korvtest::Hex;
using korvtest::SampleDialog;

namespace {

// A device context to hand to the colour messages.
// A 400 x 300 memory DC.
class MemDc : public fw::MemoryDc {
public:
    MemDc() : fw::MemoryDc(400, 300) {}
    HDC Get() const { return Hdc(); }
};

class DialogThemeTest : public ::testing::Test {
protected:
    void SetUp() override { korvtest::EnsureGuiEnvironment(); }
    // Built before SetUp and destroyed after the test body, so dialogs local to a test are gone
    // before the palette and its brushes are reset.
    korvtest::ScopedThemeVariable m_theme{L"light"};
};

// A bare popup whose client area equals its window: OK, Cancel and the
// wizard's Next button, placed in pixels by each case.
class FooterDialog {
public:
    // The template sizes are in dialog units and depend on the font, so the window is set to 300 x
    // 200 pixels afterwards. As a popup without caption or border it has a client area of the same
    // size, which the expected footer positions rely on.
    FooterDialog() : m_tmpl(WS_POPUP, 200, 120) {
        m_tmpl.Add(korvtest::kButtonClass, IDOK, L"OK", BS_DEFPUSHBUTTON, 0, 0, 40, 14)
            .Add(korvtest::kButtonClass, IDCANCEL, L"Cancel", BS_PUSHBUTTON, 50, 0, 40, 14)
            .Add(korvtest::kButtonClass, 12324, L"Next", BS_PUSHBUTTON, 100, 0, 40, 14)
            .Add(korvtest::kStaticClass, 50, L"Note", SS_LEFT, 0, 0, 40, 10);
        m_dialog = std::make_unique<SampleDialog>(m_tmpl.Data());
        m_dialog->options.footer = true;
        m_ok = m_dialog->Create(nullptr);
        if (m_ok) SetWindowPos(Hwnd(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    bool Ok() const { return m_ok; }
    HWND Hwnd() const { return m_dialog->Hwnd(); }
    // The width is fixed because the footer cases vary only top, height and visibility. SW_SHOWNA
    // shows the button without activating anything.
    void Place(int id, int x, int y, int h, bool visible) {
        HWND button = GetDlgItem(Hwnd(), id);
        SetWindowPos(button, nullptr, x, y, 60, h, SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(button, visible ? SW_SHOWNA : SW_HIDE);
    }

private:
    // Declared before the dialog, so it is destroyed after it and the template memory outlives the
    // dialog that was made from it.
    korvtest::DialogTemplateBuilder m_tmpl;
    std::unique_ptr<SampleDialog> m_dialog;
    bool m_ok = false;
};

// The band starts above the buttons by the same gap that lies below them. Buttons from 167 to 190
// in a client of 200 leave 10, so the band starts at 167 - 10 = 157. With tops at 160 and 167 the
// largest bottom is still 190 and the result is 160 - 10 = 150. A gap of 23 under buttons 23 high
// still counts and gives 154 - 23 = 131; a larger or a negative gap means no footer.
TEST_F(DialogThemeTest, FooterTop) {
    struct Case {
        const char* name;
        bool footer;
        int okY, cancelY, nextY, height;
        bool okVisible, cancelVisible, nextVisible;
        int expected;
    };
    // Client height 200.
    const Case cases[] = {
        {"OK and Cancel 10 px above the bottom", true, 167, 167, 0, 23, true, true, false, 157},
        {"hidden OK does not count", true, 120, 167, 0, 23, false, true, false, 157},
        {"no visible footer button", true, 167, 167, 0, 23, false, false, false, korv::kNoFooter},
        {"gap larger than the buttons", true, 100, 100, 0, 23, true, true, false, korv::kNoFooter},
        {"gap equal to the buttons' height", true, 154, 154, 0, 23, true, true, false, 131},
        {"buttons below the client bottom", true, 185, 185, 0, 23, true, true, false, korv::kNoFooter},
        {"uneven buttons: smallest top, largest bottom", true, 160, 167, 0, 23, true, true, false, 150},
        {"wizard Next alone", true, 0, 0, 170, 20, false, false, true, 160},
        {"footer not asked for", false, 167, 167, 0, 23, true, true, false, korv::kNoFooter},
    };
    for (const Case& c : cases) {
        FooterDialog d;
        ASSERT_TRUE(d.Ok());
        korv::DialogThemeOptions o;
        o.footer = c.footer;
        // The theme is applied before the buttons are placed, so FooterTop has to measure them
        // when it is called and may not rely on an earlier layout.
        korv::ApplyDialogTheme(d.Hwnd(), o);
        d.Place(IDOK, 100, c.okY, c.height, c.okVisible);
        d.Place(IDCANCEL, 170, c.cancelY, c.height, c.cancelVisible);
        d.Place(12324, 240, c.nextY, c.height, c.nextVisible);
        EXPECT_EQ(korv::FooterTop(d.Hwnd()), c.expected) << c.name;
    }
}

TEST_F(DialogThemeTest, FooterTopOfAnUnthemedWindowIsNone) {
    FooterDialog d;
    ASSERT_TRUE(d.Ok());
    HWND plain = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // A window that was never themed has no state to read, and both calls must report this instead
    // of failing.
    EXPECT_EQ(korv::FooterTop(plain), korv::kNoFooter);
    EXPECT_EQ(korv::ThemedDialogData(plain), nullptr);
    DestroyWindow(plain);
}

TEST_F(DialogThemeTest, BackgroundWithAndWithoutBand) {
    FooterDialog d;
    ASSERT_TRUE(d.Ok());
    // Default options ask for a footer, so this layout has its band at 157: one row of footerLine
    // there, footerBg from 158 down to the last row.
    korv::ApplyDialogTheme(d.Hwnd(), {});
    d.Place(IDOK, 100, 167, 23, true);
    d.Place(IDCANCEL, 170, 167, 23, true);
    d.Place(12324, 240, 0, 23, false);
    const korv::DialogPalette& p = korv::Theme::Palette();
    MemDc dc;
    korv::PaintDialogBackground(d.Hwnd(), dc.Get());
    EXPECT_EQ(Hex(GetPixel(dc.Get(), 5, 156)), Hex(p.dialogBg));
    EXPECT_EQ(Hex(GetPixel(dc.Get(), 5, 157)), Hex(p.footerLine));
    EXPECT_EQ(Hex(GetPixel(dc.Get(), 5, 158)), Hex(p.footerBg));
    EXPECT_EQ(Hex(GetPixel(dc.Get(), 299, 199)), Hex(p.footerBg));

    // A static inside the band sits on the band's colour.
    HWND note = GetDlgItem(d.Hwnd(), 50);
    SetWindowPos(note, nullptr, 5, 175, 40, 12, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Hex(korv::ThemedCtlBackground(note)), Hex(p.footerBg));
    // The top edge decides: 156 is above the band at 157, so the static gets the dialog colour
    // although it reaches down to 168.
    SetWindowPos(note, nullptr, 5, 156, 40, 12, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Hex(korv::ThemedCtlBackground(note)), Hex(p.dialogBg));

    // The buttons stay where they are, so only the option can have removed the band.
    korv::DialogThemeOptions noFooter;
    noFooter.footer = false;
    korv::ApplyDialogTheme(d.Hwnd(), noFooter);
    korv::PaintDialogBackground(d.Hwnd(), dc.Get());
    EXPECT_EQ(Hex(GetPixel(dc.Get(), 5, 180)), Hex(p.dialogBg));

    // WM_ERASEBKGND goes the same way.
    korv::ApplyDialogTheme(d.Hwnd(), {});
    const RECT all{0, 0, 300, 200};
    // Black is painted first so that pixels left by the earlier calls cannot pass for a fresh
    // background.
    FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(SendMessageW(d.Hwnd(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.Get()), 0), 1);
    EXPECT_EQ(Hex(GetPixel(dc.Get(), 5, 180)), Hex(p.footerBg));
}

// The expected colours are pointers to palette fields, so one row stays right for whichever
// palette is active.
struct ColourCase {
    const char* name;
    UINT msg;
    int id;
    COLORREF korv::DialogPalette::*background;
    COLORREF korv::DialogPalette::*text;
};

TEST_F(DialogThemeTest, ControlColourMessages) {
    using P = korv::DialogPalette;
    auto tmpl = korvtest::SampleTemplate();
    SampleDialog dlg(tmpl.Data());
    dlg.options.mutedIds = {korvtest::kSampleLabel, korvtest::kSampleGroup, korvtest::kSampleSunkenText};
    ASSERT_TRUE(dlg.Create(nullptr));
    EnableWindow(dlg.Item(korvtest::kSampleSunkenText), FALSE);
    // Focus goes only to a window that can be seen, and the edit must really have it for the
    // inputFocusBg case.
    ShowWindow(dlg.Hwnd(), SW_SHOW);
    SetFocus(dlg.Item(korvtest::kSampleEdit));
    ASSERT_EQ(GetFocus(), dlg.Item(korvtest::kSampleEdit));

    const ColourCase cases[] = {
        {"read-only edit asks as a static", WM_CTLCOLORSTATIC, korvtest::kSampleReadOnly, &P::inputBg, &P::text},
        {"edit with the focus", WM_CTLCOLOREDIT, korvtest::kSampleEdit, &P::inputFocusBg, &P::text},
        {"list box", WM_CTLCOLORLISTBOX, korvtest::kSampleListBox, &P::inputBg, &P::text},
        {"muted label", WM_CTLCOLORSTATIC, korvtest::kSampleLabel, &P::dialogBg, &P::mutedText},
        {"muted group box", WM_CTLCOLORSTATIC, korvtest::kSampleGroup, &P::dialogBg, &P::mutedText},
        {"check box", WM_CTLCOLORBTN, korvtest::kSampleCheck, &P::dialogBg, &P::text},
        {"disabled beats muted", WM_CTLCOLORSTATIC, korvtest::kSampleSunkenText, &P::dialogBg, &P::disabledText},
        {"static in the footer band", WM_CTLCOLORSTATIC, korvtest::kSampleFootnote, &P::footerBg, &P::text},
    };
    const P& p = korv::Theme::Palette();
    MemDc dc;
    for (const ColourCase& c : cases) {
        // Both colours are set to a value the palette does not use before each message, so a
        // handler that leaves the device context alone is noticed.
        SetTextColor(dc.Get(), RGB(1, 2, 3));
        SetBkColor(dc.Get(), RGB(1, 2, 3));
        const LRESULT brush = SendMessageW(dlg.Hwnd(), c.msg, reinterpret_cast<WPARAM>(dc.Get()),
                                           reinterpret_cast<LPARAM>(dlg.Item(c.id)));
        // Comparing handles shows that the dialog answers with the cached brush. One made for each
        // message would have no owner to delete it.
        EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), korv::SolidBrushCached(p.*c.background)) << c.name;
        EXPECT_EQ(Hex(GetBkColor(dc.Get())), Hex(p.*c.background)) << c.name;
        EXPECT_EQ(Hex(GetTextColor(dc.Get())), Hex(p.*c.text)) << c.name;
    }

    EXPECT_EQ(reinterpret_cast<HBRUSH>(SendMessageW(dlg.Hwnd(), WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc.Get()),
                                                    reinterpret_cast<LPARAM>(dlg.Hwnd()))),
              korv::SolidBrushCached(p.dialogBg));

    // Windows sends WM_CTLCOLORSTATIC for a disabled edit as well, so the disabled colour must be
    // found from the control's state and not from the message.
    EnableWindow(dlg.Item(korvtest::kSampleEdit), FALSE);
    SendMessageW(dlg.Hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.Get()),
                 reinterpret_cast<LPARAM>(dlg.Item(korvtest::kSampleEdit)));
    EXPECT_EQ(Hex(GetTextColor(dc.Get())), Hex(p.disabledText)) << "disabled edit";
}

// Applying again must update the existing state in place: ids from the first call are dropped,
// fonts are replaced, and neither the dialog nor its controls get a second subclass.
TEST_F(DialogThemeTest, ApplyingTwiceReplacesOptionsAndKeepsOneSubclass) {
    auto tmpl = korvtest::SampleTemplate();
    SampleDialog dlg(tmpl.Data());
    dlg.options.titleIds = {korvtest::kSampleLabel};
    ASSERT_TRUE(dlg.Create(nullptr));
    korv::ThemedDialogState* state = korv::ThemedDialogData(dlg.Hwnd());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->accentButtonIds, std::vector<int>{IDOK}) << "empty list: OK is the accent button";
    EXPECT_TRUE(korv::IsAccentButton(dlg.Item(IDOK)));
    EXPECT_FALSE(korv::IsAccentButton(dlg.Item(IDCANCEL)));
    HWND label = dlg.Item(korvtest::kSampleLabel);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)), state->titleFont);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(dlg.Item(korvtest::kSampleEdit), WM_GETFONT, 0, 0)),
              state->normalFont);
    // Copied now, since the second call overwrites the field in the same state object.
    const HFONT oldTitle = state->titleFont;
    // The reference data of the combo's subclass is compared before and after; a second
    // installation with new data would show as a different value.
    DWORD_PTR comboData = 0;
    ASSERT_TRUE(fw::FindWindowSubclass(dlg.Item(korvtest::kSampleCombo), korv::ThemedComboSubclassProc,
                                       korv::kThemedComboSubclassId, &comboData));

    korv::DialogThemeOptions second;
    second.headingIds = {korvtest::kSampleLabel};
    second.mutedIds = {korvtest::kSampleFootnote};
    second.accentButtonIds = {IDCANCEL};
    second.footer = false;
    korv::ApplyDialogTheme(&dlg, second);

    EXPECT_EQ(korv::ThemedDialogData(dlg.Hwnd()), state) << "the same subclass and state";
    EXPECT_TRUE(state->titleIds.empty());
    EXPECT_EQ(state->headingIds, second.headingIds);
    EXPECT_EQ(state->mutedIds, second.mutedIds);
    EXPECT_EQ(state->accentButtonIds, std::vector<int>{IDCANCEL});
    EXPECT_FALSE(state->footer);
    EXPECT_FALSE(korv::IsAccentButton(dlg.Item(IDOK))) << "a named list does not include OK";
    EXPECT_TRUE(korv::IsAccentButton(dlg.Item(IDCANCEL)));
    EXPECT_EQ(GetObjectType(oldTitle), 0u) << "the previous fonts are deleted";
    // The label moved from the title list to the heading list, so it must hold the new heading
    // font and not the deleted title font.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)), state->headingFont);
    DWORD_PTR comboAfter = 0;
    ASSERT_TRUE(fw::FindWindowSubclass(dlg.Item(korvtest::kSampleCombo), korv::ThemedComboSubclassProc,
                                       korv::kThemedComboSubclassId, &comboAfter));
    EXPECT_EQ(comboAfter, comboData) << "control subclasses are not installed twice";

    // The fonts go with the window.
    const HFONT normal = state->normalFont;
    DestroyWindow(dlg.Hwnd());
    EXPECT_EQ(GetObjectType(normal), 0u);
}

TEST_F(DialogThemeTest, StaticLinesAreHidden) {
    auto tmpl = korvtest::SampleTemplate();
    SampleDialog dlg(tmpl.Data());
    ASSERT_TRUE(dlg.Create(nullptr));
    // The style bit is read because IsWindowVisible also depends on the parents and would be false
    // for a child of a dialog that is not shown.
    EXPECT_FALSE(GetWindowLongW(dlg.Item(korvtest::kSampleEtched), GWL_STYLE) & WS_VISIBLE) << "etched line";
    RECT sunken = korvtest::RectInParent(dlg.Item(korvtest::kSampleSunken));
    // Confirms the premise of the next check: the static is thin enough to count as a line. The
    // sunken static with text is 10 units high and must stay visible.
    ASSERT_LE(sunken.bottom - sunken.top, 4);
    EXPECT_FALSE(GetWindowLongW(dlg.Item(korvtest::kSampleSunken), GWL_STYLE) & WS_VISIBLE) << "thin sunken static";
    EXPECT_TRUE(GetWindowLongW(dlg.Item(korvtest::kSampleSunkenText), GWL_STYLE) & WS_VISIBLE) << "sunken with text";
}

// A page inside a dialog: a child "#32770" with a heading of its own.
class PageTemplate {
public:
    PageTemplate() : m_tmpl(WS_CHILD | DS_CONTROL, 100, 40) {
        m_tmpl.Add(korvtest::kStaticClass, 900, L"Page heading", SS_LEFT, 5, 5, 90, 10);
    }
    const DLGTEMPLATE* Data() { return m_tmpl.Data(); }

private:
    korvtest::DialogTemplateBuilder m_tmpl;
};

// Two rules meet here. Applying a theme to the outer dialog must stop at the page, which has its
// own fonts and ids, while ReloadTheme on the outer dialog must reach the page and theme it again
// with the page's own options.
TEST_F(DialogThemeTest, NestedDialogKeepsItsOwnThemeAndFollowsReloads) {
    auto tmpl = korvtest::SampleTemplate();
    SampleDialog outer(tmpl.Data());
    ASSERT_TRUE(outer.Create(nullptr));
    PageTemplate pageTmpl;
    SampleDialog page(pageTmpl.Data());
    page.options.headingIds = {900};
    page.options.footer = false;
    ASSERT_TRUE(page.Create(outer.Hwnd()));
    korv::ThemedDialogState* pageState = korv::ThemedDialogData(page.Hwnd());
    ASSERT_NE(pageState, nullptr);
    HWND heading = page.Item(900);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(heading, WM_GETFONT, 0, 0)), pageState->headingFont);
    const HFONT pageFont = reinterpret_cast<HFONT>(SendMessageW(page.Hwnd(), WM_GETFONT, 0, 0));

    korv::ApplyDialogTheme(&outer, outer.options);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(page.Hwnd(), WM_GETFONT, 0, 0)), pageFont)
        << "the outer dialog leaves the page's fonts alone";
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(heading, WM_GETFONT, 0, 0)), pageState->headingFont);
    EXPECT_EQ(pageState->headingIds, std::vector<int>{900});

    // Taken before the reload, because pageState is the same object afterwards but holds a new
    // font.
    const HFONT before = pageState->headingFont;
    korv::ReloadTheme(outer.Hwnd());
    EXPECT_NE(pageState->headingFont, before) << "the reload re-themes the page";
    EXPECT_EQ(GetObjectType(before), 0u);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(heading, WM_GETFONT, 0, 0)), pageState->headingFont);
    EXPECT_FALSE(pageState->footer);
}

TEST_F(DialogThemeTest, SystemColourChangesReloadThePalette) {
    auto tmpl = korvtest::SampleTemplate();
    SampleDialog dlg(tmpl.Data());
    ASSERT_TRUE(dlg.Create(nullptr));
    ASSERT_FALSE(korv::IsDarkTheme());
    // Changing the variable alone does nothing to the palette already built, so each check below
    // shows whether the message caused a reload.
    SetEnvironmentVariableW(L"KORV_THEME", L"dark");

    SendMessageW(dlg.Hwnd(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Policy"));
    EXPECT_FALSE(korv::IsDarkTheme()) << "other settings leave the palette";
    // WM_SETTINGCHANGE may come without a name, so a null lParam must be accepted and ignored.
    SendMessageW(dlg.Hwnd(), WM_SETTINGCHANGE, 0, 0);
    EXPECT_FALSE(korv::IsDarkTheme());

    // Written in lower case on purpose, as Windows spells the name ImmersiveColorSet and the
    // comparison must ignore case.
    SendMessageW(dlg.Hwnd(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"immersivecolorset"));
    EXPECT_TRUE(korv::IsDarkTheme());
    const korv::DialogPalette& p = korv::Theme::Palette();
    // The brush is asked for again after the reload, since the reset deleted the earlier ones.
    HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(dlg.Hwnd(), WM_CTLCOLORDLG, 0, 0));
    LOGBRUSH lb{};
    GetObjectW(brush, sizeof(lb), &lb);
    EXPECT_EQ(Hex(lb.lbColor), Hex(p.dialogBg));
    // A list view stores its background colour itself instead of asking the parent, so a reload
    // has to set it again.
    COLORREF listBg = static_cast<COLORREF>(SendMessageW(dlg.Item(korvtest::kSampleList), LVM_GETBKCOLOR, 0, 0));
    EXPECT_EQ(Hex(listBg), Hex(p.inputBg)) << "controls are themed again";

    SetEnvironmentVariableW(L"KORV_THEME", L"light");
    SendMessageW(dlg.Hwnd(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    EXPECT_FALSE(korv::IsDarkTheme());
}

TEST_F(DialogThemeTest, DpiChangeRecreatesTheFonts) {
    auto tmpl = korvtest::SampleTemplate();
    SampleDialog dlg(tmpl.Data());
    ASSERT_TRUE(dlg.Create(nullptr));
    korv::ThemedDialogState* state = korv::ThemedDialogData(dlg.Hwnd());
    ASSERT_NE(state, nullptr);
    const HFONT before = state->normalFont;
    // No dpi really changes here; the message alone must lead to new fonts, and the controls must
    // be given them, because a control keeps using the handle it was last sent.
    SendMessageW(dlg.Hwnd(), WM_DPICHANGED_AFTERPARENT, 0, 0);
    EXPECT_NE(state->normalFont, before);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(dlg.Item(korvtest::kSampleEdit), WM_GETFONT, 0, 0)),
              state->normalFont);
}

TEST_F(DialogThemeTest, NothingWithoutADialog) {
    // The casts choose between the overloads for a dialog and for a window. The test passes when
    // all three calls simply return.
    korv::ApplyDialogTheme(static_cast<fw::Dialog*>(nullptr), {});
    korv::ApplyDialogTheme(static_cast<HWND>(nullptr), {});
    korv::ApplyThemeToWindow(nullptr);
    SUCCEED();
}

struct DwmCall {
    DWORD attribute;
    DWORD value;
};
// SetTitleBarAttributes takes a plain function pointer, which cannot carry state, so the fake
// records its calls and reads its failure switch from globals.
std::vector<DwmCall> g_dwmCalls;
bool g_failDarkMode = false;

// Records the calls in order, with the first four bytes of the value. A failure is reported only
// for the dark mode attribute, so every other call looks accepted.
HRESULT WINAPI FakeDwmSet(HWND, DWORD attribute, LPCVOID value, DWORD size) {
    DWORD v = 0;
    if (size >= sizeof(v)) std::memcpy(&v, value, sizeof(v));
    g_dwmCalls.push_back({attribute, v});
    if (g_failDarkMode && attribute == korv::kDwmUseImmersiveDarkMode) return E_INVALIDARG;
    return S_OK;
}

TEST_F(DialogThemeTest, TitleBarAttributes) {
    for (bool dark : {true, false}) {
        for (bool failNew : {false, true}) {
            korv::ThemeInputs in;
            in.themeVariable = dark ? L"dark" : L"light";
            korv::DialogPalette p;
            korv::BuildDialogPalette(in, p);
            // Cleared for each of the four combinations, as the recorded calls would otherwise add
            // up.
            g_dwmCalls.clear();
            g_failDarkMode = failNew;
            // The fake ignores the window, so any value that is not null will do.
            HWND any = reinterpret_cast<HWND>(1);
            korv::SetTitleBarAttributes(any, p, &FakeDwmSet);
            // The order matters too: the older dark mode attribute follows at once, and only after
            // the first was refused. The last two calls carry the palette's dialogBg and text, so
            // the title bar matches the dialog.
            std::vector<DwmCall> expected = {{20, dark ? 1u : 0u}};
            // Windows 10 before 20H1 knows the dark mode only as attribute 19.
            if (failNew) expected.push_back({19, dark ? 1u : 0u});
            expected.push_back({33, 2});
            expected.push_back({35, p.dialogBg});
            expected.push_back({36, p.text});
            ASSERT_EQ(g_dwmCalls.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(g_dwmCalls[i].attribute, expected[i].attribute);
                EXPECT_EQ(g_dwmCalls[i].value, expected[i].value) << "attribute " << expected[i].attribute;
            }
        }
    }
    g_failDarkMode = false;

    // The real call on a dialog with a title bar: Wine accepts the attributes
    // and shows none of them (its title bar stays the system's).
    auto tmpl = korvtest::SampleTemplate();
    SampleDialog dlg(tmpl.Data());
    ASSERT_TRUE(dlg.Create(nullptr));
    BOOL darkFlag = FALSE;
    // The result is printed and not checked, because it depends on the system the test runs on.
    const HRESULT hr = DwmGetWindowAttribute(dlg.Hwnd(), korv::kDwmUseImmersiveDarkMode, &darkFlag, sizeof(darkFlag));
    std::printf("[ note ] DwmGetWindowAttribute(20) = 0x%08lX (Wine gap: title-bar attributes have no effect)\n",
                static_cast<unsigned long>(hr));
}

TEST_F(DialogThemeTest, CustomDrawGoesToThePainterOfTheControl) {
    auto tmpl = korvtest::SampleTemplate();
    SampleDialog dlg(tmpl.Data());
    ASSERT_TRUE(dlg.Create(nullptr));
    HWND ownerDrawn = CreateWindowExW(0, L"BUTTON", L"o", WS_CHILD | BS_OWNERDRAW, 0, 0, 40, 20, dlg.Hwnd(), nullptr,
                                      nullptr, nullptr);
    // The button class turns BS_USERBUTTON into a push button at creation.
    HWND userButton =
        CreateWindowExW(0, L"BUTTON", L"u", WS_CHILD, 0, 0, 40, 20, dlg.Hwnd(), nullptr, nullptr, nullptr);
    // The type bits are cleared before the new type is set, since button types are numbers and not
    // flags that can simply be added.
    SetWindowLongW(userButton, GWL_STYLE, (GetWindowLongW(userButton, GWL_STYLE) & ~BS_TYPEMASK) | BS_USERBUTTON);
    struct Case {
        const char* name;
        HWND control;
        DWORD stage;
        LRESULT expected;
    };
    // CDRF_SKIPDEFAULT means the painter drew the whole control, CDRF_DODEFAULT leaves it to the
    // system, and CDRF_NOTIFYITEMDRAW asks for a further notification for each part. Buttons are
    // painted only at the prepaint stage, so a later stage must not draw them again.
    const Case cases[] = {
        {"push button", dlg.Item(IDCANCEL), CDDS_PREPAINT, CDRF_SKIPDEFAULT},
        {"default push button", dlg.Item(IDOK), CDDS_PREPAINT, CDRF_SKIPDEFAULT},
        {"push button after prepaint", dlg.Item(IDOK), CDDS_POSTPAINT, CDRF_DODEFAULT},
        {"check box", dlg.Item(korvtest::kSampleCheck), CDDS_PREPAINT, CDRF_SKIPDEFAULT},
        {"radio button", dlg.Item(korvtest::kSampleRadio), CDDS_PREPAINT, CDRF_SKIPDEFAULT},
        {"group box", dlg.Item(korvtest::kSampleGroup), CDDS_PREPAINT, CDRF_DODEFAULT},
        {"user button", userButton, CDDS_PREPAINT, CDRF_DODEFAULT},
        {"owner-drawn button (type above 9)", ownerDrawn, CDDS_PREPAINT, CDRF_DODEFAULT},
        {"trackbar", dlg.Item(korvtest::kSampleTrack), CDDS_PREPAINT, CDRF_NOTIFYITEMDRAW},
        {"list view painting elsewhere", dlg.Item(korvtest::kSampleList), CDDS_PREPAINT, CDRF_DODEFAULT},
        {"static", dlg.Item(korvtest::kSampleLabel), CDDS_PREPAINT, 0},
    };
    MemDc dc;
    const RECT rc{0, 0, 60, 30};
    for (const Case& c : cases) {
        ASSERT_TRUE(c.control) << c.name;
        NMCUSTOMDRAW cd = korvtest::CustomDraw(c.control, dc.Get(), rc, c.stage);
        const LRESULT got = SendMessageW(dlg.Hwnd(), WM_NOTIFY, cd.hdr.idFrom, reinterpret_cast<LPARAM>(&cd));
        EXPECT_EQ(got, c.expected) << c.name;
    }

    // A radio button is drawn as a circle, a check box as a rounded square:
    // the corner of the box (18 pixels from (1.5, 6.5)) is covered far less
    // by the circle.
    const COLORREF behind = korv::ThemedCtlBackground(dlg.Item(korvtest::kSampleCheck));
    int covered[2] = {};
    // The check box comes first and the radio button is drawn over it in the same device context.
    // The count therefore also needs the painter to fill the background, or corner pixels of the
    // square would remain and be counted for the circle.
    for (bool radio : {false, true}) {
        HWND button = dlg.Item(radio ? korvtest::kSampleRadio : korvtest::kSampleCheck);
        NMCUSTOMDRAW cd = korvtest::CustomDraw(button, dc.Get(), rc, CDDS_PREPAINT);
        SendMessageW(dlg.Hwnd(), WM_NOTIFY, cd.hdr.idFrom, reinterpret_cast<LPARAM>(&cd));
        for (int y = 6; y < 11; ++y)
            for (int x = 1; x < 6; ++x)
                if (GetPixel(dc.Get(), x, y) != behind) ++covered[radio];
    }
    std::printf("[ note ] corner pixels covered: check box %d, radio %d\n", covered[0], covered[1]);
    // Both counts are out of 25 pixels; the margin of 4 keeps small differences in edge smoothing
    // from deciding the result.
    EXPECT_GT(covered[0], covered[1] + 4);

    // The list view's own device context gets the background painter.
    HWND list = dlg.Item(korvtest::kSampleList);
    // With the same control but the memory device context the answer above was CDRF_DODEFAULT, so
    // here the list view's own context makes the difference.
    HDC listDc = GetDC(list);
    NMLVCUSTOMDRAW lv{};
    lv.nmcd = korvtest::CustomDraw(list, listDc, rc, CDDS_PREPAINT);
    EXPECT_EQ(SendMessageW(dlg.Hwnd(), WM_NOTIFY, lv.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&lv)),
              CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT);
    lv.nmcd.rc = RECT{};
    EXPECT_EQ(SendMessageW(dlg.Hwnd(), WM_NOTIFY, lv.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&lv)), CDRF_DODEFAULT)
        << "an empty rectangle";
    ReleaseDC(list, listDc);
}

TEST_F(DialogThemeTest, OwnerDrawnListBoxItemsAndPrintClient) {
    auto tmpl = korvtest::SampleTemplate();
    SampleDialog dlg(tmpl.Data());
    ASSERT_TRUE(dlg.Create(nullptr));
    const korv::DialogPalette& p = korv::Theme::Palette();
    MemDc dc;
    const RECT all{0, 0, 400, 300};

    // Filled by hand as the list box would send it for its selected first item, so the result does
    // not depend on focus or real painting.
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_LISTBOX;
    di.CtlID = korvtest::kSampleListBox;
    di.hwndItem = dlg.Item(korvtest::kSampleListBox);
    di.itemID = 0;
    di.itemState = ODS_SELECTED;
    di.hDC = dc.Get();
    di.rcItem = RECT{0, 0, 100, 24};
    FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(SendMessageW(dlg.Hwnd(), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di)), TRUE);
    EXPECT_EQ(Hex(GetPixel(dc.Get(), 50, 5)), Hex(p.selectionBg));

    // The whole client on WM_PRINTCLIENT, but only when erasing is asked for.
    FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Without the erase flag the black pixel must survive, because the caller may have prepared a
    // background of its own.
    SendMessageW(dlg.Hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()), PRF_CLIENT);
    EXPECT_EQ(GetPixel(dc.Get(), 3, 3), RGB(0, 0, 0));
    SendMessageW(dlg.Hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()), PRF_CLIENT | PRF_ERASEBKGND);
    EXPECT_EQ(Hex(GetPixel(dc.Get(), 3, 3)), Hex(p.dialogBg));
}

TEST_F(DialogThemeTest, ComboCommandsAndTrackbarScrollsRedrawTheControl) {
    auto tmpl = korvtest::SampleTemplate();
    SampleDialog dlg(tmpl.Data());
    ASSERT_TRUE(dlg.Create(nullptr));
    // A hidden window has no update region, so the dialog is shown and then painted at once; from
    // there on an invalid area can only come from the message under test.
    ShowWindow(dlg.Hwnd(), SW_SHOWNA);
    korvtest::PaintNow(dlg.Hwnd());
    HWND combo = dlg.Item(korvtest::kSampleCombo);
    HWND track = dlg.Item(korvtest::kSampleTrack);
    RECT dirty{};
    ASSERT_FALSE(GetUpdateRect(combo, &dirty, FALSE));
    SendMessageW(dlg.Hwnd(), WM_COMMAND, MAKEWPARAM(korvtest::kSampleCombo, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    EXPECT_TRUE(GetUpdateRect(combo, &dirty, FALSE));
    ASSERT_FALSE(GetUpdateRect(track, &dirty, FALSE));
    // The scroll message names the trackbar in lParam, and the dialog uses that to redraw the
    // whole control while the thumb moves.
    SendMessageW(dlg.Hwnd(), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 3), reinterpret_cast<LPARAM>(track));
    EXPECT_TRUE(GetUpdateRect(track, &dirty, FALSE));
}

TEST_F(DialogThemeTest, GroupBoxLosesItsVisualStyle) {
    auto tmpl = korvtest::SampleTemplate();
    SampleDialog dlg(tmpl.Data());
    ASSERT_TRUE(dlg.Create(nullptr));
    HWND group = dlg.Item(korvtest::kSampleGroup);
    // A group box with a visual style draws its caption in the style's colour and would ignore the
    // muted or disabled text colour, so after theming no theme handle should be left.
    if (GetWindowTheme(group)) {
        // Wine keeps the visual style after SetWindowTheme(L"", L"") and draws
        // the caption in the style's colour instead of the one the dialog
        // sets; ControlColourMessages checks the colours the dialog hands out.
        GTEST_SKIP() << "Wine gap: SetWindowTheme(L\"\", L\"\") leaves the group box its visual style";
    }
    SUCCEED() << "the caption takes the colours of WM_CTLCOLORSTATIC";
}

TEST_F(DialogThemeTest, HighContrastKeepsTheSystemLook) {
    HIGHCONTRASTW old{};
    old.cbSize = sizeof(old);
    // High contrast applies to the whole session, so the present setting is read first and the
    // test goes no further without it.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(old), &old, 0));
    HIGHCONTRASTW on = old;
    on.dwFlags |= HCF_HIGHCONTRASTON;
    // No scheme is named, so only the flag is meant to change.
    on.lpszDefaultScheme = nullptr;
    SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof(on), &on, 0);
    if (!korv::HighContrastOn()) {
        old.lpszDefaultScheme = nullptr;
        SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof(old), &old, 0);
        GTEST_SKIP() << "Wine gap: SPI_SETHIGHCONTRAST does not switch high contrast on";
    }
    auto tmpl = korvtest::SampleTemplate();
    SampleDialog dlg(tmpl.Data());
    const bool created = dlg.Create(nullptr);
    // High contrast is switched off before the first assertion on the dialog, since a fatal one
    // would leave the test early with the setting still on. The dialog was created while it was
    // on, and that is the moment when ApplyDialogTheme has to decide against subclassing.
    HIGHCONTRASTW off = old;
    off.dwFlags &= ~HCF_HIGHCONTRASTON;
    off.lpszDefaultScheme = nullptr;
    SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof(off), &off, 0);
    ASSERT_TRUE(created);
    EXPECT_EQ(korv::ThemedDialogData(dlg.Hwnd()), nullptr) << "not subclassed in high contrast";
}

}  // namespace
