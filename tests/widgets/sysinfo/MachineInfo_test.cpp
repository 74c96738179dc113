// The machine facts on platform answers the tests give: processor names,
// the Windows version line, core loads from the second query and the
// adapters that are listed.
#include "widgets/sysinfo/MachineInfo.h"

#include "widgets/sysinfo/FakeSysPlatform.h"

#include <gtest/gtest.h>

namespace {

using sysinfotest::FakePlatform;

// Each test fills a FakePlatform, runs the query on it and compares the resulting facts; only the
// last test asks the real system. The ProcessCpuSampler passed to QueryMachineInfo carries the
// core times from one query to the next, so tests of core loads must reuse one sampler and change
// the platform's answers in between. Both key prefixes end in "|" because the fake joins subkey
// and value name with it.
const std::wstring kVersion = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion|";
const std::wstring kCpu = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0|";

TEST(WindowsVersionText, Table) {
    struct Case {
        const wchar_t* product;
        const wchar_t* build;
        const wchar_t* display;
        std::optional<uint32_t> ubr;
        const wchar_t* text;
    };
    // Build 22000 and 22631 turn "Windows 10" into "Windows 11", 19045 does not, and "Windows 7"
    // stays whatever the build. A revision of 0 is shown as ".0", while a missing one or all ones
    // is left out. Without a build the whole bracket goes, and without a product name the text is
    // empty.
    const Case cases[] = {
        {L"Windows 10 Pro", L"22631", L"23H2", 3007u, L"Windows 11 Pro 23H2 (Build 22631.3007)"},
        {L"Windows 10 Pro", L"19045", L"22H2", 4291u, L"Windows 10 Pro 22H2 (Build 19045.4291)"},
        {L"Windows 10 Pro", L"22000", nullptr, 0u, L"Windows 11 Pro (Build 22000.0)"},
        {L"Windows 10 Home", L"19045", L"22H2", std::nullopt, L"Windows 10 Home 22H2 (Build 19045)"},
        {L"Windows 10 Home", L"19045", L"22H2", 0xFFFFFFFFu, L"Windows 10 Home 22H2 (Build 19045)"},
        {L"Windows 10 Home", nullptr, L"22H2", 5u, L"Windows 10 Home 22H2"},
        {L"Windows 7", L"22631", nullptr, std::nullopt, L"Windows 7 (Build 22631)"},
        {nullptr, L"22631", L"23H2", 1u, L""},
    };
    for (const Case& c : cases) {
        FakePlatform p;
        // A null entry is not stored, so the fake reports that value as missing rather than empty.
        if (c.product) p.strings[kVersion + L"ProductName"] = c.product;
        if (c.build) p.strings[kVersion + L"CurrentBuildNumber"] = c.build;
        if (c.display) p.strings[kVersion + L"DisplayVersion"] = c.display;
        if (c.ubr) p.dwords[kVersion + L"UBR"] = *c.ubr;
        EXPECT_EQ(korv::WindowsVersionText(p), c.text);
    }
}

TEST(QueryMachineInfo, ProcessorMemoryAndCoreLoads) {
    FakePlatform p;
    p.computerName = L"BOX";
    // 90,061,000 ms are 90,061 s: one day, one hour, one minute and one second.
    p.tick = 90061000;
    p.strings[kCpu + L"ProcessorNameString"] = L"   Example CPU @ 3.00GHz  \t";
    p.dwords[kCpu + L"~MHz"] = 2995;
    p.cpus = 2;
    // The two entries of 0 are the ones counted as physical cores; the other kinds are skipped.
    p.relationships = std::vector<int>{0, 2, 0, 3, 1};
    p.memory = korv::MemoryStatus{16, 6, 60, 24, 10};
    p.coreTimes = std::vector<std::pair<uint64_t, uint64_t>>{{100, 200}, {100, 200}};
    korv::ProcessCpuSampler cpu(&p);
    korv::MachineInfo info = korv::QueryMachineInfo(cpu, p);
    EXPECT_EQ(info.computerName, L"BOX");
    EXPECT_EQ(info.uptime, 90061);
    EXPECT_EQ(info.cpuName, L"Example CPU @ 3.00GHz");
    EXPECT_EQ(info.clockMhz, 2995);
    EXPECT_EQ(info.logicalProcessors, 2);
    EXPECT_EQ(info.physicalCores, 2);
    EXPECT_EQ(info.memTotal, 16u);
    EXPECT_EQ(info.memAvailable, 6u);
    EXPECT_EQ(info.commitLimit, 24u);
    EXPECT_EQ(info.commitAvailable, 10u);
    EXPECT_TRUE(info.coreLoads.empty()) << "the first query has no history";
    // Each pair is idle time and total time. The first core gains 50 idle of 100, a load of 50
    // percent; the second gains 100 of 100, a load of 0.
    p.coreTimes = std::vector<std::pair<uint64_t, uint64_t>>{{150, 300}, {200, 300}};
    info = korv::QueryMachineInfo(cpu, p);
    EXPECT_EQ(info.coreLoads, (std::vector<double>{50, 0}));
    // Another processor count gives no loads and a new history.
    p.coreTimes = std::vector<std::pair<uint64_t, uint64_t>>{{150, 300}};
    info = korv::QueryMachineInfo(cpu, p);
    EXPECT_TRUE(info.coreLoads.empty());
    // The history now has one entry, so a further query with one processor could give loads again.
    EXPECT_EQ(cpu.prevCoreTimes.size(), 1u);
    // Nothing readable: zeros and empty texts, the uptime still set.
    FakePlatform none;
    // The fake's default is 2, so zero has to be set for a machine that answers nothing.
    none.cpus = 0;
    korv::ProcessCpuSampler fresh(&none);
    info = korv::QueryMachineInfo(fresh, none);
    EXPECT_EQ(info.cpuName, L"");
    EXPECT_EQ(info.physicalCores, 0);
    EXPECT_EQ(info.clockMhz, 0);
    EXPECT_EQ(info.uptime, 1);
    EXPECT_TRUE(info.adapters.empty());
}

TEST(QueryMachineInfo, TheConnectedAdapters) {
    FakePlatform p;
    p.adapters = std::vector<korv::AdapterRow>{
        {L"Ethernet", 1, 6, 1000000000, {{2, L"192.168.1.5"}, {23, L"fe80::1"}, {17, L"x"}, {2, L""}}},
        {L"Down", 2, 6, 1000, {{2, L"10.0.0.1"}}},
        {L"Loopback", 1, 24, 1000, {{2, L"127.0.0.1"}}},
        {L"Tunnel", 1, 131, UINT64_MAX, {}},
        {L"", 1, 71, 54000000, {{23, L"2001:db8::5"}}},
    };
    korv::ProcessCpuSampler cpu(&p);
    const korv::MachineInfo info = korv::QueryMachineInfo(cpu, p);
    // "Down" and "Loopback" are left out, the other three keep their order. Neither a missing
    // address nor an empty name excludes an adapter.
    ASSERT_EQ(info.adapters.size(), 3u);
    EXPECT_EQ(info.adapters[0].name, L"Ethernet");
    // Entries marked 2 and 23 are kept in their order; the one marked 17 and the empty text are
    // dropped.
    EXPECT_EQ(info.adapters[0].addresses, (std::vector<std::wstring>{L"192.168.1.5", L"fe80::1"}));
    EXPECT_EQ(info.adapters[0].linkSpeed, 1000000000u);
    EXPECT_EQ(info.adapters[1].name, L"Tunnel");
    EXPECT_TRUE(info.adapters[1].addresses.empty());
    EXPECT_EQ(info.adapters[1].linkSpeed, 0u) << "all ones is unknown";
    EXPECT_EQ(info.adapters[2].name, L"");
    EXPECT_EQ(info.adapters[2].addresses, (std::vector<std::wstring>{L"2001:db8::5"}));
}

TEST(QueryMachineInfoOnThisMachine, RealCallsDoNotFail) {
    korv::ProcessCpuSampler cpu;
    // The first query only gives the sampler its history, so the second also runs the load
    // calculation on real core times. The values differ between machines, hence only lower bounds
    // are checked.
    korv::QueryMachineInfo(cpu);
    const korv::MachineInfo info = korv::QueryMachineInfo(cpu);
    EXPECT_GT(info.logicalProcessors, 0);
    EXPECT_GT(info.memTotal, 0u);
    EXPECT_GE(info.uptime, 0);
}

}  // namespace
