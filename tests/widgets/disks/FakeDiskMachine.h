// A machine of the disk tests: counter instances with their rates, device
// answers by disk number and volume sizes by root, and what the monitor
// asked of it. A platform made from it reads and records there, so a test
// keeps the machine while the monitor owns its platform.
#pragma once

#include "widgets/disks/DiskPlatform.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace disktest {

struct FakeDiskMachine {
    bool openOk = true;
    bool readCounterOk = true;
    bool writeCounterOk = true;
    bool collectOk = true;
    bool writeArrayOk = true;
    std::vector<korv::CounterItem> reads;
    std::vector<korv::CounterItem> writes;
    std::map<int, korv::DiskDeviceAnswer> devices;  // a number absent here cannot be opened
    std::map<std::wstring, korv::VolumeSpace> volumes;

    int closes = 0;
    std::vector<int> deviceQueries;
    std::vector<std::wstring> spaceQueries;

    std::unique_ptr<korv::DiskPlatform> Platform();
    // A maker for DiskPlatformSeam.
    korv::DiskPlatformMaker Maker() {
        return [this] { return Platform(); };
    }
};

// A device descriptor as the storage query returns it: the fixed part, then
// the vendor and product texts (each left out when null) with their offsets.
std::vector<uint8_t> Descriptor(const char* vendor, const char* product, int busType);
std::vector<uint8_t> SeekPenalty(bool incurs);

}  // namespace disktest
