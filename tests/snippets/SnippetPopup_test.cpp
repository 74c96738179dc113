// The snippet picker from its template, answered through the dialog seam:
// texts, columns and placement inside the work area near every screen edge,
// the list as the filter narrows it, keys through its own message loop,
// double click, Escape, and the loss of activation closing it once.
#include "snippets/SnippetPopup.h"

#include "SnippetTestSupport.h"
#include "core/Texts.h"
#include "fw/DialogSeam.h"
#include "fw/WindowText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using korv::CSnippetPopup;
using korv::Snippet;

// Opens the picker modally over an owner window and lets each test act on the live dialog before
// the modal call returns. Open is the hub: it builds the popup, installs a DialogSeam whose
// handler runs the test's lambda with the dialog's handle, calls Run and hands back the result
// with the chosen index. Inside the lambda a test sends messages or calls the popup for effects it
// checks at once, or posts keys that wait in the queue for the picker's own loop. Rows are display
// positions, while the chosen index and Shown refer to the list handed in.
Snippet Make(const std::wstring& title, const std::wstring& group = L"", bool favorite = false,
             const std::wstring& shortcut = L"") {
    return snippettest::MakeSnippet(title, L"Text von " + title, group, shortcut, L"", favorite);
}

// Five snippets; for "brief": 3 (shortcut), then the favourite 1, then 0 and 4.
std::vector<Snippet> FiveSnippets() {
    // The order matters, since tests expect these positions back from Shown and ChosenIndex.
    // "Adresse" matches "post" through its group alone, and the shortcut of "Kurzbrief" is exactly
    // "brief", which lifts it above the favourite.
    return {Make(L"Brief an Amt", L"Briefe"), Make(L"Brief privat", L"Briefe", true), Make(L"Adresse", L"Post"),
            Make(L"Kurzbrief", L"", false, L"brief"), Make(L"Briefende", L"Briefe")};
}

// Takes the nearest monitor, so a point outside the whole desktop still yields a work area.
RECT WorkAreaAt(POINT p) {
    MONITORINFO info{};
    // GetMonitorInfoW fails unless cbSize is set beforehand, and the rectangle would then stay all
    // zero.
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

HWND Filter(HWND dialog) { return GetDlgItem(dialog, korv::kSnippetPopupFilterId); }

// The rows as shown: first and second column.
std::vector<std::pair<std::wstring, std::wstring>> Rows(HWND dialog) {
    fw::ListView list(dialog, korv::kSnippetPopupListId);
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    for (int i = 0; i < list.Count(); ++i)
        rows.emplace_back(list.ItemText(i, 0), list.ItemText(i, 1));
    return rows;
}

// Gives -1 when no row is selected, which the tests for empty lists rely on.
int SelectedRow(HWND dialog) { return fw::ListView(dialog, korv::kSnippetPopupListId).Selected(); }

// Posted and not sent, so that the key waits in the queue and passes through the message loop; a
// sent message would go straight to the window procedure and skip PreTranslateMessage.
void PostKey(HWND window, WPARAM vk) { PostMessageW(window, WM_KEYDOWN, vk, 0); }

// Posts WM_CHAR directly, one message per UTF-16 unit, so the text that arrives does not depend on
// the keyboard layout.
void PostText(HWND window, const std::wstring& text) {
    for (wchar_t c : text)
        PostMessageW(window, WM_CHAR, c, 0);
}

// Hands a key to the popup's pre-translation without any loop, so its effect can be checked on the
// next line. True means the picker has used the key itself; false leaves it to normal processing.
bool TakeKey(CSnippetPopup& popup, HWND dialog, WPARAM vk) {
    MSG msg{Filter(dialog), WM_KEYDOWN, vk, 0, 0, {}};
    return popup.PreTranslateMessage(msg);
}

class SnippetPicker : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without an owner window.
    void SetUp() override { ASSERT_TRUE(owner.Create()); }

    // The start values are ones no finished run reports: 0 is neither IDOK nor IDCANCEL, and -2
    // differs from the -1 that stands for no choice.
    struct Run {
        INT_PTR result = 0;
        int32_t chosen = -2;
        int handlerCalls = 0;
    };

    // Blocks until the picker has closed. The lambda may therefore capture locals by reference,
    // and the popup it receives must not be kept beyond the call.
    Run Open(std::vector<Snippet> snippets, POINT at, const std::function<void(CSnippetPopup&, HWND)>& act) {
        Run run;
        CSnippetPopup popup(std::move(snippets), at, owner.Hwnd());
        fw::DialogSeam::Handlers handlers;
        handlers.modal = [&](HWND dialog) {
            ++run.handlerCalls;
            act(popup, dialog);
        };
        // Must exist before Run, because the handler is reached only through the seam while the
        // dialog is open.
        fw::DialogSeam seam(handlers);
        run.result = popup.Run();
        run.chosen = popup.ChosenIndex();
        return run;
    }

    // A point 100 pixels left of and above the centre; a work area of 1920 by 1040 starting at 0,0
    // gives 860,420.
    POINT Middle() const {
        RECT work = WorkAreaAt({0, 0});
        return {(work.left + work.right) / 2 - 100, (work.top + work.bottom) / 2 - 100};
    }

    snippettest::OwnerWindow owner;
};

