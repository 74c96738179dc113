/*
 * Hands out data that was set beforehand through COM's IDataObject interface. SetBytes and
 * SetStream fill a list of entries keyed by clipboard format and item index; GetData, QueryGetData
 * and EnumFormatEtc answer from that same list. Each entry is served either from its stream or
 * from its bytes, and a successful GetData adds to the entry's request count, which Requests sums
 * up.
 */
#include "fw/DataObject.h"

#include "fw/Fault.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cstring>

namespace fw {

namespace {

// Aspects are bit flags, so one shared bit is enough. The storage medium is left out on purpose:
// callers test it separately and can then answer DV_E_TYMED instead of DV_E_FORMATETC.
bool SameItem(const FORMATETC& a, const FORMATETC& b) {
    return a.cfFormat == b.cfFormat && a.lindex == b.lindex && (a.dwAspect & b.dwAspect) != 0;
}

}  // namespace

CLIPFORMAT RegisteredFormat(const wchar_t* name) { return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(name)); }

// The caller owns the returned block. On a failed lock the block is freed here, so null never
// leaves anything to clean up.
HGLOBAL GlobalFromBytes(const void* bytes, size_t size) {
    // A block of 0 bytes cannot be locked: hand out one zero byte instead.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size ? size : 1);
    if (!block) return nullptr;
    if (size) {
        void* p = GlobalLock(block);
        if (!p) {
            GlobalFree(block);
            return nullptr;
        }
        std::memcpy(p, bytes, size);
        GlobalUnlock(block);
    }
    return block;
}

ComPtr<DataObject> DataObject::Create() { return ComPtr<DataObject>(new DataObject()); }

// Finds or appends the entry for the exact pair of format and index. The reference points into the
// vector, so it holds only until the next entry is added.
DataObject::Entry& DataObject::Slot(CLIPFORMAT format, LONG index) {
    for (Entry& e : m_entries)
        if (e.format.cfFormat == format && e.format.lindex == index) return e;
    Entry& e = m_entries.emplace_back();
    e.format.cfFormat = format;
    e.format.dwAspect = DVASPECT_CONTENT;
    e.format.lindex = index;
    return e;
}

void DataObject::SetBytes(CLIPFORMAT format, std::vector<uint8_t> bytes, DWORD tymed, LONG index) {
    Entry& e = Slot(format, index);
    e.format.tymed = tymed;
    e.bytes = std::move(bytes);
    // GetData looks at the stream first; one left over from an earlier SetStream would hide the
    // new bytes.
    e.stream.Reset();
}

void DataObject::SetStream(CLIPFORMAT format, IStream* stream, LONG index) {
    Entry& e = Slot(format, index);
    e.format.tymed = TYMED_ISTREAM;
    e.bytes.clear();
    // The entry takes a reference of its own, released when the entry is replaced or destroyed.
    if (stream) stream->AddRef();
    e.stream.Reset(stream);
}

// Sums over the item indexes: two requests for index 0 and one for index 1 give 3.
int DataObject::Requests(CLIPFORMAT format) const {
    int n = 0;
    for (const Entry& e : m_entries)
        if (e.format.cfFormat == format) n += e.requests;
    return n;
}

DataObject::Entry* DataObject::Find(const FORMATETC& format) {
    for (Entry& e : m_entries)
        if (SameItem(e.format, format)) return &e;
    return nullptr;
}

HRESULT DataObject::GetData(FORMATETC* format, STGMEDIUM* medium) noexcept {
    try {
        if (!format || !medium) return E_INVALIDARG;
        *medium = STGMEDIUM{};
        Entry* e = Find(*format);
        if (!e) return DV_E_FORMATETC;
        // Only media that are both offered and asked for count.
        const DWORD tymed = e->format.tymed & format->tymed;
        if (e->stream) {
            if (!(tymed & TYMED_ISTREAM)) return DV_E_TYMED;
            // The receiver gets its own reference to the same stream object, so successive
            // requests share one seek position.
            e->stream->AddRef();
            medium->tymed = TYMED_ISTREAM;
            medium->pstm = e->stream.Get();
        } else if (tymed & TYMED_HGLOBAL) {
            HGLOBAL block = GlobalFromBytes(e->bytes.data(), e->bytes.size());
            if (!block) return E_OUTOFMEMORY;
            medium->tymed = TYMED_HGLOBAL;
            medium->hGlobal = block;
        } else if (tymed & TYMED_ISTREAM) {
            IStream* stream = SHCreateMemStream(e->bytes.data(), static_cast<UINT>(e->bytes.size()));
            if (!stream) return E_OUTOFMEMORY;
            medium->tymed = TYMED_ISTREAM;
            medium->pstm = stream;
        } else {
            return DV_E_TYMED;
        }
        // Reached only on success, so failed calls are not counted.
        ++e->requests;
        return S_OK;
    } catch (...) {
        ReportFault(L"fw::DataObject::GetData");
        return E_UNEXPECTED;
    }
}

HRESULT DataObject::GetDataHere(FORMATETC*, STGMEDIUM*) noexcept { return E_NOTIMPL; }

HRESULT DataObject::QueryGetData(FORMATETC* format) noexcept {
    if (!format) return E_INVALIDARG;
    // The first matching entry decides, as in GetData, but nothing is allocated or counted.
    for (const Entry& e : m_entries)
        if (SameItem(e.format, *format)) return (e.format.tymed & format->tymed) ? S_OK : DV_E_TYMED;
    return DV_E_FORMATETC;
}

HRESULT DataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) noexcept {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
}

// Sources keep what they offer; the drop helpers' notes are not needed.
HRESULT DataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) noexcept { return E_NOTIMPL; }

HRESULT DataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) noexcept {
    try {
        if (!out) return E_POINTER;
        *out = nullptr;
        // SetData is not supported, so there are no formats to list for the other direction.
        if (direction != DATADIR_GET) return E_NOTIMPL;
        std::vector<FORMATETC> formats;
        for (const Entry& e : m_entries)
            formats.push_back(e.format);
        // The enumerator keeps its own copy of the array, so the local vector may go.
        return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), out);
    } catch (...) {
        ReportFault(L"fw::DataObject::EnumFormatEtc");
        return E_UNEXPECTED;
    }
}

HRESULT DataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) noexcept { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT DataObject::DUnadvise(DWORD) noexcept { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT DataObject::EnumDAdvise(IEnumSTATDATA** out) noexcept {
    if (out) *out = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
}

}  // namespace fw
