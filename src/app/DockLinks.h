// Which areas sit docked one below the other, and the thin strips that join
// docked areas across a visible gap. The layout is a pure function of the
// area rectangles; the strips are small colour-keyed windows of class
// "KorvDockLink" that let every click through. UI thread only.
#pragma once

#include "fw/Win32.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace korv {

constexpr wchar_t kDockLinkClass[] = L"KorvDockLink";
constexpr int kDockTolerance = 16;  // at 96 dpi
constexpr int kDockStripOffset = 3;
constexpr int kDockStripThickness = 2;
constexpr COLORREF kDockLinkKey = RGB(1, 0, 1);
constexpr COLORREF kDockLinkColor = RGB(120, 190, 255);

struct DockArea {
    RECT rect{};    // screen pixels
    UINT dpi = 96;  // of the area's window; 0 reads as 96
};

struct DockStrip {
    POINT start{};  // the upper area's bottom
    POINT end{};    // the lower area's top
    int thickness = kDockStripThickness;
};

struct DockLayout {
    std::vector<bool> dockedTop;     // per area
    std::vector<bool> dockedBottom;  // per area
    std::vector<DockStrip> strips;   // in the order found
};

// Each area's upper neighbour is the other area with the nearest left edge
// and top-to-bottom distance, both within the tolerance scaled by the lower
// area's dpi; ties go to the earlier one. No strips at all while peeking.
DockLayout ComputeDockLayout(const std::vector<DockArea>& areas, bool peeking);

// The window rectangle (screen pixels) that shows a strip.
RECT DockStripWindowRect(const DockStrip& strip);

// The link windows, one per strip. Each window object holds its strip at a
// fixed address for as long as it lives, so painting never reads from a list
// that has grown and moved.
class DockLinkWindows {
public:
    DockLinkWindows();
    ~DockLinkWindows();
    DockLinkWindows(const DockLinkWindows&) = delete;
    DockLinkWindows& operator=(const DockLinkWindows&) = delete;

    // Brings the windows to the strips; host (may be null) takes them in as children.
    void Update(const std::vector<DockStrip>& strips, HWND host);
    void DestroyAll();

    size_t Count() const { return m_links.size(); }
    // Null when the entry has no window.
    HWND Window(size_t index) const;
    const DockStrip& Strip(size_t index) const;
    // The strip that one of these windows paints from; null for other windows.
    const DockStrip* StripOf(HWND window) const;

private:
    class Link;
    std::vector<std::unique_ptr<Link>> m_links;
};

}  // namespace korv
