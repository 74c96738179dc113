/*
 * Appends log messages as JSON lines to one file, with a single mutex over the path, minimum level
 * and size limit. Write and TryWrite both end in WriteLocked, which filters by level, moves an
 * oversized file aside and then appends. Until Init sets a path, messages are dropped.
 */
#include "core/Log.h"

#include "core/FileUtil.h"
#include "core/Json.h"
#include "fw/Win32.h"

#include <cwchar>
#include <mutex>

namespace korv {

namespace {

struct LogState {
    std::mutex mutex;
    std::wstring path;
    int minLevel = Log::kInfo;
    uint64_t sizeLimit = 0x100000;
};

// Built on first use so that logging from static constructors finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

const wchar_t* LevelName(int level) {
    switch (level) {
        case Log::kDebug:
            return L"DEBUG";
        case Log::kInfo:
            return L"INFO";
        case Log::kWarn:
            return L"WARN";
        default:
            return L"ERROR";
    }
}

// Caller holds the mutex.
void WriteLocked(LogState& s, int level, const std::wstring& message) {
    // The kOff test is needed on its own: a message passed with level kOff would otherwise get
    // past the level comparison.
    if (s.path.empty() || level < s.minLevel || s.minLevel >= Log::kOff) return;

    WIN32_FILE_ATTRIBUTE_DATA info;
    // Fails for a file that does not exist yet, which skips the move.
    if (GetFileAttributesExW(s.path.c_str(), GetFileExInfoStandard, &info)) {
        // The size is taken before the append, so a file can pass the limit by its last line. The
        // next write moves it to ".1", replacing the previous one.
        uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        // A failed move leaves the file growing; the line still goes out.
        if (size > s.sizeLimit) MoveFileExW(s.path.c_str(), (s.path + L".1").c_str(), MOVEFILE_REPLACE_EXISTING);
    }

    JsonValue line = JsonValue::MakeObject();
    line.Set(L"ts", JsonValue::MakeString(IsoLocalTimestamp()));
    line.Set(L"lvl", JsonValue::MakeString(LevelName(level)));
    // A double holds a 32-bit thread id exactly.
    line.Set(L"tid", JsonValue::MakeNumber(static_cast<double>(GetCurrentThreadId())));
    line.Set(L"msg", JsonValue::MakeString(message));
    AppendUtf8Line(s.path, line.ToString() + L"\n");
}

}  // namespace

namespace Log {

void Init(const std::wstring& path, int minLevel, uint64_t sizeLimit) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.path = path;
    s.minLevel = minLevel;
    s.sizeLimit = sizeLimit;
}

void SetLevel(int minLevel) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.minLevel = minLevel;
}

void Write(int level, const std::wstring& message) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    WriteLocked(s, level, message);
}

bool TryWrite(int level, const std::wstring& message) {
    try {
        LogState& s = State();
        std::unique_lock<std::mutex> lock(s.mutex, std::try_to_lock);
        if (!lock.owns_lock()) return false;
        WriteLocked(s, level, message);
        // Tells that the lock was obtained, not that a line went out: a message dropped by the
        // level filter also gives true.
        return true;
    } catch (...) {
        // Exceptions, for example from a failed allocation, end here so that none reaches the
        // crash path.
        return false;
    }
}

}  // namespace Log

std::wstring HresultText(long hr) {
    wchar_t text[16];
    // The unsigned cast prints failure codes, which are negative as long, by their bits:
    // -2147467259 becomes 0x80004005.
    swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

std::wstring IsoLocalTimestamp() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    wchar_t buf[40] = {};
    std::swprintf(buf, sizeof buf / sizeof buf[0], L"%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    return buf;
}

}  // namespace korv
