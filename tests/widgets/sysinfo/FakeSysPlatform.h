// Platform answers the sampler and machine-facts tests give.
#pragma once

#include "widgets/sysinfo/SysPlatform.h"

#include <map>
#include <string>
#include <vector>

namespace sysinfotest {

// Answers each platform query from public fields that a test fills in beforehand and may change
// between two calls, so time, loads and failures are fully under its control. An optional left
// empty, or a key missing from a map, plays a query that failed. Counters take two steps:
// AddCounter hands out an id and records it in `added`, and ReadCounterArray looks that id up in
// `arrays`.
class FakePlatform final : public korv::SysPlatform {
public:
    // Milliseconds: the default 1000 is an uptime of one second. It moves only when a test sets
    // it.
    uint64_t tick = 1000;
    std::optional<korv::SystemTimes> times;
    std::optional<korv::MemoryStatus> memory;
    std::optional<korv::PowerStatus> power;
    std::optional<std::vector<korv::InterfaceRow>> interfaces;
    std::optional<std::vector<korv::ProcessEntry>> processes;
    std::map<uint32_t, korv::ProcessFacts> facts;
    int cpus = 2;
    bool openOk = true;
    int opens = 0;
    int closes = 0;
    std::map<std::wstring, uintptr_t> added;
    // Keyed by the ids from `added`, so a test can fill it only for ids it knows or has looked up
    // by path.
    std::map<uintptr_t, std::vector<korv::CounterItem>> arrays;

    uint64_t Tick() override { return tick; }
    std::optional<korv::SystemTimes> Times() override { return times; }
    std::optional<korv::MemoryStatus> Memory() override { return memory; }
    std::optional<korv::PowerStatus> Power() override { return power; }
    std::optional<std::vector<korv::InterfaceRow>> Interfaces() override { return interfaces; }
    std::optional<std::vector<korv::ProcessEntry>> Processes() override { return processes; }
    std::optional<korv::ProcessFacts> Process(uint32_t id) override {
        auto it = facts.find(id);
        if (it == facts.end()) return std::nullopt;
        return it->second;
    }
    int LogicalProcessors() override { return cpus; }
    bool OpenQuery() override {
        // Counted before the result is given, so refused opens count too.
        ++opens;
        return openOk;
    }
    void CloseQuery() override { ++closes; }
    uintptr_t AddCounter(const wchar_t* path) override {
        // Ids start at 1, so 0 is never handed out. They stay distinct as long as each path is
        // added once.
        const uintptr_t id = added.size() + 1;
        added[path] = id;
        return id;
    }
    bool Collect() override { return true; }
    bool ReadCounterArray(uintptr_t counter, std::vector<korv::CounterItem>& items) override {
        // Emptied first, so a failed read leaves no items of an earlier one.
        items.clear();
        auto it = arrays.find(counter);
        if (it == arrays.end()) return false;
        items = it->second;
        return true;
    }
    std::wstring ComputerName() override { return computerName; }
    std::optional<std::wstring> RegString(const wchar_t* subkey, const wchar_t* value) override {
        auto it = strings.find(std::wstring(subkey) + L"|" + value);
        if (it == strings.end()) return std::nullopt;
        return it->second;
    }
    std::optional<uint32_t> RegDword(const wchar_t* subkey, const wchar_t* value) override {
        auto it = dwords.find(std::wstring(subkey) + L"|" + value);
        if (it == dwords.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::vector<int>> ProcessorRelationships() override { return relationships; }
    // The argument is ignored: the answer may have a different length than `cpus`.
    std::optional<std::vector<std::pair<uint64_t, uint64_t>>> CoreTimes(int) override { return coreTimes; }
    std::optional<std::vector<korv::AdapterRow>> Adapters() override { return adapters; }

    std::wstring computerName;
    std::map<std::wstring, std::wstring> strings;  // "subkey|value"
    std::map<std::wstring, uint32_t> dwords;
    std::optional<std::vector<int>> relationships;
    std::optional<std::vector<std::pair<uint64_t, uint64_t>>> coreTimes;
    std::optional<std::vector<korv::AdapterRow>> adapters;
};

}  // namespace sysinfotest
