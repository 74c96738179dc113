/*
 * Copies the clipboard's contents, puts a snippet in their place and later, from a timer, puts the
 * copies back or empties the clipboard. The usual order is SaveClipboardFormats,
 * SetSnippetClipboard, ScheduleClipboardRestore: the last one notes the clipboard's sequence
 * number, and the job writes only while that number still stands. There is one job at a time,
 * shared without a lock by the functions that arm, take over, report and cancel it. Its timer has
 * no window and fires through the message loop of the thread that set it, so these calls belong on
 * that thread.
 */
#include "snippets/SnippetClipboard.h"

#include "core/Log.h"
#include "snippets/HtmlHelpers.h"
#include "snippets/SnippetPlatform.h"

#include <cstring>
#include <utility>

namespace korv {

namespace {

constexpr UINT kDspEnhMetafile = 0x8E;

// These formats are, or contain, handles to graphics objects or private data, so copying the bytes
// of a global memory block would not preserve their content.
bool IsHandleFormat(UINT f) {
    return f == CF_BITMAP || f == CF_METAFILEPICT || f == CF_PALETTE || f == CF_ENHMETAFILE || f == kDspEnhMetafile ||
           (f >= CF_PRIVATEFIRST && f <= CF_PRIVATELAST) || (f >= CF_GDIOBJFIRST && f <= CF_GDIOBJLAST);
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
    // Ownership passes only when this succeeds. After a failure the block is still ours and must
    // be freed; after a success it must not be touched again.
    if (!SetClipboardData(format, block)) {
        GlobalFree(block);
        return false;
    }
    return true;  // the clipboard owns the block now
}

// Registered once per process; N tells the formats apart.
template <int N>
UINT RegisteredOnce(const wchar_t* name) {
    // Each N has its own static, so two names sharing one N would both get the format registered
    // first.
    static const UINT format = RegisterClipboardFormatW(name);
    return format;
}

// Empties the opened clipboard and sets the formats; one that cannot be set is skipped.
void PutFormats(const std::vector<SavedClipboardFormat>& formats) {
    // With an empty list this is all that happens, which is how callers clear the clipboard
    // without restoring anything.
    EmptyClipboard();
    for (const SavedClipboardFormat& f : formats)
        SetBlock(f.format, f.bytes.data(), f.bytes.size());
}

// A nonzero timer marks a pending job, and a default-constructed value means there is none. With
// `restore` false the job only empties the clipboard and the formats are not used.
struct ClipboardJob {
    HWND owner = nullptr;
    std::vector<SavedClipboardFormat> formats;
    bool restore = false;
    DWORD sequence = 0;
    UINT delayMs = 0;
    UINT_PTR timer = 0;
    int failedTries = 0;
};

ClipboardJob& Job() {
    static ClipboardJob job;
    return job;
}

void CALLBACK RestoreClipboardTimerProc(HWND, UINT, UINT_PTR id, DWORD) noexcept {
    // Such a timer repeats until it is killed; a further try sets a new one.
    KillTimer(nullptr, id);
    ClipboardJob& pending = Job();
    // A timer message already queued when its job was replaced or cancelled can still arrive; its
    // id no longer matches and it must not run the new job.
    if (pending.timer != id) return;
    pending.timer = 0;
    // Whatever anyone put on the clipboard since the job was armed stays.
    if (!IsWindow(pending.owner) || GetClipboardSequenceNumber() != pending.sequence) {
        pending = ClipboardJob{};
        return;
    }
    if (CurrentSnippetPlatform().openClipboard(pending.owner)) {
        // The job is taken out before the clipboard is written, so the shared state already shows
        // no pending job while the formats are being set.
        const ClipboardJob job = std::exchange(pending, ClipboardJob{});
        PutFormats(job.restore ? job.formats : std::vector<SavedClipboardFormat>{});
        CloseClipboard();
        return;
    }
    // Another program holds the clipboard: without a further try the user's
    // text, images and private formats would be gone for good.
    if (++pending.failedTries < kClipboardJobTries)
        pending.timer = SetTimer(nullptr, 0, kClipboardJobRetryMs, &RestoreClipboardTimerProc);
    // The timer was set to 0 above, so it is 0 here both when the tries are used up and when
    // SetTimer failed. A retry keeps the old sequence number, so a change made in between still
    // ends the job.
    if (!pending.timer) {
        Log::Write(Log::kWarn, pending.restore ? L"Textbaustein: Zwischenablage nicht wiederhergestellt, ein anderes "
                                                 L"Programm hielt sie belegt"
                                               : L"Textbaustein: Zwischenablage nicht geleert, ein anderes Programm "
                                                 L"hielt sie belegt");
        pending = ClipboardJob{};
    }
}

// A pending job whose remembered number equals `savedAt` had not run yet on
// a clipboard still as it left it: its list and flag replace the given ones
// and the job ends.
void TakeOwedJob(DWORD savedAt, std::vector<SavedClipboardFormat>& formats, bool& restore) {
    ClipboardJob& job = Job();
    // Say a job armed at number 51 still owes the user's text, and a second save at 51 copied the
    // first snippet. The job's list then replaces that copy, so the user's text is what comes back
    // in the end. A savedAt of 0 takes over nothing.
    if (!job.timer || savedAt == 0 || job.sequence != savedAt) return;
    KillTimer(nullptr, job.timer);
    formats = std::move(job.formats);
    restore = job.restore;
    job = ClipboardJob{};
}

}  // namespace

// Another program may hold the clipboard for a moment (a clipboard viewer
// reading a change, say): a few tries before it counts as busy.
bool OpenClipboardWithTries(HWND owner) {
    const SnippetPlatform& platform = CurrentSnippetPlatform();
    for (int attempt = 1;; ++attempt) {
        if (platform.openClipboard(owner)) return true;
        // Checked before the pause, so the last failed try returns without waiting.
        if (attempt == kClipboardOpenTries) return false;
        platform.pause(kClipboardRetryPauseMs);
    }
}

UINT HtmlClipboardFormat() { return RegisteredOnce<0>(L"HTML Format"); }
UINT ExcludeFromMonitorFormat() { return RegisteredOnce<1>(L"ExcludeClipboardContentFromMonitorProcessing"); }
UINT ClipboardHistoryFormat() { return RegisteredOnce<2>(L"CanIncludeInClipboardHistory"); }
UINT CloudClipboardFormat() { return RegisteredOnce<3>(L"CanUploadToCloudClipboard"); }

std::optional<std::vector<SavedClipboardFormat>> SaveClipboardFormats(HWND owner) {
    // No value means the clipboard could not be opened; an empty list means it was open but held
    // nothing that could be copied.
    if (!OpenClipboardWithTries(owner)) return std::nullopt;
    std::vector<SavedClipboardFormat> saved;
    for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) {
        if (IsHandleFormat(f)) continue;
        // The handle stays the clipboard's: it is copied from and unlocked, but never freed here.
        HANDLE data = GetClipboardData(f);
        if (!data) continue;
        const SIZE_T size = GlobalSize(data);
        // A block over the limit is left out of the list and so is missing after a restore.
        if (size == 0 || size > kMaxSavedClipboardBlock) continue;
        const void* p = GlobalLock(data);
        if (!p) continue;
        saved.push_back({f, std::string(static_cast<const char*>(p), size)});
        GlobalUnlock(data);
    }
    CloseClipboard();
    return saved;
}

