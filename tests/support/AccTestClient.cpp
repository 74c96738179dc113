/*
 * Turns what a provider answers over COM into plain values a test can compare. The property
 * readers and HasPattern go through AsSimple first, so they take whichever interface pointer of
 * the element the test holds. The tree readers work on fragments, with Walk built from repeated
 * Navigate calls. A null element gives an empty or -1 result instead of a crash.
 */
#include "support/AccTestClient.h"

#include "fw/AccRootProvider.h"

namespace acctest {

Fragment Root(acc::SourceRef* holder) {
    if (!holder) return Fragment();
    acc::RootProvider* root = acc::RootProvider::Create(holder);
    Fragment f =
        Query<IRawElementProviderFragment>(static_cast<IRawElementProviderSimple*>(root), acc::kIidFragmentProvider);
    // The fragment took its own reference in Query, so giving up the one from Create leaves the
    // caller's fragment as the owner.
    root->Release();
    return f;
}

Simple AsSimple(IUnknown* p) { return Query<IRawElementProviderSimple>(p, acc::kIidSimpleProvider); }

Text StringProperty(IUnknown* element, PROPERTYID id) {
    Text t;
    Simple s = AsSimple(element);
    if (!s) return t;
    VARIANT v;
    VariantInit(&v);
    t.hr = s->GetPropertyValue(id, &v);
    // A failed call leaves the variant empty as VariantInit set it, so present stays false and hr
    // tells why.
    if (v.vt == VT_BSTR) {
        t.present = true;
        t.value.assign(v.bstrVal, SysStringLen(v.bstrVal));
    }
    VariantClear(&v);
    return t;
}

int IntProperty(IUnknown* element, PROPERTYID id) {
    Simple s = AsSimple(element);
    VARIANT v;
    VariantInit(&v);
    // A property whose value really is -1 can't be told from a missing one.
    if (!s || FAILED(s->GetPropertyValue(id, &v)) || v.vt != VT_I4) return -1;
    return v.lVal;
}

int BoolProperty(IUnknown* element, PROPERTYID id) {
    Simple s = AsSimple(element);
    VARIANT v;
    VariantInit(&v);
    if (!s || FAILED(s->GetPropertyValue(id, &v)) || v.vt != VT_BOOL) return -1;
    // VARIANT_TRUE is -1, so it is mapped to 1 to keep it apart from the failure result.
    return v.boolVal ? 1 : 0;
}

Fragment Navigate(IRawElementProviderFragment* from, NavigateDirection direction) {
    Fragment out;
    if (from) from->Navigate(direction, out.Put());
    return out;
}

std::vector<Fragment> Walk(IRawElementProviderFragment* root) {
    std::vector<Fragment> children;
    // The cap ends the walk when siblings link back in a circle.
    for (Fragment f = Navigate(root, NavigateDirection_FirstChild); f && children.size() < 100000;) {
        // Fetched before f is moved into the list, because the move leaves f empty.
        Fragment next = Navigate(f.Get(), NavigateDirection_NextSibling);
        children.push_back(std::move(f));
        f = std::move(next);
    }
    return children;
}

std::vector<int> RuntimeId(IRawElementProviderFragment* element) {
    std::vector<int> ids;
    SAFEARRAY* array = nullptr;
    if (!element || FAILED(element->GetRuntimeId(&array)) || !array) return ids;
    LONG lower = 0;
    // With these start values the loop below runs zero times if the bounds can't be read; the
    // upper bound is inclusive, so 0 to 2 gives three ids.
    LONG upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        LONG v = 0;
        SafeArrayGetElement(array, &i, &v);
        ids.push_back(v);
    }
    SafeArrayDestroy(array);
    return ids;
}

RECT Bounds(IRawElementProviderFragment* element) {
    UiaRect r{};
    if (!element || FAILED(element->get_BoundingRectangle(&r))) return RECT{-1, -1, -1, -1};
    // Adds before cutting off the fraction: left 10.6 and width 30.6 give right 41, not 40.
    return RECT{LONG(r.left), LONG(r.top), LONG(r.left + r.width), LONG(r.top + r.height)};
}

bool HasPattern(IUnknown* element, PATTERNID pattern) {
    Simple s = AsSimple(element);
    fw::ComPtr<IUnknown> p;
    // A provider may succeed and still hand back null for a pattern it lacks, so both are checked.
    return s && SUCCEEDED(s->GetPatternProvider(pattern, p.Put())) && p;
}

std::wstring Name(IUnknown* element) { return StringProperty(element, acc::kNameProperty).value; }

std::wstring AutomationId(IUnknown* element) { return StringProperty(element, acc::kAutomationIdProperty).value; }

}  // namespace acctest
