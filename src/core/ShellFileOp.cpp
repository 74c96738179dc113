/*
 * Runs shell file operations given as an SHFILEOPSTRUCTW, with ShellFileOpSeam asked first so that
 * a handler in force replaces the real call. ShellFileOperation passes the structure straight on.
 * RecycleWithoutLoss uses only its pFrom list and builds an IFileOperation from it, watched by a
 * RecycleOnlySink that vetoes permanent deletion. Its order matters: the sink is advised before
 * the items are queued, and taken off again before it leaves the stack.
 */
#include "core/ShellFileOp.h"

#include "fw/ComPtr.h"
#include "fw/ComScope.h"

#include <shobjidl.h>

#include <cwchar>

namespace korv {

std::wstring DoubleNullList(const std::vector<std::wstring>& paths) {
    std::wstring list;
    for (const std::wstring& p : paths) {
        list += p;
        list += L'\0';
    }
    // The paths "a" and "b" give a, NUL, b, NUL, NUL. An empty vector gives a single NUL, which a
    // reader of the list takes as its end at once.
    list += L'\0';
    return list;
}

int ShellFileOperation(SHFILEOPSTRUCTW& op) {
    const auto& handler = ShellFileOpSeam::Current();
    return handler ? handler(op) : SHFileOperationW(&op);
}

namespace {

// Refuses every deletion the shell would not put into the Recycle Bin: its
// own check before each item says how it is going to delete it.
class RecycleOnlySink : public IFileOperationProgressSink {
public:
    bool Refused() const { return m_refused; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IFileOperationProgressSink) {
            *out = static_cast<IFileOperationProgressSink*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the caller's stack for the one operation it watches.
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return 2; }
    // Fixed counts, because the stack frame owns the sink and a release must never delete it.
    ULONG STDMETHODCALLTYPE Release() noexcept override { return 1; }

    HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem*) noexcept override {
        // The shell sets this flag when the item is going to the Recycle Bin; without it the
        // deletion would be permanent.
        if (flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) return S_OK;
        m_refused = true;
        // A failure code from this callback keeps the shell from deleting the item.
        return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    }

    HRESULT STDMETHODCALLTYPE StartOperations() noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem*, LPCWSTR) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT, IShellItem*) noexcept override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) noexcept override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) noexcept override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD, IShellItem*, HRESULT, IShellItem*) noexcept override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem*, LPCWSTR) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT,
                                          IShellItem*) noexcept override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResetTimer() noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PauseTimer() noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResumeTimer() noexcept override { return S_OK; }

private:
    // Stays set once one item was refused, so the result reports it even if other items were
    // recycled.
    bool m_refused = false;
};

// Unwraps a Win32 code from its HRESULT, so 0x80070005 becomes 5 (access denied). Codes of other
// facilities have no Win32 counterpart and become ERROR_GEN_FAILURE.
int CodeOf(HRESULT hr) {
    return HRESULT_FACILITY(hr) == FACILITY_WIN32 ? HRESULT_CODE(hr) : static_cast<int>(ERROR_GEN_FAILURE);
}

}  // namespace

int RecycleWithoutLoss(SHFILEOPSTRUCTW& op) {
    const auto& handler = ShellFileOpSeam::Current();
    if (handler) return handler(op);
    // A thread that chose another apartment already keeps COM usable.
    fw::ComScope com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // Declared after the COM scope and so destroyed before it, while COM is still usable.
    fw::ComPtr<IFileOperation> operation;
    HRESULT hr = CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_IFileOperation, operation.PutVoid());
    if (FAILED(hr)) return CodeOf(hr);
    // No FOF_WANTNUKEWARNING: it would ask on a thread that shows nothing.
    hr = operation->SetOperationFlags(FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_ALLOWUNDO |
                                      FOFX_RECYCLEONDELETE);
    if (FAILED(hr)) return CodeOf(hr);
    // From Advise on, the operation holds a pointer to this local object. The code below therefore
    // leaves the loop with break instead of returning, so that Unadvise is reached on every path.
    RecycleOnlySink sink;
    DWORD cookie = 0;
    hr = operation->Advise(&sink, &cookie);
    if (FAILED(hr)) return CodeOf(hr);
    // Steps over each path and its NUL until it meets the empty string that ends the list; a null
    // pFrom queues nothing.
    for (const wchar_t* p = op.pFrom; p && *p; p += wcslen(p) + 1) {
        fw::ComPtr<IShellItem> item;
        hr = SHCreateItemFromParsingName(p, nullptr, IID_IShellItem, item.PutVoid());
        if (SUCCEEDED(hr)) hr = operation->DeleteItem(item.Get(), nullptr);
        if (FAILED(hr)) break;
    }
    // Deletions are only queued until here, so if one path could not be resolved or queued,
    // nothing is moved at all.
    if (SUCCEEDED(hr)) hr = operation->PerformOperations();
    BOOL aborted = FALSE;
    operation->GetAnyOperationsAborted(&aborted);
    operation->Unadvise(cookie);
    // Tested before hr, since a refusal also cancels and would otherwise be reported as a
    // cancellation or a general failure.
    if (sink.Refused()) return ERROR_NOT_SUPPORTED;
    op.fAnyOperationsAborted = aborted;
    return FAILED(hr) ? CodeOf(hr) : 0;
}

}  // namespace korv
