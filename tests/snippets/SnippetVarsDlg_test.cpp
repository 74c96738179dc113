// The snippet variables dialog from its template, answered through the
// dialog seam: its rows, sizes, tab order, ids and answers.
#include "snippets/SnippetVarsDlg.h"

#include "SnippetTestSupport.h"
#include "core/Texts.h"
#include "fw/DialogSeam.h"
#include "fw/WindowText.h"
#include "support/DialogDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using korv::CSnippetVarsDlg;
using korv::kSnippetVarInputFirstId;
using korv::SnippetVariable;

using korvtest::Click;

std::wstring ClassOf(HWND w) {
    wchar_t name[64] = {};
    GetClassNameW(w, name, 64);
    return name;
}

// A rectangle is two points, so a count of 2 maps both corners from the screen (null) to the
// dialog's client area.
RECT RectIn(HWND dialog, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

struct DialogRun {
    INT_PTR result = 0;
    std::map<std::wstring, std::wstring> answers;
};

// `act` gets the dialog's window while Run() is under way, so checks on controls belong there. The
// seam is set up before the dialog runs and lasts until after it. An `act` that does not close the
// dialog still lets Run() return, with IDCANCEL.
DialogRun RunDialog(std::vector<SnippetVariable> variables, const std::function<void(HWND)>& act, HWND owner) {
    fw::DialogSeam::Handlers handlers;
    handlers.modal = act;
    fw::DialogSeam seam(handlers);
    CSnippetVarsDlg dialog(std::move(variables), owner);
    DialogRun r;
    r.result = dialog.Run();
    r.answers = dialog.Answers();
    return r;
}

SnippetVariable Var(const std::wstring& name, const std::wstring& def = L"", std::vector<std::wstring> choices = {},
                    bool multi = false) {
    return SnippetVariable{name, def, std::move(choices), multi};
}

class SnippetVarsDialog : public ::testing::Test {
protected:
    // Each test gets an owner window of its own; if it cannot be created, the test body does not
    // run.
    void SetUp() override { ASSERT_TRUE(owner.Create()); }
    snippettest::OwnerWindow owner;
};

TEST_F(SnippetVarsDialog, TextsInBothLanguages) {
    for (const wchar_t* language : {L"de", L"en"}) {
        korv::SetUiLanguage(language);
        std::wstring caption, hint, ok, cancel, label;
        RunDialog(
            {Var(L"Name & Ort")},
            [&](HWND d) {
                caption = fw::WindowText(d);
                hint = fw::WindowText(GetDlgItem(d, korv::kSnippetVarsHintId));
                ok = fw::WindowText(GetDlgItem(d, IDOK));
                cancel = fw::WindowText(GetDlgItem(d, IDCANCEL));
                // The row's label is found as the static control that is not the hint. With one
                // variable there is just one, so the loop cannot pick a wrong row.
                for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                    if (ClassOf(c) == L"Static" && GetDlgCtrlID(c) != korv::kSnippetVarsHintId)
                        label = fw::WindowText(c);
            },
            owner.Hwnd());
        EXPECT_EQ(caption, korv::Tr(349));
        EXPECT_EQ(hint, korv::Tr(350));
        EXPECT_EQ(ok, korv::Tr(11));
        EXPECT_EQ(cancel, korv::Tr(12));
        // The ampersand must come through as it is, neither doubled nor dropped.
        EXPECT_EQ(label, L"Name & Ort");
    }
    // The language outlives the test, so the loop's last one, English, must not leak into the
    // tests that follow.
    korv::SetUiLanguage(L"de");
}

TEST_F(SnippetVarsDialog, ChoicesAreADropDownListPreselectedOnTheDefault) {
    int count = 0;
    std::wstring selected;
    const DialogRun r = RunDialog(
        {Var(L"Anrede", L"Herr", {L"Herr", L"Frau"}), Var(L"Farbe", L"rot", {L"rot", L"gr\u00fcn", L"rot"})},
        [&](HWND d) {
            HWND box = GetDlgItem(d, kSnippetVarInputFirstId);
            EXPECT_EQ(ClassOf(box), L"ComboBox");
            // The low two bits hold the combo box kind: simple is 1, drop-down 2 and drop-down
            // list 3, so testing a single bit would not tell them apart.
            EXPECT_TRUE((GetWindowLongW(box, GWL_STYLE) & 3) == CBS_DROPDOWNLIST);
            count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
            selected = fw::WindowText(box);
            // The last of equal choices is the one selected.
            EXPECT_EQ(SendMessageW(GetDlgItem(d, kSnippetVarInputFirstId + 1), CB_GETCURSEL, 0, 0), 2);
            // The first row's input has the focus from the start, without a click or Tab.
            EXPECT_EQ(GetFocus(), box);
            Click(d, IDOK);
        },
        owner.Hwnd());
    EXPECT_EQ(r.result, IDOK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(selected, L"Herr");
    // The answers are keyed by the variable's name in lower case: "Anrede" is found under
    // "anrede".
    EXPECT_EQ(r.answers, (std::map<std::wstring, std::wstring>{{L"anrede", L"Herr"}, {L"farbe", L"rot"}}));
}

TEST_F(SnippetVarsDialog, MultiLineFieldsShowLinesAndAnswerWithLineFeeds) {
    int lines = 0;
    std::wstring shown;
    // The default goes in with a bare line feed and a stray carriage return at its end. The edit
    // must show CR LF between the two lines and no third, empty line.
    const DialogRun r = RunDialog(
        {Var(L"Notiz", L"eins\nzwei\r", {}, true), Var(L"Name", L"Eva")},
        [&](HWND d) {
            HWND edit = GetDlgItem(d, kSnippetVarInputFirstId);
            EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_MULTILINE);
            EXPECT_FALSE(GetWindowLongW(GetDlgItem(d, kSnippetVarInputFirstId + 1), GWL_STYLE) & ES_MULTILINE);
            lines = static_cast<int>(SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
            shown = fw::WindowText(edit);
            SetWindowTextW(edit, L"a\r\nb\r\nc");
            Click(d, IDOK);
        },
        owner.Hwnd());
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(shown, L"eins\r\nzwei");
    // On the way back each CR LF becomes a single line feed, so "a\r\nb\r\nc" is answered as
    // "a\nb\nc".
    EXPECT_EQ(r.answers.at(L"notiz"), L"a\nb\nc");
    EXPECT_EQ(r.answers.at(L"name"), L"Eva");
}

TEST_F(SnippetVarsDialog, TenRowsGrowTheDialogAndTheButtonsStayBelowThem) {
    // Opens a dialog with the given number of rows and reports its measures in client coordinates,
    // so that two sizes can be compared wherever the windows stood.
    auto measure = [&](size_t rows, int& height, int& lastBottom, int& okTop, HWND& afterLast) {
        std::vector<SnippetVariable> vars;
        for (size_t i = 0; i < rows; ++i)
            vars.push_back(Var(L"V" + std::to_wstring(i)));
        RunDialog(
            vars,
            [&](HWND d) {
                RECT client{};
                GetClientRect(d, &client);
                height = client.bottom;
                // Inputs are numbered upwards from the first id, so the last of 10 rows has the
                // first id plus 9.
                lastBottom = RectIn(d, GetDlgItem(d, kSnippetVarInputFirstId + static_cast<int>(rows) - 1)).bottom;
                okTop = RectIn(d, GetDlgItem(d, IDOK)).top;
                afterLast =
                    GetNextDlgTabItem(d, GetDlgItem(d, kSnippetVarInputFirstId + static_cast<int>(rows) - 1), FALSE);
                EXPECT_LT(RectIn(d, GetDlgItem(d, IDOK)).right, RectIn(d, GetDlgItem(d, IDCANCEL)).left);
                EXPECT_EQ(GetNextDlgTabItem(d, GetDlgItem(d, IDOK), FALSE), GetDlgItem(d, IDCANCEL));
                // From here on the handle only serves as a flag: not null means that Tab leads
                // from the last input to OK. The window itself is gone once the dialog has closed.
                afterLast = afterLast == GetDlgItem(d, IDOK) ? afterLast : nullptr;
            },
            owner.Hwnd());
    };
    int h1 = 0, last1 = 0, ok1 = 0, h10 = 0, last10 = 0, ok10 = 0;
    HWND tab1 = nullptr, tab10 = nullptr;
    measure(1, h1, last1, ok1, tab1);
    measure(10, h10, last10, ok10, tab10);
    EXPECT_GT(h10, h1);
    EXPECT_GT(ok1, last1);
    EXPECT_GT(ok10, last10);
    EXPECT_GT(last10, last1);
    EXPECT_TRUE(tab1) << "the tab order runs through the rows, then to OK";
    EXPECT_TRUE(tab10);
}

// From the 101st row on numbered labels would take the inputs' numbers.
TEST_F(SnippetVarsDialog, EveryInputKeepsItsOwnIdBeyondAHundredRows) {
    // The default "w" plus the index marks each row, so a mixed-up id shows as the wrong text.
    std::vector<SnippetVariable> vars;
    for (int i = 0; i < 130; ++i)
        vars.push_back(Var(L"V" + std::to_wstring(i), L"w" + std::to_wstring(i)));
    const DialogRun r = RunDialog(
        vars,
        [&](HWND d) {
            std::set<int> ids;
            for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                const int id = GetDlgCtrlID(c);
                if (ClassOf(c) == L"Edit") {
                    // insert() reports false for an id that is already in the set, so two inputs
                    // sharing a number fail here.
                    EXPECT_TRUE(ids.insert(id).second) << id;
                } else if (id >= kSnippetVarInputFirstId) {
                    // GetDlgItem returns the first child with an id, so a label numbered in this
                    // range could be found in place of an input.
                    ADD_FAILURE() << "a label with id " << id;
                }
            }
            EXPECT_EQ(ids.size(), 130u);
            // With ids counted from 2000, 2100 is the row with index 100, the 101st, whose default
            // is "w100". By the same count, 2105 below changes the answer for "v105" alone.
            HWND at2100 = GetDlgItem(d, 2100);
            EXPECT_EQ(ClassOf(at2100), L"Edit");
            EXPECT_EQ(fw::WindowText(at2100), L"w100");
            SetWindowTextW(GetDlgItem(d, 2105), L"neu");
            Click(d, IDOK);
        },
        owner.Hwnd());
    ASSERT_EQ(r.result, IDOK);
    // Stops before the loop when answers are missing, since at() throws for a name that is not
    // there.
    ASSERT_EQ(r.answers.size(), 130u);
    for (int i = 0; i < 130; ++i)
        EXPECT_EQ(r.answers.at(L"v" + std::to_wstring(i)), i == 105 ? L"neu" : L"w" + std::to_wstring(i)) << i;
}

TEST_F(SnippetVarsDialog, CancelLeavesTheAnswersEmpty) {
    // Three ways to leave without OK: Cancel after typing, closing the window, and doing nothing
    // at all. The typed "x" shows that input already made is dropped too.
    for (auto act :
         std::vector<std::function<void(HWND)>>{[](HWND d) {
                                                    SetWindowTextW(GetDlgItem(d, kSnippetVarInputFirstId), L"x");
                                                    Click(d, IDCANCEL);
                                                },
                                                [](HWND d) { SendMessageW(d, WM_CLOSE, 0, 0); }, [](HWND) {}}) {
        const DialogRun r = RunDialog({Var(L"Name")}, act, owner.Hwnd());
        EXPECT_EQ(r.result, IDCANCEL);
        EXPECT_TRUE(r.answers.empty());
    }
}

// Insertion mostly starts while another program has the foreground.
TEST_F(SnippetVarsDialog, ComesToTheFrontOverAnotherProgram) {
    snippettest::TargetProgram other;
    ASSERT_TRUE(other.Start());
    // The other program must really be in front first; otherwise the dialog could have the
    // foreground without having taken it.
    ASSERT_TRUE(other.Activate());
    HWND foreground = nullptr;
    bool topmost = false;
    HWND dialog = nullptr;
    RunDialog(
        {Var(L"Name")},
        [&](HWND d) {
            dialog = d;
            // Read while the dialog is open: once it has closed, its style is gone and the
            // foreground has moved on.
            foreground = GetForegroundWindow();
            topmost = (GetWindowLongW(d, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        },
        owner.Hwnd());
    EXPECT_EQ(foreground, dialog);
    EXPECT_TRUE(topmost);
}

}  // namespace
