/*
 * Expands a snippet's template and delivers the result as key input to the target window or as
 * clipboard content. InsertSnippet settles the questions and the text first, then saves the
 * clipboard, fills it for a paste and hands over the focus; after that InsertIntoTarget erases,
 * inserts and moves the caret. The order matters, because the template may read the user's
 * clipboard, which the snippet then replaces. When the insertion cannot begin, the text goes to
 * the clipboard instead.
 */
#include "snippets/SnippetInsertion.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "fw/Clipboard.h"
#include "snippets/HtmlHelpers.h"
#include "snippets/KeyInputs.h"
#include "snippets/PasteTarget.h"
#include "snippets/SnippetClipboard.h"
#include "snippets/SnippetPlatform.h"
#include "snippets/SnippetTemplate.h"
#include "snippets/SnippetVarsDlg.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace korv {

namespace {

constexpr DWORD kBeforeInputMs = 40;
constexpr DWORD kAfterEraseMs = 30;
constexpr DWORD kBeforeCaretAfterPasteMs = 150;

std::wstring ClipboardUnicodeText(HWND owner) {
    std::wstring text;
    // Busy for a moment (a clipboard viewer reading it) is not empty.
    if (!OpenClipboardWithTries(owner)) return text;
    text = fw::OpenClipboardText();
    CloseClipboard();
    return text;
}

// Multiplied in 64 bits and capped at the longest timer Windows takes: 5,000,000 seconds are
// 5,000,000,000 ms, which would wrap around in 32 bits.
UINT ClearDelayMs(uint32_t seconds) {
    return static_cast<UINT>(std::min<uint64_t>(static_cast<uint64_t>(seconds) * 1000, USER_TIMER_MAXIMUM));
}

// `started` changes the wording only for kHeldBack: it tells a shortcut left as typed from an
// insertion broken off after input was allowed.
void LogStop(KeySend why, bool started) {
    switch (why) {
        case KeySend::kHeldBack:
            Log::Write(Log::kInfo, started ? L"Textbaustein-Kuerzel: Einfuegen abgebrochen, geklickt oder zu lange "
                                             L"gewartet"
                                           : L"Textbaustein-Kuerzel: weitergetippt oder geklickt, nichts ersetzt");
            break;
        case KeySend::kLostForeground:
            Log::Write(Log::kWarn,
                       L"Textbaustein: Einfuegen abgebrochen, das Zielfenster ist nicht mehr im Vordergrund");
            break;
        default:
            Log::Write(Log::kWarn,
                       L"Textbaustein: Einfuegen abgebrochen, das System nahm nicht alle Tastenereignisse an");
            break;
    }
}

// What the insertion into the target needs beyond the snippet.
struct Insertion {
    HWND owner = nullptr;
    HWND target = nullptr;
    bool paste = false;
    std::wstring expanded;
    // An offset into `expanded`, or -1 for no caret position.
    int caret = -1;
    uint32_t eraseCount = 0;
    // Must not be null, as InsertIntoTarget follows it unchecked; the pointed-to guard has to
    // outlive the call.
    const InsertGuard* guard = nullptr;
};

// Steps after the hand-over: erase, paste or type, move the caret. Pasting
// owns the saved clipboard and puts it back in every case.
int InsertIntoTarget(const Insertion& in, std::vector<SavedClipboardFormat>& saved, DWORD savedAt) {
    const SnippetPlatform& platform = CurrentSnippetPlatform();
    platform.pause(kBeforeInputMs);
    bool started = false;
    // Passed to each sending step below. `started` is set once a chunk has been allowed, not once
    // it has arrived, and a refusal before the first chunk leaves it false.
    const KeyGuard goOn = [&] {
        if (in.guard->mayGoOn && !in.guard->mayGoOn()) return false;
        started = true;
        return true;
    };
    KeySend sent = KeySend::kSent;
    if (in.eraseCount >= 1) {
        // The hook's buffer holds at most 64 characters, so a typed shortcut stays well below this
        // cap.
        sent = SendErase(std::min(in.eraseCount, kMaxEraseCount), in.target, goOn);
        if (sent == KeySend::kSent) platform.pause(kAfterEraseMs);
    }
    bool pasted = false;
    if (sent == KeySend::kSent) {
        sent = in.paste ? SendCtrlV(in.target, goOn) : TypeSnippetText(in.expanded, in.target, goOn);
        // Stays true even if the caret step fails later, because the target may still need the
        // clipboard by then.
        pasted = in.paste && sent == KeySend::kSent;
    }
    // A failure here gives kInsertStopped although the text is already in the target.
    if (sent == KeySend::kSent) {
        const int left = CaretLeftPresses(in.expanded, in.caret);
        if (left >= 1) {
            if (in.paste) platform.pause(kBeforeCaretAfterPasteMs);
            sent = SendLeftArrows(left, in.target, goOn);
        }
    }
    if (in.paste) {
        // Once Ctrl+V went out the target may still be reading the clipboard;
        // without it the user's clipboard (an empty one too) is back at once.
        if (pasted)
            ScheduleClipboardRestore(in.owner, std::move(saved), true, kPasteRestoreDelayMs, savedAt);
        else
            RestoreClipboardSoon(in.owner, std::move(saved), savedAt);
    }
    if (sent == KeySend::kSent) return kInsertInserted;
    LogStop(sent, started);
    return kInsertStopped;
}

}  // namespace

