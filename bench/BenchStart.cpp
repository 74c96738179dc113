// The start of Korvala with three items areas beside the start of a bare Win32
// program under the same Wine: the time until the windows show, and the
// working set once the start has settled, split by module (the files the
// process maps, as the host sees them) and by heap (the process heap, the
// program's small-block slabs, the thread stacks and the largest other
// private allocations, from the process's own address space). The goal is at
// most 2.0 times the bare program's memory and 1.5 times its time.
#include "Bench.h"
#include "BenchHost.h"
#include "BenchAreaRecord.h"

#include "core/FileUtil.h"
#include "core/config/Config.h"
#include "fw/UniqueHandle.h"
#include "fw/Win32.h"
#include "support/TempDir.h"

#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 3;
constexpr DWORD kShowLimitMs = 60000;
constexpr DWORD kSampleMs = 250;
// The start has settled when the working set moves less than this over the samples.
constexpr SIZE_T kSettledBytes = 128 * 1024;
// Six quiet samples of 250 ms make 1.5 s without a larger move; the limit below allows 60 samples.
constexpr int kSettledSamples = 6;
constexpr DWORD kSettleLimitMs = 15000;
constexpr double kMemoryGoal = 2.0;
constexpr double kTimeGoal = 1.5;
// PrivateRanges recognises a slab by this size alone, so it has to match the size the program
// allocates its slabs in.
constexpr SIZE_T kSlabBytes = 1u << 20;
// Offsets in the 64-bit PEB and TEB.
constexpr size_t kPebProcessHeap = 0x30;
// Holds the lowest address of the thread's reserved stack, which NT_TIB does not offer. Together
// with StackBase it spans the whole reservation, not just the part in use.
constexpr size_t kTebDeallocationStack = 0x1478;

double Mb(double bytes) { return bytes / (1024.0 * 1024.0); }

// Run expects the bare program in this folder and Korvala.exe in the one above it.
std::wstring ExeDir() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return korv::ParentDirOf(path);
}

// Travels through EnumWindows as its LPARAM: the first two fields say what to look for, the last
// collects the result.
struct WindowCount {
    DWORD pid;
    const wchar_t* className;
    int visible = 0;
};

// A window counts when process, visibility and class all match. The class name is compared
// exactly, case included. Returning TRUE keeps the enumeration going, as several windows may
// match.
BOOL CALLBACK CountWindow(HWND window, LPARAM lp) {
    auto* count = reinterpret_cast<WindowCount*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t cls[64] = {};
    if (pid == count->pid && IsWindowVisible(window) && GetClassNameW(window, cls, 64) > 0 &&
        std::wcscmp(cls, count->className) == 0)
        ++count->visible;
    return TRUE;
}

// EnumWindows visits top-level windows only, so a child window of the same class would not count.
int VisibleWindows(DWORD pid, const wchar_t* className) {
    WindowCount count{pid, className};
    EnumWindows(&CountWindow, reinterpret_cast<LPARAM>(&count));
    return count.visible;
}

// Zero stands for a failed reading; Run also uses zero for "no value yet".
SIZE_T WorkingSet(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    return GetProcessMemoryInfo(process, &counters, sizeof(counters)) ? counters.WorkingSetSize : 0;
}

// The start counts as done once at least this many windows of the class are visible: three for
// Korvala, one for the bare program.
struct Program {
    const char* label;
    std::wstring exe;
    const wchar_t* windowClass;
    int windows;
};

// Owns the process handle. Start fills in the handle before it waits, so End can stop the process
// even when Start reports failure.
struct Started {
    fw::UniqueHandle process;
    DWORD pid = 0;
    double seconds = -1;  // until the windows show; negative when they did not
    SIZE_T workingSet = 0;
};

