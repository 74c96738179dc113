/*
 * Copies a file in chunks to a partial name and reports success only once the copy is whole.
 * CopyFileChunked opens the source, clears an old partial file and loops over read, pad and write,
 * calling MirrorCopyProgress before each read to keep the pace and honour pause and stop. Then
 * come the cut to the true length, the flush, the checks of both files, and the times and
 * attributes. Until Keep is called, PartialGuard deletes the partial file on the way out; renaming
 * a finished one is left to the caller.
 */
#include "mirror/engine/MirrorCopy.h"

#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"

#include "core/FileUtil.h"
#include "fw/ClockSeam.h"
#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace korv {

namespace {

// Unbuffered writes take whole sectors from sector-aligned memory; the
// buffer is page-aligned, and the last chunk is padded to this and cut back.
constexpr DWORD kSectorBytes = 4096;
constexpr uint64_t kPacingSlackMs = 15;
// The longest single sleep, so that a pause or stop is noticed soon even when the copy is far
// ahead of its pace.
constexpr uint64_t kPacingStepMs = 25;
constexpr size_t kMaxNameLength = 255;
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

struct VirtualFreer {
    void operator()(void* p) const { VirtualFree(p, 0, MEM_RELEASE); }
};

size_t SuffixLength() { return std::char_traits<wchar_t>::length(kPartialSuffix); }

// Removes the partial file unless the copy got through.
class PartialGuard {
public:
    explicit PartialGuard(const std::wstring& path) : m_path(path) {}
    ~PartialGuard() {
        // The handle was opened without sharing, so the file cannot be deleted before it is
        // closed.
        m_handle.Reset();
        if (!m_kept) RemovePartialCopy(m_path);
    }
    PartialGuard(const PartialGuard&) = delete;
    PartialGuard& operator=(const PartialGuard&) = delete;

    fw::UniqueHandle& Handle() { return m_handle; }
    void Keep() { m_kept = true; }

private:
    std::wstring m_path;
    fw::UniqueHandle m_handle;
    bool m_kept = false;
};

// A failure must not come back as 0, which CopyFileChunked's callers read as success.
uint32_t LastErrorOr(DWORD fallback) {
    const DWORD code = GetLastError();
    return code ? code : fallback;
}

}  // namespace

bool MirrorCopyProgress(const CopyPacing& pacing, uint64_t transferred) {
    if (!WaitWhilePaused(pacing.control)) return false;
    if (pacing.bytesPerSec == 0 || transferred == 0) return true;
    // The time the bytes so far should have taken since startTick: 1,000,000 bytes at 2,000,000
    // per second give 500 ms. At 400 ms elapsed it sleeps a full 25 ms step, at 480 ms the
    // remaining 20, and from 485 ms on the slack lets it return.
    const uint64_t targetMs = transferred * 1000 / pacing.bytesPerSec;
    for (;;) {
        const uint64_t elapsed = fw::TickCount() - pacing.startTick;
        if (elapsed + kPacingSlackMs >= targetMs) return true;
        MirrorSleep(static_cast<unsigned>(std::min(targetMs - elapsed, kPacingStepMs)));
        if (!WaitWhilePaused(pacing.control)) return false;
    }
}

bool UsesUnbufferedCopy(uint64_t size) { return size >= kUnbufferedCopyFrom; }

std::wstring PartialCopyPath(const std::wstring& target) {
    const size_t sep = target.find_last_of(L"\\/");
    const size_t nameStart = sep == std::wstring::npos ? 0 : sep + 1;
    const size_t nameLength = target.size() - nameStart;
    // Shortens the name, not the folder part, so that name and suffix fit in 255 characters. With
    // a suffix of 10, say, a 250-character name would be cut to 245.
    const size_t room = kMaxNameLength - SuffixLength();
    std::wstring out = nameLength > room ? target.substr(0, nameStart + room) : target;
    return out + kPartialSuffix;
}

void RemovePartialCopy(const std::wstring& partial) {
    // DeleteFileW refuses a read-only file, so the attribute has to go first.
    ClearReadOnlySystem(partial);
    DeleteFileW(LongPathForm(partial).c_str());
}

