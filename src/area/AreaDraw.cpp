// Services that the area's own painter and the widget painters share: DPI and
// scaling and the title font; and the area's entry points into its widget host
// (AreaWidgetHost.cpp): the row of widget buttons, the setup placeholder, the
// widget's start and stop.
#include "area/AreaWnd.h"

#include "area/AreaWidgetHost.h"
#include "fw/Dpi.h"

UINT CAreaWnd::Dpi() const { return fw::DpiOf(Hwnd()); }

int CAreaWnd::Scale(int px) const { return fw::ScaleForDpi(px, Dpi()); }

// Keeps one font for the current DPI and makes a new one when the DPI has changed. The handle
// stays owned by m_titleFont: callers must not delete it, nor keep it across a DPI change, which
// destroys it. The result is null if the metrics cannot be read.
HFONT CAreaWnd::CreateTitleFont() {
    const UINT dpi = Dpi();
    if (m_titleFont && m_titleFontDpi == dpi) return m_titleFont.Get();
    m_titleFont.Reset();
    // Noted even if the steps below fail; the check above also wants a font, so the next call
    // tries again.
    m_titleFontDpi = dpi;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) return nullptr;
    // The title is drawn in the system's message font, already sized for this DPI by the query.
    m_titleFont.Reset(CreateFontIndirectW(&metrics.lfMessageFont));
    return m_titleFont.Get();
}

void CAreaWnd::ClearWidgetButtons() { m_widgets->ClearWidgetButtons(); }

void CAreaWnd::DrawWidgetButtons(HDC dc, const RECT& r, const std::vector<korv::WidgetButton>& buttons, COLORREF base) {
    m_widgets->DrawWidgetButtons(dc, r, buttons, base);
}

void CAreaWnd::DrawSetupPlaceholder(HDC dc, const RECT& r, const std::wstring& message, COLORREF text, COLORREF base) {
    m_widgets->DrawSetupPlaceholder(dc, r, message, text, base);
}

const std::vector<RECT>& CAreaWnd::WidgetButtonRects() const { return m_widgets->ButtonRects(); }
const std::vector<int>& CAreaWnd::WidgetButtonIds() const { return m_widgets->ButtonIds(); }
int CAreaWnd::HitTestWidgetButton(POINT client) const { return m_widgets->HitTestButton(client); }
int CAreaWnd::PressedWidgetButton() const { return m_widgets->PressedButton(); }
int CAreaWnd::HoveredWidgetButton() const { return m_widgets->HoveredButton(); }
const std::wstring& CAreaWnd::DisplayKey() const { return m_widgets->DisplayKey(); }

void CAreaWnd::StartWidget() { m_widgets->Start(); }
void CAreaWnd::StopWidget() { m_widgets->Stop(); }
korv::Widget& CAreaWnd::AreaWidget() const { return m_widgets->Widget(); }
void CAreaWnd::FlushNote() { m_widgets->Widget().Flush(); }

void CAreaWnd::ShowNoteInPanel(const std::wstring& noteId, const std::wstring& search) {
    // Tested before anything changes, so an area whose widget shows no notes is not unrolled.
    if (!m_widgets->Widget().ShowsNotes()) return;
    // ToggleRollUp flips the state, so it is called only while the area is rolled up; otherwise it
    // would hide the note about to be shown.
    if (RolledUpNow()) ToggleRollUp();
    m_widgets->Widget().ShowNote(noteId, search);
}