// Started with a marker argument that both programs ignore, so that the host
// finds the process by its command line.
bool Start(const Program& program, const std::wstring& marker, Started& out) {
    // The path is quoted because it may contain spaces. The string has to be writable, as
    // CreateProcessW may change the command line in place.
    std::wstring command = L"\"" + program.exe + L"\" " + marker;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // Taken before the process is created, so that creation and loading count towards the time.
    const auto t0 = std::chrono::steady_clock::now();
    if (!CreateProcessW(program.exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    out.process = fw::UniqueHandle(pi.hProcess);
    out.pid = pi.dwProcessId;
    for (;;) {
        if (VisibleWindows(out.pid, program.windowClass) >= program.windows) {
            out.seconds = korvbench::SecondsSince(t0);
            break;
        }
        // The wait is also the pause between two looks at the windows, so the time is accurate to
        // about 5 ms. If the handle is signalled, the process has ended without showing its
        // windows.
        if (WaitForSingleObject(out.process.Get(), 5) == WAIT_OBJECT_0) return false;
        if (korvbench::SecondsSince(t0) * 1000 > kShowLimitMs) return false;
    }
    // What the start leaves behind in the background counts too.
    SIZE_T last = WorkingSet(out.process.Get());
    int steady = 0;
    // Ends after six samples in a row that each lie within 128 KB of the one before. A larger move
    // sets the count back to zero: four quiet samples, one jump and six more quiet ones take
    // eleven samples. After 15 s the last value is taken as it is.
    for (DWORD waited = 0; steady < kSettledSamples && waited < kSettleLimitMs; waited += kSampleMs) {
        Sleep(kSampleMs);
        const SIZE_T now = WorkingSet(out.process.Get());
        // SIZE_T is unsigned, so the smaller value is taken from the larger; a plain difference
        // would wrap round when the working set shrinks.
        steady = (now > last ? now - last : last - now) < kSettledBytes ? steady + 1 : 0;
        last = now;
    }
    out.workingSet = last;
    return true;
}

void End(Started& started) {
    if (!started.process) return;
    TerminateProcess(started.process.Get(), 0);
    // TerminateProcess returns before the process is gone. Waiting keeps it from running beside
    // the next start and disturbing that measurement.
    WaitForSingleObject(started.process.Get(), 10000);
    started.process = fw::UniqueHandle();
}

template <class T>
bool ReadAt(HANDLE process, uintptr_t address, T& value) {
    // A partial read counts as a failure, so callers use the value only when all its bytes came
    // from the other process. T must be plain data, as it is filled byte by byte.
    SIZE_T got = 0;
    return ReadProcessMemory(process, reinterpret_cast<const void*>(address), &value, sizeof(value), &got) &&
           got == sizeof(value);
}

// Addresses are those of the measured process, not of this one, and end is exclusive.
struct Range {
    uintptr_t start;
    uintptr_t end;
    std::string label;
};

// The thread stacks of the process, from each thread's TEB.
std::vector<Range> StackRanges(HANDLE process, DWORD pid) {
    using QueryThread = NTSTATUS(NTAPI*)(HANDLE, THREADINFOCLASS, PVOID, ULONG, PULONG);
    // Looked up at run time; if the function is not found the list stays empty. The cast by way of
    // void* turns the generic function pointer into the real signature.
    auto query = reinterpret_cast<QueryThread>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
    // The system call fills this memory by layout, so field order and sizes have to match the
    // result of information class 0, which is asked for below.
    struct BasicInformation {
        NTSTATUS exitStatus;
        PVOID teb;
        CLIENT_ID client;
        ULONG_PTR affinity;
        LONG priority;
        LONG basePriority;
    };
    std::vector<Range> out;
    fw::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    if (!query || !snapshot || !Thread32First(snapshot.Get(), &entry)) return out;
    do {
        // A thread snapshot covers the whole system whatever process id is passed, so other
        // processes' threads are sorted out here. In this do loop, continue still goes on to
        // Thread32Next.
        if (entry.th32OwnerProcessID != pid) continue;
        fw::UniqueHandle thread(OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID));
        BasicInformation info{};
        // A thread may end between the snapshot and this call; it is left out and the others are
        // still listed.
        if (!thread || query(thread.Get(), static_cast<THREADINFOCLASS>(0), &info, sizeof(info), nullptr) != 0)
            continue;
        const auto teb = reinterpret_cast<uintptr_t>(info.teb);
        uintptr_t base = 0;
        uintptr_t bottom = 0;
        // Stacks grow downwards: StackBase is the high end and the deallocation address the low
        // one, so a usable pair has base above bottom.
        if (!ReadAt(process, teb + offsetof(NT_TIB, StackBase), base) ||
            !ReadAt(process, teb + kTebDeallocationStack, bottom) || bottom == 0 || base <= bottom)
            continue;
        // Numbered by the stacks found, so skipped threads leave no gaps. Breakdown recognises
        // these entries by the prefix "stack ".
        out.push_back({bottom, base, "stack " + std::to_string(out.size() + 1)});
    } while (Thread32Next(snapshot.Get(), &entry));
    return out;
}

// The private and mapped memory of the process in allocations, labelled where
// the kind is known.
std::vector<Range> PrivateRanges(HANDLE process, DWORD pid) {
    std::vector<Range> stacks = StackRanges(process, pid);
    // Stays zero if the PEB cannot be read; then no allocation is labelled as the process heap.
    uintptr_t processHeap = 0;
    PROCESS_BASIC_INFORMATION basic{};
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof(basic), nullptr) == 0)
        ReadAt(process, reinterpret_cast<uintptr_t>(basic.PebBaseAddress) + kPebProcessHeap, processHeap);

    struct Allocation {
        uintptr_t start = 0;
        uintptr_t end = 0;
        SIZE_T committed = 0;
        DWORD type = 0;
    };
    // One allocation can consist of several regions with different state or protection, so the
    // regions are gathered under their common AllocationBase.
    std::map<uintptr_t, Allocation> allocations;
    MEMORY_BASIC_INFORMATION info{};
    // Walks the address space region by region until the query fails at its end. The check on next
    // stops the loop if an address does not advance.
    for (uintptr_t at = 0; VirtualQueryEx(process, reinterpret_cast<void*>(at), &info, sizeof(info)) == sizeof(info);) {
        const auto base = reinterpret_cast<uintptr_t>(info.BaseAddress);
        const uintptr_t next = base + info.RegionSize;
        if (next <= at) break;
        // Reserved and free regions hold no pages. Images are left out here because the module
        // list below adds them by name.
        if (info.State == MEM_COMMIT && info.Type != MEM_IMAGE) {
            Allocation& a = allocations[reinterpret_cast<uintptr_t>(info.AllocationBase)];
            // A new map entry starts at zero, and the minimum with zero would stay zero; so the
            // first region sets the start.
            if (a.start == 0) a.start = base;
            a.start = std::min(a.start, base);
            a.end = std::max(a.end, next);
            a.committed += info.RegionSize;
            a.type = info.Type;
        }
        at = next;
    }

    std::vector<Range> out = stacks;
    // The modules' images: what of them is not the file as mapped (pages
    // written, or an image Wine could not map from its file).
    HMODULE modules[512];
    DWORD needed = 0;
    // needed is the size in bytes of the full list and can exceed the array: 4,800 bytes mean 600
    // handles, of which the loop takes the 512 that fit.
    if (EnumProcessModulesEx(process, modules, sizeof(modules), &needed, LIST_MODULES_ALL)) {
        for (DWORD i = 0; i < std::min<DWORD>(needed / sizeof(HMODULE), 512); ++i) {
            MODULEINFO info{};
            wchar_t name[MAX_PATH] = {};
            if (!GetModuleInformation(process, modules[i], &info, sizeof(info)) ||
                !GetModuleBaseNameW(process, modules[i], name, MAX_PATH))
                continue;
            const auto start = reinterpret_cast<uintptr_t>(info.lpBaseOfDll);
            out.push_back({start, start + info.SizeOfImage, "image of " + korv::WideToUtf8(name)});
        }
    }
    for (const auto& [base, a] : allocations) {
        // Two half-open ranges overlap when each starts before the other ends; ranges that only
        // touch do not. Stacks are already in the list, and adding them again would count their
        // pages twice.
        auto inStack = [&](const Range& s) { return a.start < s.end && s.start < a.end; };
        if (std::any_of(stacks.begin(), stacks.end(), inStack)) continue;
        std::string label;
        // The first match wins, so the process heap keeps its label whatever its size. A slab is
        // any private allocation of exactly 1 MB that is fully committed; one with a reserved
        // remainder falls under "other private".
        if (processHeap != 0 && base == processHeap)
            label = "process heap";
        else if (a.type == MEM_MAPPED)
            label = "mapped sections";
        else if (a.end - a.start == kSlabBytes && a.committed == kSlabBytes)
            label = "small-block slabs (1 MB each)";
        else
            label = "other private";
        out.push_back({a.start, a.end, label});
    }
    return out;
}

