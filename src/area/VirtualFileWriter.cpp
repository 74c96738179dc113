/*
 * Copies content from a chunk reader into a newly created file and deletes the file again unless
 * all of it arrived. WriteVirtualFile builds a usable path, lets WriteCompleteFile pull the chunks
 * and marks the file once it is complete. The readers hide whether the bytes come from memory or
 * from a stream; neither owns its source, which must outlive the reader.
 */
#include "area/VirtualFileWriter.h"

#include "core/FileUtil.h"
#include "core/SafeFileName.h"
#include "fw/UniqueHandle.h"

#include <objidl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace korv {

namespace {

constexpr ULONG kChunkBytes = 64 * 1024;

void WriteZoneIdentifier(const std::wstring& path) {
    static const char kZone[] = "[ZoneTransfer]\r\nZoneId=3\r\n";
    // The colon names an alternate data stream, so the file's own content stays as it is.
    fw::UniqueHandle stream(CreateFileW((path + L":Zone.Identifier").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!stream) return;
    DWORD written = 0;
    WriteFile(stream.Get(), kZone, sizeof kZone - 1, &written, nullptr);
}

}  // namespace

ChunkReader MemoryChunkReader(const void* block, size_t size) {
    // Shared, because a std::function may be copied: the copies then go on from one common
    // position instead of each starting over.
    auto offset = std::make_shared<size_t>(0);
    return [block, size, offset](void* buffer, ULONG capacity, ULONG& got) {
        // A block of 100000 bytes read in chunks of 65536 gives 65536, 34464 and then 0, which is
        // the end.
        const size_t n = std::min<size_t>(capacity, size - *offset);
        if (n) std::memcpy(buffer, static_cast<const uint8_t*>(block) + *offset, n);
        *offset += n;
        got = static_cast<ULONG>(n);
        return true;
    };
}

ChunkReader StreamChunkReader(void* stream) {
    return [stream](void* buffer, ULONG capacity, ULONG& got) {
        got = 0;
        const HRESULT hr = static_cast<IStream*>(stream)->Read(buffer, capacity, &got);
        // S_FALSE, which a stream may return for a short read, counts as success; the end shows in
        // got being 0.
        return SUCCEEDED(hr);
    };
}

bool WriteCompleteFile(const std::wstring& path, const ChunkReader& read, const uint64_t* expected) {
    fw::UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Returns without deleting: the path may belong to a file that was there before.
    if (!file) return false;
    std::vector<uint8_t> buffer(kChunkBytes);
    uint64_t total = 0;
    bool ok = true;
    while (ok) {
        ULONG want = kChunkBytes;
        // For 70000 expected bytes this asks for 65536, then 4464, then 0, which ends the loop. A
        // longer source is cut there, not refused.
        if (expected) want = static_cast<ULONG>(std::min<uint64_t>(kChunkBytes, *expected - total));
        if (want == 0) break;
        ULONG got = 0;
        if (!read(buffer.data(), want, got)) {
            ok = false;
            break;
        }
        if (got == 0) break;
        DWORD written = 0;
        ok = WriteFile(file.Get(), buffer.data(), got, &written, nullptr) && written == got;
        total += got;
    }
    if (expected && total != *expected) ok = false;
    if (ok && total == 0) ok = false;  // empty content is no file
    // The file was opened without sharing, so the deletion below would fail while the handle is
    // open.
    file.Reset();
    if (!ok) DeleteFileW(path.c_str());
    return ok;
}

std::wstring WriteVirtualFile(const std::wstring& folder, const std::wstring& name, const ChunkReader& read,
                              const uint64_t* expected) {
    if (folder.empty() || !EnsureDirectory(folder)) return {};
    const size_t dot = name.rfind(L'.');
    const std::wstring stem = dot == std::wstring::npos ? name : name.substr(0, dot);
    std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
    // The extension does not pass through SanitizeFileName, so it is cleaned here. wcschr also
    // finds the terminator, so a null character is replaced as well.
    for (wchar_t& ch : extension)
        if (wcschr(L"\\/:*?\"<>|", ch) || ch < 0x20) ch = L'_';
    // The system drops trailing dots and blanks when it creates the file: the
    // path handed on must be the file's.
    while (!extension.empty() && (extension.back() == L'.' || extension.back() == L' '))
        extension.pop_back();
    const std::wstring path = UniqueLinkPath(folder, SanitizeFileName(stem), extension);
    if (!WriteCompleteFile(path, read, expected)) return {};
    MarkInternetZone(path);
    return path;
}

void MarkInternetZone(const std::wstring& path) {
    const auto& marker = ZoneMarkSeam::Current();
    if (marker)
        marker(path);
    else
        WriteZoneIdentifier(path);
}

}  // namespace korv
