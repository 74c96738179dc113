// The COM side of the virtual desktops: the public manager that tells a
// window's desktop, and the shell's internal desktop service, which has no
// public declaration. The internal service comes in three generations that
// differ in their interface ids and in the method slot of the rename; its
// methods are called by their slot in the object's method table.
//
// All COM objects are made through CreateShellObject, so that tests can
// stand in for the shell with a VirtualDesktopComSeam. UI thread only.
#pragma once

#include "fw/Seam.h"
#include "fw/ComPtr.h"
#include "fw/Win32.h"

#include <hstring.h>
#include <objectarray.h>
#include <shobjidl.h>

#include <functional>
#include <string>

namespace korv::vdesk {

constexpr int kServiceGenerations = 3;

// Ids of one generation of the internal service.
struct ServiceGeneration {
    IID service;
    IID desktop;
    int renameSlot;
};

const ServiceGeneration& Generation(int index);
const CLSID& ImmersiveShellClassId();
const GUID& DesktopServiceId();

// The internal service as found: the generation that answered and the
// service object (an interface of that generation's service id).
struct ShellService {
    int generation = -1;
    fw::ComPtr<IUnknown> object;

    explicit operator bool() const { return object && generation >= 0; }
};

// Asks the shell's service provider for each generation in order and keeps
// the first that answers; the provider itself is released at once.
ShellService OpenShellService();

// Slot 7: the desktops in the shell's order.
HRESULT GetDesktops(const ShellService& service, fw::ComPtr<IObjectArray>& desktops);
// Slot 9: switch to a desktop object of the array.
HRESULT SwitchDesktop(const ShellService& service, IUnknown* desktop);
// The generation's rename slot.
HRESULT RenameDesktop(const ShellService& service, IUnknown* desktop, HSTRING name);

// The runtime string functions of "combase.dll" (loaded when needed).
struct HStringApi {
    HRESULT(WINAPI* create)(LPCWSTR text, UINT32 length, HSTRING* out) = nullptr;
    HRESULT(WINAPI* destroy)(HSTRING text) = nullptr;
};
// False when either function is missing.
bool LoadHStringApi(HStringApi& api);

// The public manager, made for this call only.
fw::ComPtr<IVirtualDesktopManager> CreateDesktopManager();
// The public manager made on first success and kept for the life of the
// process (never released); null while it cannot be made.
IVirtualDesktopManager* CachedDesktopManager();

// CoCreateInstance, or the seam's stand-in while one is in scope.
HRESULT CreateShellObject(REFCLSID clsid, DWORD context, REFIID iid, void** out);

using ShellObjectFactory = std::function<HRESULT(REFCLSID clsid, DWORD context, REFIID iid, void** out)>;

class VirtualDesktopComSeam : public fw::Seam<ShellObjectFactory, struct VirtualDesktopComTag> {
public:
    using Factory = ShellObjectFactory;

    using Seam::Seam;
    // Forgets the cached manager before the previous factory is back, so that
    // no stand-in outlives its test.
    ~VirtualDesktopComSeam();
};

}  // namespace korv::vdesk
