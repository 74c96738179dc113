// The tooltip of cut-off list cells on a real list view.
#include "fw/ListCellTip.h"

#include "fw/Controls.h"
#include "fw/Dialog.h"
#include "fw/DialogTestTemplate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kList = 100;

class ListCellTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvtest::EnsureGuiEnvironment();
        m_tmpl.Add(WC_LISTVIEWW, kList, L"", WS_BORDER | LVS_REPORT, 5, 5, 290, 120);
        m_dialog = std::make_unique<fw::Dialog>(fw::DialogTemplate::FromMemory(m_tmpl.Data()));
        ASSERT_TRUE(m_dialog->Create(nullptr));
        // The list control exists only once the dialog has been created, so it is attached after
        // Create.
        m_list.Attach(m_dialog->Hwnd(), kList);
        // A narrow column with a long text and a wide one with a short text.
        m_list.AddColumn(L"Narrow", 40);
        m_list.AddColumn(L"Wide", 400);
        // Only the diagonal is cut off: 120 W's overflow the 40-wide column at (0,0) and 200 M's
        // the 400-wide one at (1,1), while "ab" at (0,1) fits and (1,0) is empty.
        m_list.AddItem(std::wstring(120, L'W'));
        m_list.SetItemText(0, 1, L"ab");
        m_list.AddItem(L"");
        m_list.SetItemText(1, 1, std::wstring(200, L'M'));
        m_tip.Attach(m_list.Hwnd(), false);
    }
    POINT CellCentre(int row, int column) const {
        // LVM_GETSUBITEMRECT takes its input through the rectangle it fills: top carries the
        // column and left the wanted part. Both are overwritten by the answer, which is in the
        // list's client coordinates, as WM_MOUSEMOVE expects.
        RECT r{};
        r.top = column;
        r.left = LVIR_LABEL;
        SendMessageW(m_list.Hwnd(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Hands a made-up message straight to the tip, so no real mouse and no message queue take
    // part. The position travels packed in lParam, as in a real WM_MOUSEMOVE.
    void Relay(UINT message, POINT at = {}) {
        MSG msg{};
        msg.hwnd = m_list.Hwnd();
        msg.message = message;
        msg.lParam = MAKELPARAM(at.x, at.y);
        m_tip.RelayEvent(msg);
    }
    std::wstring ToolText() const {
        wchar_t buffer[1024] = {};
        TTTOOLINFOW info{};
        info.cbSize = sizeof(info);
        // The tooltip finds a tool by the pair of window and id, here the dialog and the list's
        // handle. With another pair it would find no tool and the zeroed buffer would come back
        // empty.
        info.hwnd = m_dialog->Hwnd();
        info.uId = reinterpret_cast<UINT_PTR>(m_list.Hwnd());
        info.lpszText = buffer;
        SendMessageW(m_tip.Tooltip(), TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&info));
        return buffer;
    }
    // Changes the text behind m_tip's back. If the marker is still there later, m_tip did not set
    // the text again; if it is gone, it did.
    void SetToolText(const wchar_t* text) {
        TTTOOLINFOW info{};
        info.cbSize = sizeof(info);
        info.hwnd = m_dialog->Hwnd();
        info.uId = reinterpret_cast<UINT_PTR>(m_list.Hwnd());
        info.lpszText = const_cast<wchar_t*>(text);
        SendMessageW(m_tip.Tooltip(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    }

    korvtest::DialogTemplateBuilder m_tmpl{WS_POPUP, 300, 130};
    std::unique_ptr<fw::Dialog> m_dialog;
    fw::ListView m_list;
    // Declared last and so destroyed first, while the list and the dialog it was attached to still
    // exist.
    fw::ListCellTip m_tip;
};

TEST_F(ListCellTipTest, OnlyCutOffCellsHaveATip) {
    ASSERT_NE(m_tip.Tooltip(), nullptr);
    EXPECT_EQ(GetWindow(m_tip.Tooltip(), GW_OWNER), m_dialog->Hwnd());
    EXPECT_EQ(m_tip.CellText(0, 0), std::wstring(120, L'W'));
    EXPECT_EQ(m_tip.CellText(0, 1), L"") << "fits";
    EXPECT_EQ(m_tip.CellText(1, 0), L"") << "empty";
    EXPECT_EQ(m_tip.CellText(1, 1), std::wstring(200, L'M'));
    // Indices outside the list give an empty text, the same answer as a cell that needs no tip.
    EXPECT_EQ(m_tip.CellText(-1, 0), L"");
    EXPECT_EQ(m_tip.CellText(0, -1), L"");
    EXPECT_EQ(m_tip.CellText(7, 0), L"") << "no such row";
}

TEST_F(ListCellTipTest, FollowsTheHoveredCell) {
    Relay(WM_MOUSEMOVE, CellCentre(0, 0));
    EXPECT_EQ(m_tip.HoveredRow(), 0);
    EXPECT_EQ(m_tip.HoveredColumn(), 0);
    EXPECT_EQ(ToolText(), std::wstring(120, L'W'));
    // Moving inside the same cell leaves the tip alone.
    SetToolText(L"marker");
    // One pixel beside the centre is still well within the same cell, so only the position changes
    // and not the row or column.
    POINT inside = CellCentre(0, 0);
    ++inside.x;
    Relay(WM_MOUSEMOVE, inside);
    EXPECT_EQ(ToolText(), L"marker");
    Relay(WM_MOUSEMOVE, CellCentre(0, 1));
    EXPECT_EQ(m_tip.HoveredColumn(), 1);
    EXPECT_EQ(ToolText(), L"");
    // Leaving the list forgets the cell: the same cell pops its tip again.
    Relay(WM_MOUSEMOVE, CellCentre(1, 1));
    // Without the marker the text would be the M's before and after, and a tip that was not set
    // again would go unnoticed.
    SetToolText(L"marker");
    Relay(WM_MOUSELEAVE);
    EXPECT_EQ(m_tip.HoveredRow(), -1);
    EXPECT_EQ(m_tip.HoveredColumn(), -1);
    Relay(WM_MOUSEMOVE, CellCentre(1, 1));
    EXPECT_EQ(ToolText(), std::wstring(200, L'M'));
    // Below the rows nothing is hit.
    Relay(WM_MOUSEMOVE, {20, 200});
    EXPECT_EQ(m_tip.HoveredRow(), -1);
    EXPECT_EQ(m_tip.HoveredColumn(), -1);
    // Messages for other windows pass by.
    MSG other{};
    // The position is that of a cut-off cell, so only the window handle can make the tip ignore
    // this message. The hovered row is already -1 from the step before and must stay so.
    other.hwnd = m_dialog->Hwnd();
    other.message = WM_MOUSEMOVE;
    other.lParam = MAKELPARAM(CellCentre(0, 0).x, CellCentre(0, 0).y);
    m_tip.RelayEvent(other);
    EXPECT_EQ(m_tip.HoveredRow(), -1);
}

}  // namespace
