// Measures the machine for the system-information widget and its detail
// popup: CPU load, memory, battery, network rates and, while asked for, GPU
// load, dedicated graphics memory and temperature, with a 60-sample history
// of five of them; and the top processes by CPU share and memory. Every
// value is read through a SysPlatform; a failed read leaves its fields as
// they were. No windows. UI thread.
#pragma once

#include "widgets/sysinfo/SysPlatform.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korv {

struct SysInfoValues {
    double cpuPercent = 0;
    uint64_t memTotal = 0;
    uint64_t memUsed = 0;
    uint32_t memLoad = 0;
    bool hasBattery = false;
    bool charging = false;
    bool onAc = false;
    int32_t batteryPercent = -1;
    int32_t batterySecondsLeft = -1;
    bool netValid = false;
    double rxRate = 0;  // bytes per second
    double txRate = 0;
    bool gpuValid = false;
    double gpuPercent = 0;
    uint64_t gpuDedicated = 0;
    bool tempValid = false;
    double temperature = 0;  // °C
};

// The last 60 values of one measure; readers go from Oldest() forward.
struct SampleRing {
    static constexpr int kSize = 60;
    std::array<float, kSize> values{};
    int next = 0;
    int count = 0;

    void Push(float v);
    int Oldest() const { return (next - count + kSize) % kSize; }
    // The i-th filled value, oldest first.
    float At(int i) const { return values[static_cast<size_t>((Oldest() + i) % kSize)]; }
};

// Load between two time samples in percent, 0 when no time passed.
double CpuLoadPercent(uint64_t prevIdle, uint64_t prevTotal, uint64_t idle, uint64_t total);
// Kelvin to °C; false (and the output untouched) outside 0..120 °C.
bool KelvinToCelsius(double kelvin, double& celsius);
// The busiest engine type of the busiest adapter, at most 100.
double SumGpuEngineUtilisation(const std::vector<CounterItem>& items);

struct GpuReading {
    bool gpuValid = false;
    double gpuPercent = 0;
    uint64_t dedicated = 0;
    bool tempValid = false;
    double temperature = 0;
};

// The counter query behind the GPU and temperature values.
class GpuProbe {
public:
    explicit GpuProbe(SysPlatform& platform) : m_platform(platform) {}
    ~GpuProbe();
    GpuProbe(const GpuProbe&) = delete;
    GpuProbe& operator=(const GpuProbe&) = delete;

    static std::unique_ptr<GpuProbe> Open(SysPlatform& platform) { return std::make_unique<GpuProbe>(platform); }
    static void Close(std::unique_ptr<GpuProbe>& probe) { probe.reset(); }
    GpuReading Sample(bool gpu, bool temperature);

private:
    SysPlatform& m_platform;
    bool m_open = false;
    uintptr_t m_engine = 0;
    uintptr_t m_dedicated = 0;
    uintptr_t m_thermal = 0;
    bool m_gpuAdded = false;
    bool m_tempAdded = false;
    int32_t m_collections = 0;
};

class SysInfoSampler {
public:
    // Without a platform, the machine's own.
    explicit SysInfoSampler(SysPlatform* platform = nullptr);
    ~SysInfoSampler();
    SysInfoSampler(const SysInfoSampler&) = delete;
    SysInfoSampler& operator=(const SysInfoSampler&) = delete;

    void Sample();
    void SetProbes(bool gpu, bool temperature);

    SysInfoValues values;
    SampleRing cpuRing, memRing, rxRing, txRing, gpuRing;
    bool gpuProbe = false;
    bool tempProbe = false;
    uint64_t lastSampleTick = 0;

    bool HasGpuProbe() const { return m_probe != nullptr; }

private:
    std::unique_ptr<SysPlatform> m_own;
    SysPlatform& m_platform;
    std::unique_ptr<GpuProbe> m_probe;
    bool m_prevTimesValid = false;
    SystemTimes m_prevTimes;
    bool m_prevNetValid = false;
    uint64_t m_prevRx = 0;
    uint64_t m_prevTx = 0;
    uint64_t m_prevNetTick = 0;
};

struct ProcessUsage {
    std::wstring name;
    int count = 1;
    double cpuPercent = 0;
    uint64_t workingSet = 0;
};

class ProcessCpuSampler {
public:
    explicit ProcessCpuSampler(SysPlatform* platform = nullptr);
    ~ProcessCpuSampler();
    ProcessCpuSampler(const ProcessCpuSampler&) = delete;
    ProcessCpuSampler& operator=(const ProcessCpuSampler&) = delete;

    void Sample(std::vector<ProcessUsage>& byCpu, std::vector<ProcessUsage>& byMemory, size_t n);
    SysPlatform& Platform() { return m_platform; }

    // Per logical processor (idle, kernel + user): the machine facts' history.
    std::vector<std::pair<uint64_t, uint64_t>> prevCoreTimes;

private:
    std::unique_ptr<SysPlatform> m_own;
    SysPlatform& m_platform;
    std::unordered_map<uint32_t, std::pair<uint64_t, uint64_t>> m_prevTimes;  // creation, kernel + user
    uint64_t m_prevTick = 0;
};

}  // namespace korv
