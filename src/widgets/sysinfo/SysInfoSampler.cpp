#include "widgets/sysinfo/SysInfoSampler.h"

#include <algorithm>
#include <cwctype>
#include <map>

namespace korv {

void SampleRing::Push(float v) {
    values[static_cast<size_t>(next)] = v;
    next = (next + 1) % kSize;
    if (count < kSize) ++count;
}

double CpuLoadPercent(uint64_t prevIdle, uint64_t prevTotal, uint64_t idle, uint64_t total) {
    if (prevTotal >= total) return 0;
    const uint64_t totalDelta = total - prevTotal;
    const uint64_t idleDelta = idle < prevIdle ? 0 : idle - prevIdle;
    const uint64_t busy = idleDelta < totalDelta ? totalDelta - idleDelta : 0;
    return std::min(100.0, static_cast<double>(busy) * 100.0 / static_cast<double>(totalDelta));
}

bool KelvinToCelsius(double kelvin, double& celsius) {
    const double c = kelvin - 273.15;
    if (!(c >= 0 && c <= 120)) return false;
    celsius = c;
    return true;
}

double SumGpuEngineUtilisation(const std::vector<CounterItem>& items) {
    std::map<std::wstring, double> byEngine;  // "adapter|engine type"
    for (const CounterItem& item : items) {
        const std::wstring& name = item.instance;
        std::wstring adapter;
        const size_t luid = name.find(L"luid_");
        if (luid != std::wstring::npos) {
            const size_t from = luid + 5;
            const size_t phys = name.find(L"_phys", from);
            adapter = name.substr(from, phys == std::wstring::npos ? std::wstring::npos : phys - from);
        }
        std::wstring engine;
        const size_t type = name.rfind(L"engtype_");
        if (type != std::wstring::npos) engine = name.substr(type + 8);
        if (adapter.empty() || engine.empty() || item.value < 0) continue;
        byEngine[adapter + L"|" + engine] += item.value;
    }
    std::map<std::wstring, double> byAdapter;
    for (const auto& [key, sum] : byEngine) {
        double& busiest = byAdapter[key.substr(0, key.find(L'|'))];
        busiest = std::max(busiest, sum);
    }
    double result = 0;
    for (const auto& [adapter, value] : byAdapter)
        result = std::max(result, value);
    return std::min(result, 100.0);
}

GpuProbe::~GpuProbe() {
    if (m_open) m_platform.CloseQuery();
}

GpuReading GpuProbe::Sample(bool gpu, bool temperature) {
    GpuReading r;
    if (!gpu && !temperature) return r;
    if (!m_open) {
        if (!m_platform.OpenQuery()) return r;
        m_open = true;
    }
    if (gpu && !m_gpuAdded) {
        m_gpuAdded = true;
        m_engine = m_platform.AddCounter(L"\\GPU Engine(*)\\Utilization Percentage");
        m_dedicated = m_platform.AddCounter(L"\\GPU Adapter Memory(*)\\Dedicated Usage");
    }
    if (temperature && !m_tempAdded) {
        m_tempAdded = true;
        m_thermal = m_platform.AddCounter(L"\\Thermal Zone Information(*)\\Temperature");
    }
    if (!m_platform.Collect()) return r;
    // Rates need two collections: the first one gives nothing.
    if (++m_collections < 2) return r;
    std::vector<CounterItem> items;
    if (gpu) {
        if (m_engine && m_platform.ReadCounterArray(m_engine, items)) {
            r.gpuValid = true;
            r.gpuPercent = SumGpuEngineUtilisation(items);
        }
        if (m_dedicated && m_platform.ReadCounterArray(m_dedicated, items)) {
            double largest = 0;
            for (const CounterItem& item : items)
                largest = std::max(largest, item.value);
            r.dedicated = static_cast<uint64_t>(largest);
        }
    }
    if (temperature && m_thermal && m_platform.ReadCounterArray(m_thermal, items)) {
        for (const CounterItem& item : items) {
            double c = 0;
            if (!KelvinToCelsius(item.value, c)) continue;
            if (!r.tempValid || c > r.temperature) r.temperature = c;
            r.tempValid = true;
        }
    }
    return r;
}

SysInfoSampler::SysInfoSampler(SysPlatform* platform)
    : m_own(platform ? nullptr : MakeSystemPlatform()), m_platform(platform ? *platform : *m_own) {}

SysInfoSampler::~SysInfoSampler() = default;

void SysInfoSampler::SetProbes(bool gpu, bool temperature) {
    gpuProbe = gpu;
    tempProbe = temperature;
    if (gpu || temperature) return;
    GpuProbe::Close(m_probe);
    values.gpuValid = false;
    values.tempValid = false;
}

void SysInfoSampler::Sample() {
    lastSampleTick = m_platform.Tick();

    if (const auto t = m_platform.Times()) {
        if (m_prevTimesValid)
            values.cpuPercent =
                CpuLoadPercent(m_prevTimes.idle, m_prevTimes.kernel + m_prevTimes.user, t->idle, t->kernel + t->user);
        m_prevTimes = *t;
        m_prevTimesValid = true;
    }

    if (const auto m = m_platform.Memory()) {
        values.memTotal = m->totalPhys;
        values.memUsed = m->totalPhys - m->availPhys;
        values.memLoad = m->load;
    }

    if (const auto p = m_platform.Power()) {
        values.hasBattery = p->batteryFlag != 128 && p->batteryFlag != 255;
        values.onAc = p->acLine == 1;
        values.charging = (p->batteryFlag & 8) != 0;
        values.batteryPercent = p->lifePercent <= 100 ? p->lifePercent : -1;
        values.batterySecondsLeft = p->lifeTime == 0xFFFFFFFF ? -1 : static_cast<int32_t>(p->lifeTime);
    }

    const uint64_t netTick = m_platform.Tick();
    if (const auto rows = m_platform.Interfaces()) {
        uint64_t rx = 0;
        uint64_t tx = 0;
        for (const InterfaceRow& row : *rows) {
            if (row.operStatus != 1 || !row.hardware || row.type == 24) continue;
            rx += row.inOctets;
            tx += row.outOctets;
        }
        if (m_prevNetValid && m_prevNetTick < netTick) {
            // Milliseconds as a floating value: samples under a second apart still divide by their time.
            const double seconds = static_cast<double>(netTick - m_prevNetTick) / 1000.0;
            values.rxRate = rx < m_prevRx ? 0 : static_cast<double>(rx - m_prevRx) / seconds;
            values.txRate = tx < m_prevTx ? 0 : static_cast<double>(tx - m_prevTx) / seconds;
            values.netValid = true;
        }
        m_prevRx = rx;
        m_prevTx = tx;
        m_prevNetTick = netTick;
        m_prevNetValid = true;
    }

    if (gpuProbe || tempProbe) {
        if (!m_probe) m_probe = GpuProbe::Open(m_platform);
        const GpuReading r = m_probe->Sample(gpuProbe, tempProbe);
        values.gpuValid = r.gpuValid;
        values.gpuPercent = r.gpuPercent;
        values.gpuDedicated = r.dedicated;
        values.tempValid = r.tempValid;
        values.temperature = r.temperature;
    }

    cpuRing.Push(static_cast<float>(values.cpuPercent));
    memRing.Push(static_cast<float>(values.memLoad));
    rxRing.Push(values.netValid ? static_cast<float>(values.rxRate) : 0.0f);
    txRing.Push(values.netValid ? static_cast<float>(values.txRate) : 0.0f);
    gpuRing.Push(values.gpuValid ? static_cast<float>(values.gpuPercent) : 0.0f);
}

ProcessCpuSampler::ProcessCpuSampler(SysPlatform* platform)
    : m_own(platform ? nullptr : MakeSystemPlatform()), m_platform(platform ? *platform : *m_own) {}

ProcessCpuSampler::~ProcessCpuSampler() = default;

void ProcessCpuSampler::Sample(std::vector<ProcessUsage>& byCpu, std::vector<ProcessUsage>& byMemory, size_t n) {
    byCpu.clear();
    byMemory.clear();
    const auto processes = m_platform.Processes();
    if (!processes) return;
    const int cpus = std::max(1, m_platform.LogicalProcessors());
    const uint64_t now = m_platform.Tick();
    const bool measure = m_prevTick != 0 && m_prevTick < now;
    const uint64_t elapsed = measure ? (now - m_prevTick) * 10000 : 0;

    std::unordered_map<uint32_t, std::pair<uint64_t, uint64_t>> times;
    std::map<std::wstring, ProcessUsage> groups;  // by lower-cased name
    for (const ProcessEntry& p : *processes) {
        if (p.id == 0) continue;
        const auto facts = m_platform.Process(p.id);
        if (!facts || !facts->timesOk) continue;
        times[p.id] = {facts->creation, facts->kernelUser};
        std::wstring key = p.exe;
        for (wchar_t& c : key)
            c = static_cast<wchar_t>(std::towlower(c));
        auto [it, created] = groups.try_emplace(key);
        ProcessUsage& g = it->second;
        if (g.name.empty())
            g.name = p.exe;
        else
            ++g.count;
        if (facts->memoryOk) g.workingSet += facts->workingSet;
        if (!measure) continue;
        const auto prev = m_prevTimes.find(p.id);
        // A restarted process under the same id has another creation time.
        if (prev == m_prevTimes.end() || prev->second.first != facts->creation ||
            prev->second.second > facts->kernelUser)
            continue;
        g.cpuPercent += static_cast<double>(facts->kernelUser - prev->second.second) * 100.0 /
                        (static_cast<double>(elapsed) * cpus);
    }
    m_prevTimes = std::move(times);
    m_prevTick = now;

    std::vector<ProcessUsage> rows;
    rows.reserve(groups.size());
    for (auto& [key, g] : groups) {
        g.cpuPercent = std::min(g.cpuPercent, 100.0);
        rows.push_back(g);
    }
    byMemory = rows;
    std::sort(byMemory.begin(), byMemory.end(),
              [](const ProcessUsage& a, const ProcessUsage& b) { return a.workingSet > b.workingSet; });
    if (byMemory.size() > n) byMemory.resize(n);
    if (!measure) return;
    byCpu = std::move(rows);
    std::sort(byCpu.begin(), byCpu.end(),
              [](const ProcessUsage& a, const ProcessUsage& b) { return a.cpuPercent > b.cpuPercent; });
    if (byCpu.size() > n) byCpu.resize(n);
}

}  // namespace korv
