// The physical disks of the machine with their read and write throughput
// from the performance counters, their model, bus and kind from one device
// query each, and the total and free space of the volumes on them. One
// monitor per disks area; its timer samples it four times a second. The
// helpers that read counter names and device answers are pure. UI thread.
#pragma once

#include "widgets/disks/DiskPlatform.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korv {

struct DiskInfo {
    int number = 0;        // as in "\\.\PhysicalDrive<number>"
    std::wstring letters;  // "C: D:", empty when the disk has none
    std::wstring model;    // empty until the device was queried
    std::wstring bus;      // empty when unknown
    int ssd = -1;          // 1 solid state, 0 rotating, -1 unknown
    uint64_t total = 0;    // of the volumes in letters
    uint64_t free = 0;
    double readRate = 0;  // bytes per second
    double writeRate = 0;
};

// A counter instance of one disk: "0 C: D:" gives 0 and "C: D:"; absent for
// a name that does not start with a digit ("_Total").
struct DiskInstance {
    int number = 0;
    std::wstring letters;
};
std::optional<DiskInstance> ParseDiskInstance(const std::wstring& name);

// The name of a storage bus type; empty for the ones without a name.
std::wstring DiskBusName(int busType);
// The product alone when the vendor is empty or "ATA", else both.
std::wstring DiskModel(const std::wstring& vendor, const std::wstring& product);
// Model and bus from the bytes of a device descriptor; false when it is too short.
bool ReadDeviceDescriptor(const std::vector<uint8_t>& bytes, std::wstring& model, std::wstring& bus);
// 1 without seek penalty, 0 with one, -1 when the answer is too short.
int SeekPenaltyState(const std::vector<uint8_t>& bytes);

class DiskMonitor {
public:
    DiskMonitor();
    explicit DiskMonitor(std::unique_ptr<DiskPlatform> platform);
    ~DiskMonitor();
    DiskMonitor(const DiskMonitor&) = delete;
    DiskMonitor& operator=(const DiskMonitor&) = delete;

    // The counter query with its two counters, collected once; false when
    // either cannot be had (the query is closed again then).
    bool Open();
    // Collects the counters and rebuilds the list; a new disk is queried at once.
    void Sample();
    // Queries each disk not yet queried, and measures the volumes of all.
    void RefreshVolumes();
    void QueryDevice(DiskInfo& disk);
    void Close();

    // Sorted by number.
    const std::vector<DiskInfo>& Disks() const { return m_disks; }

private:
    std::unique_ptr<DiskPlatform> m_platform;
    bool m_open = false;
    uintptr_t m_readCounter = 0;
    uintptr_t m_writeCounter = 0;
    std::vector<DiskInfo> m_disks;
    std::vector<bool> m_queried;
};

}  // namespace korv
