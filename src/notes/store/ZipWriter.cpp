/*
 * Writes a ZIP archive into a temporary file and moves it to its path at the end. The order is
 * Open, then AddEntry as often as needed, then Finish. AddEntry writes header and data at once and
 * remembers in m_entries what Finish needs for the central directory. m_offset is where the next
 * header goes and, at the end, where the directory starts. A failed write sets m_failed, which
 * blocks further writes, and Finish or the destructor then removes the temporary file.
 */
#include "notes/store/ZipWriter.h"

#include "core/FileUtil.h"
#include "core/LocalZone.h"

#include <algorithm>
#include <array>

namespace korv {

namespace {

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint16_t kVersion = 20;
constexpr uint16_t kUtf8NameFlag = 0x0800;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr uint64_t kMaxField = 0xFFFFFFFF;
constexpr uint64_t kMaxDataSize = 0xFFFFFFF0;
constexpr int64_t kDosEpoch = 315532800;  // 1980-01-01 00:00:00 UTC

// Built on first use and kept. Each entry is the remainder of one byte after eight shifts, lowest
// bit first, which lets Crc32 take a whole byte per step.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// One header or record of the archive, its fields little-endian.
class RecordBytes {
public:
    void U16(uint32_t v) {
        m_bytes += static_cast<char>(v & 0xFF);
        m_bytes += static_cast<char>((v >> 8) & 0xFF);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Text(const std::string& s) { m_bytes += s; }
    const std::string& Get() const { return m_bytes; }

private:
    std::string m_bytes;
};

struct DosStamp {
    uint16_t time = 0;
    uint16_t date = (1 << 5) | 1;  // 1980-01-01 00:00:00
};

DosStamp DosStampOf(int64_t seconds) {
    // Times below 1 count as not set. West of UTC the replacement falls into local 1979, and the
    // year check below then returns the default stamp.
    if (seconds < 1) seconds = kDosEpoch;
    SYSTEMTIME local{};
    DosStamp stamp;
    if (!LocalTimeOfSeconds(seconds, local) || local.wYear < 1980) return stamp;
    // Seven bits of year reach 2107; later times keep the last one there is.
    if (local.wYear > 2107) {
        stamp.date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        stamp.time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        return stamp;
    }
    // Seconds are stored in steps of two: 13:45:30 becomes 26624 + 1440 + 15 = 28079, and 13:45:31
    // gives the same.
    stamp.time = static_cast<uint16_t>(local.wHour * 2048 + local.wMinute * 32 + local.wSecond / 2);
    // 2024-03-15 becomes 44 * 512 + 3 * 32 + 15 = 22639.
    stamp.date = static_cast<uint16_t>((local.wYear - 1980) * 512 + local.wMonth * 32 + local.wDay);
    return stamp;
}

// From the flags to the extra field length: the part of the local header
// that the central record repeats.
template <class Entry>
void AppendSharedFields(RecordBytes& out, const Entry& e) {
    out.U16(kUtf8NameFlag);
    out.U16(0);  // stored
    out.U16(e.dosTime);
    out.U16(e.dosDate);
    out.U32(e.crc);
    // Written twice, as compressed and as plain size, which are equal for stored data.
    out.U32(e.size);
    out.U32(e.size);
    out.U16(static_cast<uint32_t>(e.name.size()));
    out.U16(0);  // extra field
}

bool SystemWrite(HANDLE file, const void* bytes, DWORD size, DWORD* written) {
    return WriteFile(file, bytes, size, written, nullptr) != FALSE;
}

}  // namespace

uint32_t Crc32(std::string_view bytes, uint32_t crc) {
    const auto& table = CrcTable();
    // Undoes the inversion at the end of an earlier call, so a long input can be fed in pieces; no
    // bytes return crc unchanged.
    uint32_t c = ~crc;
    for (const char ch : bytes)
        c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return ~c;
}

bool ZipEntryFits(uint64_t offset, uint64_t directorySize, size_t nameBytes, uint64_t dataBytes) {
    // Bounding each number first keeps the 64-bit sum below from wrapping.
    if (nameBytes > 0xFFFF || dataBytes > kMaxDataSize || offset > kMaxDataSize) return false;
    // The entry's end is where the next header or the central directory starts,
    // and the directory's start and size are 32-bit fields of the end record.
    const uint64_t end = offset + kLocalHeaderSize + nameBytes + dataBytes;
    return end <= kMaxField && directorySize + kCentralHeaderSize + nameBytes <= kMaxField;
}

bool IsUnsafeZipEntryName(const std::wstring& name) {
    if (name.empty() || name[0] == L'/' || name[0] == L'\\') return true;
    const bool letter = (name[0] >= L'A' && name[0] <= L'Z') || (name[0] >= L'a' && name[0] <= L'z');
    if (name.size() >= 2 && letter && name[1] == L':') return true;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of(L"/\\", start);
        if (end == std::wstring::npos) end = name.size();
        // Only a whole segment counts: "a/../b" is refused, "a..b" is not. The loop also visits
        // the segment after the last separator, so "a/.." is caught.
        if (name.compare(start, end - start, L"..") == 0) return true;
        start = end + 1;
    }
    return false;
}

ZipWriter::~ZipWriter() { Abandon(); }

void ZipWriter::Abandon() {
    // After a successful Finish the handle is no longer valid, so the destructor deletes nothing.
    if (!m_file.IsValid()) return;
    // Closed before the deletion, so that this handle cannot stand in its way.
    m_file.Reset();
    DeleteFileW(m_tmp.c_str());
}

bool ZipWriter::Open(const std::wstring& path) {
    // An archive in progress is not replaced; after Finish the same object can be opened again,
    // with its counters reset.
    if (m_file.IsValid()) return false;
    m_path = path;
    m_entries.clear();
    m_offset = 0;
    m_directorySize = 0;
    m_leftOut = 0;
    m_failed = false;
    EnsureDirectory(ParentDirOf(path));
    m_file = CreateFreshTemporary(path, m_tmp);
    return m_file.IsValid();
}

bool ZipWriter::Write(const void* bytes, size_t size) {
    if (!m_file.IsValid() || m_failed) return false;
    // Advanced before the write, so after a failure it no longer tells the real position; m_failed
    // keeps it from being used again.
    m_offset += size;
    const auto& seam = ZipFileWriteSeam::Current();
    const auto* p = static_cast<const char*>(bytes);
    while (size > 0) {
        // WriteFile takes a 32-bit size, so data goes out in pieces of at most 1 GiB: 2.5 GiB
        // takes three calls.
        const DWORD want = static_cast<DWORD>(std::min<size_t>(size, 0x40000000));
        DWORD written = 0;
        const bool ok = seam ? seam(m_file.Get(), p, want, &written) : SystemWrite(m_file.Get(), p, want, &written);
        // A short write counts as a failure, as on a full disk.
        if (!ok || written != want) {
            m_failed = true;
            return false;
        }
        p += want;
        size -= want;
    }
    return true;
}

bool ZipWriter::AddEntry(const std::wstring& name, std::string_view data, int64_t time) {
    if (!m_file.IsValid() || m_failed) return false;
    // Separators are unified first, so that the check and the stored name see the same text.
    std::wstring slashed = name;
    for (wchar_t& c : slashed)
        if (c == L'\\') c = L'/';
    Entry e;
    e.name = WideToUtf8(slashed);
    if (m_entries.size() >= kMaxEntries || IsUnsafeZipEntryName(slashed) ||
        !ZipEntryFits(m_offset, m_directorySize, e.name.size(), data.size())) {
        // A refusal writes nothing and leaves m_failed alone, so further entries can follow.
        ++m_leftOut;
        return false;
    }
    // The local header stands before the data and carries the checksum, so it is computed over all
    // the data first.
    e.crc = Crc32(data);
    e.size = static_cast<uint32_t>(data.size());
    e.offset = static_cast<uint32_t>(m_offset);
    const DosStamp stamp = DosStampOf(time);
    e.dosTime = stamp.time;
    e.dosDate = stamp.date;

    RecordBytes header;
    header.U32(kLocalSignature);
    header.U16(kVersion);
    AppendSharedFields(header, e);
    header.Text(e.name);
    if (!Write(header.Get().data(), header.Get().size()) || !Write(data.data(), data.size())) return false;
    // Counts the record Finish will write for this entry: 46 bytes plus the name, so a name of 5
    // bytes adds 51. ZipEntryFits needs the sum for the next entry.
    m_directorySize += kCentralHeaderSize + e.name.size();
    m_entries.push_back(std::move(e));
    return true;
}

bool ZipWriter::Finish() {
    if (!m_file.IsValid()) return false;
    // Taken before the directory is written, since Write moves m_offset on.
    const uint64_t start = m_offset;
    RecordBytes directory;
    for (const Entry& e : m_entries) {
        directory.U32(kCentralSignature);
        directory.U16(kVersion);  // made by, on MS-DOS
        directory.U16(kVersion);
        AppendSharedFields(directory, e);
        directory.U16(0);  // comment
        directory.U16(0);  // disk number
        directory.U16(0);  // internal attributes
        directory.U32(0);  // external attributes
        directory.U32(e.offset);
        directory.Text(e.name);
    }
    RecordBytes end;
    end.U32(kEndSignature);
    end.U16(0);
    end.U16(0);
    // Entries on this disk, then entries in total; the same, as the archive is a single file.
    // AddEntry's limit of kMaxEntries keeps the count within 16 bits.
    end.U16(static_cast<uint32_t>(m_entries.size()));
    end.U16(static_cast<uint32_t>(m_entries.size()));
    end.U32(static_cast<uint32_t>(directory.Get().size()));
    end.U32(static_cast<uint32_t>(start));
    end.U16(0);
    // The results need no check here: a failure stays in m_failed, which makes the second write do
    // nothing and is tested below.
    Write(directory.Get().data(), directory.Get().size());
    Write(end.Get().data(), end.Get().size());
    // Flushed before the move, so that the final name is not given to data still waiting to reach
    // the disk.
    const bool written = !m_failed && FlushFileBuffers(m_file.Get());
    if (!written) {
        Abandon();
        return false;
    }
    // Closed before the temporary file is moved; from here on Abandon does nothing.
    m_file.Reset();
    return ReplaceWithTemporary(m_tmp, m_path);
}

}  // namespace korv
