// The source's element itself as UI Automation sees it. Made anew for every request that
// returns it; the window it stands for supplies the runtime id. The Selection
// interface is answered only for a single-selection list.
#pragma once

#include "fw/AccSourceRef.h"
#include "fw/ComObject.h"
#include "fw/UiaDeclarations.h"

namespace acc {

class RootProvider final
    : public fw::ComObject<fw::ComInterface<IRawElementProviderSimple, kIidSimpleProvider>,
                           fw::ComInterface<IRawElementProviderFragment, kIidFragmentProvider>,
                           fw::ComInterface<IRawElementProviderFragmentRoot, kIidFragmentRootProvider>,
                           fw::ComInterface<ISelectionProvider, kIidSelectionProvider>> {
public:
    // With one COM reference, which the caller owns; takes a holder reference.
    static RootProvider* Create(SourceRef* holder);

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

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y,
                                                       IRawElementProviderFragment** out) noexcept override;
    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) noexcept override;

    // ISelectionProvider
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** out) noexcept override;
    HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* out) noexcept override;
    HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* out) noexcept override;

private:
    explicit RootProvider(SourceRef* holder);
    ~RootProvider() override;
    Source* Live() const { return m_holder->source; }
    bool IsList() const { return Live() && Live()->IsSingleSelectionList(); }

    SourceRef* m_holder;
};

}  // namespace acc
