// The owner's side of a typed shortcut: the message from the expander's hook
// is turned back into its match, the match's snippet inserted in place of the
// typed shortcut, and the swallowed end key sent again whenever nothing
// reached the program, so that the user's typing stands as typed.
#pragma once

#include "snippets/SnippetExpander.h"

#include <functional>

namespace korv {

// Sends the swallowed end key to the window it was typed into, after giving it
// the foreground again; false when the window is gone or stays behind.
bool ReplayEndKey(const SnippetMatch& match);

// For the message the expander posts (lParam = its token). `insert` inserts the
// snippet of a current match and returns InsertSnippet's result, or
// kInsertCancelled when it inserts nothing (no such entry any more, a length
// that does not fit it, no target). A token the expander did not issue does
// nothing at all (-1); a stale match inserts nothing. Unless the result is
// kInsertInserted or kInsertStopped, the end key is replayed.
int HandleSnippetExpansion(SnippetExpander& expander, LPARAM token,
                           const std::function<int(const SnippetMatch&)>& insert);

}  // namespace korv
