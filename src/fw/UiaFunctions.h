// The provider functions of UIAutomationCore.dll, resolved once at run time
// (there is no import library for them). The event pair goes through a seam:
// a test records focus events in place of the system's listeners.
#pragma once

#include "fw/Seam.h"
#include "fw/UiaDeclarations.h"

#include <functional>

namespace acc {

// Zero when the library or the function is missing.
LRESULT ReturnRawElementProvider(HWND window, WPARAM wp, LPARAM lp, IRawElementProviderSimple* provider);
// E_NOTIMPL when the function is missing.
HRESULT HostProviderFromHwnd(HWND window, IRawElementProviderSimple** provider);
bool ClientsAreListening();
HRESULT RaiseAutomationEvent(IRawElementProviderSimple* provider, EVENTID id);

struct UiaEventPort {
    std::function<bool()> clientsAreListening;
    std::function<HRESULT(IRawElementProviderSimple*, EVENTID)> raiseEvent;
};
struct UiaEventPortTag;
using UiaEventSeam = fw::Seam<UiaEventPort, UiaEventPortTag>;

}  // namespace acc