TEST_F(SnippetPicker, OpensWithItsTextsColumnsAndTheFocusInTheFilter) {
    const Run run = Open(FiveSnippets(), Middle(), [](CSnippetPopup&, HWND dialog) {
        // Compared with the text table and not with spelled-out words, so the check holds in
        // whichever language is set.
        EXPECT_EQ(fw::WindowText(dialog), korv::Tr(396));
        EXPECT_EQ(fw::WindowText(GetDlgItem(dialog, korv::kSnippetPopupStatusId)), korv::Tr(397));
        // GetFocus reports only the calling thread's focus, which works here because the handler
        // runs on the dialog's thread.
        EXPECT_EQ(GetFocus(), Filter(dialog));
        EXPECT_EQ(SendMessageW(Filter(dialog), EM_GETLIMITTEXT, 0, 0), 100);
        EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_FALSE(GetWindowLongW(dialog, GWL_STYLE) & WS_SYSMENU);

        const HWND list = GetDlgItem(dialog, korv::kSnippetPopupListId);
        const auto ex = static_cast<DWORD>(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
        // Masked to the two styles of interest, so further extended styles do not disturb the
        // check.
        EXPECT_EQ(ex & (LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER), DWORD(LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER));
        // 66 % and 34 % of the list's width less a scroll bar; the theme's
        // border, put on later, takes its pixels from the client and the last
        // column alike.
        RECT client{};
        GetClientRect(list, &client);
        const auto first = SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0);
        const auto second = SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0);
        bool split = false;
        // Tries each border width from 0 to 4 pixels. With a client width of 296, a border of 2
        // and a scroll bar of 17, w is 281, so the columns must be 185 and 95 - 2 = 93 wide.
        for (int border = 0; border <= 4; ++border) {
            const int w = client.right + border - GetSystemMetrics(SM_CXVSCROLL);
            split = split || (first == w * 66 / 100 && second == w * 34 / 100 - border);
        }
        EXPECT_TRUE(split) << first << " " << second << " " << client.right;

        // Favourites first for the empty filter, each rank in list order.
        EXPECT_EQ(Rows(dialog), (std::vector<std::pair<std::wstring, std::wstring>>{{L"\u2605 Brief privat", L"Briefe"},
                                                                                    {L"Brief an Amt", L"Briefe"},
                                                                                    {L"Adresse", L"Post"},
                                                                                    {L"Kurzbrief", L""},
                                                                                    {L"Briefende", L"Briefe"}}));
        // The first row is selected from the start, so Enter has something to choose without an
        // arrow key.
        EXPECT_EQ(SelectedRow(dialog), 0);
    });
    EXPECT_EQ(run.handlerCalls, 1);
    // The lambda closed nothing, and a run left like that ends as cancelled, with no snippet
    // chosen.
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(run.chosen, -1);
}

TEST_F(SnippetPicker, WithoutSnippetsItShowsTheHintAndEnterKeepsItOpen) {
    const Run run = Open({}, Middle(), [](CSnippetPopup& popup, HWND dialog) {
        EXPECT_EQ(fw::WindowText(GetDlgItem(dialog, korv::kSnippetPopupStatusId)), korv::Tr(398));
        EXPECT_TRUE(Rows(dialog).empty());
        // With no rows there is nothing to clamp to, so the selection has to stay at -1 and not
        // become row 0.
        popup.MoveSelection(1);
        EXPECT_EQ(SelectedRow(dialog), -1);
        // This is the command the dialog manager makes of Enter. It is sent, so the picker has
        // already dealt with it when visibility is checked.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(IsWindowVisible(dialog));
    });
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(run.chosen, -1);
}

