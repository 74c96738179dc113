#include "snippets/SnippetClipboard.h"

#include "snippets/HtmlHelpers.h"
#include "snippets/SnippetPlatform.h"

#include <cstring>
#include <utility>

namespace korv {

namespace {

constexpr UINT kDspEnhMetafile = 0x8E;

bool IsHandleFormat(UINT f) {
    return f == CF_BITMAP || f == CF_METAFILEPICT || f == CF_PALETTE || f == CF_ENHMETAFILE || f == kDspEnhMetafile ||
           (f >= CF_PRIVATEFIRST && f <= CF_PRIVATELAST) || (f >= CF_GDIOBJFIRST && f <= CF_GDIOBJLAST);
}

// Another program may hold the clipboard for a moment (a clipboard viewer
// reading a change, say): a few tries before it counts as busy.
bool OpenForOwner(HWND owner) {
    const SnippetPlatform& platform = CurrentSnippetPlatform();
    for (int attempt = 1;; ++attempt) {
        if (platform.openClipboard(owner)) return true;
        if (attempt == kClipboardOpenTries) return false;
        platform.pause(kClipboardRetryPauseMs);
    }
}

// Sets a block with the bytes under the format on the opened clipboard.
bool SetBlock(UINT format, const void* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return false;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return false;
    }
    if (size) std::memcpy(p, bytes, size);
    GlobalUnlock(block);
    if (!SetClipboardData(format, block)) {
        GlobalFree(block);
        return false;
    }
    return true;  // the clipboard owns the block now
}

// Registered once per process; N tells the formats apart.
template <int N>
UINT RegisteredOnce(const wchar_t* name) {
    static const UINT format = RegisterClipboardFormatW(name);
    return format;
}

struct ClipboardJob {
    HWND owner = nullptr;
    std::vector<SavedClipboardFormat> formats;
    bool restore = false;
    DWORD sequence = 0;
    UINT delayMs = 0;
    UINT_PTR timer = 0;
};

ClipboardJob& Job() {
    static ClipboardJob job;
    return job;
}

void CALLBACK RestoreClipboardTimerProc(HWND, UINT, UINT_PTR id, DWORD) noexcept {
    KillTimer(nullptr, id);
    ClipboardJob& pending = Job();
    if (pending.timer != id) return;
    const ClipboardJob job = std::exchange(pending, ClipboardJob{});
    // Whatever anyone put on the clipboard since the job was armed stays.
    if (!IsWindow(job.owner) || GetClipboardSequenceNumber() != job.sequence) return;
    if (job.restore) {
        RestoreClipboardFormats(job.owner, job.formats);
    } else if (OpenForOwner(job.owner)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

}  // namespace

UINT HtmlClipboardFormat() { return RegisteredOnce<0>(L"HTML Format"); }
UINT ExcludeFromMonitorFormat() { return RegisteredOnce<1>(L"ExcludeClipboardContentFromMonitorProcessing"); }
UINT ClipboardHistoryFormat() { return RegisteredOnce<2>(L"CanIncludeInClipboardHistory"); }
UINT CloudClipboardFormat() { return RegisteredOnce<3>(L"CanUploadToCloudClipboard"); }

std::optional<std::vector<SavedClipboardFormat>> SaveClipboardFormats(HWND owner) {
    if (!OpenForOwner(owner)) return std::nullopt;
    std::vector<SavedClipboardFormat> saved;
    for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) {
        if (IsHandleFormat(f)) continue;
        HANDLE data = GetClipboardData(f);
        if (!data) continue;
        const SIZE_T size = GlobalSize(data);
        if (size == 0 || size > kMaxSavedClipboardBlock) continue;
        const void* p = GlobalLock(data);
        if (!p) continue;
        saved.push_back({f, std::string(static_cast<const char*>(p), size)});
        GlobalUnlock(data);
    }
    CloseClipboard();
    return saved;
}

void RestoreClipboardFormats(HWND owner, const std::vector<SavedClipboardFormat>& formats) {
    if (!OpenForOwner(owner)) return;
    EmptyClipboard();
    for (const SavedClipboardFormat& f : formats)
        SetBlock(f.format, f.bytes.data(), f.bytes.size());
    CloseClipboard();
}

void SetClipboardDword(UINT format, DWORD value) { SetBlock(format, &value, sizeof(value)); }

bool SetSnippetClipboard(HWND owner, const std::wstring& text, bool isProtected, const std::wstring* html) {
    if (!OpenForOwner(owner)) return false;
    EmptyClipboard();
    if (!SetBlock(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t))) {
        CloseClipboard();
        return false;
    }
    if (html) {
        const std::string payload = HtmlClipboardPayload(*html);
        SetBlock(HtmlClipboardFormat(), payload.c_str(), payload.size() + 1);
    }
    if (isProtected) {
        SetClipboardDword(ExcludeFromMonitorFormat(), 0);
        SetClipboardDword(ClipboardHistoryFormat(), 0);
        SetClipboardDword(CloudClipboardFormat(), 0);
    }
    CloseClipboard();
    return true;
}

void ScheduleClipboardRestore(HWND owner, std::vector<SavedClipboardFormat> formats, bool restore, UINT delayMs,
                              DWORD savedAt) {
    ClipboardJob& job = Job();
    if (job.timer) {
        KillTimer(nullptr, job.timer);
        if (savedAt != 0 && job.sequence == savedAt) {
            formats = std::move(job.formats);
            restore = job.restore;
        }
    }
    job = ClipboardJob{};
    job.owner = owner;
    job.formats = std::move(formats);
    job.restore = restore;
    job.sequence = GetClipboardSequenceNumber();
    job.delayMs = delayMs;
    job.timer = SetTimer(nullptr, 0, delayMs, &RestoreClipboardTimerProc);
    if (!job.timer) job = ClipboardJob{};
}

ClipboardJobState PendingClipboardJob() {
    const ClipboardJob& job = Job();
    return {job.timer != 0, job.restore, job.formats.size(), job.delayMs};
}

void CancelClipboardJob() {
    ClipboardJob& job = Job();
    if (job.timer) KillTimer(nullptr, job.timer);
    job = ClipboardJob{};
}

}  // namespace korv