uint32_t CopyFileChunked(const std::wstring& from, const std::wstring& to, uint64_t plannedSize,
                         const CopyPacing& pacing) {
    // Chosen from the planned size, before the source is open; the real size is read below and
    // compared at the end.
    const bool unbuffered = UsesUnbufferedCopy(plannedSize);
    // Others may read the source meanwhile, not write it: a file being
    // written is a sharing violation, which the caller retries.
    fw::UniqueHandle source(
        CreateFileW(LongPathForm(from).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | (unbuffered ? FILE_FLAG_NO_BUFFERING : 0), nullptr));
    if (!source) return LastErrorOr(ERROR_OPEN_FAILED);
    FILE_BASIC_INFO basic{};
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(source.Get(), FileBasicInfo, &basic, sizeof(basic)) ||
        !GetFileInformationByHandleEx(source.Get(), FileStandardInfo, &standard, sizeof(standard))) {
        return LastErrorOr(ERROR_READ_FAULT);
    }
    const uint64_t sourceSize = static_cast<uint64_t>(standard.EndOfFile.QuadPart);
    const uint64_t sourceTime = static_cast<uint64_t>(basic.LastWriteTime.QuadPart);

    // A partial file left by a crash goes first: created anew it could keep
    // the attributes that block a replacement.
    RemovePartialCopy(to);
    // From here on each early return deletes the partial file. The guard exists before the open,
    // so a failed open is covered too.
    PartialGuard partial(to);
    partial.Handle().Reset(
        CreateFileW(LongPathForm(to).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL |
                        (unbuffered ? FILE_FLAG_NO_BUFFERING | FILE_FLAG_WRITE_THROUGH : FILE_FLAG_SEQUENTIAL_SCAN),
                    nullptr));
    const HANDLE out = partial.Handle().Get();
    if (!partial.Handle()) return LastErrorOr(ERROR_CANNOT_MAKE);

    std::unique_ptr<void, VirtualFreer> memory(
        VirtualAlloc(nullptr, kCopyChunkBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!memory) return ERROR_NOT_ENOUGH_MEMORY;
    auto* buffer = static_cast<unsigned char*>(memory.get());
    const auto& chunkHook = MirrorCopyChunkSeam::Current();
    uint64_t done = 0;
    for (;;) {
        // On the first round `done` is 0, so this checks only pause and stop; pacing starts with
        // the second.
        if (!MirrorCopyProgress(pacing, done)) return ERROR_REQUEST_ABORTED;
        DWORD got = 0;
        if (!ReadFile(source.Get(), buffer, kCopyChunkBytes, &got, nullptr)) return LastErrorOr(ERROR_READ_FAULT);
        if (got == 0) break;
        DWORD length = got;
        if (unbuffered && got % kSectorBytes) {
            // Rounds up to whole sectors: a last read of 5000 bytes is written as 8192, with 3192
            // zeros after the data. `done` still grows by 5000, so it stays the true length.
            length = (got / kSectorBytes + 1) * kSectorBytes;
            // Clears what an earlier chunk left in the buffer, so the padding holds no old data.
            std::memset(buffer + got, 0, length - got);
        }
        DWORD written = 0;
        if (!WriteFile(out, buffer, length, &written, nullptr) || written != length)
            return LastErrorOr(ERROR_WRITE_FAULT);
        done += got;
        if (chunkHook) chunkHook(done);
        // Only the end of the file reads short without buffering; the padding
        // written past it is cut off below.
        if (unbuffered && got < kCopyChunkBytes) break;
    }
    // The 5000-byte file above is 8192 bytes long until this sets its end; the size check further
    // down relies on it.
    if (unbuffered) {
        FILE_END_OF_FILE_INFO end{};
        end.EndOfFile.QuadPart = static_cast<LONGLONG>(done);
        if (!SetFileInformationByHandle(out, FileEndOfFileInfo, &end, sizeof(end)))
            return LastErrorOr(ERROR_WRITE_FAULT);
    }
    // Brings out write errors the cache has held back while the guard can still discard the file.
    if (!FlushFileBuffers(out)) return LastErrorOr(ERROR_WRITE_FAULT);
    if (const auto& writtenHook = MirrorCopyWrittenSeam::Current()) writtenHook(out);
    // Without hashing, this is what tells a whole copy from a short one before
    // it takes the target's name.
    FILE_STANDARD_INFO written{};
    if (!GetFileInformationByHandleEx(out, FileStandardInfo, &written, sizeof(written)))
        return LastErrorOr(ERROR_WRITE_FAULT);
    if (static_cast<uint64_t>(written.EndOfFile.QuadPart) != done) return kCopyIncompleteError;
    // The source handle keeps writers out but permits renaming and deletion, so another file may
    // have taken the name meanwhile. The path is therefore looked up afresh and must still show
    // the size and write time read at the start.
    const MirrorEntry now = MirrorFileInfo(from);
    if (done != sourceSize || !now.exists || now.isFolder || now.size != sourceSize || now.writeTime != sourceTime)
        return kEntryChangedError;
    // The times decide whether the next pass copies again.
    basic.ChangeTime.QuadPart = 0;
    basic.FileAttributes &= kKeptAttributes;
    // Zero would mean "leave the attributes alone" to the call below, so a file with none of the
    // kept ones gets NORMAL explicitly.
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    // Comes after the last write and the cut, since either would move the write time again.
    if (!SetFileInformationByHandle(out, FileBasicInfo, &basic, sizeof(basic))) return LastErrorOr(ERROR_WRITE_FAULT);
    partial.Handle().Reset();
    partial.Keep();
    return 0;
}

}  // namespace korv
