/*
 * Samples a DiskMonitor on a timer and draws its disks as a scrolling column of equal blocks.
 * Start creates the monitor and keeps it only if its counters open; until then the disk count is 0
 * and painting shows a message instead. Each timer tick samples, builds a text key of the values
 * and hands it to the host, which decides on the repaint. The index of the first disk shown is
 * shared by wheel, layout and paint, and each of them clamps it, since both the body and the
 * number of disks can change.
 */
#include "widgets/disks/DisksWidget.h"

#include "areahost/AreaMessages.h"
#include "core/Log.h"
#include "core/PaintHelpers.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "widgets/WidgetDraw.h"
#include "widgets/WidgetFormat.h"

#include <algorithm>

namespace korv {

namespace {

constexpr int kInsetX = 6;
constexpr int kInsetY = 2;
// The sum of the parts below it: 20 to the bar, 26 for the capacity part and 16 for the throughput
// line. Change it together with them, or blocks overlap.
constexpr int kBlockWithDetails = 62;
constexpr int kBlockTitleOnly = 28;
constexpr int kBlockGap = 8;
constexpr int kTitleLine = 18;
constexpr int kDot = 10;
constexpr int kDotToLabel = 4;
constexpr int kLabelToDot = 12;
constexpr int kTitleToLabel = 10;
constexpr int kBarOffset = 20;
constexpr int kBarHeight = 8;
constexpr int kCapacityTextTop = 10;
constexpr int kCapacityLine = 26;
constexpr int kThroughputLine = 16;
constexpr int kNarrowLabels = 300;
constexpr int kThumbMin = 16;
constexpr int kWheelNotch = 120;
// Every 20th sample (5 s) measures the volumes again.
constexpr int kSamplesPerVolumeRefresh = 20;

constexpr COLORREF kReadDot = RGB(60, 220, 110);
constexpr COLORREF kWriteDot = RGB(255, 110, 40);
constexpr COLORREF kBarTrack = RGB(55, 60, 70);
constexpr COLORREF kBarCritical = RGB(220, 70, 60);
constexpr COLORREF kBarWarning = RGB(235, 170, 50);
constexpr COLORREF kBarNormal = RGB(70, 140, 230);
constexpr COLORREF kThumb = RGB(120, 130, 150);

// DT_NOPREFIX keeps an ampersand in a model name from turning into an underline; text too wide for
// its rectangle ends in an ellipsis.
constexpr UINT kLineFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_LEFT;

// Joins whatever is known, for example "Model  (NVMe · SSD)  C: D:". Without a model the numbered
// text 78 stands in, an ssd of -1 leaves the kind out, and the brackets vanish when bus and kind
// are both unknown.
std::wstring DiskTitle(const DiskInfo& disk) {
    std::wstring title = disk.model.empty() ? fw::FormatText(Tr(78), {disk.number}) : disk.model;
    std::wstring info = disk.bus;
    if (disk.ssd >= 0) {
        const wchar_t* kind = disk.ssd == 1 ? L"SSD" : L"HDD";
        info = info.empty() ? std::wstring(kind) : info + L" \u00B7 " + kind;
    }
    if (!info.empty()) title += L"  (" + info + L")";
    if (!disk.letters.empty()) title += L"  " + disk.letters;
    return title;
}

// The label left of its dot, vertically centred in the line; its left edge.
int DrawLabel(HDC dc, const std::wstring& label, int right, int top, int height, COLORREF color) {
    SIZE size{};
    GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &size);
    const int left = right - size.cx;
    const COLORREF old = SetTextColor(dc, color);
    TextOutW(dc, left, top + (height - size.cy) / 2, label.c_str(), static_cast<int>(label.size()));
    SetTextColor(dc, old);
    return left;
}

}  // namespace

DisksWidget::~DisksWidget() = default;

void DisksWidget::Start() {
    if (m_monitor) return;
    auto monitor = std::make_unique<DiskMonitor>();
    // On failure m_monitor stays null, so a later Start tries again and the other methods treat
    // the area as having no disks.
    if (!monitor->Open()) {
        Log::Write(Log::kError, L"Leistungsindikatoren fuer Datentraeger nicht verfuegbar");
        return;
    }
    monitor->RefreshVolumes();
    m_monitor = std::move(monitor);
}

