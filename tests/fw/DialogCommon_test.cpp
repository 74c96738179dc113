/*
 * Tests the common dialogs in two ways. While a DialogSeam lives, the Show functions take their
 * answers from its handlers, so arguments, results and the answers for a cancelled dialog can be
 * checked directly. The DialogCommonReal tests open the system's dialogs instead. There the Show
 * call blocks in a modal loop, so a DialogDriver is set up first and acts from a timer which that
 * loop dispatches. The test then compares what the driver typed or clicked with what the call
 * returned.
 */
#include <gtest/gtest.h>

#include "fw/ComScope.h"
#include "fw/CommonDialogs.h"
#include "fw/DialogSeam.h"
#include "fw/DialogTestTemplate.h"
#include "fw/MessageBoxSeam.h"
#include "support/TempDir.h"
#include "support/ThreadTimer.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The text is a row of name and pattern pairs split by bars. The closing bars may be missing, but
// a name without a pattern ends the list: in the row with A, B and C only A comes back, since B
// has no pattern and C stands behind the end.
TEST(DialogCommon, ParseFileFilter) {
    struct Case {
        const wchar_t* text;
        std::vector<fw::FileFilter> expected;
    };
    const Case cases[] = {
        {L"ZIP archive (*.zip)|*.zip||", {{L"ZIP archive (*.zip)", L"*.zip"}}},
        {L"Rules file (*.json)|*.json|All files (*.*)|*.*||",
         {{L"Rules file (*.json)", L"*.json"}, {L"All files (*.*)", L"*.*"}}},
        {L"Notes (*.md;*.markdown;*.txt)|*.md;*.markdown;*.txt|All files (*.*)|*.*||",
         {{L"Notes (*.md;*.markdown;*.txt)", L"*.md;*.markdown;*.txt"}, {L"All files (*.*)", L"*.*"}}},
        {L"No end|*.x", {{L"No end", L"*.x"}}},
        {L"Name without pattern||", {}},
        {L"A|*.a|B||C|*.c||", {{L"A", L"*.a"}}},
        {L"", {}},
        {L"||", {}},
    };
    for (const Case& c : cases) {
        const std::vector<fw::FileFilter> got = fw::ParseFileFilter(c.text);
        // Stops here on a mismatch, because the loop below indexes both lists. The printed filter
        // length differs from row to row and so names the failing one.
        ASSERT_EQ(got.size(), c.expected.size()) << std::wstring(c.text).size();
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.expected[i].name);
            EXPECT_EQ(got[i].pattern, c.expected[i].pattern);
        }
    }
}

// The answers are mostly built from the arguments, so a correct result shows both that the right
// handler ran and that it received what the caller passed.
TEST(DialogCommon, SeamAnswersEveryKind) {
    fw::DialogSeam::Handlers h;
    std::wstring seenFilter;
    h.openFile = [&](HWND, const fw::FileDialogOptions& o) {
        seenFilter = o.filter;
        return std::vector<std::wstring>{L"C:\\a.md", L"C:\\b.md"};
    };
    h.saveFile = [](HWND, const fw::FileDialogOptions& o) { return std::optional<std::wstring>(L"C:\\" + o.fileName); };
    h.folder = [](HWND, const std::wstring&, const std::wstring& folder) {
        return std::optional<std::wstring>(folder + L"\\sub");
    };
    // Flips all three colour bytes, so black (0) comes back as white (0xFFFFFF).
    h.color = [](HWND, COLORREF initial) { return std::optional<COLORREF>(initial ^ 0xFFFFFF); };
    h.font = [](HWND, const LOGFONTW& initial) {
        LOGFONTW lf = initial;
        lf.lfWeight = 700;
        return std::optional<LOGFONTW>(lf);
    };
    h.task = [](HWND, const fw::TaskDialogOptions& o) {
        fw::TaskDialogResult r;
        r.hr = S_OK;
        // Picks the second button, whose id is 1002 below. If the buttons did not arrive, at()
        // throws instead of reading past the end.
        r.button = o.buttons.at(1).id;
        r.verificationChecked = true;
        return r;
    };
    std::wstring boxText;
    h.messageBox = [&](HWND, const std::wstring& text, const std::wstring&, UINT) {
        boxText = text;
        return IDYES;
    };
    // The handlers refer to seenFilter and boxText, which are declared earlier and therefore
    // outlive the seam.
    fw::DialogSeam seam(std::move(h));

    fw::FileDialogOptions o;
    o.filter = L"Notes|*.md||";
    o.fileName = L"Regeln.json";
    EXPECT_EQ(fw::ShowOpenFileDialog(nullptr, o), (std::vector<std::wstring>{L"C:\\a.md", L"C:\\b.md"}));
    EXPECT_EQ(seenFilter, L"Notes|*.md||");
    EXPECT_EQ(fw::ShowSaveFileDialog(nullptr, o), std::optional<std::wstring>(L"C:\\Regeln.json"));
    EXPECT_EQ(fw::ShowFolderDialog(nullptr, L"", L"C:\\x"), std::optional<std::wstring>(L"C:\\x\\sub"));
    EXPECT_EQ(fw::ShowColorDialog(nullptr, RGB(0, 0, 0)), std::optional<COLORREF>(RGB(255, 255, 255)));
    LOGFONTW lf{};
    EXPECT_EQ(fw::ShowFontDialog(nullptr, lf)->lfWeight, 700);
    fw::TaskDialogOptions t;
    t.buttons = {{1001, L"Keep"}, {1002, L"Replace"}};
    const fw::TaskDialogResult r = fw::ShowTaskDialog(nullptr, t);
    EXPECT_EQ(r.button, 1002);
    EXPECT_TRUE(r.verificationChecked);
    EXPECT_EQ(fw::ShowMessageBox(nullptr, L"Sure?", L"Korvala", MB_YESNO), IDYES);
    EXPECT_EQ(boxText, L"Sure?");
}

