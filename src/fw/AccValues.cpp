/*
 * Fills VARIANTs for the providers, setting the type tag together with its matching member.
 */
#include "fw/AccValues.h"

namespace acc {

HRESULT StringVariant(const std::wstring& text, VARIANT* out) {
    BSTR s = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    // On failure the variant is left as it was; on success it owns the string.
    if (!s) return E_OUTOFMEMORY;
    out->vt = VT_BSTR;
    out->bstrVal = s;
    return S_OK;
}

void BoolVariant(bool value, VARIANT* out) {
    out->vt = VT_BOOL;
    // VARIANT_TRUE is -1, so a plain 1 would not compare equal to it.
    out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void IntVariant(int value, VARIANT* out) {
    out->vt = VT_I4;
    out->lVal = value;
}

}  // namespace acc
