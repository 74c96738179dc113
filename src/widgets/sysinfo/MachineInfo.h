// The facts about the machine that change rarely: its name, the Windows
// version, processor, memory, connected adapters and uptime, and the load of
// each logical processor since the caller's previous query. Read on demand
// through a SysPlatform; a failing read leaves its fields 0 or empty. No
// windows. UI thread.
#pragma once

#include "widgets/sysinfo/SysInfoSampler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct NetAdapterInfo {
    std::wstring name;
    std::vector<std::wstring> addresses;
    uint64_t linkSpeed = 0;  // bits per second, 0 unknown
};

struct MachineInfo {
    std::wstring computerName;
    std::wstring windowsVersion;
    int64_t uptime = -1;  // seconds
    std::wstring cpuName;
    int32_t logicalProcessors = 0;
    int32_t physicalCores = 0;
    int32_t clockMhz = 0;
    std::vector<double> coreLoads;
    uint64_t memTotal = 0;
    uint64_t memAvailable = 0;
    uint64_t commitLimit = 0;
    uint64_t commitAvailable = 0;
    std::vector<NetAdapterInfo> adapters;
};

// The per-core history of the sampler is read and replaced.
MachineInfo QueryMachineInfo(ProcessCpuSampler& cpu, SysPlatform& platform);
MachineInfo QueryMachineInfo(ProcessCpuSampler& cpu);
// "product name display version (Build build.revision)".
std::wstring WindowsVersionText(SysPlatform& platform);
int32_t PhysicalCoreCount(SysPlatform& platform);

}  // namespace korv
