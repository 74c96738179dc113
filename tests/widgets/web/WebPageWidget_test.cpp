// The web page widget over the recording backend: the addresses it shows,
// its user-data folder, the creation steps with their completions (also
// after the widget and its window are gone), the layout when rolled up and
// shown again, the reload timer, the context menu, the page's navigations
// and new windows, and the failure path that a machine without the runtime
// takes.
#include "widgets/web/WebPageWidget.h"

#include "areahost/AreaMessages.h"
#include "core/FileUtil.h"
#include "core/KnownFolders.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "fw/MessageBoxSeam.h"
#include "fw/MessageWindow.h"
#include "fw/OleScope.h"
#include "support/EnvScope.h"
#include "support/LogScope.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"
#include "widgets/WidgetTestHost.h"
#include "widgets/WidgetTimers.h"
#include "widgets/web/BrowserEventCalls.h"
#include "widgets/web/FakeRuntimeClient.h"
#include "widgets/web/FakeWebView.h"
#include "widgets/web/WebBrowserControl.h"
#include "widgets/web/WebAddress.h"

#include <gtest/gtest.h>

#include <mshtmhst.h>
#include <shlwapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cwctype>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace korv::area;
using webtest::FakeWeb;

// The tests that use the machine's own backend scope this variable: null in one of them, the fake
// runtime's folder in the others, so a value set on the developer's machine does not decide the
// result.
constexpr wchar_t kFolderVariable[] = L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";
// Only the fixed start of the log line. A test appends the reason it expects and counts the whole
// text, so both halves must match the program's wording exactly.
constexpr wchar_t kControlServes[] =
    L"Webseiten-Bereiche: Browser-Steuerelement des Systems, WebView2-Laufzeit nicht verwendet: ";

// The document mode that the current user's feature settings give the
// system control in this test program, removed before and after.
class EmulationSetting {
public:
    // Without this first removal, a value left by an aborted run would satisfy the check even if
    // the code under test wrote nothing.
    EmulationSetting() { Remove(); }
    ~EmulationSetting() { Remove(); }
    // A copy's destructor would delete the registry value while the first object is still in use.
    EmulationSetting(const EmulationSetting&) = delete;
    EmulationSetting& operator=(const EmulationSetting&) = delete;

    // The feature key names its values by the executable's file name without a folder, so the
    // module's full path is cut down to its last part, for example C:\out\tests.exe to tests.exe.
    static std::wstring Program() {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        return PathFindFileNameW(path);
    }
    std::optional<DWORD> Value() const {
        DWORD mode = 0;
        DWORD bytes = sizeof(mode);
        // The flag accepts a REG_DWORD alone, so a missing value and one of another type both come
        // back as no value. The byte count goes in as the buffer's size.
        if (RegGetValueW(HKEY_CURRENT_USER, kFeature, Program().c_str(), RRF_RT_REG_DWORD, nullptr, &mode, &bytes) !=
            ERROR_SUCCESS)
            return std::nullopt;
        return mode;
    }

private:
    static constexpr wchar_t kFeature[] =
        L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
    // The result is ignored because a value that does not exist is the usual case. Just this
    // program's value goes; the key and the entries of other programs stay.
    static void Remove() { RegDeleteKeyValueW(HKEY_CURRENT_USER, kFeature, Program().c_str()); }
};

TEST(NormalizeWidgetUrl, KeepsSchemesFindsFilesAndOtherwiseAddsHttps) {
    korvtest::TempDir dir;
    const std::wstring file = dir.Path() + L"\\page.html";
    ASSERT_TRUE(korv::WriteFileAtomic(file, L"<p>hi</p>"));
    struct Case {
        std::wstring in;
        std::wstring out;
    };
    const Case cases[] = {
        {L"", L"about:blank"},
        {L"example.com/news/today", L"https://example.com/news/today"},
        {L"about:blank", L"about:blank"},
        {L"data:text/html,<b>x</b>", L"data:text/html,<b>x</b>"},
        {L"ABOUT:x", L"https://ABOUT:x"},
        {L"Data:x", L"https://Data:x"},
        {L"http://host/a", L"http://host/a"},
        {L"ftp://host/a", L"ftp://host/a"},
        {L"file:relative", L"file:relative"},
        {L"a page ://here", L"a page ://here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::NormalizeWidgetUrl(c.in), c.out) << c.in;
    const std::wstring url = korv::NormalizeWidgetUrl(file);
    // rfind with position 0 can match at the start alone, so this is a test for the prefix. The
    // middle of the address is not compared, since the temporary folder's name may be escaped in
    // it.
    EXPECT_EQ(url.rfind(L"file:///", 0), 0u) << url;
    EXPECT_NE(url.find(L"page.html"), std::wstring::npos) << url;
    EXPECT_EQ(korv::NormalizeWidgetUrl(dir.Path() + L"\\missing.html"), L"https://" + dir.Path() + L"\\missing.html");
}

// A local path as the browser spells it in its events: slashes, and what is
// not plain ASCII as escaped UTF-8.
std::wstring BrowserFileUrl(const std::wstring& path) {
    std::wstring url = L"file:///";
    constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : korv::WideToUtf8(path)) {
        // A plain char can be negative for bytes from 0x80 up. Unsigned, the shift below stays
        // within 0 to 15 and indexes the digit table correctly.
        const auto b = static_cast<unsigned char>(c);
        if (b == '\\') {
            url += L'/';
        } else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                   std::string_view("-._~:").find(c) != std::string_view::npos) {
            url += static_cast<wchar_t>(b);
        } else {
            // The high half of the byte gives the first digit and the low half the second: for
            // 0xC3, 12 is 'C' and 3 is '3'.
            url += {L'%', static_cast<wchar_t>(kHex[b >> 4]), static_cast<wchar_t>(kHex[b & 15])};
        }
    }
    return url;
}

