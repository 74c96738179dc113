// Puts one snippet where the user wants it: asks for its input variables,
// expands its template, and copies the result to the clipboard or inserts it
// into another program's window by pasting (the user's clipboard comes back
// 700 ms later) or by typing. UI thread only.
#pragma once

#include "core/config/Snippet.h"
#include "fw/Win32.h"

#include <functional>
#include <string>

namespace korv {

// Results of InsertSnippet.
constexpr int kInsertCancelled = 0;  // the variables dialog was cancelled: nothing happened
constexpr int kInsertCopied = 1;     // the text is on the clipboard
constexpr int kInsertInserted = 2;   // the text went into the target
constexpr int kInsertNoClipboard = 3;
// The insertion into the target was given up before or broken off part-way:
// the guard said no, the target lost the foreground or the system took fewer
// key events than it was given. Nothing more was sent; the user's clipboard
// has been (or will be) put back.
constexpr int kInsertStopped = 4;

constexpr UINT kPasteRestoreDelayMs = 700;
constexpr UINT kMaxEraseCount = 200;

// How an insertion defers to the user's typing (a typed shortcut's); empty
// members never object.
struct InsertGuard {
    // Asked before the variables dialog opens: false gives up, kInsertStopped.
    std::function<bool()> mayAsk;
    // Asked before every chunk of key input into the target: false stops
    // there, kInsertStopped.
    std::function<bool()> mayGoOn;
};

// mode: "copy", "paste", anything else types. `target` may be null. The owner
// opens the clipboard, owns the variables dialog and guards the clipboard job.
// A paste whose clipboard cannot be saved (another program holds it) is typed,
// and the clipboard left alone.
int InsertSnippet(HWND owner, HWND target, const std::wstring& mode, Snippet snippet, uint32_t clearSeconds,
                  uint32_t eraseCount, const InsertGuard& guard = {});

// The Left presses that put the caret back at `caret` after the text was
// inserted: the characters behind it that are not carriage returns; 0 when
// there is no caret or it stands at the end.
int CaretLeftPresses(const std::wstring& text, int caret);

}  // namespace korv
