// Values the providers hand to UI Automation, and the guard of their COM
// methods: nothing may leave a method as an exception.
#pragma once

#include "fw/Fault.h"
#include "fw/UiaDeclarations.h"

#include <new>
#include <string>

namespace acc {

// E_OUTOFMEMORY when the string cannot be allocated.
HRESULT StringVariant(const std::wstring& text, VARIANT* out);
void BoolVariant(bool value, VARIANT* out);
void IntVariant(int value, VARIANT* out);

template <class Fn>
HRESULT Guarded(const wchar_t* where, Fn&& fn) noexcept {
    try {
        return fn();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        fw::ReportFault(where);
        return E_FAIL;
    }
}

}  // namespace acc
