#include "core/FileUtil.h"

#include "fw/ClockSeam.h"
#include "fw/UniqueHandle.h"

#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwctype>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korv {

namespace {

// WriteFile and the code-page conversions take 32-bit lengths; larger texts are
// handled in chunks.
constexpr size_t kChunk = 0x40000000;
// A UTF-16 unit becomes up to 3 UTF-8 bytes: this keeps each chunk's output
// below the int result of the conversion, which would otherwise fail and leave
// an empty text (that WriteFileAtomic would then store as success).
constexpr size_t kWideChunk = 0x20000000;
// Files are read and decoded in pieces of this size.
constexpr size_t kReadPiece = 0x40000;
// FileRenameInfoEx, which the MinGW headers declare for later systems only.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
// How long a replace waits for a reader that holds the target: 20 x 25 ms.
constexpr int kReplaceTries = 20;
constexpr DWORD kReplacePauseMs = 25;

bool WriteAll(HANDLE h, std::string_view bytes) {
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

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

constexpr size_t kNotUtf8 = static_cast<size_t>(-1);

// Well-formed UTF-8 decoded into `out`, which has room for `size` units (never
// more units than bytes), a run of ASCII sixteen bytes at a time: the units
// written, or kNotUtf8 at the first ill-formed sequence.
size_t DecodeUtf8(const char* bytes, size_t size, wchar_t* out) {
    wchar_t* o = out;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* end = s + size;
    while (s < end) {
#if defined(__SSE2__)
        if (end - s >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            if (_mm_movemask_epi8(v) == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, _mm_setzero_si128()));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, _mm_setzero_si128()));
                s += 16;
                o += 16;
                continue;
            }
        } else if (end - s >= 8) {
            // The tail of a short text, eight bytes at a time.
            const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
            if (_mm_movemask_epi8(v) == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, _mm_setzero_si128()));
                s += 8;
                o += 8;
                continue;
            }
        }
#endif
        const unsigned c = *s;
        if (c < 0x80) {
            *o++ = static_cast<wchar_t>(c);
            ++s;
        } else if (c >= 0xC2 && c < 0xE0) {
            if (end - s < 2 || !IsContinuation(s[1])) return kNotUtf8;
            *o++ = static_cast<wchar_t>(((c & 0x1F) << 6) | (s[1] & 0x3F));
            s += 2;
        } else if (c >= 0xE0 && c < 0xF0) {
            if (end - s < 3 || !IsContinuation(s[1]) || !IsContinuation(s[2])) return kNotUtf8;
            const unsigned cp = ((c & 0x0F) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return kNotUtf8;
            *o++ = static_cast<wchar_t>(cp);
            s += 3;
        } else if (c >= 0xF0 && c < 0xF5) {
            if (end - s < 4 || !IsContinuation(s[1]) || !IsContinuation(s[2]) || !IsContinuation(s[3])) return kNotUtf8;
            const unsigned cp = ((c & 0x07) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
            if (cp < 0x10000 || cp > 0x10FFFF) return kNotUtf8;
            *o++ = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
            *o++ = static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            s += 4;
        } else {
            return kNotUtf8;
        }
    }
    return static_cast<size_t>(o - out);
}

size_t CompleteUtf8Length(const char* bytes, size_t size);

// Appended a piece at a time through a buffer on the stack, so the pages of
// the reserved text are written once, without a pass that fills them first.
// False at the first ill-formed sequence; the caller then leaves the whole
// text to the system, whose replacement rules apply unchanged.
bool AppendDecodedUtf8(const char* bytes, size_t size, std::wstring& out) {
    constexpr size_t kBuffer = 4096;
    wchar_t buf[kBuffer];
    while (size > 0) {
        size_t take = std::min(size, kBuffer);
        // A sequence cut by the piece waits for the next one.
        if (take < size) take = CompleteUtf8Length(bytes, take);
        if (take == 0) return false;
        const size_t n = DecodeUtf8(bytes, take, buf);
        if (n == kNotUtf8) return false;
        out.append(buf, n);
        bytes += take;
        size -= take;
    }
    return true;
}

// The UTF-8 length of well-formed UTF-16; false at a lone surrogate, which
// the system then replaces by its own rule.
bool EncodedUtf8Length(std::wstring_view text, size_t& length) {
    size_t n = 0;
    const wchar_t* p = text.data();
    const wchar_t* end = p + text.size();
    for (; p < end; ++p) {
#if defined(__SSE2__)
        // Eight ASCII units at a time: one byte each.
        for (; end - p >= 8; p += 8, n += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i high = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) break;
        }
        if (p == end) break;
#endif
        const unsigned c = *p;
        if (c < 0x80) {
            n += 1;
        } else if (c < 0x800) {
            n += 2;
        } else if (c < 0xD800 || c > 0xDFFF) {
            n += 3;
        } else if (c <= 0xDBFF && p + 1 < end && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            n += 4;
            ++p;
        } else {
            return false;
        }
    }
    length = n;
    return true;
}

