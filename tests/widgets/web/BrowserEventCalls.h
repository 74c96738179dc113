// Calls of the browser control's events, built as the control makes them
// (arguments last first, the address by reference to a variant, the cancel
// flag by reference), for the container's event sink.
#pragma once

#include "fw/Win32.h"

#include <oaidl.h>

#include <string>

namespace webtest {

// What the sink left in the cancel flag (which starts VARIANT_FALSE).
VARIANT_BOOL BeforeNavigate2(IDispatch* sink, const std::wstring& url);
VARIANT_BOOL NewWindow3(IDispatch* sink, const std::wstring& url);
VARIANT_BOOL NewWindow2(IDispatch* sink);
// BeforeNavigate2 with a number where the address belongs.
VARIANT_BOOL BeforeNavigate2WithoutAddress(IDispatch* sink);

}  // namespace webtest
