// The hover marks of an area and its buttons: the mouse leaving clears them,
// the buttons are hit as they are painted, the edit button hands the script
// dialog what it needs, and the set-up placeholder's button shows the hand
// and works in every kind that shows it.
#include "area/AreaKinds.h"
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "area/CursorSeam.h"
#include "areahost/AreaCommandIds.h"
#include "core/GroupFile.h"
#include "support/TempDir.h"
#include "widgets/Widget.h"
#include "support/QuietWebView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using areatest::RgbAt;
using korvtest::TempDir;

// Integer halves, so for an odd size the point falls on the lower middle pixel.
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The message goes straight to the window procedure and bypasses the queue. The point is in client
// coordinates, as the button and move messages expect.
void Send(CAreaWnd& area, UINT msg, UINT keys, POINT p) { SendMessageW(area.Hwnd(), msg, keys, MAKELPARAM(p.x, p.y)); }

// Pixels of the rectangle that differ between two paints of the same area.
int Differing(const fw::MemoryDc& one, const fw::MemoryDc& other, const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += RgbAt(one, x, y) != RgbAt(other, x, y) ? 1 : 0;
    return n;
}

// A null rectangle asks only whether an update region exists, and FALSE keeps the query from
// erasing the background.
bool HasUpdateRegion(const CAreaWnd& area) { return GetUpdateRect(area.Hwnd(), nullptr, FALSE) != FALSE; }

// WM_MOUSELEAVE after the repaints that the moves asked for are done.
void Leave(CAreaWnd& area) {
    // Empties the update region that the move left behind. Otherwise a later HasUpdateRegion could
    // be true because of the move and would prove nothing about the leave message.
    ValidateRect(area.Hwnd(), nullptr);
    SendMessageW(area.Hwnd(), WM_MOUSELEAVE, 0, 0);
}

class AreaHoverButtons : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(korvtest::WriteBytes(script, "x"));
        ASSERT_TRUE(korvtest::WriteBytes(file, "x"));
    }

    TempDir dir;
    const std::wstring script = dir / L"Sichern.korvscript";
    const std::wstring file = dir / L"Brief.txt";
};

// Each pass hovers a button, leaves and compares the item's pixels with the picture taken before
// any hover. The second pass therefore also starts from a cleared state.
TEST_F(AreaHoverButtons, LeavingTheWindowClearsTheItemsHoverButtonsAndRepaints) {
    auto area = areatest::MakeArea(areatest::ItemsRecord({script, file}));
    ASSERT_TRUE(area);
    const auto before = areatest::Paint(*area);
    for (const int button : {korv::kRunButton, korv::kEditButton}) {
        SCOPED_TRACE(button);
        Send(*area, WM_MOUSEMOVE, 0, Centre(area->HoverButtonRect(0, button)));
        ASSERT_EQ(area->HoveredItem(), 0);
        ASSERT_EQ(area->HoveredButton(), button);
        EXPECT_GT(Differing(*before, *areatest::Paint(*area), area->ItemRect(0)), 0) << "the buttons show";
        Leave(*area);
        EXPECT_EQ(area->HoveredItem(), -1);
        EXPECT_EQ(area->HoveredButton(), korv::kNoHoverButton);
        EXPECT_TRUE(HasUpdateRegion(*area));
        EXPECT_EQ(Differing(*before, *areatest::Paint(*area), area->ItemRect(0)), 0) << "and are gone again";
    }
    // Nothing is hovered any more and Leave empties the update region first, so a region found now
    // could only come from a needless repaint.
    Leave(*area);
    EXPECT_FALSE(HasUpdateRegion(*area)) << "nothing hovered, nothing to repaint";
}

// Group members have their own hover state beside that of the items. In it, button holds the
// member's index, here 1 for the second row, and item is -1 when nothing is hovered.
TEST_F(AreaHoverButtons, LeavingTheWindowClearsTheHoveredGroupMember) {
    const std::wstring group = dir / L"Morgen.korvgroup";
    ASSERT_TRUE(korv::WriteGroupFile(group, {file, script}));
    auto area = areatest::MakeArea(areatest::ItemsRecord({group}));
    ASSERT_TRUE(area);
    ASSERT_EQ(area->Items()[0].members.size(), 2u);
    const auto before = areatest::Paint(*area);
    const RECT row = area->GroupMemberRect(0, 1);
    // A point 4 px inside the left edge at half the row's height, which lies in the row whatever
    // its width.
    Send(*area, WM_MOUSEMOVE, 0, POINT{row.left + 4, (row.top + row.bottom) / 2});
    EXPECT_EQ(area->HoveredGroupMember().button, 1);
    EXPECT_GT(Differing(*before, *areatest::Paint(*area), row), 0) << "the hovered row is filled";
    Leave(*area);
    EXPECT_EQ(area->HoveredGroupMember().item, -1);
    EXPECT_TRUE(HasUpdateRegion(*area));
    EXPECT_EQ(Differing(*before, *areatest::Paint(*area), row), 0);
}

