#include "snippets/ExpansionMessage.h"

#include "core/Log.h"
#include "snippets/PasteTarget.h"
#include "snippets/SnippetPlatform.h"

namespace korv {

InsertGuard ExpansionGuard(SnippetExpander& expander, const SnippetMatch& match) {
    InsertGuard guard;
    const uint32_t hold = match.hold;
    // A dialog now would take the keys typed after the shortcut, or come up
    // over a caret that moved.
    guard.mayAsk = [&expander, hold] { return !expander.HoldsTypedKeys(hold) && !expander.PressedSince(hold); };
    guard.mayGoOn = [&expander, hold] { return expander.MayGoOn(hold); };
    return guard;
}

int HandleSnippetExpansion(SnippetExpander& expander, LPARAM token,
                           const std::function<int(const SnippetMatch&, const InsertGuard&)>& insert) {
    const SnippetExpander::TakenMatch taken = expander.TakeMatch(token);
    if (taken.check == SnippetExpander::MatchCheck::kUnknown) return kExpansionUnknown;
    const SnippetMatch& match = taken.match;
    int result = kInsertCancelled;
    if (CurrentSnippetPlatform().foreground() != match.window || expander.PressedSince(match.hold)) {
        // Backspace now would erase in another window, or before another caret.
        Log::Write(Log::kInfo, L"Textbaustein-Kuerzel: inzwischen Fenster gewechselt oder geklickt, nichts ersetzt");
        result = kExpansionAbandoned;
    } else {
        if (taken.check == SnippetExpander::MatchCheck::kCurrent && insert && IsPasteTargetCandidate(match.window))
            result = insert(match, ExpansionGuard(expander, match));
        // Nothing went out: the end key goes back where it was typed, which a
        // variables dialog may have taken the foreground from.
        if (expander.HoldPending(match.hold)) HandOverFocus(match.window);
    }
    expander.FinishHold(match.hold);
    return result;
}

}  // namespace korv
