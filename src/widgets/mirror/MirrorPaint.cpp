/*
 * Paints the mirror widget from a snapshot and returns the layout: list, button descriptions, hit
 * areas and scroll range. PaintMirrorSnapshot divides the body, then lets one Painter draw the
 * history, the differences or the pair cards. The scroll bar comes last, because its size depends
 * on the content height the view before it has measured. Cards and Panel limit the wanted scroll
 * position to the content and write the result back to the layout. Card heights are computed apart
 * from the painting, so CardHeight and PaintCard have to agree on their rows.
 */
#include "widgets/mirror/MirrorPaint.h"

#include "core/Texts.h"
#include "fw/Dpi.h"
#include "fw/FormatText.h"
#include "mirror/engine/MirrorEngine.h"
#include "mirror/engine/MirrorTexts.h"
#include "mirror/engine/PairLabel.h"
#include "widgets/WidgetFormat.h"
#include "widgets/mirror/MirrorGlyphs.h"
#include "widgets/mirror/MirrorPanels.h"
#include "widgets/mirror/MirrorTimeText.h"

#include <algorithm>
#include <cmath>

namespace korv {

namespace {

constexpr COLORREF kButtonStart = RGB(46, 128, 84);
constexpr COLORREF kButtonPause = RGB(190, 130, 40);
constexpr COLORREF kButtonStop = RGB(170, 62, 56);
constexpr COLORREF kButtonShown = RGB(70, 110, 170);
constexpr COLORREF kButtonPlain = RGB(58, 68, 86);
constexpr COLORREF kButtonCompare = RGB(46, 110, 150);
constexpr COLORREF kButtonConfirm = RGB(176, 74, 60);

enum class Style { Left, Right, Path, RightPlain };

void DrawLine(HDC dc, const std::wstring& text, RECT r, COLORREF color, Style style) {
    // DT_NOPREFIX keeps an ampersand in a file name from becoming an underline.
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    switch (style) {
        case Style::Left:
            flags |= DT_LEFT | DT_END_ELLIPSIS;
            break;
        case Style::Right:
            flags |= DT_RIGHT | DT_END_ELLIPSIS;
            break;
        case Style::Path:
            // Cuts in the middle, so that as much as possible of the text after the last backslash
            // stays readable.
            flags |= DT_LEFT | DT_PATH_ELLIPSIS;
            break;
        case Style::RightPlain:
            flags |= DT_RIGHT;
            break;
    }
    SetTextColor(dc, color);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
}

void Fill(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// State of one paint. It holds references to the snapshot and the layout, so both must outlive it;
// total_ carries the content height from Cards or Panel to ScrollBar.
struct Painter {
    HDC dc;
    const MirrorSnapshot& s;
    MirrorPalette pal;
    UINT dpi;
    bool hc;
    uint64_t tick;
    MirrorLayout& out;

    int S(int v) const { return fw::ScaleForDpi(v, dpi); }

    // Statuses and samplers may be fewer than the pairs, and null stands for a missing one. The
    // rows are indexed without a check, so the snapshot needs one for each pair.
    const PairStatus* StatusOf(size_t i) const { return i < s.statuses.size() ? &s.statuses[i] : nullptr; }
    const ThroughputSampler* SamplerOf(size_t i) const { return i < s.samplers.size() ? &s.samplers[i] : nullptr; }

    void Icon(const RECT& square, int severity, bool spinner) {
        if (spinner)
            DrawMirrorSpinner(dc, square, pal.spinnerRing, pal.accent, tick);
        else
            DrawMirrorStatusGlyph(dc, square, severity, pal, hc);
    }

    // The heights have their counterparts in PaintCard: 34 for the title and status rows, 16 each
    // for detail and counts, 30 for the graph, 10 of padding. At 96 dpi a bare card is 44 high and
    // a full one 106.
    int CardHeight(size_t i) const {
        const int line = S(18);
        int h = S(16) + line;
        if (!s.rows[i].detail.empty()) h += S(16);
        const PairStatus* st = StatusOf(i);
        if (st && s.pairs[i].enabled && s.state != kEngineStopped) {
            if (st->skipped + st->errors + st->copied >= 1) h += S(16);
            if (HasGraph(i)) h += S(30);
        }
        return h + S(10);
    }

    bool HasCounts(size_t i) const {
        const PairStatus* st = StatusOf(i);
        return st && s.pairs[i].enabled && s.state != kEngineStopped && st->skipped + st->errors + st->copied >= 1;
    }

    bool HasGraph(size_t i) const {
        const PairStatus* st = StatusOf(i);
        if (!st || !s.pairs[i].enabled || s.state == kEngineStopped) return false;
        const ThroughputSampler* sampler = SamplerOf(i);
        // Flow in the last eight samples keeps the graph for a while after the pair has stopped
        // applying, so it does not vanish at once.
        return st->state == PairState::Applying || (sampler && sampler->AnyFlowInLast(8));
    }

    // The engine's state comes first, then running work, then the nearest planned run. The sums
    // are copied, deleted and errors in this order, and are added in any state unless all are
    // zero.
    std::wstring HeaderText(int busy, int active, uint64_t next, bool watching, int sums[3]) const {
        std::wstring text;
        if (s.state == kEngineStopped)
            text = Tr(870);
        else if (s.state == kEnginePaused)
            text = Tr(871);
        else if (busy >= 1)
            text = fw::FormatText(Tr(872), {busy, std::max(active, busy)});
        else if (next == 0)
            text = watching ? Tr(874) : Tr(142);
        else
            text = fw::FormatText(Tr(873), {FormatLocalStampShort(static_cast<int64_t>(next)) + L" (" +
                                            NextRunText(static_cast<int64_t>(next) - MirrorNowMs()) + L")"});
        if (sums[0] != 0 || sums[1] != 0 || sums[2] != 0)
            text += L" · " + fw::FormatText(Tr(146), {sums[0], sums[1], sums[2]});
        return text;
    }

    // The rate text stands at the right of the graph's band; the plot takes
    // what is left of it, so the two never overlap. Returns the plot.
    RECT Graph(const RECT& g, const ThroughputSampler* sampler) {
        Fill(dc, g, pal.graphBackground);
        RECT t = g;
        InflateRect(&t, -S(4), 0);
        const float latest = sampler ? sampler->Latest() : 0.0f;
        const std::wstring rate = std::wstring(Tr(852)) + L" " + FormatByteSize(latest) + L"/s";
        SIZE rateSize{};
        GetTextExtentPoint32W(dc, rate.c_str(), static_cast<int>(rate.size()), &rateSize);
        // With a wide rate text on a narrow card the plot shrinks to zero width instead of turning
        // inside out.
        const RECT plot{g.left, g.top, std::max<LONG>(g.left, t.right - rateSize.cx - S(8)), g.bottom};
        const std::vector<float> samples = sampler ? sampler->Stored() : std::vector<float>();
        const float peak = sampler ? sampler->Peak() : 0.0f;
        // A line needs two points, and the peak is a divisor below.
        if (samples.size() > 1 && peak > 0 && plot.right > plot.left) {
            const int n = static_cast<int>(samples.size());
            std::vector<POINT> points;
            points.reserve(samples.size() + 2);
            const int width = plot.right - plot.left;
            const int height = plot.bottom - plot.top;
            for (int k = 0; k < n; ++k) {
                // The newest sample sits at the right edge and 59 steps fill the width: with 30
                // samples the oldest is 29/59 of the width from the right.
                const int x = plot.right - static_cast<int>(std::lround((n - 1 - k) * width / 59.0));
                // A sample at the peak ends two pixels under the top edge and zero one pixel above
                // the bottom, so the line stays inside the band.
                const int y = plot.bottom -
                              static_cast<int>(std::lround(samples[static_cast<size_t>(k)] / peak * (height - 3))) - 1;
                points.push_back({x, y});
            }
            if (!hc) {
                std::vector<POINT> poly = points;
                poly.push_back({points.back().x, plot.bottom});
                poly.push_back({points.front().x, plot.bottom});
                HBRUSH brush = CreateSolidBrush(pal.graphFill);
                HGDIOBJ oldBrush = SelectObject(dc, brush);
                HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
                Polygon(dc, poly.data(), static_cast<int>(poly.size()));
                SelectObject(dc, oldPen);
                SelectObject(dc, oldBrush);
                DeleteObject(brush);
            }
            HPEN pen = CreatePen(PS_SOLID, std::max(1, S(1)), pal.accent);
            HGDIOBJ oldPen = SelectObject(dc, pen);
            Polyline(dc, points.data(), n);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
        DrawLine(dc, rate, t, pal.text, Style::RightPlain);
        return plot;
    }

    void Cards(const RECT& L) {
        const int line = S(18);
        const int icon = S(12);
        int sums[3] = {0, 0, 0};
        int maxSeverity = 0, active = 0, busy = 0;
        uint64_t next = 0;
        bool watching = false;
        // This pass only gathers for the header. Copies, deletions and errors count for disabled
        // pairs too; severity, activity and the next run only for enabled ones.
        for (size_t i = 0; i < s.pairs.size(); ++i) {
            const PairStatus* st = StatusOf(i);
            if (st) {
                sums[0] += st->copied;
                sums[1] += st->deleted;
                sums[2] += st->errors;
            }
            if (!s.pairs[i].enabled) continue;
            maxSeverity = std::max(maxSeverity, s.rows[i].severity);
            if (!st) continue;
            ++active;
            if (st->state == PairState::Syncing || st->state == PairState::Applying) ++busy;
            if (!st->paused) {
                if (st->nextRunMs > 0 && (next == 0 || st->nextRunMs < next)) next = st->nextRunMs;
                if (st->run == kRunContinuous) watching = true;
            }
        }
        // Severity of the header: 0 when stopped, at least 2 when paused, and while running the
        // highest of the enabled pairs, with 0 raised to 1.
        int J = 0;
        if (s.state == kEnginePaused) J = std::max(maxSeverity, 2);
        if (s.state == kEngineRunning) J = maxSeverity == 0 ? 1 : maxSeverity;
        int total = line + S(6);
        for (size_t i = 0; i < s.pairs.size(); ++i)
            total += CardHeight(i);
        // A list 200 high with 260 of content can scroll by 60; a wanted position of 80 becomes
        // 60, so the view does not stay past the end when the content shrinks.
        out.scrollMax = std::max<int32_t>(0, L.top + total - L.bottom);
        out.scroll = std::clamp(s.scroll, 0, out.scrollMax);
        total_ = total;
        // Saving the context is what brings the old clip region back afterwards.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, L.left, L.top, L.right, L.bottom);
        int y = L.top - out.scroll;
        // An error is not hidden by the spinner; the cards keep to the same rule.
        const bool headerSpinner = s.state == kEngineRunning && busy >= 1 && J < 3;
        Icon({L.left + 1, y + (line - icon) / 2, L.left + 1 + icon, y + (line - icon) / 2 + icon}, J, headerSpinner);
        DrawLine(dc, HeaderText(busy, active, next, watching, sums), {L.left + S(18), y, L.right, y + line},
                 pal.Severity(J), Style::Left);
        y += S(6) + line;
        for (size_t i = 0; i < s.pairs.size(); ++i) {
            const int h = CardHeight(i);
            const int Q = y;
            const RECT card{L.left, Q, L.right, Q + h - S(4)};
            RECT visible{};
            // Only the part inside the list can be hit, so a card scrolled halfway out does not
            // catch clicks on the button row.
            if (IntersectRect(&visible, &card, &L)) out.hits.push_back({visible, static_cast<int32_t>(i)});
            if (card.bottom > L.top && card.top < L.bottom) PaintCard(i, L, Q);
            y = Q + h;
        }
        RestoreDC(dc, saved);
    }

    void PaintCard(size_t i, const RECT& L, int Q) {
        const int line = S(18);
        const int icon = S(12);
        const MirrorPairRow& row = s.rows[i];
        const PairStatus* st = StatusOf(i);
        Icon({L.left + 1, Q + (line - icon) / 2, L.left + 1 + icon, Q + (line - icon) / 2 + icon}, row.severity,
             row.busy && row.severity < 3);
        const int w = std::min<int>((L.right - L.left) / 3, S(150));
        // The status's mode goes first, then the pair's own, then the area's.
        const int mode = st ? st->mode : s.pairs[i].mode.value_or(s.areaMode);
        DrawLine(dc, MirrorModeText(mode), {L.right - w, Q, L.right, Q + line}, pal.neutral, Style::Right);
        DrawLine(dc, FormatPairText(s.pairs[i]), {L.left + S(18), Q, L.right - w - S(6), Q + line}, pal.text,
                 Style::Path);
        DrawLine(dc, row.text, {L.left + S(18), Q + line, L.right, Q + line + S(16)}, pal.Severity(row.severity),
                 row.busy ? Style::Path : Style::Left);
        int W = Q + line + S(16);
        if (!row.detail.empty()) {
            DrawLine(dc, row.detail, {L.left + S(18), W, L.right, W + S(16)}, pal.neutral, Style::Left);
            W += S(16);
        }
        if (HasCounts(i)) {
            const int X = std::min<int>((L.right - L.left) / 3, S(90));
            const RECT bar{L.left + S(18), W + S(5), L.left + S(18) + X, W + S(11)};
            Fill(dc, bar, pal.barTrack);
            // Shares in thousandths: with 90 units of width, 500 gives 45. Copied grows from the
            // left and errors from the right; the track shows between them.
            const auto share = MirrorShareBar(st->copied, st->skipped, st->errors);
            Fill(dc, {bar.left, bar.top, bar.left + static_cast<int>(X * share[0] / 1000), bar.bottom}, pal.barCopied);
            Fill(dc, {bar.right - static_cast<int>(share[2] * X / 1000), bar.top, bar.right, bar.bottom},
                 pal.barFailed);
            // Track and background are the same colour here, so without the frame the bar's length
            // would not show.
            if (hc) {
                HBRUSH frame = CreateSolidBrush(pal.text);
                FrameRect(dc, &bar, frame);
                DeleteObject(frame);
            }
            std::wstring counts = fw::FormatText(Tr(853), {st->copied, st->skipped, st->errors});
            if (st->bytes > 0) counts += L" · " + FormatByteSize(static_cast<double>(st->bytes));
            DrawLine(dc, counts, {bar.right + S(8), W, L.right, W + S(16)}, pal.neutral, Style::Left);
            W += S(16);
        }
        if (HasGraph(i)) {
            const RECT g{L.left + S(18), W + S(2), L.right - S(2), W + S(28)};
            const RECT plot = Graph(g, SamplerOf(i));
            // HasGraph has already ruled out a null status. The text goes over the curve but keeps
            // to the plot, clear of the rate.
            if (!st->currentOp.empty()) {
                RECT t = plot;
                InflateRect(&t, -S(4), 0);
                DrawLine(dc, st->currentOp, t, pal.neutral, Style::Path);
            }
        }
    }

    // Draws the history or the differences as lines of equal height. Only the differences leave
    // hit areas, which lead to the pair's popup.
    void Panel(const RECT& L, const std::vector<MirrorPanelLine>& lines, bool diffView) {
        const int h = S(18);
        const int total = h * static_cast<int>(lines.size());
        total_ = total;
        out.scrollMax = std::max<int32_t>(0, L.top + total - L.bottom);
        out.scroll = std::clamp(s.scroll, 0, out.scrollMax);
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, L.left, L.top, L.right, L.bottom);
        for (size_t k = 0; k < lines.size(); ++k) {
            const int t = L.top + h * static_cast<int>(k) - out.scroll;
            // Lines fully outside are skipped; those cut by an edge are left to the clip region.
            if (t + h <= L.top || t >= L.bottom) continue;
            const MirrorPanelLine& ln = lines[k];
            const int left = ln.indent || ln.severity >= 0 ? L.left + S(18) : L.left;
            if (ln.severity >= 0)
                DrawMirrorStatusGlyph(dc, {L.left + 1, t + S(3), L.left + 1 + S(12), t + S(3) + S(12)}, ln.severity,
                                      pal, hc);
            DrawLine(dc, ln.text, {left, t, L.right, t + h}, ln.colour, Style::Left);
            if (!diffView || ln.pairIndex < 0) continue;
            const RECT r{L.left, t, L.right, t + h};
            if (!out.hits.empty() && out.hits.back().second == ln.pairIndex)
                UnionRect(&out.hits.back().first, &out.hits.back().first, &r);
            else
                out.hits.push_back({r, ln.pairIndex});
        }
        RestoreDC(dc, saved);
    }

    void ScrollBar(const RECT& body, const RECT& L) {
        // Also keeps a zero scrollMax out of the division below.
        if (out.scrollMax <= 0) return;
        const int V = L.bottom - L.top;
        // Thumb and track relate like view and content: a view of 200 on content of 400 gives a
        // thumb of 100. The floor keeps it visible in long lists.
        const int T = std::max(S(16), total_ > 0 ? V * V / total_ : V);
        const int top = L.top + (V - T) * out.scroll / out.scrollMax;
        Fill(dc, {body.right - S(4), top, body.right - S(1), top + T}, pal.scrollThumb);
    }

    int total_ = 0;
};

}  // namespace

// Buttons 1 to 4 and 8 are listed in any state, with a flag for whether they apply now. Button 11
// is added only in the differences view, 7 when some enabled pair is not continuous, and 5 and 6
// while deletions are held.
std::vector<WidgetButton> MirrorButtons(const MirrorSnapshot& s) {
    const bool pairs = !s.pairs.empty();
    bool anyHeld = false;
    bool anyScheduled = false;
    // Without a running or paused engine the statuses are not looked at, so buttons 5, 6 and 7 are
    // absent then.
    if (s.hasEngine && s.state != kEngineStopped) {
        for (const PairStatus& st : s.statuses) {
            anyHeld = anyHeld || st.deletionsHeld;
            anyScheduled = anyScheduled || (!st.disabled && st.run != kRunContinuous);
        }
    }
    std::vector<WidgetButton> b;
    b.push_back({1, s.state == kEnginePaused ? Tr(137) : Tr(107), pairs && s.state != kEngineRunning, kButtonStart});
    b.push_back({2, Tr(109), s.state == kEngineRunning, kButtonPause});
    b.push_back({3, Tr(108), s.state != kEngineStopped, kButtonStop});
    b.push_back({4, Tr(138), pairs, s.showDiff ? kButtonShown : kButtonPlain});
    b.push_back({8, Tr(668), pairs, s.showHistory ? kButtonShown : kButtonPlain});
    if (s.showDiff) b.push_back({11, Tr(749), pairs, kButtonCompare});
    if (anyScheduled) b.push_back({7, Tr(655), s.state == kEngineRunning, kButtonCompare});
    if (anyHeld) {
        b.push_back({5, Tr(612), true, kButtonConfirm});
        b.push_back({6, Tr(613), true, kButtonPlain});
    }
    return b;
}

MirrorLayout PaintMirrorSnapshot(HDC dc, const RECT& body, const MirrorSnapshot& s, COLORREF text, COLORREF background,
                                 UINT dpi, bool highContrast, uint64_t nowTick) {
    MirrorLayout out;
    const auto S = [dpi](int v) { return fw::ScaleForDpi(v, dpi); };
    RECT C = body;
    InflateRect(&C, -S(8), -S(4));
    out.buttonRow = {C.left, C.bottom - S(28), C.right, C.bottom};
    // In a body too low for both, the list becomes empty rather than upside down.
    out.list = {C.left, C.top, C.right, std::max<LONG>(C.top, out.buttonRow.top - S(8))};
    out.buttons = MirrorButtons(s);
    // Button row, list and buttons are already set, so the caller has them for the placeholder
    // too; nothing is drawn here.
    if (s.pairs.empty() || !s.hasEngine) {
        out.placeholder = true;
        return out;
    }
    Painter p{dc, s, MirrorPaletteOf(text, background, highContrast), dpi, highContrast, nowTick, out};
    if (s.showHistory)
        p.Panel(out.list, MirrorHistoryLines(s.pairs, s.history, s.errorsOnly, p.pal), false);
    else if (s.showDiff)
        p.Panel(out.list, MirrorDiffLines(s.pairs, s.diff, p.pal), true);
    else
        p.Cards(out.list);
    p.ScrollBar(body, out.list);
    return out;
}

}  // namespace korv
