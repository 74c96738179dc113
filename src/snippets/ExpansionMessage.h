// The owner's side of a typed shortcut: the message from the expander's hook
// is turned back into its match and the match's snippet inserted in place of
// the typed shortcut, in the window it was typed into and only while that
// window keeps the foreground and the pointer was not pressed elsewhere
// meanwhile. Whatever happens, the keys the hook held back behind the match
// go on to that window afterwards, the swallowed end key first when nothing
// was inserted, so that the user's typing stands as typed.
#pragma once

#include "snippets/SnippetExpander.h"
#include "snippets/SnippetInsertion.h"

#include <functional>

namespace korv {

// HandleSnippetExpansion's result for a token the expander did not issue.
constexpr int kExpansionUnknown = -1;
// The user went on elsewhere before the match was handled: another window has
// the foreground, or the pointer was pressed outside the program (the caret
// may stand elsewhere). Nothing was erased or inserted.
constexpr int kExpansionAbandoned = -2;

// The guard of an insertion for the match: it asks no variables while the
// user typed on, and sends each chunk only while the hook still holds the
// user's keys back for it.
InsertGuard ExpansionGuard(SnippetExpander& expander, const SnippetMatch& match);

// For the message the expander posts (lParam = its token). `insert` inserts the
// snippet of a current match into match.window with the guard and returns
// InsertSnippet's result, or kInsertCancelled when it inserts nothing (no such
// entry any more, a length that does not fit it). A stale match inserts
// nothing.
int HandleSnippetExpansion(SnippetExpander& expander, LPARAM token,
                           const std::function<int(const SnippetMatch&, const InsertGuard&)>& insert);

}  // namespace korv
