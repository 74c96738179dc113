// Reading the providers as UI Automation calls them, on this thread and
// through their COM interfaces only.
#pragma once

#include "fw/AccSourceRef.h"
#include "fw/ComPtr.h"
#include "fw/UiaDeclarations.h"

#include <string>
#include <vector>

namespace acctest {

using Simple = fw::ComPtr<IRawElementProviderSimple>;
using Fragment = fw::ComPtr<IRawElementProviderFragment>;

// A root provider made on the holder as the window's WM_GETOBJECT makes it.
Fragment Root(acc::SourceRef* holder);

template <class T>
fw::ComPtr<T> Query(IUnknown* from, const IID& iid) {
    fw::ComPtr<T> out;
    if (from) from->QueryInterface(iid, out.PutVoid());
    return out;
}

Simple AsSimple(IUnknown* p);

struct Text {
    HRESULT hr = E_FAIL;
    bool present = false;  // a string came back, not an empty variant
    std::wstring value;
};
Text StringProperty(IUnknown* element, PROPERTYID id);
// -1 when not an integer.
int IntProperty(IUnknown* element, PROPERTYID id);
// -1 when not a bool, else 0 or 1.
int BoolProperty(IUnknown* element, PROPERTYID id);

Fragment Navigate(IRawElementProviderFragment* from, NavigateDirection direction);
// First child, then next siblings, as a reader walks the list.
std::vector<Fragment> Walk(IRawElementProviderFragment* root);
std::vector<int> RuntimeId(IRawElementProviderFragment* element);
RECT Bounds(IRawElementProviderFragment* element);
bool HasPattern(IUnknown* element, PATTERNID pattern);
std::wstring Name(IUnknown* element);
std::wstring AutomationId(IUnknown* element);

}  // namespace acctest
