/*
 * Lays out the four areas of a first start by plain arithmetic on the work area, then turns each
 * table row into an AreaCfg with a running id and a title looked up by Tr. Pictures are attached
 * at the end by position in the list, so the order of the table rows matters.
 */
#include "core/config/DefaultAreas.h"

#include "core/FileUtil.h"
#include "core/Texts.h"

#include <algorithm>

namespace korv {

namespace {

constexpr int kTextOffice = 494;
constexpr int kTextGames = 495;
constexpr int kTextSystem = 496;
constexpr int kTextClock = 61;

}  // namespace

Config DefaultConfig() {
    Config c;
    c.wizardDone = false;
    c.areas = MakeDefaultAreas(0, 0, 1920, 1040, 1, L"");
    c.EnsureDefaultProfile();
    return c;
}

std::vector<AreaCfg> MakeDefaultAreas(int x0, int y0, int width, int height, uint64_t firstId,
                                      const std::wstring& pictureFolder) {
    const int W = std::max(width, 640);
    const int H = std::max(height, 480);
    const int m = std::clamp(H / 40, 12, 48);
    const int c = std::clamp(W * 17 / 100, 260, 460);
    const int cw = std::clamp(W * 11 / 100, 190, 340);
    // The height that four margins leave for the three stacked areas: one above, two between, one
    // below. At 1920 x 1040, m is 26, so A is 936 and the heights are 355, 262 and 319.
    const int A = H - 4 * m;
    const int h0 = A * 38 / 100;
    const int h1 = A * 28 / 100;
    // The remainder rather than a percentage, so that rounding down the other two leaves no gap.
    const int h2 = A - h0 - h1;

    struct Starter {
        int text;
        const wchar_t* kind;
        int x, y, w, h;
    };
    const Starter starters[] = {
        {kTextOffice, L"items", x0 + m, y0 + m, c, h0},
        {kTextGames, L"items", x0 + m, y0 + 2 * m + h0, c, h1},
        {kTextSystem, L"items", x0 + m, y0 + 3 * m + h0 + h1, c, h2},
        {kTextClock, L"clock", x0 + W - cw - m, y0 + m, cw, cw * 55 / 100},
    };

    std::vector<AreaCfg> areas;
    uint64_t k = firstId;
    for (const Starter& s : starters) {
        AreaCfg a;
        a.id = L"area-" + std::to_wstring(k++);
        a.title = Tr(s.text);
        a.kind = s.kind;
        a.x = s.x;
        a.y = s.y;
        a.w = s.w;
        a.h = s.h;
        a.EnsureTab();
        areas.push_back(std::move(a));
    }
    if (!pictureFolder.empty()) {
        // 0 and 2 are row positions in the starter table, office and system.
        AddDefaultPicture(areas, pictureFolder, 0, L"Taschenrechner.jpg");
        AddDefaultPicture(areas, pictureFolder, 2, L"System.jpg");
    }
    return areas;
}

void AddDefaultPicture(std::vector<AreaCfg>& areas, const std::wstring& pictureFolder, size_t index,
                       const std::wstring& fileName) {
    if (index >= areas.size()) return;
    const std::wstring path = pictureFolder + L"\\" + fileName;
    if (PathExists(path)) areas[index].bgImage = path;
}

}  // namespace korv
