// How a window hands its providers to UI Automation and takes them back.
// `holder` is the window's own slot: null until the first root request.
#pragma once

#include "fw/AccSourceRef.h"
#include "fw/UiaDeclarations.h"
#include "fw/Win32.h"

#include <initializer_list>

namespace acc {

// The WM_GETOBJECT result: 0 for every object id but the UI Automation root.
LRESULT GetRootProvider(SourceRef*& holder, Source* source, HWND window, WPARAM wp, LPARAM lp);
// A focus-changed event for the element (index below 0) or a child, when someone listens.
void RaiseFocusChanged(SourceRef* holder, int index);
// The events in order on one new provider for the child, when someone listens;
// the holder is made first when UI Automation has not asked for the element yet.
void RaiseChildEvents(SourceRef*& holder, Source* source, int index, std::initializer_list<EVENTID> events);
// Cuts every provider off from the source; they answer that the element is gone.
void DetachProvider(SourceRef*& holder, HWND window);

}  // namespace acc
