// Real areas as a reader sees them through the providers' COM interfaces, on
// the UI thread as UI Automation calls them: children by case, their names,
// bounds and patterns, hit tests, invoking and selecting, stale indices,
// deletion, and the focus event when the arrow keys move the focus.
#include "area/AreaOpenSupport.h"
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "core/Texts.h"
#include "fw/AccProviders.h"
#include "fw/FormatText.h"
#include "fw/UiaFunctions.h"
#include "support/AccTestClient.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace acctest;
using korvtest::TempDir;

// The object id as it may arrive in lParam: zero-extended on 64-bit.
constexpr LPARAM kRootIdZeroExtended = static_cast<LPARAM>(static_cast<DWORD>(acc::kUiaRootObjectId));

// The root provider of a real area, after the window made its holder on WM_GETOBJECT.
Fragment AreaRoot(CAreaWnd& area) {
    // The holder is null until the window has answered this message, so it has to be sent before
    // the holder is read. Tests also call AreaRoot for this effect alone and drop the result.
    SendMessageW(area.Hwnd(), WM_GETOBJECT, 0, kRootIdZeroExtended);
    return Root(area.AccHolder());
}

// Items whose files do not exist are enough for most tests and need no cleaning up. They show as
// missing: their name is wrapped in text 590 and they offer no Invoke pattern. With n = 0 the area
// is empty.
std::vector<std::wstring> Missing(int n) {
    std::vector<std::wstring> paths;
    for (int i = 0; i < n; ++i)
        paths.push_back(L"C:\\nowhere\\item" + std::to_wstring(i) + L".txt");
    return paths;
}

// The paths stay in the first tab, the active one; the second tab has none. The area then lists
// two tab children before its items, so five paths make seven children.
korv::AreaCfg TwoTabs(const std::vector<std::wstring>& paths) {
    korv::AreaCfg cfg = areatest::ItemsRecord(paths);
    korv::AreaTab second;
    second.title = L"Tab 2";
    cfg.tabs.push_back(second);
    return cfg;
}

