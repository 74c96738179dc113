// One child of a source, known only by its index in the source's current
// list: every call reads the list again, so a provider made before the list
// changed answers for what stands at its index now, or that it is gone.
#pragma once

#include "fw/AccSourceRef.h"
#include "fw/ComObject.h"
#include "fw/UiaDeclarations.h"

namespace acc {

class ChildProvider final : public fw::ComObject<fw::ComInterface<IRawElementProviderSimple, kIidSimpleProvider>,
                                                 fw::ComInterface<IRawElementProviderFragment, kIidFragmentProvider>,
                                                 fw::ComInterface<IInvokeProvider, kIidInvokeProvider>,
                                                 fw::ComInterface<ISelectionItemProvider, kIidSelectionItemProvider>> {
public:
    // With one COM reference, which the caller owns; takes a holder reference.
    static ChildProvider* Create(SourceRef* holder, int index);

    // A row of a single-selection list answers no Invoke interface.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override;

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* out) noexcept override;
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** out) noexcept override;
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* out) noexcept override;
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) noexcept override;

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction,
                                       IRawElementProviderFragment** out) noexcept override;
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) noexcept override;
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* out) noexcept override;
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) noexcept override;
    HRESULT STDMETHODCALLTYPE SetFocus() noexcept override;
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** out) noexcept override;

    // IInvokeProvider
    HRESULT STDMETHODCALLTYPE Invoke() noexcept override;

    // ISelectionItemProvider
    HRESULT STDMETHODCALLTYPE Select() noexcept override;
    HRESULT STDMETHODCALLTYPE AddToSelection() noexcept override;
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() noexcept override;
    HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* out) noexcept override;
    HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** out) noexcept override;

private:
    ChildProvider(SourceRef* holder, int index);
    ~ChildProvider() override;
    // The child at the index in a fresh list; kUiaElementNotAvailable when
    // the source has gone or the list is shorter now.
    HRESULT Fetch(AccChild& child) const;
    // Calls the source's member for this child, once the source is still there.
    HRESULT ForwardToSource(const wchar_t* where, void (Source::*call)(int)) noexcept;

    SourceRef* m_holder;
    int m_index;
};

// The child provider's two runtime-id numbers after the append marker.
int ChildRuntimeId(int index, int kind);

}  // namespace acc
