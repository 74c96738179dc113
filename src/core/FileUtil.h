// File, path and text helpers. Text is UTF-16 in memory and UTF-8 without a
// byte-order mark on disk. None of them throws or logs; each reports by result.
#pragma once

#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

struct ListedFile {
    std::wstring path;  // folder + "\" + name
    std::wstring name;
    uint64_t created = 0;
    uint64_t modified = 0;
};

// A copy of the program's own carries its target's name plus this suffix until
// it is complete (the safe mover's and the mirror's), so that no reader takes
// a half-written file for the real one.
inline constexpr wchar_t kPartialSuffix[] = L".korv-partial";

// Writes path + ".tmp", flushes it and moves it over the target; on any failure
// the old target stays and the temporary file is gone.
bool WriteFileAtomic(const std::wstring& path, const std::wstring& text);
// The same through a temporary file of a name that no file holds yet, for
// targets in the user's folders, where path + ".tmp" may be the user's.
bool WriteFileAtomicFreshTemp(const std::wstring& path, const std::wstring& text);
// The bytes as they stand, the same way as WriteFileAtomic.
bool WriteBytesAtomic(const std::wstring& path, const std::string& bytes);
// A new file beside the path under a name that no file holds yet, open for
// writing without sharing; `tmp` receives its name. Invalid on failure.
fw::UniqueHandle CreateFreshTemporary(const std::wstring& path, std::wstring& tmp);
// Moves a written and flushed temporary file over the path, write-through; a
// read-only target is refused. The temporary file is gone afterwards.
bool ReplaceWithTemporary(const std::wstring& tmp, const std::wstring& path);
// Moves `from` over `to` in the same folder. Where the system can, a reader
// that shares the target for deletion keeps its handle to the old file and
// does not stop the replacement (the rename of POSIX semantics); elsewhere the
// classic replacing rename with write-through, which refuses an open target.
// False with the system's last error.
bool ReplaceByRename(const std::wstring& from, const std::wstring& to);
// The largest file the readers take; a larger one fails the read.
constexpr uint64_t kMaxReadFileBytes = 0x0FFFFFFF;

// What a read found out beyond its result.
struct FileReadReport {
    uint64_t size = 0;         // the file's size, once it could be asked
    bool tooLarge = false;     // refused for its size (above the reader's limit)
    bool invalidUtf8 = false;  // bytes that are no UTF-8 became U+FFFD
    uint64_t lastWrite = 0;    // FILETIME of the file read, from its handle before reading; 0 if unknown
};

// Bytes that are no UTF-8 become U+FFFD; a leading byte-order mark is dropped.
// The readers let others read, write, delete and replace the file meanwhile.
// A file above `maxBytes` (or kMaxReadFileBytes) is refused as too large.
bool ReadUtf8File(const std::wstring& path, std::wstring& out, FileReadReport* report = nullptr,
                  uint64_t maxBytes = kMaxReadFileBytes);
// The file's bytes as they stand, within the same size limit.
bool ReadFileBytes(const std::wstring& path, std::string& out, FileReadReport* report = nullptr);
// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above
// U+10FFFF, no cut sequence.
bool IsValidUtf8(std::string_view bytes);
bool AppendUtf8Line(const std::wstring& path, const std::wstring& text);
bool EnsureDirectory(const std::wstring& folder);
bool ListFiles(const std::wstring& folder, std::vector<ListedFile>& out);
bool PathExists(const std::wstring& path);
// True only when the system says the path is not there; a path whose
// attributes cannot be read (access denied, share not reachable) may still be.
bool IsKnownMissing(const std::wstring& path);
std::wstring FileNameOf(const std::wstring& path);
std::wstring ParentDirOf(const std::wstring& path);
std::wstring Utf8ToWide(const std::string& bytes);
std::string WideToUtf8(const std::wstring& text);
std::wstring ToLower(std::wstring text);
// The whole value of an environment variable, however long; none when unset.
std::optional<std::wstring> ReadEnvironmentVariable(const wchar_t* name);
// The text without leading and trailing characters from the set.
std::wstring TrimChars(const std::wstring& text, std::wstring_view chars);
// Without leading and trailing white space (iswspace).
std::wstring TrimSpaces(const std::wstring& text);
// Every line end as CR LF, as edit controls and the clipboard want them; a
// lone CR goes.
std::wstring ConvertToCrLf(const std::wstring& text);
// The text cut at every separator: k separators give k + 1 pieces.
std::vector<std::wstring> SplitAt(const std::wstring& text, wchar_t separator);
uint64_t FileTimeToInt64(const FILETIME& ft);
// Seconds since 1970 of a FILETIME count; 0 stays 0 (unknown).
int64_t UnixSecondsFromFileTime(uint64_t fileTime);
uint64_t NowFileTime();
// Milliseconds since 1970 (UTC) of the precise system clock, or of the clock seam in place.
int64_t NowUnixMs();
bool DiffersByMoreThan2s(uint64_t a, uint64_t b);

}  // namespace korv
