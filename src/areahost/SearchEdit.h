// A search box of an area: Esc tells the parent to clear and close it; Enter
// does nothing.
#pragma once

#include "fw/Edit.h"

// It posts korv::area::kMsgSearchEscape.
class CSearchEdit : public fw::Edit {
protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    LRESULT OnChar(WPARAM ch, LPARAM lp);
    LRESULT OnKeyDown(WPARAM key, LPARAM lp);
};