// Closes the counters before the monitor goes and restarts the sample count, so that a new Start
// gets a full interval before its next volume refresh.
void DisksWidget::Stop() {
    if (m_monitor) m_monitor->Close();
    m_monitor.reset();
    m_samples = 0;
}

int DisksWidget::DiskCount() const { return m_monitor ? static_cast<int>(m_monitor->Disks().size()) : 0; }

// Either detail alone gets the same height as both: 62 + 8 = 70 before scaling, against 28 + 8 =
// 36 for titles only. Paint and ClampScroll both rely on this one value.
int DisksWidget::DiskRowHeight() const {
    const AreaCfg& a = m_host.Record();
    return m_host.Scale((a.diskThroughput || a.diskCapacity ? kBlockWithDetails : kBlockTitleOnly) + kBlockGap);
}

void DisksWidget::ClampScroll(const RECT& body) {
    // At least one disk counts as fitting, even in a body lower than a block. With a body of 200
    // and rows of 70, 2 fit, so 5 disks allow a first index from 0 to 3.
    const int fitting = std::max(1, static_cast<int>(body.bottom - body.top) / std::max(1, DiskRowHeight()));
    m_first = std::clamp(m_first, 0, std::max(0, DiskCount() - fitting));
}

void DisksWidget::OnLayout(const RECT& body) { ClampScroll(body); }

// Holds what the picture depends on during sampling: the dots as upper or lower case letters, and
// the rates as formatted text, so a change too small to alter the shown figure causes no repaint.
// Rates and free space enter only while their setting is on.
std::wstring DisksWidget::DisksDisplayKey() const {
    std::wstring key;
    if (!m_monitor) return key;
    const AreaCfg& a = m_host.Record();
    for (const DiskInfo& d : m_monitor->Disks()) {
        key += std::to_wstring(d.number);
        key += d.readRate > 0 ? L'R' : L'r';
        key += d.writeRate > 0 ? L'W' : L'w';
        if (a.diskThroughput) key += FormatByteSize(d.readRate) + L"/" + FormatByteSize(d.writeRate);
        if (a.diskCapacity) key += std::to_wstring(d.free);
        key += L';';
    }
    return key;
}

bool DisksWidget::OnTimer(UINT_PTR id) {
    if (id != area::kTimerDisks) return false;
    // The timer is still reported as handled while nothing is sampled, and m_samples stands still,
    // so a hidden area does not count towards the next volume refresh.
    if (!m_monitor || !m_host.BodyVisible()) return true;
    m_monitor->Sample();
    if (++m_samples % kSamplesPerVolumeRefresh == 0) m_monitor->RefreshVolumes();
    m_host.RepaintOnNewKey(DisksDisplayKey());
    return true;
}

bool DisksWidget::OnWheel(int delta, POINT) {
    if (!m_host.BodyVisible()) return true;
    // A positive delta, the wheel turned away from the user, goes back towards the first disk; 240
    // moves by two.
    m_first -= delta / kWheelNotch;
    ClampScroll(m_host.BodyRect());
    m_host.Invalidate(nullptr, false);
    return true;
}

void DisksWidget::Paint(HDC dc, const RECT& body, const WidgetColors& colors) {
    PaintDisksWidget(dc, body, colors.text);
}

