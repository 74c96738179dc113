// The providers over a source of fixed children: interfaces, hit tests over
// overlapping children, stale indices, a source that has gone, and a source
// that is a single-selection list.
#include "fw/AccChildProvider.h"
#include "fw/AccProviders.h"
#include "fw/UiaFunctions.h"
#include "support/AccTestClient.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace acctest;

// Tests write the public fields directly, and the providers read them through the Source interface
// at each call, so a change made between two calls shows in the next answer. Calls that act on a
// child are recorded by index instead of doing anything.
class FakeSource : public acc::Source {
public:
    std::vector<acc::AccChild> children;
    // The index of the focused child, -1 for none. It is independent of focus, which says whether
    // the area has the focus at all, so a test can set one without the other.
    int focused = -1;
    bool focus = false;
    std::vector<int> invoked;
    std::vector<int> selected;
    std::vector<int> focusedTo;
    std::wstring id = L"fake-id";
    bool list = false;
    bool offScreen = false;
    RECT bounds{};

    HWND GetWindow() const override { return nullptr; }
    std::wstring GetName() const override { return L"Fake"; }
    std::wstring GetId() const override { return id; }
    std::wstring GetHelpText() const override { return L""; }
    std::vector<acc::AccChild> GetChildren() const override { return children; }
    int GetFocusedChild() const override { return focused; }
    bool HasFocus() const override { return focus; }
    // Takes any index, even one past the end of children, so a test can see exactly what the
    // provider passed on.
    void InvokeChild(int index) override { invoked.push_back(index); }
    void SelectChild(int index) override { selected.push_back(index); }
    void SetFocus() override {}
    bool IsSingleSelectionList() const override { return list; }
    bool GetBounds(RECT& out) const override {
        out = bounds;
        return true;
    }
    // The return value says whether the source knows the answer. Only a list does here; for a
    // group the value in out does not count and the provider leaves the property to the host
    // window.
    bool GetOffScreen(bool& out) const override {
        out = offScreen;
        return list;
    }
    // A list has the focus whenever its area has it, whatever the focused row. A group keeps the
    // base class's rule, under which a focused child takes the focus from the root.
    bool ElementHasFocus() const override { return list ? focus : Source::ElementHasFocus(); }
    // Records the call and then lets the base step run, so a test sees both that this override was
    // reached and what the base does afterwards, which is to select the child.
    void FocusChild(int index) override {
        focusedTo.push_back(index);
        Source::FocusChild(index);
    }
};

// What a child can do follows from its kind: text can be neither selected nor invoked, an entry
// can be both, and the other kinds, such as tabs and list rows, can only be selected.
acc::AccChild Child(int kind, const wchar_t* name, RECT bounds, bool offScreen = false) {
    acc::AccChild c;
    c.kind = kind;
    c.name = name;
    c.bounds = bounds;
    c.offScreen = offScreen;
    c.selectable = kind != acc::kAccText;
    c.invokable = kind == acc::kAccEntry;
    return c;
}

// The holder as the window keeps it: one reference of its own.
struct Holder {
    FakeSource source;
    // The source must be declared before this member, since its address goes in here. The 1 is the
    // holder's own reference, given back in the destructor.
    acc::SourceRef* ref = new acc::SourceRef{&source, 1};
    ~Holder() {
        if (ref) {
            // The source dies with this struct, but a provider may still hold a reference to the
            // SourceRef. Clearing the pointer first makes such a provider see a source that is
            // gone instead of a dangling one.
            ref->source = nullptr;
            acc::Release(ref);
        }
    }
};

