// The widget of a disks area: one block per physical disk of the area's
// DiskMonitor with its title, a read and a write dot, and by the settings a
// capacity bar with the free space and a throughput line. Its timer (83)
// samples the monitor and repaints only when the display key changes; the
// wheel moves the first disk shown by one per notch.
#pragma once

#include "widgets/Widget.h"
#include "widgets/disks/DiskMonitor.h"

#include <memory>
#include <string>

namespace korv {

class DisksWidget final : public Widget {
public:
    explicit DisksWidget(WidgetHost& host) : m_host(host) {}
    ~DisksWidget() override;

    void Start() override;
    void Stop() override;
    void Paint(HDC dc, const RECT& body, const WidgetColors& colors) override;
    void OnLayout(const RECT& body) override;
    bool OnTimer(UINT_PTR id) override;
    bool OnWheel(int delta, POINT client) override;

    void PaintDisksWidget(HDC dc, const RECT& body, COLORREF text);
    std::wstring DisksDisplayKey() const;
    // The block height at the area's DPI.
    int DiskRowHeight() const;
    // The first disk shown kept between 0 and the disks that do not fit.
    void ClampScroll(const RECT& body);

    const DiskMonitor* Monitor() const { return m_monitor.get(); }
    int FirstDisk() const { return m_first; }

private:
    int DiskCount() const;

    WidgetHost& m_host;
    std::unique_ptr<DiskMonitor> m_monitor;
    int m_first = 0;
    int m_samples = 0;
};

}  // namespace korv
