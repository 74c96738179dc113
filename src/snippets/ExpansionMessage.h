// The owner's side of a typed shortcut: the message from the expander's hook
// is turned back into its match, the match's snippet inserted in place of the
// typed shortcut, and the swallowed end key sent again whenever nothing
// reached the program, so that the user's typing stands as typed. Only the
// window the shortcut was typed into receives anything, and only while it
// still has the foreground and no key reached it since.
#pragma once

#include "snippets/SnippetExpander.h"

#include <functional>

namespace korv {

// HandleSnippetExpansion's result for a token the expander did not issue.
constexpr int kExpansionUnknown = -1;
// The typing went on elsewhere before the match was handled: another window
// has the foreground, or keys reached the window after the shortcut. Nothing
// was erased, inserted or sent again.
constexpr int kExpansionAbandoned = -2;

// Whether no key reached other programs' windows since the match.
bool NoKeySince(const SnippetExpander& expander, const SnippetMatch& match);

// Sends the swallowed end key to the window it was typed into, after giving it
// the foreground again; false when the window is gone or stays behind.
bool ReplayEndKey(const SnippetMatch& match);

// For the message the expander posts (lParam = its token). `insert` inserts the
// snippet of a current match into match.window and returns InsertSnippet's
// result, or kInsertCancelled when it inserts nothing (no such entry any more,
// a length that does not fit it). A stale match inserts nothing. Unless the
// result is kInsertInserted or kInsertStopped, the end key is replayed while
// no key reached the window since.
int HandleSnippetExpansion(SnippetExpander& expander, LPARAM token,
                           const std::function<int(const SnippetMatch&)>& insert);

}  // namespace korv