TEST(AccProviders, QueryInterfaceAnswersTheImplementedInterfacesOnly) {
    Holder h;
    h.source.children = {Child(acc::kAccEntry, L"a", RECT{0, 0, 10, 10})};
    Fragment root = Root(h.ref);
    ASSERT_TRUE(root);
    // A null out pointer is refused even for an interface the provider does implement.
    EXPECT_EQ(root->QueryInterface(acc::kIidSimpleProvider, nullptr), E_POINTER);
    EXPECT_TRUE(Query<IRawElementProviderFragmentRoot>(root.Get(), acc::kIidFragmentRootProvider));
    // Invoking belongs to the children, and being a fragment root belongs to the root alone; each
    // side must refuse the other's interface.
    EXPECT_FALSE(Query<IUnknown>(root.Get(), acc::kIidInvokeProvider));
    Fragment child = Navigate(root.Get(), NavigateDirection_FirstChild);
    ASSERT_TRUE(child);
    EXPECT_TRUE(Query<acc::IInvokeProvider>(child.Get(), acc::kIidInvokeProvider));
    EXPECT_TRUE(Query<acc::ISelectionItemProvider>(child.Get(), acc::kIidSelectionItemProvider));
    EXPECT_FALSE(Query<IUnknown>(child.Get(), acc::kIidFragmentRootProvider));
    // Every provider keeps the holder alive: the window's reference, the root's and the child's.
    EXPECT_EQ(h.ref->refs, 3);
}

TEST(AccProviders, HitTestsTakeTheLaterOfOverlappingChildrenAndSkipOffScreenOnes) {
    Holder h;
    // The first two overlap between 50 and 100, and the third has a rectangle of its own but is
    // marked off screen.
    h.source.children = {Child(acc::kAccEntry, L"under", RECT{0, 0, 100, 100}),
                         Child(acc::kAccEntry, L"over", RECT{50, 50, 150, 150}),
                         Child(acc::kAccEntry, L"hidden", RECT{200, 200, 300, 300}, true)};
    Fragment root = Root(h.ref);
    auto rootOf = Query<IRawElementProviderFragmentRoot>(root.Get(), acc::kIidFragmentRootProvider);
    ASSERT_TRUE(rootOf);
    // Left and top edges belong to a child, right and bottom ones do not: 149 still hits "over"
    // and 150 misses. At 99.5 both rectangles contain the point and the later child wins. 250 lies
    // inside "hidden", which is skipped.
    struct Case {
        double x, y;
        const wchar_t* name;  // null: no element
    } cases[] = {{10, 10, L"under"},  {60, 60, L"over"},   {99.5, 99.5, L"over"}, {149, 149, L"over"},
                 {150, 150, nullptr}, {250, 250, nullptr}, {-1, 0, nullptr},      {0, 0, L"under"}};
    for (const Case& c : cases) {
        // Fresh for each point, so that a miss cannot pass or fail on the element found before. A
        // miss is S_OK with no element, not an error.
        Fragment hit;
        ASSERT_EQ(rootOf->ElementProviderFromPoint(c.x, c.y, hit.Put()), S_OK);
        if (c.name)
            EXPECT_EQ(Name(hit.Get()), c.name) << c.x << "," << c.y;
        else
            EXPECT_FALSE(hit) << c.x << "," << c.y;
    }
}

