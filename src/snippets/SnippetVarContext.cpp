/*
 * Takes the moment, language and names in one go, so that a whole expansion works from the same
 * values.
 */
#include "snippets/SnippetVarContext.h"

#include "core/CivilCalendar.h"
#include "core/LocalZone.h"
#include "core/Texts.h"
#include "fw/Win32.h"

namespace korv {

namespace {

constexpr DWORD kMaxNameChars = 256;

template <class Query>
std::wstring SystemName(Query query) {
    // One character beyond the limit, counted in the size passed; the last one is zeroed again
    // after the query, so the returned text ends within the buffer.
    wchar_t buffer[kMaxNameChars + 1] = {};
    DWORD size = kMaxNameChars + 1;
    if (!query(buffer, &size)) return {};
    buffer[kMaxNameChars] = 0;
    return buffer;
}

}  // namespace

SnippetVarContext MakeSnippetVarContext() {
    SnippetVarContext c;
    c.now = LocalMsFromSystemTime(LocalNow());
    c.english = IsEnglish();
    c.userName = SystemName([](wchar_t* b, DWORD* n) { return GetUserNameW(b, n) != FALSE; });
    c.computerName = SystemName([](wchar_t* b, DWORD* n) { return GetComputerNameW(b, n) != FALSE; });
    return c;
}

}  // namespace korv
