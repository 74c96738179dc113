// A widget host without an area window for the widget benches: a record and
// a body, nothing drawn for it and nothing kept of what the widget asks.
#pragma once

#include "areahost/AreaHost.h"
#include "fw/Dpi.h"
#include "widgets/Widget.h"

#include <string>
#include <vector>

namespace korvbench {

// Lets a bench drive a widget directly by answering its questions from plain members and
// constants: no window handle, 96 DPI, a body that always counts as visible. Record and EditRecord
// hand out the same public record, so a value the bench sets there is what the widget reads next,
// with no notice through RecordChanged. Timer, repaint and button requests end in empty bodies, so
// the bench itself has to call the work it wants to time.
class BenchWidgetHost final : public korv::WidgetHost {
public:
    explicit BenchWidgetHost(const RECT& body) : m_body(body) {}
    korv::AreaCfg record;
    HWND Window() const override { return nullptr; }
    const korv::AreaHost& Program() const override { return m_program; }
    const korv::AreaCfg& Record() const override { return record; }
    korv::AreaCfg& EditRecord() override { return record; }
    void RecordChanged() override {}
    UINT Dpi() const override { return 96; }
    int Scale(int px) const override { return fw::ScaleForDpi(px, 96); }
    RECT BodyRect() const override { return m_body; }
    bool BodyVisible() const override { return true; }
    // A stock object belongs to the system, so nobody has to delete it.
    HFONT AreaFont() override { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }
    void DrawWidgetButtons(HDC, const RECT&, const std::vector<korv::WidgetButton>&, COLORREF) override {}
    void ClearWidgetButtons() override {}
    void DrawSetupPlaceholder(HDC, const RECT&, const std::wstring&, COLORREF, COLORREF) override {}
    void ArmTimer(UINT_PTR, UINT) override {}
    void DisarmTimer(UINT_PTR) override {}
    void Invalidate(const RECT*, bool) override {}
    void ShowSettings() override {}
    const std::wstring& DisplayKey() const override { return m_key; }
    void SetDisplayKey(std::wstring_view key) override { m_key.assign(key); }
    korv::LoadGenerations& Generations() override { return m_generations; }

private:
    RECT m_body;
    korv::AreaHost m_program;
    std::wstring m_key;
    korv::LoadGenerations m_generations;
};

}  // namespace korvbench