TEST(AccProviders, AStaleChildCountsAgainstTheCurrentList) {
    Holder h;
    for (int i = 0; i < 5; ++i)
        h.source.children.push_back(Child(acc::kAccEntry, L"x", RECT{0, 0, 1, 1}));
    Fragment root = Root(h.ref);
    Fragment last = Navigate(root.Get(), NavigateDirection_LastChild);
    // A child's automation id is the source's id, a slash and the index, so the last of five ends
    // in 4.
    ASSERT_EQ(AutomationId(last.Get()), L"fake-id/4");
    // Indices 0 and 1 remain. The provider still carries index 4 and must notice at its next call
    // that the list has become shorter.
    h.source.children.resize(2);
    EXPECT_EQ(StringProperty(last.Get(), acc::kNameProperty).hr, acc::kUiaElementNotAvailable);
    EXPECT_EQ(RuntimeId(last.Get()).size(), 0u);
    BOOL selected = TRUE;
    // The interface can still be had from a stale child, because it depends on the provider; only
    // the call through it fails.
    auto item = Query<acc::ISelectionItemProvider>(last.Get(), acc::kIidSelectionItemProvider);
    EXPECT_EQ(item->get_IsSelected(&selected), acc::kUiaElementNotAvailable);
    // Neither direction may lead from a stale index back into the list.
    EXPECT_FALSE(Navigate(last.Get(), NavigateDirection_NextSibling));
    EXPECT_FALSE(Navigate(last.Get(), NavigateDirection_PreviousSibling));
    // Invoking checks only that the source is there; the source decides about the index.
    auto invoke = Query<acc::IInvokeProvider>(last.Get(), acc::kIidInvokeProvider);
    EXPECT_EQ(invoke->Invoke(), S_OK);
    EXPECT_EQ(h.source.invoked, std::vector<int>{4});
    // The way to the root needs no valid index, only a source, so a client can climb out of a
    // stale child and start again.
    EXPECT_TRUE(Navigate(last.Get(), NavigateDirection_Parent));
}

TEST(AccProviders, ProvidersOfAGoneSourceAnswerThatTheElementIsNotAvailable) {
    // Held without Holder, because this test gives up the window's reference itself. The source is
    // declared first and so outlives the providers.
    FakeSource source;
    source.children = {Child(acc::kAccEntry, L"a", RECT{0, 0, 10, 10})};
    acc::SourceRef* holder = new acc::SourceRef{&source, 1};
    Fragment root = Root(holder);
    Fragment child = Navigate(root.Get(), NavigateDirection_FirstChild);
    // Clears the caller's pointer and cuts the link to the source. The SourceRef itself lives on
    // through the references of root and child, which is what lets them answer below.
    acc::DetachProvider(holder, nullptr);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(StringProperty(root.Get(), acc::kNameProperty).hr, acc::kUiaElementNotAvailable);
    EXPECT_EQ(StringProperty(child.Get(), acc::kNameProperty).hr, acc::kUiaElementNotAvailable);
    Fragment out;
    EXPECT_EQ(root->Navigate(NavigateDirection_FirstChild, out.Put()), acc::kUiaElementNotAvailable);
    // Unlike a stale child, which still finds its parent, a child without a source has no way up
    // either.
    EXPECT_EQ(child->Navigate(NavigateDirection_Parent, out.Put()), acc::kUiaElementNotAvailable);
    auto invoke = Query<acc::IInvokeProvider>(child.Get(), acc::kIidInvokeProvider);
    EXPECT_EQ(invoke->Invoke(), acc::kUiaElementNotAvailable);
    // The failing Invoke must not have reached the source object, which still exists here.
    EXPECT_TRUE(source.invoked.empty());
    ProviderOptions options{};
    EXPECT_EQ(child->QueryInterface(acc::kIidSimpleProvider, nullptr), E_POINTER);
    // The options do not depend on the source, so they are answered as before, with S_OK.
    EXPECT_EQ(AsSimple(root.Get())->get_ProviderOptions(&options), S_OK);
    EXPECT_EQ(options, 34);
}

TEST(AccProviders, RuntimeIdsCarryTheIndexAndTheKind) {
    // The low digits hold the index plus one and the kind adds its part from 0x100000 upwards:
    // index 2 as an entry gives 3 + 0x100000. A tab adds nothing, so without the plus one the
    // first tab would get 0.
    struct Case {
        int index, kind, expected;
    } cases[] = {{0, acc::kAccTab, 1},
                 {2, acc::kAccEntry, 0x100003},
                 {4, acc::kAccText, 0x700005},
                 {1, acc::kAccGroupItem, 0x200002}};
    for (const Case& c : cases)
        EXPECT_EQ(acc::ChildRuntimeId(c.index, c.kind), c.expected) << c.index;
}

