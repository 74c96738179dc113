/*
 * Runs a stopwatch or a countdown from times stored in the area's record, so the display is
 * computed from the clock and not counted up by ticks. A countdown has either a length or, in
 * until mode, a fixed target time. Each timer tick first moves the countdown and alarm on, then
 * asks for a repaint if the display key changed, then sets the timer for the new state. Buttons,
 * keys and the menu all end in OnTimerWidgetCommand, which edits the record. Only the alarm lives
 * in the widget itself and is not in the record.
 */
#include "widgets/timer/TimerWidget.h"

#include "areahost/AreaCommandIds.h"
#include "areahost/AreaKeyActions.h"
#include "areahost/AreaMessages.h"
#include "core/FileUtil.h"
#include "core/LocalZone.h"
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "fw/Dpi.h"
#include "fw/FormatText.h"
#include "widgets/CountdownSettings.h"
#include "widgets/WidgetDraw.h"
#include "widgets/WidgetHoverTexts.h"
#include "widgets/timer/AlarmBeep.h"
#include "widgets/timer/TimerText.h"

#include <algorithm>
#include <vector>

namespace korv {

using namespace area;

namespace {

constexpr COLORREF kGreen = RGB(46, 128, 84);
constexpr COLORREF kRed = RGB(170, 62, 56);
constexpr COLORREF kAmber = RGB(190, 130, 40);
constexpr COLORREF kSlate = RGB(58, 68, 86);
constexpr COLORREF kAlarmBright = RGB(190, 50, 45);
constexpr COLORREF kAlarmDark = RGB(110, 38, 36);
constexpr COLORREF kAlarmText = RGB(255, 245, 240);
constexpr COLORREF kLapText = RGB(140, 150, 165);
constexpr COLORREF kBarTrack = RGB(55, 60, 70);
constexpr COLORREF kBarRunning = RGB(70, 140, 230);
constexpr COLORREF kBarPaused = RGB(235, 170, 50);

// When the list is full, a new lap pushes out the oldest.
constexpr size_t kMaxLaps = 99;
// One beep at most per second, so five fall at about 0, 1, 2, 3 and 4 seconds of the alarm.
constexpr int kMaxBeeps = 5;
constexpr uint64_t kAlarmMs = 10000;
constexpr int kLapLine = 17;

void Fill(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

}  // namespace

// Cuts the button rows off the bottom, the small one first so that it lies lowest, and leaves the
// rest to the time. At 96 dpi a body 160 high has its inner part from 4 to 156, the small row from
// 132 to 156, the main row from 96 to 124 and the time from 4 to 88.
TimerLayout TimerLayoutOf(const RECT& body, UINT dpi, bool mainRow, bool smallRow) {
    auto px = [dpi](int v) { return fw::ScaleForDpi(v, dpi); };
    TimerLayout layout;
    layout.inner = body;
    InflateRect(&layout.inner, -px(8), -px(4));
    LONG bottom = layout.inner.bottom;
    auto take = [&](RECT& row, int height) {
        row = RECT{layout.inner.left, bottom - px(height), layout.inner.right, bottom};
        bottom -= px(height) + px(8);
    };
    if (smallRow) take(layout.smallRow, 24);
    if (mainRow) take(layout.mainRow, 28);
    // In a very low body the rows can use up more than there is; the time area then shrinks to no
    // height instead of turning upside down.
    layout.time =
        RECT{layout.inner.left, layout.inner.top, layout.inner.right, std::max<LONG>(bottom, layout.inner.top)};
    return layout;
}

// Adds the finished stretches to the one still running: 5000 ms stored and a start 2000 ms ago
// give 7000.
int64_t TimerWidget::StopwatchElapsedMs() const {
    const AreaCfg& a = m_host.Record();
    int64_t ms = a.swElapsedMs;
    if (a.swStartedAt > 0) {
        // A clock set back before the start counts the running part as 0.
        const int64_t running = NowUnixMs() - a.swStartedAt;
        if (running > 0) ms += running;
    }
    return ms;
}

// For a countdown by length, cdEndsAt above 0 means running and the rest comes from the clock.
// Otherwise cdRemainingMs holds the state: negative is untouched at full length, above 0 is
// paused, 0 has run out.
int64_t TimerWidget::CountdownRemainingMs() const {
    const AreaCfg& a = m_host.Record();
    if (UntilMode()) {
        const int64_t target = ParseCountdownTarget(a.cdTarget);
        // An unreadable target shows 0 but does not count as finished, so a remaining time of 0
        // alone does not prove the end.
        return target < 0 ? 0 : std::max<int64_t>(0, target - NowUnixMs());
    }
    if (a.cdEndsAt > 0) return std::max<int64_t>(0, a.cdEndsAt - NowUnixMs());
    return a.cdRemainingMs < 0 ? a.cdSeconds * 1000LL : a.cdRemainingMs;
}

bool TimerWidget::IsCountdownFinished() const {
    const AreaCfg& a = m_host.Record();
    if (UntilMode()) {
        const int64_t target = ParseCountdownTarget(a.cdTarget);
        return target >= 0 && NowUnixMs() >= target;
    }
    return a.cdEndsAt == 0 && a.cdRemainingMs == 0;
}

bool TimerWidget::IsCountdownRunning() const {
    return UntilMode() ? !IsCountdownFinished() : m_host.Record().cdEndsAt > 0;
}

void TimerWidget::StartAlarm() {
    m_alarm = true;
    m_alarmStart = fw::TickCount();
    m_beeps = 0;
}

// Changes every 500 ms and starts bright: at 1200 ms the quotient is 2, which is even, so it is
// on.
bool TimerWidget::BlinkOn() const { return ((fw::TickCount() - m_alarmStart) / 500) % 2 == 0; }

void TimerWidget::Start() {
    if (IsCountdown()) {
        // A countdown that ran out while the program was closed stands run out, without an alarm.
        AreaCfg& a = m_host.EditRecord();
        if (UntilMode()) {
            const int64_t target = ParseCountdownTarget(a.cdTarget);
            // In until mode a cdRemainingMs of 0 marks the target as already dealt with, which
            // keeps CountdownTick from starting the alarm.
            if (target >= 0 && NowUnixMs() >= target && a.cdRemainingMs != 0) a.cdRemainingMs = 0;
        } else if (a.cdEndsAt > 0 && CountdownRemainingMs() < 1) {
            a.cdEndsAt = 0;
            a.cdRemainingMs = 0;
        }
    }
    // An empty key equals no text that TimerDisplayKey returns.
    m_host.SetDisplayKey({});
    UpdateTimerTick();
}

// Detects the end of the countdown, then drives a running alarm. Each mode leaves a mark in the
// record when it ends, so the alarm starts once and not again on the next tick.
void TimerWidget::CountdownTick() {
    if (!IsCountdown()) return;
    AreaCfg& a = m_host.EditRecord();
    if (!UntilMode() && a.cdEndsAt > 0 && CountdownRemainingMs() <= 0) {
        // With the end time cleared and 0 remaining, IsCountdownFinished becomes true and this
        // branch cannot be entered again.
        a.cdEndsAt = 0;
        a.cdRemainingMs = 0;
        StartAlarm();
        m_host.RecordChanged();
    }
    if (UntilMode()) {
        const int64_t target = ParseCountdownTarget(a.cdTarget);
        if (target >= 0 && NowUnixMs() >= target && a.cdRemainingMs != 0) {
            a.cdRemainingMs = 0;
            StartAlarm();
            m_host.RecordChanged();
        }
    }
    if (!m_alarm) return;
    const uint64_t e = fw::TickCount() - m_alarmStart;
    // Beep number m_beeps + 1 is due after m_beeps seconds, so the first comes at once and the
    // third at 2000 ms. A tick gives one beep at most.
    if (a.cdSound && m_beeps < kMaxBeeps && e >= static_cast<uint64_t>(m_beeps) * 1000) {
        AlarmBeep();
        ++m_beeps;
    }
    if (e > kAlarmMs) m_alarm = false;
}

// Arms the timer only while something moves: every 40 ms when the stopwatch shows hundredths,
// every 100 ms during an alarm so that blinking keeps its pace, otherwise every 200 ms. To be
// called after each change of the running state or the alarm.
void TimerWidget::UpdateTimerTick() {
    const AreaCfg& a = m_host.Record();
    if (IsStopwatch()) {
        if (a.swStartedAt > 0)
            m_host.ArmTimer(kTimerStopwatch, a.swFraction ? 40 : 200);
        else
            m_host.DisarmTimer(kTimerStopwatch);
    } else if (IsCountdown() && (IsCountdownRunning() || m_alarm)) {
        m_host.ArmTimer(kTimerStopwatch, m_alarm ? 100 : 200);
    } else {
        m_host.DisarmTimer(kTimerStopwatch);
    }
}

std::wstring TimerWidget::TimerDisplayKey() const {
    if (IsStopwatch()) return FormatDuration(StopwatchElapsedMs(), m_host.Record().swFraction, false);
    std::wstring key = FormatDuration(CountdownRemainingMs(), false, true);
    // The time stands still during an alarm, so the star is what makes the two blink phases
    // differ.
    if (m_alarm && !BlinkOn()) key += L'*';
    return key;
}

bool TimerWidget::OnTimer(UINT_PTR id) {
    if (id != kTimerStopwatch) return false;
    // Goes first, so that the key describes the state after the tick. The timer is set last,
    // because this tick may have ended the countdown or the alarm.
    CountdownTick();
    m_host.RepaintOnNewKey(TimerDisplayKey());
    UpdateTimerTick();
    return true;
}

// Command 1 starts or stops, 2 takes a lap, 3 resets, 4 restarts at full length, 5 silences the
// alarm, 6 asks for the countdown time and 7 opens the settings. A branch that returns early skips
// the redraw and the change notice at the end.
void TimerWidget::OnTimerWidgetCommand(int command) {
    AreaCfg& a = m_host.EditRecord();
    const int64_t now = NowUnixMs();
    if (IsStopwatch()) {
        if (command == 1) {
            if (a.swStartedAt > 0) {
                // Stopping adds the running part to the stored time, unless the clock was set back
                // before the start; StopwatchElapsedMs counts by the same rule.
                if (now - a.swStartedAt > 0) a.swElapsedMs += now - a.swStartedAt;
                a.swStartedAt = 0;
            } else {
                a.swStartedAt = now;
            }
        } else if (command == 2) {
            if (a.swStartedAt <= 0) return;
            if (a.swLaps.size() >= kMaxLaps) a.swLaps.erase(a.swLaps.begin());
            // Laps hold the total time since the start, not the length of the lap; painting takes
            // the difference.
            a.swLaps.push_back(StopwatchElapsedMs());
        } else if (command == 3) {
            a.swElapsedMs = 0;
            a.swStartedAt = 0;
            a.swLaps.clear();
        }
    } else if (IsCountdown()) {
        if (command == 7) {
            m_host.ShowSettings();
            return;
        }
        if (command == 6) {
            m_host.SetCountdownTime();
            return;
        }
        // Stands before the until-mode test, because an alarm can be silenced in both modes. The
        // commands after it change the running time, which a fixed target does not have.
        if (command == 5) {
            StopAlarm();
        } else if (UntilMode()) {
            return;
        } else if (command == 4) {
            // With 300 seconds set, the end lies 300000 ms from now. The -1 below drops any paused
            // rest.
            a.cdEndsAt = now + a.cdSeconds * 1000LL;
            a.cdRemainingMs = -1;
            StopAlarm();
        } else if (command == 1) {
            if (IsCountdownRunning()) {
                // Has to be read before cdEndsAt is cleared, since a running countdown gets its
                // rest from there.
                a.cdRemainingMs = CountdownRemainingMs();
                a.cdEndsAt = 0;
            } else {
                // A paused countdown goes on with its rest; an untouched or finished one starts at
                // full length. Read before cdRemainingMs is overwritten.
                const int64_t length = a.cdRemainingMs > 0 ? a.cdRemainingMs : a.cdSeconds * 1000LL;
                StopAlarm();
                a.cdRemainingMs = -1;
                a.cdEndsAt = now + length;
            }
        } else if (command == 3) {
            a.cdEndsAt = 0;
            a.cdRemainingMs = -1;
            StopAlarm();
        } else {
            return;
        }
    } else {
        return;
    }
    m_host.SetDisplayKey({});
    UpdateTimerTick();
    m_host.Invalidate(nullptr, false);
    m_host.RecordChanged();
}

std::wstring TimerWidget::ButtonHint(int command) const {
    return WidgetButtonHoverText(m_host.Record().kind, command, false);
}

// A lap key does nothing on a countdown, yet is still reported as handled, like every other
// action.
bool TimerWidget::OnKeyAction(int action) {
    if (action == kKeyStartStop)
        OnTimerWidgetCommand(1);
    else if (action == kKeyReset)
        OnTimerWidgetCommand(3);
    else if (action == kKeyLap && IsStopwatch())
        OnTimerWidgetCommand(2);
    return true;
}

void TimerWidget::FillMenuFacts(WidgetMenuFacts& facts, POINT) {
    const AreaCfg& a = m_host.Record();
    facts.cdMode = a.cdMode;
    facts.stopwatchRunning = a.swStartedAt > 0;
}

bool TimerWidget::OnMenuCommand(UINT id) {
    if (id != kCmdTimerStartStop && id != kCmdTimerLap && id != kCmdTimerReset) return false;
    // The distance of a menu id from kCmdTimerBase is the command number, so the ids have to keep
    // to the numbering of OnTimerWidgetCommand: 1, 2 and 3 for start/stop, lap and reset.
    OnTimerWidgetCommand(static_cast<int>(id - kCmdTimerBase));
    return true;
}

void TimerWidget::OnSettingsApplied(const AreaCfg& edited) {
    if (!IsCountdown()) return;
    if (ApplyCountdownSettings(m_host.EditRecord(), edited)) StopAlarm();
    // Needed even when the alarm was left alone, as the new settings may change whether the
    // countdown runs.
    UpdateTimerTick();
}

void TimerWidget::Paint(HDC dc, const RECT& body, const WidgetColors& colors) {
    PaintTimerWidget(dc, body, colors.text, colors.body);
}

// Chooses the buttons first, since the layout depends on which rows are filled. The time area then
// gives up space from its bottom to laps or a progress bar, and what is left goes to the time and
// its line of text.
void TimerWidget::PaintTimerWidget(HDC dc, const RECT& body, COLORREF text, COLORREF base) {
    const AreaCfg& a = m_host.Record();
    const bool stopwatch = IsStopwatch();
    std::vector<WidgetButton> main;
    std::vector<WidgetButton> small;
    if (stopwatch) {
        const bool running = a.swStartedAt > 0;
        if (running)
            main.push_back({1, Tr(108), true, kRed});
        else
            main.push_back({1, Tr(107), true, kGreen});
        main.push_back({2, Tr(110), running, kSlate});
        main.push_back({3, Tr(111), StopwatchElapsedMs() > 0, kSlate});
    } else {
        const bool duration = !UntilMode();
        const bool running = IsCountdownRunning();
        // During an alarm the button that silences it takes the place of start and pause.
        if (m_alarm) main.push_back({5, Tr(271), true, kRed});
        if (duration && !m_alarm) {
            if (running)
                main.push_back({1, Tr(109), true, kAmber});
            else
                main.push_back({1, Tr(107), true, kGreen});
        }
        if (duration) {
            // Off only while the countdown is stopped at its untouched full length, when there is
            // nothing to reset.
            main.push_back({3, Tr(108), !(!running && a.cdRemainingMs < 0), kSlate});
            main.push_back({4, Tr(270), true, kSlate});
        }
        small.push_back({6, Tr(272), true, kSlate});
        small.push_back({7, Tr(273), true, kSlate});
    }
    m_host.ClearWidgetButtons();

    const UINT dpi = m_host.Dpi();
    auto px = [dpi](int v) { return fw::ScaleForDpi(v, dpi); };
    const TimerLayout layout = TimerLayoutOf(body, dpi, !main.empty(), !small.empty());
    RECT timeArea = layout.time;

    const bool finished = !stopwatch && IsCountdownFinished();
    if (finished) {
        // Blinks during the alarm, then stays dark for as long as the countdown counts as
        // finished.
        Fill(dc, body, m_alarm && BlinkOn() ? kAlarmBright : kAlarmDark);
        text = kAlarmText;
    }

    std::wstring timeText;
    std::wstring subText;
    RECT lapsArea{};
    size_t lapCount = 0;
    if (stopwatch) {
        timeText = FormatDuration(StopwatchElapsedMs(), a.swFraction, false);
        const int height = timeArea.bottom - timeArea.top;
        // At 96 dpi a time area below 110 shows no laps, below 150 up to two, and from there up to
        // four.
        const size_t fits = height < px(110) ? 0 : height < px(150) ? 2 : 4;
        lapCount = std::min(fits, a.swLaps.size());
        if (lapCount > 0) {
            lapsArea = RECT{timeArea.left, timeArea.bottom - static_cast<int>(lapCount) * px(kLapLine), timeArea.right,
                            timeArea.bottom};
            timeArea.bottom = lapsArea.top - px(2);
        }
    } else {
        timeText = FormatDuration(CountdownRemainingMs(), false, true);
        const int64_t target = UntilMode() ? ParseCountdownTarget(a.cdTarget) : -1;
        if (finished) {
            subText = a.cdMessage.empty() ? std::wstring(Tr(112)) : a.cdMessage;
        } else if (UntilMode() && target >= 0) {
            SYSTEMTIME local{};
            // The reverse of the step in ParseCountdownTarget: milliseconds since 1970 back to 100
            // ns units since 1601.
            const uint64_t utc = static_cast<uint64_t>(target) * 10000 + 116444736000000000ULL;
            const std::wstring when = LocalTimeOf(utc, local) ? FormatShortDateTime(local) : std::wstring();
            subText = fw::FormatText(Tr(123), {when});
        } else if (!UntilMode()) {
            RECT bar{timeArea.left, timeArea.bottom - px(5), timeArea.right, timeArea.bottom};
            Fill(dc, bar, kBarTrack);
            // A length below one second gives an empty bar and avoids a division by zero.
            const double full = a.cdSeconds < 1 ? 0.0 : static_cast<double>(a.cdSeconds) * 1000.0;
            // The bar shows what is left: 75 of 300 seconds give 0.25, or 50 of 200 pixels. The
            // cap keeps it inside the track when more is left than the set length.
            const double share = full <= 0 ? 0.0 : std::min(static_cast<double>(CountdownRemainingMs()) / full, 1.0);
            RECT filled = bar;
            filled.right = bar.left + static_cast<int>((bar.right - bar.left) * share);
            if (filled.right > filled.left) Fill(dc, filled, IsCountdownRunning() ? kBarRunning : kBarPaused);
            timeArea.bottom = bar.top - px(4);
        }
    }

    const int timeHeight = timeArea.bottom - timeArea.top;
    // In a low area the extra line is dropped, so that the time keeps the whole height. Otherwise
    // it gets 26 percent: 26 of 100 pixels.
    if (!subText.empty() && timeHeight >= px(70)) {
        const int band = std::max(px(14), timeHeight * 26 / 100);
        RECT sub{timeArea.left, timeArea.bottom - band, timeArea.right, timeArea.bottom};
        RECT top = timeArea;
        top.bottom = sub.top;
        DrawFittedText(dc, timeText, top, text, FW_SEMIBOLD);
        DrawFittedText(dc, subText, sub, text, FW_NORMAL);
    } else {
        DrawFittedText(dc, timeText, timeArea, text, FW_SEMIBOLD);
    }

    if (lapCount > 0) {
        HGDIOBJ oldFont = SelectObject(dc, m_host.AreaFont());
        const COLORREF oldColor = SetTextColor(dc, kLapText);
        // The latest laps are shown, oldest of them on top: with ten laps and room for four, the
        // index starts at 6 and the lines are laps 7 to 10.
        const size_t first = a.swLaps.size() - lapCount;
        for (size_t i = first; i < a.swLaps.size(); ++i) {
            // Totals of 5000 and 12000 make the second lap 7000 long; the first is measured from
            // 0.
            const int64_t own = a.swLaps[i] - (i == 0 ? 0 : a.swLaps[i - 1]);
            std::wstring line = fw::FormatText(Tr(122), {static_cast<int>(i + 1)});
            line += L"   " + FormatDuration(own, a.swFraction, false) + L"   (" +
                    FormatDuration(a.swLaps[i], a.swFraction, false) + L")";
            const int top = lapsArea.top + static_cast<int>(i - first) * px(kLapLine);
            RECT r{lapsArea.left, top, lapsArea.right, top + px(kLapLine)};
            DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &r,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        }
        // The device context belongs to the caller, so colour and font are put back.
        SetTextColor(dc, oldColor);
        SelectObject(dc, oldFont);
    }

    // The same emptiness tests chose the layout, so a row is drawn only where space was set aside
    // for it.
    if (!main.empty()) m_host.DrawWidgetButtons(dc, layout.mainRow, main, base);
    if (!small.empty()) m_host.DrawWidgetButtons(dc, layout.smallRow, small, base);
}

}  // namespace korv
