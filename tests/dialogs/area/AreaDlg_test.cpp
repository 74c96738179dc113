// The area settings dialog from its template with the user played through the
// dialog seam: tabs per kind, every field it edits, the colours as the record
// keeps them, the contrast warning, and a stand-in Content page.
#include "dialogs/area/AreaDlg.h"

#include "core/Looks.h"
#include "core/Texts.h"
#include "fw/DialogSeam.h"
#include "fw/DialogTestTemplate.h"
#include "fw/FormatText.h"
#include "support/DialogDriver.h"
#include "support/MessagePump.h"
#include "PageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using korv::AreaCfg;
using korv::CAreaDlg;
using korvtest::Checked;
using korvtest::Click;
using korvtest::Enabled;
using korvtest::ItemTextOf;
using korvtest::Shown;

// The default kind "items" is the one without a Content tab. Colour, tint and image stay unset,
// which the tests rely on when they expect the reset and remove buttons to be disabled.
AreaCfg Record(const wchar_t* kind = L"items") {
    AreaCfg a;
    a.id = L"area-7";
    a.title = L"Projekte";
    a.kind = kind;
    a.layout = L"standard";
    return a;
}

std::vector<std::wstring> TabNames(HWND dialog) {
    HWND tabs = GetDlgItem(dialog, korv::kAreaTabsId);
    std::vector<std::wstring> names;
    const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        names.push_back(korvtest::TabText(tabs, i));
    return names;
}

using pagetest::SelectedTab;

// The user picks a tab: the control changes and tells its dialog.
void PickTab(HWND dialog, int tab) { pagetest::PickTab(dialog, korv::kAreaTabsId, tab); }

using pagetest::Entry;
using pagetest::PickEntry;

// The index doubles as the entry number in the layout box, because the box lists the layouts in
// the order of LayoutByIndex. An unknown id gives -1.
int LayoutIndex(const wchar_t* id) {
    for (unsigned i = 0; i < korv::LayoutCount(); ++i)
        if (std::wstring(korv::LayoutByIndex(i).id) == id) return static_cast<int>(i);
    return -1;
}

// The contrast note and the suggestion button also live on this tab but are left out, since their
// visibility depends on the colours as well. With them in the list the group would look partly
// shown.
constexpr int kAppearance[] = {korv::kAreaLayoutLabelId,   korv::kAreaLayoutId,     korv::kAreaColorId,
                               korv::kAreaResetColorId,    korv::kAreaBackgroundId, korv::kAreaRemoveBackgroundId,
                               korv::kAreaBackgroundPathId};
constexpr int kItemsOnly[] = {korv::kAreaIconSizeLabelId, korv::kAreaIconSizeId, korv::kAreaTintId,
                              korv::kAreaRemoveTintId};
constexpr int kBehavior[] = {korv::kAreaOnTopId, korv::kAreaCollapseId, korv::kAreaAllConfigsId,
                             korv::kAreaAllConfigsHintId, korv::kAreaBehaviorHintId};

// Counts the visible controls, so that the caller can tell none, some and all apart.
template <size_t N>
int ShownOf(HWND dialog, const int (&ids)[N]) {
    int shown = 0;
    for (int id : ids)
        shown += Shown(dialog, id) ? 1 : 0;
    return shown;
}

// Which groups the dialog shows: each entirely or not at all.
struct Groups {
    bool appearance = false;
    bool itemsOnly = false;
    bool behavior = false;
    // Set when some group shows at least one control but not all of them, which means a tab switch
    // missed a control.
    bool partly = false;
};

Groups ReadGroups(HWND dialog) {
    Groups g;
    const int a = ShownOf(dialog, kAppearance);
    const int i = ShownOf(dialog, kItemsOnly);
    const int b = ShownOf(dialog, kBehavior);
    // Compares the count with the size of the list. For the seven appearance ids, 7 means shown, 0
    // means hidden, and 3 would leave appearance false and set partly.
    g.appearance = a == static_cast<int>(std::size(kAppearance));
    g.itemsOnly = i == static_cast<int>(std::size(kItemsOnly));
    g.behavior = b == static_cast<int>(std::size(kBehavior));
    g.partly = (a != 0 && !g.appearance) || (i != 0 && !g.itemsOnly) || (b != 0 && !g.behavior);
    return g;
}

// The button commands that reach a dialog, recorded by a subclass for its
// lifetime; the notifications of its controls are left out.
class CommandRecorder {
public:
    // The window keeps a raw pointer to this object, so the recorder has to outlive the window;
    // the test that uses it declares the owner outside the dialog run.
    explicit CommandRecorder(HWND dialog) { SetWindowSubclass(dialog, &Proc, 1, reinterpret_cast<DWORD_PTR>(this)); }
    std::vector<int> ids;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
        // BN_CLICKED is 0, so a command made by the dialog manager for Enter or Escape is recorded
        // as well as a real click. Notifications such as EN_CHANGE have another high word and are
        // skipped.
        if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED)
            reinterpret_cast<CommandRecorder*>(self)->ids.push_back(LOWORD(wp));
        // WM_NCDESTROY is the last message a window gets, so the subclass must be taken off here.
        // The message is still passed on afterwards.
        if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &Proc, 1);
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
};

