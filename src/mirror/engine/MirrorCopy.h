// The mirror's copy of one file: a chunked loop of its own, so that stop,
// pause and pacing act between chunks on every system (the system's copy
// routine calls back on some systems only). The copy is written under a
// partial name beside its target, never over the target itself.
#pragma once

#include "mirror/engine/MirrorControl.h"

#include "fw/Seam.h"
#include "fw/Win32.h"

#include <cstdint>
#include <functional>
#include <string>

namespace korv {

// The copy reads and writes this much at a time; stop, pause and pacing act
// between two such chunks.
constexpr uint32_t kCopyChunkBytes = 4 * 1048576;
// Files of this size and more are copied without the system's file cache.
constexpr uint64_t kUnbufferedCopyFrom = 67108864;

// The pacing of one copy attempt: its own clock starts with it.
struct CopyPacing {
    MirrorControl* control = nullptr;  // may be absent
    uint64_t bytesPerSec = 0;          // 0 = unlimited
    uint64_t startTick = 0;            // fw::TickCount() when the attempt started
};

// Between two chunks, with the bytes transferred so far: waits while paused,
// then sleeps (in steps of at most 25 ms, 15 ms ahead tolerated) until the
// transfer is no faster than the pacing allows. False when a stop is
// requested.
bool MirrorCopyProgress(const CopyPacing& pacing, uint64_t transferred);

bool UsesUnbufferedCopy(uint64_t size);

// The name a copy to `target` is written under until it is complete: the
// target plus kPartialSuffix, the last component cut so that it stays a
// valid name; IsPartialCopyName (mirror/model/MirrorNames.h) knows it.
std::wstring PartialCopyPath(const std::wstring& target);

// Removes a partial file, whatever its attributes.
void RemovePartialCopy(const std::wstring& partial);

// An entry that appeared where the plan had none (a copy would overwrite it).
constexpr uint32_t kEntryAppearedError = ERROR_FILE_EXISTS;
// An entry no longer as planned: another size or time, or gone.
constexpr uint32_t kEntryChangedError = ERROR_FILE_INVALID;
// The copy on the disk holds another number of bytes than were read.
constexpr uint32_t kCopyIncompleteError = ERROR_WRITE_FAULT;

// Copies the contents of `from` into a new file `to` (an old file of that
// name goes first), flushes it and gives it the source's creation, access and
// write times and its attributes. `plannedSize` chooses unbuffered transfer.
// Once written, the copy must hold exactly the bytes read, and they must be
// all the source held: its size and write time by its path are still those it
// had when it was opened (a file put in its place meanwhile is another one).
// 0 on success; ERROR_REQUEST_ABORTED when a stop was requested;
// kCopyIncompleteError or kEntryChangedError when the checks fail; else the
// Win32 code. On failure `to` is removed.
uint32_t CopyFileChunked(const std::wstring& from, const std::wstring& to, uint64_t plannedSize,
                         const CopyPacing& pacing);

// Tests look at a copy between its chunks: called with the bytes written.
using MirrorCopyChunkSeam = fw::Seam<std::function<void(uint64_t written)>, struct MirrorCopyChunkTag>;
// Tests play a file system that stores other bytes than it was given: called
// with the copy's open handle once every chunk is written and flushed.
using MirrorCopyWrittenSeam = fw::Seam<std::function<void(HANDLE copy)>, struct MirrorCopyWrittenTag>;

}  // namespace korv