char* EncodeUtf8(std::wstring_view text, char* out) {
    const wchar_t* p = text.data();
    const wchar_t* end = p + text.size();
    while (p < end) {
#if defined(__SSE2__)
        for (; end - p >= 16; p += 16, out += 16) {
            const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
            const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
            const __m128i zero = _mm_setzero_si128();
            const __m128i ascii = _mm_and_si128(_mm_cmpeq_epi16(_mm_and_si128(lo, high), zero),
                                                _mm_cmpeq_epi16(_mm_and_si128(hi, high), zero));
            if (_mm_movemask_epi8(ascii) != 0xFFFF) break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
        }
#endif
        if (p == end) break;
        const unsigned c = *p++;
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c > 0xDFFF) {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            const unsigned cp = 0x10000 + ((c - 0xD800) << 10) + (static_cast<unsigned>(*p++) - 0xDC00);
            *out++ = static_cast<char>(0xF0 | (cp >> 18));
            *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::wstring SystemUtf8ToWide(const char* bytes, size_t size) {
    // MultiByteToWideChar takes an int length: convert in chunks, cut only at
    // character starts so no sequence is split.
    std::wstring out;
    size_t pos = 0;
    while (pos < size) {
        size_t len = std::min(size - pos, kChunk);
        if (pos + len < size) {
            size_t end = pos + len;
            while (end > pos && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
                --end;
            if (end > pos) len = end - pos;
        }
        int n = MultiByteToWideChar(CP_UTF8, 0, bytes + pos, static_cast<int>(len), nullptr, 0);
        if (n <= 0) return {};
        size_t at = out.size();
        out.resize(at + static_cast<size_t>(n));
        MultiByteToWideChar(CP_UTF8, 0, bytes + pos, static_cast<int>(len), out.data() + at, n);
        pos += len;
    }
    return out;
}

std::wstring Utf8BytesToWide(const char* bytes, size_t size) {
    std::wstring out;
    out.reserve(size);  // never more units than bytes
    if (AppendDecodedUtf8(bytes, size, out)) return out;
    return SystemUtf8ToWide(bytes, size);
}

// The length of the bytes that end with a complete sequence: a sequence cut
// by the end of a read waits for the next one.
size_t CompleteUtf8Length(const char* bytes, size_t size) {
    for (size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto c = static_cast<unsigned char>(bytes[size - back]);
        if ((c & 0xC0) == 0x80) continue;
        const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return need > back ? size - back : size;
    }
    return size;
}

bool ReadAll(HANDLE file, char* into, size_t size) {
    size_t done = 0;
    while (done < size) {
        const DWORD want = static_cast<DWORD>(std::min(size - done, kChunk));
        DWORD got = 0;
        if (!ReadFile(file, into + done, want, &got, nullptr) || got != want) return false;
        done += got;
    }
    return true;
}

}  // namespace

namespace {

// Creates the temporary file beside the target: path + ".tmp", replacing a
// leftover, or a name that no file holds yet.
fw::UniqueHandle CreateTemporary(const std::wstring& path, bool freshName, std::wstring& tmp) {
    if (!freshName) {
        tmp = path + L".tmp";
        return fw::UniqueHandle(
            CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    static std::atomic<unsigned> counter{0};
    const std::wstring stem = path + L".korv-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = stem + std::to_wstring(++counter) + L".tmp";
        fw::UniqueHandle file(
            CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.IsValid() || !IsExistsError(GetLastError())) return file;
    }
    return {};
}

// Where the attribute is mapped to permission bits (Wine does), a rename
// replaces a read-only file anyway: the writers refuse it themselves.
bool IsReadOnlyFile(const std::wstring& path) {
    const DWORD attrs = GetFileAttributesW(path.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY);
}

bool WriteBytesThroughTemporary(const std::wstring& path, std::string_view bytes, bool freshName) {
    std::wstring parent = ParentDirOf(path);
    if (!parent.empty()) EnsureDirectory(parent);
    if (IsReadOnlyFile(path)) return false;

    std::wstring tmp;
    fw::UniqueHandle file = CreateTemporary(path, freshName, tmp);
    if (!file.IsValid()) return false;

    if (!WriteAll(file.Get(), bytes) || !FlushFileBuffers(file.Get())) {
        file.Reset();
        DeleteFileW(tmp.c_str());
        return false;
    }
    file.Reset();
    return ReplaceWithTemporary(tmp, path);
}

bool WriteThroughTemporary(const std::wstring& path, const std::wstring& text, bool freshName) {
    // Converted before the temporary file exists, so a failed allocation leaves none.
    return WriteBytesThroughTemporary(path, WideToUtf8(text), freshName);
}

}  // namespace

fw::UniqueHandle CreateFreshTemporary(const std::wstring& path, std::wstring& tmp) {
    return CreateTemporary(path, true, tmp);
}

bool ReplaceWithTemporary(const std::wstring& tmp, const std::wstring& path) {
    if (IsReadOnlyFile(path) || !ReplaceByRename(tmp, path)) {
        DeleteFileW(tmp.c_str());
        return false;
    }
    return true;
}

bool WriteFileAtomic(const std::wstring& path, const std::wstring& text) {
    return WriteThroughTemporary(path, text, false);
}

bool WriteFileAtomicFreshTemp(const std::wstring& path, const std::wstring& text) {
    return WriteThroughTemporary(path, text, true);
}

bool WriteBytesAtomic(const std::wstring& path, std::string_view bytes) {
    return WriteBytesThroughTemporary(path, bytes, false);
}

bool ReplaceByRename(const std::wstring& from, const std::wstring& to) {
    const std::wstring name = FileNameOf(to);
    {
        fw::UniqueHandle file(CreateFileW(from.c_str(), DELETE | SYNCHRONIZE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
        if (file.IsValid() && ParentDirOf(from) == ParentDirOf(to) && !name.empty()) {
            std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
            auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
            info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
            info->RootDirectory = nullptr;
            info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
            std::memcpy(info->FileName, name.data(), name.size() * sizeof(wchar_t));
            if (SetFileInformationByHandle(file.Get(), kFileRenameInfoEx, info, static_cast<DWORD>(buffer.size())))
                return true;
        }
    }
    // Systems and file systems without that rename: the classic one, which
    // refuses a target that is open. Readers (a scanner, an indexer, another
    // program of ours) hold a file for moments only, so a refusal is tried
    // again for a short while before the write counts as failed.
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD error = GetLastError();
        const bool held =
            error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
        if (!held || attempt >= kReplaceTries) return false;
        Sleep(kReplacePauseMs);
    }
}

namespace {

// Opens the file for reading and checks its size against the limit.
fw::UniqueHandle OpenForRead(const std::wstring& path, size_t& total, FileReadReport* report, uint64_t maxBytes) {
    // Delete sharing too: a writer that replaces the file (WriteFileAtomic)
    // while it is read must not fail; the reader keeps what it opened.
    fw::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return file;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return {};
    // Taken before the first byte is read: a change while reading then shows
    // as a newer time on disk, never as old text with the new time.
    FILETIME written{};
    if (report && GetFileTime(file.Get(), nullptr, nullptr, &written)) report->lastWrite = FileTimeToInt64(written);
    if (report) report->size = static_cast<uint64_t>(size.QuadPart);
    if (static_cast<uint64_t>(size.QuadPart) > std::min(maxBytes, kMaxReadFileBytes)) {
        if (report) report->tooLarge = true;
        return {};
    }
    total = static_cast<size_t>(size.QuadPart);
    return file;
}

}  // namespace

bool ReadFileBytes(const std::wstring& path, std::string& out, FileReadReport* report) {
    size_t total = 0;
    fw::UniqueHandle file = OpenForRead(path, total, report, kMaxReadFileBytes);
    if (!file.IsValid()) return false;
    std::string bytes(total, '\0');
    if (!ReadAll(file.Get(), bytes.data(), total)) return false;
    out = std::move(bytes);
    return true;
}

bool ReadUtf8File(const std::wstring& path, std::wstring& out, FileReadReport* report, uint64_t maxBytes) {
    size_t total = 0;
    fw::UniqueHandle file = OpenForRead(path, total, report, maxBytes);
    if (!file.IsValid()) return false;

    // Well-formed text is read in pieces through one small buffer and decoded
    // as it comes, so the whole file is never held as bytes as well.
    std::wstring text;
    text.reserve(total);
    std::string piece(kReadPiece + 3, '\0');
    size_t done = 0;
    size_t carried = 0;
    bool wellFormed = true;
    while (done < total && wellFormed) {
        const size_t want = std::min(total - done, kReadPiece);
        if (!ReadAll(file.Get(), piece.data() + carried, want)) return false;
        const char* start = piece.data();
        size_t available = carried + want;
        if (done == 0 && available >= 3 && piece.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            start += 3;
            available -= 3;
        }
        done += want;
        const size_t complete = done == total ? available : CompleteUtf8Length(start, available);
        wellFormed = AppendDecodedUtf8(start, complete, text);
        carried = available - complete;
        std::memmove(piece.data(), start + complete, carried);
    }
    if (wellFormed) {
        out = std::move(text);
        return true;
    }

    // Ill-formed text goes to the system whole, with its replacement rules.
    std::string().swap(piece);
    std::wstring().swap(text);
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(file.Get(), zero, nullptr, FILE_BEGIN)) return false;
    std::string bytes(total, '\0');
    if (!ReadAll(file.Get(), bytes.data(), total)) return false;
    file.Reset();
    if (report) report->invalidUtf8 = true;
    const size_t skip = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    out = SystemUtf8ToWide(bytes.data() + skip, bytes.size() - skip);
    return true;
}

bool IsValidUtf8(std::string_view bytes) {
    // One rule of well-formedness: the decoder's.
    std::wstring scratch;
    scratch.reserve(bytes.size());
    return AppendDecodedUtf8(bytes.data(), bytes.size(), scratch);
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

std::wstring FullPathOf(const std::wstring& path) {
    const DWORD need = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (need == 0) return path;
    std::wstring out(need, L'\0');
    const DWORD n = GetFullPathNameW(path.c_str(), need, out.data(), nullptr);
    if (n == 0 || n >= need) return path;
    out.resize(n);
    return out;
}

std::wstring FileNameOf(const std::wstring& path) {
    size_t sep = LastSeparator(path);
    return sep == std::wstring::npos ? path : path.substr(sep + 1);
}

std::wstring ParentDirOf(const std::wstring& path) {
    size_t sep = LastSeparator(path);
    return sep == std::wstring::npos ? std::wstring() : path.substr(0, sep);
}

std::wstring Utf8ToWide(const std::string& bytes) { return Utf8BytesToWide(bytes.data(), bytes.size()); }

bool AppendUtf8ToWide(std::string_view bytes, std::wstring& out) {
    // Short texts through the stack: the string is written once.
    constexpr size_t kShort = 256;
    if (bytes.size() <= kShort) {
        wchar_t units[kShort];
        const size_t n = DecodeUtf8(bytes.data(), bytes.size(), units);
        if (n == kNotUtf8) return false;
        out.append(units, n);
        return true;
    }
    const size_t at = out.size();
    out.resize(at + bytes.size());
    const size_t n = DecodeUtf8(bytes.data(), bytes.size(), out.data() + at);
    out.resize(n == kNotUtf8 ? at : at + n);
    return n != kNotUtf8;
}

std::wstring DecodeUtf8Text(std::string_view bytes, bool& invalid) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::wstring out;
    out.reserve(bytes.size());
    invalid = !AppendDecodedUtf8(bytes.data(), bytes.size(), out);
    if (!invalid) return out;
    std::wstring().swap(out);
    return SystemUtf8ToWide(bytes.data(), bytes.size());
}

bool WellFormedUtf8Length(std::wstring_view text, size_t& length) { return EncodedUtf8Length(text, length); }

char* PutUtf8(std::wstring_view text, char* out) { return EncodeUtf8(text, out); }

std::string WideToUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    std::string out;
    if (size_t length = 0; EncodedUtf8Length(text, length)) {
        out.resize(length);
        EncodeUtf8(text, out.data());
        return out;
    }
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

std::wstring ConvertToCrLf(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size() + text.size() / 16);
    for (wchar_t c : text) {
        if (c == L'\r') continue;
        if (c == L'\n') out += L'\r';
        out += c;
    }
    return out;
}

std::wstring TrimSpaces(const std::wstring& text) {
    size_t b = 0;
    size_t e = text.size();
    while (b < e && std::iswspace(text[b]))
        ++b;
    while (e > b && std::iswspace(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

std::wstring ToLower(std::wstring text) {
    if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::vector<std::wstring> SplitAt(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> pieces;
    size_t pos = 0;
    for (;;) {
        const size_t at = text.find(separator, pos);
        if (at == std::wstring::npos) {
            pieces.push_back(text.substr(pos));
            return pieces;
        }
        pieces.push_back(text.substr(pos, at - pos));
        pos = at + 1;
    }
}

uint64_t FileTimeToInt64(const FILETIME& ft) {
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

int64_t UnixSecondsFromFileTime(uint64_t fileTime) {
    if (fileTime == 0) return 0;
    return static_cast<int64_t>(fileTime / 10000000ULL) - 11644473600LL;
}

uint64_t NowFileTime() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return FileTimeToInt64(ft);
}

int64_t NowUnixMs() {
    constexpr int64_t kUnixEpochFileTime = 116444736000000000LL;
    return (static_cast<int64_t>(fw::SystemFileTime()) - kUnixEpochFileTime) / 10000;
}

bool DiffersByMoreThan2s(uint64_t a, uint64_t b) { return (a > b ? a - b : b - a) > 20000000; }

}  // namespace korv
