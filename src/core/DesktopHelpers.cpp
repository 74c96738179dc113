/*
 * Holds the calculations behind virtual desktops and window placement, working on plain values
 * without calling the window system. Desktop ids are parsed from raw bytes into a list, which the
 * other functions search, name and turn into rows. Rectangles are tested for a reachable title
 * strip and moved into a work area only when that fails. The stack functions follow windows docked
 * edge to edge, downwards or upwards. Nothing is kept between calls.
 */
#include "core/DesktopHelpers.h"

#include "core/Texts.h"

#include <algorithm>
#include <cwctype>
#include <deque>

namespace korv {

namespace {

constexpr int kTitleStripMax = 30;
constexpr int kStripMinWidth = 60;
constexpr int kStripMinHeight = 20;
constexpr size_t kDisplayNameMax = 63;

// 64-bit so that rectangles near the ends of the int range cannot overflow.
int64_t Width(const RECT& r) { return static_cast<int64_t>(r.right) - r.left; }
int64_t Height(const RECT& r) { return static_cast<int64_t>(r.bottom) - r.top; }
int64_t Dist(LONG a, LONG b) { return a > b ? static_cast<int64_t>(a) - b : static_cast<int64_t>(b) - a; }

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Lines of a "\n"-separated text; a trailing "\n" gives an empty last line.
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> out;
    size_t pos = 0;
    while (true) {
        size_t end = text.find(L'\n', pos);
        if (end == std::wstring::npos) {
            out.push_back(text.substr(pos));
            return out;
        }
        out.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
}

// Gives the position itself when valid, else the fallback, else -1. CountPerDesktop and
// BuildDesktopRows both go through it, so their results agree.
int EffectivePosition(int pos, int count, int fallback) {
    if (pos >= 0 && pos < count) return pos;
    if (fallback >= 0 && fallback < count) return fallback;
    return -1;
}

// Shrinks r to the size of t where it is larger, then shifts it by the least needed. With t from 0
// to 1920 and r from 1800 to 2200, the width stays 400 and left becomes 1520.
RECT FitInto(const RECT& r, const RECT& t) {
    int64_t w = std::min(Width(t), Width(r));
    int64_t h = std::min(Height(t), Height(r));
    int64_t left = std::max<int64_t>(t.left, std::min<int64_t>(r.left, t.right - w));
    int64_t top = std::max<int64_t>(t.top, std::min<int64_t>(r.top, t.bottom - h));
    RECT out;
    out.left = static_cast<LONG>(left);
    out.top = static_cast<LONG>(top);
    out.right = static_cast<LONG>(left + w);
    out.bottom = static_cast<LONG>(top + h);
    return out;
}

}  // namespace

std::wstring HexOfBytes(const uint8_t* bytes, size_t count) {
    static const wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring out;
    if (!bytes) return out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0xF];
    }
    return out;
}

// Reads 16 bytes. The first three GUID fields are stored low byte first, so the order table
// reverses them: bytes 00 11 22 33 print as 33221100. An entry of -1 stands for a dash.
std::wstring GuidText(const uint8_t* b) {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    static const int kOrder[] = {3, 2, 1, 0, -1, 5, 4, -1, 7, 6, -1, 8, 9, -1, 10, 11, 12, 13, 14, 15};
    std::wstring out = L"{";
    for (int i : kOrder) {
        if (i < 0) {
            out += L'-';
            continue;
        }
        out += kDigits[b[i] >> 4];
        out += kDigits[b[i] & 0xF];
    }
    out += L'}';
    return out;
}

