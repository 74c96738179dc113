// The small topmost popup beside an area window that shows the details of one
// mirror pair. It knows nothing of mirroring: it shows what its provider
// returns, asks the provider again every second, and closes when it loses
// activation, on Esc or on any click. At most one exists in the process; a
// click on an action line closes it and then runs the data's action. UI
// thread only.
#pragma once

#include "fw/Win32.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korv {

constexpr int32_t kDetailHeading = 0;
constexpr int32_t kDetailLabel = 1;  // text and value
constexpr int32_t kDetailText = 2;
constexpr int32_t kDetailSpacer = 3;
constexpr int32_t kDetailGraph = 4;
constexpr int32_t kDetailAction = 5;

struct MirrorDetailLine {
    int32_t kind = kDetailText;
    std::wstring text;
    std::wstring value;
    int32_t severity = 0;  // 1 ok, 2 attention, 3 error, anything else plain
};

struct MirrorDetailData {
    std::vector<MirrorDetailLine> lines;
    std::vector<float> samples;  // bytes per second, oldest first
    std::wstring graphText;
    std::function<void()> action;  // what every action line does; may be empty
};

using MirrorDetailProvider = std::function<MirrorDetailData()>;

// Opens the popup, or closes the open one: a second click on the same id
// closes it, and the click that closed a popup by deactivating it does not
// open the same id again within 400 ms.
void ShowMirrorDetailPopup(int32_t id, HWND owner, const RECT& anchor, UINT dpi, bool dark,
                           MirrorDetailProvider provider);
void CloseMirrorDetailPopup();

// What is open now, for tests and owners: the window (null when none), its
// id (-1 when none), its scroll offset and its data (null when none).
HWND MirrorDetailWindow();
int32_t MirrorDetailId();
int32_t MirrorDetailScroll();
const MirrorDetailData* MirrorDetailShown();

// Pure layout: the height of a line kind, the whole content, and where the
// popup goes beside the anchor in the work area.
int MirrorDetailLineHeight(int32_t kind, UINT dpi);
int MirrorDetailContentHeight(const std::vector<MirrorDetailLine>& lines, UINT dpi);
struct MirrorDetailPlacement {
    RECT window{};       // screen coordinates
    int32_t scroll = 0;  // clamped into 0..content - visible
    int32_t visible = 0;
};
MirrorDetailPlacement PlaceMirrorDetail(const RECT& anchor, const RECT& work, UINT dpi, int contentHeight,
                                        int32_t scroll);

// Paints the content into the DC over the client rectangle.
void PaintMirrorDetail(HDC dc, const RECT& client, const MirrorDetailData& data, UINT dpi, bool dark, int32_t scroll);

}  // namespace korv
