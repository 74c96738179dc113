/*
 * Reads the machine's counters through Windows calls and copies each answer into plain records, so
 * that no system handle, table or buffer reaches the caller. Most readers stand alone: they ask,
 * copy, release what the system gave and return an empty optional when the call fails. The
 * performance counters are the exception, as they share one query handle: it has to be opened
 * before counters are added, and collected before their arrays are read. Closing the query ends
 * the counters added to it.
 */
#include "widgets/sysinfo/SysPlatform.h"

#include "fw/Win32.h"

#include <algorithm>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <netioapi.h>
#include <pdh.h>
#include <psapi.h>
#include <tlhelp32.h>

namespace korv {

namespace {

// Processor performance information, class 8: 48 bytes per processor.
struct ProcessorTimes {
    // Times are in units of 100 ns.
    LARGE_INTEGER idle;
    LARGE_INTEGER kernel;
    LARGE_INTEGER user;
    LARGE_INTEGER dpc;
    LARGE_INTEGER interrupt;
    ULONG interrupts;
};
// Five 8-byte times and a 4-byte count make 44 bytes, padded to 48 by the alignment. CoreTimes
// divides the returned length by this size, so a different layout would miscount the processors
// and misplace their values.
static_assert(sizeof(ProcessorTimes) == 48);

using QuerySystemInformation = LONG(WINAPI*)(int, void*, ULONG, ULONG*);

// Looks the function up by name once and keeps the result for later calls. It can be null, which
// CoreTimes answers with no value.
QuerySystemInformation QueryFunction() {
    static const QuerySystemInformation fn = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll ? reinterpret_cast<QuerySystemInformation>(
                           reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")))
                     : nullptr;
    }();
    return fn;
}

// The counter array's answer to a buffer that is too small.
constexpr PDH_STATUS kPdhMoreData = static_cast<PDH_STATUS>(0x800007D2);

// Puts the two 32-bit halves together as one count of 100 ns units; a high part of 1 and a low
// part of 5 give 4294967301. The cast comes before the shift, because shifting a 32-bit value by
// 32 is undefined.
uint64_t Join(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

// The query handle is the only state kept between calls; null means closed.
class SystemPlatform final : public SysPlatform {
public:
    ~SystemPlatform() override { CloseQuery(); }

    uint64_t Tick() override { return GetTickCount64(); }

    std::optional<SystemTimes> Times() override {
        FILETIME idle{}, kernel{}, user{};
        if (!GetSystemTimes(&idle, &kernel, &user)) return std::nullopt;
        return SystemTimes{Join(idle), Join(kernel), Join(user)};
    }

    std::optional<MemoryStatus> Memory() override {
        MEMORYSTATUSEX m{};
        // The call fails unless the structure's size is filled in first.
        m.dwLength = sizeof(m);
        if (!GlobalMemoryStatusEx(&m)) return std::nullopt;
        return MemoryStatus{m.ullTotalPhys, m.ullAvailPhys, m.dwMemoryLoad, m.ullTotalPageFile, m.ullAvailPageFile};
    }

    std::optional<PowerStatus> Power() override {
        SYSTEM_POWER_STATUS s{};
        if (!GetSystemPowerStatus(&s)) return std::nullopt;
        return PowerStatus{s.ACLineStatus, s.BatteryFlag, s.BatteryLifePercent, s.BatteryLifeTime};
    }

    std::optional<std::vector<InterfaceRow>> Interfaces() override {
        PMIB_IF_TABLE2 table = nullptr;
        // On success the table belongs to the caller and is freed below, once its rows are copied.
        if (GetIfTable2(&table) != NO_ERROR || !table) return std::nullopt;
        std::vector<InterfaceRow> rows;
        rows.reserve(table->NumEntries);
        for (ULONG i = 0; i < table->NumEntries; ++i) {
            const MIB_IF_ROW2& r = table->Table[i];
            rows.push_back(InterfaceRow{static_cast<uint32_t>(r.OperStatus),
                                        r.InterfaceAndOperStatusFlags.HardwareInterface != 0,
                                        static_cast<uint32_t>(r.Type), r.InOctets, r.OutOctets});
        }
        FreeMibTable(table);
        return rows;
    }

    std::optional<std::vector<ProcessEntry>> Processes() override {
        HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        // A failed snapshot is INVALID_HANDLE_VALUE and not null, so a plain null test would miss
        // it.
        if (snap == INVALID_HANDLE_VALUE) return std::nullopt;
        std::vector<ProcessEntry> out;
        PROCESSENTRY32W e{};
        // Process32FirstW fails without this size.
        e.dwSize = sizeof(e);
        for (BOOL ok = Process32FirstW(snap, &e); ok; ok = Process32NextW(snap, &e))
            out.push_back(ProcessEntry{e.th32ProcessID, e.szExeFile});
        CloseHandle(snap);
        return out;
    }

    std::optional<ProcessFacts> Process(uint32_t id) override {
        // The limited right is enough for both the times and the memory figures, and it is granted
        // for more processes than the full query right.
        HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        if (!h) return std::nullopt;
        ProcessFacts f;
        FILETIME creation{}, exit{}, kernel{}, user{};
        // Times and memory succeed or fail separately, each with its own flag. The structures
        // start zeroed, so a failed part reads as 0 and only the flag tells it from a real 0.
        f.timesOk = GetProcessTimes(h, &creation, &exit, &kernel, &user) != FALSE;
        f.creation = Join(creation);
        f.kernelUser = Join(kernel) + Join(user);
        PROCESS_MEMORY_COUNTERS pmc{};
        pmc.cb = sizeof(pmc);
        f.memoryOk = K32GetProcessMemoryInfo(h, &pmc, sizeof(pmc)) != FALSE;
        f.workingSet = pmc.WorkingSetSize;
        CloseHandle(h);
        return f;
    }

    int LogicalProcessors() override {
        SYSTEM_INFO si{};
        GetSystemInfo(&si);
        return static_cast<int>(si.dwNumberOfProcessors);
    }

    bool OpenQuery() override {
        // A second call keeps the open query and the counters already added to it.
        if (m_query) return true;
        return PdhOpenQueryW(nullptr, 0, &m_query) == ERROR_SUCCESS;
    }

    void CloseQuery() override {
        if (m_query) PdhCloseQuery(m_query);
        m_query = nullptr;
    }

    uintptr_t AddCounter(const wchar_t* englishPath) override {
        PDH_HCOUNTER counter = nullptr;
        // English paths work whatever the display language of Windows. The handle travels as a
        // plain integer, with 0 for a counter that was not added or a query that is not open.
        if (!m_query || PdhAddEnglishCounterW(m_query, englishPath, 0, &counter) != ERROR_SUCCESS) return 0;
        return reinterpret_cast<uintptr_t>(counter);
    }

    // Rate counters need two collections before they can give a value, since they are computed
    // from the difference.
    bool Collect() override { return m_query && PdhCollectQueryData(m_query) == ERROR_SUCCESS; }

    // Reads in two calls: the first passes no buffer and learns the size, the second fills it.
    // False means that nothing could be read; true with an empty list is possible when each item
    // was skipped for its status.
    bool ReadCounterArray(uintptr_t counter, std::vector<CounterItem>& items) override {
        items.clear();
        auto handle = reinterpret_cast<PDH_HCOUNTER>(counter);
        DWORD size = 0;
        DWORD count = 0;
        if (PdhGetFormattedCounterArrayW(handle, PDH_FMT_DOUBLE, &size, &count, nullptr) != kPdhMoreData || size == 0)
            return false;
        // The size is in bytes and covers the name strings behind the items as well, so it cannot
        // be computed from the count.
        std::vector<unsigned char> buffer(size);
        auto* rows = reinterpret_cast<PDH_FMT_COUNTERVALUE_ITEM_W*>(buffer.data());
        if (PdhGetFormattedCounterArrayW(handle, PDH_FMT_DOUBLE, &size, &count, rows) != ERROR_SUCCESS) return false;
        for (DWORD i = 0; i < count; ++i) {
            // One bad instance is left out without failing the others; statuses 0 and 1 pass.
            if (rows[i].FmtValue.CStatus >= 2) continue;
            // The name points into the buffer, so it is copied before the buffer goes.
            items.push_back(CounterItem{rows[i].szName ? rows[i].szName : L"", rows[i].FmtValue.doubleValue});
        }
        return true;
    }

    std::wstring ComputerName() override {
        // Room for the 15 characters of a NetBIOS name and the terminator. On success the size
        // comes back without the terminator and serves as the string's length.
        wchar_t name[16] = {};
        DWORD size = 16;
        return GetComputerNameW(name, &size) ? std::wstring(name, size) : std::wstring();
    }

    std::optional<std::wstring> RegString(const wchar_t* subkey, const wchar_t* value) override {
        wchar_t buffer[255] = {};
        // In bytes, not characters. A value that does not fit together with its terminator fails
        // the call and counts as absent.
        DWORD size = sizeof(buffer);
        if (RegGetValueW(HKEY_LOCAL_MACHINE, subkey, value, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
            return std::nullopt;
        return std::wstring(buffer);
    }

    std::optional<uint32_t> RegDword(const wchar_t* subkey, const wchar_t* value) override {
        DWORD v = 0;
        DWORD size = sizeof(v);
        if (RegGetValueW(HKEY_LOCAL_MACHINE, subkey, value, RRF_RT_REG_DWORD, nullptr, &v, &size) != ERROR_SUCCESS)
            return std::nullopt;
        return v;
    }

    std::optional<std::vector<int>> ProcessorRelationships() override {
        DWORD length = 0;
        // Meant to fail: without a buffer it only reports the needed length.
        GetLogicalProcessorInformation(nullptr, &length);
        if (length == 0) return std::nullopt;
        std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> entries(length /
                                                                  sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
        // Cut down to whole records, so the call is never told of more room than the vector has.
        length = static_cast<DWORD>(entries.size() * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
        if (entries.empty() || !GetLogicalProcessorInformation(entries.data(), &length)) return std::nullopt;
        std::vector<int> out;
        for (const auto& e : entries)
            out.push_back(static_cast<int>(e.Relationship));
        return out;
    }

    std::optional<std::vector<std::pair<uint64_t, uint64_t>>> CoreTimes(int logical) override {
        const QuerySystemInformation query = QueryFunction();
        if (!query || logical <= 0) return std::nullopt;
        std::vector<ProcessorTimes> buffer(static_cast<size_t>(logical));
        ULONG returned = 0;
        const ULONG bytes = static_cast<ULONG>(buffer.size() * sizeof(ProcessorTimes));
        // A negative status is a failure. An answer shorter than one record holds no processor.
        if (query(8, buffer.data(), bytes, &returned) < 0 || returned < sizeof(ProcessorTimes)) return std::nullopt;
        // Fewer records than asked for are possible: with room for 16 and 384 bytes returned, 384
        // / 48 gives 8, and the untouched rest of the buffer is not reported.
        const size_t n = std::min<size_t>(buffer.size(), returned / sizeof(ProcessorTimes));
        std::vector<std::pair<uint64_t, uint64_t>> out;
        // Kernel time includes idle time, so the second value is the whole elapsed time and the
        // busy part is the second minus the first.
        for (size_t i = 0; i < n; ++i)
            out.emplace_back(static_cast<uint64_t>(buffer[i].idle.QuadPart),
                             static_cast<uint64_t>(buffer[i].kernel.QuadPart + buffer[i].user.QuadPart));
        return out;
    }

    std::optional<std::vector<AdapterRow>> Adapters() override {
        constexpr ULONG kFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
        ULONG size = 16384;
        std::vector<unsigned char> buffer;
        ULONG result = ERROR_BUFFER_OVERFLOW;
        // An overflow writes the needed size back, and the next round allocates it. The adapter
        // list can grow between two calls, hence more than one retry; after three rounds an
        // overflow counts as a failure.
        for (int call = 0; call < 3 && result == ERROR_BUFFER_OVERFLOW; ++call) {
            buffer.assign(size, 0);
            result = GetAdaptersAddresses(AF_UNSPEC, kFlags, nullptr,
                                          reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
        }
        if (result != NO_ERROR) return std::nullopt;
        std::vector<AdapterRow> out;
        // The entries are linked by pointers into the same buffer, which therefore has to outlive
        // the loop.
        for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); a; a = a->Next) {
            AdapterRow row;
            row.friendlyName = a->FriendlyName ? a->FriendlyName : L"";
            row.operStatus = static_cast<uint32_t>(a->OperStatus);
            row.ifType = a->IfType;
            row.receiveLinkSpeed = a->ReceiveLinkSpeed;
            for (auto* u = a->FirstUnicastAddress; u; u = u->Next) {
                const SOCKADDR* sa = u->Address.lpSockaddr;
                if (!sa) continue;
                wchar_t text[64] = {};
                const void* raw = sa->sa_family == AF_INET
                                      ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(sa)->sin_addr)
                                      : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr);
                // An address of another family keeps its place with an empty text. Its pointer
                // above was only formed, never read.
                if (sa->sa_family != AF_INET && sa->sa_family != AF_INET6) {
                    row.unicast.push_back(AdapterAddress{sa->sa_family, L""});
                    continue;
                }
                // 64 characters hold the longest IPv6 text, which needs 46 with the terminator.
                const wchar_t* done = InetNtopW(sa->sa_family, raw, text, 64);
                row.unicast.push_back(AdapterAddress{sa->sa_family, done ? text : L""});
            }
            out.push_back(std::move(row));
        }
        return out;
    }

private:
    PDH_HQUERY m_query = nullptr;
};

}  // namespace

// Each call gives a separate object with its own counter query.
std::unique_ptr<SysPlatform> MakeSystemPlatform() { return std::make_unique<SystemPlatform>(); }

}  // namespace korv
