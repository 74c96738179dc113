// The one base of the program's own COM objects: QueryInterface over the
// interfaces it lists and a thread-safe reference count. An object starts
// with one reference, which its creator owns; the last Release deletes it.
// An object its owner keeps as a member never gives up that first reference,
// so COM's counting never frees it.
#pragma once

#include "fw/Win32.h"

#include <unknwn.h>

namespace fw {

// One interface of a ComObject and the id QueryInterface answers it for.
template <class I, const IID& Id>
struct ComInterface {
    using Interface = I;
    static const IID& Iid() { return Id; }
};

// IUnknown is answered with the first interface.
template <class First, class... Rest>
class ComObject : public First::Interface, public Rest::Interface... {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown)) {
            *out = static_cast<typename First::Interface*>(this);
        } else {
            (Offer<First>(iid, out) || ... || Offer<Rest>(iid, out));
        }
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() noexcept override {
        const LONG left = InterlockedDecrement(&m_refs);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    template <class Face>
    bool Offer(REFIID iid, void** out) {
        if (!IsEqualIID(iid, Face::Iid())) return false;
        *out = static_cast<typename Face::Interface*>(this);
        return true;
    }

    LONG m_refs = 1;
};

}  // namespace fw
