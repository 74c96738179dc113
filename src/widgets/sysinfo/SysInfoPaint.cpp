#include "widgets/sysinfo/SysInfoPaint.h"

#include "core/PaintHelpers.h"
#include "fw/Dpi.h"
#include "fw/GdiObject.h"
#include "fw/SelectScope.h"
#include "widgets/WidgetFormat.h"

#include <algorithm>
#include <vector>

namespace korv {

namespace {

constexpr int kRowHeight = 36;
constexpr int kInset = 10;
constexpr int kLabelHeight = 18;
constexpr int kBarTop = 21;
constexpr int kBarHeight = 6;
constexpr int kValueIndent = 70;
constexpr int kBottomSlack = 4;

}  // namespace

int SysInfoRowHeight(UINT dpi) { return fw::ScaleForDpi(kRowHeight, dpi); }

void DrawRingGraph(HDC dc, const RECT& r, const SampleRing& ring, double maximum, COLORREF color, bool fill,
                   int lineWidth) {
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (ring.count < 2 || maximum <= 0 || width < 4 || height < 4) return;
    std::vector<POINT> points;
    points.reserve(static_cast<size_t>(ring.count) + 2);
    for (int i = 0; i < ring.count; ++i) {
        const int x = r.right - static_cast<int>(width / 59.0 * (ring.count - 1 - i) + 0.5);
        double v = ring.At(i) / maximum;
        if (!(v > 0)) v = 0;
        v = std::min(v, 1.0);
        const int y = r.bottom - static_cast<int>(v * (height - 1) + 0.5);
        points.push_back(POINT{x, y});
    }
    if (fill) {
        const LONG newest = points.back().x;
        const LONG oldest = points.front().x;
        points.push_back(POINT{newest, r.bottom});
        points.push_back(POINT{oldest, r.bottom});
        fw::GdiObject<HBRUSH> brush(CreateSolidBrush(color));
        fw::SelectScope useBrush(dc, brush.Get());
        fw::SelectScope usePen(dc, GetStockObject(NULL_PEN));
        Polygon(dc, points.data(), static_cast<int>(points.size()));
        return;
    }
    fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, std::max(1, lineWidth), color));
    fw::SelectScope usePen(dc, pen.Get());
    Polyline(dc, points.data(), static_cast<int>(points.size()));
}

void DrawSparkline(SparklineContext& c, const SysInfoRow& row) {
    auto s = [&c](int v) { return fw::ScaleForDpi(v, c.dpi); };
    const int rowHeight = s(kRowHeight);
    if (c.y + rowHeight > c.body.bottom + s(kBottomSlack)) return;
    const LONG left = c.body.left + s(kInset);
    const LONG right = c.body.right - s(kInset);
    const bool history = c.style == 0 || c.style == 2;
    const bool bars = c.style == 0 || c.style == 1;
    if (row.first && history) {
        const RECT graph{left, c.y, right, c.y + s(kBarHeight) + s(kBarTop)};
        DrawRingGraph(c.dc, graph, *row.first, row.graphMax, BlendColor(c.background, row.color, 28), true, s(1));
        if (row.second)
            DrawRingGraph(c.dc, graph, *row.second, row.graphMax, BlendColor(c.background, row.color, 55), false, s(1));
    }
    RECT label{left, c.y, right, c.y + s(kLabelHeight)};
    DrawTextIn(c.dc, row.label, label, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
               BlendColor(c.text, c.background, 25));
    RECT value{left + s(kValueIndent), c.y, right, c.y + s(kLabelHeight)};
    DrawTextIn(c.dc, row.value, value, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS, c.text);
    if (row.bar >= 0 && c.style != 3 && (bars || !row.first)) {
        const RECT track{left, c.y + s(kBarTop), right, c.y + s(kBarTop) + s(kBarHeight)};
        FillSolid(c.dc, track, BlendColor(c.background, c.text, 18));
        RECT part = track;
        part.right = track.left + static_cast<LONG>((track.right - track.left) * std::min(row.bar, 100.0) / 100);
        FillSolid(c.dc, part, row.color);
    }
    c.y += rowHeight;
}

}  // namespace korv
