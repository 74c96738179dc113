// The clipboard around snippet insertion: the user's clipboard saved before a
// paste and put back afterwards, the snippet placed as text, as "HTML Format"
// and with the privacy marks of protected snippets, and the one delayed
// clipboard job (restore after a paste, or emptying after the clear time of a
// protected snippet). UI thread only; the job's timer is a thread timer that
// the UI thread's message loop delivers.
#pragma once

#include "fw/Win32.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korv {

constexpr size_t kMaxSavedClipboardBlock = 67108864;  // 64 MiB

struct SavedClipboardFormat {
    UINT format = 0;
    std::string bytes;
};

constexpr int kClipboardOpenTries = 5;
constexpr DWORD kClipboardRetryPauseMs = 20;
// The clipboard job tries again this often while another program holds the
// clipboard, up to that many times (some five seconds), as long as the
// clipboard still holds what the program put there.
constexpr UINT kClipboardJobRetryMs = 50;
constexpr int kClipboardJobTries = 100;

// Opens the clipboard for the owner; another program may hold it for a
// moment, so up to five tries 20 ms apart.
bool OpenClipboardWithTries(HWND owner);

// Every memory-backed format in enumeration order; handle formats (bitmaps,
// metafiles, palettes, private and GDI object ranges), empty blocks and
// blocks above 64 MiB are left out. Nothing when the clipboard cannot be
// opened: another program holds it, and its contents are unknown.
std::optional<std::vector<SavedClipboardFormat>> SaveClipboardFormats(HWND owner);
// Replaces the clipboard by the list; a format that cannot be set is skipped.
// False when the clipboard could not be opened.
bool RestoreClipboardFormats(HWND owner, const std::vector<SavedClipboardFormat>& formats);
// Puts back what a paste saved at clipboard sequence number `savedAt` when it
// did not paste after all: at once, or, while another program holds the
// clipboard, by the clipboard job once it lets go. A pending job whose
// outcome is still owed (as ScheduleClipboardRestore says) is what comes back.
void RestoreClipboardSoon(HWND owner, std::vector<SavedClipboardFormat> formats, DWORD savedAt);

// The Unicode text, the HTML payload when `html` is given, and for a
// protected snippet the three marks that keep it out of clipboard history,
// cloud sync and clipboard monitors. False when the text could not be placed.
bool SetSnippetClipboard(HWND owner, const std::wstring& text, bool isProtected, const std::wstring* html);
// A 4-byte value under a format on the opened clipboard; failures are dropped.
void SetClipboardDword(UINT format, DWORD value);

UINT HtmlClipboardFormat();
UINT ExcludeFromMonitorFormat();
UINT ClipboardHistoryFormat();
UINT CloudClipboardFormat();

// Arms the clipboard job: after `delayMs` the list is restored (restore set)
// or the clipboard emptied, unless the clipboard changed in the meantime;
// while another program holds it, the job tries again (and logs when it
// gives up).
// `savedAt` is the clipboard sequence number at which the list was taken (0
// when there is none). A pending job whose remembered number equals it had
// not run yet on a clipboard still as it left it: its outcome is still owed,
// so the new job takes over its list and flag, and a second paste never
// "restores" the first snippet in place of the user's clipboard.
void ScheduleClipboardRestore(HWND owner, std::vector<SavedClipboardFormat> formats, bool restore, UINT delayMs,
                              DWORD savedAt);

struct ClipboardJobState {
    bool pending = false;
    bool restore = false;
    size_t formats = 0;
    UINT delayMs = 0;
    int failedTries = 0;  // the clipboard was held by another program
};
ClipboardJobState PendingClipboardJob();
// Drops a pending job without running it (the program's shutdown, tests).
void CancelClipboardJob();

}  // namespace korv
