// The widget of a stopwatch or countdown area. Both keep their running state
// in the area's record against the wall clock (NowUnixMs), so they go on
// counting while the program is closed and across sleep. A countdown counts
// a duration or to a local date and time, then gives its alarm: the body
// blinks for 10 s and, with `cdSound`, beeps up to five times a second apart.
// Timer 85 runs only while there is something to count or blink.
#pragma once

#include "widgets/Widget.h"

#include <cstdint>

namespace korv {

// Where a timer body's parts go; empty rectangles for the parts it lacks.
struct TimerLayout {
    RECT inner{};
    RECT mainRow{};
    RECT smallRow{};
    RECT time{};  // the time area before laps, bar and sub text take their share
};

TimerLayout TimerLayoutOf(const RECT& body, UINT dpi, bool mainRow, bool smallRow);

class TimerWidget final : public Widget {
public:
    explicit TimerWidget(WidgetHost& host) : m_host(host) {}

    void Start() override;
    void Paint(HDC dc, const RECT& body, const WidgetColors& colors) override;
    bool OnTimer(UINT_PTR id) override;
    bool UsesButtons() const override { return true; }
    void OnButton(int command) override { OnTimerWidgetCommand(command); }
    std::wstring ButtonHint(int command) const override;
    bool OnKeyAction(int action) override;
    void FillMenuFacts(WidgetMenuFacts& facts, POINT client) override;
    bool OnMenuCommand(UINT id) override;
    void OnSettingsApplied(const AreaCfg& edited) override;

    int64_t StopwatchElapsedMs() const;
    int64_t CountdownRemainingMs() const;
    bool IsCountdownFinished() const;
    bool IsCountdownRunning() const;
    void StartAlarm();
    void CountdownTick();
    void UpdateTimerTick();
    std::wstring TimerDisplayKey() const;
    void OnTimerWidgetCommand(int command);
    void PaintTimerWidget(HDC dc, const RECT& body, COLORREF text, COLORREF base);

    bool AlarmRunning() const { return m_alarm; }
    int BeepsGiven() const { return m_beeps; }

private:
    bool IsStopwatch() const { return m_host.Record().kind == L"stopwatch"; }
    bool IsCountdown() const { return m_host.Record().kind == L"countdown"; }
    bool UntilMode() const { return m_host.Record().cdMode == L"until"; }
    // Whether the alarm's blink is in its bright half now.
    bool BlinkOn() const;
    void StopAlarm() { m_alarm = false; }

    WidgetHost& m_host;
    bool m_alarm = false;
    uint64_t m_alarmStart = 0;  // fw::TickCount
    int m_beeps = 0;
};

}  // namespace korv