// A line break takes one Left press, so the CR of a CR LF pair is left out. With "a\r\nb" and
// caret 1, the characters behind it are CR, LF and b, which gives 2 presses.
int CaretLeftPresses(const std::wstring& text, int caret) {
    if (caret < 0 || static_cast<size_t>(caret) >= text.size()) return 0;
    return static_cast<int>(std::count_if(text.begin() + caret, text.end(), [](wchar_t c) { return c != L'\r'; }));
}

int InsertSnippet(HWND owner, HWND target, const std::wstring& mode, Snippet snippet, uint32_t clearSeconds,
                  uint32_t eraseCount, const InsertGuard& guard) {
    // Moves only the text out; the format and the protected flag of `snippet` are still read
    // further down.
    const std::wstring text = std::move(snippet.text);
    SnippetVarContext context = MakeSnippetVarContext();
    const bool isHtml = snippet.format == L"html";
    context.html = isHtml;
    // Without a living target a "paste" or "type" call behaves like "copy".
    const bool insert = mode != L"copy" && target && IsWindow(target);

    // A text without a brace has no placeholders, so neither the dialog nor the clipboard is
    // opened for it.
    if (!text.empty() && text.find(L'{') != std::wstring::npos) {
        std::vector<SnippetVariable> variables = ListSnippetVariables(text);
        if (!variables.empty()) {
            // Asked only when a dialog would really open; a snippet without input variables goes
            // on to the guard's per-chunk question.
            if (guard.mayAsk && !guard.mayAsk()) {
                LogStop(KeySend::kHeldBack, false);
                return kInsertStopped;
            }
            CSnippetVarsDlg dialog(std::move(variables), owner);
            if (dialog.Run() != IDOK) return kInsertCancelled;
            context.askedValues = dialog.Answers();
        }
        // Read after the dialog has closed and before the snippet itself goes onto the clipboard.
        context.clipboardText = ClipboardUnicodeText(owner);
    }
    SnippetExpansion expansion = ExpandSnippetTemplate(text, context);
    std::wstring html;
    // The plain text is derived again from the HTML, so the caret offset no longer fits it and is
    // dropped.
    if (isHtml) {
        html = PlainTextToHtml(expansion.text);
        expansion.text = HtmlToPlainText(html);
        expansion.caret = -1;
    }
    const std::wstring clipboardText = ConvertToCrLf(expansion.text);
    const std::wstring* htmlText = isHtml ? &html : nullptr;

    if (insert) {
        bool paste = mode == L"paste";
        std::vector<SavedClipboardFormat> saved;
        DWORD savedAt = 0;
        bool ready = true;
        if (paste) {
            // Read before the formats are saved, so the number is never newer than the saved
            // content.
            savedAt = GetClipboardSequenceNumber();
            std::optional<std::vector<SavedClipboardFormat>> taken = SaveClipboardFormats(owner);
            if (taken) {
                saved = std::move(*taken);
                ready = SetSnippetClipboard(owner, clipboardText, snippet.isProtected, htmlText);
            } else {
                // A paste would put back an empty list in place of what the other program holds.
                Log::Write(Log::kInfo, L"Textbaustein: Zwischenablage belegt, der Text wird getippt");
                paste = false;
            }
        }
        // The focus is not handed over when the clipboard could not be filled, since Ctrl+V would
        // then insert something else.
        if (ready && HandOverFocus(target)) {
            // Typing and caret counting use the expanded text, while the clipboard got the CR LF
            // form. From here the result is final: a stopped insertion does not fall back to
            // copying.
            const Insertion in{owner, target, paste, expansion.text, expansion.caret, eraseCount, &guard};
            return InsertIntoTarget(in, saved, savedAt);
        }
        if (paste && !saved.empty()) RestoreClipboardSoon(owner, std::move(saved), savedAt);
    }

    // Reached for "copy", for a missing target, and when the clipboard or the focus was refused
    // above, so a "paste" call can also return kInsertCopied.
    if (SetSnippetClipboard(owner, clipboardText, snippet.isProtected, htmlText)) {
        // Only a protected snippet with a clear time above 0 gets a timed job. It is given an
        // empty list, as there is no earlier content to put back.
        if (snippet.isProtected && clearSeconds > 0)
            ScheduleClipboardRestore(owner, {}, false, ClearDelayMs(clearSeconds), 0);
        return kInsertCopied;
    }
    Log::Write(Log::kWarn, L"Textbaustein: Zwischenablage nicht verfuegbar");
    return kInsertNoClipboard;
}

}  // namespace korv