TEST(DialogCommon, UnansweredKindsAreCancelled) {
    // No handler is set, so each kind has to fall back to its cancelled result without opening a
    // window.
    fw::DialogSeam seam({});
    EXPECT_TRUE(fw::ShowOpenFileDialog(nullptr, {}).empty());
    EXPECT_EQ(fw::ShowSaveFileDialog(nullptr, {}), std::nullopt);
    EXPECT_EQ(fw::ShowFolderDialog(nullptr, L"", L""), std::nullopt);
    EXPECT_EQ(fw::ShowColorDialog(nullptr, 0), std::nullopt);
    EXPECT_EQ(fw::ShowFontDialog(nullptr, LOGFONTW{}), std::nullopt);
    fw::TaskDialogOptions t;
    // A cancelled task dialog hands back the preset radio button and check mark, and its hr stays
    // S_OK: cancelling is not an error.
    t.defaultRadioButton = 2002;
    t.verificationChecked = true;
    const fw::TaskDialogResult r = fw::ShowTaskDialog(nullptr, t);
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.button, IDCANCEL);
    EXPECT_EQ(r.radioButton, 2002);
    EXPECT_TRUE(r.verificationChecked);

    struct BoxCase {
        UINT type;
        int answer;
    };
    // The answer is IDCANCEL wherever the box has a Cancel button. The others get IDOK, IDNO or
    // IDABORT. The row with MB_ICONWARNING shows that the icon bits must not disturb the choice,
    // as only the button bits count.
    for (const BoxCase& c :
         {BoxCase{MB_OK, IDOK}, BoxCase{MB_OKCANCEL, IDCANCEL}, BoxCase{MB_YESNO | MB_ICONWARNING, IDNO},
          BoxCase{MB_YESNOCANCEL, IDCANCEL}, BoxCase{MB_ABORTRETRYIGNORE, IDABORT}, BoxCase{MB_RETRYCANCEL, IDCANCEL},
          BoxCase{MB_CANCELTRYCONTINUE, IDCANCEL}}) {
        EXPECT_EQ(fw::ShowMessageBox(nullptr, L"?", L"", c.type), c.answer) << c.type;
        EXPECT_EQ(fw::CancelAnswerForMessageBox(c.type), c.answer);
    }
}

