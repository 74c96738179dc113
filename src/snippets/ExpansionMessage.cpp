#include "snippets/ExpansionMessage.h"

#include "core/Log.h"
#include "snippets/KeyInputs.h"
#include "snippets/PasteTarget.h"
#include "snippets/SnippetInsertion.h"
#include "snippets/SnippetPlatform.h"

namespace korv {

bool NoKeySince(const SnippetExpander& expander, const SnippetMatch& match) {
    return expander.KeysSeen() == match.keysAt;
}

bool ReplayEndKey(const SnippetMatch& match) {
    if (!match.endKey || !match.window || !IsWindow(match.window) || !HandOverFocus(match.window)) return false;
    return SendKeyInputs(KeyPressInputs(match.endKey, 1, match.endScan), match.window) == KeySend::kSent;
}

int HandleSnippetExpansion(SnippetExpander& expander, LPARAM token,
                           const std::function<int(const SnippetMatch&)>& insert) {
    const SnippetExpander::TakenMatch taken = expander.TakeMatch(token);
    if (taken.check == SnippetExpander::MatchCheck::kUnknown) return kExpansionUnknown;
    const SnippetMatch& match = taken.match;
    const HWND foreground = CurrentSnippetPlatform().foreground();
    if (foreground != match.window || !NoKeySince(expander, match)) {
        // Sending anything now would reach another window, or land behind
        // what the user typed after the shortcut.
        Log::Write(Log::kInfo,
                   L"Textbaustein-Kuerzel: inzwischen weitergetippt oder Fenster gewechselt, nichts ersetzt");
        return kExpansionAbandoned;
    }
    int result = kInsertCancelled;
    if (taken.check == SnippetExpander::MatchCheck::kCurrent && insert && IsPasteTargetCandidate(match.window))
        result = insert(match);
    if (result != kInsertInserted && result != kInsertStopped && NoKeySince(expander, match)) ReplayEndKey(match);
    return result;
}

}  // namespace korv
