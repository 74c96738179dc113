/*
 * Connects one window's Source to UI Automation through a counted SourceRef kept in the window's
 * slot. The slot is filled on first need, by a root request or a child event, and the providers
 * made here share it. Detaching ends the link for all of them at once, since they reach the source
 * only through that holder.
 */
#include "fw/AccProviders.h"

#include "fw/AccChildProvider.h"
#include "fw/AccRootProvider.h"
#include "fw/UiaFunctions.h"

namespace acc {

namespace {

void EnsureHolder(SourceRef*& holder, Source* source) {
    if (holder) return;
    // The count starts at 0 and the AddRef below makes it 1, the slot's own reference; each
    // provider adds its own.
    holder = new SourceRef{source, 0};
    AddRef(holder);
}

}  // namespace

LRESULT GetRootProvider(SourceRef*& holder, Source* source, HWND window, WPARAM wp, LPARAM lp) {
    // The object id is a 32-bit value; on 64-bit it may arrive zero-extended.
    if (static_cast<LONG>(static_cast<DWORD>(lp)) != kUiaRootObjectId) return 0;
    EnsureHolder(holder, source);
    RootProvider* root = RootProvider::Create(holder);
    IRawElementProviderSimple* simple = nullptr;
    // This is a second reference beside the one from Create. Both are dropped after the call, so
    // only references taken by others keep the provider alive.
    root->QueryInterface(kIidSimpleProvider, reinterpret_cast<void**>(&simple));
    const LRESULT result = ReturnRawElementProvider(window, wp, lp, simple);
    simple->Release();
    root->Release();
    return result;
}

void RaiseFocusChanged(SourceRef* holder, int index) {
    // Without a holder the event is dropped; unlike RaiseChildEvents, this cannot make one.
    if (!holder || !holder->source || !ClientsAreListening()) return;
    IRawElementProviderSimple* simple =
        index < 0 ? static_cast<IRawElementProviderSimple*>(RootProvider::Create(holder))
                  : static_cast<IRawElementProviderSimple*>(ChildProvider::Create(holder, index));
    RaiseAutomationEvent(simple, kFocusChangedEvent);
    simple->Release();
}

void RaiseChildEvents(SourceRef*& holder, Source* source, int index, std::initializer_list<EVENTID> events) {
    if (!source || index < 0 || !ClientsAreListening()) return;
    EnsureHolder(holder, source);
    ChildProvider* child = ChildProvider::Create(holder, index);
    for (EVENTID id : events)
        RaiseAutomationEvent(child, id);
    child->Release();
}

void DetachProvider(SourceRef*& holder, HWND window) {
    if (!holder) return;
    // Cleared before Release, which deletes the holder when no provider is left. With two
    // providers alive the count goes from 3 to 2 and both then read a null source.
    holder->source = nullptr;
    Release(holder);
    holder = nullptr;
    // UI Automation lets go of the providers it keeps for the window.
    if (window && IsWindow(window)) ReturnRawElementProvider(window, 0, 0, nullptr);
}

}  // namespace acc
