#include "widgets/sysinfo/SysInfoRows.h"

#include "core/Texts.h"
#include "fw/FormatText.h"
#include "widgets/WidgetFormat.h"
#include "widgets/sysinfo/SysInfoFormat.h"

#include <algorithm>

namespace korv {

namespace {

// The quietest network graph still spans 100 KB/s.
constexpr double kNetworkScaleFloor = 102400;

}  // namespace

COLORREF ThresholdColor(double value, int warn, int crit, COLORREF accent) {
    if (value > crit) return kSysCritical;
    if (value > warn) return kSysWarning;
    return accent;
}

float RingPeak(const SampleRing& ring) {
    float peak = 0;
    for (int i = 0; i < ring.count; ++i)
        peak = std::max(peak, ring.At(i));
    return peak;
}

int RoundedPercent(double value) { return static_cast<int>(value + 0.5); }

std::wstring PowerStateText(const SysInfoValues& v) {
    if (v.charging) return Tr(424);
    if (v.onAc) return Tr(425);
    if (v.batterySecondsLeft > 0)
        return fw::FormatText(Tr(426), {v.batterySecondsLeft / 3600, (v.batterySecondsLeft % 3600) / 60});
    return {};
}

std::wstring BatteryValueText(const SysInfoValues& v) {
    std::wstring text = v.batteryPercent < 0 ? L"?" : std::to_wstring(v.batteryPercent) + L" %";
    const std::wstring power = PowerStateText(v);
    if (!power.empty()) text += L"  " + power;
    return text;
}

std::vector<SysInfoRow> SysInfoRowsOf(const SysInfoSampler& s, const AreaCfg& a, COLORREF accent) {
    const SysInfoValues& v = s.values;
    auto threshold = [&](double value) { return ThresholdColor(value, a.sysWarn, a.sysCrit, accent); };
    std::vector<SysInfoRow> rows;
    if (a.sysCpu) {
        rows.push_back({kMetricCpu, Tr(420), fw::FormatText(L"%d %%", {RoundedPercent(v.cpuPercent)}), v.cpuPercent,
                        threshold(v.cpuPercent), &s.cpuRing, nullptr, 100});
    }
    if (a.sysRam) {
        rows.push_back(
            {kMetricMemory, Tr(421),
             fw::FormatText(L"%s / %s  (%d %%)", {FormatByteSize(static_cast<double>(v.memUsed)),
                                                  FormatByteSize(static_cast<double>(v.memTotal)), v.memLoad}),
             static_cast<double>(v.memLoad), threshold(v.memLoad), &s.memRing, nullptr, 100});
    }
    if (v.netValid && a.sysNet) {
        const double peak = std::max(
            {kNetworkScaleFloor, static_cast<double>(RingPeak(s.rxRing)), static_cast<double>(RingPeak(s.txRing))});
        rows.push_back(
            {kMetricNetwork, Tr(422),
             fw::FormatText(L"↓ %s   ↑ %s", {FormatRate(v.rxRate, a.sysBits), FormatRate(v.txRate, a.sysBits)}), -1,
             accent, &s.rxRing, &s.txRing, peak});
    }
    if (a.sysGpu && v.gpuValid) {
        std::wstring text = fw::FormatText(L"%d %%", {RoundedPercent(v.gpuPercent)});
        if (v.gpuDedicated != 0) text += L"  (" + FormatByteSize(static_cast<double>(v.gpuDedicated)) + L")";
        rows.push_back(
            {kMetricGraphics, Tr(473), text, v.gpuPercent, threshold(v.gpuPercent), &s.gpuRing, nullptr, 100});
    }
    if (a.sysTemp && v.tempValid)
        rows.push_back({kMetricGraphics, Tr(474), fw::FormatText(L"%.0f °C", {v.temperature}), -1, accent});
    if (v.hasBattery && a.sysBattery) {
        const COLORREF color =
            v.charging || v.onAc ? kSysPowered : threshold(v.batteryPercent < 0 ? 0 : 100 - v.batteryPercent);
        rows.push_back({kMetricBattery, Tr(423), BatteryValueText(v),
                        v.batteryPercent < 0 ? -1.0 : static_cast<double>(v.batteryPercent), color});
    }
    return rows;
}

}  // namespace korv
