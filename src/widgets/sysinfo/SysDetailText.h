// The lines of the system-information detail popup for one metric, the
// plain-text summary behind "Copy system data", and the small texts both
// use. No windows.
#pragma once

#include "widgets/sysinfo/MachineInfo.h"
#include "widgets/sysinfo/SysInfoSampler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

// What the widget hands to the popup.
struct SysDetailOptions {
    bool bits = false;
    int warn = 75;
    int crit = 90;
    bool gpu = false;
    bool temperature = false;
};

struct DetailLine {
    enum Kind : int { kHeading = 0, kText = 1, kBar = 2, kSpacer = 3 };
    int kind = kText;
    std::wstring label;
    std::wstring value;
    double bar = 0;

    // At 96 dpi.
    int Height() const;
};

void AddHeading(std::vector<DetailLine>& lines, std::wstring label);
void AddLine(std::vector<DetailLine>& lines, std::wstring label, std::wstring value);
void AddBarLine(std::vector<DetailLine>& lines, std::wstring label, std::wstring value, double bar);
void AddSpacer(std::vector<DetailLine>& lines);

// What the lines of one metric are made from.
struct SysDetailFacts {
    int metric = 0;
    SysInfoValues values;
    MachineInfo machine;
    std::vector<ProcessUsage> topByCpu;
    std::vector<ProcessUsage> topByMemory;
    SysDetailOptions options;
};

// The metric's lines, then the system block (for any metric).
std::vector<DetailLine> FormatSysInfoDetail(const SysDetailFacts& facts);
void AddTopProcessLines(std::vector<DetailLine>& lines, const std::vector<ProcessUsage>& list, bool byCpu);
std::wstring FormatUptime(int64_t seconds);
// The text, or "not available" when it is empty.
std::wstring OrNotAvailable(const std::wstring& text);
// Label, ": ", value and CR LF per line: computer, system, uptime, CPU, load,
// memory and one line per adapter.
std::wstring FormatSysInfoSummary(const MachineInfo& machine, const SysInfoValues& values);
void AppendSummaryLine(std::wstring& summary, const std::wstring& label, const std::wstring& value);

}  // namespace korv
