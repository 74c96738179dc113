// The icon layer of a translucent items area: a colour-keyed layered window
// over the area that carries the tab strip and the items at full opacity. The
// mouse goes through it to the area. Its pixels come from two passes of the
// area's own painter, one over black and one over white.
#pragma once

#include "fw/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace fw {
class MemoryDc;
}

class CIconLayerWnd : public fw::Window {
public:
    static constexpr const wchar_t* kClassName = L"KorvIconLayer";

    // Draws the layer's part of the area into a buffer of the area's client size.
    using Pass = std::function<void(HDC dc, const RECT& client)>;
    // Asked at every WM_PAINT of the layer for a fresh composition.
    using Repaint = std::function<void()>;

    CIconLayerWnd();
    ~CIconLayerWnd() override;

    // A child of `parent` beside an embedded area, else a tool popup (topmost
    // for an area in front).
    bool CreateLayer(HWND parent, bool child, bool topmost, Repaint repaint);
    // Over the area's rectangle `layer` (area client coordinates), directly
    // above the area in the z-order; hidden when the rectangle is empty or
    // the area is not shown.
    void Place(HWND area, RECT layer, bool shown);
    // The two passes composed into the layer's pixels; only `target` (area
    // client coordinates inside the layer's rectangle) is copied to the window.
    // With `dirty` (area client coordinates) only that part of the target is
    // drawn again; of what it composes, only the rows that differ from what
    // the window shows are copied.
    void Present(const RECT& client, const RECT& target, COLORREF background, const Pass& pass,
                 const RECT* dirty = nullptr);
    // The part of the window the last Present copied to (layer coordinates);
    // empty when it copied nothing.
    const RECT& LastCopy() const { return m_lastCopy; }
    // What the window shows of the target, row after row.
    const std::vector<uint32_t>& ShownPixels() const { return m_shown; }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    Repaint m_repaint;
    // Kept while the size stays: making them is the dearest part of a layer paint.
    std::unique_ptr<fw::MemoryDc> m_black;
    std::unique_ptr<fw::MemoryDc> m_white;
    // What the window shows of the target: a copy that repeats it would only
    // make the system recompute the layer's shape for nothing.
    std::vector<uint32_t> m_shown;
    RECT m_shownTarget{};
    // The window lost what it showed (it was exposed or moved).
    bool m_shownLost = true;
    RECT m_lastCopy{};
};
