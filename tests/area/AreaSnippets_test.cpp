// A snippets area as a window: the search edit and the keyword box filter its
// rows, Esc in the edit ends the search; a real click on a row while another
// program has the foreground leaves the foreground there and the snippet
// arrives in that program's edit (paste, type) or on the clipboard (copy),
// with the feedback ended by timer 93; where a click activates the area; the
// hints of the rows; an area without snippets.
#include "area/AreaTestSupport.h"

#include "app/fakeshell/RealInput.h"
#include "area/AreaWnd.h"
#include "area/CursorSeam.h"
#include "area/HoverTexts.h"
#include "areahost/AreaCommandIds.h"
#include "areahost/AreaMessages.h"
#include "snippets/PasteTarget.h"
#include "snippets/SnippetClipboard.h"
#include "snippets/SnippetTestSupport.h"
#include "support/MessagePump.h"
#include "support/UiLanguage.h"
#include "widgets/snippets/SnippetsWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using korv::SnippetsWidget;

const wchar_t kSnippets[] =
    L"@stichworte: mail\nGruss\nViele Gruesse\n---\n@stichworte: code, mail\nSchleife\nfor (;;) {}\n---\n"
    L"@geschuetzt\nPin\n4711\n";

korv::AreaCfg SnippetsRecord(const std::wstring& mode, RECT r = RECT{200, 150, 520, 450}) {
    korv::AreaCfg a = areatest::Record(L"snippets", r);
    a.snippetText = kSnippets;
    a.snippetMode = mode;
    a.snippetClearSec = 0;
    return a;
}

SnippetsWidget& WidgetOf(CAreaWnd& area) {
    auto* widget = dynamic_cast<SnippetsWidget*>(&area.AreaWidget());
    EXPECT_TRUE(widget);
    return *widget;
}

std::vector<std::wstring> ShownTitles(SnippetsWidget& w, CAreaWnd& area) {
    std::vector<korv::Snippet> snippets = korv::ParseSnippetText(area.Config().snippetText);
    std::vector<std::wstring> titles;
    for (const korv::SnippetListRow& r : w.Rows())
        titles.push_back(r.IsHeader() ? L"#" + r.title : snippets[static_cast<size_t>(r.snippet)].title);
    return titles;
}

std::string ClassOf(HWND w) {
    char name[64] = {};
    GetClassNameA(w, name, 64);
    return name;
}

POINT ScreenCentre(const CAreaWnd& area, const RECT& r) {
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(area.Hwnd(), &p);
    return p;
}

TEST(AreaSnippets, SearchAndKeywordFilterThroughTheRealControls) {
    auto area = areatest::MakeArea(SnippetsRecord(L"copy"));
    ASSERT_TRUE(area);
    SnippetsWidget& w = WidgetOf(*area);
    areatest::Paint(*area);
    HWND edit = GetDlgItem(area->Hwnd(), korv::area::kSnippetSearchId);
    HWND box = GetDlgItem(area->Hwnd(), korv::area::kSnippetKeywordId);
    ASSERT_TRUE(edit);
    ASSERT_TRUE(box);
    EXPECT_TRUE(IsWindowVisible(edit));
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(ShownTitles(w, *area), (std::vector<std::wstring>{L"Gruss", L"Schleife", L"Pin"}));

    // The protected text is not searched.
    SetWindowTextW(edit, L"4711");
    EXPECT_EQ(w.SearchText(), L"4711");
    areatest::Paint(*area);
    EXPECT_TRUE(w.Rows().empty());
    SetWindowTextW(edit, L"for");
    areatest::Paint(*area);
    EXPECT_EQ(ShownTitles(w, *area), (std::vector<std::wstring>{L"Schleife"}));
    SetWindowTextW(edit, L"");
    // "code" is the second entry after "All keywords"; the box notifies as a user's choice does.
    SendMessageW(box, CB_SETCURSEL, 1, 0);
    SendMessageW(area->Hwnd(), WM_COMMAND, MAKEWPARAM(korv::area::kSnippetKeywordId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(box));
    EXPECT_EQ(w.KeywordFilter(), L"code");
    areatest::Paint(*area);
    EXPECT_EQ(ShownTitles(w, *area), (std::vector<std::wstring>{L"Schleife"}));

    // Esc in the edit ends the search and the filter.
    SetWindowTextW(edit, L"gruss");
    SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    korvtest::PumpPending();
    EXPECT_EQ(w.SearchText(), L"");
    EXPECT_EQ(w.KeywordFilter(), L"");
    EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), 0);

    // A body lower than 70 px has no search row, unless a search is on.
    SetWindowPos(area->Hwnd(), nullptr, 0, 0, 320, area->TitleBarHeight() + 60, SWP_NOMOVE | SWP_NOZORDER);
    areatest::Paint(*area);
    EXPECT_FALSE(IsWindowVisible(edit));
    EXPECT_EQ(w.RowRects()[0].top, area->BodyRect().top);
    SetWindowTextW(edit, L"Pin");
    areatest::Paint(*area);
    EXPECT_TRUE(IsWindowVisible(edit));
    EXPECT_EQ(ShownTitles(w, *area), (std::vector<std::wstring>{L"Pin"}));
}

