// The in-place edit of a rename: Enter commits, Esc cancels, losing the focus
// commits. It only reports to its parent; the parent ends the rename.
#pragma once

#include "fw/Edit.h"

// It posts korv::area::kMsgRenameDone: wParam 1 commit, 0 cancel.
class CRenameEdit : public fw::Edit {
protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    LRESULT OnChar(WPARAM ch, LPARAM lp);
    LRESULT OnKeyDown(WPARAM key, LPARAM lp);
    LRESULT OnKillFocus(WPARAM wp, LPARAM lp);
};
