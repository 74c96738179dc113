// The widget of an agenda area: it loads the area's calendars in the
// background (at its start, on timer 89, on F5 and "Refresh now") and keeps
// the last good list, and shows a day, a week or a month of day blocks with
// all-day and timed entries, the present moment, status texts and "Join"
// links. One load runs at a time; a result of another generation is dropped.
#pragma once

#include "widgets/LoadThreads.h"
#include "widgets/Widget.h"
#include "widgets/agenda/AgendaLayout.h"
#include "widgets/agenda/AgendaLoad.h"
#include "widgets/feeds/AgendaEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korv {

// A clickable part of the list as last painted.
struct AgendaHitArea {
    enum Kind { kEvent = 0, kDayLabel = 1, kErrorLine = 2 };
    RECT rect{};  // client coordinates, clipped to the list or the error line
    int kind = kEvent;
    std::wstring link;
    int64_t day = 0;
    std::wstring tooltip;
};

class AgendaWidget final : public Widget {
public:
    explicit AgendaWidget(WidgetHost& host) : m_host(host) {}
    AgendaWidget(const AgendaWidget&) = delete;
    AgendaWidget& operator=(const AgendaWidget&) = delete;

    void Start() override;
    void Stop() override;
    void Paint(HDC dc, const RECT& body, const WidgetColors& colors) override;
    bool OnTimer(UINT_PTR id) override;
    bool OnAreaMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool UsesButtons() const override { return true; }
    void OnButton(int command) override { OnAgendaViewCommand(command); }
    std::wstring ButtonHint(int command) const override;
    bool OnMouse(UINT msg, POINT client, UINT keys) override;
    bool OnWheel(int delta, POINT client) override;
    void OnMouseLeave() override;
    bool WantsHandCursor(POINT client) override;
    bool OnKeyAction(int action) override;
    void FillMenuFacts(WidgetMenuFacts& facts, POINT client) override;
    bool OnMenuCommand(UINT id) override;
    void AppendHints(std::vector<WidgetHint>& hints) const override;
    void AppendAccChildren(std::vector<acc::AccChild>& children) override;
    void InvokeAccChild(int index) override { OnAgendaItemClick(index); }
    void OnSettingsApplied(const AreaCfg& edited) override;

    // Starts a load unless one runs or the area has no window or no address.
    void StartAgendaRefresh();
    void OnAgendaLoaded(std::unique_ptr<AgendaLoadResult> result);
    void PaintAgendaWidget(HDC dc, const RECT& body, COLORREF text, COLORREF base, COLORREF accent);
    int HitTestAgendaItem(POINT client) const;
    void OnAgendaItemClick(int index);
    // 1..3 day, week, month; 4 previous, 5 today, 6 next.
    void OnAgendaViewCommand(int command);

    const std::vector<AgendaEvent>& Events() const { return m_events; }
    bool Loading() const { return m_loading; }
    const std::wstring& Error() const { return m_error; }
    const std::wstring& AsOf() const { return m_asOf; }
    // The last load left occurrences out for the cap.
    bool LeftOut() const { return m_leftOut; }
    int Offset() const { return m_offset; }
    int Scroll() const { return m_scroll; }
    int MaxScroll() const { return m_maxScroll; }
    int Hover() const { return m_hover; }
    const std::vector<AgendaHitArea>& Hits() const { return m_hits; }
    // What the last paint laid out, and its list rectangle.
    const AgendaLayout& Layout() const { return m_layout; }
    const RECT& ListRect() const { return m_listRect; }
    // The texts the last paint drew, in order, for the checks of what shows.
    const std::vector<std::wstring>& PaintedTexts() const { return m_painted; }

    // The paint's fonts, colours and measures.
    struct PaintKit;

private:
    int& Generation() { return m_host.Generations().agenda; }
    void Repaint() { m_host.Invalidate(nullptr, false); }
    void ScrollBy(int delta);
    void PaintHeader(HDC dc, PaintKit& kit, const RECT& content, int headerHeight);
    int PaintSwitcher(HDC dc, PaintKit& kit, const RECT& content, int top);
    void PaintBlocks(HDC dc, PaintKit& kit);
    void PaintTimed(HDC dc, PaintKit& kit, const AgendaEvent& e, int64_t day, const RECT& r, int hit);
    void PaintAllDay(HDC dc, PaintKit& kit, const AgendaEvent& e, int64_t day, const RECT& r, int hit);
    void PaintErrorLine(HDC dc, PaintKit& kit, const RECT& r);
    int AddEventHit(const AgendaEvent& e, int64_t day, const RECT& r, const RECT& clip);
    void DrawLabel(HDC dc, HFONT font, const std::wstring& text, RECT r, UINT format, COLORREF color);

    WidgetHost& m_host;
    std::vector<AgendaEvent> m_events;
    bool m_loading = false;
    std::wstring m_error;
    std::wstring m_asOf;
    bool m_leftOut = false;
    int m_offset = 0;
    int m_scroll = 0;
    int m_maxScroll = 0;
    int m_hover = -1;
    int m_pressed = -1;
    bool m_scrollToNow = true;
    std::vector<AgendaHitArea> m_hits;
    AgendaLayout m_layout;
    RECT m_listRect{};
    std::vector<std::wstring> m_painted;
    LoadSlot m_load;
};

}  // namespace korv
