// Rolling up to the title bar and opening again, opening on hover (upward near
// the bottom of the work area, pushing the docked areas below), and the hover
// reveal: raised and faded in while the cursor rests on the area, back when
// it leaves.
#pragma once

#include "fw/Win32.h"

#include <vector>

class CAreaWnd;

class AreaReveal {
public:
    explicit AreaReveal(CAreaWnd& area) : m_area(area) {}
    AreaReveal(const AreaReveal&) = delete;
    AreaReveal& operator=(const AreaReveal&) = delete;

    void ToggleRollUp();
    // Opens a rolled-up area after the cursor rested on it (timer 79), and
    // rolls it up again once the cursor has left and nothing holds it.
    void ArmAutoExpand();
    void AutoExpand();
    void AutoCollapseCheck();
    // Items areas follow the program's hover setting; other kinds always reveal.
    void SetHoverReveal(bool on);
    bool HoverRevealOn() const { return m_hoverReveal; }
    void ArmHoverReveal();
    void HoverRevealStart();
    void HoverLeaveCheck();

    bool IsHoverExpanded() const { return m_hoverExpanded; }
    bool IsExpandedUpward() const { return m_expandedUpward; }
    bool IsHoverRaised() const { return m_hoverRaised; }
    bool IsHoverFadedIn() const { return m_hoverFadedIn; }
    // Put back in place: not raised by hover any more.
    void ForgetRaise() { m_hoverRaised = false; }
    // New settings: faded in no more.
    void ForgetFadeIn() { m_hoverFadedIn = false; }
    // Placed anew on the monitors: open downward.
    void ForgetUpward() { m_expandedUpward = false; }

private:
    void CollapseToTitle();
    void ExpandFromTitle();
    void AutoCollapse();
    void MoveHoverPushed(int dy);
    bool IsCursorOver() const;
    bool IsHeld() const;
    bool MayFadeIn() const;
    bool MayHoverRaise() const;

    CAreaWnd& m_area;
    bool m_hoverReveal = true;
    bool m_hoverRaised = false;
    bool m_hoverFadedIn = false;
    bool m_expandedUpward = false;
    bool m_hoverExpanded = false;
    // Kept as windows: an area of the stack may be deleted while it is open.
    std::vector<HWND> m_hoverMovedWindows;
};