// What the host sees of the process: resident bytes per mapped file (by
// name) and of each listed range. Lines "file NAME BYTES", "range LABEL
// BYTES", "total BYTES".
bool HostBreakdown(const std::wstring& marker, const std::vector<Range>& ranges, const std::wstring& folder,
                   std::map<std::string, double>& files, std::map<std::string, double>& labelled, double& total) {
    const std::wstring rangesPath = folder + L"\\ranges.txt";
    const std::wstring resultPath = folder + L"\\breakdown.txt";
    std::string text;
    // The script splits each line at white space, so a label must be one word: "process heap" is
    // written as "process_heap". The addresses are decimal, as the script reads them with int().
    for (const Range& r : ranges) {
        std::string label = r.label;
        std::replace(label.begin(), label.end(), ' ', '_');
        if (label.empty()) continue;
        text += std::to_string(r.start) + " " + std::to_string(r.end) + " " + label + "\n";
    }
    if (!korvtest::WriteBytes(rangesPath, text)) return false;
    // A Wine process is a host process with the same addresses, so the ranges can be laid over its
    // smaps. Resident memory with a file path is summed by file name; the rest is matched to the
    // ranges page by page through pagemap, eight bytes a page with the top bit set when present.
    // Partly covered pages count: 4096 to 8193 gives pages 1 and 2. Command lines with "python"
    // are skipped, since the helper carries the marker too.
    const std::wstring code =
        L"m=args[0].encode();pid=None\n"
        L"for t in range(50):\n"
        L" for p in os.listdir('/proc'):\n"
        L"  if not p.isdigit() or int(p)==os.getpid(): continue\n"
        L"  try: c=open('/proc/'+p+'/cmdline','rb').read()\n"
        L"  except Exception: continue\n"
        L"  if m in c and b'.exe' in c and b'python' not in c: pid=p\n"
        L" if pid: break\n"
        L" time.sleep(0.1)\n"
        L"files={};anon=[];tot=0;cur=None\n"
        L"for line in open('/proc/'+pid+'/smaps'):\n"
        L" f=line.split()\n"
        L" if not f[0].endswith(':'):\n"
        L"  a,b=f[0].split('-');cur=[int(a,16),int(b,16),f[5] if len(f)>5 else '']\n"
        L" elif f[0]=='Rss:':\n"
        L"  r=int(f[1])*1024;tot+=r\n"
        L"  if cur[2].startswith('/'): n=os.path.basename(cur[2]);files[n]=files.get(n,0)+r\n"
        L"  elif r: anon.append(cur)\n"
        L"pm=open('/proc/'+pid+'/pagemap','rb');lab={}\n"
        L"for line in open(args[1]):\n"
        L" s,e,l=line.split();s=int(s);e=int(e)\n"
        L" for a in anon:\n"
        L"  x=max(s,a[0])//4096;y=(min(e,a[1])+4095)//4096\n"
        L"  if x>=y: continue\n"
        L"  pm.seek(x*8);d=pm.read((y-x)*8)\n"
        L"  lab[l]=lab.get(l,0)+4096*sum(1 for i in range(0,len(d),8) if d[i+7]&0x80)\n"
        L"o=open(args[2],'w')\n"
        L"for k,v in files.items(): o.write('file '+k+' '+str(v)+chr(10))\n"
        L"for k,v in lab.items(): o.write('range '+k+' '+str(v)+chr(10))\n"
        L"o.write('total '+str(tot)+chr(10));o.close()";
    const std::string hostRanges = korvbench::HostPathUnderWine(rangesPath);
    const std::string hostResult = korvbench::HostPathUnderWine(resultPath);
    if (hostRanges.empty() || !korvbench::RunHostPython(code, {korv::WideToUtf8(marker), hostRanges, hostResult}))
        return false;
    const std::string result = korvtest::ReadBytes(resultPath);
    size_t at = 0;
    while (at < result.size()) {
        const size_t end = result.find('\n', at);
        const std::string line = result.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? result.size() : end + 1;
        // The name lies between the first and the last space, so a file name with spaces stays
        // whole: "file My Lib.so 4096" gives "My Lib.so" and 4096.
        const size_t a = line.find(' ');
        const size_t b = line.rfind(' ');
        if (a == std::string::npos) continue;
        const std::string kind = line.substr(0, a);
        const double bytes = std::atof(line.c_str() + b + 1);
        // Handled before the name is cut out: a total line has a single space, so a equals b and
        // the length b - a - 1 would wrap round.
        if (kind == "total") {
            total = bytes;
            continue;
        }
        std::string name = line.substr(a + 1, b - a - 1);
        std::replace(name.begin(), name.end(), '_', ' ');
        (kind == "file" ? files : labelled)[name] += bytes;
    }
    // An empty result leaves no total, which the caller reports as no breakdown.
    return total > 0;
}

