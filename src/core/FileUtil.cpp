#include "core/FileUtil.h"

#include "fw/UniqueHandle.h"

#include <shlwapi.h>

#include <algorithm>
#include <utility>

namespace korv {

namespace {

// WriteFile and the code-page conversions take 32-bit lengths; larger texts are
// handled in chunks.
constexpr size_t kChunk = 0x40000000;
// A UTF-16 unit becomes up to 3 UTF-8 bytes: this keeps each chunk's output
// below the int result of the conversion, which would otherwise fail and leave
// an empty text (that WriteFileAtomic would then store as success).
constexpr size_t kWideChunk = 0x20000000;

bool WriteAll(HANDLE h, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD want = static_cast<DWORD>(std::min(bytes.size() - done, kChunk));
        DWORD written = 0;
        if (!WriteFile(h, bytes.data() + done, want, &written, nullptr) || written != want) return false;
        done += written;
    }
    return true;
}

bool IsDirectory(const std::wstring& path) {
    DWORD attrs = GetFileAttributesW(path.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsExistsError(DWORD err) { return err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS; }

// CreateDirectoryW per missing level. The shell's recursive helper copies the
// path into a MAX_PATH buffer, which would cut long paths.
bool CreateDirectoryTree(const std::wstring& folder) {
    std::vector<std::wstring> missing;
    std::wstring cur = folder;
    for (;;) {
        if (CreateDirectoryW(cur.c_str(), nullptr)) break;
        DWORD err = GetLastError();
        // A file of the same name exists too: that is no folder.
        if (IsExistsError(err)) {
            if (!IsDirectory(cur)) return false;
            break;
        }
        if (err != ERROR_PATH_NOT_FOUND) return false;
        std::wstring parent = ParentDirOf(cur);
        if (parent.empty() || parent.size() >= cur.size()) return false;
        missing.push_back(std::move(cur));
        cur = std::move(parent);
        if (IsDirectory(cur)) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (CreateDirectoryW(it->c_str(), nullptr)) continue;
        if (!IsExistsError(GetLastError()) || !IsDirectory(*it)) return false;
    }
    return true;
}

size_t LastSeparator(const std::wstring& path) { return path.find_last_of(L"\\/"); }

}  // namespace

bool WriteFileAtomic(const std::wstring& path, const std::wstring& text) {
    std::wstring parent = ParentDirOf(path);
    if (!parent.empty()) EnsureDirectory(parent);

    // Where the attribute is mapped to permission bits (Wine does), a rename
    // replaces a read-only file anyway: refuse it here.
    DWORD attrs = GetFileAttributesW(path.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY)) return false;

    // Converted before the temporary file exists, so a failed allocation leaves none.
    const std::string bytes = WideToUtf8(text);
    const std::wstring tmp = path + L".tmp";
    fw::UniqueHandle file(CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return false;

    if (!WriteAll(file.Get(), bytes) || !FlushFileBuffers(file.Get())) {
        file.Reset();
        DeleteFileW(tmp.c_str());
        return false;
    }
    file.Reset();
    if (!MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(tmp.c_str());
        return false;
    }
    return true;
}

bool ReadFileBytes(const std::wstring& path, std::string& out, FileReadReport* report) {
    fw::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return false;
    if (report) report->size = static_cast<uint64_t>(size.QuadPart);
    if (static_cast<uint64_t>(size.QuadPart) > kMaxReadFileBytes) {
        if (report) report->tooLarge = true;
        return false;
    }

    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    if (!bytes.empty()) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
            got != bytes.size())
            return false;
    }
    out = std::move(bytes);
    return true;
}

bool ReadUtf8File(const std::wstring& path, std::wstring& out, FileReadReport* report) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes, report)) return false;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    if (report) report->invalidUtf8 = !IsValidUtf8(bytes);
    out = Utf8ToWide(bytes);
    return true;
}

bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        unsigned char lo = 0x80;  // range of the second byte, which rules out
        unsigned char hi = 0xBF;  // overlong forms, surrogates and > U+10FFFF
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (n - i < len) return false;
        const unsigned char second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < lo || second > hi) return false;
        for (size_t k = 2; k < len; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        i += len;
    }
    return true;
}

