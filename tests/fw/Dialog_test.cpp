/*
 * Runs fw::Dialog with real windows and a real message queue: modal and modeless life, the way of
 * keys through dialogs and pages, and destruction. A modal test installs a fw::DialogSeam before
 * DoModal; its handler gets the running dialog's handle and acts as the user, and a dialog still
 * open afterwards ends with IDCANCEL. Keys are posted rather than sent, because only queued
 * messages pass through a loop and its PreTranslateMessage calls. Modeless tests queue their keys
 * and then a quit, so that App::RunMessageLoop handles the keys and returns.
 */
#include <gtest/gtest.h>

#include "fw/App.h"
#include "fw/Dialog.h"
#include "fw/DialogSeam.h"
#include "fw/DialogsInFront.h"
#include "fw/DialogTestTemplate.h"
#include "RecordingWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kName = 100;
constexpr int kApply = 101;

// IDOK is the default button, so Enter in the edit reaches it through the dialog manager. The Tab
// order follows the order of the Add calls: edit, Apply, OK, Cancel.
korvtest::DialogTemplateBuilder NameTemplate(DWORD style = WS_POPUP | WS_CAPTION | DS_MODALFRAME) {
    korvtest::DialogTemplateBuilder b(style, 160, 60, L"Name");
    b.Add(korvtest::kEditClass, kName, L"", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 5, 5, 150, 14)
        .Add(korvtest::kButtonClass, kApply, L"Apply", BS_PUSHBUTTON | WS_TABSTOP, 5, 40, 40, 14)
        .Add(korvtest::kButtonClass, IDOK, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 60, 40, 40, 14)
        .Add(korvtest::kButtonClass, IDCANCEL, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 110, 40, 40, 14);
    return b;
}

// Records what reaches the handlers.
class NameDialog : public fw::Dialog {
public:
    explicit NameDialog(const DLGTEMPLATE* tmpl) : fw::Dialog(fw::DialogTemplate::FromMemory(tmpl)) {}
    ~NameDialog() override { *gone = true; }

    // Set this before DoModal or Create: OnInitDialog copies it into the edit once.
    std::wstring initialName;
    std::wstring name;  // read at OK
    std::vector<std::string> calls;
    std::vector<WPARAM> keysSeen;
    // Shared, so that a test can keep a copy of the pointer and still read the value after the
    // dialog object is freed.
    std::shared_ptr<bool> gone = std::make_shared<bool>(false);
    std::shared_ptr<int> callsWhenGone = std::make_shared<int>(0);
    bool takeDownKeys = false;

    // Notes each key press that gets here. True means the key is used up and goes no further; that
    // happens only for Down, and only with takeDownKeys set. The other keys go on to the dialog
    // manager.
    bool PreTranslateMessage(MSG& msg) override {
        if (msg.message == WM_KEYDOWN) {
            keysSeen.push_back(msg.wParam);
            if (takeDownKeys && msg.wParam == VK_DOWN) return true;
        }
        return false;
    }

protected:
    bool OnInitDialog() override {
        calls.push_back("init");
        SetDlgItemTextW(Hwnd(), kName, initialName.c_str());
        return true;
    }
    // The edit is read before the base class's OnOK ends the dialog, since its window may be out
    // of reach afterwards. The buffer holds 127 characters and the terminator; a longer name is
    // cut.
    void OnOK() override {
        calls.push_back("ok");
        wchar_t buf[128] = {};
        GetDlgItemTextW(Hwnd(), kName, buf, 128);
        name = buf;
        fw::Dialog::OnOK();
    }
    void OnCancel() override {
        calls.push_back("cancel");
        fw::Dialog::OnCancel();
    }
    // Answers only the click on Apply. False for the rest leaves OK and Cancel to OnOK and
    // OnCancel.
    bool OnCommand(int id, int code, HWND) override {
        if (id == kApply && code == BN_CLICKED) {
            calls.push_back("apply");
            return true;
        }
        return false;
    }
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (*gone) ++*callsWhenGone;
        return fw::Dialog::OnMessage(msg, wp, lp);
    }
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { korvtest::EnsureGuiEnvironment(); }
    // Holds only the description; the template itself is laid out when a test calls Data().
    korvtest::DialogTemplateBuilder m_tmpl = NameTemplate();
};

