// Hover texts: the regions rebuilt after a paint, the rest delay driven by a
// stand-in cursor, and the texts of widget buttons and snippets. Texts are
// compared with the text table, so the UI language does not matter.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "area/CursorSeam.h"
#include "area/HoverTexts.h"
#include "areahost/AreaMessages.h"
#include "core/Texts.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::wstring T(int n) { return korv::Tr(n); }

// Text longer than 511 characters is cut, and a failed call leaves the buffer's empty string.
std::wstring WindowText(HWND w) {
    wchar_t text[512] = {};
    GetWindowTextW(w, text, 512);
    return text;
}

POINT CentreOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The cursor at a client point of the area.
class Pointer {
public:
    // Both functions of the seam capture this object, so a Pointer must not be copied or moved.
    // The second names the area as the window under the cursor at every point, so other windows on
    // the screen have no influence.
    explicit Pointer(const CAreaWnd& area)
        : m_area(area), m_seam({[this] { return m_screen; }, [this](POINT) { return m_area.Hwnd(); }, {}}) {}
    void At(POINT client) {
        m_screen = client;
        ClientToScreen(m_area.Hwnd(), &m_screen);
    }
    // The message carries HTCAPTION and screen coordinates whatever the point, including one in
    // the body.
    void Move() const { SendMessageW(m_area.Hwnd(), WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(m_screen.x, m_screen.y)); }

private:
    const CAreaWnd& m_area;
    POINT m_screen{0, 0};
    korv::CursorSeam m_seam;
};