TEST(PathOfFileUrl, TheLocalPathAFileAddressNames) {
    struct Case {
        const wchar_t* url;
        const wchar_t* path;
    };
    const Case cases[] = {
        {L"file:///C:/Users/J%C3%B6rg/Seite.html", L"C:\\Users\\J\u00f6rg\\Seite.html"},
        {L"file:///C:/Users/J\u00f6rg/Seite.html", L"C:\\Users\\J\u00f6rg\\Seite.html"},
        {L"FILE:///c:/a%20b/x.html?q=1#top", L"c:\\a b\\x.html"},
        {L"file:///C|/old/x.html", L"C:\\old\\x.html"},
        {L"file:C:\\pages\\x.html", L"C:\\pages\\x.html"},
        {L"file:///C:/Pages/", L"C:\\Pages\\"},
        {L"file:///C:", L"C:\\"},
        {L"file://localhost/C:/x.html", L"C:\\x.html"},
        {L"file://server/share/J%C3%B6rg.html", L"\\\\server\\share\\J\u00f6rg.html"},
        {L"file:///C:/100%.html", L"C:\\100%.html"},
        {L"file:relative.html", L""},
        {L"file:///pages/x.html", L""},
        {L"file:////server/share/x.html", L""},
        {L"file:///C:/a%00b.html", L""},
        {L"https://example.com/C:/x.html", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::PathOfFileUrl(c.url), c.path) << c.url;
}

TEST(GetWebViewUserDataFolder, TheDataFolderOrTheLocalApplicationData) {
    // Every folder but the local application data answers "C:\Other", so asking for the wrong
    // known folder would show in the expected paths below.
    korv::KnownFolderSeam folders([](const KNOWNFOLDERID& id) {
        return IsEqualGUID(id, FOLDERID_LocalAppData) ? std::wstring(L"C:\\Local") : std::wstring(L"C:\\Other");
    });
    {
        korvtest::EnvScope data(L"KORV_DATA_DIR", L"C:\\Data");
        EXPECT_EQ(korv::GetWebViewUserDataFolder(), L"C:\\Data\\WebView2");
    }
    {
        // The three characters of "C:\" and 256 more make 259, the longest value that is still
        // taken. The next block has one more, 260, and falls back to the local application data as
        // if the variable were not set.
        const std::wstring longest = L"C:\\" + std::wstring(256, L'x');  // 259 characters
        korvtest::EnvScope data(L"KORV_DATA_DIR", longest);
        EXPECT_EQ(korv::GetWebViewUserDataFolder(), longest + L"\\WebView2");
    }
    {
        korvtest::EnvScope data(L"KORV_DATA_DIR", L"C:\\" + std::wstring(257, L'x'));
        EXPECT_EQ(korv::GetWebViewUserDataFolder(), L"C:\\Local\\Korvala\\WebView2") << "260 characters";
    }
    korvtest::EnvScope none(L"KORV_DATA_DIR", nullptr);
    EXPECT_EQ(korv::GetWebViewUserDataFolder(), L"C:\\Local\\Korvala\\WebView2");
}

TEST(AllowsPageNavigation, WebAddressesAndTheUsersOwnOnly) {
    struct Case {
        const wchar_t* uri;
        const wchar_t* user;
        bool allowed;
    };
    // http and https pass for every user address here, in capitals too, while any other scheme
    // passes only as the user's own address. Two file addresses are compared by the path they
    // name: escapes, letter case, a closing slash, query and fragment make no difference, but
    // another drive, server or file name does. The .lnk row shows that a common beginning is not
    // enough.
    const Case cases[] = {
        {L"https://example.com/", L"example.com", true},
        {L"HTTP://other.org/x", L"example.com", true},
        {L"mailto:a@b.c", L"example.com", false},
        {L"ms-settings:display", L"example.com", false},
        {L"file:///C:/Windows/system.ini", L"example.com", false},
        {L"javascript:alert(1)", L"example.com", false},
        {L"about:blank", L"about:blank", true},
        {L"about:blank", L"example.com", false},
        {L"data:text/html,x", L"data:text/html,x", true},
        {L"file:///C:/pages/start.html", L"file:///C:/pages/start.html", true},
        {L"https://example.com/", L"", true},
        {L"about:blank", L"", false},
        // A local page by the path it names, as the browser spells it.
        {L"file:///C:/Users/J%C3%B6rg/Seite.html", L"file:///C:/Users/J\u00f6rg/Seite.html", true},
        {L"file:///C:/Users/J%C3%B6rg/Seite.html", L"file:///c:/users/j%c3%b6rg/seite.html", true},
        {L"file:///C:/pages/", L"file:///C:/pages", true},
        {L"file:///C:/pages/start.html?from=1#top", L"file:///C:/pages/start.html", true},
        {L"file://server/share/start.html", L"file://SERVER/share/start.html", true},
        {L"file:///C:/pages/other.html", L"file:///C:/pages/start.html", false},
        {L"file:///C:/pages/start.html.lnk", L"file:///C:/pages/start.html", false},
        {L"file:///C:/pages/start.html", L"file:///D:/pages/start.html", false},
        {L"file://server/pages/start.html", L"file:///C:/pages/start.html", false},
        {L"file:///C:/pages/start.html", L"file:relative.html", false},
        {L"about:blank", L"file:///C:/pages/start.html", false},
        {L"ms-settings:display", L"file:///C:/pages/start.html", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::AllowsPageNavigation(c.uri, c.user), c.allowed) << c.uri << " for " << c.user;
}

TEST(AllowsPageNavigation, AFileOrFolderTheUserTypedAsAPathInTheBrowsersSpelling) {
    korvtest::TempDir dir;
    // The umlaut here and the umlaut and blanks in the file name force escapes, so the browser's
    // spelling differs from the typed path and a plain text comparison would fail.
    const std::wstring folder = dir / L"J\u00f6rg";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring page = folder + L"\\Seite \u00fcber uns.html";
    ASSERT_TRUE(korv::WriteFileAtomic(page, L"<p>hi</p>"));
    ASSERT_TRUE(korv::WriteFileAtomic(folder + L"\\other.html", L"<p>no</p>"));
    // Lowers the first character alone, which is the drive letter of the temporary folder's path;
    // the rest keeps its case.
    const std::wstring lowerDrive = std::wstring(1, static_cast<wchar_t>(towlower(page[0]))) + page.substr(1);
    struct Case {
        const char* what;
        std::wstring uri;
        std::wstring user;
        bool allowed;
    };
    // The folder row has a closing slash on the browser's side and none on the user's. The last
    // row is the reverse limit: having typed a file does not open the folder around it.
    const Case cases[] = {
        {"the file", BrowserFileUrl(page), page, true},
        {"typed with a small drive letter", BrowserFileUrl(page), lowerDrive, true},
        {"its folder, redirected", BrowserFileUrl(folder) + L"/", folder, true},
        {"another file beside it", BrowserFileUrl(folder + L"\\other.html"), page, false},
        {"the folder of the file", BrowserFileUrl(folder) + L"/", page, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::AllowsPageNavigation(c.uri, c.user), c.allowed) << c.what << ": " << c.uri;
}

TEST(WebPageTimers, TheReloadPeriodFollowsRefreshSec) {
    korv::AreaCfg a;
    a.kind = L"html";
    // Zero and negative seconds both give 0 ms, while 30 gives 30000. The timer stays in the list
    // with 0 ms instead of being left out, which is why the size is checked for each value.
    for (const auto& [seconds, ms] : {std::pair{0, 0u}, std::pair{-5, 0u}, std::pair{30, 30000u}}) {
        a.refreshSec = seconds;
        const std::vector<korv::WidgetTimer> timers = korv::StartTimersOf(a);
        ASSERT_EQ(timers.size(), 1u);
        EXPECT_EQ(timers[0].id, kTimerWebReload);
        EXPECT_EQ(timers[0].ms, ms) << seconds;
    }
}

// The area window of the tests: routes the widget's private messages to it
// and counts what arrives.
class AreaStandIn : public fw::MessageWindow {
public:
    // Not owned. A test that destroys its widget has to clear this before messages are pumped
    // again, or a message still in the queue would be routed to a dead object.
    korv::Widget* widget = nullptr;
    std::vector<UINT> received;
    std::vector<POINT> contextMenus;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        // The range test relies on the widget's private messages being numbered without gaps from
        // the environment message to the context-menu message; a new one outside these two would
        // not be routed.
        if (msg >= kMsgWebViewEnvironment && msg <= kMsgWebViewContextMenu) {
            // Recorded before the widget is looked at, so a message counts even when no widget is
            // attached. The tests about late completions use this to prove that nothing was
            // posted.
            received.push_back(msg);
            if (widget) widget->OnAreaMessage(msg, wp, lp);
            return 0;
        }
        if (msg == WM_CONTEXTMENU) {
            // The macros keep the sign of the coordinates, which are negative on a monitor to the
            // left of or above the main one.
            contextMenus.push_back(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        }
        return Window::OnMessage(msg, wp, lp);
    }
};

class WebPageTest : public testing::Test {
protected:
    void SetUp() override {
        // The flag is shared by all widgets of the process. Left set by an earlier test, it would
        // suppress the message box that the failure tests count.
        korv::WebPageWidget::WarningShown() = false;
        ASSERT_TRUE(window.Create(L"KorvTestWebArea", L"", fw::MessageWindow::Kind::kHiddenTopLevel));
        host.window = window.Hwnd();
        host.record.kind = L"html";
        host.record.id = L"web1";
        host.record.url = L"example.com/start";
        // The body is 300 wide and runs from 24 to 224; the bounds expected in the tests are
        // worked out from these numbers.
        host.body = RECT{0, 24, 300, 224};
        widget = std::make_unique<korv::WebPageWidget>(host);
        window.widget = widget.get();
    }
    void TearDown() override {
        // The window outlives the widget because members are destroyed after TearDown, so its
        // pointer is cleared first.
        window.widget = nullptr;
        widget.reset();
        korv::WebPageWidget::WarningShown() = false;
    }
    // Starts the widget and completes both creation steps.
    void StartAndComplete() {
        widget->Start();
        // This calls the completion directly, but the widget goes on only when the message it
        // causes is dispatched. The wait below ends once the widget has asked for the controller;
        // before that there is no completion to call.
        web.CompleteEnvironment();
        ASSERT_TRUE(korvtest::PumpUntil([&] { return web.controllerDone != nullptr; }));
        // The controller's message is still in the queue on return. Callers pump for the outcome
        // they expect, a page or a failure, so this also serves the tests in which no page
        // arrives.
        web.CompleteController();
    }
    // Runs the creation through both completions to the page.
    void Created() {
        StartAndComplete();
        ASSERT_TRUE(korvtest::PumpUntil([&] { return widget->HasWebView(); }));
    }
    // Created over "about:blank" as the user's address, with shell opens
    // recorded in `opened`.
    void CreatedOnTheBlankPageRecordingOpens() {
        // The recorder answers true as if the shell had opened the address, so no browser starts
        // during the test.
        shell.emplace([this](const korv::ShellOpenRequest& r) {
            opened.push_back(r);
            return true;
        });
        // Set before the creation, because the first navigation and the check of the user's own
        // address both go by the record.
        host.record.url = L"about:blank";
        Created();
    }
    int Received(UINT msg) const {
        return static_cast<int>(std::count(window.received.begin(), window.received.end(), msg));
    }

    // The order of the members matters. The folder exists before the variable that names it and
    // the fake before the seam that takes its maker; destruction runs the other way, so the widget
    // goes first, then the host and window, and the seams after them.
    korvtest::TempDir data;
    korvtest::EnvScope dataDir{L"KORV_DATA_DIR", data.Path()};
    FakeWeb web;
    korv::WebViewBackendSeam backend{web.Maker()};
    std::vector<korv::ShellOpenRequest> opened;
    std::optional<korv::ShellOpenSeam> shell;
    int boxes = 0;
    std::wstring boxText;
    // Answers every message box at once and keeps its text, so the failure path cannot stop the
    // run with a dialog that waits for a click.
    fw::MessageBoxSeam box{[this](HWND, const std::wstring& text, const std::wstring&, UINT) {
        ++boxes;
        boxText = text;
        return IDOK;
    }};
    AreaStandIn window;
    widgettest::TestWidgetHost host;
    std::unique_ptr<korv::WebPageWidget> widget;
};

TEST_F(WebPageTest, CreationRunsThroughBothStepsAndShowsTheNormalizedAddress) {
    widget->Start();
    ASSERT_EQ(web.folders.size(), 1u);
    EXPECT_EQ(web.folders[0], data.Path() + L"\\WebView2");
    EXPECT_EQ(GetFileAttributesW(web.folders[0].c_str()), INVALID_FILE_ATTRIBUTES)
        << "made only by a backend that keeps its data there";
    EXPECT_TRUE(widget->CreationPending());
    // The environment has not been completed yet, so this start falls into a running creation and
    // must not ask the backend again.
    widget->Start();
    EXPECT_EQ(web.folders.size(), 1u) << "no second creation while one is pending";

    web.CompleteEnvironment();
    ASSERT_TRUE(korvtest::PumpUntil([&] { return web.controllerDone != nullptr; }));
    EXPECT_EQ(web.parents, (std::vector<HWND>{window.Hwnd()}));
    EXPECT_TRUE(web.environment.expired()) << "released once the controller is asked for";
    web.CompleteController();
    ASSERT_TRUE(korvtest::PumpUntil([&] { return widget->HasWebView(); }));
    EXPECT_FALSE(widget->CreationPending());
    // Locking keeps both objects alive for the rest of the test. Tests that check with expired()
    // that an object was released must therefore not hold such a pointer.
    const auto page = web.page.lock();
    const auto controller = web.controller.lock();
    ASSERT_TRUE(page && controller);
    EXPECT_EQ(page->settingsCalls, 1);
    EXPECT_FALSE(page->settings.devTools || page->settings.statusBar || page->settings.zoomControl);
    EXPECT_TRUE(page->settings.defaultContextMenus) << "the context-menu event comes only with them";
    EXPECT_TRUE(page->contextMenu != nullptr);
    EXPECT_EQ(page->navigations, (std::vector<std::wstring>{L"https://example.com/start"}));
    ASSERT_FALSE(controller->bounds.empty());
    // The page is inset by 2 at each side: 0 + 2 = 2 and 300 - 2 = 298. Top and bottom are those
    // of the body.
    const RECT b = controller->bounds.back();
    EXPECT_EQ(b.left, 2);
    EXPECT_EQ(b.right, 298);
    EXPECT_EQ(b.top, 24);
    EXPECT_EQ(b.bottom, 224);
    EXPECT_TRUE(controller->visibility.back());

    // A second start (after the settings dialog) navigates the page it has.
    host.record.url = L"about:blank";
    // The folder count below stays at 1, which shows that the existing page was navigated and no
    // second environment requested.
    widget->Start();
    EXPECT_EQ(page->navigations.back(), L"about:blank");
    EXPECT_EQ(web.folders.size(), 1u);
}

TEST_F(WebPageTest, AnEnvironmentOrControllerPostedByAnotherProgramIsNoPointer) {
    // Any program may post to the area window: lParam is a token, never an object.
    widget->Start();
    // Two arbitrary numbers and a zero, each sent while a real creation is pending. A widget that
    // took lParam for an object would read foreign memory here.
    PostMessageW(window.Hwnd(), kMsgWebViewEnvironment, 0, 0x7FFF1234);
    PostMessageW(window.Hwnd(), kMsgWebViewController, 0, 0x7FFF5678);
    PostMessageW(window.Hwnd(), kMsgWebViewEnvironment, 0, 0);
    // Waits until all three have been dispatched; otherwise the checks below would pass merely
    // because the messages were still in the queue.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return window.received.size() == 3; }));
    EXPECT_TRUE(web.parents.empty());
    EXPECT_FALSE(widget->HasWebView());
    EXPECT_TRUE(widget->CreationPending()) << "the real creation goes on";
    // The forged messages must not have used up the pending creation: the real environment still
    // leads to the request for a controller.
    web.CompleteEnvironment();
    ASSERT_TRUE(korvtest::PumpUntil([&] { return web.controllerDone != nullptr; }));
}

TEST_F(WebPageTest, LateCompletionsAfterTheWindowIsGoneAreReleasedAtOnce) {
    widget->Start();
    window.widget = nullptr;
    widget.reset();
    window.Destroy();
    // With the window destroyed there is nobody to hand the environment to, so the completion
    // itself has to release it. That is why expiry is checked before any message is pumped.
    web.CompleteEnvironment();
    EXPECT_TRUE(web.environment.expired());
    korvtest::PumpPending();
    EXPECT_TRUE(window.received.empty());
}

TEST_F(WebPageTest, AControllerThatArrivesAfterTheWindowIsGoneIsReleasedAtOnce) {
    widget->Start();
    web.CompleteEnvironment();
    ASSERT_TRUE(korvtest::PumpUntil([&] { return web.controllerDone != nullptr; }));
    window.widget = nullptr;
    widget.reset();
    window.Destroy();
    // The environment's message has already been counted at this point, so the test compares with
    // this number and not with zero.
    const size_t before = window.received.size();
    web.CompleteController();
    EXPECT_TRUE(web.controller.expired());
    korvtest::PumpPending();
    EXPECT_EQ(window.received.size(), before);
}

TEST_F(WebPageTest, AControllerForAnAreaThatNoLongerShowsAPageIsClosed) {
    widget->Start();
    web.CompleteEnvironment();
    ASSERT_TRUE(korvtest::PumpUntil([&] { return web.controllerDone != nullptr; }));
    // The area changes its kind while the controller is on its way. The window still exists, so
    // the controller does arrive, and the widget has to close it instead of showing it.
    host.record.kind = L"clock";
    web.CompleteController();
    // Waits for the message itself, since HasWebView stays false in this case and cannot mark the
    // end.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return Received(kMsgWebViewController) == 1; }));
    EXPECT_FALSE(widget->HasWebView());
    EXPECT_TRUE(web.controller.expired()) << "closed and released";
    EXPECT_FALSE(widget->CreationPending());
}

TEST_F(WebPageTest, RollingUpHidesThePageAndShowingTheBodyPlacesItAgain) {
    Created();
    const auto controller = web.controller.lock();
    host.visible = false;
    widget->OnLayout(host.body);
    EXPECT_FALSE(controller->visibility.back());
    // Taken after the page was hidden, so the check below counts the placements made by showing it
    // again: exactly one.
    const size_t placed = controller->bounds.size();
    host.visible = true;
    host.body = RECT{0, 24, 300, 180};
    widget->OnLayout(host.body);
    EXPECT_TRUE(controller->visibility.back());
    ASSERT_EQ(controller->bounds.size(), placed + 1);
    EXPECT_EQ(controller->bounds.back().bottom, 180);
    // No width, or no address: hidden.
    host.body = RECT{0, 24, 4, 180};
    widget->OnLayout(host.body);
    EXPECT_FALSE(controller->visibility.back());
    host.body = RECT{0, 24, 300, 180};
    host.record.url.clear();
    widget->OnLayout(host.body);
    EXPECT_FALSE(controller->visibility.back());
}

TEST_F(WebPageTest, TheTimerReloadsOnlyWhileTheBodyShows) {
    // The result says whether the timer is the widget's own, not whether it reloaded anything; the
    // clock's timer at the end gets false.
    EXPECT_TRUE(widget->OnTimer(kTimerWebReload)) << "without a page: nothing, but its own";
    Created();
    const auto page = web.page.lock();
    widget->OnTimer(kTimerWebReload);
    EXPECT_EQ(page->reloads, 1);
    host.visible = false;
    widget->OnTimer(kTimerWebReload);
    EXPECT_EQ(page->reloads, 1);
    host.visible = true;
    widget->OnTimer(kTimerWebReload);
    EXPECT_EQ(page->reloads, 2);
    EXPECT_FALSE(widget->OnTimer(kTimerClock));
}

TEST_F(WebPageTest, TheBrowsersContextMenuGivesWayToTheAreas) {
    Created();
    const auto page = web.page.lock();
    korv::WebContextMenuArgs args;
    // Called as the browser would call it. The browser's menu is refused within the call, while
    // the area's own arrives as a message and has to be pumped for.
    page->contextMenu(args);
    EXPECT_TRUE(args.handled);
    ASSERT_TRUE(korvtest::PumpUntil([&] { return !window.contextMenus.empty(); }));
    POINT cursor{};
    // The message carries the mouse position in screen coordinates, so it is compared with the
    // cursor as it stands, without conversion.
    GetCursorPos(&cursor);
    EXPECT_EQ(window.contextMenus[0].x, cursor.x);
    EXPECT_EQ(window.contextMenus[0].y, cursor.y);
    // The stop removes the registration and closes the controller.
    const auto controller = web.controller.lock();
    widget->Stop();
    // The page notes each registration token it is asked to remove. One entry means the handler
    // was taken off once, and the controller was closed once as well.
    EXPECT_EQ(page->removed, (std::vector<int64_t>{41}));
    EXPECT_EQ(controller->closes, 1);
    EXPECT_FALSE(widget->HasWebView());
}

TEST_F(WebPageTest, APageWithoutTheContextMenuEventStillShows) {
    web.offersContextMenu = false;
    Created();
    EXPECT_TRUE(web.page.lock()->contextMenu == nullptr);
    widget->Stop();
    // The page may already be gone after the stop; then the first half is true and the null
    // pointer is not touched. If it still lives, nothing may have been removed, because nothing
    // was registered.
    EXPECT_TRUE(web.page.expired() || web.page.lock()->removed.empty());
}

TEST_F(WebPageTest, WhereThePageCannotHandItsMenuToTheAreaTheBrowserShowsNone) {
    struct Case {
        const char* what;
        bool offers, registers, defaultMenus;
    };
    // The browser's default menus stay on only where the event could be registered, since the
    // event then suppresses them. In the other two rows they must be off, or the browser's own
    // menu would appear. Without the event on offer, the second flag has no effect.
    const Case cases[] = {
        {"the event registered", true, true, true},
        {"its registration failed", true, false, false},
        {"no event", false, true, false},
    };
    for (const Case& c : cases) {
        FakeWeb fresh;
        // Takes the place of the fixture's backend for this round. The widget is declared after it
        // and so is destroyed before the seam and the fake.
        korv::WebViewBackendSeam seam(fresh.Maker());
        fresh.offersContextMenu = c.offers;
        fresh.registersContextMenu = c.registers;
        auto w = std::make_unique<korv::WebPageWidget>(host);
        window.widget = w.get();
        w->Start();
        fresh.CompleteEnvironment();
        ASSERT_TRUE(korvtest::PumpUntil([&] { return fresh.controllerDone != nullptr; })) << c.what;
        fresh.CompleteController();
        ASSERT_TRUE(korvtest::PumpUntil([&] { return w->HasWebView(); })) << c.what;
        const auto page = fresh.page.lock();
        EXPECT_EQ(page->settingsCalls, 1) << c.what;
        EXPECT_EQ(page->settings.defaultContextMenus, c.defaultMenus) << c.what;
        EXPECT_FALSE(page->settings.devTools || page->settings.statusBar || page->settings.zoomControl) << c.what;
        // The round's widget dies at the closing brace, so the window must let go of it here.
        window.widget = nullptr;
    }
}

TEST_F(WebPageTest, ThePageNavigatesOnlyToWebAddressesAndOpensNewWindowsInTheBrowser) {
    CreatedOnTheBlankPageRecordingOpens();
    const auto page = web.page.lock();
    // Raises the event as the browser does and returns true when the handler left the navigation
    // uncancelled.
    const auto navigate = [&](const wchar_t* uri) {
        korv::WebNavigationArgs args{uri};
        page->navigationStarting(args);
        return !args.cancel;
    };
    EXPECT_TRUE(navigate(L"about:blank")) << "the user's own address";
    EXPECT_TRUE(navigate(L"https://example.com/"));
    EXPECT_FALSE(navigate(L"mailto:someone@example.com"));
    EXPECT_FALSE(navigate(L"file:///C:/Windows/win.ini"));
    EXPECT_FALSE(navigate(L"search-ms:query=x"));

    const auto newWindow = [&](const wchar_t* uri) {
        korv::WebNewWindowArgs args{uri};
        page->newWindow(args);
        return args.handled;
    };
    // Both requests count as handled, so the browser opens no window of its own for either. Only
    // the https address goes on to the shell; the settings address is dropped, which the single
    // recorded open shows.
    EXPECT_TRUE(newWindow(L"https://example.com/pop"));
    EXPECT_TRUE(newWindow(L"ms-settings:privacy"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].verb, L"open");
    EXPECT_EQ(opened[0].path, L"https://example.com/pop");
    EXPECT_EQ(opened[0].owner, window.Hwnd());

    // After the widget is gone a late event navigates nowhere.
    widget.reset();
    window.widget = nullptr;
    // The page is still held by the test, so its handler outlives the widget. It must notice that
    // and cancel, even for a web address that was allowed before.
    EXPECT_FALSE(navigate(L"https://example.com/"));
}

TEST_F(WebPageTest, AControllerWithoutPageFails) {
    korvtest::LogScope log;
    web.controllersWithoutPage = true;
    StartAndComplete();
    // The creation reported success but brought no page. The widget has to treat this like any
    // other failure, with its log line and its message box.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return Received(kMsgWebViewFailed) == 1; }));
    EXPECT_EQ(log.Count(L"WebView2 nicht verfuegbar: web1"), 1);
    EXPECT_EQ(boxes, 1);
}

TEST_F(WebPageTest, AControllerWithoutPageIsLetGoAndTheNextStartShowsThePage) {
    korvtest::LogScope log;
    web.controllersWithoutPage = true;
    StartAndComplete();
    ASSERT_TRUE(korvtest::PumpUntil([&] { return Received(kMsgWebViewFailed) == 1; }));
    EXPECT_TRUE(web.controller.expired()) << "closed and released, not kept";

    // The next start (after the settings dialog) gets a controller with a page.
    web.controllersWithoutPage = false;
    StartAndComplete();
    // The first controller, the one without a page, arrived by the same message, so the second
    // creation brings the count to 2.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return Received(kMsgWebViewController) == 2; }));
    EXPECT_TRUE(widget->HasWebView());
    const auto controller = web.controller.lock();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->closes, 0);
    EXPECT_EQ(web.page.lock()->navigations, (std::vector<std::wstring>{L"https://example.com/start"}));
}

TEST_F(WebPageTest, EveryFailedStepTakesTheFailurePath) {
    struct Case {
        const char* what;
        HRESULT environmentCall, environmentDone, controllerCall, controllerDone;
    };
    // Each row lets exactly one step fail. A failed call returns its error at once and leaves no
    // completion to fire; a failed completion comes from a call that was accepted. Both kinds must
    // end in the same single failure message.
    const Case cases[] = {
        {"environment call", E_FAIL, S_OK, S_OK, S_OK},
        {"environment completion", S_OK, E_FAIL, S_OK, S_OK},
        {"controller call", S_OK, S_OK, E_FAIL, S_OK},
        {"controller completion", S_OK, S_OK, S_OK, E_FAIL},
    };
    for (const Case& c : cases) {
        korvtest::LogScope log;
        // Reset for each row, as is the list of received messages, because the checks below expect
        // counts of exactly one for each round.
        korv::WebPageWidget::WarningShown() = false;
        FakeWeb fresh;
        korv::WebViewBackendSeam seam(fresh.Maker());
        fresh.environmentCall = c.environmentCall;
        fresh.controllerCall = c.controllerCall;
        window.received.clear();
        auto w = std::make_unique<korv::WebPageWidget>(host);
        window.widget = w.get();
        w->Start();
        // Empty when the environment call itself failed; the failure message is then already on
        // its way.
        if (fresh.environmentDone) fresh.CompleteEnvironment(c.environmentDone);
        // The wait ends with the controller request or with the failure, depending on the row. Its
        // result is left unchecked because the assertion below decides.
        korvtest::PumpUntil([&] { return fresh.controllerDone != nullptr || Received(kMsgWebViewFailed) > 0; });
        if (fresh.controllerDone) fresh.CompleteController(c.controllerDone);
        ASSERT_TRUE(korvtest::PumpUntil([&] { return Received(kMsgWebViewFailed) == 1; })) << c.what;
        EXPECT_FALSE(w->CreationPending()) << c.what;
        EXPECT_FALSE(w->HasWebView()) << c.what;
        EXPECT_EQ(log.Count(L"WebView2 nicht verfuegbar: web1"), 1) << c.what;
        window.widget = nullptr;
    }
}

TEST_F(WebPageTest, WithoutARuntimeTwoAreasWarnOnceAndBothLog) {
    korvtest::LogScope log;
    korv::WebViewBackendSeam failing(
        [] { return korv::MakeFailingWebViewBackend(HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)); });
    AreaStandIn second;
    ASSERT_TRUE(second.Create(L"KorvTestWebArea", L"", fw::MessageWindow::Kind::kHiddenTopLevel));
    widgettest::TestWidgetHost otherHost;
    otherHost.window = second.Hwnd();
    // A copy of the first area's record under another id, so the two log lines can be told apart.
    otherHost.record = host.record;
    otherHost.record.id = L"web2";
    auto first = std::make_unique<korv::WebPageWidget>(host);
    auto other = std::make_unique<korv::WebPageWidget>(otherHost);
    window.widget = first.get();
    second.widget = other.get();
    first->Start();
    other->Start();
    ASSERT_TRUE(korvtest::PumpUntil([&] {
        return Received(kMsgWebViewFailed) == 1 &&
               std::count(second.received.begin(), second.received.end(), kMsgWebViewFailed) == 1;
    }));
    // The shared flag lets the first failure show the box and silences the second, while each area
    // still writes its own log line.
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(boxText, korv::Tr(72));
    EXPECT_EQ(log.Count(L"WebView2 nicht verfuegbar: web1"), 1);
    EXPECT_EQ(log.Count(L"WebView2 nicht verfuegbar: web2"), 1);
    EXPECT_FALSE(first->CreationPending());
    // No retry until the widget starts again.
    korvtest::PumpPending();
    EXPECT_EQ(boxes, 1);
    window.widget = nullptr;
    second.widget = nullptr;
}

TEST_F(WebPageTest, TheSystemControlsEventsKeepThePagesRules) {
    CreatedOnTheBlankPageRecordingOpens();
    // The widget's handlers behind the container's sink and site, as the
    // system control's page registers them.
    const auto page = web.page.lock();
    // The handlers are copied out of the recording page and shared by the sink and the site below,
    // so they stay callable after the widget is destroyed.
    auto handlers = std::make_shared<korv::WebBrowserHandlers>();
    handlers->contextMenu = page->contextMenu;
    handlers->navigationStarting = page->navigationStarting;
    handlers->newWindow = page->newWindow;
    const fw::ComPtr<IDispatch> sink = korv::MakeWebBrowserEventSink(handlers);

    struct Case {
        const wchar_t* uri;
        VARIANT_BOOL cancel;
    };
    const Case navigations[] = {
        {L"about:blank", VARIANT_FALSE},  // the user's own address
        {L"https://example.com/", VARIANT_FALSE},
        {L"HTTP://example.com/x", VARIANT_FALSE},
        {L"mailto:someone@example.com", VARIANT_TRUE},
        {L"file:///C:/Windows/win.ini", VARIANT_TRUE},
        {L"javascript:alert(1)", VARIANT_TRUE},
        {L"search-ms:query=x", VARIANT_TRUE},
    };
    for (const Case& c : navigations)
        EXPECT_EQ(webtest::BeforeNavigate2(sink.Get(), c.uri), c.cancel) << c.uri;

    // The result is the cancel flag: the control must open no window in either case. NewWindow2
    // carries no address, so there is nothing to pass on and it is just refused.
    EXPECT_EQ(webtest::NewWindow3(sink.Get(), L"https://example.com/pop"), VARIANT_TRUE);
    EXPECT_EQ(webtest::NewWindow3(sink.Get(), L"ms-settings:privacy"), VARIANT_TRUE);
    EXPECT_EQ(webtest::NewWindow2(sink.Get()), VARIANT_TRUE);
    ASSERT_EQ(opened.size(), 1u) << "only the web address opens, in the default browser";
    EXPECT_EQ(opened[0].verb, L"open");
    EXPECT_EQ(opened[0].path, L"https://example.com/pop");
    EXPECT_EQ(opened[0].owner, window.Hwnd());

    // A right click on the page: the control shows nothing, the area its menu.
    const fw::ComPtr<IOleClientSite> site = korv::MakeWebBrowserSite(window.Hwnd(), handlers);
    fw::ComPtr<IDocHostUIHandler> ui;
    ASSERT_EQ(site->QueryInterface(IID_IDocHostUIHandler, ui.PutVoid()), S_OK);
    POINT at{3, 4};
    // For MSHTML, S_OK from this method means that the host has dealt with the menu, so the
    // control does not show its own.
    EXPECT_EQ(ui->ShowContextMenu(0, &at, nullptr, nullptr), S_OK);
    ASSERT_TRUE(korvtest::PumpUntil([&] { return window.contextMenus.size() == 1; }));

    // After the widget is gone a late navigation goes nowhere.
    widget.reset();
    window.widget = nullptr;
    EXPECT_EQ(webtest::BeforeNavigate2(sink.Get(), L"https://example.com/"), VARIANT_TRUE);
}

TEST_F(WebPageTest, OnThisMachineThePageShowsInTheSystemControlOrFailsOnce) {
    // Without a seam: the runtime cannot start here, so the system control
    // serves in its newest document mode and the log says why; where it
    // cannot be made either, the failure path follows.
    korvtest::LogScope log;
    // The system control needs OLE on this thread. Declared before the widget, the scope ends
    // after the control is gone.
    fw::OleScope ole;
    ASSERT_TRUE(ole.Ok());
    korvtest::EnvScope noFolder(kFolderVariable, nullptr);
    webtest::RegisteredRuntime noRuntime;
    EmulationSetting emulation;
    // Puts the program's own choice of backend in place of the fixture's recording one.
    korv::WebViewBackendSeam machine(nullptr);
    host.record.url = L"about:blank";  // nothing leaves the machine
    auto w = std::make_unique<korv::WebPageWidget>(host);
    window.widget = w.get();
    w->Start();
    // Either outcome is accepted, because whether the control can be made depends on the machine;
    // the branches below check that each outcome is complete.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return w->HasWebView() || Received(kMsgWebViewFailed) == 1; }));
    const HWND placed = FindWindowExW(window.Hwnd(), nullptr, L"KorvWebBrowserHost", nullptr);
    if (w->HasWebView()) {
        EXPECT_EQ(log.Count(L"WebView2 nicht verfuegbar: web1"), 0);
        EXPECT_EQ(boxes, 0);
        ASSERT_NE(placed, nullptr);
        RECT r{};
        GetWindowRect(placed, &r);
        // GetWindowRect gives screen coordinates and the body is in client coordinates, so both
        // corners are mapped before they are compared.
        MapWindowPoints(nullptr, window.Hwnd(), reinterpret_cast<POINT*>(&r), 2);
        const RECT body = host.BodyRect();
        EXPECT_EQ(r.top, body.top);
        EXPECT_EQ(r.bottom, body.bottom);
        EXPECT_GT(r.left, body.left) << "inset at the sides";
        EXPECT_LT(r.right, body.right);
        w->Stop();
        EXPECT_FALSE(IsWindow(placed));
    } else {
        std::cout << "[ info     ] the system browser control is not available here\n";
        EXPECT_EQ(log.Count(L"WebView2 nicht verfuegbar: web1"), 1);
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(boxText, korv::Tr(72));
        EXPECT_EQ(placed, nullptr);
    }
    // Holds in both branches: the document mode is written before it is known whether the control
    // can be made.
    EXPECT_EQ(emulation.Value(), std::optional<DWORD>(11001)) << "for " << emulation.Program();
    EXPECT_EQ(log.Count(kControlServes + std::wstring(L"kein WebView2Loader.dll neben dem Programm; keine "
                                                      L"installierte Laufzeit registriert (0x80070002)")),
              1);
    EXPECT_EQ(GetFileAttributesW((data.Path() + L"\\WebView2").c_str()), INVALID_FILE_ATTRIBUTES)
        << "the control keeps no data there";
    window.widget = nullptr;
}

TEST_F(WebPageTest, ARuntimeThatMakesNoEnvironmentGivesWayToTheSystemControl) {
    korvtest::LogScope log;
    fw::OleScope ole;
    ASSERT_TRUE(ole.Ok());
    webtest::FakeRuntime runtime;
    ASSERT_TRUE(runtime.Loaded());
    // The library loads but refuses to make an environment. ERROR_INVALID_STATE is 5023, or
    // 0x139F, so the log line below has to show 0x8007139F.
    runtime.Configure(L"environment", HRESULT_FROM_WIN32(ERROR_INVALID_STATE));
    korvtest::EnvScope folder(kFolderVariable, webtest::FakeRuntimeFolder());
    EmulationSetting emulation;
    korv::WebViewBackendSeam machine(nullptr);
    host.record.url = L"about:blank";
    widget->Start();
    ASSERT_TRUE(korvtest::PumpUntil([&] { return widget->HasWebView() || Received(kMsgWebViewFailed) == 1; }));
    // The runtime is asked once and not again; after its refusal the system control takes over.
    EXPECT_EQ(runtime.Lines(L"CreateWebViewEnvironmentWithOptionsInternal").size(), 1u);
    EXPECT_EQ(log.Count(kControlServes + webtest::FakeRuntimeLibrary() + L" erstellt keine Umgebung (0x8007139F)"), 1);
    EXPECT_EQ(emulation.Value(), std::optional<DWORD>(11001));
    EXPECT_EQ(boxes, widget->HasWebView() ? 0 : 1);
    EXPECT_EQ(runtime.Live(), 0);
}

TEST_F(WebPageTest, OnARuntimeWithoutTheContextMenuEventThePageStillShows) {
    fw::OleScope ole;
    ASSERT_TRUE(ole.Ok());
    webtest::FakeRuntime runtime;
    ASSERT_TRUE(runtime.Loaded());
    runtime.Configure(L"without-11", 1);
    korvtest::EnvScope folder(kFolderVariable, webtest::FakeRuntimeFolder());
    korv::WebViewBackendSeam machine(nullptr);
    widget->Start();
    // Waits for the journal's navigation line, the last step of the creation, so the checks below
    // see the finished set of registrations.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return runtime.Count(L"navigated https://example.com/start") == 1; }));
    EXPECT_TRUE(widget->HasWebView());
    EXPECT_EQ(runtime.Count(L"WebView.QueryInterface 11 refused"), 1);
    EXPECT_TRUE(runtime.Lines(L"WebView.add_ContextMenuRequested").empty());
    EXPECT_EQ(runtime.Count(L"WebView.add_NavigationStarting"), 1);
    EXPECT_EQ(runtime.Count(L"WebView.add_NewWindowRequested"), 1);
    widget->Stop();
    // No handler was added for the context menu, so none may be removed at the stop.
    EXPECT_TRUE(runtime.Lines(L"WebView.remove_ContextMenuRequested").empty());
    EXPECT_EQ(runtime.Count(L"Controller.Close"), 1);
    window.widget = nullptr;
    widget.reset();
    // Counted after the widget is destroyed, since it may hold objects of the runtime until then.
    EXPECT_EQ(runtime.Live(), 0);
    EXPECT_TRUE(runtime.Lines(L"unexpected").empty());
}

TEST_F(WebPageTest, OnTheRuntimeTheUsersLocalPageShowsThoughTheBrowserSpellsItsAddressOtherwise) {
    fw::OleScope ole;
    ASSERT_TRUE(ole.Ok());
    webtest::FakeRuntime runtime;
    ASSERT_TRUE(runtime.Loaded());
    korvtest::EnvScope folder(kFolderVariable, webtest::FakeRuntimeFolder());
    korv::WebViewBackendSeam machine(nullptr);
    korvtest::TempDir dir;
    const std::wstring pages = dir / L"J\u00f6rg";
    ASSERT_TRUE(CreateDirectoryW(pages.c_str(), nullptr));
    const std::wstring page = pages + L"\\Seite \u00fcber uns.html";
    const std::wstring other = pages + L"\\other.html";
    ASSERT_TRUE(korv::WriteFileAtomic(page, L"<p>hi</p>"));
    ASSERT_TRUE(korv::WriteFileAtomic(other, L"<p>no</p>"));
    // The drive letter, before the colon within the first characters, in small.
    const auto smallDrive = [](std::wstring path) {
        const size_t letter = path.rfind(L':', 10) - 1;
        path[letter] = static_cast<wchar_t>(towlower(path[letter]));
        return path;
    };
    // The address as a user writes it: the path with slashes, umlauts as they are.
    const auto written = [](const std::wstring& path) {
        std::wstring url = L"file:///" + path;
        std::replace(url.begin(), url.end(), L'\\', L'/');
        return url;
    };
    struct Case {
        const char* what;
        std::wstring url;
        size_t events;                    // a folder's is redirected to its form with a slash
        std::vector<std::wstring> shown;  // the events' addresses, where the test knows the spelling
    };
    // Addresses written as file: have a known spelling in the events and are compared in full. For
    // paths typed as such the list stays empty, and just the number of events and the missing
    // refusal are checked.
    const Case cases[] = {
        {"a file typed as its path, with umlauts and blanks", page, 1, {}},
        {"the same with a small drive letter", smallDrive(page), 1, {}},
        {"the file's address written with its umlauts", written(page), 1, {BrowserFileUrl(page)}},
        {"that address with a small drive letter", smallDrive(written(page)), 1, {BrowserFileUrl(page)}},
        {"its folder typed as its path", pages, 2, {}},
        {"the folder's address", written(pages), 2, {BrowserFileUrl(pages), BrowserFileUrl(pages) + L"/"}},
    };
    // The journal's lines from a point on that start with the prefix.
    const auto since = [&](size_t from, const std::wstring& prefix) {
        const std::vector<std::wstring> journal = runtime.Journal();
        std::vector<std::wstring> found;
        for (size_t i = from; i < journal.size(); ++i)
            if (journal[i].rfind(prefix, 0) == 0) found.push_back(journal[i]);
        return found;
    };
    // The prefix ends in "file:", so a navigation to another kind of address does not count.
    const std::wstring navigated = L"navigated file:";
    const std::wstring cancelled = L"navigation cancelled file:";
    for (const Case& c : cases) {
        // The journal runs on through all cases; this mark separates the lines of this round from
        // the earlier ones.
        const size_t from = runtime.Journal().size();
        host.record.url = c.url;
        auto w = std::make_unique<korv::WebPageWidget>(host);
        window.widget = w.get();
        w->Start();
        // A refusal also ends the wait, so a wrong decision shows at once in the next check and
        // not as a timeout.
        EXPECT_TRUE(korvtest::PumpUntil([&] {
            return since(from, navigated).size() == c.events || !since(from, cancelled).empty();
        })) << c.what;
        EXPECT_EQ(since(from, cancelled), std::vector<std::wstring>{}) << c.what;
        const std::vector<std::wstring> events = since(from, navigated);
        // An empty prefix matches every line, so a failure prints the whole journal of this round.
        EXPECT_EQ(events.size(), c.events) << c.what << testing::PrintToString(since(from, L""));
        if (events.size() == 2) {
            // The folder's second event is the redirect to the form with a slash. It must be
            // allowed too, although the user's address has none.
            EXPECT_EQ(events[1], events[0] + L"/") << c.what;
        }
        for (size_t i = 0; i < c.shown.size() && i < events.size(); ++i)
            EXPECT_EQ(events[i], L"navigated " + c.shown[i]) << c.what;

        // A link of the page to another local file stays refused.
        const std::wstring elsewhere = BrowserFileUrl(other);
        // Counted before the page navigates, so the wait below asks for exactly one new refusal.
        const size_t refused = since(from, cancelled).size();
        ASSERT_TRUE(runtime.PageNavigates(elsewhere)) << c.what;
        EXPECT_TRUE(korvtest::PumpUntil([&] { return since(from, cancelled).size() == refused + 1; })) << c.what;
        EXPECT_EQ(since(from, cancelled).back(), L"navigation cancelled " + elsewhere) << c.what;
        w->Stop();
        window.widget = nullptr;
    }
    EXPECT_TRUE(runtime.Lines(L"unexpected").empty());
}

}  // namespace
