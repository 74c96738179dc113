/*
 * Turns sampled values and machine facts into text, either as DetailLine rows for the popup or as
 * one plain string. FormatSysInfoDetail picks the block for the metric, and the block builds its
 * rows through the small Add functions, which append to the vector in display order. The summary
 * shares the helpers for cores, clock, sizes and uptime, so both outputs word these facts alike.
 * Labels come from Tr by number, and missing data is either left out or replaced by a fallback
 * text.
 */
#include "widgets/sysinfo/SysDetailText.h"

#include "core/Texts.h"
#include "fw/FormatText.h"
#include "widgets/sysinfo/SysInfoFormat.h"
#include "widgets/sysinfo/SysInfoRows.h"

#include <initializer_list>
#include <utility>

namespace korv {

namespace {

// A detail text fits a buffer of 256 characters; a longer one is cut.
constexpr size_t kTextCapacity = 255;

// The cut applies to each formatted piece, not to a whole line: text joined afterwards with + can
// be longer.
std::wstring Fmt(const wchar_t* format, std::initializer_list<fw::FmtArg> args) {
    std::wstring text = fw::FormatText(format, args);
    if (text.size() > kTextCapacity) text.resize(kTextCapacity);
    return text;
}

std::wstring Percent(double value) { return Fmt(L"%d %%", {RoundedPercent(value)}); }

// A physical count below 1 means that it could not be read, so the logical count stands in for
// both numbers.
std::wstring Cores(const MachineInfo& m) {
    return Fmt(Tr(434), {m.physicalCores < 1 ? m.logicalProcessors : m.physicalCores, m.logicalProcessors});
}

// The clock is divided as a floating-point number to keep the decimals: 3600 MHz gives "3.60 GHz".
std::wstring Clock(const MachineInfo& m) { return Fmt(L"%.2f GHz", {m.clockMhz / 1000.0}); }

// Whole megabits by integer division, so 1000000000 gives 1000 and a fraction is dropped. Callers
// test for 0, the unknown speed, before they call.
std::wstring LinkSpeed(uint64_t bitsPerSecond) { return Fmt(Tr(448), {std::to_wstring(bitsPerSecond / 1000000)}); }

std::wstring Size(uint64_t bytes) { return FormatLocaleSize(static_cast<double>(bytes)); }

void AddCpu(std::vector<DetailLine>& lines, const SysDetailFacts& f) {
    const MachineInfo& m = f.machine;
    AddHeading(lines, Tr(420));
    AddLine(lines, Tr(433), OrNotAvailable(m.cpuName));
    if (m.logicalProcessors > 0) AddLine(lines, {}, Cores(m));
    if (m.clockMhz > 0) AddLine(lines, Tr(435), Clock(m));
    AddSpacer(lines);
    AddBarLine(lines, Tr(436), Percent(f.values.cpuPercent), f.values.cpuPercent);
    AddSpacer(lines);
    AddHeading(lines, Tr(437));
    // The loads are empty until the sampler has an earlier sample to compare with, so a single
    // line takes the place of the bars.
    if (m.coreLoads.empty()) AddLine(lines, {}, Tr(439));
    // Cores are stored from index 0 but numbered from 1 for display.
    for (size_t i = 0; i < m.coreLoads.size(); ++i)
        AddBarLine(lines, Fmt(Tr(438), {i + 1}), Percent(m.coreLoads[i]), m.coreLoads[i]);
    AddSpacer(lines);
    AddHeading(lines, Tr(453));
    AddTopProcessLines(lines, f.topByCpu, true);
}

void AddMemory(std::vector<DetailLine>& lines, const SysDetailFacts& f) {
    const SysInfoValues& v = f.values;
    const MachineInfo& m = f.machine;
    AddHeading(lines, Tr(421));
    AddBarLine(lines, Tr(440), Size(v.memUsed) + Fmt(L"  (%d %%)", {v.memLoad}), v.memLoad);
    AddLine(lines, Tr(441), Size(v.memTotal - v.memUsed));
    AddLine(lines, Tr(442), Size(v.memTotal));
    // A limit of 0 means there are no commit figures, and the line is left out. Otherwise the
    // first size is the part in use, the limit less what is still available.
    if (m.commitLimit != 0)
        AddLine(lines, Tr(443), Size(m.commitLimit - m.commitAvailable) + L" / " + Size(m.commitLimit));
    AddSpacer(lines);
    AddHeading(lines, Tr(454));
    AddTopProcessLines(lines, f.topByMemory, false);
}

void AddNetwork(std::vector<DetailLine>& lines, const SysDetailFacts& f) {
    const SysInfoValues& v = f.values;
    AddHeading(lines, Tr(422));
    // Without valid rates only the two rate lines are dropped; the adapter list comes from the
    // machine facts and is still shown.
    if (v.netValid) {
        AddLine(lines, Tr(444), FormatRate(v.rxRate, f.options.bits));
        AddLine(lines, Tr(445), FormatRate(v.txRate, f.options.bits));
    }
    AddSpacer(lines);
    AddHeading(lines, Tr(446));
    if (f.machine.adapters.empty()) AddLine(lines, {}, Tr(447));
    for (const NetAdapterInfo& a : f.machine.adapters) {
        // The name stays on its own line even when the speed is unknown. The addresses follow with
        // empty labels, which the painter lays out over the full width.
        AddLine(lines, a.name, a.linkSpeed == 0 ? std::wstring() : LinkSpeed(a.linkSpeed));
        for (const std::wstring& address : a.addresses)
            AddLine(lines, {}, address);
    }
}

void AddBattery(std::vector<DetailLine>& lines, const SysDetailFacts& f) {
    const SysInfoValues& v = f.values;
    AddHeading(lines, Tr(423));
    // A negative percentage means there is no charge to show, so no bar is drawn, but the power
    // line below is still added with its fallback text.
    if (v.batteryPercent >= 0) AddBarLine(lines, Tr(449), Fmt(L"%d %%", {v.batteryPercent}), v.batteryPercent);
    const std::wstring power = PowerStateText(v);
    AddLine(lines, Tr(450), power.empty() ? std::wstring(Tr(451)) : power);
}

void AddGraphics(std::vector<DetailLine>& lines, const SysDetailFacts& f) {
    const SysInfoValues& v = f.values;
    AddHeading(lines, Tr(473));
    if (v.gpuValid) AddBarLine(lines, Tr(436), Percent(v.gpuPercent), v.gpuPercent);
    // The dedicated memory counts only together with a valid graphics reading, and an amount of 0
    // is not shown.
    if (v.gpuValid && v.gpuDedicated != 0) AddLine(lines, Tr(475), Size(v.gpuDedicated));
    if (v.tempValid) AddLine(lines, Tr(474), Fmt(L"%.0f °C", {v.temperature}));
    // Load and temperature are valid independently of each other; the fallback line appears only
    // when both are missing.
    if (!v.gpuValid && !v.tempValid) AddLine(lines, {}, Tr(452));
}

}  // namespace

// The popup's size and the painter's vertical steps both come from these values. A bar line needs
// its 30 units for a text band of 20 with the track beneath it, so a change here has to be matched
// by the painter's constants.
int DetailLine::Height() const {
    switch (kind) {
        case kHeading:
            return 26;
        case kBar:
            return 30;
        case kSpacer:
            return 8;
        default:
            return 20;
    }
}

void AddHeading(std::vector<DetailLine>& lines, std::wstring label) {
    lines.push_back({DetailLine::kHeading, std::move(label), {}, 0});
}

void AddLine(std::vector<DetailLine>& lines, std::wstring label, std::wstring value) {
    lines.push_back({DetailLine::kText, std::move(label), std::move(value), 0});
}

void AddBarLine(std::vector<DetailLine>& lines, std::wstring label, std::wstring value, double bar) {
    lines.push_back({DetailLine::kBar, std::move(label), std::move(value), bar});
}

void AddSpacer(std::vector<DetailLine>& lines) { lines.push_back({DetailLine::kSpacer, {}, {}, 0}); }

std::wstring OrNotAvailable(const std::wstring& text) { return text.empty() ? std::wstring(Tr(452)) : text; }

// A negative value, the default in MachineInfo, means unknown. For 93784 seconds, days is 1, the
// remaining 7384 seconds give 2 hours, and 93784 % 3600 = 184 gives 3 minutes. Seconds are
// dropped, and the days part is left out while it is 0.
std::wstring FormatUptime(int64_t seconds) {
    if (seconds < 0) return Tr(452);
    const int64_t days = seconds / 86400;
    const int64_t hours = (seconds % 86400) / 3600;
    const int64_t minutes = (seconds % 3600) / 60;
    if (days > 0) return Fmt(Tr(431), {days, hours, minutes});
    return Fmt(Tr(432), {hours, minutes});
}

void AddTopProcessLines(std::vector<DetailLine>& lines, const std::vector<ProcessUsage>& list, bool byCpu) {
    if (list.empty()) {
        AddLine(lines, {}, Tr(439));
        return;
    }
    for (const ProcessUsage& p : list) {
        // The count is added to the name only from two processes up, so a single process shows its
        // plain name.
        std::wstring label = p.count < 2 ? p.name : Fmt(Tr(455), {p.name, p.count});
        AddLine(lines, std::move(label), byCpu ? Fmt(L"%.1f %%", {p.cpuPercent}) : Size(p.workingSet));
    }
}

std::vector<DetailLine> FormatSysInfoDetail(const SysDetailFacts& f) {
    std::vector<DetailLine> lines;
    switch (f.metric) {
        case kMetricCpu:
            AddCpu(lines, f);
            break;
        case kMetricMemory:
            AddMemory(lines, f);
            break;
        case kMetricNetwork:
            AddNetwork(lines, f);
            break;
        case kMetricBattery:
            AddBattery(lines, f);
            break;
        case kMetricGraphics:
            AddGraphics(lines, f);
            break;
        default:
            break;
    }
    // The system block follows whatever the switch added, so a metric without a case of its own
    // still gets a popup, with this block alone.
    AddSpacer(lines);
    AddHeading(lines, Tr(427));
    AddLine(lines, Tr(428), OrNotAvailable(f.machine.computerName));
    AddLine(lines, Tr(429), OrNotAvailable(f.machine.windowsVersion));
    AddLine(lines, Tr(430), FormatUptime(f.machine.uptime));
    return lines;
}

void AppendSummaryLine(std::wstring& summary, const std::wstring& label, const std::wstring& value) {
    summary += label;
    summary += L": ";
    summary += value;
    summary += L"\r\n";
}

// Sizes here come from the machine query while the percentage comes from the sampled values, so
// the two can stem from slightly different moments.
std::wstring FormatSysInfoSummary(const MachineInfo& m, const SysInfoValues& v) {
    std::wstring s;
    AppendSummaryLine(s, Tr(428), OrNotAvailable(m.computerName));
    AppendSummaryLine(s, Tr(429), OrNotAvailable(m.windowsVersion));
    AppendSummaryLine(s, Tr(430), FormatUptime(m.uptime));
    std::wstring cpu = OrNotAvailable(m.cpuName);
    if (m.logicalProcessors > 0) cpu += L", " + Cores(m);
    if (m.clockMhz > 0) cpu += L", " + Clock(m);
    AppendSummaryLine(s, Tr(420), cpu);
    AppendSummaryLine(s, Tr(436), Percent(v.cpuPercent));
    AppendSummaryLine(s, Tr(421),
                      Size(m.memTotal - m.memAvailable) + L" / " + Size(m.memTotal) + Fmt(L" (%d %%)", {v.memLoad}));
    for (const NetAdapterInfo& a : m.adapters) {
        std::wstring value;
        for (const std::wstring& address : a.addresses) {
            if (!value.empty()) value += L", ";
            value += address;
        }
        // The separator depends on whether there were addresses: two addresses and a speed are
        // joined by ", " throughout, a speed alone gets no leading comma, and an adapter with
        // neither leaves the value empty.
        if (a.linkSpeed != 0) value += (a.addresses.empty() ? L"" : L", ") + LinkSpeed(a.linkSpeed);
        // An adapter without a name falls back to the heading text of the network block, so the
        // line never starts with a bare colon for want of a name.
        AppendSummaryLine(s, a.name.empty() ? std::wstring(Tr(422)) : a.name, value);
    }
    return s;
}

}  // namespace korv