void PrintLargest(const char* heading, const std::map<std::string, double>& values, size_t shown) {
    std::vector<std::pair<double, std::string>> sorted;
    for (const auto& [name, bytes] : values)
        sorted.emplace_back(bytes, name);
    // Sorting through reverse iterators puts the largest first; equal sizes are ordered by name,
    // backwards.
    std::sort(sorted.rbegin(), sorted.rend());
    double rest = 0;
    std::printf("  %s\n", heading);
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i < shown)
            std::printf("    %-34s %7.2f MB\n", sorted[i].second.c_str(), Mb(sorted[i].first));
        else
            rest += sorted[i].first;
    }
    if (rest > 0) std::printf("    %-34s %7.2f MB\n", "(the others)", Mb(rest));
}

// Needs the process still running, because both its address space and the host's view of it are
// read live. PrivateRanges supplies labelled addresses, HostBreakdown turns them into resident
// bytes, and PrintLargest prints the two tables.
void Breakdown(const char* label, const Started& started, const std::wstring& marker, const std::wstring& folder) {
    const std::vector<Range> ranges = PrivateRanges(started.process.Get(), started.pid);
    std::map<std::string, double> files;
    std::map<std::string, double> labelled;
    double total = 0;
    if (!HostBreakdown(marker, ranges, folder, files, labelled, total)) {
        std::printf("  %s: no breakdown (the host's view of the process is not at hand)\n", label);
        return;
    }
    double filesTotal = 0;
    for (const auto& [name, bytes] : files)
        filesTotal += bytes;
    double labelledTotal = 0;
    for (const auto& [name, bytes] : labelled)
        labelledTotal += bytes;
    std::printf("  %s: resident %.1f MB as the host counts it: %.1f MB of mapped files, %.1f MB anonymous\n", label,
                Mb(total), Mb(filesTotal), Mb(total - filesTotal));
    PrintLargest("by module (mapped files):", files, 60);
    // What is left of the anonymous memory once the labelled ranges are taken off: 100 MB in total
    // with 60 in files and 35 labelled leaves 5. The sum of the labels can come out larger, as
    // pages are rounded outwards and read after the total, so the result is held at zero.
    labelled["outside the program's own allocations (Wine's side)"] = std::max(0.0, total - filesTotal - labelledTotal);
    // The stacks in one line.
    double stacks = 0;
    double largest = 0;
    int threads = 0;
    for (auto it = labelled.begin(); it != labelled.end();) {
        // True for names that do not begin with "stack ". Those are stepped over; for a stack,
        // erase itself returns the next entry, so the iterator is not advanced twice.
        if (it->first.rfind("stack ", 0) != 0) {
            ++it;
            continue;
        }
        stacks += it->second;
        largest = std::max(largest, it->second);
        ++threads;
        it = labelled.erase(it);
    }
    char line[96];
    std::snprintf(line, sizeof(line), "thread stacks (%d threads, largest %.2f MB)", threads, Mb(largest));
    // Put in only after the loop, so the walk over the map does not meet it.
    labelled[line] = stacks;
    PrintLargest("by heap and image (anonymous memory):", labelled, 10);
}