// Turns an id as HexOfBytes writes it, in memory order, into GUID text; a wrong length or a
// character that is no hex digit gives an empty text.
std::wstring GuidTextFromHex(const std::wstring& hex) {
    if (hex.size() != 32) return {};
    uint8_t bytes[16];
    for (size_t i = 0; i < 16; ++i) {
        int hi = HexDigit(hex[2 * i]);
        int lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return {};
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return GuidText(bytes);
}

std::vector<VDesktop> ParseVirtualDesktopIds(const uint8_t* bytes, size_t length,
                                             const std::function<std::wstring(const std::wstring&)>& nameOf) {
    std::vector<VDesktop> out;
    if (!bytes) return out;
    // An incomplete block at the end is ignored: 40 bytes give two desktops.
    for (size_t at = 0; at + 16 <= length && out.size() < kMaxVirtualDesktops; at += 16) {
        VDesktop d;
        d.id = HexOfBytes(bytes + at, 16);
        // The name is looked up by the GUID text, while the id keeps the plain hex form; the two
        // differ in byte order and case.
        if (nameOf) d.name = nameOf(GuidText(bytes + at));
        out.push_back(std::move(d));
    }
    return out;
}

std::wstring DesktopDisplayName(const VDesktop& desktop, int position) {
    size_t b = 0, e = desktop.name.size();
    while (b < e && std::iswspace(desktop.name[b]))
        ++b;
    while (e > b && std::iswspace(desktop.name[e - 1]))
        --e;
    if (e > b) return desktop.name.substr(b, e - b);

    std::wstring text = Tr(923);
    size_t at = text.find(L"%d");
    // Positions count from 0, the shown number from 1. The sum is formed in 64 bits so that it
    // cannot overflow an int.
    if (at != std::wstring::npos) text.replace(at, 2, std::to_wstring(static_cast<long long>(position) + 1));
    // The limit applies to this built text only; a desktop's own name is returned uncut.
    if (text.size() > kDisplayNameMax) text.resize(kDisplayNameMax);
    return text;
}

std::wstring DesktopListSignature(const std::vector<VDesktop>& desktops, const std::wstring& prefix) {
    std::wstring out = prefix + L"|";
    for (const VDesktop& d : desktops)
        out += d.id + L"=" + d.name + L"\n";
    return out;
}

// Signed steps from one position to another: from 3 to 1 of 4 gives -2. A result of 0 means either
// the same desktop or a position out of range.
int DesktopOffset(int from, int to, int count) {
    if (from < 0 || to < 0 || from >= count) return 0;
    return to < count ? to - from : 0;
}

int FindDesktopIndex(const std::vector<VDesktop>& desktops, const std::wstring& id) {
    // An empty id stands for unknown and must not match an entry whose id is empty too.
    if (id.empty()) return -1;
    for (size_t i = 0; i < desktops.size(); ++i) {
        if (desktops[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

std::vector<int> CountPerDesktop(int count, const std::vector<int>& assignment, int fallback) {
    std::vector<int> counts(count > 0 ? static_cast<size_t>(count) : 0, 0);
    for (int a : assignment) {
        int p = EffectivePosition(a, count, fallback);
        if (p >= 0) ++counts[p];
    }
    return counts;
}

// Each desktop gives a row with -1, then one row per assignment that lands on it. With count 2,
// assignment {1, 0, 5} and fallback 0 the rows are {0,-1}, {0,1}, {0,2}, {1,-1}, {1,0}.
std::vector<DesktopRow> BuildDesktopRows(int count, const std::vector<int>& assignment, int fallback,
                                         const std::vector<bool>& collapsed) {
    std::vector<DesktopRow> rows;
    for (int p = 0; p < count; ++p) {
        rows.push_back({p, -1});
        // The list may be shorter than count; desktops past its end are treated as expanded.
        if (static_cast<size_t>(p) < collapsed.size() && collapsed[p]) continue;
        for (size_t j = 0; j < assignment.size(); ++j) {
            if (EffectivePosition(assignment[j], count, fallback) == p) rows.push_back({p, static_cast<int>(j)});
        }
    }
    return rows;
}

bool TextHasLine(const std::wstring& text, const std::wstring& line) {
    for (const std::wstring& l : Lines(text)) {
        if (l == line) return true;
    }
    return false;
}

// Removes every copy of the line, or appends it when there was none, and drops blank lines on the
// way. Toggling a in "a\nb" gives "b\n"; toggling it again gives "b\na\n".
std::wstring ToggleLine(const std::wstring& text, const std::wstring& line) {
    std::vector<std::wstring> lines = Lines(text);
    bool found = std::find(lines.begin(), lines.end(), line) != lines.end();
    std::wstring out;
    for (const std::wstring& l : lines) {
        if (!l.empty() && l != line) out += l + L"\n";
    }
    if (!found && !line.empty()) out += line + L"\n";
    return out;
}

// The strip is the top 30 pixels at most, and one single area has to show 60 by 20 of it, or all
// of it if smaller; parts in two areas are not added up. With an area starting at 0, a large
// window at top -10 still passes with 20 pixels, at -11 it fails.
bool IsTitleStripVisible(const RECT& r, const std::vector<RECT>& areas) {
    if (areas.empty()) return true;
    int64_t strip = std::min<int64_t>(Height(r), kTitleStripMax);
    int64_t needX = std::min<int64_t>(Width(r), kStripMinWidth);
    // At least 1, so a rectangle without height does not pass with an overlap of 0.
    int64_t needY = std::min<int64_t>(std::max<int64_t>(strip, 1), kStripMinHeight);
    int64_t stripBottom = r.top + strip;
    for (const RECT& q : areas) {
        int64_t overlapX = std::min<int64_t>(q.right, r.right) - std::max<int64_t>(q.left, r.left);
        int64_t overlapY = std::min<int64_t>(q.bottom, stripBottom) - std::max<int64_t>(q.top, r.top);
        if (overlapX >= needX && overlapY >= needY) return true;
    }
    return false;
}

RECT FitRectIntoWorkArea(const RECT& r, const std::vector<RECT>& areas, size_t position) {
    if (areas.empty() || IsTitleStripVisible(r, areas)) return r;
    return FitInto(r, areas[std::min(position, areas.size() - 1)]);
}

RECT ClampRectToWorkAreas(const RECT& r, const std::vector<RECT>& monitors, const std::vector<RECT>& workAreas,
                          size_t primary) {
    // The lists are matched by index below, so with differing lengths the monitor rectangles serve
    // as the areas instead.
    if (workAreas.empty() || workAreas.size() != monitors.size()) {
        return monitors.empty() ? r : FitRectIntoWorkArea(r, monitors, primary);
    }
    if (IsTitleStripVisible(r, workAreas)) return r;

    // Used when r touches no monitor. Otherwise the largest overlap wins, the earlier monitor on a
    // tie; it is measured on the whole monitor, so a window lying outside the work area still
    // finds its own screen.
    size_t target = std::min(primary, workAreas.size() - 1);
    int64_t best = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const RECT& m = monitors[i];
        int64_t w = std::min<int64_t>(m.right, r.right) - std::max<int64_t>(m.left, r.left);
        int64_t h = std::min<int64_t>(m.bottom, r.bottom) - std::max<int64_t>(m.top, r.top);
        if (w <= 0 || h <= 0) continue;
        if (w * h > best) {
            best = w * h;
            target = i;
        }
    }
    return FitInto(r, workAreas[target]);
}

// A breadth-first search, so direct neighbours come before those further down; the start is not in
// the result. With a bottom of 300 and tolerance 8, a window follows if its top is 292 to 308 and
// its left edge is within 8.
std::vector<size_t> CollectStackBelow(const std::vector<RECT>& rects, size_t position, int tolerance) {
    std::vector<size_t> out;
    if (position >= rects.size() || tolerance < 0) return out;
    std::vector<bool> reached(rects.size(), false);
    reached[position] = true;
    std::deque<size_t> queue{position};
    while (!queue.empty()) {
        // Refers into rects, not into the queue, so it stays valid after the pop.
        const RECT& cur = rects[queue.front()];
        queue.pop_front();
        for (size_t j = 0; j < rects.size(); ++j) {
            if (reached[j]) continue;
            if (Dist(rects[j].left, cur.left) <= tolerance && Dist(rects[j].top, cur.bottom) <= tolerance) {
                reached[j] = true;
                out.push_back(j);
                queue.push_back(j);
            }
        }
    }
    return out;
}

// Climbs one window at a time to the closest match above, the lower index on a tie, and does not
// go back to try another branch. Marking visited windows ends the walk even when rectangles lead
// round in a circle. Invalid input returns position unchanged.
size_t FindStackTop(const std::vector<RECT>& rects, size_t position, int tolerance) {
    if (position >= rects.size() || tolerance < 0) return position;
    std::vector<bool> visited(rects.size(), false);
    size_t cur = position;
    visited[cur] = true;
    while (true) {
        size_t best = rects.size();
        int64_t bestSum = 0;
        for (size_t j = 0; j < rects.size(); ++j) {
            if (visited[j]) continue;
            int64_t dx = Dist(rects[j].left, rects[cur].left);
            int64_t dy = Dist(rects[j].bottom, rects[cur].top);
            if (dx > tolerance || dy > tolerance) continue;
            if (best == rects.size() || dx + dy < bestSum) {
                best = j;
                bestSum = dx + dy;
            }
        }
        if (best == rects.size()) return cur;
        cur = best;
        visited[cur] = true;
    }
}

}  // namespace korv
