#include "widgets/sysinfo/SysDetailWnd.h"

#include "fw/ClockSeam.h"
#include "fw/MemoryDc.h"
#include "fw/PaintDc.h"
#include "widgets/sysinfo/SysDetailPaint.h"
#include "widgets/sysinfo/SysInfoRows.h"

#include <memory>
#include <utility>

namespace korv {

namespace {

// A click on the row of the popup that just closed (its deactivation came
// first) must not open it again.
constexpr uint64_t kReopenDelayMs = 400;
constexpr size_t kTopProcesses = 5;

struct DetailState {
    std::unique_ptr<SysDetailWnd> open;
    bool registered = false;
    uint64_t lastCloseTick = 0;
    int lastMetric = -1;
};

DetailState& State() {
    static DetailState state;
    return state;
}

bool ListsProcesses(int metric) { return metric == kMetricCpu || metric == kMetricMemory; }

}  // namespace

SysDetailWnd* SysDetailWnd::Open() { return State().open.get(); }

void SysDetailWnd::Show(int metric, const SysInfoValues& values, const RECT& anchor, UINT dpi, bool dark,
                        const SysDetailOptions& options) {
    DetailState& s = State();
    if (s.open) {
        const bool same = s.open->m_metric == metric;
        Close();
        if (same) return;
    } else if (metric == s.lastMetric && fw::TickCount() - s.lastCloseTick < kReopenDelayMs) {
        return;
    }
    if (!s.registered) {
        fw::WindowClassSpec cls;
        cls.name = kClassName;
        cls.cursor = LoadCursorW(nullptr, IDC_ARROW);
        s.registered = fw::Window::RegisterWindowClass(cls);
    }
    auto popup = std::make_unique<SysDetailWnd>();
    SysDetailWnd& p = *popup;
    p.m_metric = metric;
    p.m_shown = values;
    p.m_anchor = anchor;
    p.m_dpi = dpi ? dpi : 96;
    p.m_dark = dark;
    p.m_options = options;
    p.m_sampler.SetProbes(options.gpu, options.temperature);
    p.m_sampler.Sample();
    p.m_machine = QueryMachineInfo(p.m_history);
    if (ListsProcesses(metric)) p.m_history.Sample(p.m_topByCpu, p.m_topByMemory, kTopProcesses);
    p.FormatSysInfoDetail();

    fw::WindowSpec spec;
    spec.className = kClassName;
    spec.style = WS_POPUP;
    spec.exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    spec.width = 10;
    spec.height = 10;
    if (!p.Create(spec)) return;
    s.open = std::move(popup);
    p.Layout(true);
    SetForegroundWindow(p.Hwnd());
    SetFocus(p.Hwnd());
    p.StartTimer(kRefreshTimer, 1000);
}

void SysDetailWnd::Close() {
    DetailState& s = State();
    std::unique_ptr<SysDetailWnd> popup = std::move(s.open);
    if (!popup) return;
    s.lastCloseTick = fw::TickCount();
    s.lastMetric = popup->m_metric;
}

SysDetailWnd::~SysDetailWnd() {
    StopTimer(kRefreshTimer);
    Destroy();
}

void SysDetailWnd::FormatSysInfoDetail() {
    SysDetailFacts facts;
    facts.metric = m_metric;
    facts.values = m_shown;
    facts.machine = m_machine;
    facts.topByCpu = m_topByCpu;
    facts.topByMemory = m_topByMemory;
    facts.options = m_options;
    m_lines = korv::FormatSysInfoDetail(facts);
}

void SysDetailWnd::Layout(bool show) {
    const SIZE size = SysDetailSize(m_lines, m_dpi);
    RECT work = m_anchor;
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(MonitorFromRect(&m_anchor, MONITOR_DEFAULTTONEAREST), &info)) work = info.rcWork;
    const POINT at = SysDetailPosition(m_anchor, work, size, m_dpi);
    SetWindowPos(Hwnd(), HWND_TOPMOST, at.x, at.y, size.cx, size.cy,
                 SWP_NOOWNERZORDER | (show ? SWP_SHOWWINDOW : SWP_NOACTIVATE));
}

void SysDetailWnd::Refresh() {
    m_sampler.Sample();
    m_shown = m_sampler.values;
    m_machine = QueryMachineInfo(m_history);
    ++m_ticks;
    // The process walk is the costly step: every second tick.
    if (m_ticks % 2 == 0 && ListsProcesses(m_metric)) m_history.Sample(m_topByCpu, m_topByMemory, kTopProcesses);
    FormatSysInfoDetail();
    Layout(false);
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

void SysDetailWnd::Paint(HDC dc) {
    RECT client{};
    GetClientRect(Hwnd(), &client);
    fw::MemoryDc buffer(dc, client);
    PaintSysDetail(buffer.Hdc(), client, m_lines, SysDetailLook{m_metric, m_dpi, m_dark, m_options});
}

// Close frees this object: nothing of it is touched after it.
LRESULT SysDetailWnd::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ACTIVATE:
            if (LOWORD(wp) == WA_INACTIVE) {
                if (State().open.get() == this) Close();
                return 0;
            }
            break;
        case WM_KEYDOWN:
            if (wp == VK_ESCAPE) {
                if (State().open.get() == this) Close();
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
            if (State().open.get() == this) Close();
            return 0;
        case WM_TIMER:
            if (wp == kRefreshTimer && State().open.get() == this) {
                Refresh();
                return 0;
            }
            break;
        case WM_PAINT: {
            fw::PaintDc paint(Hwnd());
            if (State().open.get() == this) Paint(paint.Hdc());
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        default:
            break;
    }
    return fw::Window::OnMessage(msg, wp, lp);
}

}  // namespace korv