void Run() {
    const korvtest::TempDir temp;
    const std::wstring data = temp / L"data";
    const std::wstring items = temp / L"items";
    bool ok = korv::EnsureDirectory(data) && korv::EnsureDirectory(items);
    korv::Config config;
    config.wizardDone = true;
    config.introShown = true;
    config.autostart = false;
    // ok is part of both loop conditions, so the first file that cannot be written ends the setup
    // and the check below gives up before any program starts.
    for (int a = 0; a < 3 && ok; ++a) {
        korv::AreaTab tab;
        tab.title = L"Tab";
        for (int i = 0; i < 12 && ok; ++i) {
            const std::wstring path = items + L"\\Datei " + std::to_wstring(a) + L"-" + std::to_wstring(i) + L".txt";
            ok = korv::WriteFileAtomic(path, L"x");
            tab.items.push_back(path);
        }
        // Areas are 280 wide at steps of 300, so they stand side by side with a gap of 20: 60 to
        // 340, 360 to 640 and 660 to 940.
        const RECT r{60 + 300 * a, 60, 340 + 300 * a, 400};
        config.areas.push_back(
            korvbench::AreaRecord(L"area-" + std::to_wstring(a + 1), L"Bereich " + std::to_wstring(a + 1), r, tab));
    }
    // Called before Save, so that what it adds reaches the file too.
    config.EnsureDefaultProfile();
    ok = ok && config.Save(data + L"\\config.json");
    if (!ok) {
        std::printf("cannot write the configuration\n");
        return;
    }
    const std::wstring bench = ExeDir();
    const Program korvala{"Korvala", korv::ParentDirOf(bench) + L"\\Korvala.exe", L"KorvArea", 3};
    const Program bare{"bare Win32 program", bench + L"\\korv_bare_window.exe", L"KorvBareWindow", 1};
    // Start passes no environment of its own, so the children inherit this one. It has to be set
    // before the first start and is removed again on both ways out below.
    SetEnvironmentVariableW(L"KORV_DATA_DIR", data.c_str());

    // The huge time gives way to the first measured one; for the memory, zero marks that nothing
    // has been measured yet.
    double bestTime[2] = {1e30, 1e30};
    SIZE_T bestSet[2] = {0, 0};
    const Program* programs[2] = {&korvala, &bare};
    for (int round = 0; round < kRounds; ++round) {
        // The two programs take turns within a round, so a slow spell of the machine does not fall
        // on one of them alone.
        for (int p = 0; p < 2; ++p) {
            // Different for each start, so the host finds this very process: the last number runs
            // from 0 to 5, with round 1 giving 2 for Korvala and 3 for the bare program. The
            // process id keeps two bench runs apart.
            const std::wstring marker =
                L"--bench-start-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(round * 2 + p);
            Started started;
            if (!Start(*programs[p], marker, started)) {
                std::printf("%s did not start or show its windows\n", programs[p]->label);
                // The process may still be running without its windows, so it is ended here as
                // well.
                End(started);
                SetEnvironmentVariableW(L"KORV_DATA_DIR", nullptr);
                return;
            }
            // The smallest value is the one least disturbed by other load. Time and memory are
            // kept separately and may come from different rounds.
            bestTime[p] = std::min(bestTime[p], started.seconds);
            if (bestSet[p] == 0 || started.workingSet < bestSet[p]) bestSet[p] = started.workingSet;
            // Only in the last round and after the figures are taken, so the extra reading does
            // not affect them, but before End, while the process still exists.
            if (round == kRounds - 1) Breakdown(programs[p]->label, started, marker, temp.Path());
            End(started);
        }
    }
    SetEnvironmentVariableW(L"KORV_DATA_DIR", nullptr);
    std::printf("best of %d starts each, three items areas of 12 items\n", kRounds);
    // The divisor is at least 1, so a working set that could not be read does not lead to a
    // division by zero. The goals are printed for comparison only; missing them does not fail the
    // run.
    std::printf("working set after start: Korvala %.1f MB, bare Win32 program %.1f MB: %.2fx (goal %.1fx)\n",
                Mb(static_cast<double>(bestSet[0])), Mb(static_cast<double>(bestSet[1])),
                static_cast<double>(bestSet[0]) / std::max<double>(1, bestSet[1]), kMemoryGoal);
    std::printf("time until the windows show: Korvala %.0f ms, bare Win32 program %.0f ms: %.2fx (goal %.1fx)\n",
                bestTime[0] * 1000, bestTime[1] * 1000, bestTime[0] / bestTime[1], kTimeGoal);
}

}  // namespace

static korvbench::Register reg(L"start", &Run);