TEST(DialogCommon, SeamsNest) {
    // Guards the starting point: a seam left active by another test would falsify the checks after
    // the inner one has gone.
    EXPECT_EQ(fw::DialogSeam::Active(), nullptr);
    fw::DialogSeam::Handlers outerHandlers;
    outerHandlers.color = [](HWND, COLORREF) { return std::optional<COLORREF>(1); };
    fw::DialogSeam outer(std::move(outerHandlers));
    {
        fw::DialogSeam::Handlers innerHandlers;
        innerHandlers.color = [](HWND, COLORREF) { return std::optional<COLORREF>(2); };
        innerHandlers.messageBox = [](HWND, const std::wstring&, const std::wstring&, UINT) { return IDRETRY; };
        fw::DialogSeam inner(std::move(innerHandlers));
        EXPECT_EQ(fw::ShowColorDialog(nullptr, 0), std::optional<COLORREF>(2));
        EXPECT_EQ(fw::ShowMessageBox(nullptr, L"", L"", MB_RETRYCANCEL), IDRETRY);
    }
    // The end of the inner seam makes the outer one active again, so the colour goes from 2 back
    // to 1.
    EXPECT_EQ(fw::ShowColorDialog(nullptr, 0), std::optional<COLORREF>(1));
    // The outer seam has no message box handler, so this is the cancelled answer and not the
    // IDRETRY of the inner one.
    EXPECT_EQ(fw::ShowMessageBox(nullptr, L"", L"", MB_RETRYCANCEL), IDCANCEL);
}