// The button is drawn into a bitmap directly, so the test can compare its fill with and without
// hover. The rectangles that DrawWidgetButtons records are the ones the mouse is tested against.
TEST_F(AreaHoverButtons, LeavingTheWindowClearsTheHoveredWidgetButton) {
    auto area = areatest::MakeArea(areatest::Record(L"windows"));
    ASSERT_TRUE(area);
    const RECT row{10, 100, 210, 130};
    const std::vector<korv::WidgetButton> buttons{korv::WidgetButton{1, L"", true, RGB(40, 80, 120)}};
    fw::MemoryDc dib(300, 200);
    auto fillNow = [&] {
        // Clearing first keeps index 0 the button just drawn, however often the function runs.
        area->ClearWidgetButtons();
        area->DrawWidgetButtons(dib.Hdc(), row, buttons, 0);
        // GDI may batch drawing calls, so they are flushed before the pixel is read from the
        // bitmap.
        GdiFlush();
        return RgbAt(dib, row.left + 20, (row.top + row.bottom) / 2);
    };
    const uint32_t plain = fillNow();
    Send(*area, WM_MOUSEMOVE, 0, Centre(area->WidgetButtonRects()[0]));
    EXPECT_NE(fillNow(), plain) << "hovered";
    Leave(*area);
    EXPECT_TRUE(HasUpdateRegion(*area));
    EXPECT_EQ(fillNow(), plain);
}

