/*
 * Joins the read and write rates of each physical disk with its model, bus, drive type and volume
 * space. Sample does nothing until Open has succeeded; it then rebuilds m_disks from the read
 * counter's instances and carries over what is known of a disk by its number. A disk not yet
 * queried makes it call RefreshVolumes, which asks the device once and adds up the space of its
 * drive letters. m_queried runs parallel to m_disks, so the two must change together. All system
 * access goes through the DiskPlatform.
 */
#include "widgets/disks/DiskMonitor.h"

#include "fw/Win32.h"

#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwctype>
#include <map>

namespace korv {

namespace {

constexpr wchar_t kReadCounterPath[] = L"\\PhysicalDisk(*)\\Disk Read Bytes/sec";
constexpr wchar_t kWriteCounterPath[] = L"\\PhysicalDisk(*)\\Disk Write Bytes/sec";
// The descriptor's fixed part, up to its raw-properties length.
constexpr size_t kDescriptorMinBytes = 40;
// Two four-byte fields, then the one-byte flag at offset 8, padded to 12.
constexpr size_t kSeekPenaltyMinBytes = 12;

// Gives 0 when the four bytes do not all lie in the buffer, which TextAt in turn takes as no text.
// The copy works at any alignment.
uint32_t ReadDword(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    if (offset + sizeof(value) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

// The ANSI text at the offset up to its zero or the buffer's end, without
// trailing blanks and zeros and then without leading blanks.
std::wstring TextAt(const std::vector<uint8_t>& bytes, uint32_t offset) {
    // A storage descriptor marks an absent string with offset 0.
    if (offset == 0 || offset >= bytes.size()) return {};
    const char* start = reinterpret_cast<const char*>(bytes.data()) + offset;
    const size_t room = bytes.size() - offset;
    // The search is bounded because the buffer may end before a zero is found.
    const size_t length = strnlen(start, room);
    std::wstring text;
    if (length > 0) {
        const int chars = MultiByteToWideChar(CP_ACP, 0, start, static_cast<int>(length), nullptr, 0);
        if (chars > 0) {
            text.resize(static_cast<size_t>(chars));
            MultiByteToWideChar(CP_ACP, 0, start, static_cast<int>(length), text.data(), chars);
        }
    }
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\0'))
        text.pop_back();
    const size_t first = text.find_first_not_of(L' ');
    return first == std::wstring::npos ? std::wstring() : text.substr(first);
}

using CounterValues = std::map<std::wstring, double>;

// Later items of a repeated name win.
bool ReadValues(DiskPlatform& platform, uintptr_t counter, CounterValues& values) {
    std::vector<CounterItem> items;
    if (!counter || !platform.ReadCounterArray(counter, items)) return false;
    for (const CounterItem& item : items)
        values[item.instance] = item.value;
    return true;
}

}  // namespace

// "0 C: D:" gives number 0 and letters "C: D:", and "3" gives no letters. "_Total" does not start
// with a digit and is refused, so the sum over all disks never shows up as a disk.
std::optional<DiskInstance> ParseDiskInstance(const std::wstring& name) {
    if (name.empty() || !std::iswdigit(name[0])) return std::nullopt;
    DiskInstance instance;
    size_t i = 0;
    for (; i < name.size() && std::iswdigit(name[i]); ++i)
        instance.number = std::min(instance.number * 10 + (name[i] - L'0'), 1'000'000'000);
    const size_t blank = name.find(L' ');
    if (blank != std::wstring::npos) instance.letters = name.substr(blank + 1);
    return instance;
}

// The numbers are the STORAGE_BUS_TYPE values of the Windows storage API. Virtual and file-backed
// virtual disks share one name; a type not listed gives an empty text.
std::wstring DiskBusName(int busType) {
    switch (busType) {
        case 1:
            return L"SCSI";
        case 3:
            return L"ATA";
        case 7:
            return L"USB";
        case 9:
            return L"iSCSI";
        case 10:
            return L"SAS";
        case 11:
            return L"SATA";
        case 12:
            return L"SD";
        case 13:
            return L"MMC";
        case 14:
        case 15:
            return L"virtuell";
        case 17:
            return L"NVMe";
        default:
            return {};
    }
}

std::wstring DiskModel(const std::wstring& vendor, const std::wstring& product) {
    // "ATA" in the vendor field names the interface and not a maker, so the product stands alone.
    if (vendor.empty() || vendor == L"ATA") return product;
    return vendor + L" " + product;
}

// A buffer shorter than the fixed part returns false and leaves model and bus untouched. Past that
// check a missing string or unknown bus only yields an empty text.
bool ReadDeviceDescriptor(const std::vector<uint8_t>& bytes, std::wstring& model, std::wstring& bus) {
    if (bytes.size() < kDescriptorMinBytes) return false;
    const std::wstring vendor = TextAt(bytes, ReadDword(bytes, offsetof(STORAGE_DEVICE_DESCRIPTOR, VendorIdOffset)));
    const std::wstring product = TextAt(bytes, ReadDword(bytes, offsetof(STORAGE_DEVICE_DESCRIPTOR, ProductIdOffset)));
    model = DiskModel(vendor, product);
    bus = DiskBusName(static_cast<int>(ReadDword(bytes, offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType))));
    return true;
}

// Gives 1 for a disk without seek penalty (solid state), 0 for one with it and -1 when the answer
// is too short to tell.
int SeekPenaltyState(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < kSeekPenaltyMinBytes) return -1;
    return bytes[offsetof(DEVICE_SEEK_PENALTY_DESCRIPTOR, IncursSeekPenalty)] ? 0 : 1;
}

DiskMonitor::DiskMonitor() : DiskMonitor(MakeDiskPlatform()) {}

DiskMonitor::DiskMonitor(std::unique_ptr<DiskPlatform> platform) : m_platform(std::move(platform)) {}

DiskMonitor::~DiskMonitor() { Close(); }

bool DiskMonitor::Open() {
    if (m_open) return true;
    if (!m_platform || !m_platform->OpenQuery()) return false;
    m_readCounter = m_platform->AddCounter(kReadCounterPath);
    m_writeCounter = m_readCounter ? m_platform->AddCounter(kWriteCounterPath) : 0;
    // Both counters or none: a half-built query is closed again, so that a later Open starts
    // afresh.
    if (!m_readCounter || !m_writeCounter) {
        m_platform->CloseQuery();
        m_readCounter = m_writeCounter = 0;
        return false;
    }
    m_open = true;
    // The first sample then has a collection to compare with.
    m_platform->Collect();
    return true;
}

void DiskMonitor::Sample() {
    // A failed collection, like an unreadable read counter below, keeps the last list as it was.
    if (!m_open || !m_platform->Collect()) return;
    CounterValues reads;
    if (!ReadValues(*m_platform, m_readCounter, reads)) return;
    CounterValues writes;
    // Without write values the disks still appear, each with a write rate of 0.
    if (!ReadValues(*m_platform, m_writeCounter, writes)) writes.clear();

    std::vector<DiskInfo> disks;
    std::vector<bool> queried;
    for (const auto& [name, value] : reads) {
        const std::optional<DiskInstance> instance = ParseDiskInstance(name);
        if (!instance) continue;
        DiskInfo disk;
        bool wasQueried = false;
        // Matched by number and not by name, as the name changes when a drive letter comes or
        // goes.
        const auto old = std::find_if(m_disks.begin(), m_disks.end(),
                                      [&](const DiskInfo& d) { return d.number == instance->number; });
        if (old != m_disks.end()) {
            // The copy keeps the model, bus, drive type and space; number, letters and rates are
            // overwritten below.
            disk = *old;
            wasQueried = m_queried[static_cast<size_t>(old - m_disks.begin())];
        }
        disk.number = instance->number;
        disk.letters = instance->letters;
        disk.readRate = value;
        const auto write = writes.find(name);
        disk.writeRate = write == writes.end() ? 0 : write->second;
        disks.push_back(std::move(disk));
        queried.push_back(wasQueried);
    }
    // Sorts indexes and not the disks, so that the disks and their queried flags can be moved in
    // the same order.
    std::vector<size_t> order(disks.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The map runs in text order, where "10 E:" comes before "2 D:"; sorting by number puts 2
    // first.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return disks[a].number < disks[b].number; });
    m_disks.clear();
    m_queried.clear();
    for (const size_t i : order) {
        m_disks.push_back(std::move(disks[i]));
        m_queried.push_back(queried[i]);
    }
    // RefreshVolumes sets all the flags, so later samples skip this until a new disk appears; the
    // space figures then change only when RefreshVolumes is called from elsewhere.
    if (std::find(m_queried.begin(), m_queried.end(), false) != m_queried.end()) RefreshVolumes();
}

void DiskMonitor::RefreshVolumes() {
    for (size_t i = 0; i < m_disks.size(); ++i) {
        DiskInfo& disk = m_disks[i];
        if (!m_queried[i]) {
            QueryDevice(disk);
            // Set whether or not the device answered, so one that refuses is not asked again at
            // each refresh.
            m_queried[i] = true;
        }
        uint64_t total = 0;
        uint64_t free = 0;
        size_t start = 0;
        // For "C: D:" the pieces are 0 to 2 and 3 to 5, then start is 6 and the loop ends. Empty
        // letters give one empty piece, which the test below drops.
        while (start <= disk.letters.size()) {
            size_t end = disk.letters.find(L' ', start);
            if (end == std::wstring::npos) end = disk.letters.size();
            const std::wstring piece = disk.letters.substr(start, end - start);
            if (piece.size() >= 2 && piece[1] == L':') {
                if (const std::optional<VolumeSpace> space = m_platform->Space(piece + L"\\")) {
                    total += space->total;
                    free += space->free;
                }
            }
            start = end + 1;
        }
        // Written even when no volume answered, so a disk that lost its letters falls back to 0.
        disk.total = total;
        disk.free = free;
    }
}

// The two answers are independent: a missing one leaves its fields as they were.
void DiskMonitor::QueryDevice(DiskInfo& disk) {
    DiskDeviceAnswer answer;
    if (!m_platform || !m_platform->QueryDevice(disk.number, answer)) return;
    if (answer.descriptor) ReadDeviceDescriptor(*answer.descriptor, disk.model, disk.bus);
    if (answer.seekPenalty) disk.ssd = SeekPenaltyState(*answer.seekPenalty);
}

// May run more than once, by a caller and then by the destructor; m_open keeps the query from
// being closed twice. Clearing the lists means that a reopened monitor queries each device again.
void DiskMonitor::Close() {
    if (m_open && m_platform) m_platform->CloseQuery();
    m_open = false;
    m_readCounter = m_writeCounter = 0;
    m_disks.clear();
    m_queried.clear();
}

}  // namespace korv
