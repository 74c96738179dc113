/*
 * Forwards to UI Automation functions resolved at run time, each on its first real use, and gives
 * a fallback result when the library or the function is missing. The two event calls ask the test
 * seam before the real function.
 */
#include "fw/UiaFunctions.h"

namespace acc {

namespace {

using ReturnRawFn = LRESULT(WINAPI*)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
using HostFromHwndFn = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
using ListeningFn = BOOL(WINAPI*)();
using RaiseEventFn = HRESULT(WINAPI*)(IRawElementProviderSimple*, EVENTID);

template <class Fn>
Fn Resolve(const char* name) {
    // One static per function type, so each instantiation loads the library once. The references
    // are never released, which keeps the cached pointers valid.
    static const HMODULE module = LoadLibraryW(L"uiautomationcore.dll");
    if (!module) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

LRESULT ReturnRawElementProvider(HWND window, WPARAM wp, LPARAM lp, IRawElementProviderSimple* provider) {
    static const auto fn = Resolve<ReturnRawFn>("UiaReturnRawElementProvider");
    return fn ? fn(window, wp, lp, provider) : 0;
}

HRESULT HostProviderFromHwnd(HWND window, IRawElementProviderSimple** provider) {
    static const auto fn = Resolve<HostFromHwndFn>("UiaHostProviderFromHwnd");
    // The out pointer is cleared so that a caller ignoring the result does not use a stale one.
    if (!fn) {
        *provider = nullptr;
        return E_NOTIMPL;
    }
    return fn(window, provider);
}

bool ClientsAreListening() {
    // Checked on every call, ahead of the cached pointer, so a seam works even after the real
    // function was resolved; a port without this member falls through to it.
    if (const UiaEventPort& port = UiaEventSeam::Current(); port.clientsAreListening) return port.clientsAreListening();
    static const auto fn = Resolve<ListeningFn>("UiaClientsAreListening");
    return fn && fn();
}

HRESULT RaiseAutomationEvent(IRawElementProviderSimple* provider, EVENTID id) {
    if (const UiaEventPort& port = UiaEventSeam::Current(); port.raiseEvent) return port.raiseEvent(provider, id);
    static const auto fn = Resolve<RaiseEventFn>("UiaRaiseAutomationEvent");
    return fn ? fn(provider, id) : E_NOTIMPL;
}

}  // namespace acc
