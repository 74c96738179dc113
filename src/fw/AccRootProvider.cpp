/*
 * Answers UI Automation's questions about the element by asking the live Source on each call. A
 * provider stores nothing but its counted holder, so once the window has detached, Live() gives
 * null and most methods return kUiaElementNotAvailable. Children are handed out as new
 * ChildProvider objects built from an index in the current list and sharing the same holder.
 * Methods that read names, children or focus run inside Guarded, which turns an exception into an
 * HRESULT. Out parameters are cleared before the source is asked, so a failure leaves no stale
 * pointer behind.
 */
#include "fw/AccRootProvider.h"

#include "fw/AccChildProvider.h"
#include "fw/AccValues.h"
#include "fw/UiaFunctions.h"

namespace acc {

RootProvider* RootProvider::Create(SourceRef* holder) { return new RootProvider(holder); }

// This reference keeps the SourceRef alive after the window has released its own, which is why
// Live() may read m_holder without a null check.
RootProvider::RootProvider(SourceRef* holder) : m_holder(holder) { acc::AddRef(m_holder); }

RootProvider::~RootProvider() { acc::Release(m_holder); }

HRESULT RootProvider::QueryInterface(REFIID iid, void** out) noexcept {
    // The base class lists ISelectionProvider among its interfaces and would answer for it, so the
    // refusal has to come first. IsList is also false once the source has gone, so a detached
    // provider refuses as well. A null out is left to the base class.
    if (out && IsEqualIID(iid, kIidSelectionProvider) && !IsList()) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    return ComObject::QueryInterface(iid, out);
}

HRESULT RootProvider::get_ProviderOptions(ProviderOptions* out) noexcept {
    if (!out) return E_POINTER;
    *out = static_cast<ProviderOptions>(kProviderOptions);
    return S_OK;
}

HRESULT RootProvider::GetPatternProvider(PATTERNID pattern, IUnknown** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The same test as in QueryInterface, so the pattern and the interface are offered together. A
    // pattern that is not supported gives null with S_OK, not an error.
    if (pattern == kSelectionPattern && IsList()) {
        *out = static_cast<ISelectionProvider*>(this);
        // The pointer handed out is a further reference to this same object, which the caller
        // releases.
        AddRef();
    }
    return S_OK;
}

HRESULT RootProvider::GetPropertyValue(PROPERTYID property, VARIANT* out) noexcept {
    if (!out) return E_POINTER;
    // An empty variant with S_OK means that this provider has no value of its own. Each case below
    // that sets nothing relies on this line.
    VariantInit(out);
    return Guarded(L"acc::RootProvider::GetPropertyValue", [&]() -> HRESULT {
        Source* source = Live();
        if (!source) return kUiaElementNotAvailable;
        switch (property) {
            case kControlTypeProperty:
                IntVariant(source->IsSingleSelectionList() ? kListControl : kGroupControl, out);
                return S_OK;
            case kNameProperty:
                return StringVariant(source->GetName(), out);
            case kHasKeyboardFocusProperty:
                BoolVariant(source->ElementHasFocus(), out);
                return S_OK;
            case kIsOffscreenProperty: {
                bool offScreen = false;
                // False from GetOffScreen leaves the variant empty; writing false here instead
                // would override the host window's answer.
                if (source->GetOffScreen(offScreen)) BoolVariant(offScreen, out);
                return S_OK;
            }
            case kIsKeyboardFocusableProperty:
            case kIsEnabledProperty:
            case kIsControlElementProperty:
            case kIsContentElementProperty:
                // These four are fixed for as long as the source lives; they do not follow the
                // window's actual enabled state.
                BoolVariant(true, out);
                return S_OK;
            case kAutomationIdProperty: {
                // Without an id of its own the host window's stands.
                const std::wstring id = source->GetId();
                return id.empty() ? S_OK : StringVariant(id, out);
            }
            case kHelpTextProperty: {
                const std::wstring help = source->GetHelpText();
                return help.empty() ? S_OK : StringVariant(help, out);
            }
            default:
                return S_OK;
        }
    });
}

HRESULT RootProvider::get_HostRawElementProvider(IRawElementProviderSimple** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    Source* source = Live();
    if (!source) return kUiaElementNotAvailable;
    // Ties the element to its window's own provider, which fills in the properties left empty
    // above.
    return HostProviderFromHwnd(source->GetWindow(), out);
}

HRESULT RootProvider::Navigate(NavigateDirection direction, IRawElementProviderFragment** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guarded(L"acc::RootProvider::Navigate", [&]() -> HRESULT {
        Source* source = Live();
        if (!source) return kUiaElementNotAvailable;
        // Parent and sibling requests get null with S_OK: this is the fragment's root, and its
        // place among other elements follows from the host window.
        if (direction != NavigateDirection_FirstChild && direction != NavigateDirection_LastChild) return S_OK;
        const int count = source->GetChildCount();
        // Returning here keeps count - 1 from becoming -1. It is also the path of a list that
        // hides its rows from a walk by reporting 0 children.
        if (count == 0) return S_OK;
        // With five children, the first is index 0 and the last is index 4.
        const int index = direction == NavigateDirection_FirstChild ? 0 : count - 1;
        *out = static_cast<IRawElementProviderFragment*>(ChildProvider::Create(m_holder, index));
        return S_OK;
    });
}

HRESULT RootProvider::GetRuntimeId(SAFEARRAY** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return S_OK;
}

HRESULT RootProvider::get_BoundingRectangle(UiaRect* out) noexcept {
    if (!out) return E_POINTER;
    *out = UiaRect{};
    return Guarded(L"acc::RootProvider::get_BoundingRectangle", [&]() -> HRESULT {
        Source* source = Live();
        RECT r{};
        // A source without a rectangle is answered like one that has gone. Otherwise the edges
        // become a position and a size: left 100, top 50, right 300, bottom 90 gives 100, 50, 200,
        // 40.
        if (!source || !source->GetBounds(r)) return kUiaElementNotAvailable;
        *out = UiaRect{double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
        return S_OK;
    });
}

HRESULT RootProvider::GetEmbeddedFragmentRoots(SAFEARRAY** out) noexcept {
    // Null says that no other fragment roots are nested in this element.
    if (!out) return E_POINTER;
    *out = nullptr;
    return S_OK;
}

HRESULT RootProvider::SetFocus() noexcept {
    return Guarded(L"acc::RootProvider::SetFocus", [&]() -> HRESULT {
        Source* source = Live();
        if (!source) return kUiaElementNotAvailable;
        source->SetFocus();
        return S_OK;
    });
}

HRESULT RootProvider::get_FragmentRoot(IRawElementProviderFragmentRoot** out) noexcept {
    if (!out) return E_POINTER;
    *out = static_cast<IRawElementProviderFragmentRoot*>(this);
    AddRef();
    return S_OK;
}

HRESULT RootProvider::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guarded(L"acc::RootProvider::ElementProviderFromPoint", [&]() -> HRESULT {
        Source* source = Live();
        if (!source) return kUiaElementNotAvailable;
        // One snapshot serves the whole search, so the index found belongs to the same list as the
        // bounds tested.
        const std::vector<AccChild> children = source->GetChildren();
        // The later child is drawn over the earlier one.
        for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i) {
            const AccChild& c = children[static_cast<size_t>(i)];
            if (c.offScreen) continue;
            // Left and top are inside, right and bottom are outside. Of two children spanning 10
            // to 20 and 20 to 30, x = 20 hits only the second.
            if (x >= c.bounds.left && x < c.bounds.right && y >= c.bounds.top && y < c.bounds.bottom) {
                *out = static_cast<IRawElementProviderFragment*>(ChildProvider::Create(m_holder, i));
                return S_OK;
            }
        }
        // A point on no child gives the list itself; for any other element the result stays null
        // with S_OK.
        if (source->IsSingleSelectionList()) {
            *out = static_cast<IRawElementProviderFragment*>(this);
            AddRef();
        }
        return S_OK;
    });
}

