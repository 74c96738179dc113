/*
 * Turns a path into a volume serial number plus file id, and that identity into fixed-width text
 * and back. IdentityOf opens the path once and takes both the id and the final path from the same
 * handle, so the two describe the same object. IdentityText and ParseIdentityText share one
 * layout, and a change to one must be made in the other.
 */
#include "mirror/engine/FolderIdentity.h"

#include "mirror/engine/MirrorPath.h"

#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <cstring>

namespace korv {

namespace {

constexpr size_t kHexDigits = 16;

// "\\?\C:\x" as "C:\x" and "\\?\UNC\srv\share" as "\\srv\share".
std::wstring WithoutLongPrefix(const std::wstring& path) {
    // This test has to come first, since the UNC form also starts with the shorter prefix. Its 8
    // characters are dropped and the two leading backslashes put back.
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
    if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
    return path;
}

void AppendHex(std::wstring& out, uint64_t value) {
    // Goes from the highest four bits down to the lowest, so the result has 16 digits with leading
    // zeros: 0x2a ends in "2a" after fourteen zeros.
    for (int shift = 60; shift >= 0; shift -= 4)
        out += L"0123456789abcdef"[(value >> shift) & 0xf];
}

std::optional<uint64_t> ParseHex(std::wstring_view text) {
    // The exact length also keeps the shifts below from overflowing 64 bits.
    if (text.size() != kHexDigits) return std::nullopt;
    uint64_t value = 0;
    for (wchar_t c : text) {
        int digit = -1;
        // Upper-case digits fail as well, so an identity has just one accepted spelling.
        if (c >= L'0' && c <= L'9') digit = c - L'0';
        if (c >= L'a' && c <= L'f') digit = c - L'a' + 10;
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    return value;
}

}  // namespace

std::optional<FolderIdentity> IdentityOf(const std::wstring& path, std::wstring* finalPath) {
    if (finalPath) finalPath->clear();
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. Asking for attributes alone
    // and sharing everything keeps this handle out of the way of other users.
    fw::UniqueHandle h(CreateFileW(LongPathForm(path).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h) return std::nullopt;
    FolderIdentity id;
    FILE_ID_INFO info{};
    BY_HANDLE_FILE_INFORMATION basic{};
    if (GetFileInformationByHandleEx(h.Get(), FileIdInfo, &info, sizeof(info))) {
        id.volume = info.VolumeSerialNumber;
        std::memcpy(&id.low, info.FileId.Identifier, sizeof(id.low));
        std::memcpy(&id.high, info.FileId.Identifier + sizeof(id.low), sizeof(id.high));
    } else if (GetFileInformationByHandle(h.Get(), &basic)) {
        // Older file systems give 64 bits, which FileIdInfo extends by zeros.
        id.volume = basic.dwVolumeSerialNumber;
        id.low = (static_cast<uint64_t>(basic.nFileIndexHigh) << 32) | basic.nFileIndexLow;
    } else {
        return std::nullopt;
    }
    // A file system without ids gives every entry id 0: that tells nothing.
    if (id.high == 0 && id.low == 0) return std::nullopt;
    if (finalPath) {
        std::wstring buf(MAX_PATH, L'\0');
        // A result below the buffer size is the length without the terminator; otherwise it is the
        // size needed, and the second try uses that. When both fail, *finalPath stays empty but
        // the identity is still returned.
        for (int tries = 0; tries < 2; ++tries) {
            const DWORD n = GetFinalPathNameByHandleW(h.Get(), buf.data(), static_cast<DWORD>(buf.size()),
                                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
            if (n == 0) break;
            if (n < buf.size()) {
                buf.resize(n);
                *finalPath = WithoutLongPrefix(buf);
                break;
            }
            buf.assign(n + 1, L'\0');
        }
    }
    return id;
}

std::wstring IdentityText(const FolderIdentity& id) {
    std::wstring out;
    AppendHex(out, id.volume);
    out += L':';
    AppendHex(out, id.high);
    AppendHex(out, id.low);
    return out;
}

std::optional<FolderIdentity> ParseIdentityText(std::wstring_view text) {
    // 49 characters: volume at 0 to 15, the colon at 16, high from 17 and low from 33.
    if (text.size() != 3 * kHexDigits + 1 || text[kHexDigits] != L':') return std::nullopt;
    const auto volume = ParseHex(text.substr(0, kHexDigits));
    const auto high = ParseHex(text.substr(kHexDigits + 1, kHexDigits));
    const auto low = ParseHex(text.substr(2 * kHexDigits + 1));
    if (!volume || !high || !low) return std::nullopt;
    return FolderIdentity{*volume, *high, *low};
}

}  // namespace korv
