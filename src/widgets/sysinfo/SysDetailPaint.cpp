/*
 * Measures, places and draws a popup made of a column of DetailLine rows. SysDetailSize and
 * PaintSysDetail both walk the same lines and advance by each line's scaled Height, so the window
 * size and the painted content agree only when they get the same lines and DPI. The painter takes
 * its colours from the palette for dark or light and colours bars by the thresholds in the look's
 * options.
 */
#include "widgets/sysinfo/SysDetailPaint.h"

#include "core/PaintHelpers.h"
#include "fw/Dpi.h"
#include "fw/GdiObject.h"
#include "fw/SelectScope.h"
#include "widgets/WidgetFormat.h"
#include "widgets/sysinfo/SysInfoRows.h"

#include <algorithm>

namespace korv {

namespace {

// These measures are unscaled and go through ScaleForDpi before use. The track's top and height
// count from the top of a bar line: 21 + 5 = 26, which has to stay within that line's height of
// 30.
constexpr int kWidth = 380;
constexpr int kPadding = 10;
constexpr int kGap = 8;
constexpr int kMargin = 14;
constexpr int kLabelColumn = 120;
constexpr int kTextBand = 20;
constexpr int kHeadingDrop = 4;
constexpr int kTrackTop = 21;
constexpr int kTrackHeight = 5;
constexpr LONG kBoldWeight = 600;

}  // namespace

SysDetailPalette SysDetailPaletteOf(bool dark) {
    SysDetailPalette p;
    p.background = dark ? RGB(32, 36, 44) : RGB(250, 250, 252);
    p.text = dark ? RGB(240, 242, 246) : RGB(30, 30, 34);
    p.border = dark ? RGB(120, 190, 255) : RGB(170, 175, 185);
    p.label = BlendColor(p.text, p.background, 40);
    p.track = BlendColor(p.background, p.text, 18);
    return p;
}

COLORREF DetailBarColor(double value, const SysDetailOptions& o) {
    return ThresholdColor(value, o.warn, o.crit, kDetailBarNormal);
}

SIZE SysDetailSize(const std::vector<DetailLine>& lines, UINT dpi) {
    int height = 2 * fw::ScaleForDpi(kPadding, dpi);
    // Each height is scaled before it is added, as the painter does. Scaling the sum instead could
    // round differently and cut off the last line or leave a gap.
    for (const DetailLine& line : lines)
        height += fw::ScaleForDpi(line.Height(), dpi);
    return SIZE{fw::ScaleForDpi(kWidth, dpi), height};
}

POINT SysDetailPosition(const RECT& anchor, const RECT& work, SIZE size, UINT dpi) {
    const int gap = fw::ScaleForDpi(kGap, dpi);
    LONG x = anchor.right + gap;
    // With a work area ending at 1920, an anchor from 1500 to 1800 and a popup 380 wide at 96 dpi,
    // the right side would end at 1800 + 8 + 380 = 2188, so the popup goes left to 1500 - 8 - 380
    // = 1112.
    if (x + size.cx > work.right) x = anchor.left - gap - size.cx;
    // The left and top edges are applied last, so they win when the popup is larger than the work
    // area and its beginning stays visible.
    x = std::max(std::min(x, work.right - size.cx), work.left);
    const LONG y = std::max(std::min(anchor.top, work.bottom - size.cy), work.top);
    return POINT{x, y};
}

// Returns null when the message font cannot be read. The caller owns the font; the painter hands
// it to a GdiObject.
HFONT CreateDetailFont(bool bold, UINT dpi) {
    LOGFONTW font{};
    if (!fw::MessageFontForDpi(dpi, font)) return nullptr;
    if (bold) font.lfWeight = kBoldWeight;
    return CreateFontIndirectW(&font);
}

void PaintSysDetail(HDC dc, const RECT& client, const std::vector<DetailLine>& lines, const SysDetailLook& look) {
    auto s = [&look](int v) { return fw::ScaleForDpi(v, look.dpi); };
    const SysDetailPalette palette = SysDetailPaletteOf(look.dark);
    FillSolid(dc, client, palette.background);
    fw::GdiObject<HFONT> textFont(CreateDetailFont(false, look.dpi));
    fw::GdiObject<HFONT> headingFont(CreateDetailFont(true, look.dpi));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const LONG left = client.left + s(kMargin);
    const LONG right = client.right - s(kMargin);
    int top = client.top + s(kPadding);
    for (const DetailLine& line : lines) {
        const int h = s(line.Height());
        // A bar line keeps its text in the upper 20 units, which leaves the space below for the
        // track; other lines centre their text in the full height.
        const int bottom = top + (line.kind == DetailLine::kBar ? s(kTextBand) : h);
        if (line.kind == DetailLine::kHeading) {
            fw::SelectScope useFont(dc, headingFont.Get());
            RECT r{left, top + s(kHeadingDrop), right, bottom};
            DrawTextIn(dc, line.label, r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, palette.text);
        } else if (line.kind == DetailLine::kText || line.kind == DetailLine::kBar) {
            fw::SelectScope useFont(dc, textFont.Get());
            RECT label{left, top, left + s(kLabelColumn), bottom};
            DrawTextIn(dc, line.label, label, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX,
                       palette.label);
            // A line without a label, such as an adapter's address, gives its value the whole
            // width instead of the right-hand column.
            RECT value{line.label.empty() ? left : left + s(kLabelColumn), top, right, bottom};
            DrawTextIn(dc, line.value, value, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX,
                       palette.text);
        }
        if (line.kind == DetailLine::kBar) {
            const RECT track{left, top + s(kTrackTop), right, top + s(kTrackTop) + s(kTrackHeight)};
            FillSolid(dc, track, palette.track);
            // The clamp keeps the filled part inside the track, while the colour below is judged
            // from the unclamped value. At 96 dpi the track is 380 - 2 * 14 = 352 wide, so a value
            // of 25 fills 88. A battery at 15 is judged as 85, which passes a warning threshold of
            // 75 but not a critical one of 90.
            const double bar = std::clamp(line.bar, 0.0, 100.0);
            // The battery's charge is coloured by what is missing of it.
            const double judged = look.metric == kMetricBattery ? 100 - line.bar : line.bar;
            RECT part = track;
            part.right = track.left + static_cast<LONG>((track.right - track.left) * bar / 100);
            FillSolid(dc, part, DetailBarColor(judged, look.options));
        }
        top += h;
    }
    SetBkMode(dc, oldMode);
    // The border is drawn last so that nothing painted before can cover it.
    FrameSolid(dc, client, palette.border);
}

}  // namespace korv
