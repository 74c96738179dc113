// One system-information sample and one process walk with this machine's
// processes: the work of a widget tick and of a detail popup's tick.
#include "Bench.h"

#include "widgets/sysinfo/SysInfoSampler.h"

#include <cstdio>

namespace {

void Run() {
    korv::SysInfoSampler sampler;
    sampler.SetProbes(true, true);
    sampler.Sample();  // the first sample opens the counter query
    const double sample = korvbench::TimeOnce([&] { sampler.Sample(); });
    std::printf("  SysInfoSampler::Sample: %.3f ms\n", sample * 1000.0);

    korv::ProcessCpuSampler processes;
    std::vector<korv::ProcessUsage> cpu, mem;
    processes.Sample(cpu, mem, 5);
    size_t count = 0;
    if (auto list = processes.Platform().Processes()) count = list->size();
    const double walk = korvbench::TimeOnce([&] { processes.Sample(cpu, mem, 5); });
    std::printf("  ProcessCpuSampler::Sample: %.3f ms over %zu processes\n", walk * 1000.0, count);
}

korvbench::Register reg(L"sysinfo", Run);

}  // namespace
