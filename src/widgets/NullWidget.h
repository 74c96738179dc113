// The widget of a kind that is not built yet: it keeps what an area of that
// kind does today. A web page area without an address shows its setup
// placeholder; the kinds with buttons let the host pair their presses; the
// new-desktop button and menu entry of a windows area and the system tools
// are listed and started; the ticks
// of the timers the host arms for the kind, and the rest, do nothing yet.
#pragma once

#include "widgets/Widget.h"

namespace korv {

class NullWidget : public Widget {
public:
    explicit NullWidget(WidgetHost& host) : m_host(host) {}

    void Paint(HDC dc, const RECT& body, const WidgetColors& colors) override;
    bool OnTimer(UINT_PTR id) override;
    bool UsesButtons() const override;
    void OnButton(int command) override;
    std::wstring ButtonHint(int command) const override;
    bool OnMouse(UINT msg, POINT client, UINT keys) override;
    bool OnKeyAction(int action) override;
    void FillMenuFacts(WidgetMenuFacts& facts, POINT client) override;
    bool OnMenuCommand(UINT id) override;
    void OnSettingsApplied(const AreaCfg& edited) override;

private:
    const std::wstring& Kind() const { return m_host.Record().kind; }

    WidgetHost& m_host;
};

}  // namespace korv
