// A search box of an area: Esc tells the parent to clear and close it; Enter
// does nothing.
#pragma once

#include "fw/Edit.h"

class CSearchEdit : public fw::Edit {
public:
    static constexpr UINT kMsgSearchEscape = WM_APP + 41;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    LRESULT OnChar(WPARAM ch, LPARAM lp);
    LRESULT OnKeyDown(WPARAM key, LPARAM lp);
};