TEST_F(DialogTest, ModalDialogAnsweredThroughTheSeam) {
    NameDialog dlg(m_tmpl.Data());
    dlg.initialName = L"old";
    HWND seen = nullptr;
    bool initialisedFirst = false;
    fw::DialogSeam::Handlers h;
    // The clicks are sent, not posted, so each is handled before the next line runs and `calls`
    // follows the order of these lines.
    h.modal = [&](HWND dialog) {
        seen = dialog;
        initialisedFirst = !dlg.calls.empty() && dlg.calls[0] == "init";
        EXPECT_EQ(fw::Dialog::FromHwnd(dialog), &dlg);
        EXPECT_TRUE(IsWindowVisible(dialog));
        SetDlgItemTextW(dialog, kName, L"Grüße");
        SendDlgItemMessageW(dialog, kApply, BM_CLICK, 0, 0);
        SendDlgItemMessageW(dialog, IDOK, BM_CLICK, 0, 0);
    };
    // The handler refers to locals of the test, so the seam is declared after them and goes before
    // they do.
    fw::DialogSeam seam(std::move(h));
    EXPECT_EQ(dlg.DoModal(nullptr), IDOK);
    EXPECT_TRUE(initialisedFirst);
    EXPECT_EQ(dlg.name, L"Grüße");
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"init", "apply", "ok"}));
    EXPECT_FALSE(IsWindow(seen)) << "the window is gone when DoModal returns";
    EXPECT_EQ(dlg.Hwnd(), nullptr);
}

TEST_F(DialogTest, UnansweredModalDialogEndsWithCancel) {
    NameDialog dlg(m_tmpl.Data());
    {
        // The block ends this seam before the next one is installed.
        fw::DialogSeam seam({});
        EXPECT_EQ(dlg.DoModal(nullptr), IDCANCEL);
    }
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"init"})) << "ended by the seam, not by the user";

    // A handler that leaves it open.
    fw::DialogSeam::Handlers h;
    h.modal = [](HWND) {};
    fw::DialogSeam seam(std::move(h));
    // The same object runs a second time, so DoModal has to leave it fit to make a new window.
    EXPECT_EQ(dlg.DoModal(nullptr), IDCANCEL);
}

TEST_F(DialogTest, ModalResultFromEnd) {
    NameDialog dlg(m_tmpl.Data());
    fw::DialogSeam::Handlers h;
    // The result need not be a button's id: the number given to End comes back from DoModal
    // unchanged.
    h.modal = [](HWND dialog) { fw::Dialog::FromHwnd(dialog)->End(42); };
    fw::DialogSeam seam(std::move(h));
    EXPECT_EQ(dlg.DoModal(nullptr), 42);
}

TEST_F(DialogTest, OwnerIsDisabledWhileTheDialogRuns) {
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    NameDialog dlg(m_tmpl.Data());
    bool disabled = false;
    HWND ownerSeen = nullptr;
    fw::DialogSeam::Handlers h;
    // The owner has to be looked at from within the handler, because it is enabled again by the
    // time DoModal returns.
    h.modal = [&](HWND dialog) {
        disabled = !IsWindowEnabled(owner);
        ownerSeen = GetWindow(dialog, GW_OWNER);
    };
    fw::DialogSeam seam(std::move(h));
    dlg.DoModal(owner);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(ownerSeen, owner);
    EXPECT_TRUE(IsWindowEnabled(owner)) << "enabled again afterwards";
    DestroyWindow(owner);
}