TEST(AreaSnippets, AClickActivatesTheAreaOnlyInTheSearchRowOrInCopyMode) {
    struct Case {
        const wchar_t* mode;
        bool onSearchRow;
        UINT hitTest;
        bool keepsForeground;
    };
    const Case cases[] = {
        {L"paste", false, HTCLIENT, true},   {L"type", false, HTCLIENT, true},  {L"paste", true, HTCLIENT, false},
        {L"paste", false, HTCAPTION, false}, {L"copy", false, HTCLIENT, false}, {L"Copy", false, HTCLIENT, true},
    };
    for (const Case& c : cases) {
        auto area = areatest::MakeArea(SnippetsRecord(c.mode));
        ASSERT_TRUE(area);
        areatest::Paint(*area);
        SnippetsWidget& w = WidgetOf(*area);
        const RECT r = c.onSearchRow ? w.SearchRowRect() : w.RowRects()[1];
        const POINT at = ScreenCentre(*area, r);
        korv::CursorSeam cursor({[at] { return at; }, {}, {}});
        const WPARAM top = reinterpret_cast<WPARAM>(area->Hwnd());
        const LPARAM how = MAKELPARAM(c.hitTest, WM_LBUTTONDOWN);
        // Otherwise the system's own answer.
        const LRESULT expected =
            c.keepsForeground ? MA_NOACTIVATE : DefWindowProcW(area->Hwnd(), WM_MOUSEACTIVATE, top, how);
        EXPECT_EQ(SendMessageW(area->Hwnd(), WM_MOUSEACTIVATE, top, how), expected)
            << c.mode << " " << c.onSearchRow << " " << c.hitTest;
    }
}

TEST(AreaSnippets, RowsHaveHintsAndAnEmptyAreaOffersItsSetUp) {
    korvtest::UiLanguage english(L"en");
    auto area = areatest::MakeArea(SnippetsRecord(L"copy"));
    ASSERT_TRUE(area);
    areatest::Paint(*area);
    area->UpdateHoverText();
    std::vector<std::wstring> hints;
    for (const korv::HoverTextRegion& region : area->HoverRegions())
        hints.push_back(region.text);
    const auto has = [&hints](const std::wstring& text) {
        return std::find(hints.begin(), hints.end(), text) != hints.end();
    };
    EXPECT_TRUE(has(L"Viele Gruesse\n\nKeywords: mail"));
    EXPECT_TRUE(has(L"(protected)"));

    korv::AreaCfg empty = SnippetsRecord(L"paste");
    empty.snippetText.clear();
    auto none = areatest::MakeArea(empty);
    ASSERT_TRUE(none);
    areatest::Paint(*none);
    EXPECT_FALSE(GetDlgItem(none->Hwnd(), korv::area::kSnippetSearchId));
    EXPECT_EQ(none->WidgetButtonIds(), (std::vector<int>{korv::area::kSetupButton}));
    EXPECT_TRUE(WidgetOf(*none).Rows().empty());
}

class AreaSnippetClick : public testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override { korv::CancelClipboardJob(); }
    void TearDown() override { korv::CancelClipboardJob(); }
    snippettest::TargetProgram target;
};

// What the area answered to WM_MOUSEACTIVATE, whether the press arrived and
// whether a click made the area the foreground window.
class MouseLog {
public:
    explicit MouseLog(HWND w) : m_window(w) {
        s_answers.clear();
        s_pressed = false;
        s_clickActivated = false;
        s_before = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
    ~MouseLog() { SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_before)); }
    MouseLog(const MouseLog&) = delete;
    MouseLog& operator=(const MouseLog&) = delete;
    static const std::vector<LRESULT>& Answers() { return s_answers; }
    static bool Pressed() { return s_pressed; }
    static bool ClickActivated() { return s_clickActivated; }

private:
    static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        const LRESULT r = CallWindowProcW(s_before, w, msg, wp, lp);
        if (msg == WM_MOUSEACTIVATE) s_answers.push_back(r);
        if (msg == WM_LBUTTONDOWN) s_pressed = true;
        if (msg == WM_ACTIVATE && LOWORD(wp) == WA_CLICKACTIVE && GetForegroundWindow() == w) s_clickActivated = true;
        return r;
    }
    static inline WNDPROC s_before = nullptr;
    static inline std::vector<LRESULT> s_answers;
    static inline bool s_pressed = false;
    static inline bool s_clickActivated = false;
    HWND m_window;
};

