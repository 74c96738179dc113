// The process-wide application log: one compact JSON object per line.
#pragma once

#include <cstdint>
#include <string>

namespace korv {

namespace Log {
enum Level : int { kDebug = 0, kInfo = 1, kWarn = 2, kError = 3, kOff = 4 };

void Init(const std::wstring& path, int minLevel, uint64_t sizeLimit);
void SetLevel(int minLevel);
void Write(int level, const std::wstring& message);
// For the crash path: writes only when the log lock is free at once, so a
// thread that crashed while holding it cannot deadlock the report.
bool TryWrite(int level, const std::wstring& message);
}  // namespace Log

// A result code as the log writes it: "0x" and eight hex digits.
std::wstring HresultText(long hr);

// Current local time as "%04d-%02d-%02dT%02d:%02d:%02d.%03d".
std::wstring IsoLocalTimestamp();

}  // namespace korv