// In the grid the remove button covers part of the edit button. Hit testing has to follow the
// painting order, or a click on the visible bin would open the editor instead.
TEST_F(AreaHoverButtons, TheRemoveButtonIsHitFirstWhereItIsPaintedOverTheEditButton) {
    std::vector<std::wstring> edited;
    std::vector<std::wstring> removed;
    korv::AreaCallbacks callbacks;
    callbacks.editScript = [&](std::wstring path) { edited.push_back(path); };
    callbacks.iconsRemoved = [&](const std::wstring&, int, const korv::ClearedItems& cleared, const std::wstring&) {
        removed.insert(removed.end(), cleared.items.begin(), cleared.items.end());
    };
    auto area = areatest::MakeAreaWith(areatest::ItemsRecord({script, file}), callbacks);
    ASSERT_TRUE(area);
    // Without the remove button there would be no overlap to test.
    ASSERT_TRUE(area->OffersRemoveButton());
    const RECT edit = area->HoverButtonRect(0, korv::kEditButton);
    const RECT remove = area->HoverButtonRect(0, korv::kRemoveButton);
    RECT both{};
    ASSERT_TRUE(IntersectRect(&both, &edit, &remove)) << "in the grid the two overlap";
    struct Case {
        POINT at;
        int button;
    };
    // The points are the shared part, the last pixel row of the edit button below it, the first
    // row of the remove button above it, and the run button. A rectangle's bottom is exclusive,
    // hence edit.bottom - 1.
    const Case cases[] = {
        {Centre(both), korv::kRemoveButton},
        {POINT{Centre(edit).x, edit.bottom - 1}, korv::kEditButton},
        {POINT{Centre(remove).x, remove.top}, korv::kRemoveButton},
        {Centre(area->HoverButtonRect(0, korv::kRunButton)), korv::kRunButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(area->HoverButtonAt(c.at).item, 0);
        EXPECT_EQ(area->HoverButtonAt(c.at).button, c.button);
    }
    // The press alone removes the item; no button-up follows.
    Send(*area, WM_LBUTTONDOWN, MK_LBUTTON, Centre(both));
    EXPECT_TRUE(edited.empty()) << "a click on the visible bin opens no editor";
    EXPECT_EQ(removed, std::vector<std::wstring>{script});
}

// The callback plays a dialog with its own message loop, during which the area is given new items.
// The script's item no longer exists when the path is used, so the path must not refer into the
// item list.
TEST_F(AreaHoverButtons, TheEditButtonHandsOverACopyOfThePathAndHoldsTheAreaWhileTheDialogRuns) {
    std::vector<std::wstring> edited;
    bool busy = false;
    bool modal = false;
    // The callbacks are needed to create the area, so the pointer is filled in afterwards and
    // before the click.
    CAreaWnd* self = nullptr;
    korv::AreaCallbacks callbacks;
    callbacks.editScript = [&](std::wstring path) {
        busy = self->Busy().Busy();
        modal = self->IsModal();
        // The dialog's loop: the main window refreshes the area, its items are made anew.
        self->ApplyConfig(areatest::ItemsRecord({file}));
        // Runs after ApplyConfig on purpose: only a path that owns its text still names the script
        // here.
        edited.push_back(path);
    };
    auto area = areatest::MakeAreaWith(areatest::ItemsRecord({script, file}), callbacks);
    ASSERT_TRUE(area);
    self = area.get();
    const RECT edit = area->HoverButtonRect(0, korv::kEditButton);
    // The lowest pixel row of the edit button, clear of the remove button that covers its middle.
    const POINT at{Centre(edit).x, edit.bottom - 1};
    ASSERT_EQ(area->HoverButtonAt(at).button, korv::kEditButton);
    Send(*area, WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_EQ(edited, std::vector<std::wstring>{script});
    EXPECT_TRUE(busy) << "the owner keeps the window while the dialog runs";
    EXPECT_TRUE(modal);
    // Both marks are taken back once the callback returns, and the new configuration with its
    // single item stays in force.
    EXPECT_FALSE(area->Busy().Busy());
    EXPECT_FALSE(area->IsModal());
    EXPECT_EQ(area->Items().size(), 1u);
}

// A widget that shows the set-up placeholder as the news and snippets
// widgets do, and pairs no buttons of its own.
class PlaceholderWidget final : public korv::Widget {
public:
    explicit PlaceholderWidget(korv::WidgetHost& host) : m_host(host) {}
    void Paint(HDC dc, const RECT& body, const korv::WidgetColors& colors) override {
        // The list is emptied before each paint, so repeated paints leave one set-up button and
        // not several.
        m_host.ClearWidgetButtons();
        m_host.DrawSetupPlaceholder(dc, body, L"Nichts eingerichtet.", colors.text, colors.body);
    }

private:
    // Only a reference: the host has to outlive the widget.
    korv::WidgetHost& m_host;
};

// The cursor the area chooses with the mouse at that client point: true for the hand.
bool HandAt(CAreaWnd& area, POINT client) {
    POINT screen = client;
    ClientToScreen(area.Hwnd(), &screen);
    korv::CursorSeam seam({[screen] { return screen; }, nullptr, nullptr});
    // Starts from the arrow, so a hand left over from an earlier call cannot count as a hit.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    SendMessageW(area.Hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(area.Hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // LoadCursorW returns the same shared handle for a system cursor each time, so comparing
    // handles is enough.
    return GetCursor() == LoadCursorW(nullptr, IDC_HAND);
}

TEST(AreaSetupPlaceholder, ItsButtonShowsTheHandAndOpensTheSettingsInEveryKindThatShowsIt) {
    korvtest::QuietWebView quietWeb;
    struct Case {
        const wchar_t* kind;
        bool libraryWidget;  // else one that paints the placeholder itself
    };
    const Case cases[] = {
        {L"html", true}, {L"rss", true}, {L"snippets", true}, {L"rss", false}, {L"snippets", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.kind, c.kind + wcslen(c.kind)));
        korv::AreaCfg record = areatest::Record(c.kind);
        ASSERT_TRUE(korv::ShowsSetupPlaceholder(record));
        korv::AreaHost host = areatest::Host();
        if (!c.libraryWidget) {
            // Replaces the widget factory for this area only, before the host is moved into it.
            host.makeWidget = [](const std::wstring&, korv::WidgetHost& widgetHost) -> std::unique_ptr<korv::Widget> {
                return std::make_unique<PlaceholderWidget>(widgetHost);
            };
        }
        int dialogs = 0;
        // Only counts the calls and returns false. The counter is declared before the area and so
        // outlives it.
        host.runSettingsDialog = [&dialogs](korv::AreaCfg&, HWND, const std::wstring&) {
            ++dialogs;
            return false;
        };
        auto area = areatest::MakeAreaWithHost(record, std::move(host));
        ASSERT_TRUE(area);
        // The button's rectangle exists only after a paint, because painting the placeholder
        // records it.
        areatest::Paint(*area);
        ASSERT_EQ(area->WidgetButtonIds(), std::vector<int>{korv::area::kSetupButton});
        const POINT button = Centre(area->WidgetButtonRects()[0]);
        EXPECT_TRUE(HandAt(*area, button));
        // Two pixels under the top of the body is off the button, so the hand must not appear
        // there.
        EXPECT_FALSE(HandAt(*area, POINT{button.x, area->BodyRect().top + 2}));
        Send(*area, WM_LBUTTONDOWN, MK_LBUTTON, button);
        // This is the index in the list of buttons and not the button's id; -1 means none is
        // pressed.
        EXPECT_EQ(area->PressedWidgetButton(), 0);
        Send(*area, WM_LBUTTONUP, 0, button);
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(area->PressedWidgetButton(), -1);
        Send(*area, WM_LBUTTONDOWN, MK_LBUTTON, button);
        // The release happens off the button, so the press is dropped and the dialog count stays
        // at 1.
        Send(*area, WM_LBUTTONUP, 0, POINT{button.x, area->BodyRect().top + 2});
        EXPECT_EQ(dialogs, 1) << "released off the button";
    }
}

}  // namespace
