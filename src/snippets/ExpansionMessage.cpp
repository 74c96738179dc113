#include "snippets/ExpansionMessage.h"

#include "snippets/KeyInputs.h"
#include "snippets/PasteTarget.h"
#include "snippets/SnippetInsertion.h"

namespace korv {

bool ReplayEndKey(const SnippetMatch& match) {
    if (!match.endKey || !match.window || !IsWindow(match.window) || !HandOverFocus(match.window)) return false;
    return SendKeyInputs(KeyPressInputs(match.endKey, 1, match.endScan), match.window) == KeySend::kSent;
}

int HandleSnippetExpansion(SnippetExpander& expander, LPARAM token,
                           const std::function<int(const SnippetMatch&)>& insert) {
    const SnippetExpander::TakenMatch taken = expander.TakeMatch(token);
    if (taken.check == SnippetExpander::MatchCheck::kUnknown) return -1;
    int result = kInsertCancelled;
    if (taken.check == SnippetExpander::MatchCheck::kCurrent && insert) result = insert(taken.match);
    if (result != kInsertInserted && result != kInsertStopped) ReplayEndKey(taken.match);
    return result;
}

}  // namespace korv
