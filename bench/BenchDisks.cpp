// One disk monitor sample over four disks of a stand-in machine: the work of
// a disks area's tick, four times a second.
#include "Bench.h"

#include "widgets/disks/DiskMonitor.h"
#include "widgets/disks/FakeDiskMachine.h"

#include <cstdio>

namespace {

void Run() {
    disktest::FakeDiskMachine machine;
    machine.reads = {{L"0 C:", 1e6}, {L"1 D: E:", 2e5}, {L"2 F:", 0}, {L"3", 5e3}, {L"_Total", 1.2e6}};
    machine.writes = machine.reads;
    for (int n = 0; n < 4; ++n)
        machine.devices[n] = {disktest::Descriptor("ATA", "Disk", 11), disktest::SeekPenalty(n % 2 == 0)};
    for (const wchar_t* root : {L"C:\\", L"D:\\", L"E:\\", L"F:\\"})
        machine.volumes[root] = {512ULL << 30, 100ULL << 30};
    korv::DiskMonitor monitor(machine.Platform());
    monitor.Open();
    monitor.Sample();  // the first sample queries the devices
    constexpr int kRounds = 1000;
    const double seconds = korvbench::TimeOnce([&] {
        for (int i = 0; i < kRounds; ++i)
            monitor.Sample();
    });
    std::printf("  DiskMonitor::Sample, %zu disks: %.4f ms\n", monitor.Disks().size(), seconds * 1000.0 / kRounds);
}

korvbench::Register reg(L"disks", Run);

}  // namespace
