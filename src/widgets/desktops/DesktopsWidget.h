// The widget of a desktops area: the Windows virtual desktops as rows, the
// current one marked; a click on another row switches to it. Its timer (99)
// reads the list again twice a second and repaints when the list, a name or
// the current desktop changed. The desktops come through the area's
// desktop port.
#pragma once

#include "core/DesktopHelpers.h"
#include "widgets/Widget.h"
#include "widgets/WidgetRows.h"

#include <string>
#include <vector>

namespace korv {

class DesktopsWidget final : public Widget {
public:
    explicit DesktopsWidget(WidgetHost& host) : m_host(host) {}

    void Start() override;
    void Paint(HDC dc, const RECT& body, const WidgetColors& colors) override;
    bool OnTimer(UINT_PTR id) override;
    bool OnMouse(UINT msg, POINT client, UINT keys) override;
    bool OnWheel(int delta, POINT client) override;
    void OnMouseLeave() override;
    bool WantsHandCursor(POINT client) override { return HitTestDesktopRow(client) >= 0; }
    void AppendAccChildren(std::vector<acc::AccChild>& children) override;
    void InvokeAccChild(int index) override { OnDesktopRowClick(index); }

    bool RefreshDesktopList();
    void PaintDesktopsWidget(HDC dc, const RECT& body, COLORREF text, COLORREF base, COLORREF accent);
    int HitTestDesktopRow(POINT client) const;
    void OnDesktopRowClick(int row);
    bool SwitchDesktop(int index, int steps);

    const std::vector<VDesktop>& Desktops() const { return m_desktops; }
    const WidgetRows& Rows() const { return m_rows; }

private:
    void Repaint() { m_host.Invalidate(nullptr, false); }

    WidgetHost& m_host;
    std::vector<VDesktop> m_desktops;
    std::wstring m_currentId;
    std::wstring m_signature;
    WidgetRows m_rows;
};

}  // namespace korv
