/*
 * Plays the disk platform for the tests and builds the raw bytes a storage query would return. The
 * platform holds only a reference to its machine and looks at the switches and lists on each call,
 * so a test can change them between two samples. Closes, device queries and space queries are
 * recorded in the same machine. It must therefore outlive every platform made from it.
 */
#include "widgets/disks/FakeDiskMachine.h"

#include "fw/Win32.h"

#include <winioctl.h>

#include <cstddef>
#include <cstring>

namespace disktest {

namespace {

// Handles must differ from 0, which AddCounter returns for a failure.
constexpr uintptr_t kRead = 1;
constexpr uintptr_t kWrite = 2;

class FakePlatform final : public korv::DiskPlatform {
public:
    explicit FakePlatform(FakeDiskMachine& machine) : m(machine) {}

    bool OpenQuery() override { return m.openOk; }
    void CloseQuery() override { ++m.closes; }
    uintptr_t AddCounter(const wchar_t* path) override {
        if (std::wstring(path) == L"\\PhysicalDisk(*)\\Disk Read Bytes/sec") return m.readCounterOk ? kRead : 0;
        if (std::wstring(path) == L"\\PhysicalDisk(*)\\Disk Write Bytes/sec") return m.writeCounterOk ? kWrite : 0;
        return 0;
    }
    bool Collect() override { return m.collectOk; }
    bool ReadCounterArray(uintptr_t counter, std::vector<korv::CounterItem>& items) override {
        if (counter == kWrite && !m.writeArrayOk) return false;
        items = counter == kRead ? m.reads : m.writes;
        return true;
    }
    bool QueryDevice(int number, korv::DiskDeviceAnswer& answer) override {
        // Recorded before the lookup, so failed queries count too.
        m.deviceQueries.push_back(number);
        const auto it = m.devices.find(number);
        if (it == m.devices.end()) return false;
        answer = it->second;
        return true;
    }
    std::optional<korv::VolumeSpace> Space(const std::wstring& root) override {
        // The root must match the map key exactly, including the backslash, as in "C:\".
        m.spaceQueries.push_back(root);
        const auto it = m.volumes.find(root);
        if (it == m.volumes.end()) return std::nullopt;
        return it->second;
    }

private:
    FakeDiskMachine& m;
};

void PutDword(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

// Returns where the text starts, or 0 for an absent one. An empty text still gets its zero and a
// real offset.
uint32_t Append(std::vector<uint8_t>& bytes, const char* text) {
    if (!text) return 0;
    const uint32_t offset = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
    return offset;
}

}  // namespace

std::unique_ptr<korv::DiskPlatform> FakeDiskMachine::Platform() { return std::make_unique<FakePlatform>(*this); }

std::vector<uint8_t> Descriptor(const char* vendor, const char* product, int busType) {
    std::vector<uint8_t> bytes(sizeof(STORAGE_DEVICE_DESCRIPTOR), 0);
    // The texts follow the 40 fixed bytes: "V" and "P" land at 40 and 42. Size is taken after
    // both, here 44.
    const uint32_t vendorOffset = Append(bytes, vendor);
    const uint32_t productOffset = Append(bytes, product);
    PutDword(bytes, offsetof(STORAGE_DEVICE_DESCRIPTOR, VendorIdOffset), vendorOffset);
    PutDword(bytes, offsetof(STORAGE_DEVICE_DESCRIPTOR, ProductIdOffset), productOffset);
    PutDword(bytes, offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType), static_cast<uint32_t>(busType));
    PutDword(bytes, offsetof(STORAGE_DEVICE_DESCRIPTOR, Size), static_cast<uint32_t>(bytes.size()));
    return bytes;
}

std::vector<uint8_t> SeekPenalty(bool incurs) {
    std::vector<uint8_t> bytes(sizeof(DEVICE_SEEK_PENALTY_DESCRIPTOR), 0);
    bytes[offsetof(DEVICE_SEEK_PENALTY_DESCRIPTOR, IncursSeekPenalty)] = incurs ? 1 : 0;
    return bytes;
}

}  // namespace disktest
