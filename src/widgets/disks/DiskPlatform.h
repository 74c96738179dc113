// What the disk monitor asks of the machine, behind one small interface: the
// performance counters of the physical disks, the device queries of a disk
// and the space of a volume. The machine's own calls by default; a
// DiskPlatformSeam in scope makes the platform instead (tests). UI thread.
#pragma once

#include "fw/Seam.h"
#include "widgets/sysinfo/SysPlatform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korv {

// The answers of the two storage property queries of one opened device:
// the bytes each returned, absent when the query failed.
struct DiskDeviceAnswer {
    std::optional<std::vector<uint8_t>> descriptor;   // the standard device descriptor
    std::optional<std::vector<uint8_t>> seekPenalty;  // the seek-penalty descriptor
};

struct VolumeSpace {
    uint64_t total = 0;
    uint64_t free = 0;  // all free bytes, not only those the user may take
};

class DiskPlatform {
public:
    virtual ~DiskPlatform() = default;
    // One counter query, as SysPlatform offers it.
    virtual bool OpenQuery() = 0;
    virtual void CloseQuery() = 0;
    virtual uintptr_t AddCounter(const wchar_t* englishPath) = 0;
    virtual bool Collect() = 0;
    virtual bool ReadCounterArray(uintptr_t counter, std::vector<CounterItem>& items) = 0;
    // "\\.\PhysicalDrive<number>" opened for queries only; false when it cannot be opened.
    virtual bool QueryDevice(int number, DiskDeviceAnswer& answer) = 0;
    // The volume of a root such as "C:\"; absent when it cannot be measured.
    virtual std::optional<VolumeSpace> Space(const std::wstring& root) = 0;
};

using DiskPlatformMaker = std::function<std::unique_ptr<DiskPlatform>()>;
using DiskPlatformSeam = fw::Seam<DiskPlatformMaker, struct DiskPlatformTag>;

// The seam's platform while one is in scope, else the machine's.
std::unique_ptr<DiskPlatform> MakeDiskPlatform();

}  // namespace korv
