// The area window's side of its widget: it makes the widget of the area's
// kind, starts and stops it with the timers of its kind, answers what the
// widget asks of the area, and keeps what every widget shares: the registered
// widget buttons with their hovered and pressed indices, the display key and
// the load generations. Until its widget is made it holds the plain Widget.
#pragma once

#include "widgets/Widget.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CAreaWnd;

class AreaWidgetHost final : public korv::WidgetHost {
public:
    explicit AreaWidgetHost(CAreaWnd& area);
    ~AreaWidgetHost() override;
    AreaWidgetHost(const AreaWidgetHost&) = delete;
    AreaWidgetHost& operator=(const AreaWidgetHost&) = delete;

    // The widget of the area's kind, through the host's factory or the widget library's.
    void Make();
    korv::Widget& Widget() const { return *m_widget; }
    // Start and stop do nothing while the area has no window. A start arms the
    // timers of the kind's start (again, with their new periods, on a running
    // widget) and starts the widget; a stop stops it, kills every widget timer
    // and raises both generations.
    void Start();
    void Stop();

    // The registered buttons in drawing order; the index of the one under the
    // point, or -1 (always while the body is hidden).
    int HitTestButton(POINT client) const;
    const std::vector<RECT>& ButtonRects() const { return m_rects; }
    const std::vector<int>& ButtonIds() const { return m_ids; }
    int PressedButton() const { return m_pressed; }
    int HoveredButton() const { return m_hovered; }
    // A press on a button, its release (the command when it is the pressed
    // one, else -1; the press is forgotten either way) and a move (true when
    // the hovered button changed).
    void Press(POINT client);
    int Release(POINT client);
    bool Hover(POINT client);
    // The mouse left the window: true when a button was hovered.
    bool ClearHover();

    // korv::WidgetHost
    HWND Window() const override;
    const korv::AreaHost& Program() const override;
    const korv::AreaCfg& Record() const override;
    korv::AreaCfg& EditRecord() override;
    void RecordChanged() override;
    UINT Dpi() const override;
    int Scale(int px) const override;
    RECT BodyRect() const override;
    bool BodyVisible() const override;
    HFONT AreaFont() override;
    void DrawWidgetButtons(HDC dc, const RECT& row, const std::vector<korv::WidgetButton>& buttons,
                           COLORREF base) override;
    void ClearWidgetButtons() override;
    korv::WidgetButtonState AddWidgetButton(const RECT& r, int command) override;
    void DrawSetupPlaceholder(HDC dc, const RECT& r, const std::wstring& message, COLORREF text,
                              COLORREF base) override;
    void ArmTimer(UINT_PTR id, UINT ms) override;
    void DisarmTimer(UINT_PTR id) override;
    void Invalidate(const RECT* r, bool erase) override;
    void ShowSettings() override;
    void SetCountdownTime() override;
    void OpenMirrorCompare(int pairIndex, korv::MirrorEngine* engine) override;
    const std::wstring& DisplayKey() const override { return m_displayKey; }
    void SetDisplayKey(std::wstring_view key) override { m_displayKey.assign(key); }
    korv::LoadGenerations& Generations() override { return m_generations; }
    fw::ModalDepth* ModalLoops() override;

private:
    CAreaWnd& m_area;
    std::unique_ptr<korv::Widget> m_widget;
    std::vector<RECT> m_rects;
    std::vector<int> m_ids;
    int m_hovered = -1;
    int m_pressed = -1;
    std::wstring m_displayKey;
    korv::LoadGenerations m_generations;
};
