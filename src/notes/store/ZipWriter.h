// A ZIP archive of stored (uncompressed) entries, written in one pass: local
// header and data per entry, then the central directory and the end record.
// The archive is written under a temporary name beside its path and takes
// that path only once it is complete, so a failed archive leaves no file and
// replaces none. No compression, no encryption, no ZIP64.
#pragma once

#include "fw/Seam.h"
#include "fw/UniqueHandle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

// The standard reflected CRC-32 of ZIP; `crc` continues an earlier value.
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);

// Whether an entry still fits the format's 32-bit offsets and sizes when it
// starts at `offset`, with the central directory so far `directorySize` long.
bool ZipEntryFits(uint64_t offset, uint64_t directorySize, size_t nameBytes, uint64_t dataBytes);

class ZipWriter {
public:
    // The end record counts entries in 16 bits.
    static constexpr size_t kMaxEntries = 0xFFFF;

    ZipWriter() = default;
    // An archive that was not finished is closed and removed.
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool Open(const std::wstring& path);
    // time: seconds since 1970, stored as local DOS time. False when the entry
    // was not written: refused (counted by LeftOut) or a write failed.
    bool AddEntry(const std::wstring& name, std::string_view data, int64_t time);
    // True when the archive is complete, flushed and in place at its path.
    bool Finish();
    // Entries refused for their name, their size or the entry count; the
    // archive can still be finished without them.
    size_t LeftOut() const { return m_leftOut; }

private:
    struct Entry {
        std::string name;  // UTF-8, '/' separators
        uint32_t crc = 0;
        uint32_t size = 0;
        uint32_t offset = 0;
        uint16_t dosTime = 0;
        uint16_t dosDate = 0;
    };

    bool Write(const void* bytes, size_t size);
    void Abandon();

    fw::UniqueHandle m_file;
    std::wstring m_path;
    std::wstring m_tmp;
    std::vector<Entry> m_entries;
    uint64_t m_offset = 0;  // bytes written so far, failed attempts included
    uint64_t m_directorySize = 0;
    size_t m_leftOut = 0;
    bool m_failed = false;
};

// An entry name that an unpacker would place outside its folder: a ".."
// segment, a leading '/' or '\', or a drive letter.
bool IsUnsafeZipEntryName(const std::wstring& name);

// Tests put a failing disk in place of WriteFile for the archive's writes.
using ZipFileWriteSeam =
    fw::Seam<std::function<bool(HANDLE file, const void* bytes, DWORD size, DWORD* written)>, struct ZipFileWriteTag>;

}  // namespace korv