class AreaDialog : public ::testing::Test {
protected:
    // German is set for each test because other tests switch the language, and the expected texts
    // come from Tr in the language current at that moment.
    void SetUp() override {
        korvtest::EnsureGuiEnvironment();
        korv::SetUiLanguage(L"de");
    }

    // Runs the dialog on `record` with `act` as the user; the answers of the
    // colour and file dialogs come from `colors` and `files`.
    INT_PTR RunDialog(AreaCfg& record, const std::function<void(HWND)>& act,
                      korv::ContentPageFactory pages = korv::CreateContentPage) {
        fw::DialogSeam::Handlers answer;
        answer.modal = act;
        // Notes the colour the picker was opened with and hands out the prepared answers in order.
        // An empty list means that the user cancelled.
        answer.color = [this](HWND, COLORREF initial) -> std::optional<COLORREF> {
            colorStarts.push_back(initial);
            if (colors.empty()) return std::nullopt;
            const COLORREF c = colors.front();
            colors.erase(colors.begin());
            return c;
        };
        // Returns the same list for each call and does not use it up, so a test may choose the
        // image twice. The options are kept for checking after the run.
        answer.openFile = [this](HWND, const fw::FileDialogOptions& options) {
            fileFilter = options.filter;
            fileMustExist = options.fileMustExist;
            return files;
        };
        fw::DialogSeam seam(answer);
        CAreaDlg dialog(record, L"", nullptr, std::move(pages));
        // Lets act reach the dialog object itself, for example for SuggestedColor. The pointer is
        // cleared after the run because the dialog is a local of this function.
        dlg = &dialog;
        const INT_PTR result = dialog.Run();
        dlg = nullptr;
        return result;
    }

    // Answers for the colour picker, used up from the front: a test needs one per click that is to
    // succeed.
    std::vector<COLORREF> colors;
    std::vector<COLORREF> colorStarts;
    std::vector<std::wstring> files;
    std::wstring fileFilter;
    bool fileMustExist = false;
    CAreaDlg* dlg = nullptr;
};

TEST_F(AreaDialog, FileAreasHaveAppearanceAndBehaviorAndEveryOtherKindAContentTabFirst) {
    struct Case {
        const wchar_t* kind;
        bool content;
    };
    for (const Case& c : {Case{L"items", false}, Case{L"clock", true}, Case{L"notes", true}, Case{L"rss", true},
                          Case{L"agenda", true}, Case{L"mirror", true}, Case{L"snippets", true}, Case{L"sysinfo", true},
                          Case{L"windows", true}, Case{L"desktops", true}}) {
        AreaCfg record = Record(c.kind);
        std::vector<std::wstring> tabs;
        std::vector<Groups> perTab;
        int firstTab = -1;
        // The opening state is read before any tab is picked and becomes perTab[0]; the loop
        // therefore starts at tab 1. Cancel ends the run, so the record plays no part afterwards.
        RunDialog(record, [&](HWND dialog) {
            tabs = TabNames(dialog);
            firstTab = SelectedTab(dialog);
            perTab.push_back(ReadGroups(dialog));
            for (int t = 1; t < static_cast<int>(tabs.size()); ++t) {
                PickTab(dialog, t);
                perTab.push_back(ReadGroups(dialog));
            }
            Click(dialog, IDCANCEL);
        });
        const bool items = !c.content;
        if (c.content) {
            EXPECT_EQ(tabs, (std::vector<std::wstring>{korv::Tr(215), korv::Tr(192), korv::Tr(216)})) << c.kind;
        } else {
            EXPECT_EQ(tabs, (std::vector<std::wstring>{korv::Tr(192), korv::Tr(216)})) << c.kind;
        }
        EXPECT_EQ(firstTab, 0) << c.kind;
        // For "clock" the Appearance tab has index 1 and Behavior index 2, so tab 0 must show
        // neither group. For "items" they are 0 and 1.
        const size_t appearance = c.content ? 1 : 0;
        ASSERT_EQ(perTab.size(), tabs.size());
        for (size_t t = 0; t < perTab.size(); ++t) {
            EXPECT_EQ(perTab[t].appearance, t == appearance) << c.kind << " tab " << t;
            EXPECT_FALSE(perTab[t].partly) << c.kind << " tab " << t;
            // The icon size and tint controls must be hidden on the Appearance tab of other kinds,
            // not just on the other tabs.
            EXPECT_EQ(perTab[t].itemsOnly, items && t == appearance) << c.kind << " tab " << t;
            EXPECT_EQ(perTab[t].behavior, t == appearance + 1) << c.kind << " tab " << t;
        }
    }
}