TEST(AccProviders, FocusReportsTheFocusedChildOnlyWhileTheAreaHasTheFocus) {
    Holder h;
    h.source.children = {Child(acc::kAccEntry, L"a", RECT{0, 0, 1, 1}), Child(acc::kAccEntry, L"b", RECT{0, 0, 1, 1})};
    // A focused child is set while the area itself lacks the focus, so nothing may be reported
    // yet: GetFocus succeeds with no element.
    h.source.focused = 1;
    Fragment root = Root(h.ref);
    auto rootOf = Query<IRawElementProviderFragmentRoot>(root.Get(), acc::kIidFragmentRootProvider);
    Fragment focus;
    ASSERT_EQ(rootOf->GetFocus(focus.Put()), S_OK);
    EXPECT_FALSE(focus);
    EXPECT_EQ(BoolProperty(root.Get(), acc::kHasKeyboardFocusProperty), 0);
    h.source.focus = true;
    ASSERT_EQ(rootOf->GetFocus(focus.Put()), S_OK);
    EXPECT_EQ(Name(focus.Get()), L"b");
    EXPECT_EQ(BoolProperty(focus.Get(), acc::kHasKeyboardFocusProperty), 1);
    // In a group only one element claims the focus; while child b has it, the root answers no.
    EXPECT_EQ(BoolProperty(root.Get(), acc::kHasKeyboardFocusProperty), 0);
    // With the area focused but no child, the focus falls to the root itself.
    h.source.focused = -1;
    EXPECT_EQ(BoolProperty(root.Get(), acc::kHasKeyboardFocusProperty), 1);
}

TEST(AccProviders, AGroupOffersNoSelectionAndAnEmptyIdLeavesTheHostsId) {
    Holder h;
    h.source.children = {Child(acc::kAccEntry, L"a", RECT{0, 0, 10, 10})};
    Fragment root = Root(h.ref);
    EXPECT_FALSE(Query<IUnknown>(root.Get(), acc::kIidSelectionProvider));
    fw::ComPtr<IUnknown> pattern;
    // A pattern that is not offered is S_OK with a null provider, not an error code.
    ASSERT_EQ(AsSimple(root.Get())->GetPatternProvider(acc::kSelectionPattern, pattern.Put()), S_OK);
    EXPECT_FALSE(pattern);
    EXPECT_EQ(IntProperty(root.Get(), acc::kControlTypeProperty), acc::kGroupControl);
    // BoolProperty gives -1 when the provider leaves the value empty, as against 0 and 1 for a
    // real answer. The fake's GetOffScreen returns false for a group.
    EXPECT_EQ(BoolProperty(root.Get(), acc::kIsOffscreenProperty), -1) << "the host window answers";
    EXPECT_FALSE(HasPattern(Navigate(root.Get(), NavigateDirection_FirstChild).Get(), acc::kSelectionPattern));
    Fragment child = Navigate(root.Get(), NavigateDirection_FirstChild);
    EXPECT_FALSE(StringProperty(child.Get(), acc::kFullDescriptionProperty).present);
    // Without an id of the source, the child must not make up one from its index alone, so both
    // properties stay empty.
    h.source.id.clear();
    EXPECT_FALSE(StringProperty(root.Get(), acc::kAutomationIdProperty).present);
    EXPECT_FALSE(StringProperty(child.Get(), acc::kAutomationIdProperty).present);
}

// A list whose second row is selected and whose third lies outside the list's rectangle.
struct ListHolder : Holder {
    // The base has already built the reference to the source. Filling the source only now is fine,
    // because no provider has read it yet.
    ListHolder() {
        source.list = true;
        // The rectangle is 60 high, just enough for rows a and b at 30 each. Row c gets an empty
        // rectangle and the off-screen mark instead of a place below.
        source.bounds = RECT{100, 200, 300, 260};
        acc::AccChild a = Child(acc::kAccListRow, L"a", RECT{100, 200, 300, 230});
        acc::AccChild b = Child(acc::kAccListRow, L"b", RECT{100, 230, 300, 260});
        b.selected = true;
        b.description = L"b's preview";
        acc::AccChild c = Child(acc::kAccListRow, L"c", RECT{}, true);
        source.children = {a, b, c};
    }
};