// Providers report screen coordinates while ItemRect and BodyRect are in the area's client
// coordinates, so expected rectangles go through here before they are compared.
RECT ToScreen(HWND w, RECT r) {
    POINT a{r.left, r.top};
    POINT b{r.right, r.bottom};
    ClientToScreen(w, &a);
    ClientToScreen(w, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != 0; }

TEST(AreaAccessibility, WmGetObjectMakesTheHolderOnlyForTheRootObjectId) {
    auto area = areatest::MakeArea(areatest::ItemsRecord(Missing(2)));
    ASSERT_TRUE(area);
    // The other object ids are sent first, while there is no holder yet; after the root id had
    // made one, the null check below could not tell who made it.
    SendMessageW(area->Hwnd(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    SendMessageW(area->Hwnd(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_WINDOW));
    EXPECT_EQ(area->AccHolder(), nullptr) << "other object ids keep the standard handling";
    SendMessageW(area->Hwnd(), WM_GETOBJECT, 0, kRootIdZeroExtended);
    ASSERT_NE(area->AccHolder(), nullptr);
    acc::SourceRef* holder = area->AccHolder();
    // This time the id is sent without the DWORD cast, so the negative number arrives
    // sign-extended on 64-bit. Both forms have to be recognised and lead to the same holder.
    SendMessageW(area->Hwnd(), WM_GETOBJECT, 0, static_cast<LPARAM>(acc::kUiaRootObjectId));
    EXPECT_EQ(area->AccHolder(), holder) << "one holder for the window's life";
}

TEST(AreaAccessibility, TheRootAnswersForTheArea) {
    korv::AreaCfg cfg = areatest::ItemsRecord(Missing(1));
    cfg.id = L"area-7";
    cfg.title = L"Projekte";
    auto area = areatest::MakeArea(cfg);
    ASSERT_TRUE(area);
    Fragment root = AreaRoot(*area);
    ASSERT_TRUE(root);
    EXPECT_EQ(Name(root.Get()), L"Projekte");
    EXPECT_EQ(AutomationId(root.Get()), L"area-7");
    EXPECT_EQ(StringProperty(root.Get(), acc::kHelpTextProperty).value, korv::Tr(588));
    EXPECT_EQ(IntProperty(root.Get(), acc::kControlTypeProperty), acc::kGroupControl);
    EXPECT_EQ(BoolProperty(root.Get(), acc::kIsKeyboardFocusableProperty), 1);
    EXPECT_EQ(BoolProperty(root.Get(), acc::kIsEnabledProperty), 1);
    EXPECT_EQ(RuntimeId(root.Get()).size(), 0u) << "the host window supplies it";
    EXPECT_TRUE(Same(Bounds(root.Get()), areatest::WindowRectOf(*area)));
    EXPECT_FALSE(HasPattern(root.Get(), acc::kInvokePattern));
    // The area is its own fragment root, so asking the root for it gives an element with the
    // area's name.
    fw::ComPtr<IRawElementProviderFragmentRoot> self;
    ASSERT_EQ(root->get_FragmentRoot(self.Put()), S_OK);
    EXPECT_EQ(Name(self.Get()), L"Projekte");
}

// One case of the child list. Tabs count as children only when there are two of them: one tab with
// 3 items gives 3 children, two tabs with 3 items give 5 with the first item at index 2. An empty
// plain tab adds one hint, so two tabs without items give 3.
struct ChildrenCase {
    const char* name;
    int tabs;
    int items;
    bool rolledUp;
    bool portal;  // the active tab shows an empty folder
    int count;
    int firstItem;  // index of the first item child, -1 none
    bool hint;      // the single text child of an empty plain tab
};

class AreaChildren : public testing::TestWithParam<ChildrenCase> {};

TEST_P(AreaChildren, ListTabsThenItems) {
    const ChildrenCase& c = GetParam();
    TempDir folder;
    korv::AreaCfg cfg = c.tabs == 2 ? TwoTabs(Missing(c.items)) : areatest::ItemsRecord(Missing(c.items));
    // The folder is empty, so the portal tab has no items; unlike an empty plain tab it shows no
    // hint either, and the count is 0.
    if (c.portal) cfg.tabs[0].portal = folder.Path();
    cfg.rolledUp = c.rolledUp;
    auto area = areatest::MakeArea(cfg);
    ASSERT_TRUE(area);
    Fragment root = AreaRoot(*area);
    const std::vector<Fragment> children = Walk(root.Get());
    ASSERT_EQ(static_cast<int>(children.size()), c.count);
    EXPECT_EQ(static_cast<int>(area->GetChildren().size()), c.count);
    // The checks further down take children.back(), which an empty list does not have, so a
    // childless area ends here.
    if (c.count == 0) {
        EXPECT_FALSE(Navigate(root.Get(), NavigateDirection_LastChild));
        return;
    }
    // An automation id is the area's id, a slash and the child's index over tabs and items
    // together; with 5 children the last one ends in "/4".
    EXPECT_EQ(AutomationId(Navigate(root.Get(), NavigateDirection_LastChild).Get()),
              cfg.id + L"/" + std::to_wstring(c.count - 1));
    // In a one-tab area this loop must not run, since child 0 is then checked as a list item or as
    // the hint.
    for (int t = 0; t < area->AccTabCount(); ++t) {
        IUnknown* tab = children[static_cast<size_t>(t)].Get();
        EXPECT_EQ(IntProperty(tab, acc::kControlTypeProperty), acc::kTabItemControl);
        EXPECT_EQ(Name(tab), cfg.tabs[static_cast<size_t>(t)].title);
        EXPECT_TRUE(HasPattern(tab, acc::kSelectionItemPattern));
        auto item = Query<acc::ISelectionItemProvider>(tab, acc::kIidSelectionItemProvider);
        BOOL selected = FALSE;
        ASSERT_EQ(item->get_IsSelected(&selected), S_OK);
        // No case changes the active tab, so the first one is the selected one.
        EXPECT_EQ(selected != FALSE, t == 0);
    }
    if (c.firstItem >= 0) {
        IUnknown* first = children[static_cast<size_t>(c.firstItem)].Get();
        EXPECT_EQ(IntProperty(first, acc::kControlTypeProperty), acc::kListItemControl);
        // The items are missing files, so the name is the label set into text 590 and not the bare
        // label.
        EXPECT_EQ(Name(first), fw::FormatText(korv::Tr(590), {area->Items()[0].label}));
    }
    if (c.hint) {
        IRawElementProviderFragment* hint = children.back().Get();
        EXPECT_EQ(IntProperty(hint, acc::kControlTypeProperty), acc::kTextControl);
        EXPECT_EQ(Name(hint), korv::Tr(196));
        // The hint has no rectangle of its own; it reports the whole body of the area.
        EXPECT_TRUE(Same(Bounds(hint), ToScreen(area->Hwnd(), area->BodyRect())));
        EXPECT_FALSE(HasPattern(hint, acc::kSelectionItemPattern));
    }
    // Navigating up from any child gives the area again.
    EXPECT_EQ(Name(Navigate(children.back().Get(), NavigateDirection_Parent).Get()), cfg.title);
}

// The lambda turns each case's name into the test's suffix. GoogleTest wants these names unique
// within the suite and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Cases, AreaChildren,
                         testing::Values(ChildrenCase{"OneTabNoTabChildren", 1, 3, false, false, 3, 0, false},
                                         ChildrenCase{"TwoTabsItemsFromIndexTwo", 2, 3, false, false, 5, 2, false},
                                         ChildrenCase{"CollapsedNoChildren", 2, 3, true, false, 0, -1, false},
                                         ChildrenCase{"EmptyPlainTabHint", 1, 0, false, false, 1, -1, true},
                                         ChildrenCase{"EmptyPlainTabHintAfterTabs", 2, 0, false, false, 3, -1, true},
                                         ChildrenCase{"EmptyPortalTabNothing", 1, 0, false, true, 0, -1, false}),
                         [](const testing::TestParamInfo<ChildrenCase>& info) { return std::string(info.param.name); });

TEST(AreaAccessibility, FilesMissingFilesAndGroupsAreToldApart) {
    TempDir dir;
    const std::wstring file = dir / L"Bericht.txt";
    const std::wstring group = dir / L"Morgens.korvgroup";
    ASSERT_TRUE(korvtest::WriteBytes(file, "x"));
    // Each line of a group file is one member, so these two lines make the two members checked
    // below. The members need not exist for that.
    ASSERT_TRUE(korvtest::WriteBytes(group, "C:\\nowhere\\a.exe\r\nC:\\nowhere\\b.exe\r\n"));
    // The order here is the order of the children: c[0] is the file, c[1] the missing file and
    // c[2] the group. There is a single tab, so child and item indices are equal.
    auto area = areatest::MakeArea(areatest::ItemsRecord({file, L"C:\\nowhere\\weg.txt", group}));
    ASSERT_TRUE(area);
    Fragment root = AreaRoot(*area);
    const std::vector<Fragment> c = Walk(root.Get());
    ASSERT_EQ(c.size(), 3u);
    const auto& items = area->Items();

    EXPECT_EQ(Name(c[0].Get()), items[0].label);
    EXPECT_EQ(StringProperty(c[0].Get(), acc::kHelpTextProperty).value, file);
    EXPECT_TRUE(HasPattern(c[0].Get(), acc::kInvokePattern));
    EXPECT_EQ(IntProperty(c[0].Get(), acc::kControlTypeProperty), acc::kListItemControl);

    EXPECT_EQ(Name(c[1].Get()), fw::FormatText(korv::Tr(590), {items[1].label}));
    EXPECT_FALSE(HasPattern(c[1].Get(), acc::kInvokePattern)) << "a missing file cannot be opened";
    EXPECT_TRUE(HasPattern(c[1].Get(), acc::kSelectionItemPattern));
    EXPECT_FALSE(StringProperty(c[1].Get(), acc::kHelpTextProperty).present);

    ASSERT_EQ(items[2].members.size(), 2u);
    EXPECT_EQ(IntProperty(c[2].Get(), acc::kControlTypeProperty), acc::kGroupControl);
    // A group's name is built from its label and its number of members, here 2, and its help text
    // lists the members' labels separated by "; ".
    EXPECT_EQ(Name(c[2].Get()), fw::FormatText(korv::Tr(589), {items[2].label, 2}));
    EXPECT_EQ(StringProperty(c[2].Get(), acc::kHelpTextProperty).value,
              items[2].members[0].label + L"; " + items[2].members[1].label);
    EXPECT_FALSE(HasPattern(c[2].Get(), acc::kInvokePattern));
    EXPECT_EQ(BoolProperty(c[2].Get(), acc::kIsKeyboardFocusableProperty), 1);
}

TEST(AreaAccessibility, AScrolledOutItemKeepsItsWholeRectangleAndIsOffScreen) {
    // The window is only 220 by 200 pixels, so that the last of the 80 items lies outside the
    // body.
    auto area = areatest::MakeArea(areatest::ItemsRecord(Missing(80), RECT{200, 150, 420, 350}));
    ASSERT_TRUE(area);
    Fragment root = AreaRoot(*area);
    const std::vector<Fragment> c = Walk(root.Get());
    ASSERT_EQ(c.size(), 80u);
    const RECT body = area->BodyRect();
    const int last = 79;
    const RECT lastRect = area->ItemRect(last);
    RECT inside{};
    ASSERT_FALSE(IntersectRect(&inside, &lastRect, &body)) << "the area is meant to be too small for 80 items";
    EXPECT_EQ(BoolProperty(c[last].Get(), acc::kIsOffscreenProperty), 1);
    // Nothing of the item is visible, so clipping it to the body would leave an empty rectangle.
    // The whole one is reported, and it lies outside the area's body.
    EXPECT_TRUE(Same(Bounds(c[last].Get()), ToScreen(area->Hwnd(), lastRect)));
    // A shown item is reported with its visible part.
    RECT visible{};
    const RECT firstRect = area->ItemRect(0);
    ASSERT_TRUE(IntersectRect(&visible, &firstRect, &body));
    EXPECT_EQ(BoolProperty(c[0].Get(), acc::kIsOffscreenProperty), 0);
    EXPECT_TRUE(Same(Bounds(c[0].Get()), ToScreen(area->Hwnd(), visible)));

    // Hit tests: a shown item by a point inside it; the off-screen item's point gives no element.
    auto rootOf = Query<IRawElementProviderFragmentRoot>(root.Get(), acc::kIidFragmentRootProvider);
    // The point is taken from the reported rectangle, which is the visible part of the item, so
    // its middle is sure to lie inside the body.
    const RECT b0 = Bounds(c[0].Get());
    Fragment hit;
    ASSERT_EQ(rootOf->ElementProviderFromPoint((b0.left + b0.right) / 2.0, (b0.top + b0.bottom) / 2.0, hit.Put()),
              S_OK);
    EXPECT_EQ(AutomationId(hit.Get()), L"area-test/0");
    const RECT bl = Bounds(c[last].Get());
    // A point that hits no child is not an error: the call succeeds and hands out no element.
    ASSERT_EQ(rootOf->ElementProviderFromPoint((bl.left + bl.right) / 2.0, (bl.top + bl.bottom) / 2.0, hit.Put()),
              S_OK);
    EXPECT_FALSE(hit);

    // Selecting it scrolls it into view.
    auto item = Query<acc::ISelectionItemProvider>(c[last].Get(), acc::kIidSelectionItemProvider);
    ASSERT_EQ(item->Select(), S_OK);
    // The provider made before the scrolling is asked again. It answers from the area's present
    // state, so no new walk is needed to see the change.
    EXPECT_EQ(BoolProperty(c[last].Get(), acc::kIsOffscreenProperty), 0);
    EXPECT_EQ(area->Selection(), std::set<int>{last});
}

// The first number, 3, is UiaAppendRuntimeId, which has UI Automation put the host window's own id
// in front. The second is the child index plus one, with 0x100000 added for items. Index 2 without
// tabs gives 0x100003, tab 1 gives 2, and index 4 behind two tabs gives 0x100005. Tabs and items
// therefore cannot share an id.
TEST(AreaAccessibility, RuntimeAndAutomationIdsFollowTheIndex) {
    TempDir dir;
    std::vector<std::wstring> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back(dir / (L"f" + std::to_wstring(i) + L".txt"));
        ASSERT_TRUE(korvtest::WriteBytes(files.back(), "x"));
    }
    struct Case {
        bool twoTabs;
        int index;
        std::vector<int> runtimeId;
    } cases[] = {{false, 2, {3, 0x100003}}, {true, 0, {3, 1}}, {true, 1, {3, 2}}, {true, 4, {3, 0x100005}}};
    for (const Case& k : cases) {
        auto area = areatest::MakeArea(k.twoTabs ? TwoTabs(files) : areatest::ItemsRecord(files));
        ASSERT_TRUE(area);
        Fragment root = AreaRoot(*area);
        const std::vector<Fragment> c = Walk(root.Get());
        ASSERT_LT(static_cast<size_t>(k.index), c.size());
        EXPECT_EQ(RuntimeId(c[static_cast<size_t>(k.index)].Get()), k.runtimeId) << k.index;
        EXPECT_EQ(AutomationId(c[static_cast<size_t>(k.index)].Get()), L"area-test/" + std::to_wstring(k.index));
    }
}

TEST(AreaAccessibility, SelectingItemTPlusTwoSelectsOnlyItAndRemovingIsRefused) {
    auto area = areatest::MakeArea(TwoTabs(Missing(5)));
    ASSERT_TRUE(area);
    const int t = area->AccTabCount();
    ASSERT_EQ(t, 2);
    // Two other items are selected beforehand, so the test can tell a Select that replaces the
    // selection from one that adds to it.
    area->SetSelection({0, 1});
    Fragment root = AreaRoot(*area);
    const std::vector<Fragment> c = Walk(root.Get());
    ASSERT_EQ(c.size(), 7u);
    // Children count the two tabs first: c[4] is item 2. Selection and FocusedItemIndex use item
    // indices, GetFocusedChild uses child indices, which is why they answer 2 and 4 for the same
    // item.
    auto third = Query<acc::ISelectionItemProvider>(c[t + 2].Get(), acc::kIidSelectionItemProvider);
    ASSERT_TRUE(third);
    ASSERT_EQ(third->Select(), S_OK);
    EXPECT_EQ(area->Selection(), std::set<int>{2});
    EXPECT_EQ(area->FocusedItemIndex(), 2);
    EXPECT_EQ(area->GetFocusedChild(), t + 2);
    BOOL selected = FALSE;
    ASSERT_EQ(third->get_IsSelected(&selected), S_OK);
    EXPECT_TRUE(selected);
    // Taking an item out of the selection is answered with an error and must leave the selection
    // as it was.
    EXPECT_EQ(third->RemoveFromSelection(), acc::kUiaInvalidOperation);
    EXPECT_EQ(area->Selection(), std::set<int>{2});
    // The item is already the selected one, so adding it succeeds and changes nothing.
    ASSERT_EQ(third->AddToSelection(), S_OK);
    EXPECT_EQ(area->Selection(), std::set<int>{2});
    fw::ComPtr<IRawElementProviderSimple> container;
    ASSERT_EQ(third->get_SelectionContainer(container.Put()), S_OK);
    EXPECT_EQ(Name(container.Get()), area->Config().title);
    // Focusing a child selects it the same way.
    ASSERT_EQ(c[t + 4]->SetFocus(), S_OK);
    EXPECT_EQ(area->Selection(), std::set<int>{4});
}

TEST(AreaAccessibility, InvokingItemTPlusTwoOpensThatItemThroughTheShell) {
    TempDir dir;
    std::vector<std::wstring> paths;
    for (int i = 0; i < 4; ++i) {
        paths.push_back(dir / (L"Datei " + std::to_wstring(i) + L".txt"));
        // The files have to exist, because a missing file offers no Invoke pattern.
        ASSERT_TRUE(korvtest::WriteBytes(paths.back(), "x"));
    }
    auto area = areatest::MakeArea(TwoTabs(paths));
    ASSERT_TRUE(area);
    const int t = area->AccTabCount();
    ASSERT_EQ(t, 2);
    // Has to be in place before Invoke, so that the open request is recorded here.
    areatest::ShellOpens shell;
    Fragment root = AreaRoot(*area);
    const std::vector<Fragment> c = Walk(root.Get());
    ASSERT_EQ(c.size(), 6u);
    auto third = Query<acc::IInvokeProvider>(c[t + 2].Get(), acc::kIidInvokeProvider);
    ASSERT_TRUE(third);
    ASSERT_EQ(third->Invoke(), S_OK);
    // The open request may come after Invoke has returned, so the test polls for it. The exact
    // count is checked afterwards, to catch a second open that has arrived by then.
    ASSERT_TRUE(areatest::PollUntil([&] { return shell.Count() > 0; }));
    ASSERT_EQ(shell.Count(), 1u);
    EXPECT_EQ(shell.Calls()[0].verb, L"open");
    // Child 4 behind two tabs is item 2, so the third path is the one to open.
    EXPECT_EQ(shell.Calls()[0].path, paths[2]);
}

TEST(AreaAccessibility, InvokingATabSelectsThatTab) {
    auto area = areatest::MakeArea(TwoTabs(Missing(2)));
    ASSERT_TRUE(area);
    Fragment root = AreaRoot(*area);
    Fragment second = Navigate(Navigate(root.Get(), NavigateDirection_FirstChild).Get(), NavigateDirection_NextSibling);
    ASSERT_EQ(Name(second.Get()), L"Tab 2");
    // Tabs are selected, not invoked, by a reader: they offer no Invoke pattern.
    EXPECT_FALSE(HasPattern(second.Get(), acc::kInvokePattern));
    // Called on the area directly, since the provider offers no pattern to get here. Index 1 is
    // the second tab, because tabs come first among the children.
    area->InvokeChild(1);
    EXPECT_EQ(area->Config().activeTab, 1);
    auto first = Query<acc::ISelectionItemProvider>(Navigate(root.Get(), NavigateDirection_FirstChild).Get(),
                                                    acc::kIidSelectionItemProvider);
    // The second tab is active at this point, so selecting the first one has to switch back.
    ASSERT_EQ(first->Select(), S_OK);
    EXPECT_EQ(area->Config().activeTab, 0);
}

TEST(AreaAccessibility, AChildMadeBeforeAReReadAnswersForTheCurrentList) {
    auto area = areatest::MakeArea(areatest::ItemsRecord(Missing(5)));
    ASSERT_TRUE(area);
    Fragment root = AreaRoot(*area);
    Fragment last = Navigate(root.Get(), NavigateDirection_LastChild);
    Fragment second = Navigate(Navigate(root.Get(), NavigateDirection_FirstChild).Get(), NavigateDirection_NextSibling);
    ASSERT_EQ(AutomationId(last.Get()), L"area-test/4");
    // Five items become two while the test still holds the providers for children 4 and 1. A
    // provider keeps an index and not an item: index 4 no longer exists, index 1 now stands for
    // another file.
    area->ApplyConfig(areatest::ItemsRecord({L"C:\\nowhere\\neu-a.txt", L"C:\\nowhere\\neu-b.txt"}));
    ASSERT_EQ(area->Items().size(), 2u);
    EXPECT_EQ(StringProperty(last.Get(), acc::kNameProperty).hr, acc::kUiaElementNotAvailable);
    EXPECT_EQ(Bounds(last.Get()).left, -1);
    EXPECT_FALSE(HasPattern(last.Get(), acc::kSelectionItemPattern));
    EXPECT_FALSE(Navigate(last.Get(), NavigateDirection_PreviousSibling)) << "index 3 is outside the new list too";
    // The old provider answers with the name of the new second item, which shows that nothing was
    // kept from the list it was made from.
    EXPECT_EQ(Name(second.Get()), fw::FormatText(korv::Tr(590), {area->Items()[1].label}));
    // It was followed by three siblings before; in the new list index 1 is the last.
    EXPECT_FALSE(Navigate(second.Get(), NavigateDirection_NextSibling));
}

TEST(AreaAccessibility, ElementsHeldAfterTheAreaIsDeletedAnswerThatTheyAreGone) {
    auto area = areatest::MakeArea(areatest::ItemsRecord(Missing(3)));
    ASSERT_TRUE(area);
    Fragment root = AreaRoot(*area);
    Fragment child = Navigate(root.Get(), NavigateDirection_FirstChild);
    // Read once while the area lives, so that the failures below come from the deletion and not
    // from a provider that never worked.
    ASSERT_FALSE(Name(child.Get()).empty());
    // The test's references keep the provider objects alive beyond the area. They must notice that
    // their source is gone and answer with an error instead of reaching into it.
    area.reset();
    EXPECT_EQ(StringProperty(child.Get(), acc::kNameProperty).hr, acc::kUiaElementNotAvailable);
    EXPECT_EQ(StringProperty(root.Get(), acc::kNameProperty).hr, acc::kUiaElementNotAvailable);
    UiaRect r{};
    EXPECT_EQ(root->get_BoundingRectangle(&r), acc::kUiaElementNotAvailable);
    EXPECT_EQ(child->SetFocus(), acc::kUiaElementNotAvailable);
}

TEST(AreaAccessibility, ListingTheItemsLoadsNoIcons) {
    TempDir dir;
    std::vector<std::wstring> files;
    for (int i = 0; i < 120; ++i) {
        files.push_back(dir / (L"Datei " + std::to_wstring(i) + L".txt"));
        ASSERT_TRUE(korvtest::WriteBytes(files.back(), "x"));
    }
    // Put in place before the area is made, so that its loads are counted from the start.
    areatest::SolidIcons icons;
    auto area = areatest::MakeArea(areatest::ItemsRecord(files, RECT{200, 150, 420, 350}));
    ASSERT_TRUE(area);
    // Painting loads the icons of the items it shows, and only those.
    areatest::Paint(*area);
    // The baseline: the walk below must not raise this count, although it reads the name of all
    // 120 items.
    const int painted = icons.Loads();
    ASSERT_LT(painted, 120) << "the area is meant to show only some of its items";
    Fragment root = AreaRoot(*area);
    const std::vector<Fragment> c = Walk(root.Get());
    ASSERT_EQ(c.size(), files.size());
    for (const Fragment& f : c)
        EXPECT_FALSE(Name(f.Get()).empty());
    EXPECT_EQ(icons.Loads(), painted) << "a reader's walk must not load an icon per item";
    int withoutIcon = 0;
    for (const korv::AreaItem& item : area->Items()) {
        EXPECT_TRUE(item.nameLoaded) << "the shell's display name is asked for";
        withoutIcon += item.icon == nullptr ? 1 : 0;
    }
    // The items that were not painted are still without an icon. If painting loaded 9, then 111
    // are left.
    EXPECT_EQ(withoutIcon, 120 - painted);
}

// Records the focus events that areas raise while it exists. The two lists grow together, so equal
// positions belong to the same event. The seam's callbacks hold this object's address, so it must
// stay where it was made. The seam is declared last: it is built after the members its callbacks
// use and goes away before them.
struct FocusEvents {
    std::vector<std::wstring> ids;  // automation ids of the elements raised, in order
    std::vector<EVENTID> events;
    bool listening = true;
    acc::UiaEventSeam seam{acc::UiaEventPort{[this] { return listening; },
                                             [this](IRawElementProviderSimple* p, EVENTID id) {
                                                 events.push_back(id);
                                                 ids.push_back(AutomationId(p));
                                                 return S_OK;
                                             }}};
};

TEST(AreaAccessibility, ArrowKeysRaiseTheFocusEventForTheNewlyFocusedChild) {
    FocusEvents recorded;
    auto area = areatest::MakeArea(TwoTabs(Missing(6)));
    ASSERT_TRUE(area);
    // No WM_GETOBJECT was sent yet, so the area has no holder and must stay silent although
    // somebody is listening.
    SendMessageW(area->Hwnd(), WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_TRUE(recorded.ids.empty()) << "no event before UI Automation asked for the area";
    // Called only to have the window make its holder; from here on focus moves are reported.
    AreaRoot(*area);
    // The key press above may have moved the focus, so the steps start from a known item.
    area->SetFocusIndex(0);
    area->SetSelection({0});
    // The steps build on each other: each starts from the item the one before it reached. End goes
    // to item 5, the last of six, and Home back to item 0.
    struct Step {
        int vk;
        int focus;
    } steps[] = {{VK_RIGHT, 1}, {VK_RIGHT, 2}, {VK_LEFT, 1}, {VK_END, 5}, {VK_HOME, 0}};
    for (const Step& s : steps) {
        recorded.ids.clear();
        recorded.events.clear();
        SendMessageW(area->Hwnd(), WM_KEYDOWN, static_cast<WPARAM>(s.vk), 1);
        // Checked first, so that a key that did not move the focus is not mistaken for a missing
        // event.
        ASSERT_EQ(area->FocusedItemIndex(), s.focus) << s.vk;
        ASSERT_EQ(recorded.ids.size(), 1u) << s.vk;
        EXPECT_EQ(recorded.events[0], acc::kFocusChangedEvent);
        // The event names the child, which counts the two tabs: the focus on item 5 is reported as
        // "area-test/7".
        EXPECT_EQ(recorded.ids[0], L"area-test/" + std::to_wstring(2 + s.focus));
    }
    recorded.listening = false;
    recorded.ids.clear();
    // The focus is on item 0 after the Home step, so this key has somewhere to go and the silence
    // comes from the missing listener.
    SendMessageW(area->Hwnd(), WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_TRUE(recorded.ids.empty()) << "nobody listens";
}

TEST(AreaAccessibility, FocusingTheAreaRaisesTheFocusEvent) {
    FocusEvents recorded;
    struct Case {
        int items;
        const wchar_t* id;  // the area itself when no item takes the focus
    } cases[] = {{3, L"area-test/0"}, {0, L"area-test"}};
    for (const Case& c : cases) {
        auto area = areatest::MakeArea(areatest::ItemsRecord(Missing(c.items)));
        ASSERT_TRUE(area);
        AreaRoot(*area);
        // Drops whatever was raised while the area and its holder were made, so that exactly the
        // event of FocusArea is counted.
        recorded.ids.clear();
        area->FocusArea();
        ASSERT_EQ(recorded.ids.size(), 1u);
        // An empty area shows its hint as a child, but the hint does not take the focus. The event
        // then comes from the area itself, whose id has no slash and index.
        EXPECT_EQ(recorded.ids[0], c.id);
    }
}

struct OneChildCase {
    const char* name;
    int tabs;
    int items;  // missing files; a file, a missing file and a group are added when `mixed`
    bool mixed;
    bool rolledUp;
    bool portal;
};

class AreaOneChild : public testing::TestWithParam<OneChildCase> {};

// A reader's walk builds one child at a time; each must equal that entry of the whole list.
TEST_P(AreaOneChild, EqualsThatEntryOfTheWholeList) {
    const OneChildCase& c = GetParam();
    TempDir dir;
    std::vector<std::wstring> paths = Missing(c.items);
    if (c.mixed) {
        ASSERT_TRUE(korvtest::WriteBytes(dir / L"da.txt", "x"));
        ASSERT_TRUE(korvtest::WriteBytes(dir / L"Gruppe.korvgroup", "C:\\nowhere\\x.exe\r\n"));
        // Inserted in front, so items 0, 1 and 2 are a file, a missing file and a group, followed
        // by the generated missing files. This way all three kinds are compared, whatever c.items
        // is.
        paths.insert(paths.begin(), {dir / L"da.txt", L"C:\\nowhere\\weg.txt", dir / L"Gruppe.korvgroup"});
    }
    // One-tab areas get the small rectangle. With 63 items in it many lie outside the body, so the
    // off-screen flag and the unclipped bounds are compared as well.
    korv::AreaCfg cfg = c.tabs == 2 ? TwoTabs(paths) : areatest::ItemsRecord(paths, RECT{200, 150, 420, 350});
    if (c.portal) {
        // The portal shows a subfolder of its own in which nothing is created, so the tab has no
        // items.
        cfg.tabs[0].portal = dir.Path() + L"\\leer";
        ASSERT_TRUE(CreateDirectoryW(cfg.tabs[0].portal.c_str(), nullptr));
    }
    cfg.rolledUp = c.rolledUp;
    auto area = areatest::MakeArea(cfg);
    ASSERT_TRUE(area);
    // Selected so that the `selected` flag is not the same for every item compared below.
    area->SetSelection({1});
    // The whole list is the yardstick. GetChildCount and GetChild have to agree with it in number,
    // order and content.
    const std::vector<acc::AccChild> all = area->GetChildren();
    ASSERT_EQ(area->GetChildCount(), static_cast<int>(all.size()));
    for (int i = 0; i < static_cast<int>(all.size()); ++i) {
        acc::AccChild one;
        ASSERT_TRUE(area->GetChild(i, one)) << i;
        const acc::AccChild& e = all[static_cast<size_t>(i)];
        EXPECT_EQ(one.kind, e.kind) << i;
        EXPECT_EQ(one.name, e.name) << i;
        EXPECT_EQ(one.helpText, e.helpText) << i;
        EXPECT_TRUE(Same(one.bounds, e.bounds)) << i;
        EXPECT_EQ(one.selected, e.selected) << i;
        EXPECT_EQ(one.offScreen, e.offScreen) << i;
        EXPECT_EQ(one.invokable, e.invokable) << i;
        EXPECT_EQ(one.selectable, e.selectable) << i;
    }
    acc::AccChild none;
    // Both ends are refused: one past the last index and a negative one. For a collapsed area or
    // an empty portal the list has no entries, the loop above does not run, and this asks for
    // index 0.
    EXPECT_FALSE(area->GetChild(static_cast<int>(all.size()), none));
    EXPECT_FALSE(area->GetChild(-1, none));
}

// The mixed cases hold three items more than their number says: "TwoTabs" has 2 tabs and 4 + 3
// items, which makes 9 children.
INSTANTIATE_TEST_SUITE_P(Cases, AreaOneChild,
                         testing::Values(OneChildCase{"OneTabScrolled", 1, 60, true, false, false},
                                         OneChildCase{"TwoTabs", 2, 4, true, false, false},
                                         OneChildCase{"Collapsed", 2, 4, false, true, false},
                                         OneChildCase{"EmptyHint", 2, 0, false, false, false},
                                         OneChildCase{"EmptyPortal", 1, 0, false, false, true}),
                         [](const testing::TestParamInfo<OneChildCase>& info) { return std::string(info.param.name); });

}  // namespace
