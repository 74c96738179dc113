// The data blocks of a drag read within their sizes. No windows, no COM: the
// callers hand over the locked bytes of a medium.
#pragma once

#include "fw/Win32.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

// The paths of a DROPFILES block (wide or ANSI list); stops at the list's end
// or at the end of the block, whichever comes first.
std::vector<std::wstring> ParseDropFiles(const void* block, size_t size);
// The text of an area-source block up to its NUL or the block's end.
std::wstring ParseAreaSource(const void* block, size_t size);

// One absolute item of a "Shell IDList Array": the parent and the child ID
// list, both checked to end inside the block.
struct IdListPair {
    const uint8_t* parent = nullptr;
    const uint8_t* child = nullptr;
};
std::vector<IdListPair> ParseIdListArray(const void* block, size_t size);

struct VirtualFileEntry {
    std::wstring name;
    bool hasSize = false;
    uint64_t size = 0;
};
// The descriptors of a "FileGroupDescriptorW" block; the count is bounded by the block.
std::vector<VirtualFileEntry> ParseFileGroupDescriptor(const void* block, size_t size);

}  // namespace korv