bool RestoreClipboardFormats(HWND owner, const std::vector<SavedClipboardFormat>& formats) {
    if (!OpenClipboardWithTries(owner)) return false;
    PutFormats(formats);
    CloseClipboard();
    return true;
}

void RestoreClipboardSoon(HWND owner, std::vector<SavedClipboardFormat> formats, DWORD savedAt) {
    bool restore = true;
    TakeOwedJob(savedAt, formats, restore);
    if (OpenClipboardWithTries(owner)) {
        PutFormats(restore ? formats : std::vector<SavedClipboardFormat>{});
        CloseClipboard();
        return;
    }
    // The owed job was taken above, so 0 is passed to keep from looking for it again. The new job
    // notes the current sequence number and tries from the timer.
    ScheduleClipboardRestore(owner, std::move(formats), restore, kClipboardJobRetryMs, 0);
}

void SetClipboardDword(UINT format, DWORD value) { SetBlock(format, &value, sizeof(value)); }

bool SetSnippetClipboard(HWND owner, const std::wstring& text, bool isProtected, const std::wstring* html) {
    if (!OpenClipboardWithTries(owner)) return false;
    EmptyClipboard();
    // The extra character is the terminating zero that readers of this format rely on. When this
    // fails the old contents are already gone, so the caller has to restore them.
    if (!SetBlock(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t))) {
        CloseClipboard();
        return false;
    }
    if (html) {
        const std::string payload = HtmlClipboardPayload(*html);
        // The result is not checked: without the HTML the plain text is still there to paste.
        SetBlock(HtmlClipboardFormat(), payload.c_str(), payload.size() + 1);
    }
    if (isProtected) {
        // The marks go on before the clipboard is closed, so that a program reading the change
        // finds them together with the text. For the history and cloud formats the value 0 means
        // no.
        SetClipboardDword(ExcludeFromMonitorFormat(), 0);
        SetClipboardDword(ClipboardHistoryFormat(), 0);
        SetClipboardDword(CloudClipboardFormat(), 0);
    }
    CloseClipboard();
    return true;
}

void ScheduleClipboardRestore(HWND owner, std::vector<SavedClipboardFormat> formats, bool restore, UINT delayMs,
                              DWORD savedAt) {
    // This must come before the job is reset below, which would throw away the list still owed.
    TakeOwedJob(savedAt, formats, restore);
    ClipboardJob& job = Job();
    if (job.timer) KillTimer(nullptr, job.timer);
    job = ClipboardJob{};
    job.owner = owner;
    job.formats = std::move(formats);
    job.restore = restore;
    // Taken after the snippet was set, so our own change does not count as someone else's. Arming
    // the job earlier would make the timer drop it.
    job.sequence = GetClipboardSequenceNumber();
    job.delayMs = delayMs;
    job.timer = SetTimer(nullptr, 0, delayMs, &RestoreClipboardTimerProc);
    // Without a timer nothing would ever run the job, so it is dropped and PendingClipboardJob
    // reports none.
    if (!job.timer) job = ClipboardJob{};
}

ClipboardJobState PendingClipboardJob() {
    const ClipboardJob& job = Job();
    return {job.timer != 0, job.restore, job.formats.size(), job.delayMs, job.failedTries};
}

void CancelClipboardJob() {
    ClipboardJob& job = Job();
    // The saved list goes with the job and the clipboard stays as it is.
    if (job.timer) KillTimer(nullptr, job.timer);
    job = ClipboardJob{};
}

}  // namespace korv