void PaintNow(CAreaWnd& area) { RedrawWindow(area.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

// Moves the cursor, checks that the rest delay has begun and sends the timer message by hand, so
// no test has to wait. Successive calls need different points, since an unmoved cursor does not
// arm the timer again.
std::wstring HintAt(CAreaWnd& area, Pointer& pointer, POINT client) {
    pointer.At(client);
    pointer.Move();
    EXPECT_TRUE(area.IsTimerArmed(korv::area::kTimerHoverText));
    SendMessageW(area.Hwnd(), WM_TIMER, korv::area::kTimerHoverText, 0);
    return area.HoverPopup() ? WindowText(area.HoverPopup()) : L"";
}

// The last region covers the whole title bar and with it the buttons. A search that takes the
// first hit finds the button's text only if the buttons come earlier.
TEST(AreaHoverRegions, TitleButtonsComeBeforeTheWholeTitleBar) {
    korv::AreaFrame f;
    f.client = RECT{0, 0, 300, 200};
    f.rss = true;
    const std::vector<korv::HoverTextRegion> regions = korv::TitleBarHoverRegions(f, true, false);
    std::vector<std::wstring> texts;
    for (const auto& r : regions)
        texts.push_back(r.text);
    const std::vector<std::wstring> expected = {T(60), T(529), T(83), T(929), T(268), T(187), T(186)};
    EXPECT_EQ(texts, expected);
    // Index 5 is the roll button in the last 28 px, 300 - 28 = 272. Index 1 is the search button,
    // six slots from the right: 300 - 168 = 132.
    EXPECT_EQ(regions[5].rect.left, 272);
    EXPECT_EQ(regions[1].rect.left, 132);
    f.rss = false;
    // Without the search button the later entries move up by one: index 3 becomes 2 and index 5
    // becomes 4. Both also carry their other text now, 930 for 929 and 188 for 187.
    const auto rolled = korv::TitleBarHoverRegions(f, false, true);
    ASSERT_EQ(rolled.size(), 6u) << "no search button outside news areas";
    EXPECT_EQ(rolled[2].text, T(930));
    EXPECT_EQ(rolled[4].text, T(188));
}

TEST(AreaHoverText, TheRollButtonExplainsItselfAndTheRestOfTheTitleBarTheGestures) {
    auto area = areatest::MakeArea(areatest::Record(L"clock"));
    ASSERT_TRUE(area);
    PaintNow(*area);
    ASSERT_FALSE(area->HoverRegions().empty()) << "rebuilt by the paint";
    Pointer pointer(*area);
    EXPECT_EQ(HintAt(*area, pointer, CentreOf(korv::TitleButtonRect(area->Frame(), korv::kSlotRoll))), T(187));
    EXPECT_EQ(HintAt(*area, pointer, POINT{40, 12}), T(186));
    EXPECT_EQ(HintAt(*area, pointer, POINT{40, 150}), L"") << "the body of a clock has no hint";
    area->ToggleRollUp();
    // The regions are rebuilt by a paint, so the roll button's new text is only looked up after
    // one.
    PaintNow(*area);
    EXPECT_EQ(HintAt(*area, pointer, CentreOf(korv::TitleButtonRect(area->Frame(), korv::kSlotRoll))), T(188));
}

// Windows can send move messages although the mouse stands still. The area therefore has to
// compare positions, or the hint would vanish by itself.
TEST(AreaHoverText, OnlyARealMovementRestartsTheDelayOrHidesTheHint) {
    auto area = areatest::MakeArea(areatest::Record(L"clock"));
    ASSERT_TRUE(area);
    PaintNow(*area);
    Pointer pointer(*area);
    ASSERT_EQ(HintAt(*area, pointer, POINT{40, 12}), T(186));
    const HWND hint = area->HoverPopup();
    pointer.Move();
    EXPECT_FALSE(area->IsTimerArmed(korv::area::kTimerHoverText));
    EXPECT_EQ(area->HoverPopup(), hint);
    EXPECT_TRUE(IsWindow(hint));
    // One pixel to the right is already a real movement: the hint window is destroyed and the
    // delay starts anew.
    pointer.At(POINT{41, 12});
    pointer.Move();
    EXPECT_EQ(area->HoverPopup(), nullptr);
    EXPECT_FALSE(IsWindow(hint));
    EXPECT_TRUE(area->IsTimerArmed(korv::area::kTimerHoverText));
    // Leaving must also stop a delay that is still running, or a hint could appear with the mouse
    // elsewhere.
    SendMessageW(area->Hwnd(), WM_NCMOUSELEAVE, 0, 0);
    EXPECT_FALSE(area->IsTimerArmed(korv::area::kTimerHoverText));
}

TEST(AreaHoverText, WidgetButtonsHaveHintsOnlyWhileTheAreaShowsItsContent) {
    korv::AreaCfg record = areatest::Record(L"stopwatch");
    auto area = areatest::MakeArea(record);
    ASSERT_TRUE(area);
    fw::MemoryDc dc(320, 300);
    area->ClearWidgetButtons();
    // Four buttons with ids 1, 3, 4 and 9. The third is disabled and the last has an id without a
    // hint text, so two regions are expected from them.
    area->DrawWidgetButtons(dc.Hdc(), RECT{10, 100, 310, 130},
                            {korv::WidgetButton{1, L"a", true, RGB(40, 90, 160)}, korv::WidgetButton{3, L"b", true, 0},
                             korv::WidgetButton{4, L"c", false, 0}, korv::WidgetButton{9, L"d", true, 0}},
                            RGB(30, 30, 30));
    // Rebuilds the regions from the buttons just drawn, without painting the window.
    area->UpdateHoverText();
    std::vector<std::wstring> texts;
    for (const auto& r : area->HoverRegions())
        texts.push_back(r.text);
    ASSERT_GE(texts.size(), 2u);
    // Widget regions come after those of the title bar, so they are checked from the end of the
    // list.
    EXPECT_EQ(texts[texts.size() - 2], T(121));
    EXPECT_EQ(texts.back(), T(111) + L" (R)") << "the disabled button and the one without a text have none";
    const size_t open = texts.size();
    area->ToggleRollUp();
    area->UpdateHoverText();
    // Exactly the two widget regions go; the title bar keeps the same number, even though its roll
    // button changes its text.
    EXPECT_EQ(area->HoverRegions().size(), open - 2) << "a rolled-up area offers only its title bar";
}

}  // namespace