// Acts on the first visible dialog window of this thread from a thread timer,
// which also fires inside the system's modal loops. Closes whatever is open
// after a few seconds so that a test never hangs.
class DialogDriver {
public:
    explicit DialogDriver(std::function<void(HWND)> act) {
        s_act = std::move(act);
        s_ticks = 0;
        s_acted = false;
        // Without a window the system picks the timer id, which KillTimer needs later. The ticks
        // arrive as messages of this thread, so they come only while some loop on it dispatches.
        m_timer = SetTimer(nullptr, 0, 50, &DialogDriver::Tick);
    }
    ~DialogDriver() {
        // KillTimer does not take back a timer message that is already queued. Clearing s_act as
        // well keeps such a late tick from calling an action whose captured locals are gone.
        KillTimer(nullptr, m_timer);
        s_act = nullptr;
    }
    // A copy would stop the same timer a second time and clear the shared action early.
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;
    bool Acted() const { return s_acted; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        ++s_ticks;
        HWND dialog = korvtest::ShownDialogOfThread();
        if (!dialog) return;
        // Four ticks of 50 ms give the dialog about 200 ms to build up. They are counted from the
        // driver's construction, not from the moment the dialog appears.
        if (!s_acted && s_ticks >= 4 && s_act) {
            // Set before the call, because the action may open a further dialog with a loop of its
            // own. A tick from there would otherwise run the action again.
            s_acted = true;
            s_act(dialog);
        } else if (s_ticks > 120) {
            // Reached after 120 ticks, about six seconds, whether or not the action ran. Each
            // later tick posts again, so a second dialog behind the first is closed too.
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    }

    UINT_PTR m_timer = 0;
    // Static because the timer callback receives no pointer to the driver. Hence only one driver
    // may live at a time: a second one would replace the action and reset the counters.
    static inline std::function<void(HWND)> s_act;
    static inline int s_ticks = 0;
    static inline bool s_acted = false;
};

class DialogCommonReal : public ::testing::Test {
protected:
    void SetUp() override { korvtest::EnsureGuiEnvironment(); }
    // Lives as long as the fixture, so COM is ready before a dialog opens and is given up only
    // after the test body has ended.
    fw::ComScope m_com;
};

TEST_F(DialogCommonReal, SaveDialogTakesFilterNameAndDefaultExtension) {
    ASSERT_TRUE(m_com.Ok());
    korvtest::TempDir dir;
    std::vector<std::wstring> types;
    std::wstring proposed;
    DialogDriver driver([&](HWND dialog) {
        // The callback is a plain function pointer and cannot capture, so the list travels through
        // the LPARAM.
        EnumChildWindows(
            dialog,
            [](HWND child, LPARAM out) -> BOOL {
                wchar_t cls[16] = {};
                GetClassNameW(child, cls, 16);
                if (wcscmp(cls, L"ComboBox") == 0) {
                    auto* list = reinterpret_cast<std::vector<std::wstring>*>(out);
                    const int n = static_cast<int>(SendMessageW(child, CB_GETCOUNT, 0, 0));
                    for (int i = 0; i < n; ++i) {
                        wchar_t text[256] = {};
                        SendMessageW(child, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                        list->push_back(text);
                    }
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&types));
        HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
        wchar_t text[260] = {};
        // Read before the next step overwrites it, since this is the only chance to see the name
        // the dialog proposed.
        GetWindowTextW(edit, text, 260);
        proposed = text;
        // Typed without an extension, so the .zip expected at the end can only come from the
        // default extension.
        SetWindowTextW(edit, (dir / L"backup").c_str());
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    fw::FileDialogOptions o;
    o.filter = L"ZIP archive (*.zip)|*.zip|All files (*.*)|*.*||";
    o.defaultExtension = L"zip";
    o.fileName = L"Notizen-20240101.zip";
    o.folder = dir.Path();
    // Blocks until the driver has pressed OK. The driver and the locals it captures must therefore
    // exist before this call.
    const std::optional<std::wstring> path = fw::ShowSaveFileDialog(nullptr, o);
    // Stops here if the driver never acted, because types and proposed would then still be empty
    // and the checks below would mislead.
    ASSERT_TRUE(driver.Acted());
    EXPECT_EQ(types, (std::vector<std::wstring>{L"ZIP archive (*.zip)", L"All files (*.*)"}));
    EXPECT_EQ(proposed, L"Notizen-20240101.zip");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, dir / L"backup.zip");
}

TEST_F(DialogCommonReal, OpenDialogReturnsTheChosenFile) {
    ASSERT_TRUE(m_com.Ok());
    korvtest::TempDir dir;
    // The file has to exist before the dialog opens, so that a check for missing files cannot get
    // in the way.
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"a.md", "# a"));
    DialogDriver driver([&](HWND dialog) {
        SetWindowTextW(FindWindowExW(dialog, nullptr, L"Edit", nullptr), (dir / L"a.md").c_str());
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    fw::FileDialogOptions o;
    o.filter = L"Notes (*.md)|*.md||";
    o.folder = dir.Path();
    EXPECT_EQ(fw::ShowOpenFileDialog(nullptr, o), (std::vector<std::wstring>{dir / L"a.md"}));
}

TEST_F(DialogCommonReal, OptionsSwitchOffTheSystemsChecks) {
    ASSERT_TRUE(m_com.Ok());
    korvtest::TempDir dir;
    // This file exists while new.md does not, so each half meets exactly the situation whose check
    // its option turns off.
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"kept.zip", "x"));
    // Typing a name and pressing OK: the dialog returns it at once, without
    // asking whether to replace the file or complaining that it is missing.
    auto typeAndConfirm = [](const std::wstring& path) {
        // Copies the path, because the reference is to a temporary that is gone before the first
        // tick.
        return [path](HWND dialog) {
            SetWindowTextW(FindWindowExW(dialog, nullptr, L"Edit", nullptr), path.c_str());
            SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        };
    };
    {
        // Each driver has a block of its own, so it is gone before the next one takes over the
        // shared static state.
        DialogDriver driver(typeAndConfirm(dir / L"kept.zip"));
        fw::FileDialogOptions o;
        o.folder = dir.Path();
        // If the prompt did appear, nobody would answer it, as the driver acts only once. The
        // timeout would then cancel the dialogs and the expected path would be missing.
        o.overwritePrompt = false;
        EXPECT_EQ(fw::ShowSaveFileDialog(nullptr, o), std::optional<std::wstring>(dir / L"kept.zip"));
        EXPECT_TRUE(driver.Acted());
    }
    {
        DialogDriver driver(typeAndConfirm(dir / L"new.md"));
        fw::FileDialogOptions o;
        o.folder = dir.Path();
        o.fileMustExist = false;
        EXPECT_EQ(fw::ShowOpenFileDialog(nullptr, o), (std::vector<std::wstring>{dir / L"new.md"}));
        EXPECT_TRUE(driver.Acted());
    }
}

TEST_F(DialogCommonReal, CancelledDialogsGiveNothing) {
    ASSERT_TRUE(m_com.Ok());
    {
        // Posted rather than sent, so the tick has returned before the dialog begins to close.
        DialogDriver driver([](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
        EXPECT_TRUE(fw::ShowOpenFileDialog(nullptr, {}).empty());
        EXPECT_TRUE(driver.Acted());
    }
    {
        DialogDriver driver([](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
        EXPECT_EQ(fw::ShowFolderDialog(nullptr, L"Pick", L""), std::nullopt);
        EXPECT_TRUE(driver.Acted());
    }
    {
        DialogDriver driver([](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
        EXPECT_EQ(fw::ShowColorDialog(nullptr, RGB(1, 2, 3)), std::nullopt);
        EXPECT_TRUE(driver.Acted());
    }
}

// The installed TrueType families with a Western character set, in code-point
// order: what the font dialog lists on every machine, whatever else it has.
std::vector<std::wstring> WesternTrueTypeFaces() {
    std::vector<std::wstring> faces;
    HDC screen = GetDC(nullptr);
    LOGFONTW query{};
    // With the face name left empty, the enumeration covers the families that have this character
    // set.
    query.lfCharSet = ANSI_CHARSET;
    EnumFontFamiliesExW(
        screen, &query,
        [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM out) -> int {
            auto* list = reinterpret_cast<std::vector<std::wstring>*>(out);
            // Names that begin with @ are the variants for vertical writing and are left out.
            if ((type & TRUETYPE_FONTTYPE) && lf->lfFaceName[0] != L'@') list->push_back(lf->lfFaceName);
            return 1;
        },
        reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, screen);
    // Sorting has to come first, because unique removes only neighbouring duplicates. It also puts
    // the highest name last, which the font test picks.
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    return faces;
}

TEST_F(DialogCommonReal, ColourAndFontDialogsReturnTheirChoice) {
    {
        DialogDriver driver([](HWND dialog) { SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); });
        // OK is pressed without touching anything, so getting the same colour back shows that the
        // dialog started on it.
        EXPECT_EQ(fw::ShowColorDialog(nullptr, RGB(10, 20, 30)), std::optional<COLORREF>(RGB(10, 20, 30)));
    }
    {
        // Which fonts exist depends on the machine. The last face by code point
        // is rarely the one the dialog would fall back to, so getting it back
        // shows that the dialog started on the face it was given.
        const std::vector<std::wstring> faces = WesternTrueTypeFaces();
        if (faces.empty()) GTEST_SKIP() << "no TrueType font with a Western character set is installed";
        const std::wstring face = faces.back();
        // LF_FACESIZE includes the terminating zero, so a name may have at most 31 characters. The
        // check has to come before wcscpy, which does not look at the size.
        ASSERT_LT(face.size(), static_cast<size_t>(LF_FACESIZE));
        LOGFONTW lf{};
        lf.lfHeight = -13;
        lf.lfCharSet = ANSI_CHARSET;
        wcscpy(lf.lfFaceName, face.c_str());
        DialogDriver driver([](HWND dialog) { SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); });
        const std::optional<LOGFONTW> got = fw::ShowFontDialog(nullptr, lf);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(std::wstring(got->lfFaceName), face);
    }
}

TEST_F(DialogCommonReal, TaskDialog) {
    if (!korvtest::HasCommonControls6()) GTEST_SKIP() << "task dialogs need the common controls 6 manifest";
    fw::TaskDialogOptions o;
    o.title = L"Korvala";
    o.mainInstruction = L"Replace the file?";
    o.buttons = {{1001, L"Keep both"}, {1002, L"Replace"}};
    o.radioButtons = {{2001, L"This time"}, {2002, L"Always"}};
    // Differs from the 2002 that the driver clicks, so the result cannot be just the default
    // handed back.
    o.defaultRadioButton = 2001;
    o.verificationText = L"Do not ask again";
    // WM_CLOSE does not close a task dialog: its buttons are clicked by message.
    DialogDriver driver([](HWND dialog) {
        SendMessageW(dialog, TDM_CLICK_RADIO_BUTTON, 2002, 0);
        // The first value sets the check mark, the second would move the focus to it.
        SendMessageW(dialog, TDM_CLICK_VERIFICATION, TRUE, FALSE);
        // Has to come last, since this click closes the dialog and ends the modal call.
        SendMessageW(dialog, TDM_CLICK_BUTTON, 1002, 0);
    });
    const fw::TaskDialogResult r = fw::ShowTaskDialog(nullptr, o);
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.button, 1002);
    EXPECT_EQ(r.radioButton, 2002);
    EXPECT_TRUE(r.verificationChecked);
}

}  // namespace
