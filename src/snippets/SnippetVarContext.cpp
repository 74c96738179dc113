#include "snippets/SnippetVarContext.h"

#include "core/CivilCalendar.h"
#include "core/LocalZone.h"
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "fw/Win32.h"

namespace korv {

namespace {

constexpr DWORD kMaxNameChars = 256;

int64_t LocalNow() {
    const uint64_t ticks = fw::SystemFileTime();
    const FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!FileTimeToSystemTime(&ft, &utc) || !UtcToLocalTime(utc, local)) return LocalNowMs();
    return LocalMsFromSystemTime(local);
}

template <class Query>
std::wstring SystemName(Query query) {
    wchar_t buffer[kMaxNameChars + 1] = {};
    DWORD size = kMaxNameChars + 1;
    if (!query(buffer, &size)) return {};
    buffer[kMaxNameChars] = 0;
    return buffer;
}

}  // namespace

SnippetVarContext MakeSnippetVarContext() {
    SnippetVarContext c;
    c.now = LocalNow();
    c.english = IsEnglish();
    c.userName = SystemName([](wchar_t* b, DWORD* n) { return GetUserNameW(b, n) != FALSE; });
    c.computerName = SystemName([](wchar_t* b, DWORD* n) { return GetComputerNameW(b, n) != FALSE; });
    return c;
}

}  // namespace korv
