/*
 * Reads registry values, tick count, memory, processor and adapter data through a SysPlatform and
 * assembles them into one MachineInfo. Each read stands alone, so one that fails does not stop
 * those after it. The core loads are the exception to plain reading: they are differences against
 * the times kept in the ProcessCpuSampler, so the result depends on the earlier call with the same
 * sampler.
 */
#include "widgets/sysinfo/MachineInfo.h"

#include <cwchar>
#include <cwctype>

namespace korv {

namespace {

constexpr wchar_t kVersionKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr wchar_t kProcessorKey[] = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

std::wstring Trimmed(std::wstring s) {
    while (!s.empty() && std::iswspace(s.back()))
        s.pop_back();
    size_t first = 0;
    while (first < s.size() && std::iswspace(s[first]))
        ++first;
    return s.substr(first);
}

}  // namespace

std::wstring WindowsVersionText(SysPlatform& platform) {
    std::wstring product = platform.RegString(kVersionKey, L"ProductName").value_or(L"");
    const std::wstring build = platform.RegString(kVersionKey, L"CurrentBuildNumber").value_or(L"");
    if (product.empty()) return {};
    // The product name in the registry still reads "Windows 10" on Windows 11, whose builds start
    // at 22000. "Windows 10 Pro" with build 22631 becomes "Windows 11 Pro". A missing build parses
    // as 0 and leaves the name as it was read.
    if (std::wcstol(build.c_str(), nullptr, 10) >= 22000 && product.size() >= 10) {
        const size_t at = product.find(L"Windows 10");
        if (at != std::wstring::npos) product.replace(at, 10, L"Windows 11");
    }
    std::wstring out = product;
    const std::wstring display = platform.RegString(kVersionKey, L"DisplayVersion").value_or(L"");
    if (!display.empty()) out += L" " + display;
    if (!build.empty()) {
        out += L" (Build " + build;
        const auto ubr = platform.RegDword(kVersionKey, L"UBR");
        // The revision is left out when the value is absent or has all bits set; the text then
        // ends in the build alone, as in "(Build 22631)".
        if (ubr && *ubr != 0xFFFFFFFF) out += L"." + std::to_wstring(*ubr);
        out += L")";
    }
    return out;
}

int32_t PhysicalCoreCount(SysPlatform& platform) {
    const auto relationships = platform.ProcessorRelationships();
    // A failed read gives 0, which the detail text replaces with the logical processor count.
    if (!relationships) return 0;
    int32_t cores = 0;
    for (int r : *relationships)
        if (r == 0) ++cores;  // RelationProcessorCore
    return cores;
}

MachineInfo QueryMachineInfo(ProcessCpuSampler& cpu, SysPlatform& platform) {
    MachineInfo info;
    info.computerName = platform.ComputerName();
    info.windowsVersion = WindowsVersionText(platform);
    info.uptime = static_cast<int64_t>(platform.Tick() / 1000);
    info.cpuName = Trimmed(platform.RegString(kProcessorKey, L"ProcessorNameString").value_or(L""));
    info.clockMhz = static_cast<int32_t>(platform.RegDword(kProcessorKey, L"~MHz").value_or(0));
    info.logicalProcessors = platform.LogicalProcessors();
    info.physicalCores = PhysicalCoreCount(platform);
    if (const auto m = platform.Memory()) {
        info.memTotal = m->totalPhys;
        info.memAvailable = m->availPhys;
        info.commitLimit = m->totalPageFile;
        info.commitAvailable = m->availPageFile;
    }
    if (info.logicalProcessors > 0) {
        if (auto times = platform.CoreTimes(info.logicalProcessors)) {
            // A load needs two samples of the same processors. On a first query, or after the
            // number of entries changed, coreLoads stays empty and this call only stores the
            // baseline for the next one.
            if (cpu.prevCoreTimes.size() == times->size()) {
                for (size_t i = 0; i < times->size(); ++i) {
                    const auto& [prevIdle, prevTotal] = cpu.prevCoreTimes[i];
                    info.coreLoads.push_back(
                        CpuLoadPercent(prevIdle, prevTotal, (*times)[i].first, (*times)[i].second));
                }
            }
            cpu.prevCoreTimes = std::move(*times);
        }
    }
    if (const auto adapters = platform.Adapters()) {
        for (const AdapterRow& a : *adapters) {
            // Keeps adapters that are up (status 1) and are not the software loopback (type 24).
            if (a.operStatus != 1 || a.ifType == 24) continue;
            NetAdapterInfo n;
            n.name = a.friendlyName;
            // An all-ones speed means that it is unknown; 0 carries that meaning from here on. Of
            // the addresses below, only IPv4 (family 2) and IPv6 (family 23) are kept.
            n.linkSpeed = a.receiveLinkSpeed == UINT64_MAX ? 0 : a.receiveLinkSpeed;
            for (const AdapterAddress& addr : a.unicast)
                if ((addr.family == 2 || addr.family == 23) && !addr.text.empty()) n.addresses.push_back(addr.text);
            info.adapters.push_back(std::move(n));
        }
    }
    return info;
}

MachineInfo QueryMachineInfo(ProcessCpuSampler& cpu) { return QueryMachineInfo(cpu, cpu.Platform()); }

}  // namespace korv