TEST_F(AreaDialog, OpensWithTheRecordsValuesAndItsTexts) {
    AreaCfg record = Record();
    record.layout = L"ocean";
    record.iconSize = L"large";
    record.onTop = true;
    record.allConfigs = true;
    // The ampersand would be a mnemonic prefix in a label, so reading it back shows that the path
    // is set as it is, without doubling.
    record.bgImage = L"C:\\Bilder\\Wald & Wiese.png";
    RunDialog(record, [&](HWND dialog) {
        EXPECT_EQ(korvtest::TextOf(dialog), fw::FormatText(korv::Tr(214), {L"Projekte"}));
        EXPECT_EQ(ItemTextOf(dialog, korv::kAreaNameLabelId), korv::Tr(217));
        EXPECT_EQ(ItemTextOf(dialog, korv::kAreaNameId), L"Projekte");
        EXPECT_EQ(ItemTextOf(dialog, IDOK), korv::Tr(11));
        EXPECT_EQ(ItemTextOf(dialog, IDCANCEL), korv::Tr(12));
        HWND layouts = GetDlgItem(dialog, korv::kAreaLayoutId);
        ASSERT_EQ(SendMessageW(layouts, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(korv::LayoutCount()));
        for (unsigned i = 0; i < korv::LayoutCount(); ++i) {
            // CB_GETLBTEXT takes no buffer size, so a layout name has to fit into 63 characters
            // and the terminator.
            wchar_t name[64] = {};
            SendMessageW(layouts, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name));
            EXPECT_EQ(std::wstring(name), korv::LayoutByIndex(i).DisplayName());
        }
        EXPECT_EQ(Entry(dialog, korv::kAreaLayoutId), LayoutIndex(L"ocean"));
        // The entries run small, medium, large, so "large" is entry 2.
        EXPECT_EQ(Entry(dialog, korv::kAreaIconSizeId), 2);
        EXPECT_EQ(ItemTextOf(dialog, korv::kAreaBackgroundPathId), L"C:\\Bilder\\Wald & Wiese.png");
        // A remove or reset button is enabled when there is something to take away: the record has
        // an image but neither a colour nor a tint.
        EXPECT_TRUE(Enabled(dialog, korv::kAreaRemoveBackgroundId));
        EXPECT_FALSE(Enabled(dialog, korv::kAreaResetColorId));
        EXPECT_FALSE(Enabled(dialog, korv::kAreaRemoveTintId));
        EXPECT_TRUE(Checked(dialog, korv::kAreaOnTopId));
        EXPECT_FALSE(Checked(dialog, korv::kAreaCollapseId));
        EXPECT_TRUE(Checked(dialog, korv::kAreaAllConfigsId));
        EXPECT_EQ(ItemTextOf(dialog, korv::kAreaBehaviorHintId), korv::Tr(220));
        EXPECT_EQ(ItemTextOf(dialog, korv::kAreaAllConfigsHintId), korv::Tr(928));
        EXPECT_EQ(ItemTextOf(dialog, korv::kAreaColorId), korv::Tr(20));
        EXPECT_EQ(ItemTextOf(dialog, korv::kAreaTintId), korv::Tr(21));
        Click(dialog, IDCANCEL);
    });
}

