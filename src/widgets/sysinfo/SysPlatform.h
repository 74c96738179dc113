// The system counters the samplers read, as plain records behind one small
// interface: the machine's own calls by default, answers of a test in their
// place. No windows. UI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korv {

struct SystemTimes {
    uint64_t idle = 0;
    uint64_t kernel = 0;  // includes the idle time
    uint64_t user = 0;
};

struct MemoryStatus {
    uint64_t totalPhys = 0;
    uint64_t availPhys = 0;
    uint32_t load = 0;
    uint64_t totalPageFile = 0;
    uint64_t availPageFile = 0;
};

struct PowerStatus {
    uint8_t acLine = 255;
    uint8_t batteryFlag = 255;
    uint8_t lifePercent = 255;
    uint32_t lifeTime = 0xFFFFFFFF;
};

struct InterfaceRow {
    uint32_t operStatus = 0;  // 1: up
    bool hardware = false;
    uint32_t type = 0;  // 24: software loopback
    uint64_t inOctets = 0;
    uint64_t outOctets = 0;
};

struct ProcessEntry {
    uint32_t id = 0;
    std::wstring exe;
};

// What one process gave; absent when it could not be opened.
struct ProcessFacts {
    bool timesOk = false;
    uint64_t creation = 0;
    uint64_t kernelUser = 0;
    bool memoryOk = false;
    uint64_t workingSet = 0;
};

struct CounterItem {
    std::wstring instance;
    double value = 0;
};

struct AdapterAddress {
    int family = 0;  // 2 IPv4, 23 IPv6
    std::wstring text;
};

struct AdapterRow {
    std::wstring friendlyName;
    uint32_t operStatus = 0;  // 1: up
    uint32_t ifType = 0;      // 24: software loopback
    uint64_t receiveLinkSpeed = 0;
    std::vector<AdapterAddress> unicast;
};

class SysPlatform {
public:
    virtual ~SysPlatform() = default;
    virtual uint64_t Tick() = 0;
    virtual std::optional<SystemTimes> Times() = 0;
    virtual std::optional<MemoryStatus> Memory() = 0;
    virtual std::optional<PowerStatus> Power() = 0;
    virtual std::optional<std::vector<InterfaceRow>> Interfaces() = 0;
    // The process snapshot; absent when it cannot be taken.
    virtual std::optional<std::vector<ProcessEntry>> Processes() = 0;
    virtual std::optional<ProcessFacts> Process(uint32_t id) = 0;
    virtual int LogicalProcessors() = 0;
    // The counter query: opened on first use, counters by English path
    // (0: not added), one collection, and the items of a counter's array.
    virtual bool OpenQuery() = 0;
    virtual void CloseQuery() = 0;
    virtual uintptr_t AddCounter(const wchar_t* englishPath) = 0;
    virtual bool Collect() = 0;
    virtual bool ReadCounterArray(uintptr_t counter, std::vector<CounterItem>& items) = 0;
    // The machine's facts: its name, values under HKEY_LOCAL_MACHINE (absent
    // when they cannot be read), the relationships of the logical processor
    // records, the per-processor (idle, kernel + user) times and the adapters.
    virtual std::wstring ComputerName() = 0;
    virtual std::optional<std::wstring> RegString(const wchar_t* subkey, const wchar_t* value) = 0;
    virtual std::optional<uint32_t> RegDword(const wchar_t* subkey, const wchar_t* value) = 0;
    virtual std::optional<std::vector<int>> ProcessorRelationships() = 0;
    virtual std::optional<std::vector<std::pair<uint64_t, uint64_t>>> CoreTimes(int logicalProcessors) = 0;
    virtual std::optional<std::vector<AdapterRow>> Adapters() = 0;
};

// The machine's own calls.
std::unique_ptr<SysPlatform> MakeSystemPlatform();

}  // namespace korv
