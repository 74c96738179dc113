// The mirror's copy of one file: a chunked loop of its own, so that stop,
// pause and pacing act between chunks on every system (the system's copy
// routine calls back on some systems only). The copy is written under a
// partial name beside its target, never over the target itself.
#pragma once

#include "mirror/engine/MirrorControl.h"

#include "fw/Seam.h"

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
// valid name.
std::wstring PartialCopyPath(const std::wstring& target);
// A name (or path) of that form; the walkers never mirror such an entry.
bool IsPartialCopyName(const std::wstring& name);

// Removes a partial file, whatever its attributes.
void RemovePartialCopy(const std::wstring& partial);

// Copies the contents of `from` into a new file `to` (an old file of that
// name goes first), flushes it and gives it the source's creation, access and
// write times and its attributes. `plannedSize` chooses unbuffered transfer.
// 0 on success; ERROR_REQUEST_ABORTED when a stop was requested; else the
// Win32 code. On failure `to` is removed.
uint32_t CopyFileChunked(const std::wstring& from, const std::wstring& to, uint64_t plannedSize,
                         const CopyPacing& pacing);

// Tests look at a copy between its chunks: called with the bytes written.
using MirrorCopyChunkSeam = fw::Seam<std::function<void(uint64_t written)>, struct MirrorCopyChunkTag>;

}  // namespace korv
