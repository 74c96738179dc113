// A data object whose formats the caller sets: blocks of bytes handed out as
// global memory, as a stream or as either, and streams of the caller's own.
// Created on the heap with a reference count of 1 (Create); COM frees it.
#pragma once

#include "fw/ComObject.h"
#include "fw/ComPtr.h"
#include "fw/Win32.h"

#include <objidl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

// The number of a registered clipboard format, 0 on failure.
CLIPFORMAT RegisteredFormat(const wchar_t* name);

class DataObject : public ComObject<ComInterface<IDataObject, IID_IDataObject>> {
public:
    static ComPtr<DataObject> Create();

    // Bytes as `tymed` (TYMED_HGLOBAL, TYMED_ISTREAM or both) for the format
    // and item index (-1: the whole object). A later entry for the same
    // format and index replaces the earlier.
    void SetBytes(CLIPFORMAT format, std::vector<uint8_t> bytes, DWORD tymed = TYMED_HGLOBAL, LONG index = -1);
    // A stream of the caller's (it gets a reference); handed out as it stands.
    void SetStream(CLIPFORMAT format, IStream* stream, LONG index = -1);
    // The number of GetData calls for the format that succeeded.
    int Requests(CLIPFORMAT format) const;

    // IDataObject
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) noexcept override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) noexcept override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) noexcept override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) noexcept override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) noexcept override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) noexcept override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) noexcept override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) noexcept override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** out) noexcept override;

private:
    struct Entry {
        FORMATETC format{};
        std::vector<uint8_t> bytes;
        ComPtr<IStream> stream;
        int requests = 0;
    };

    DataObject() = default;
    ~DataObject() override = default;
    Entry* Find(const FORMATETC& format);
    Entry& Slot(CLIPFORMAT format, LONG index);

    std::vector<Entry> m_entries;
};

// The global memory block (movable) with the bytes; null on failure.
HGLOBAL GlobalFromBytes(const void* bytes, size_t size);

}  // namespace fw