TEST_F(AreaDialog, OkStoresEveryFieldAndCancelReportsThatNothingIsToBeTaken) {
    struct Case {
        int iconEntry;
        const wchar_t* iconSize;
        bool onTop, collapse, allConfigs;
    };
    // Over the three cases each checkbox is stored both as set and as cleared, so a field that is
    // not written, or is mixed up with another, shows.
    for (const Case& c : {Case{0, L"small", true, false, true}, Case{1, L"medium", false, true, false},
                          Case{2, L"large", true, true, true}}) {
        AreaCfg record = Record();
        record.iconSize = L"medium";
        const INT_PTR result = RunDialog(record, [&](HWND dialog) {
            // Blanks and tabs around the name are trimmed before it is stored.
            SetDlgItemTextW(dialog, korv::kAreaNameId, L"  Neue Projekte \t");
            PickEntry(dialog, korv::kAreaLayoutId, LayoutIndex(L"forest"));
            PickEntry(dialog, korv::kAreaIconSizeId, c.iconEntry);
            korvtest::Check(dialog, korv::kAreaOnTopId, c.onTop);
            korvtest::Check(dialog, korv::kAreaCollapseId, c.collapse);
            korvtest::Check(dialog, korv::kAreaAllConfigsId, c.allConfigs);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(record.title, L"Neue Projekte");
        EXPECT_EQ(record.layout, L"forest");
        EXPECT_EQ(record.iconSize, c.iconSize);
        EXPECT_EQ(record.onTop, c.onTop);
        EXPECT_EQ(record.collapseOnStart, c.collapse);
        EXPECT_EQ(record.allConfigs, c.allConfigs);
    }

    AreaCfg record = Record();
    const INT_PTR result = RunDialog(record, [&](HWND dialog) {
        SetDlgItemTextW(dialog, korv::kAreaNameId, L"Anders");
        korvtest::Check(dialog, korv::kAreaOnTopId, true);
        // Cancel arrives here as the bare command, without a button behind it. The edits made
        // before it must not reach the record.
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(record.title, L"Projekte");
    EXPECT_FALSE(record.onTop);
    AreaCfg kept = Record();
    fw::DialogSeam::Handlers cancel;
    cancel.modal = [](HWND dialog) { Click(dialog, IDCANCEL); };
    fw::DialogSeam seam(cancel);
    // The wrapper turns the dialog result into a bool, true meaning that the record was changed
    // and should be taken over.
    EXPECT_FALSE(korv::areadlg::RunAreaSettingsDlg(kept, nullptr, L""));
    fw::DialogSeam::Handlers ok;
    ok.modal = [](HWND dialog) {
        SetDlgItemTextW(dialog, korv::kAreaNameId, L"Übernommen");
        Click(dialog, IDOK);
    };
    // Created while the first seam is still alive, so the newer handlers have to answer this
    // second run.
    fw::DialogSeam okSeam(ok);
    EXPECT_TRUE(korv::areadlg::RunAreaSettingsDlg(kept, nullptr, L""));
    EXPECT_EQ(kept.title, L"Übernommen");
}

TEST_F(AreaDialog, AnEmptyOrUnchangedNameKeepsTheTitle) {
    struct Case {
        const wchar_t* typed;
        const wchar_t* pageTitle;  // what the page names the area, null for nothing
        const wchar_t* title;
    };
    // The typed name wins if, once trimmed, it is not empty and differs from the title the dialog
    // opened with. Otherwise the title stays as the page left it: " Projekte " counts as
    // unchanged, so "Vom Feed" stands.
    const Case cases[] = {
        {L"", nullptr, L"Projekte"},
        {L"  \t ", nullptr, L"Projekte"},
        {L"", L"Vom Feed", L"Vom Feed"},
        {L"Projekte", L"Vom Feed", L"Vom Feed"},
        {L" Projekte ", L"Vom Feed", L"Vom Feed"},
        {L"Meine Nachrichten", L"Vom Feed", L"Meine Nachrichten"},
    };
    for (const Case& c : cases) {
        AreaCfg record = Record(L"rss");
        // A page that names the area, as the news page does from its feed.
        const auto page = [&c](AreaCfg& r, const std::wstring&) {
            // The page member stays empty: a factory may supply just an apply function, and the
            // dialog must cope without a child window.
            korv::ContentPage p;
            // Runs on OK and writes the title straight into the record. It has to happen before
            // the dialog decides about the name box, or "Vom Feed" would overwrite "Meine
            // Nachrichten" in the last case.
            p.apply = [&r, &c] {
                if (c.pageTitle) r.title = c.pageTitle;
                return true;
            };
            return p;
        };
        RunDialog(
            record,
            [&](HWND dialog) {
                SetDlgItemTextW(dialog, korv::kAreaNameId, c.typed);
                Click(dialog, IDOK);
            },
            page);
        EXPECT_EQ(record.title, c.title) << c.typed;
    }
}

TEST_F(AreaDialog, OtherKindsNeverGetAnIconSizeAndIgnoreTheTintInTheCheck) {
    AreaCfg record = Record(L"clock");
    record.iconSize = L"large";
    record.tint = 0x303031;  // barely differs from the body
    // Starts as true, so the final check fails if the dialog never gets as far as reading the
    // state.
    bool warning = true;
    RunDialog(record, [&](HWND dialog) {
        // Tab 1 is Appearance here, because this kind has a Content tab in front. The note is
        // shown on no other tab, so reading it on tab 0 would prove nothing.
        PickTab(dialog, 1);
        warning = Shown(dialog, korv::kAreaContrastId);
        Click(dialog, IDOK);
    });
    // The stored icon size is left as it was: OK does not write a field whose control the kind
    // does not show.
    EXPECT_EQ(record.iconSize, L"large");
    EXPECT_FALSE(warning);
}

TEST_F(AreaDialog, AnotherLayoutClearsTheColourAndTheInitialOneKeepsIt) {
    struct Case {
        std::vector<const wchar_t*> picks;
        const wchar_t* layout;
        uint32_t color;
    };
    // What counts is the layout at the time of OK, not the path to it. Going to "paper" and back
    // to "standard" keeps 0x445566, while ending on "paper" sets the colour to 0.
    for (const Case& c : {Case{{L"paper"}, L"paper", 0}, Case{{L"paper", L"standard"}, L"standard", 0x445566},
                          Case{{}, L"standard", 0x445566}}) {
        AreaCfg record = Record();
        record.color = 0x445566;
        RunDialog(record, [&](HWND dialog) {
            for (const wchar_t* pick : c.picks)
                PickEntry(dialog, korv::kAreaLayoutId, LayoutIndex(pick));
            Click(dialog, IDOK);
        });
        EXPECT_EQ(record.layout, c.layout);
        EXPECT_EQ(record.color, c.color);
    }

    // An unknown layout id is shown as entry 0 and stored as "standard" on OK. The colour is
    // dropped as with any other change of layout, although the user picked nothing.
    AreaCfg unknown = Record();
    unknown.layout = L"verschollen";
    unknown.color = 0x445566;
    int shown = -1;
    RunDialog(unknown, [&](HWND dialog) {
        shown = Entry(dialog, korv::kAreaLayoutId);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(unknown.layout, L"standard");
    EXPECT_EQ(unknown.color, 0u);
}

TEST_F(AreaDialog, ColoursAreStoredAsRgbWithBlackAndTintsNeverZero) {
    struct Case {
        int button;
        uint32_t before;
        COLORREF chosen;
        // The colour the picker opens with: the stored one, or a default when the record holds 0.
        COLORREF start;
        uint32_t color;
        uint32_t tint;
    };
    // A COLORREF has red in the lowest byte, the record has it in the highest: RGB(0x11, 0x22,
    // 0x33) is the number 0x332211 and is stored as 0x112233. As 0 means unset, black becomes
    // 0x010101 for a colour. A tint gets its lowest bit set, so 0x102030 becomes 0x102031 and
    // black 0x000001.
    const Case cases[] = {
        {korv::kAreaColorId, 0, RGB(0x11, 0x22, 0x33), RGB(0x3E, 0x46, 0x56), 0x112233, 0},
        {korv::kAreaColorId, 0xA0B0C0, RGB(0, 0, 0), RGB(0xA0, 0xB0, 0xC0), 0x010101, 0},
        {korv::kAreaTintId, 0, RGB(0x10, 0x20, 0x30), RGB(0xFF, 0xAA, 0x00), 0, 0x102031},
        {korv::kAreaTintId, 0x123457, RGB(0, 0, 0), RGB(0x12, 0x34, 0x57), 0, 0x000001},
    };
    for (const Case& c : cases) {
        AreaCfg record = Record();
        (c.button == korv::kAreaColorId ? record.color : record.tint) = c.before;
        colors = {c.chosen};
        // The cases share one fixture, so the starts of the previous run have to go.
        colorStarts.clear();
        bool resetEnabled = false;
        RunDialog(record, [&](HWND dialog) {
            Click(dialog, c.button);
            resetEnabled =
                Enabled(dialog, c.button == korv::kAreaColorId ? korv::kAreaResetColorId : korv::kAreaRemoveTintId);
            Click(dialog, IDOK);
        });
        // Also checks that one click opens the picker exactly once.
        EXPECT_EQ(colorStarts, (std::vector<COLORREF>{c.start}));
        EXPECT_EQ(record.color, c.color);
        EXPECT_EQ(record.tint, c.tint);
        EXPECT_TRUE(resetEnabled);
    }

    AreaCfg record = Record();
    record.color = 0x112233;
    record.tint = 0x445567;
    // Without a prepared answer the picker reports a cancel, and the colour has to survive that
    // until the reset button is pressed.
    colors.clear();
    RunDialog(record, [&](HWND dialog) {
        Click(dialog, korv::kAreaColorId);  // cancelled
        Click(dialog, korv::kAreaResetColorId);
        Click(dialog, korv::kAreaRemoveTintId);
        EXPECT_FALSE(Enabled(dialog, korv::kAreaResetColorId));
        EXPECT_FALSE(Enabled(dialog, korv::kAreaRemoveTintId));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(record.color, 0u);
    EXPECT_EQ(record.tint, 0u);
}

TEST_F(AreaDialog, TheBackgroundImageIsChosenAndRemoved) {
    AreaCfg record = Record();
    files = {L"C:\\Bilder\\berg.jpg"};
    std::wstring label;
    std::wstring emptyLabel;
    bool removable = false;
    // Chooses, removes and chooses again, so the stored path shows that a removal does not block a
    // later choice.
    RunDialog(record, [&](HWND dialog) {
        EXPECT_FALSE(Enabled(dialog, korv::kAreaRemoveBackgroundId));
        Click(dialog, korv::kAreaBackgroundId);
        label = ItemTextOf(dialog, korv::kAreaBackgroundPathId);
        removable = Enabled(dialog, korv::kAreaRemoveBackgroundId);
        Click(dialog, korv::kAreaRemoveBackgroundId);
        emptyLabel = ItemTextOf(dialog, korv::kAreaBackgroundPathId);
        Click(dialog, korv::kAreaBackgroundId);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(label, L"C:\\Bilder\\berg.jpg");
    EXPECT_TRUE(removable);
    // Without an image the label shows a text of its own instead of staying empty.
    EXPECT_EQ(emptyLabel, korv::Tr(219));
    EXPECT_EQ(record.bgImage, L"C:\\Bilder\\berg.jpg");
    EXPECT_EQ(fileFilter, korv::Tr(180));
    EXPECT_TRUE(fileMustExist);
}

TEST(FormatContrastRatio, OneDecimalWithTheLanguagesSeparator) {
    korv::SetUiLanguage(L"en");
    // Rounded, not cut: 4.17 gives 4.2, and a whole number keeps its ".0". The separator follows
    // the language set at the time of the call.
    EXPECT_EQ(korv::FormatContrastRatio(4.17), L"4.2");
    EXPECT_EQ(korv::FormatContrastRatio(21.0), L"21.0");
    korv::SetUiLanguage(L"de");
    EXPECT_EQ(korv::FormatContrastRatio(4.17), L"4,2");
    EXPECT_EQ(korv::FormatContrastRatio(1.04), L"1,0");
}

TEST_F(AreaDialog, TheContrastWarningFollowsColourLayoutTintAndImage) {
    // A grey whose text stays below 4.5 : 1.
    constexpr uint32_t kGrey = 0x747474;
    // The expected ratio and suggestion come from the same check that the dialog is meant to use,
    // so the test holds even if the formula or the layout colours change.
    const korv::ContrastReport greyReport = korv::CheckAreaContrast(L"standard", kGrey, 0);
    // These two conditions carry the test: if the grey became readable or had no suggestion, the
    // checks below would have nothing to show.
    ASSERT_FALSE(greyReport.textOk);
    ASSERT_NE(greyReport.suggestedColor, 0u);

    AreaCfg record = Record();
    record.color = kGrey;
    RunDialog(record, [&](HWND dialog) {
        EXPECT_EQ(ItemTextOf(dialog, korv::kAreaContrastId),
                  fw::FormatText(korv::Tr(579), {korv::FormatContrastRatio(greyReport.textRatio)}));
        EXPECT_TRUE(Shown(dialog, korv::kAreaContrastId));
        EXPECT_TRUE(Shown(dialog, korv::kAreaSuggestionId));
        EXPECT_EQ(ItemTextOf(dialog, korv::kAreaSuggestionId), korv::Tr(581));
        EXPECT_EQ(dlg->SuggestedColor(), greyReport.suggestedColor);
        // For a file area tab 1 is Behavior. The note has to vanish with its tab and return later,
        // although the colours did not change.
        PickTab(dialog, 1);
        EXPECT_FALSE(Shown(dialog, korv::kAreaContrastId)) << "only on the Appearance tab";
        EXPECT_FALSE(Shown(dialog, korv::kAreaSuggestionId));
        PickTab(dialog, 0);
        // Another layout: OK would drop the colour, so the check does already.
        PickEntry(dialog, korv::kAreaLayoutId, LayoutIndex(L"graphite"));
        EXPECT_FALSE(Shown(dialog, korv::kAreaContrastId));
        EXPECT_FALSE(Shown(dialog, korv::kAreaSuggestionId));
        // Back on the initial layout the grey counts again, and the warning with it, matching what
        // OK would store.
        PickEntry(dialog, korv::kAreaLayoutId, LayoutIndex(L"standard"));
        EXPECT_TRUE(Shown(dialog, korv::kAreaContrastId));
        // Takes the suggested colour over into the edited state and repeats the check at once, so
        // the note disappears before OK.
        Click(dialog, korv::kAreaSuggestionId);
        EXPECT_FALSE(Shown(dialog, korv::kAreaContrastId)) << "the suggested colour reads well";
        Click(dialog, IDOK);
    });
    EXPECT_EQ(record.color, greyReport.suggestedColor);

    // A tint that barely stands out from the body of the standard layout.
    AreaCfg tinted = Record();
    tinted.tint = 0x303031;
    // The colour 0 means that the layout's own body colour is used, so just the tint can fail
    // here.
    const korv::ContrastReport tintReport = korv::CheckAreaContrast(L"standard", 0, tinted.tint);
    ASSERT_FALSE(tintReport.tintOk);
    ASSERT_NE(tintReport.suggestedTint, 0u);
    RunDialog(tinted, [&](HWND dialog) {
        // A weak tint has its own message and its own button text, 580 and 582, where the colour
        // uses 579 and 581.
        EXPECT_EQ(ItemTextOf(dialog, korv::kAreaContrastId),
                  fw::FormatText(korv::Tr(580), {korv::FormatContrastRatio(tintReport.tintRatio)}));
        EXPECT_EQ(ItemTextOf(dialog, korv::kAreaSuggestionId), korv::Tr(582));
        EXPECT_TRUE(Shown(dialog, korv::kAreaSuggestionId));
        Click(dialog, korv::kAreaSuggestionId);
        Click(dialog, IDOK);
    });
    // A suggestion is stored by the same rule as a chosen tint: its lowest bit is set, so it can
    // never be 0, which means no tint.
    EXPECT_EQ(tinted.tint, tintReport.suggestedTint | 1);
    EXPECT_EQ(tinted.color, 0u);

    // Readable, with an image: the note that images are covered, nothing to suggest.
    AreaCfg pictured = Record();
    pictured.bgImage = L"C:\\Bilder\\see.png";
    RunDialog(pictured, [&](HWND dialog) {
        EXPECT_EQ(ItemTextOf(dialog, korv::kAreaContrastId), korv::Tr(583));
        EXPECT_TRUE(Shown(dialog, korv::kAreaContrastId));
        EXPECT_FALSE(Shown(dialog, korv::kAreaSuggestionId));
        // The note depends on the image alone here, so it must go as soon as the image is removed.
        Click(dialog, korv::kAreaRemoveBackgroundId);
        EXPECT_FALSE(Shown(dialog, korv::kAreaContrastId));
        Click(dialog, IDCANCEL);
    });
}

// A Content page as the kinds' pages are built: a child dialog with an edit
// and its own OK and Cancel, writing the edit into the record on apply.
class StandInPage : public korv::CAreaPage {
public:
    static constexpr int kEditId = 100;

    // Keeps a reference to the record, which therefore has to outlive the page.
    StandInPage(const DLGTEMPLATE* tmpl, AreaCfg& record)
        : CAreaPage(fw::DialogTemplate::FromMemory(tmpl)), m_record(record) {}

    // Counts the call before deciding, so refused attempts show up too. A refusal leaves the
    // record untouched; otherwise up to 255 characters of the edit are stored as the url.
    bool Apply() {
        ++applies;
        if (!accept) return false;
        wchar_t text[256] = {};
        GetDlgItemTextW(Hwnd(), kEditId, text, 256);
        m_record.url = text;
        return true;
    }

    bool accept = true;
    int applies = 0;

protected:
    // Fills the edit from the record, so applying an unedited page writes back the same url,
    // within the length that Apply reads.
    bool OnInitDialog() override {
        CAreaPage::OnInitDialog();
        SetDlgItemTextW(Hwnd(), kEditId, m_record.url.c_str());
        return true;
    }

private:
    AreaCfg& m_record;
};

class AreaDialogPage : public AreaDialog {
protected:
    // The page template brings its own OK and Cancel, as a page that could also run alone would.
    // The tests need them to check that they are hidden and that their commands are passed on.
    AreaDialogPage() {
        tmpl.Add(korvtest::kEditClass, StandInPage::kEditId, L"", ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, 10, 10, 200,
                 14)
            .Add(korvtest::kButtonClass, IDOK, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 40, 50, 14)
            .Add(korvtest::kButtonClass, IDCANCEL, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 70, 40, 50, 14);
    }

    korv::ContentPageFactory Pages() {
        return [this](AreaCfg& record, const std::wstring&) {
            auto made = std::make_unique<StandInPage>(tmpl.Data(), record);
            // A plain pointer for the test to look at. The page itself goes to the dialog with p,
            // so the pointer must not be used after the run.
            page = made.get();
            page->accept = accept;
            korv::ContentPage p;
            // Takes the raw pointer while made still owns the page; after the move below, made is
            // empty. The count is kept in the fixture as well, because the page's own counter is
            // gone once the dialog is destroyed.
            p.apply = [this, raw = made.get()] {
                ++applyCalls;
                return raw->Apply();
            };
            p.page = std::move(made);
            return p;
        };
    }

    korvtest::DialogTemplateBuilder tmpl{WS_CHILD | DS_CONTROL, 200, 80};
    StandInPage* page = nullptr;
    // Copied into the page when the factory runs. To change the answer while the dialog is open, a
    // test has to set page->accept instead.
    bool accept = true;
    int applyCalls = 0;
};

TEST_F(AreaDialogPage, ThePageFillsTheSpaceBelowTheTabsAndHidesItsOwnButtons) {
    AreaCfg record = Record(L"html");
    record.url = L"https://example.org/";
    RunDialog(
        record,
        [&](HWND dialog) {
            ASSERT_NE(page, nullptr);
            HWND p = page->Hwnd();
            EXPECT_EQ(GetParent(p), dialog);
            EXPECT_TRUE(IsWindowVisible(p));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, IDOK)));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, IDCANCEL)));
            // Holds two vertical distances in dialog units rather than a rectangle: 56 is the top
            // of the page and 9 the gap above the OK button. MapDialogRect turns both into pixels
            // for the dialog's font.
            RECT units{0, 56, 0, 9};
            MapDialogRect(dialog, &units);
            RECT client{};
            GetClientRect(dialog, &client);
            // Taken relative to the parent, so it can be compared with the dialog's client area
            // and the position of its OK button.
            const RECT at = korvtest::RectInParent(p);
            const RECT ok = korvtest::RectInParent(GetDlgItem(dialog, IDOK));
            EXPECT_EQ(at.left, 0);
            EXPECT_EQ(at.top, units.top);
            EXPECT_EQ(at.right, client.right);
            EXPECT_EQ(at.bottom, ok.top - units.bottom);
            PickTab(dialog, 1);
            // The page is hidden with its tab but not destroyed: the same window is visible again
            // when the tab returns.
            EXPECT_FALSE(IsWindowVisible(p));
            PickTab(dialog, 0);
            EXPECT_TRUE(IsWindowVisible(p));
            SetDlgItemTextW(p, StandInPage::kEditId, L"https://example.com/");
            Click(dialog, IDOK);
        },
        Pages());
    EXPECT_EQ(record.url, L"https://example.com/");
}

TEST_F(AreaDialogPage, ARefusingPageKeepsTheDialogOpenOnContentAndStoresNothingElse) {
    AreaCfg record = Record(L"html");
    accept = false;
    const INT_PTR result = RunDialog(
        record,
        [&](HWND dialog) {
            // Moves to Behavior first, so that the jump back to Content after the refusal can be
            // seen.
            PickTab(dialog, 2);
            korvtest::Check(dialog, korv::kAreaOnTopId, true);
            SetDlgItemTextW(dialog, korv::kAreaNameId, L"Anders");
            // OK asks the page before it stores the dialog's own fields. On a refusal the dialog
            // stays open, selects the Content tab and leaves the record as it was.
            Click(dialog, IDOK);
            EXPECT_TRUE(IsWindow(dialog));
            EXPECT_EQ(SelectedTab(dialog), 0);
            EXPECT_TRUE(IsWindowVisible(page->Hwnd()));
            EXPECT_FALSE(Shown(dialog, korv::kAreaOnTopId));
            EXPECT_EQ(page->applies, 1);
            EXPECT_FALSE(record.onTop);
            EXPECT_EQ(record.title, L"Projekte");
            // The second OK shows that the name and the checkbox set before the refusal were kept
            // in the controls and are stored now.
            page->accept = true;
            Click(dialog, IDOK);
        },
        Pages());
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(record.onTop);
    EXPECT_EQ(record.title, L"Anders");
}

TEST_F(AreaDialogPage, EnterAndEscapeInThePageActAsOkAndCancel) {
    struct Case {
        const char* what;
        UINT key;     // pressed in the page's edit, or 0
        int command;  // else the page's own button, as its dialog procedure gets it
        // The dialog result, which is also the one command the area dialog is expected to receive.
        INT_PTR result;
        int applies;
    };
    const Case cases[] = {
        {"Enter", VK_RETURN, 0, IDOK, 1},
        {"Escape", VK_ESCAPE, 0, IDCANCEL, 0},
        {"the page's OK", 0, IDOK, IDOK, 1},
        {"the page's Cancel", 0, IDCANCEL, IDCANCEL, 0},
    };
    for (const Case& c : cases) {
        applyCalls = 0;
        AreaCfg record = Record(L"html");
        // Declared outside the dialog run, because the recorder must outlive the window and its
        // list is read afterwards.
        std::unique_ptr<CommandRecorder> commands;
        const INT_PTR result = RunDialog(
            record,
            [&](HWND dialog) {
                commands = std::make_unique<CommandRecorder>(dialog);
                if (c.command) {
                    // Plays a click on the hidden button, whose command goes to the page as its
                    // parent. The page has to hand it on, since ending the area dialog is not its
                    // own business.
                    SendMessageW(page->Hwnd(), WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), 0);
                    return;
                }
                // The key is posted, not sent: the dialog's message loop turns Enter and Escape
                // into commands, and a sent message would go past that loop straight to the edit.
                HWND edit = GetDlgItem(page->Hwnd(), StandInPage::kEditId);
                SetFocus(edit);
                // Left to the dialog's own loop once this returns.
                PostMessageW(edit, WM_KEYDOWN, c.key, 0);
                PostMessageW(edit, WM_KEYUP, c.key, 0);
            },
            Pages());
        EXPECT_EQ(result, c.result) << c.what;
        // Compares the whole list, so a command that arrived twice, once from the page and once
        // from the dialog manager, would fail as well as a missing one.
        EXPECT_EQ(commands->ids, std::vector<int>{static_cast<int>(c.result)}) << c.what << ": reached the area dialog";
        // Enter and OK must apply the page exactly once, Escape and Cancel not at all.
        EXPECT_EQ(applyCalls, c.applies) << c.what;
    }
}

}  // namespace
