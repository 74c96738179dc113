/*
 * Paints the rows of system values, keeps the values fresh and turns a click on a row into its
 * detail popup. Start, timer ticks and late paints all take samples through the one sampler, which
 * exists from Start to Stop; painting and hit testing do nothing without it. Both build the row
 * list anew from the sampler and the area's record, so a row index is good only for the list of
 * that moment. Menu commands either copy the summary or go through a table of tool names.
 */
#include "widgets/sysinfo/SysInfoWidget.h"

#include "areahost/AreaCommandIds.h"
#include "areahost/AreaMessages.h"
#include "core/DialogPalette.h"
#include "widgets/sysinfo/SysDetailWnd.h"
#include "widgets/sysinfo/SysInfoPaint.h"
#include "widgets/sysinfo/SysInfoRows.h"
#include "widgets/sysinfo/SystemSummary.h"
#include "widgets/sysinfo/SystemTools.h"

#include <algorithm>
#include <utility>

namespace korv {

using namespace area;

namespace {

constexpr int kFirstRowTop = 4;

// Null for any other command, which is how OnMenuCommand tells that the id is not a tool.
const wchar_t* ToolOf(UINT command) {
    switch (command) {
        case kCmdTaskManager:
            return L"taskmgr.exe";
        case kCmdResourceMonitor:
            return L"resmon.exe";
        case kCmdSystemInformation:
            return L"msinfo32.exe";
        default:
            return nullptr;
    }
}

}  // namespace

UINT SysInfoWidget::IntervalMs() const { return static_cast<UINT>(std::max(m_host.Record().sysIntervalSec, 1)) * 1000; }

void SysInfoWidget::Start() {
    // Again after the settings dialog: the same sampler with the new probes.
    if (!m_sampler) m_sampler = std::make_unique<SysInfoSampler>();
    const AreaCfg& a = m_host.Record();
    // The probes are set before the sample, so that the first values already follow the settings.
    m_sampler->SetProbes(a.sysGpu, a.sysTemp);
    m_sampler->Sample();
}

void SysInfoWidget::Stop() {
    m_sampler.reset();
    m_pressedRow = -1;
}

void SysInfoWidget::Paint(HDC dc, const RECT& body, const WidgetColors& colors) {
    PaintSysInfoWidget(dc, body, colors.text, colors.body, colors.accent);
}

void SysInfoWidget::PaintSysInfoWidget(HDC dc, const RECT& body, COLORREF text, COLORREF background, COLORREF accent) {
    if (!m_sampler) return;
    // Rolled up or hidden for a while: the values are stale.
    const uint64_t now = m_sampler->Platform().Tick();
    // Half an interval of slack tolerates a late timer tick: at 2 seconds, a sample older than
    // 3000 ms is renewed. A tick of 0 also forces a sample.
    if (m_sampler->lastSampleTick == 0 || now - m_sampler->lastSampleTick > IntervalMs() * 3ULL / 2)
        m_sampler->Sample();
    const AreaCfg& a = m_host.Record();
    SparklineContext c;
    c.dc = dc;
    c.body = body;
    c.dpi = m_host.Dpi();
    c.style = std::clamp(a.sysStyle, 0, 3);
    c.text = text;
    c.background = background;
    c.y = body.top + m_host.Scale(kFirstRowTop);
    // Restoring this state takes back both the clip and the background mode.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, body.left, body.top, body.right, body.bottom);
    SetBkMode(dc, TRANSPARENT);
    for (const SysInfoRow& row : SysInfoRowsOf(*m_sampler, a, accent))
        DrawSparkline(c, row);
    RestoreDC(dc, saved);
}

bool SysInfoWidget::OnTimer(UINT_PTR id) {
    if (id != kTimerSystemInfo) return false;
    const HWND window = m_host.Window();
    // The id is this widget's even when the sample is skipped, so the answer stays true.
    if (!m_sampler || !m_host.BodyVisible() || !IsWindowVisible(window) || IsIconic(GetAncestor(window, GA_ROOT)))
        return true;
    m_sampler->Sample();
    const RECT body = m_host.BodyRect();
    m_host.Invalidate(&body, false);
    return true;
}

int SysInfoWidget::RowAt(POINT p) const {
    if (!m_sampler || !m_host.BodyVisible()) return -1;
    const RECT body = m_host.BodyRect();
    if (!PtInRect(&body, p)) return -1;
    // Only the number of rows counts here, so the accent can be 0.
    const int rows = static_cast<int>(SysInfoRowsOf(*m_sampler, m_host.Record(), 0).size());
    const int height = SysInfoRowHeight(m_host.Dpi());
    // Measured from the same top offset as the painting. With a row height of 20 and three rows,
    // 45 gives row 2 and 60 is already below the last.
    const int d = p.y - m_host.Scale(kFirstRowTop) - body.top;
    if (d < 0 || d >= height * rows) return -1;
    return d / height;
}

bool SysInfoWidget::OnSysInfoClick(POINT p) {
    const int row = RowAt(p);
    if (row < 0) return false;
    const AreaCfg& a = m_host.Record();
    // A row from RowAt implies a sampler. The index is a position, so the metric has to come from
    // the list.
    const int metric = SysInfoRowsOf(*m_sampler, a, 0)[static_cast<size_t>(row)].metric;
    RECT anchor{};
    if (m_host.Window()) GetWindowRect(m_host.Window(), &anchor);
    SysDetailWnd::Show(metric, m_sampler->values, anchor, m_host.Dpi(), IsDarkTheme(),
                       SysDetailOptions{a.sysBits, a.sysWarn, a.sysCrit, a.sysGpu, a.sysTemp});
    return true;
}

bool SysInfoWidget::OnMouse(UINT msg, POINT client, UINT) {
    // A quick second click arrives as a double click: it presses a row too.
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
        m_pressedRow = RowAt(client);
        return false;
    }
    if (msg != WM_LBUTTONUP) return false;
    // A click acts only when released on the row it was pressed on.
    const int pressed = std::exchange(m_pressedRow, -1);
    // Without the first test, a press and a release both outside the rows would match as -1.
    if (pressed >= 0 && pressed == RowAt(client)) OnSysInfoClick(client);
    return true;
}

void SysInfoWidget::FillMenuFacts(WidgetMenuFacts& facts, POINT) {
    facts.hasTaskManager = SystemToolExists(L"taskmgr.exe");
    facts.hasResourceMonitor = SystemToolExists(L"resmon.exe");
    facts.hasSystemInformation = SystemToolExists(L"msinfo32.exe");
}

bool SysInfoWidget::OnMenuCommand(UINT id) {
    if (id == kCmdCopySystemSummary) {
        CopySystemSummary(m_host.Window(), m_sampler.get());
        return true;
    }
    if (const wchar_t* tool = ToolOf(id)) {
        OpenSystemTool(tool);
        return true;
    }
    return false;
}

}  // namespace korv