// Walks up the Z order from `lower` until it meets `upper`. With A, B, C from top to bottom,
// IsAbove(A, C) passes B and finds A, while IsAbove(C, A) has nothing above A and gives false. A
// window is not above itself.
bool IsAbove(HWND upper, HWND lower) {
    for (HWND w = GetWindow(lower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
        if (w == upper) return true;
    return false;
}

// A modal dialog comes up in front of the windows kept in front of all
// others, and stays there when one of them goes to the front while it runs.
TEST_F(DialogTest, AModalDialogComesInFrontOfTopmostWindowsAndStaysThere) {
    HWND kept = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"kept", WS_POPUP | WS_VISIBLE, 0, 0, 80,
                                80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(kept);
    NameDialog dlg(m_tmpl.Data());
    bool inFront = false;
    bool stillInFront = false;
    bool keptStaysTopmost = false;
    fw::DialogSeam::Handlers h;
    h.modal = [&](HWND dialog) {
        inFront = IsAbove(dialog, kept);
        // Raises `kept` over the dialog first; otherwise the second check would only repeat the
        // first. SWP_NOACTIVATE leaves the activation where it is.
        SetWindowPos(kept, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        fw::KeepDialogsInFront(kept);
        stillInFront = IsAbove(dialog, kept);
        // The dialog must not win its place by `kept` losing its topmost style.
        keptStaysTopmost = (GetWindowLongPtrW(kept, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    };
    fw::DialogSeam seam(std::move(h));
    dlg.DoModal(nullptr);
    EXPECT_TRUE(inFront);
    EXPECT_TRUE(stillInFront);
    EXPECT_TRUE(keptStaysTopmost);
    DestroyWindow(kept);
}

TEST_F(DialogTest, KeysPassPreTranslateMessageBeforeTheDialogManager) {
    NameDialog dlg(m_tmpl.Data());
    dlg.takeDownKeys = true;
    fw::DialogSeam::Handlers h;
    h.modal = [](HWND dialog) {
        HWND edit = GetDlgItem(dialog, kName);
        SetFocus(edit);
        // Down is taken in PreTranslateMessage and stops there. Enter is seen there too but not
        // taken, so it goes on and ends the dialog with IDOK.
        PostMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
        // Enter goes through IsDialogMessage to the default button.
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    };
    fw::DialogSeam seam(std::move(h));
    EXPECT_EQ(dlg.DoModal(nullptr), IDOK);
    EXPECT_EQ(dlg.keysSeen, (std::vector<WPARAM>{VK_DOWN, VK_RETURN}));
    EXPECT_EQ(dlg.calls.back(), "ok");
}

TEST_F(DialogTest, QuitDuringAModalDialogIsPassedOn) {
    NameDialog dlg(m_tmpl.Data());
    fw::DialogSeam::Handlers h;
    // The modal loop takes the quit off the queue and has to post it again with the same exit
    // code, or the program would carry on after the dialog.
    h.modal = [](HWND) { PostQuitMessage(7); };
    {
        fw::DialogSeam seam(std::move(h));
        EXPECT_EQ(dlg.DoModal(nullptr), IDCANCEL);
    }
    MSG msg{};
    // PM_REMOVE also clears the queue: a quit left behind would end the message loop of a later
    // test on this thread.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is there for the outer loop";
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(DialogTest, MissingTemplateGivesMinusOne) {
    NameDialog dlg(nullptr);
    // With no such resource there is no window to make. DoModal reports -1, which cannot be
    // mistaken for a button's id, and Create reports false.
    fw::Dialog missing(fw::DialogTemplate::FromResource(32123));
    fw::DialogSeam seam({});
    EXPECT_EQ(missing.DoModal(nullptr), -1);
    EXPECT_FALSE(missing.Create(nullptr));
}

TEST_F(DialogTest, ModelessDialogUsesTheApplicationLoop) {
    // Declared before the dialog, so the application object is still there when the dialog is
    // destroyed.
    fw::App app;
    ASSERT_EQ(fw::App::Current(), &app);
    NameDialog dlg(m_tmpl.Data());
    ASSERT_TRUE(dlg.Create(nullptr));
    EXPECT_FALSE(dlg.IsModal());
    EXPECT_FALSE(dlg.Create(nullptr)) << "only once";
    ShowWindow(dlg.Hwnd(), SW_SHOW);
    HWND edit = dlg.Item(kName);
    SetFocus(edit);
    // Escape in the edit reaches the dialog manager only through the loop's
    // modeless routing.
    PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    // The queue hands out a quit only after the posted messages, so Escape is handled before the
    // loop returns.
    PostQuitMessage(0);
    app.RunMessageLoop();
    EXPECT_EQ(dlg.calls.back(), "cancel");
    EXPECT_EQ(dlg.Hwnd(), nullptr) << "a modeless dialog is destroyed by End";
}

TEST_F(DialogTest, ChildPageLivesInsideItsParent) {
    NameDialog parent(m_tmpl.Data());
    ASSERT_TRUE(parent.Create(nullptr));
    // WS_CHILD with DS_CONTROL makes the template a page that can sit inside another dialog.
    korvtest::DialogTemplateBuilder pageTmpl(WS_CHILD | DS_CONTROL, 80, 30);
    pageTmpl.Add(korvtest::kEditClass, 300, L"page", WS_BORDER, 2, 2, 60, 12);
    fw::Dialog page(fw::DialogTemplate::FromMemory(pageTmpl.Data()));
    ASSERT_TRUE(page.Create(parent.Hwnd()));
    EXPECT_TRUE(IsChild(parent.Hwnd(), page.Hwnd()));
    EXPECT_EQ(fw::Dialog::FromHwnd(page.Hwnd()), &page);
    EXPECT_NE(page.Item(300), nullptr);
    // Ending the page destroys its own window only; the parent has to stay.
    page.End(0);
    EXPECT_EQ(page.Hwnd(), nullptr);
    EXPECT_NE(parent.Hwnd(), nullptr);
}

// A page inside a page inside the dialog: each records the keys it saw, in
// one shared order, and takes the key it is given.
class KeyPage : public fw::Dialog {
public:
    // `order` is kept by reference and must outlive the page.
    KeyPage(const DLGTEMPLATE* tmpl, std::string name, std::vector<std::string>& order)
        : fw::Dialog(fw::DialogTemplate::FromMemory(tmpl)), m_name(std::move(name)), m_order(order) {}
    // The one key code this page uses up. No key has code 0, so by default it takes none.
    WPARAM takes = 0;

    // Notes the key before deciding, so a taken key is in the list as well: 'I' at the inner page
    // gives "inner:73".
    bool PreTranslateMessage(MSG& msg) override {
        if (msg.message != WM_KEYDOWN) return false;
        m_order.push_back(m_name + ":" + std::to_string(msg.wParam));
        return msg.wParam == takes;
    }

private:
    std::string m_name;
    std::vector<std::string>& m_order;
};

class PagedDialog : public NameDialog {
public:
    PagedDialog(const DLGTEMPLATE* tmpl, const DLGTEMPLATE* pageTmpl, std::vector<std::string>& order)
        : NameDialog(tmpl), outer(pageTmpl, "outer", order), inner(pageTmpl, "inner", order), m_order(order) {}
    // Members are destroyed before the base class's destructor runs, so the window has to go here,
    // while both pages still exist.
    ~PagedDialog() override { Destroy(); }

    // Reached only by keys that neither page took, so a "dialog:" entry also shows that both let
    // the key pass.
    bool PreTranslateMessage(MSG& msg) override {
        if (msg.message == WM_KEYDOWN) m_order.push_back("dialog:" + std::to_string(msg.wParam));
        return NameDialog::PreTranslateMessage(msg);
    }

    KeyPage outer;
    KeyPage inner;

protected:
    bool OnInitDialog() override {
        NameDialog::OnInitDialog();
        // The inner page needs the outer page's window as its parent. If the outer one fails, the
        // inner one is not tried.
        return outer.Create(Hwnd()) && inner.Create(outer.Hwnd());
    }

private:
    std::vector<std::string>& m_order;
};

TEST_F(DialogTest, TheKeysOfAPagesControlsReachThePagesInnermostFirstThenTheDialog) {
    korvtest::DialogTemplateBuilder pageTmpl(WS_CHILD | WS_VISIBLE | DS_CONTROL, 80, 30);
    pageTmpl.Add(korvtest::kEditClass, 300, L"page", WS_BORDER | WS_TABSTOP, 2, 2, 60, 12);
    // The keys go to the edit in the innermost page, so they have the longest way up.
    const auto post = [](const PagedDialog& d, std::vector<WPARAM> keys) {
        for (const WPARAM key : keys)
            PostMessageW(d.inner.Item(300), WM_KEYDOWN, key, 0);
    };
    const auto key = [](const char* who, WPARAM k) { return std::string(who) + ":" + std::to_string(k); };
    {
        std::vector<std::string> order;
        PagedDialog modal(m_tmpl.Data(), pageTmpl.Data(), order);
        modal.inner.takes = 'I';
        modal.outer.takes = 'O';
        fw::DialogSeam::Handlers h;
        // Enter, taken by none, ends with the dialog's default button.
        h.modal = [&](HWND) { post(modal, {'I', 'O', 'D', VK_RETURN}); };
        fw::DialogSeam seam(std::move(h));
        EXPECT_EQ(modal.DoModal(nullptr), IDOK);
        // 'I' stops at the inner page (one entry), 'O' at the outer page (two), and 'D' and Enter
        // pass all three levels (three each): nine entries in all.
        EXPECT_EQ(order,
                  (std::vector<std::string>{key("inner", 'I'), key("inner", 'O'), key("outer", 'O'), key("inner", 'D'),
                                            key("outer", 'D'), key("dialog", 'D'), key("inner", VK_RETURN),
                                            key("outer", VK_RETURN), key("dialog", VK_RETURN)}));
    }
    fw::App app;
    std::vector<std::string> order;
    PagedDialog modeless(m_tmpl.Data(), pageTmpl.Data(), order);
    ASSERT_TRUE(modeless.Create(nullptr));
    modeless.inner.takes = VK_ESCAPE;
    // Escape would cancel the dialog if it reached the dialog manager. 'D' shows that the loop
    // still routes keys after one was taken.
    post(modeless, {VK_ESCAPE, 'D'});
    PostQuitMessage(0);
    app.RunMessageLoop();
    EXPECT_EQ(order, (std::vector<std::string>{key("inner", VK_ESCAPE), key("inner", 'D'), key("outer", 'D'),
                                               key("dialog", 'D')}));
    EXPECT_NE(modeless.Hwnd(), nullptr) << "the page took Escape: the dialog manager never saw it";
}

TEST_F(DialogTest, DestructorStopsMessagesToTheDerivedClass) {
    // NameDialog does not call Destroy in its destructor, so the window is left to the base class,
    // when the derived part is already gone.
    auto dlg = std::make_unique<NameDialog>(m_tmpl.Data());
    ASSERT_TRUE(dlg->Create(nullptr));
    HWND hwnd = dlg->Hwnd();
    // Copied before the reset, as the dialog's own pointer goes with it.
    std::shared_ptr<int> callsWhenGone = dlg->callsWhenGone;
    dlg.reset();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(*callsWhenGone, 0) << "WM_DESTROY and WM_NCDESTROY do not reach a destroyed derived class";
}

TEST_F(DialogTest, AModelessDialogKeepsItsNavigationWhileAModalDialogRuns) {
    fw::App app;
    // Visible from the start, so that its controls can take part in Tab navigation.
    korvtest::DialogTemplateBuilder visible = NameTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE);
    NameDialog modeless(visible.Data());
    ASSERT_TRUE(modeless.Create(nullptr));
    HWND edit = modeless.Item(kName);
    NameDialog modal(m_tmpl.Data());
    fw::DialogSeam::Handlers h;
    h.modal = [&](HWND) {
        // The modal dialog has no owner, so the modeless one stays enabled and can have the focus.
        // Tab has to move it from the edit to Apply, the next tab stop.
        SetFocus(edit);
        PostMessageW(edit, WM_KEYDOWN, VK_TAB, 0);
    };
    fw::DialogSeam seam(std::move(h));
    modal.DoModal(nullptr);
    EXPECT_EQ(modeless.keysSeen, (std::vector<WPARAM>{VK_TAB})) << "its own pre-translation ran";
    EXPECT_EQ(GetFocus(), modeless.Item(kApply)) << "the dialog manager moved the focus";
    EXPECT_TRUE(modal.keysSeen.empty());
}

TEST_F(DialogTest, WindowsPreTranslateTheirKeysWhileAModalDialogRuns) {
    struct Watcher : fwtest::RecordingWindow {
        std::vector<WPARAM> keys;
        bool PreTranslateMessage(MSG& msg) override {
            if (msg.message == WM_KEYDOWN) keys.push_back(msg.wParam);
            return msg.wParam == 'T';  // taken: never dispatched
        }
    };
    Watcher w;
    ASSERT_TRUE(w.CreateWith(WS_POPUP));
    NameDialog modal(m_tmpl.Data());
    fw::DialogSeam::Handlers h;
    h.modal = [&](HWND) {
        PostMessageW(w.Hwnd(), WM_KEYDOWN, 'K', 0);
        PostMessageW(w.Hwnd(), WM_KEYDOWN, 'T', 0);
    };
    fw::DialogSeam seam(std::move(h));
    modal.DoModal(nullptr);
    EXPECT_EQ(w.keys, (std::vector<WPARAM>{'K', 'T'}));
    int dispatched = 0;
    // Pre-translation saw both keys, but only 'K' may turn up among the messages the window
    // received.
    for (const fwtest::Seen& s : w.seen)
        if (s.msg == WM_KEYDOWN) ++dispatched;
    EXPECT_EQ(dispatched, 1);
}

// Counts its clean-up, which must run once however the window goes.
class CleaningDialog : public fw::Dialog {
public:
    CleaningDialog(const DLGTEMPLATE* tmpl, int& cleanups)
        : fw::Dialog(fw::DialogTemplate::FromMemory(tmpl)), m_cleanups(cleanups) {}
    // The window must go while this destructor runs: afterwards a virtual call no longer reaches
    // this class's OnDestroy and the clean-up would be missed.
    ~CleaningDialog() override { Destroy(); }

protected:
    void OnDestroy() override {
        // Clean-up may still need the window and its controls, so the handle has to be valid here.
        EXPECT_NE(Hwnd(), nullptr);
        ++m_cleanups;
    }

private:
    int& m_cleanups;
};

TEST_F(DialogTest, CleanUpRunsOnceHoweverTheDialogGoes) {
    // Each way gets a new owner, counter and dialog, so the count of one cannot hide a fault in
    // the next.
    for (const fwtest::DestroyWay way : fwtest::kDestroyWays) {
        fwtest::RecordingWindow owner;
        ASSERT_TRUE(owner.CreateWith(WS_POPUP));
        int cleanups = 0;
        auto dlg = std::make_unique<CleaningDialog>(m_tmpl.Data(), cleanups);
        ASSERT_TRUE(dlg->Create(owner.Hwnd()));
        fwtest::DestroyBy(way, dlg, owner);
        // Some ways may destroy the object itself and leave the pointer empty.
        if (dlg) {
            EXPECT_EQ(dlg->Hwnd(), nullptr);
        }
        EXPECT_EQ(cleanups, 1) << fwtest::NameOf(way);
        // If the object outlived its window, its destructor runs now and must not clean up a
        // second time.
        dlg.reset();
        EXPECT_EQ(cleanups, 1) << fwtest::NameOf(way);
    }
}

TEST_F(DialogTest, FromHwndKnowsOnlyOurDialogs) {
    NameDialog dlg(m_tmpl.Data());
    ASSERT_TRUE(dlg.Create(nullptr));
    EXPECT_EQ(fw::Dialog::FromHwnd(dlg.Hwnd()), &dlg);
    // A control inside the dialog gives null, not the dialog around it; null and the desktop
    // window, which belongs to the system, give null too.
    EXPECT_EQ(fw::Dialog::FromHwnd(dlg.Item(kName)), nullptr);
    EXPECT_EQ(fw::Dialog::FromHwnd(nullptr), nullptr);
    EXPECT_EQ(fw::Dialog::FromHwnd(GetDesktopWindow()), nullptr);
}

}  // namespace