HRESULT RootProvider::GetFocus(IRawElementProviderFragment** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guarded(L"acc::RootProvider::GetFocus", [&]() -> HRESULT {
        Source* source = Live();
        if (!source) return kUiaElementNotAvailable;
        // Null with S_OK covers two cases: the source has no focus at all, or it has the focus but
        // no child holds it and GetFocusedChild gives -1.
        if (!source->HasFocus()) return S_OK;
        const int focused = source->GetFocusedChild();
        if (focused >= 0) *out = static_cast<IRawElementProviderFragment*>(ChildProvider::Create(m_holder, focused));
        return S_OK;
    });
}

HRESULT RootProvider::GetSelection(SAFEARRAY** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guarded(L"acc::RootProvider::GetSelection", [&]() -> HRESULT {
        Source* source = Live();
        if (!source) return kUiaElementNotAvailable;
        const std::vector<AccChild> children = source->GetChildren();
        // The indexes are gathered first because the array is created at its final size. If only
        // row 3 of five is selected, the array has one element, a provider for index 3. With
        // nothing selected it is an empty array, not null.
        std::vector<int> selected;
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i].selected) selected.push_back(static_cast<int>(i));
        SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(selected.size()));
        if (!array) return E_OUTOFMEMORY;
        for (LONG k = 0; k < static_cast<LONG>(selected.size()); ++k) {
            IRawElementProviderSimple* child = ChildProvider::Create(m_holder, selected[static_cast<size_t>(k)]);
            // The array takes its own reference.
            const HRESULT hr = SafeArrayPutElement(array, &k, static_cast<IUnknown*>(child));
            // Drops the reference from Create whether or not the put succeeded; after a success
            // the array's own reference keeps the child alive.
            child->Release();
            if (FAILED(hr)) {
                // Destroying the array also releases the children already stored in it, so an
                // early return leaks none.
                SafeArrayDestroy(array);
                return hr;
            }
        }
        *out = array;
        return S_OK;
    });
}

// The answer is FALSE in any case, matching a list of which at most one row is selected; only the
// HRESULT depends on the source.
HRESULT RootProvider::get_CanSelectMultiple(BOOL* out) noexcept {
    if (!out) return E_POINTER;
    *out = FALSE;
    return Live() ? S_OK : kUiaElementNotAvailable;
}

// FALSE because a list may have no selected row, in which case GetSelection returns an empty
// array.
HRESULT RootProvider::get_IsSelectionRequired(BOOL* out) noexcept {
    if (!out) return E_POINTER;
    *out = FALSE;
    return Live() ? S_OK : kUiaElementNotAvailable;
}

}  // namespace acc
