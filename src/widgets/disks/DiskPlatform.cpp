/*
 * Puts the disk monitor's interface onto Windows: counter calls are forwarded to a system platform
 * object held by the class, while disks are asked through DeviceIoControl and volumes through
 * GetDiskFreeSpaceExW. A failed device or volume query ends as an absent value or false, so the
 * caller can go on with what it did get. MakeDiskPlatform is the way in and picks between this
 * class and the maker of a seam.
 */
#include "widgets/disks/DiskPlatform.h"

#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <winioctl.h>

#include <string>

namespace korv {

namespace {

constexpr DWORD kDescriptorBuffer = 1024;
constexpr DWORD kSeekPenaltyBuffer = 64;

// The query is zeroed first, so the fields not set here go out as zero. A failed call gives
// nullopt, which differs from an empty answer.
std::optional<std::vector<uint8_t>> QueryProperty(HANDLE device, STORAGE_PROPERTY_ID id, DWORD bufferSize) {
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = id;
    query.QueryType = PropertyStandardQuery;
    std::vector<uint8_t> buffer(bufferSize);
    DWORD returned = 0;
    if (!DeviceIoControl(device, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), buffer.data(), bufferSize,
                         &returned, nullptr))
        return std::nullopt;
    // Cut to the bytes the driver really wrote, because readers judge a short answer by the
    // vector's size.
    buffer.resize(std::min<DWORD>(returned, bufferSize));
    return buffer;
}

// The counters come from the system platform of the sampler, with a query of
// the monitor's own.
class SystemDiskPlatform final : public DiskPlatform {
public:
    SystemDiskPlatform() : m_counters(MakeSystemPlatform()) {}

    bool OpenQuery() override { return m_counters->OpenQuery(); }
    void CloseQuery() override { m_counters->CloseQuery(); }
    uintptr_t AddCounter(const wchar_t* path) override { return m_counters->AddCounter(path); }
    bool Collect() override { return m_counters->Collect(); }
    bool ReadCounterArray(uintptr_t counter, std::vector<CounterItem>& items) override {
        return m_counters->ReadCounterArray(counter, items);
    }

    bool QueryDevice(int number, DiskDeviceAnswer& answer) override {
        const std::wstring path = L"\\\\.\\PhysicalDrive" + std::to_wstring(number);
        // Desired access 0 is enough for property queries and needs no administrator rights,
        // unlike opening a physical drive for reading.
        fw::UniqueHandle device(
            CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!device) return false;
        answer.descriptor = QueryProperty(device.Get(), StorageDeviceProperty, kDescriptorBuffer);
        answer.seekPenalty = QueryProperty(device.Get(), StorageDeviceSeekPenaltyProperty, kSeekPenaltyBuffer);
        // True means only that the device opened; either answer may still be absent.
        return true;
    }

    std::optional<VolumeSpace> Space(const std::wstring& root) override {
        ULARGE_INTEGER available{}, total{}, free{};
        // The available figure respects user quotas and is dropped; total and all free bytes are
        // passed on.
        if (!GetDiskFreeSpaceExW(root.c_str(), &available, &total, &free)) return std::nullopt;
        return VolumeSpace{total.QuadPart, free.QuadPart};
    }

private:
    std::unique_ptr<SysPlatform> m_counters;
};

}  // namespace

std::unique_ptr<DiskPlatform> MakeDiskPlatform() {
    // An empty maker tests false and falls through to the machine's own platform.
    if (const DiskPlatformMaker& make = DiskPlatformSeam::Current()) return make();
    return std::make_unique<SystemDiskPlatform>();
}

}  // namespace korv