void DisksWidget::PaintDisksWidget(HDC dc, const RECT& body, COLORREF text) {
    const auto S = [this](int px) { return m_host.Scale(px); };
    RECT inner = body;
    InflateRect(&inner, -S(kInsetX), -S(kInsetY));
    if (DiskCount() == 0) {
        DrawTextIn(dc, Tr(77), inner, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX, text);
        return;
    }
    const AreaCfg& a = m_host.Record();
    const std::vector<DiskInfo>& disks = m_monitor->Disks();
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, body.left, body.top, body.right, body.bottom);
    // Clamped again here because a sample may have removed disks since the last layout; the loop
    // below converts m_first to an unsigned index and needs it not negative.
    ClampScroll(body);
    std::wstring readLabel = Tr(81);
    std::wstring writeLabel = Tr(82);
    // In a narrow area the labels beside the dots shrink to their first letter, leaving room for
    // the title. The throughput line keeps the full words.
    if (inner.right - inner.left < S(kNarrowLabels)) {
        readLabel.resize(std::min<size_t>(readLabel.size(), 1));
        writeLabel.resize(std::min<size_t>(writeLabel.size(), 1));
    }
    const int rowHeight = DiskRowHeight();
    const int line = S(kTitleLine);
    const int dot = S(kDot);
    int y = inner.top;
    // The last block may be only partly visible; the clip region set above cuts it at the body's
    // edge.
    for (size_t i = static_cast<size_t>(m_first); i < disks.size() && y < body.bottom; ++i, y += rowHeight) {
        const DiskInfo& disk = disks[i];
        const int dotTop = y + (line - dot) / 2;
        // The title line is laid out from right to left: write dot, its label, read dot, its
        // label. The title gets what remains, so its width follows from the label texts.
        const int writeDot = inner.right - dot;
        DrawActivityDot(dc, writeDot, dotTop, dot, kWriteDot, disk.writeRate > 0);
        const int writeLeft = DrawLabel(dc, writeLabel, writeDot - S(kDotToLabel), y, line, text);
        const int readDot = writeLeft - S(kLabelToDot) - dot;
        DrawActivityDot(dc, readDot, dotTop, dot, kReadDot, disk.readRate > 0);
        const int readLeft = DrawLabel(dc, readLabel, readDot - S(kDotToLabel), y, line, text);
        RECT title{inner.left, y, readLeft - S(kTitleToLabel), y + line};
        DrawTextIn(dc, DiskTitle(disk), title, kLineFormat, text);

        // Each enabled detail starts at next and the capacity part moves it on, so the throughput
        // line slides up when capacity is off.
        int next = y + S(kBarOffset);
        if (a.diskCapacity) {
            const RECT bar{inner.left, next, inner.right, next + S(kBarHeight)};
            FillSolid(dc, bar, kBarTrack);
            std::wstring capacity;
            // A total of 0 means no measured volume; the bar then stays an empty track with text
            // 80, and the division is avoided.
            if (disk.total > 0) {
                // Free is capped at total, as the unsigned difference would otherwise wrap to a
                // huge number. With a total of 500 and 100 free, used is 0.8: the bar is in the
                // warning colour and the text gets 80 percent.
                const double used =
                    static_cast<double>(disk.total - std::min(disk.free, disk.total)) / static_cast<double>(disk.total);
                if (used > 0) {
                    const COLORREF fill = used > 0.9 ? kBarCritical : used > 0.75 ? kBarWarning : kBarNormal;
                    const int width = static_cast<int>((bar.right - bar.left) * used);
                    FillSolid(dc, RECT{bar.left, bar.top, bar.left + width, bar.bottom}, fill);
                }
                capacity = fw::FormatText(
                    Tr(79), {FormatByteSize(static_cast<double>(disk.free)),
                             FormatByteSize(static_cast<double>(disk.total)), static_cast<int>(used * 100 + 0.5)});
            } else {
                capacity = Tr(80);
            }
            RECT capacityText{inner.left, next + S(kCapacityTextTop), inner.right, next + S(kCapacityLine)};
            DrawTextIn(dc, capacity, capacityText, kLineFormat, text);
            next += S(kCapacityLine);
        }
        if (a.diskThroughput) {
            RECT rates{inner.left, next, inner.right, next + S(kThroughputLine)};
            DrawTextIn(dc,
                       fw::FormatText(L"%s %s/s    %s %s/s",
                                      {Tr(81), FormatByteSize(disk.readRate), Tr(82), FormatByteSize(disk.writeRate)}),
                       rates, kLineFormat, text);
        }
    }
    // Lifts the body clip before the thumb is drawn, since the thumb reaches past the body's right
    // edge and would be cut.
    RestoreDC(dc, saved);

    const int count = static_cast<int>(disks.size());
    const int bodyHeight = body.bottom - body.top;
    const int fitting = std::max(1, bodyHeight / std::max(1, rowHeight));
    if (fitting >= count) return;
    // The thumb's share of the height equals the share of disks that fit, with a minimum size. In
    // a body of 200 with 2 of 5 fitting it is 80 high, and at m_first 3 its top lies 120 down, so
    // it ends exactly at the bottom.
    const int thumb = std::max(S(kThumbMin), fitting * bodyHeight / count);
    const int top = body.top + (bodyHeight - thumb) * m_first / std::max(1, count - fitting);
    FillSolid(dc, RECT{body.right - S(1), top, body.right + S(2), top + thumb}, kThumb);
}

}  // namespace korv