bool AppendUtf8Line(const std::wstring& path, const std::wstring& text) {
    std::wstring parent = ParentDirOf(path);
    if (!parent.empty()) EnsureDirectory(parent);

    fw::UniqueHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return false;
    return WriteAll(file.Get(), WideToUtf8(text));
}

bool EnsureDirectory(const std::wstring& folder) {
    if (folder.empty()) return true;
    if (PathIsRelativeW(folder.c_str())) return false;
    return CreateDirectoryTree(folder);
}

bool ListFiles(const std::wstring& folder, std::vector<ListedFile>& out) {
    out.clear();
    WIN32_FIND_DATAW fd;
    fw::UniqueFindHandle find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch,
                                               nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find.IsValid()) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        ListedFile f;
        f.name = fd.cFileName;
        f.path = folder + L"\\" + f.name;
        f.created = FileTimeToInt64(fd.ftCreationTime);
        f.modified = FileTimeToInt64(fd.ftLastWriteTime);
        out.push_back(std::move(f));
    } while (FindNextFileW(find.Get(), &fd));
    return true;
}

bool PathExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring FileNameOf(const std::wstring& path) {
    size_t sep = LastSeparator(path);
    return sep == std::wstring::npos ? path : path.substr(sep + 1);
}

std::wstring ParentDirOf(const std::wstring& path) {
    size_t sep = LastSeparator(path);
    return sep == std::wstring::npos ? std::wstring() : path.substr(0, sep);
}

std::wstring Utf8ToWide(const std::string& bytes) {
    if (bytes.empty()) return {};
    // MultiByteToWideChar takes an int length: convert in chunks, cut only at
    // character starts so no sequence is split.
    std::wstring out;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t len = std::min(bytes.size() - pos, kChunk);
        if (pos + len < bytes.size()) {
            size_t end = pos + len;
            while (end > pos && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
            if (end > pos) len = end - pos;
        }
        int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data() + pos, static_cast<int>(len), nullptr, 0);
        if (n <= 0) return {};
        size_t at = out.size();
        out.resize(at + static_cast<size_t>(n));
        MultiByteToWideChar(CP_UTF8, 0, bytes.data() + pos, static_cast<int>(len), out.data() + at, n);
        pos += len;
    }
    return out;
}

std::string WideToUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t len = std::min(text.size() - pos, kWideChunk);
        // Keep a surrogate pair together across the cut.
        if (pos + len < text.size() && IS_HIGH_SURROGATE(text[pos + len - 1]) && len > 1) --len;
        int n = WideCharToMultiByte(CP_UTF8, 0, text.data() + pos, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
        if (n <= 0) return {};
        size_t at = out.size();
        out.resize(at + static_cast<size_t>(n));
        WideCharToMultiByte(CP_UTF8, 0, text.data() + pos, static_cast<int>(len), out.data() + at, n, nullptr, nullptr);
        pos += len;
    }
    return out;
}

std::optional<std::wstring> ReadEnvironmentVariable(const wchar_t* name) {
    std::wstring value(64, L'\0');
    for (;;) {
        SetLastError(0);
        const DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::wstring();
        }
        // Too small: n is the size needed, terminator included.
        if (n >= value.size()) {
            value.resize(n);
            continue;
        }
        value.resize(n);
        return value;
    }
}

bool IsKnownMissing(const std::wstring& path) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD why = GetLastError();
    return why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND;
}

std::wstring TrimChars(const std::wstring& text, std::wstring_view chars) {
    const size_t b = text.find_first_not_of(chars);
    if (b == std::wstring::npos) return {};
    return text.substr(b, text.find_last_not_of(chars) - b + 1);
}

std::wstring ToLower(std::wstring text) {
    if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

uint64_t FileTimeToInt64(const FILETIME& ft) {
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

uint64_t NowFileTime() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return FileTimeToInt64(ft);
}

bool DiffersByMoreThan2s(uint64_t a, uint64_t b) { return (a > b ? a - b : b - a) > 20000000; }

}  // namespace korv