TEST(AccProviders, ASingleSelectionListIsAListWithTheSelectionPatternOverRowsWithoutInvoke) {
    ListHolder h;
    Fragment root = Root(h.ref);
    EXPECT_EQ(IntProperty(root.Get(), acc::kControlTypeProperty), acc::kListControl);
    auto selection = Query<acc::ISelectionProvider>(root.Get(), acc::kIidSelectionProvider);
    ASSERT_TRUE(selection);
    EXPECT_TRUE(HasPattern(root.Get(), acc::kSelectionPattern));
    // Set to TRUE before each call, so that FALSE afterwards proves the provider wrote it.
    BOOL flag = TRUE;
    EXPECT_EQ(selection->get_CanSelectMultiple(&flag), S_OK);
    EXPECT_FALSE(flag);
    flag = TRUE;
    EXPECT_EQ(selection->get_IsSelectionRequired(&flag), S_OK);
    EXPECT_FALSE(flag);
    std::vector<Fragment> rows = Walk(root.Get());
    ASSERT_EQ(rows.size(), 3u);
    // The rows are selectable but not invokable, and the missing invoke must show both ways:
    // through QueryInterface and through the pattern lookup.
    for (const Fragment& row : rows) {
        EXPECT_EQ(IntProperty(row.Get(), acc::kControlTypeProperty), acc::kListItemControl);
        EXPECT_FALSE(Query<IUnknown>(row.Get(), acc::kIidInvokeProvider));
        EXPECT_FALSE(HasPattern(row.Get(), acc::kInvokePattern));
        EXPECT_TRUE(HasPattern(row.Get(), acc::kSelectionItemPattern));
    }
    EXPECT_EQ(StringProperty(rows[1].Get(), acc::kFullDescriptionProperty).value, L"b's preview");
    EXPECT_FALSE(StringProperty(rows[0].Get(), acc::kFullDescriptionProperty).present);

    SAFEARRAY* chosen = nullptr;
    ASSERT_EQ(selection->GetSelection(&chosen), S_OK);
    ASSERT_NE(chosen, nullptr);
    // These start values describe an empty array, so if the bounds cannot be read, the count check
    // below fails instead of using random numbers.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(chosen, 1, &lower);
    SafeArrayGetUBound(chosen, 1, &upper);
    // The count is upper - lower + 1, so a difference of 0 means exactly one selected row.
    ASSERT_EQ(upper - lower, 0);
    IUnknown* first = nullptr;
    LONG at = lower;
    ASSERT_EQ(SafeArrayGetElement(chosen, &at, &first), S_OK);
    EXPECT_EQ(Name(first), L"b");
    // SafeArrayGetElement adds a reference for the caller, which is given back here; destroying
    // the array releases only the array's own.
    first->Release();
    SafeArrayDestroy(chosen);

    // Nothing tells the provider about the change; the selection is collected from the source's
    // children again at each call.
    h.source.children[1].selected = false;
    ASSERT_EQ(selection->GetSelection(&chosen), S_OK);
    SafeArrayGetUBound(chosen, 1, &upper);
    SafeArrayGetLBound(chosen, 1, &lower);
    EXPECT_EQ(upper - lower, -1) << "an empty array, not a missing one";
    SafeArrayDestroy(chosen);
}

