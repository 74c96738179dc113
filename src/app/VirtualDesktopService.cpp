/*
 * Finds the shell's desktop service by trying the known interface ids, then calls its methods
 * through raw table slots, because no declaration exists to compile against. OpenShellService
 * comes first; its result carries both the object and the generation index, and the other calls
 * take it and refuse an empty one. The public manager follows a separate path and is kept in one
 * static slot. Both paths create their objects through the same replaceable factory.
 */
#include "app/VirtualDesktopService.h"

#include <servprov.h>

#include <utility>

namespace korv::vdesk {

namespace {

constexpr CLSID kImmersiveShell = {0xC2F03A33, 0x21F5, 0x47FA, {0xB4, 0xBB, 0x15, 0x63, 0x62, 0xA2, 0xF2, 0x39}};
constexpr GUID kDesktopService = {0xC5E0CDCA, 0x7B6E, 0x41B2, {0x9F, 0xC4, 0xD9, 0x39, 0x75, 0xCC, 0x46, 0x7B}};

// Tried from the top, and the position found is kept as the generation number. The ids and the
// rename slot of a row therefore belong together, and the row count must match
// kServiceGenerations.
constexpr ServiceGeneration kGenerations[kServiceGenerations] = {
    {{0x53F5CA0B, 0x158F, 0x4124, {0x90, 0x0C, 0x05, 0x71, 0x58, 0x06, 0x0B, 0x27}},
     {0x3F07F4BE, 0xB107, 0x441A, {0xAF, 0x0F, 0x39, 0xD8, 0x25, 0x29, 0x07, 0x2C}},
     16},
    {{0xA3175F2D, 0x239C, 0x4BD2, {0x8A, 0xA0, 0xEE, 0xBA, 0x8B, 0x0B, 0x13, 0x8E}},
     {0x536D3495, 0xB208, 0x4CC9, {0xAE, 0x26, 0xDE, 0x81, 0x11, 0x27, 0x5B, 0xF8}},
     15},
    {{0xF31574D6, 0xB682, 0x4CDC, {0xBD, 0x56, 0x18, 0x27, 0x86, 0x0A, 0xBE, 0xC6}},
     {0xFF72FFDD, 0xBE7E, 0x43FC, {0x9C, 0x03, 0xAD, 0x81, 0x68, 0x1E, 0x88, 0xE4}},
     14},
};

// The public manager's ids, spelled out so that no import library is needed.
constexpr CLSID kVirtualDesktopManagerClass = {
    0xAA509086, 0x5CA9, 0x4C25, {0x8F, 0x95, 0x58, 0x9D, 0x3C, 0x07, 0xB4, 0x8A}};
constexpr IID kVirtualDesktopManagerIid = {
    0xA5CD92FF, 0x29BE, 0x454C, {0x8D, 0x04, 0xD8, 0x28, 0x79, 0xFB, 0x3F, 0x1B}};
constexpr IID kServiceProviderIid = {0x6D5140C1, 0x7436, 0x11CE, {0x80, 0x34, 0x00, 0xAA, 0x00, 0x60, 0x09, 0xFA}};

// Slots 0 to 2 are IUnknown's, so slot 7 is the fifth method the interface adds and slot 9 the
// seventh.
constexpr int kGetDesktopsSlot = 7;
constexpr int kSwitchDesktopSlot = 9;

using GetDesktopsFn = HRESULT(STDMETHODCALLTYPE*)(IUnknown* self, IObjectArray** desktops);
using SwitchDesktopFn = HRESULT(STDMETHODCALLTYPE*)(IUnknown* self, IUnknown* desktop);
using RenameDesktopFn = HRESULT(STDMETHODCALLTYPE*)(IUnknown* self, IUnknown* desktop, HSTRING name);

// The entry of an object's method table, counted from 0 with the three
// methods of IUnknown.
template <typename Fn>
Fn Slot(IUnknown* object, int index) {
    // A COM object starts with the pointer to its method table, so the first read yields the
    // table. Neither index nor signature is checked: a wrong one would call another method with
    // the wrong arguments.
    void* const* table = *reinterpret_cast<void* const* const*>(object);
    return reinterpret_cast<Fn>(table[index]);
}

IVirtualDesktopManager*& CachedManagerSlot() {
    static IVirtualDesktopManager* manager = nullptr;
    return manager;
}

}  // namespace

// The index must be 0 to 2; the -1 of a ShellService without a match lies outside the table.
const ServiceGeneration& Generation(int index) { return kGenerations[index]; }

const CLSID& ImmersiveShellClassId() { return kImmersiveShell; }

const GUID& DesktopServiceId() { return kDesktopService; }

HRESULT CreateShellObject(REFCLSID clsid, DWORD context, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The output is already null here, so a factory that fails without touching it still leaves
    // the caller a null pointer.
    if (const auto& factory = VirtualDesktopComSeam::Current()) return factory(clsid, context, iid, out);
    return CoCreateInstance(clsid, nullptr, context, iid, out);
}

ShellService OpenShellService() {
    ShellService result;
    fw::ComPtr<IServiceProvider> provider;
    if (FAILED(CreateShellObject(kImmersiveShell, CLSCTX_LOCAL_SERVER, kServiceProviderIid, provider.PutVoid())) ||
        !provider)
        return result;
    for (int i = 0; i < kServiceGenerations; ++i) {
        fw::ComPtr<IUnknown> service;
        // A success code with a null pointer does not count as an answer, and the next generation
        // is tried. If none answers, the result keeps generation -1 and tests as false.
        if (SUCCEEDED(provider->QueryService(kDesktopService, kGenerations[i].service, service.PutVoid())) && service) {
            result.generation = i;
            result.object = std::move(service);
            break;
        }
    }
    return result;
}

HRESULT GetDesktops(const ShellService& service, fw::ComPtr<IObjectArray>& desktops) {
    desktops.Reset();
    if (!service) return E_POINTER;
    HRESULT hr = Slot<GetDesktopsFn>(service.object.Get(), kGetDesktopsSlot)(service.object.Get(), desktops.Put());
    // A success without an array is turned into a failure, so that callers may use the array after
    // checking the code alone.
    if (SUCCEEDED(hr) && !desktops) hr = E_POINTER;
    return hr;
}

HRESULT SwitchDesktop(const ShellService& service, IUnknown* desktop) {
    if (!service || !desktop) return E_POINTER;
    return Slot<SwitchDesktopFn>(service.object.Get(), kSwitchDesktopSlot)(service.object.Get(), desktop);
}

HRESULT RenameDesktop(const ShellService& service, IUnknown* desktop, HSTRING name) {
    if (!service || !desktop) return E_POINTER;
    // The check above rules out generation -1. Index 0 gives slot 16, index 2 gives slot 14.
    const int slot = kGenerations[service.generation].renameSlot;
    return Slot<RenameDesktopFn>(service.object.Get(), slot)(service.object.Get(), desktop, name);
}

bool LoadHStringApi(HStringApi& api) {
    api = {};
    HMODULE combase = GetModuleHandleW(L"combase.dll");
    // A library loaded here is not freed again, as the function pointers handed out lead into it.
    if (!combase) combase = LoadLibraryW(L"combase.dll");
    if (!combase) return false;
    api.create =
        reinterpret_cast<decltype(api.create)>(reinterpret_cast<void*>(GetProcAddress(combase, "WindowsCreateString")));
    api.destroy = reinterpret_cast<decltype(api.destroy)>(
        reinterpret_cast<void*>(GetProcAddress(combase, "WindowsDeleteString")));
    return api.create && api.destroy;
}

fw::ComPtr<IVirtualDesktopManager> CreateDesktopManager() {
    fw::ComPtr<IVirtualDesktopManager> manager;
    if (FAILED(CreateShellObject(kVirtualDesktopManagerClass, CLSCTX_INPROC_SERVER, kVirtualDesktopManagerIid,
                                 manager.PutVoid())))
        manager.Reset();
    return manager;
}

IVirtualDesktopManager* CachedDesktopManager() {
    IVirtualDesktopManager*& cached = CachedManagerSlot();
    // Detach leaves the one reference with the static slot, so callers only borrow the pointer and
    // must not release it. After a failure the slot stays null and the next call tries again.
    if (!cached) cached = CreateDesktopManager().Detach();
    return cached;
}

VirtualDesktopComSeam::~VirtualDesktopComSeam() {
    // This body runs before the base class's destructor. Emptying the slot makes the next
    // CachedDesktopManager call create a new object; pointers borrowed earlier must not be used
    // any more.
    if (IVirtualDesktopManager* cached = std::exchange(CachedManagerSlot(), nullptr)) cached->Release();
}

}  // namespace korv::vdesk
