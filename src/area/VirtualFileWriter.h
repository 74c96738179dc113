// Writes the content of a dropped virtual file into a new file, keeping it
// only when complete, and marks it as coming from the Internet zone so that
// opening it gets the system's check.
#pragma once

#include "fw/Seam.h"
#include "fw/Win32.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace korv {

// Fills up to `capacity` bytes; false on a failed read; 0 bytes at the end.
using ChunkReader = std::function<bool(void* buffer, ULONG capacity, ULONG& got)>;

// A reader over a memory block, cut to `size`.
ChunkReader MemoryChunkReader(const void* block, size_t size);
// A reader over a stream (IStream*), which the caller keeps alive.
ChunkReader StreamChunkReader(void* stream);

// Creates the file (failing when it exists) and copies the content in
// chunks. When `expected` is given, exactly that many bytes must arrive.
// On a failed read, a short content or a short write the partial file is
// removed and the result is false.
bool WriteCompleteFile(const std::wstring& path, const ChunkReader& read, const uint64_t* expected);

// A dropped virtual file written into the folder under its sanitised,
// numbered name and marked as from the Internet zone; empty when not taken.
std::wstring WriteVirtualFile(const std::wstring& folder, const std::wstring& name, const ChunkReader& read,
                              const uint64_t* expected);

// Marks a written file as downloaded (Zone.Identifier, zone 3). Tests replace
// the marker: under Wine a stream name becomes a stray file.
void MarkInternetZone(const std::wstring& path);

using ZoneMarkSeam = fw::Seam<std::function<void(const std::wstring& path)>, struct ZoneMarkTag>;

}  // namespace korv
