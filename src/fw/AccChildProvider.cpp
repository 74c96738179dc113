/*
 * Presents one item of a custom-drawn control, such as a tab, a list row or a text, to UI
 * Automation clients. A provider keeps just an index and a counted reference to the holder, whose
 * source pointer becomes null once the control is gone, so methods that need the source check it
 * on each call. Reads go through Fetch for a fresh copy of the child, actions go through
 * ForwardToSource, and parent, root and selection container are root providers made on request.
 * Out parameters are cleared before the work starts, so a failed call leaves no stale value in
 * them.
 */
#include "fw/AccChildProvider.h"

#include "fw/AccRootProvider.h"
#include "fw/AccValues.h"

#include <string>

namespace acc {

namespace {

// A kind without a case of its own is announced as a list item.
int ControlTypeOf(int kind) {
    switch (kind) {
        case kAccTab:
            return kTabItemControl;
        case kAccGroupItem:
            return kGroupControl;
        case kAccText:
            return kTextControl;
        default:
            return kListItemControl;
    }
}

}  // namespace

// The kind sits from bit 20 upwards and the index plus one below it: index 0 with kind 1 gives 1 |
// 0x100000 = 1048577. The two parts stay apart while the index is below 1048575. An item of
// another kind at the same index therefore gets another id.
int ChildRuntimeId(int index, int kind) { return (index + 1) | (kind << 20); }

ChildProvider* ChildProvider::Create(SourceRef* holder, int index) { return new ChildProvider(holder, index); }

// The reference keeps the holder alive, not the source behind it. The acc:: prefix is needed
// because a plain AddRef would name this object's own COM method; the destructor gives the
// reference back.
ChildProvider::ChildProvider(SourceRef* holder, int index) : m_holder(holder), m_index(index) { acc::AddRef(m_holder); }

ChildProvider::~ChildProvider() { acc::Release(m_holder); }

HRESULT ChildProvider::QueryInterface(REFIID iid, void** out) noexcept {
    const Source* source = m_holder->source;
    // This check has to come before the base class, which would otherwise hand out the interface
    // because it is in the class's list. A null out also goes to the base class.
    if (out && IsEqualIID(iid, kIidInvokeProvider) && source && source->IsSingleSelectionList()) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    return ComObject::QueryInterface(iid, out);
}

HRESULT ChildProvider::Fetch(AccChild& child) const {
    Source* source = m_holder->source;
    if (!source || !source->GetChild(m_index, child)) return kUiaElementNotAvailable;
    return S_OK;
}

HRESULT ChildProvider::get_ProviderOptions(ProviderOptions* out) noexcept {
    if (!out) return E_POINTER;
    *out = static_cast<ProviderOptions>(kProviderOptions);
    return S_OK;
}

HRESULT ChildProvider::GetPatternProvider(PATTERNID pattern, IUnknown** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guarded(L"acc::ChildProvider::GetPatternProvider", [&]() -> HRESULT {
        AccChild child;
        if (const HRESULT hr = Fetch(child); FAILED(hr)) return hr;
        // A pattern the child doesn't support is no error: the answer is S_OK with a null pointer.
        // A supported one is this same object, so it needs a reference of its own for the caller
        // to release.
        if (pattern == kInvokePattern && child.invokable) {
            *out = static_cast<IInvokeProvider*>(this);
            AddRef();
        } else if (pattern == kSelectionItemPattern && child.selectable) {
            *out = static_cast<ISelectionItemProvider*>(this);
            AddRef();
        }
        return S_OK;
    });
}

HRESULT ChildProvider::GetPropertyValue(PROPERTYID property, VARIANT* out) noexcept {
    if (!out) return E_POINTER;
    VariantInit(out);
    return Guarded(L"acc::ChildProvider::GetPropertyValue", [&]() -> HRESULT {
        AccChild child;
        // The child is fetched even for properties with a fixed answer, so an item that has gone
        // reports that instead of looking enabled.
        if (const HRESULT hr = Fetch(child); FAILED(hr)) return hr;
        Source* source = m_holder->source;
        switch (property) {
            case kControlTypeProperty:
                IntVariant(ControlTypeOf(child.kind), out);
                return S_OK;
            case kNameProperty:
                return StringVariant(child.name, out);
            case kHasKeyboardFocusProperty:
                // Focus needs both: the control itself has it, and this index is the control's
                // focused child.
                BoolVariant(source->HasFocus() && source->GetFocusedChild() == m_index, out);
                return S_OK;
            case kIsKeyboardFocusableProperty:
                BoolVariant(child.selectable, out);
                return S_OK;
            case kIsEnabledProperty:
            case kIsControlElementProperty:
            case kIsContentElementProperty:
                BoolVariant(true, out);
                return S_OK;
            case kAutomationIdProperty: {
                // Built from the control's id and the index: "list" and 3 give "list/3". A control
                // without an id leaves the value empty, which tells the client that the property
                // isn't supplied.
                const std::wstring id = source->GetId();
                return id.empty() ? S_OK : StringVariant(id + L"/" + std::to_wstring(m_index), out);
            }
            case kHelpTextProperty:
                return child.helpText.empty() ? S_OK : StringVariant(child.helpText, out);
            case kIsOffscreenProperty:
                BoolVariant(child.offScreen, out);
                return S_OK;
            case kFullDescriptionProperty:
                return child.description.empty() ? S_OK : StringVariant(child.description, out);
            default:
                return S_OK;
        }
    });
}

// Null because an item has no window of its own; only an element that stands for a window has a
// host provider.
HRESULT ChildProvider::get_HostRawElementProvider(IRawElementProviderSimple** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return S_OK;
}

HRESULT ChildProvider::Navigate(NavigateDirection direction, IRawElementProviderFragment** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guarded(L"acc::ChildProvider::Navigate", [&]() -> HRESULT {
        Source* source = m_holder->source;
        if (!source) return kUiaElementNotAvailable;
        // Items are leaves of the tree, so apart from the parent only the siblings lead anywhere;
        // first and last child give S_OK and null.
        if (direction == NavigateDirection_Parent) {
            *out = static_cast<IRawElementProviderFragment*>(RootProvider::Create(m_holder));
            return S_OK;
        }
        if (direction != NavigateDirection_NextSibling && direction != NavigateDirection_PreviousSibling) return S_OK;
        // A stale index counts against the list as it is now.
        const int count = source->GetChildCount();
        // In a list of three, the next sibling of index 2 would be 3 and the previous one of index
        // 0 would be -1; both fail the range test and give null with S_OK, which marks the end of
        // the list. The new provider's first reference passes to the caller, so no AddRef follows.
        const int target = direction == NavigateDirection_NextSibling ? m_index + 1 : m_index - 1;
        if (target >= 0 && target < count)
            *out = static_cast<IRawElementProviderFragment*>(ChildProvider::Create(m_holder, target));
        return S_OK;
    });
}

HRESULT ChildProvider::GetRuntimeId(SAFEARRAY** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guarded(L"acc::ChildProvider::GetRuntimeId", [&]() -> HRESULT {
        AccChild child;
        if (const HRESULT hr = Fetch(child); FAILED(hr)) return hr;
        SAFEARRAY* ids = SafeArrayCreateVector(VT_I4, 0, 2);
        if (!ids) return E_OUTOFMEMORY;
        // The leading marker makes UI Automation put the id of the surrounding window's element in
        // front, so the second number has to be unique only within this control.
        LONG values[2] = {kUiaAppendRuntimeId, ChildRuntimeId(m_index, child.kind)};
        for (LONG i = 0; i < 2; ++i) {
            if (const HRESULT hr = SafeArrayPutElement(ids, &i, &values[i]); FAILED(hr)) {
                // The array hasn't been handed out yet, so it must be freed here.
                SafeArrayDestroy(ids);
                return hr;
            }
        }
        *out = ids;
        return S_OK;
    });
}

HRESULT ChildProvider::get_BoundingRectangle(UiaRect* out) noexcept {
    if (!out) return E_POINTER;
    *out = UiaRect{};
    return Guarded(L"acc::ChildProvider::get_BoundingRectangle", [&]() -> HRESULT {
        AccChild child;
        if (const HRESULT hr = Fetch(child); FAILED(hr)) return hr;
        // Edges become origin and size: left 10, top 20, right 110, bottom 50 give 10, 20, 100,
        // 30.
        const RECT& r = child.bounds;
        *out = UiaRect{double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
        return S_OK;
    });
}

HRESULT ChildProvider::GetEmbeddedFragmentRoots(SAFEARRAY** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return S_OK;
}

// Shared by focus, invoke and select, which differ only in the source member they name. The child
// isn't fetched first: the index goes to the source as it stands.
HRESULT ChildProvider::ForwardToSource(const wchar_t* where, void (Source::*call)(int)) noexcept {
    return Guarded(where, [&]() -> HRESULT {
        Source* source = m_holder->source;
        if (!source) return kUiaElementNotAvailable;
        (source->*call)(m_index);
        return S_OK;
    });
}

HRESULT ChildProvider::SetFocus() noexcept {
    return ForwardToSource(L"acc::ChildProvider::SetFocus", &Source::FocusChild);
}

HRESULT ChildProvider::get_FragmentRoot(IRawElementProviderFragmentRoot** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guarded(L"acc::ChildProvider::get_FragmentRoot", [&]() -> HRESULT {
        if (!m_holder->source) return kUiaElementNotAvailable;
        *out = static_cast<IRawElementProviderFragmentRoot*>(RootProvider::Create(m_holder));
        return S_OK;
    });
}

HRESULT ChildProvider::Invoke() noexcept {
    return ForwardToSource(L"acc::ChildProvider::Invoke", &Source::InvokeChild);
}

HRESULT ChildProvider::Select() noexcept {
    return ForwardToSource(L"acc::ChildProvider::Select", &Source::SelectChild);
}

// Does the same as Select, so the source decides what becomes of an earlier selection.
HRESULT ChildProvider::AddToSelection() noexcept {
    return ForwardToSource(L"acc::ChildProvider::AddToSelection", &Source::SelectChild);
}

// Refused in every case, even for a selected item: the selection can be moved from here but not
// taken away.
HRESULT ChildProvider::RemoveFromSelection() noexcept { return kUiaInvalidOperation; }

HRESULT ChildProvider::get_IsSelected(BOOL* out) noexcept {
    if (!out) return E_POINTER;
    *out = FALSE;
    return Guarded(L"acc::ChildProvider::get_IsSelected", [&]() -> HRESULT {
        AccChild child;
        if (const HRESULT hr = Fetch(child); FAILED(hr)) return hr;
        *out = child.selected ? TRUE : FALSE;
        return S_OK;
    });
}

// The container is the control as a whole, the same kind of provider that Navigate gives as the
// parent.
HRESULT ChildProvider::get_SelectionContainer(IRawElementProviderSimple** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guarded(L"acc::ChildProvider::get_SelectionContainer", [&]() -> HRESULT {
        if (!m_holder->source) return kUiaElementNotAvailable;
        *out = static_cast<IRawElementProviderSimple*>(RootProvider::Create(m_holder));
        return S_OK;
    });
}

}  // namespace acc
