// The widget of a system-information area: up to six rows (CPU, memory,
// network, graphics, temperature, battery) with value texts and, by the
// area's style, bars and 60-sample history graphs, coloured by the warning
// and critical thresholds. Its sampler lives from the start to the stop and
// samples on timer 96 while the body shows; a click on a row opens that
// row's detail popup. The menu copies the system data and starts the
// Windows tools.
#pragma once

#include "widgets/Widget.h"
#include "widgets/sysinfo/SysInfoSampler.h"

#include <memory>

namespace korv {

class SysInfoWidget final : public Widget {
public:
    explicit SysInfoWidget(WidgetHost& host) : m_host(host) {}

    void Start() override;
    void Stop() override;
    void Paint(HDC dc, const RECT& body, const WidgetColors& colors) override;
    bool OnTimer(UINT_PTR id) override;
    bool OnMouse(UINT msg, POINT client, UINT keys) override;
    void FillMenuFacts(WidgetMenuFacts& facts, POINT client) override;
    bool OnMenuCommand(UINT id) override;

    void PaintSysInfoWidget(HDC dc, const RECT& body, COLORREF text, COLORREF background, COLORREF accent);
    // Opens or closes the detail popup of the row under the point; true when
    // a row was hit.
    bool OnSysInfoClick(POINT client);
    const SysInfoSampler* Sampler() const { return m_sampler.get(); }

private:
    // The index of the shown row at the point by position, or -1.
    int RowAt(POINT client) const;
    UINT IntervalMs() const;

    WidgetHost& m_host;
    std::unique_ptr<SysInfoSampler> m_sampler;
    int m_pressedRow = -1;
};

}  // namespace korv