// The picker keeps its size and moves inside the work area of the monitor
// nearest to the pointer.
TEST_F(SnippetPicker, PlacedInsideTheWorkAreaNearEveryEdge) {
    const RECT work = WorkAreaAt({0, 0});
    SIZE size{};
    // The first opening only measures the picker, whose real size the expected corners below are
    // computed from.
    Open(FiveSnippets(), Middle(), [&](CSnippetPopup&, HWND dialog) {
        RECT r{};
        GetWindowRect(dialog, &r);
        size = {r.right - r.left, r.bottom - r.top};
    });
    // Also catches a lambda that never ran, since size would still be zero.
    ASSERT_GT(size.cx, 100);
    ASSERT_GT(size.cy, 100);
    const LONG midX = (work.left + work.right) / 2;
    const LONG midY = (work.top + work.bottom) / 2;
    struct Case {
        const char* name;
        POINT at;
        POINT placed;
    };
    // Each case gives the pointer and the expected top left corner. In a work area of 1920 by 1040
    // a picker of 400 by 300 opened at x = 1917 moves to 1920 - 400 = 1520, and at y = 1039 to
    // 740. The middle case needs a picker that fits into the right and lower half, and the points
    // 400 pixels outside need this monitor to be the nearest.
    const std::vector<Case> cases{
        {"middle", {midX, midY}, {midX, midY}},
        {"left edge", {work.left + 2, midY}, {work.left + 2, midY}},
        {"top edge", {midX, work.top + 1}, {midX, work.top + 1}},
        {"right edge", {work.right - 3, midY}, {work.right - size.cx, midY}},
        {"bottom edge", {midX, work.bottom - 1}, {midX, work.bottom - size.cy}},
        {"bottom right corner", {work.right - 1, work.bottom - 1}, {work.right - size.cx, work.bottom - size.cy}},
        {"beyond the left and top", {work.left - 400, work.top - 400}, {work.left, work.top}},
        {"beyond the right and bottom",
         {work.right + 400, work.bottom + 400},
         {work.right - size.cx, work.bottom - size.cy}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new picker for each case, because the position is passed to the constructor.
        Open(FiveSnippets(), c.at, [&](CSnippetPopup&, HWND dialog) {
            RECT r{};
            GetWindowRect(dialog, &r);
            EXPECT_EQ(r.left, c.placed.x);
            EXPECT_EQ(r.top, c.placed.y);
            EXPECT_EQ(r.right - r.left, size.cx);
            EXPECT_EQ(r.bottom - r.top, size.cy);
            EXPECT_GE(r.left, work.left);
            EXPECT_GE(r.top, work.top);
            EXPECT_LE(r.right, work.right);
            EXPECT_LE(r.bottom, work.bottom);
        });
    }
}

TEST_F(SnippetPicker, TheFilterNarrowsTheListInRankOrder) {
    Open(FiveSnippets(), Middle(), [](CSnippetPopup& popup, HWND dialog) {
        struct Case {
            const wchar_t* filter;
            std::vector<std::wstring> titles;
            std::vector<uint64_t> shown;
        };
        // "  BRIEF  ende" needs both words, and only "Briefende" holds "ende" as well. The empty
        // filter comes last to show that a list narrowed to nothing fills up again.
        const std::vector<Case> cases{
            {L"brief", {L"Kurzbrief", L"\u2605 Brief privat", L"Brief an Amt", L"Briefende"}, {3, 1, 0, 4}},
            {L"  BRIEF  ende", {L"Briefende"}, {4}},
            {L"post", {L"Adresse"}, {2}},
            {L"nichts", {}, {}},
            {L"", {L"\u2605 Brief privat", L"Brief an Amt", L"Adresse", L"Kurzbrief", L"Briefende"}, {1, 0, 2, 3, 4}},
        };
        for (const Case& c : cases) {
            // The edit notifies its parent during this call, so the list is already rebuilt when
            // the rows are read.
            SetWindowTextW(Filter(dialog), c.filter);
            std::vector<std::wstring> titles;
            for (const auto& row : Rows(dialog))
                titles.push_back(row.first);
            EXPECT_EQ(titles, c.titles) << static_cast<const void*>(c.filter);
            EXPECT_EQ(popup.Shown(), c.shown);
            // Each change of the filter puts the selection back on the first row, or on none when
            // nothing matches.
            EXPECT_EQ(SelectedRow(dialog), c.shown.empty() ? -1 : 0);
        }
        // Nothing listed: Down does nothing and Enter keeps the picker open.
        SetWindowTextW(Filter(dialog), L"nichts");
        // The key counts as taken even though there is no row to move to.
        EXPECT_TRUE(TakeKey(popup, dialog, VK_DOWN));
        EXPECT_EQ(SelectedRow(dialog), -1);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(IsWindowVisible(dialog));
    });
}

TEST_F(SnippetPicker, ArrowAndPageKeysMoveTheSelectionWithinTheList) {
    Open(FiveSnippets(), Middle(), [](CSnippetPopup& popup, HWND dialog) {
        struct Step {
            WPARAM key;
            int row;
        };
        // The steps build on each other, starting at row 0 of five. Up stays at 0, Page Down
        // reaches the last row 4, Down stays there, Up gives 3 and Page Up returns to 0, so
        // nothing wraps round.
        const std::vector<Step> steps{{VK_UP, 0},    {VK_NEXT, 4}, {VK_DOWN, 4}, {VK_UP, 3},
                                      {VK_PRIOR, 0}, {VK_DOWN, 1}, {VK_DOWN, 2}};
        for (const Step& s : steps) {
            EXPECT_TRUE(TakeKey(popup, dialog, s.key));
            EXPECT_EQ(SelectedRow(dialog), s.row) << s.key;
        }
        // Other keys go on to the edit and the dialog manager.
        EXPECT_FALSE(TakeKey(popup, dialog, VK_LEFT));
        EXPECT_FALSE(TakeKey(popup, dialog, VK_RETURN));
        // Without a selection a step counts from nothing.
        fw::ListView(dialog, korv::kSnippetPopupListId).Select(-1);
        // A missing selection counts as row 0 and not as -1: two steps lead to row 2, and one step
        // back is held at row 0.
        popup.MoveSelection(2);
        EXPECT_EQ(SelectedRow(dialog), 2);
        fw::ListView(dialog, korv::kSnippetPopupListId).Select(-1);
        popup.MoveSelection(-1);
        EXPECT_EQ(SelectedRow(dialog), 0);
    });
}

// Typed characters, Down and Enter through the picker's own message loop.
TEST_F(SnippetPicker, TypingDownAndEnterChooseASnippet) {
    const Run run = Open(FiveSnippets(), Middle(), [](CSnippetPopup&, HWND dialog) {
        // All of this is only queued here and handled in order later. The text leaves the rows 3,
        // 1, 0, 4 with the first selected, and two Downs reach the third, which is list index 0.
        PostText(Filter(dialog), L"brief");
        PostKey(Filter(dialog), VK_DOWN);
        PostKey(Filter(dialog), VK_DOWN);
        PostKey(Filter(dialog), VK_RETURN);
    });
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.chosen, 0);  // "Brief an Amt", third for "brief"
}

