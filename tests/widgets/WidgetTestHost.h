// A widget host without an area window for the widget tests: a record, a
// body, a DPI and a visibility the test sets, and what the widget asked of it
// (invalidations, timers, record changes).
#pragma once

#include "areahost/AreaHost.h"
#include "widgets/Widget.h"

#include <map>
#include <string>
#include <vector>

namespace widgettest {

class TestWidgetHost final : public korv::WidgetHost {
public:
    korv::AreaCfg record;
    HWND window = nullptr;  // the area window a test stands in
    RECT body{0, 0, 200, 100};
    UINT dpi = 96;
    bool visible = true;
    std::vector<RECT> invalidated;
    std::map<UINT_PTR, UINT> timers;
    int changes = 0;
    int settingsDialogs = 0;
    int countdownDialogs = 0;
    // The button rows the painter drew, in order.
    std::vector<std::vector<korv::WidgetButton>> buttonRows;
    std::vector<RECT> buttonRowRects;
    // The buttons the widget drew itself, and the commands the test shows hot or pressed.
    struct OwnButton {
        RECT rect;
        int command;
    };
    std::vector<OwnButton> ownButtons;
    int hotButton = -1;
    int pressedButton = -1;
    korv::AreaHost program;

    HWND Window() const override { return window; }
    const korv::AreaHost& Program() const override { return program; }
    const korv::AreaCfg& Record() const override { return record; }
    korv::AreaCfg& EditRecord() override { return record; }
    void RecordChanged() override { ++changes; }
    UINT Dpi() const override { return dpi; }
    int Scale(int px) const override;
    RECT BodyRect() const override { return body; }
    bool BodyVisible() const override { return visible; }
    HFONT AreaFont() override;
    void DrawWidgetButtons(HDC, const RECT& row, const std::vector<korv::WidgetButton>& buttons, COLORREF) override {
        buttonRowRects.push_back(row);
        buttonRows.push_back(buttons);
    }
    void ClearWidgetButtons() override {
        buttonRows.clear();
        buttonRowRects.clear();
        ownButtons.clear();
    }
    korv::WidgetButtonState AddWidgetButton(const RECT& r, int command) override {
        ownButtons.push_back({r, command});
        if (command == pressedButton) return korv::WidgetButtonState::kPressed;
        return command == hotButton ? korv::WidgetButtonState::kHot : korv::WidgetButtonState::kIdle;
    }
    void DrawSetupPlaceholder(HDC, const RECT&, const std::wstring&, COLORREF, COLORREF) override {}
    void ArmTimer(UINT_PTR id, UINT ms) override { timers[id] = ms; }
    void DisarmTimer(UINT_PTR id) override { timers.erase(id); }
    void Invalidate(const RECT* r, bool) override;
    void ShowSettings() override { ++settingsDialogs; }
    void SetCountdownTime() override { ++countdownDialogs; }
    const std::wstring& DisplayKey() const override { return m_displayKey; }
    void SetDisplayKey(std::wstring_view key) override { m_displayKey.assign(key); }
    korv::LoadGenerations& Generations() override { return m_generations; }

private:
    std::wstring m_displayKey;
    korv::LoadGenerations m_generations;
};

// A hidden popup window at (70, 40) that stands in as the host's area window
// while it lives, for tests of the screen rectangles a widget reports.
class ScreenWindow {
public:
    ScreenWindow(TestWidgetHost& host, int width, int height);
    ~ScreenWindow();
    ScreenWindow(const ScreenWindow&) = delete;
    ScreenWindow& operator=(const ScreenWindow&) = delete;
    HWND Hwnd() const { return m_window; }
    // The window's client origin on the screen.
    POINT Origin() const { return m_origin; }
    // A client rectangle in screen coordinates.
    RECT OnScreen(RECT client) const;

private:
    TestWidgetHost& m_host;
    HWND m_window;
    POINT m_origin{0, 0};
};

}  // namespace widgettest
