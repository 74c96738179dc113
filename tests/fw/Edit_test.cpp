// An owned edit control with a message map of its own: its handler sees the
// control's messages and leaves the rest to the control; every way the control
// goes leaves the object without a window and no call into a gone object.
#include "fw/Edit.h"

#include "fw/RecordingWindow.h"
#include "fw/WindowText.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Swallows the letter 'q'; notes the messages it saw.
class QuietEdit : public fw::Edit {
public:
    // Lives in the object and not in the control, so it can still be read after the control is
    // destroyed.
    std::vector<UINT> seen;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        seen.push_back(msg);
        // Returning without Default is what keeps the letter from the control; all other messages
        // pass on.
        if (msg == WM_CHAR && wp == L'q') return 0;
        return Default(msg, wp, lp);
    }
};

bool Saw(const QuietEdit& e, UINT msg) {
    for (UINT m : e.seen)
        if (m == msg) return true;
    return false;
}

TEST(Edit, TheHandlerSeesTheControlsMessagesAndDefaultDoesTheRest) {
    fwtest::RecordingWindow parent;
    ASSERT_TRUE(parent.CreateWith(WS_OVERLAPPEDWINDOW));
    QuietEdit edit;
    // WS_CHILD is not among the styles given: Create adds it, as the style check below shows.
    ASSERT_TRUE(edit.Create(parent.Hwnd(), 7, WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, RECT{1, 2, 101, 22}));
    // Refused because the object already has a control. The checks that follow show the first one
    // untouched, still with id 7.
    EXPECT_FALSE(edit.Create(parent.Hwnd(), 8, 0, RECT{}));
    EXPECT_EQ(GetParent(edit.Hwnd()), parent.Hwnd());
    EXPECT_EQ(GetDlgCtrlID(edit.Hwnd()), 7);
    EXPECT_NE(GetWindowLongPtrW(edit.Hwnd(), GWL_STYLE) & WS_CHILD, 0);
    // SendMessageW calls the window procedure directly, so no message loop is needed. Of a, q and
    // b the handler drops q, which leaves "ab".
    for (wchar_t ch : {L'a', L'q', L'b'})
        SendMessageW(edit.Hwnd(), WM_CHAR, ch, 1);
    EXPECT_EQ(edit.Text(), L"ab");
    EXPECT_TRUE(Saw(edit, WM_CHAR));
    edit.SetText(L"neu");
    EXPECT_EQ(edit.Text(), L"neu");
}

TEST(Edit, EveryWayTheControlGoesLeavesNoWindowAndNoCall) {
    for (fwtest::DestroyWay way : fwtest::kDestroyWays) {
        SCOPED_TRACE(fwtest::NameOf(way));
        auto parent = std::make_unique<fwtest::RecordingWindow>();
        ASSERT_TRUE(parent->CreateWith(WS_OVERLAPPEDWINDOW));
        // On the heap, so that one of the ways can delete the object while its control is alive.
        auto edit = std::make_unique<QuietEdit>();
        ASSERT_TRUE(edit->Create(parent->Hwnd(), 7, WS_VISIBLE, RECT{0, 0, 50, 20}));
        // Kept apart, because the object forgets its handle when the control goes.
        HWND hwnd = edit->Hwnd();
        switch (way) {
            case fwtest::DestroyWay::kDestroy:
                edit->Destroy();
                EXPECT_TRUE(Saw(*edit, WM_DESTROY)) << "the handler sees its own destruction";
                break;
            case fwtest::DestroyWay::kDeleteObject:
                edit.reset();
                break;
            case fwtest::DestroyWay::kOwnerDestroyed:
                // Destroying the parent takes the child control with it, without any call to the
                // edit object.
                parent->Destroy();
                break;
        }
        EXPECT_FALSE(IsWindow(hwnd));
        if (edit) {
            EXPECT_EQ(edit->Hwnd(), nullptr);
            EXPECT_EQ(edit->Text(), L"");
            // When the owner was destroyed there is no parent left to create a new control in.
            if (parent->Hwnd()) {
                EXPECT_TRUE(edit->Create(parent->Hwnd(), 7, 0, RECT{0, 0, 5, 5}))
                    << "a new control once the old one went";
            }
        }
    }
}

TEST(Edit, AnAttachedControlStaysWithItsDialogWhenTheObjectGoes) {
    fwtest::RecordingWindow parent;
    ASSERT_TRUE(parent.CreateWith(WS_OVERLAPPEDWINDOW));
    // Made without the edit object, as a dialog makes its controls. The id 9 travels in the menu
    // parameter, which holds the id for a child window.
    HWND control =
        CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, parent.Hwnd(),
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(9)), GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(control, nullptr);
    auto edit = std::make_unique<QuietEdit>();
    EXPECT_FALSE(edit->Attach(parent.Hwnd(), 10)) << "no control with that id";
    ASSERT_TRUE(edit->Attach(parent.Hwnd(), 9));
    EXPECT_EQ(edit->Hwnd(), control);
    EXPECT_FALSE(edit->Attach(parent.Hwnd(), 9)) << "one control per object";
    for (wchar_t ch : {L'x', L'q', L'y'})
        SendMessageW(control, WM_CHAR, ch, 1);
    EXPECT_EQ(edit->Text(), L"xy");

    // Unlike a control made by Create, an attached one is not owned: the object only removes its
    // handler.
    edit.reset();
    ASSERT_TRUE(IsWindow(control)) << "the dialog keeps its control";
    SendMessageW(control, WM_CHAR, L'q', 1);
    EXPECT_EQ(fw::WindowText(control), L"xyq") << "the handler is gone with the object";

    QuietEdit again;
    ASSERT_TRUE(again.Attach(parent.Hwnd(), 9));
    // An attached object must also notice that the control went with its parent, and drop the
    // handle.
    parent.Destroy();
    EXPECT_EQ(again.Hwnd(), nullptr);
}

}  // namespace
