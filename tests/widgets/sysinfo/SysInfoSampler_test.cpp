// The samplers on platform answers the tests give: CPU deltas, battery
// flags, the interfaces that count, counters that go down, samples close
// together, GPU engines and thermal zones, and the process groups. Under
// Wine the machine's own calls run once too: they must not fail.
#include "widgets/sysinfo/SysInfoSampler.h"

#include "widgets/sysinfo/FakeSysPlatform.h"

#include <gtest/gtest.h>

namespace {

using korv::CounterItem;
using korv::InterfaceRow;

using sysinfotest::FakePlatform;

TEST(CpuLoadPercent, Table) {
    struct Case {
        uint64_t pi, pt, i, t;
        double load;
    };
    const Case cases[] = {
        {0, 100, 0, 100, 0},     {0, 200, 0, 100, 0},   {50, 100, 75, 200, 75},
        {80, 100, 60, 200, 100}, {0, 100, 500, 200, 0}, {10, 10, 10, 20, 100},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(korv::CpuLoadPercent(c.pi, c.pt, c.i, c.t), c.load);
}

TEST(SysInfoSampler, CpuFromTheSecondSampleAndZeroDeltas) {
    FakePlatform p;
    korv::SysInfoSampler s(&p);
    p.times = korv::SystemTimes{100, 300, 100};
    s.Sample();
    EXPECT_EQ(s.values.cpuPercent, 0);
    // 400 of time, 100 of it idle: 75 %.
    p.times = korv::SystemTimes{200, 600, 200};
    s.Sample();
    EXPECT_DOUBLE_EQ(s.values.cpuPercent, 75);
    // No time passed: 0, no division fault.
    s.Sample();
    EXPECT_EQ(s.values.cpuPercent, 0);
    // A failing call keeps the value, and the ring repeats it.
    p.times = korv::SystemTimes{300, 1000, 200};
    s.Sample();
    p.times.reset();
    s.Sample();
    EXPECT_DOUBLE_EQ(s.values.cpuPercent, 75);
    ASSERT_EQ(s.cpuRing.count, 5);
    EXPECT_FLOAT_EQ(s.cpuRing.At(3), 75);
    EXPECT_FLOAT_EQ(s.cpuRing.At(4), 75);
}

TEST(SysInfoSampler, BatteryFlags) {
    struct Case {
        uint8_t ac, flag, percent;
        uint32_t life;
        bool battery, charging, onAc;
        int pct, secs;
    };
    const Case cases[] = {
        {1, 128, 255, 0xFFFFFFFF, false, false, true, -1, -1}, {0, 255, 255, 0xFFFFFFFF, false, true, false, -1, -1},
        {1, 8 | 1, 80, 0xFFFFFFFF, true, true, true, 80, -1},  {0, 2, 12, 3600, true, false, false, 12, 3600},
        {255, 0, 101, 0, true, false, false, -1, 0},
    };
    for (const Case& c : cases) {
        FakePlatform p;
        p.power = korv::PowerStatus{c.ac, c.flag, c.percent, c.life};
        korv::SysInfoSampler s(&p);
        s.Sample();
        EXPECT_EQ(s.values.hasBattery, c.battery) << int(c.flag);
        EXPECT_EQ(s.values.charging, c.charging) << int(c.flag);
        EXPECT_EQ(s.values.onAc, c.onAc) << int(c.flag);
        EXPECT_EQ(s.values.batteryPercent, c.pct) << int(c.flag);
        EXPECT_EQ(s.values.batterySecondsLeft, c.secs) << int(c.flag);
    }
    FakePlatform none;
    korv::SysInfoSampler s(&none);
    s.Sample();
    EXPECT_EQ(s.values.batteryPercent, -1);
    EXPECT_EQ(s.values.batterySecondsLeft, -1);
}

TEST(SysInfoSampler, MemoryFromTheStatus) {
    FakePlatform p;
    p.memory = korv::MemoryStatus{8000, 3000, 62, 0, 0};
    korv::SysInfoSampler s(&p);
    s.Sample();
    EXPECT_EQ(s.values.memTotal, 8000u);
    EXPECT_EQ(s.values.memUsed, 5000u);
    EXPECT_EQ(s.values.memLoad, 62u);
    EXPECT_FLOAT_EQ(s.memRing.At(0), 62);
}

TEST(SysInfoSampler, NetworkRatesFromTheInterfacesThatCount) {
    FakePlatform p;
    korv::SysInfoSampler s(&p);
    auto table = [](uint64_t in, uint64_t out) {
        return std::vector<InterfaceRow>{
            {1, true, 6, in, out},              // counts
            {2, true, 6, 1u << 30, 1u << 30},   // down
            {1, true, 24, 1u << 30, 1u << 30},  // loopback
            {1, false, 6, 1u << 30, 1u << 30},  // virtual switch, filter
        };
    };
    p.interfaces = table(1000, 500);
    s.Sample();
    EXPECT_FALSE(s.values.netValid);
    struct Case {
        uint64_t afterMs, in, out;
        double rx, tx;
        bool valid;
    };
    const Case cases[] = {
        {1000, 3000, 1500, 2000, 1000, true},
        // 250 ms apart: the rate of a quarter second, not a division by 0 seconds.
        {250, 3500, 1500, 2000, 0, true},
        // The same millisecond: the rates stay, the totals are stored.
        {0, 9000, 9000, 2000, 0, true},
        {1000, 10000, 9500, 1000, 500, true},
        // A counter that went down gives one rate of 0.
        {1000, 100, 10000, 0, 500, true},
        {1000, 1100, 10000, 1000, 0, true},
    };
    for (const Case& c : cases) {
        p.tick += c.afterMs;
        p.interfaces = table(c.in, c.out);
        s.Sample();
        EXPECT_EQ(s.values.netValid, c.valid) << c.in;
        EXPECT_DOUBLE_EQ(s.values.rxRate, c.rx) << c.in;
        EXPECT_DOUBLE_EQ(s.values.txRate, c.tx) << c.in;
    }
    EXPECT_FLOAT_EQ(s.rxRing.At(0), 0) << "no rate before the second sample";
}

TEST(SumGpuEngineUtilisation, BusiestEngineOfTheBusiestAdapter) {
    const std::wstring a = L"pid_1_luid_0x00000000_0x0000A1_phys_0_eng_0_engtype_";
    const std::wstring b = L"pid_2_luid_0x00000000_0x0000B2_phys_0_eng_0_engtype_";
    struct Case {
        std::vector<CounterItem> items;
        double result;
    };
    const Case cases[] = {
        {{}, 0},
        // Two processes on adapter A's 3D engine add up; adapter B is busier on one engine.
        {{{a + L"3D", 20}, {a + L"3D", 15}, {a + L"Copy", 30}, {b + L"VideoDecode", 50}, {b + L"3D", 40}}, 50},
        {{{a + L"3D", 70}, {a + L"3D", 60}}, 100},
        // Skipped: no adapter, no engine type, a negative value.
        {{{L"pid_1_phys_0_engtype_3D", 90}, {a, 90}, {a + L"3D", -5}, {a + L"3D", 10}}, 10},
        // Without "_phys" the adapter runs to the end of the name.
        {{{L"luid_1_engtype_3D", 33}}, 33},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(korv::SumGpuEngineUtilisation(c.items), c.result);
}

TEST(KelvinToCelsius, OnlyZeroTo120) {
    struct Case {
        double kelvin;
        bool ok;
        double celsius;
    };
    const Case cases[] = {
        {250, false, -1}, {273.15, true, 0}, {323.15, true, 50}, {393.15, true, 120}, {400, false, -1}};
    for (const Case& c : cases) {
        double out = -1;
        EXPECT_EQ(korv::KelvinToCelsius(c.kelvin, out), c.ok) << c.kelvin;
        EXPECT_NEAR(out, c.celsius, 1e-9) << c.kelvin;
    }
}

TEST(SysInfoSampler, GpuAndThermalProbe) {
    FakePlatform p;
    korv::SysInfoSampler s(&p);
    s.Sample();
    EXPECT_FALSE(s.HasGpuProbe());
    EXPECT_EQ(p.opens, 0);
    s.SetProbes(true, true);
    s.Sample();
    ASSERT_TRUE(s.HasGpuProbe());
    ASSERT_EQ(p.added.size(), 3u);
    const uintptr_t engine = p.added[L"\\GPU Engine(*)\\Utilization Percentage"];
    const uintptr_t dedicated = p.added[L"\\GPU Adapter Memory(*)\\Dedicated Usage"];
    const uintptr_t thermal = p.added[L"\\Thermal Zone Information(*)\\Temperature"];
    p.arrays[engine] = {{L"luid_1_phys_0_engtype_3D", 42}};
    p.arrays[dedicated] = {{L"luid_1_phys_0", 1024}, {L"luid_2_phys_0", 4096}};
    p.arrays[thermal] = {{L"z1", 250}, {L"z2", 400}};
    EXPECT_FALSE(s.values.gpuValid) << "the first collection gives nothing";
    s.Sample();
    EXPECT_TRUE(s.values.gpuValid);
    EXPECT_DOUBLE_EQ(s.values.gpuPercent, 42);
    EXPECT_EQ(s.values.gpuDedicated, 4096u);
    EXPECT_FALSE(s.values.tempValid) << "only zones outside 0..120 °C";
    p.arrays[thermal] = {{L"z1", 250}, {L"z2", 313.15}, {L"z3", 333.15}};
    s.Sample();
    EXPECT_TRUE(s.values.tempValid);
    EXPECT_NEAR(s.values.temperature, 60, 1e-9);
    EXPECT_FLOAT_EQ(s.gpuRing.At(s.gpuRing.count - 1), 42);
    // Both off: cleared at once, the query closed.
    s.SetProbes(false, false);
    EXPECT_FALSE(s.values.gpuValid);
    EXPECT_FALSE(s.values.tempValid);
    EXPECT_FALSE(s.HasGpuProbe());
    EXPECT_EQ(p.closes, 1);
    // A query that does not open is tried again by the next sample.
    p.openOk = false;
    s.SetProbes(true, false);
    s.Sample();
    s.Sample();
    EXPECT_EQ(p.opens, 3);
    EXPECT_FALSE(s.values.gpuValid);
}

TEST(SampleRing, KeepsTheLast60OldestFirst) {
    korv::SampleRing r;
    for (int i = 0; i < 75; ++i)
        r.Push(static_cast<float>(i));
    EXPECT_EQ(r.count, 60);
    EXPECT_EQ(r.next, 15);
    EXPECT_FLOAT_EQ(r.At(0), 15);
    EXPECT_FLOAT_EQ(r.At(59), 74);
}

TEST(ProcessCpuSampler, GroupsByNameAndSharesFromTheSecondSample) {
    FakePlatform p;
    p.cpus = 2;
    p.processes = std::vector<korv::ProcessEntry>{{0, L"[System Process]"}, {10, L"Edit.exe"}, {11, L"edit.EXE"},
                                                  {12, L"EDIT.exe"},        {20, L"big.exe"},  {30, L"locked.exe"}};
    p.facts[10] = {true, 1, 0, true, 100};
    p.facts[11] = {true, 1, 0, true, 100};
    p.facts[12] = {true, 1, 0, false, 0};
    p.facts[20] = {true, 5, 0, true, 5000};
    korv::ProcessCpuSampler s(&p);
    std::vector<korv::ProcessUsage> cpu, mem;
    s.Sample(cpu, mem, 5);
    EXPECT_TRUE(cpu.empty()) << "no shares before the second sample";
    ASSERT_EQ(mem.size(), 2u);
    EXPECT_EQ(mem[0].name, L"big.exe");
    EXPECT_EQ(mem[1].name, L"Edit.exe");
    EXPECT_EQ(mem[1].count, 3);
    EXPECT_EQ(mem[1].workingSet, 200u);
    // One second later (10,000,000 units on each of 2 processors): 10 % and 5 %
    // for two of the group; process 20 was restarted under its id.
    p.tick += 1000;
    p.facts[10].kernelUser = 2000000;
    p.facts[11].kernelUser = 1000000;
    p.facts[20] = {true, 6, 9000000, true, 5000};
    s.Sample(cpu, mem, 5);
    ASSERT_EQ(cpu.size(), 2u);
    EXPECT_EQ(cpu[0].name, L"Edit.exe");
    EXPECT_NEAR(cpu[0].cpuPercent, 15, 1e-9);
    EXPECT_EQ(cpu[1].cpuPercent, 0) << "a restarted process has no share yet";
    // A snapshot that fails leaves the history; cut to n.
    p.processes.reset();
    s.Sample(cpu, mem, 5);
    EXPECT_TRUE(cpu.empty());
    EXPECT_TRUE(mem.empty());
}

TEST(SysInfoSamplerOnThisMachine, RealCallsDoNotFail) {
    korv::SysInfoSampler s;
    s.SetProbes(true, true);
    s.Sample();
    s.Sample();
    EXPECT_GT(s.values.memTotal, 0u);
    EXPECT_GE(s.values.cpuPercent, 0);
    EXPECT_LE(s.values.cpuPercent, 100);
    korv::ProcessCpuSampler processes;
    std::vector<korv::ProcessUsage> cpu, mem;
    processes.Sample(cpu, mem, 5);
    EXPECT_FALSE(mem.empty());
}

}  // namespace
