/*
 * Builds the argument variants of a browser event, passes them to a sink through IDispatch::Invoke
 * and hands back the cancel flag as the sink left it. The event functions list their arguments in
 * declared order, and Call turns them round for Invoke. By-reference variants point at locals of
 * the event function, so they hold only until Invoke returns.
 */
#include "widgets/web/BrowserEventCalls.h"

#include <exdispid.h>

#include <vector>

namespace webtest {

namespace {

VARIANT Empty() {
    VARIANT v;
    VariantInit(&v);
    return v;
}

VARIANT ByRef(VARIANT* target) {
    VARIANT v = Empty();
    v.vt = VT_BYREF | VT_VARIANT;
    v.pvarVal = target;
    return v;
}

VARIANT CancelFlag(VARIANT_BOOL* flag) {
    VARIANT v = Empty();
    v.vt = VT_BYREF | VT_BOOL;
    v.pboolVal = flag;
    return v;
}

// Reverses the list because DISPPARAMS wants the last argument first: {browser, cancel} is stored
// with cancel at index 0 and browser at index 1. The VARIANT copies are shallow and nothing here
// clears them, so strings stay owned by the caller. Invoke's result is dropped; a sink that
// refuses the call shows only as an unchanged flag.
void Call(IDispatch* sink, DISPID id, std::vector<VARIANT> declared) {
    std::vector<VARIANT> stored(declared.rbegin(), declared.rend());
    DISPPARAMS params{stored.data(), nullptr, static_cast<UINT>(stored.size()), 0};
    sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

// One call with its own address string and cancel flag.
struct EventCall {
    // The member initializers have already run VariantInit, so only the type and the string are
    // set here. The explicit length makes an empty url an allocated, empty BSTR rather than a null
    // one.
    explicit EventCall(const std::wstring& url) {
        address.vt = VT_BSTR;
        address.bstrVal = SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
    }
    ~EventCall() { VariantClear(&address); }
    VARIANT address = Empty();
    VARIANT_BOOL cancel = VARIANT_FALSE;
};

}  // namespace

VARIANT_BOOL BeforeNavigate2(IDispatch* sink, const std::wstring& url) {
    EventCall call(url);
    VARIANT flags = Empty(), frame = Empty(), post = Empty(), headers = Empty();
    Call(sink, DISPID_BEFORENAVIGATE2,
         {Empty(), ByRef(&call.address), ByRef(&flags), ByRef(&frame), ByRef(&post), ByRef(&headers),
          CancelFlag(&call.cancel)});
    return call.cancel;
}

VARIANT_BOOL BeforeNavigate2WithoutAddress(IDispatch* sink) {
    VARIANT number = Empty();
    // A reference to a variant that holds an integer: the outer shape is the usual one, so the
    // sink meets the wrong type only when it looks inside.
    number.vt = VT_I4;
    number.lVal = 7;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT flags = Empty(), frame = Empty(), post = Empty(), headers = Empty();
    Call(sink, DISPID_BEFORENAVIGATE2,
         {Empty(), ByRef(&number), ByRef(&flags), ByRef(&frame), ByRef(&post), ByRef(&headers), CancelFlag(&cancel)});
    return cancel;
}

VARIANT_BOOL NewWindow3(IDispatch* sink, const std::wstring& url) {
    EventCall call(url);
    IDispatch* opened = nullptr;
    VARIANT browser = Empty();
    browser.vt = VT_BYREF | VT_DISPATCH;
    browser.ppdispVal = &opened;
    VARIANT flags = Empty();
    flags.vt = VT_UI4;
    VARIANT context = Empty();
    context.vt = VT_BSTR;  // a null string: no page address
    // Here the address goes by value, not as a reference to a variant as in BeforeNavigate2. The
    // copy shares its BSTR with call.address, which frees it once when call goes out of scope.
    Call(sink, DISPID_NEWWINDOW3, {browser, CancelFlag(&call.cancel), flags, context, call.address});
    return call.cancel;
}

VARIANT_BOOL NewWindow2(IDispatch* sink) {
    IDispatch* opened = nullptr;
    VARIANT browser = Empty();
    browser.vt = VT_BYREF | VT_DISPATCH;
    browser.ppdispVal = &opened;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    Call(sink, DISPID_NEWWINDOW2, {browser, CancelFlag(&cancel)});
    return cancel;
}

}  // namespace webtest
