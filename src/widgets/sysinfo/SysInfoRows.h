// The rows a system-information body shows, in their order, each under its
// condition: label, value text, bar, history rings and colour, and the detail
// metric a click on it opens. The painter and the click share them. No
// windows.
#pragma once

#include "core/config/AreaCfg.h"
#include "fw/Win32.h"
#include "widgets/sysinfo/SysInfoSampler.h"

#include <string>
#include <vector>

namespace korv {

// The detail metrics, shared with the popup.
enum SysMetric : int { kMetricCpu = 0, kMetricMemory = 1, kMetricNetwork = 2, kMetricBattery = 3, kMetricGraphics = 4 };

inline constexpr COLORREF kSysCritical = RGB(220, 70, 60);
inline constexpr COLORREF kSysWarning = RGB(235, 170, 50);
inline constexpr COLORREF kSysPowered = RGB(70, 170, 100);

struct SysInfoRow {
    int metric = kMetricCpu;
    std::wstring label;
    std::wstring value;
    double bar = -1;  // percent; negative: no bar
    COLORREF color = 0;
    const SampleRing* first = nullptr;   // filled
    const SampleRing* second = nullptr;  // as a line
    double graphMax = 100;
};

// Strictly above the critical threshold, then strictly above the warning one; else the accent.
COLORREF ThresholdColor(double value, int warn, int crit, COLORREF accent);
// The largest filled sample, 0 for an empty ring.
float RingPeak(const SampleRing& ring);
// The value plus 0.5, truncated.
int RoundedPercent(double value);
// "charging", "plugged in", the time left or nothing.
std::wstring PowerStateText(const SysInfoValues& v);
// "?" or "42 %", then the power state.
std::wstring BatteryValueText(const SysInfoValues& v);
std::vector<SysInfoRow> SysInfoRowsOf(const SysInfoSampler& sampler, const AreaCfg& area, COLORREF accent);

}  // namespace korv
