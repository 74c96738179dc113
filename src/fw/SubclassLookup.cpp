/*
 * Finds GetWindowSubclass in comctl32.dll at run time and asks it about a window. When the
 * function cannot be found, every query answers false with zero data.
 */
#include "fw/SubclassLookup.h"

namespace fw {

namespace {

using GetWindowSubclassFn = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR*);
constexpr WORD kGetWindowSubclassOrdinal = 411;

GetWindowSubclassFn Lookup() {
    HMODULE module = GetModuleHandleW(L"comctl32.dll");
    // Never freed, so the function pointer stays valid.
    if (!module) module = LoadLibraryW(L"comctl32.dll");
    if (!module) return nullptr;
    FARPROC proc = GetProcAddress(module, "GetWindowSubclass");
    if (!proc) proc = GetProcAddress(module, MAKEINTRESOURCEA(kGetWindowSubclassOrdinal));
    return reinterpret_cast<GetWindowSubclassFn>(reinterpret_cast<void*>(proc));
}

}  // namespace

bool FindWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* data) {
    // Resolved on the first call only; a failed lookup is kept too.
    static const GetWindowSubclassFn get = Lookup();
    DWORD_PTR ignored = 0;
    if (!data) data = &ignored;
    *data = 0;
    return hwnd && get && get(hwnd, proc, id, data);
}

}  // namespace fw
