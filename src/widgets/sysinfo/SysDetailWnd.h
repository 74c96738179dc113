// The detail popup of a system-information row: a borderless topmost window
// beside the area with the details of one metric, measured by its own
// samplers once a second while it is open. There is at most one in the
// process; it closes when it loses the focus, on Escape and on a click into
// it, and a second click on the row that opened it closes it too. It does not
// follow its area. UI thread only.
#pragma once

#include "fw/Window.h"
#include "widgets/sysinfo/MachineInfo.h"
#include "widgets/sysinfo/SysDetailText.h"
#include "widgets/sysinfo/SysInfoSampler.h"

#include <vector>

namespace korv {

class SysDetailWnd final : public fw::Window {
public:
    static constexpr const wchar_t* kClassName = L"KorvSysDetail";
    static constexpr UINT_PTR kRefreshTimer = 1;

    // Opens the popup for the metric next to the anchor (screen coordinates);
    // an open popup of the same metric closes instead, and so does nothing
    // open within 400 ms of closing the same metric.
    static void Show(int metric, const SysInfoValues& values, const RECT& anchor, UINT dpi, bool dark,
                     const SysDetailOptions& options);
    static void Close();
    // The open popup, or null.
    static SysDetailWnd* Open();

    SysDetailWnd() = default;
    ~SysDetailWnd() override;

    int Metric() const { return m_metric; }
    const std::vector<DetailLine>& Lines() const { return m_lines; }
    const SysInfoValues& ShownValues() const { return m_shown; }
    int Ticks() const { return m_ticks; }
    // Sizes the popup to its lines and places it beside the anchor; with
    // show, shows it (which activates it), else without activating.
    void Layout(bool show);
    void Refresh();
    void Paint(HDC dc);

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void FormatSysInfoDetail();

    int m_metric = 0;
    SysInfoSampler m_sampler;
    ProcessCpuSampler m_history;
    SysInfoValues m_shown;
    MachineInfo m_machine;
    RECT m_anchor{};
    UINT m_dpi = 96;
    bool m_dark = false;
    SysDetailOptions m_options;
    std::vector<DetailLine> m_lines;
    std::vector<ProcessUsage> m_topByCpu;
    std::vector<ProcessUsage> m_topByMemory;
    int m_ticks = 0;
};

}  // namespace korv
