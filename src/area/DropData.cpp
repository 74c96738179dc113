/*
 * Turns the raw bytes of drag data into paths, text, ID list pointers and file entries. Each
 * parser checks the block's size before it reads, answers a null block with an empty result and
 * drops what runs past the end. Numbers are copied out with memcpy because their offsets need not
 * be aligned. The ID list pairs point into the caller's block, so it must stay locked while they
 * are in use; the other results are copies.
 */
#include "area/DropData.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>

namespace korv {

namespace {

constexpr size_t kDropFilesHeader = 20;

uint32_t ReadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The length of the ID list at `offset` including its terminator, or 0 when it runs past the block.
size_t IdListLength(const uint8_t* base, size_t size, size_t offset) {
    size_t at = offset;
    while (true) {
        // Testing `at > size` first keeps `size - at` from wrapping around.
        if (at > size || size - at < 2) return 0;
        uint16_t cb;
        std::memcpy(&cb, base + at, sizeof cb);
        // With one item of cb 5 at the offset, the zero is found 5 bytes on and the length is 5 +
        // 2 = 7.
        if (cb == 0) return at + 2 - offset;
        // cb counts its own two bytes, so 1 cannot be a valid item size.
        if (cb < 2) return 0;
        at += cb;
    }
}

}  // namespace

std::vector<std::wstring> ParseDropFiles(const void* block, size_t size) {
    std::vector<std::wstring> paths;
    if (!block || size < kDropFilesHeader) return paths;
    const uint8_t* base = static_cast<const uint8_t*>(block);
    const size_t offset = ReadU32(base);
    const bool wide = ReadU32(base + 16) != 0;
    if (offset < kDropFilesHeader || offset > size) return paths;
    if (wide) {
        const size_t count = (size - offset) / sizeof(wchar_t);
        std::wstring text(count, L'\0');
        std::memcpy(text.data(), base + offset, count * sizeof(wchar_t));
        for (size_t at = 0; at < text.size();) {
            const size_t end = std::min(text.find(L'\0', at), text.size());
            // An empty name is the second NUL in a row, which ends the list.
            if (end == at) break;
            // A name cut off by the block's end is no path.
            if (end == text.size()) break;
            paths.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return paths;
    }
    const char* text = reinterpret_cast<const char*>(base + offset);
    const size_t length = size - offset;
    for (size_t at = 0; at < length;) {
        const void* nul = std::memchr(text + at, 0, length - at);
        // As in the wide list, a name without its NUL before the block's end is dropped.
        if (!nul || nul == text + at) break;
        const int n = static_cast<int>(static_cast<const char*>(nul) - (text + at));
        // The length n leaves out the NUL, so the result has none either and fits the string
        // exactly.
        const int wideLength = MultiByteToWideChar(CP_ACP, 0, text + at, n, nullptr, 0);
        std::wstring path(static_cast<size_t>(std::max(wideLength, 0)), L'\0');
        if (wideLength > 0) MultiByteToWideChar(CP_ACP, 0, text + at, n, path.data(), wideLength);
        paths.push_back(std::move(path));
        at += static_cast<size_t>(n) + 1;
    }
    return paths;
}

std::wstring ParseAreaSource(const void* block, size_t size) {
    if (!block) return {};
    const size_t count = size / sizeof(wchar_t);
    std::wstring text(count, L'\0');
    std::memcpy(text.data(), block, count * sizeof(wchar_t));
    const size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos) text.resize(nul);
    return text;
}

std::vector<IdListPair> ParseIdListArray(const void* block, size_t size) {
    std::vector<IdListPair> pairs;
    if (!block || size < sizeof(uint32_t)) return pairs;
    const uint8_t* base = static_cast<const uint8_t*>(block);
    const uint64_t count = ReadU32(base);
    // The table holds count + 1 offsets, the parent's first: a count of 2 needs 12 bytes after the
    // count itself. The 64-bit count keeps the + 1 from wrapping.
    if ((count + 1) * sizeof(uint32_t) > size - sizeof(uint32_t)) return pairs;
    const uint8_t* offsets = base + sizeof(uint32_t);
    const size_t parent = ReadU32(offsets);
    if (IdListLength(base, size, parent) == 0) return pairs;
    for (uint64_t i = 1; i <= count; ++i) {
        const size_t child = ReadU32(offsets + i * sizeof(uint32_t));
        // A bad child costs only itself, while a bad parent above leaves no pairs at all.
        if (IdListLength(base, size, child) == 0) continue;
        pairs.push_back(IdListPair{base + parent, base + child});
    }
    return pairs;
}

std::vector<VirtualFileEntry> ParseFileGroupDescriptor(const void* block, size_t size) {
    std::vector<VirtualFileEntry> entries;
    if (!block || size < sizeof(uint32_t)) return entries;
    const uint8_t* base = static_cast<const uint8_t*>(block);
    const uint64_t count = ReadU32(base);
    // The division rounds down, so a descriptor cut off by the block's end is not read.
    const size_t room = (size - sizeof(uint32_t)) / sizeof(FILEDESCRIPTORW);
    for (uint64_t i = 0; i < count && i < room; ++i) {
        FILEDESCRIPTORW d;
        std::memcpy(&d, base + sizeof(uint32_t) + i * sizeof(FILEDESCRIPTORW), sizeof d);
        VirtualFileEntry e;
        // A name that fills the whole array has no NUL, hence the bounded length.
        e.name.assign(d.cFileName, wcsnlen(d.cFileName, MAX_PATH));
        e.hasSize = (d.dwFlags & FD_FILESIZE) != 0;
        e.size = (static_cast<uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace korv