TEST_F(SnippetPicker, ADoubleClickChoosesTheSelectedRow) {
    const Run run = Open(FiveSnippets(), Middle(), [](CSnippetPopup& popup, HWND dialog) {
        // With an empty filter the rows are 1, 0, 2, 3, 4, so row 2 is also list index 2.
        popup.MoveSelection(2);
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = GetDlgItem(dialog, korv::kSnippetPopupListId);
        click.hdr.idFrom = korv::kSnippetPopupListId;
        click.hdr.code = NM_DBLCLK;
        click.iItem = 2;
        // Sent and not posted, because the message carries a pointer to a structure on this stack
        // frame.
        SendMessageW(dialog, WM_NOTIFY, korv::kSnippetPopupListId, reinterpret_cast<LPARAM>(&click));
    });
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.chosen, 2);
}

TEST_F(SnippetPicker, EscapeClosesWithoutAChoice) {
    const Run run = Open(FiveSnippets(), Middle(), [](CSnippetPopup&, HWND dialog) {
        // "adr" leaves "Adresse" listed, so the -1 below shows that Escape drops a selection that
        // was there.
        PostText(Filter(dialog), L"adr");
        PostKey(Filter(dialog), VK_ESCAPE);
    });
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(run.chosen, -1);
}

// Another window taking the activation posts one IDCANCEL, however often the
// picker is deactivated before it has closed.
TEST_F(SnippetPicker, LosingTheActivationClosesItOnce) {
    // Belongs to the same thread as the picker, as SetActiveWindow only works among the calling
    // thread's windows.
    HWND other = CreateWindowExW(0, L"STATIC", L"anderes", WS_POPUP | WS_VISIBLE, 10, 10, 100, 60, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_TRUE(other);
    int posted = 0;
    const Run run = Open(FiveSnippets(), Middle(), [&](CSnippetPopup&, HWND dialog) {
        ASSERT_EQ(GetActiveWindow(), dialog);
        // Away, back and away again gives two deactivations while the picker is still open; the
        // second must not post another command.
        SetActiveWindow(other);
        SetActiveWindow(dialog);
        SetActiveWindow(other);
        MSG msg;
        // Takes the commands out of the queue before the picker's loop can see them, and adds 1
        // for each IDCANCEL among them.
        while (PeekMessageW(&msg, dialog, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            posted += LOWORD(msg.wParam) == IDCANCEL;
        // The one IDCANCEL back in the queue, for the picker's loop to end with.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(run.chosen, -1);
    DestroyWindow(other);
}

}  // namespace