TEST(AccProviders, AListAnswersItselfForAPointOnNoRowAndTakesItsBoundsAndFocusFromTheSource) {
    ListHolder h;
    Fragment root = Root(h.ref);
    auto rootOf = Query<IRawElementProviderFragmentRoot>(root.Get(), acc::kIidFragmentRootProvider);
    ASSERT_TRUE(rootOf);
    Fragment hit;
    ASSERT_EQ(rootOf->ElementProviderFromPoint(150, 240, hit.Put()), S_OK);
    EXPECT_EQ(Name(hit.Get()), L"b");
    // The point lies outside the list's own rectangle as well, and the list still answers with
    // itself, where a group would give no element.
    ASSERT_EQ(rootOf->ElementProviderFromPoint(5, 5, hit.Put()), S_OK);
    EXPECT_EQ(IntProperty(hit.Get(), acc::kControlTypeProperty), acc::kListControl);
    EXPECT_EQ(Name(hit.Get()), L"Fake");
    // The root's rectangle is the one the source reports, not a union of its rows.
    const RECT b = Bounds(root.Get());
    EXPECT_TRUE(EqualRect(&b, &h.source.bounds));
    EXPECT_EQ(BoolProperty(root.Get(), acc::kIsOffscreenProperty), 0);
    h.source.offScreen = true;
    EXPECT_EQ(BoolProperty(root.Get(), acc::kIsOffscreenProperty), 1);
    // The list keeps the focus while a row holds it too.
    h.source.focus = true;
    h.source.focused = 1;
    EXPECT_EQ(BoolProperty(root.Get(), acc::kHasKeyboardFocusProperty), 1);
    std::vector<Fragment> rows = Walk(root.Get());
    EXPECT_EQ(BoolProperty(rows[1].Get(), acc::kHasKeyboardFocusProperty), 1);
    EXPECT_EQ(BoolProperty(rows[0].Get(), acc::kHasKeyboardFocusProperty), 0);
    // Focusing a row goes through the source's own focus step.
    ASSERT_EQ(rows[2]->SetFocus(), S_OK);
    EXPECT_EQ(h.source.focusedTo, std::vector<int>{2});
    EXPECT_EQ(h.source.selected, std::vector<int>{2});
}

TEST(AccProviders, ChildEventsGoOutOnOneProviderOnlyWhileSomeoneListens) {
    FakeSource source;
    source.children = {Child(acc::kAccListRow, L"a", RECT{}), Child(acc::kAccListRow, L"b", RECT{})};
    // The seam's callback captures this by reference, so switching it later takes effect without a
    // new seam.
    bool listening = false;
    std::vector<std::pair<std::wstring, EVENTID>> raised;
    // Kept only to compare addresses. The provider is released once the events are out, so these
    // pointers must not be followed; its name is therefore read inside the callback.
    std::vector<IRawElementProviderSimple*> providers;
    acc::UiaEventSeam seam{acc::UiaEventPort{[&] { return listening; },
                                             [&](IRawElementProviderSimple* p, EVENTID id) {
                                                 raised.emplace_back(Name(p), id);
                                                 providers.push_back(p);
                                                 return S_OK;
                                             }}};
    // Starts as null, since RaiseChildEvents makes the holder on demand and stores it in this
    // variable.
    acc::SourceRef* holder = nullptr;
    acc::RaiseChildEvents(holder, &source, 1, {acc::kElementSelectedEvent, acc::kFocusChangedEvent});
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(holder, nullptr) << "no holder is made for nobody";
    listening = true;
    acc::RaiseChildEvents(holder, &source, 1, {acc::kElementSelectedEvent, acc::kFocusChangedEvent});
    ASSERT_NE(holder, nullptr);
    // Index 1 is row b, and the events arrive in the order they were listed: selection first, then
    // focus.
    const std::vector<std::pair<std::wstring, EVENTID>> expected{{L"b", acc::kElementSelectedEvent},
                                                                 {L"b", acc::kFocusChangedEvent}};
    EXPECT_EQ(raised, expected);
    ASSERT_EQ(providers.size(), 2u);
    EXPECT_EQ(providers[0], providers[1]);
    EXPECT_EQ(holder->refs, 1) << "the event's provider is released";
    // Gives back the one remaining reference, which belongs to this test in the window's place.
    acc::DetachProvider(holder, nullptr);
}

}  // namespace
