// The blocks that drag sources put on their data objects, built for tests and
// for the helper programs that play other programs' drags.
#pragma once

#include "fw/DataObject.h"
#include "fw/Win32.h"

#include <shlobj.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace korvtest {

inline void AppendText(std::vector<uint8_t>& bytes, const std::wstring& text) {
    const size_t at = bytes.size();
    bytes.resize(at + (text.size() + 1) * sizeof(wchar_t), 0);
    std::memcpy(bytes.data() + at, text.c_str(), text.size() * sizeof(wchar_t));
}

// A wide DROPFILES block.
inline std::vector<uint8_t> FileListBlock(const std::vector<std::wstring>& paths) {
    std::vector<uint8_t> bytes(20, 0);
    bytes[0] = 20;
    bytes[16] = 1;
    for (const std::wstring& p : paths)
        AppendText(bytes, p);
    bytes.resize(bytes.size() + 2, 0);
    return bytes;
}

// A "Shell IDList Array" of absolute ID lists below the desktop (whose ID
// list is empty); none gives the empty array.
inline std::vector<uint8_t> IdListBlock(const std::vector<PCIDLIST_ABSOLUTE>& items) {
    const uint32_t count = static_cast<uint32_t>(items.size());
    std::vector<uint8_t> bytes(4 + 4 * (count + 1), 0);
    std::memcpy(bytes.data(), &count, 4);
    auto put = [&](size_t slot, const void* list, size_t size) {
        const uint32_t offset = static_cast<uint32_t>(bytes.size());
        std::memcpy(bytes.data() + 4 + 4 * slot, &offset, 4);
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(list), static_cast<const uint8_t*>(list) + size);
    };
    const uint16_t empty = 0;
    put(0, &empty, sizeof empty);
    for (size_t i = 0; i < items.size(); ++i)
        put(i + 1, items[i], ILGetSize(items[i]));
    return bytes;
}

struct VirtualFile {
    std::wstring name;
    std::string content;
    DWORD tymed = TYMED_ISTREAM;
    bool withSize = true;
    uint64_t size = UINT64_MAX;  // the descriptor's size; UINT64_MAX: the content's
};

inline std::vector<uint8_t> FileGroupBlock(const std::vector<VirtualFile>& files) {
    const uint32_t count = static_cast<uint32_t>(files.size());
    std::vector<uint8_t> bytes(4 + files.size() * sizeof(FILEDESCRIPTORW), 0);
    std::memcpy(bytes.data(), &count, 4);
    for (size_t i = 0; i < files.size(); ++i) {
        FILEDESCRIPTORW d{};
        const uint64_t size = files[i].size == UINT64_MAX ? files[i].content.size() : files[i].size;
        if (files[i].withSize) {
            d.dwFlags = FD_FILESIZE;
            d.nFileSizeLow = static_cast<DWORD>(size);
            d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        }
        wcsncpy(d.cFileName, files[i].name.c_str(), MAX_PATH - 1);
        std::memcpy(bytes.data() + 4 + i * sizeof d, &d, sizeof d);
    }
    return bytes;
}

// Descriptors and contents of virtual files on a data object.
inline void PutVirtualFiles(fw::DataObject& data, const std::vector<VirtualFile>& files) {
    data.SetBytes(fw::RegisteredFormat(L"FileGroupDescriptorW"), FileGroupBlock(files));
    const CLIPFORMAT contents = fw::RegisteredFormat(L"FileContents");
    for (size_t i = 0; i < files.size(); ++i)
        data.SetBytes(contents, std::vector<uint8_t>(files[i].content.begin(), files[i].content.end()), files[i].tymed,
                      static_cast<LONG>(i));
}

inline std::vector<uint8_t> AreaSourceBlock(const std::wstring& id) {
    std::vector<uint8_t> bytes;
    AppendText(bytes, id);
    return bytes;
}

}  // namespace korvtest
