// The widget of a windows area: the top-level windows with their icons and
// titles; a click brings one to the front. With `winAllDesktops` the windows
// of every virtual desktop, under a header per desktop that folds; a click on
// a window of another desktop switches there first and brings the window to
// the front 250 ms after the switch (timer 101). A button at the bottom asks
// for a new desktop. Its timer (95) reads the list once a second.
#pragma once

#include "core/DesktopHelpers.h"
#include "widgets/Widget.h"
#include "widgets/WidgetRows.h"
#include "widgets/windows/WindowList.h"

#include <string>
#include <vector>

namespace korv {

class WindowsWidget final : public Widget {
public:
    explicit WindowsWidget(WidgetHost& host) : m_host(host) {}

    void Start() override;
    void Stop() override;
    void Paint(HDC dc, const RECT& body, const WidgetColors& colors) override;
    bool OnTimer(UINT_PTR id) override;
    bool UsesButtons() const override { return true; }
    // Its one button asks for a new desktop.
    void OnButton(int command) override;
    std::wstring ButtonHint(int command) const override;
    bool OnMouse(UINT msg, POINT client, UINT keys) override;
    bool OnWheel(int delta, POINT client) override;
    void OnMouseLeave() override;
    bool WantsHandCursor(POINT client) override { return HitTestWindowRow(client) >= 0; }
    bool OnMenuCommand(UINT id) override;

    bool RefreshWindowList();
    void PaintWindowsWidget(HDC dc, const RECT& body, COLORREF text, COLORREF base, COLORREF accent);
    int HitTestWindowRow(POINT client) const;
    void OnWindowRowClick(int row, int x);
    void ActivateListedWindow(HWND window);
    bool SwitchDesktop(int index, int steps);

    const std::vector<TopWindow>& Windows() const { return m_windows; }
    const std::vector<WindowListRow>& ListRows() const { return m_rowList; }
    const std::vector<int>& Counts() const { return m_counts; }
    const WidgetRows& Rows() const { return m_rows; }
    HWND WaitingWindow() const { return m_waiting; }

private:
    bool Grouped() const { return m_host.Record().winAllDesktops && !m_desktops.empty(); }
    void Repaint() { m_host.Invalidate(nullptr, false); }
    void NewDesktop();

    WidgetHost& m_host;
    std::vector<TopWindow> m_windows;
    std::vector<WindowListRow> m_rowList;
    std::vector<int> m_counts;
    std::vector<VDesktop> m_desktops;
    std::wstring m_currentId;
    HWND m_foreground = nullptr;
    std::wstring m_key;
    WidgetRows m_rows;
    // Where the last paint put the rows: the body above the button.
    RECT m_list{};
    HWND m_waiting = nullptr;
};

}  // namespace korv