// A real click on "Schleife" while the other program has the foreground.
TEST_P(AreaSnippetClick, TheOtherProgramKeepsTheForegroundAndGetsTheSnippet) {
    if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real mouse input";
    const std::wstring mode = GetParam();
    // Beside the other program's window, not under it.
    auto area = areatest::MakeArea(SnippetsRecord(mode, RECT{600, 150, 920, 450}));
    ASSERT_TRUE(area);
    ShowWindow(area->Hwnd(), SW_SHOWNOACTIVATE);
    UpdateWindow(area->Hwnd());
    korvtest::PumpPending();
    SnippetsWidget& w = WidgetOf(*area);
    ASSERT_EQ(w.RowRects().size(), 3u);
    ASSERT_TRUE(target.Start());
    ASSERT_TRUE(target.Activate());
    // What the foreground hook would learn from the activation's event, which arrives whenever it does.
    ASSERT_EQ(korv::GetPasteTarget(), target.Window());
    ASSERT_EQ(WindowFromPoint(ScreenCentre(*area, w.RowRects()[1])), area->Hwnd());
    const POINT at = ScreenCentre(*area, w.RowRects()[1]);
    MouseLog log(area->Hwnd());
    bool areaForeground = false;
    const auto pumpUntil = [&](const std::function<bool()>& done) {
        return korvtest::PumpUntil([&] {
            areaForeground = areaForeground || GetForegroundWindow() == area->Hwnd();
            return done();
        });
    };
    ASSERT_TRUE(
        fakeshell::Xdotool(L"mousemove " + std::to_wstring(at.x) + L" " + std::to_wstring(at.y) + L" mousedown 1"));
    ASSERT_TRUE(pumpUntil([] { return MouseLog::Pressed(); })) << "no press";
    if (mode != L"copy") {
        // The area takes the keyboard focus on the press. Windows keeps that inside the area's own
        // thread, which is not the foreground one; Wine moves the X focus with it, and once the other
        // program sees that, the desktop window becomes the foreground. Let that happen before the
        // release, not in the middle of the insertion (which hands the foreground back as it would
        // after any other program had taken it).
        pumpUntil([&] { return GetForegroundWindow() != target.Window(); });
    }
    ASSERT_TRUE(fakeshell::Xdotool(L"mouseup 1"));
    ASSERT_TRUE(pumpUntil([&] { return w.FeedbackSnippet() == 1; })) << "no insertion";
    ASSERT_EQ(log.Answers().size(), 1u);
    // The row shows the feedback until timer 93 (painted before any wait lets the timer run).
    const auto during = areatest::Paint(*area);
    const RECT row = w.RowRects()[1];
    const uint32_t fill = areatest::RgbAt(*during, row.left + 4, row.top + 3);
    if (mode == L"copy") {
        // Without an insertion into another program the click activates the area,
        // and nothing gives the foreground back to the other program. Under Wine
        // that program learns of the lost X focus whenever it runs next; on a busy
        // machine that can come after the area's activation and give the
        // foreground to the desktop, so the activation is checked where it happens.
        EXPECT_NE(log.Answers()[0], MA_NOACTIVATE);
        EXPECT_TRUE(MouseLog::ClickActivated());
        EXPECT_TRUE(korvtest::PumpUntil([&] {
            const HWND front = GetForegroundWindow();
            return front == area->Hwnd() || front == GetDesktopWindow();
        })) << ClassOf(GetForegroundWindow());
        EXPECT_EQ(snippettest::ClipboardText(area->Hwnd()), std::optional<std::wstring>(L"for (;;) {}"));
    } else {
        EXPECT_EQ(log.Answers()[0], MA_NOACTIVATE);
        EXPECT_TRUE(target.WaitForText(L"for (;;) {}")) << target.Text().size();
        EXPECT_TRUE(w.FeedbackInserted());
        EXPECT_TRUE(korvtest::PumpUntil([&] { return GetForegroundWindow() == target.Window(); }))
            << ClassOf(GetForegroundWindow());
        EXPECT_FALSE(areaForeground);
    }
    SendMessageW(area->Hwnd(), WM_TIMER, korv::area::kTimerSnippetHighlight, 0);
    EXPECT_EQ(w.FeedbackSnippet(), -1);
    const auto after = areatest::Paint(*area);
    EXPECT_NE(areatest::RgbAt(*after, row.left + 4, row.top + 3), fill);
}

INSTANTIATE_TEST_SUITE_P(Modes, AreaSnippetClick, testing::Values(L"paste", L"type", L"copy"));

}  // namespace
