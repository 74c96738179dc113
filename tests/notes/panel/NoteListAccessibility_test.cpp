// The note list as assistive technology reads it, in this process: the
// Active Accessibility object and the UI Automation providers called through
// their COM interfaces on the panel's thread, as the system calls them. Wine
// cannot carry these calls from another process (UiaNavigate hangs, pattern
// calls end the calling process, AccessibleObjectFromWindow gives
// E_NOINTERFACE); NoteListReader_test reads what it can from another process,
// and the whole path from another process runs on Windows.
#include "core/Texts.h"
#include "fw/AccProviders.h"
#include "fw/ComPtr.h"
#include "fw/UiaFunctions.h"
#include "notes/panel/NoteListAcc.h"
#include "notes/panel/NotePanelFixture.h"
#include "notes/panel/NoteRowText.h"
#include "support/AccTestClient.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Checks the note list's accessibility answers against the panel's own state: names, states,
// rectangles, selection, focus and events. After a first test of the row description alone, the
// tests create a panel through the fixture, fetch its accessible object or automation root by
// WM_GETOBJECT, and compare the replies with the visible rows, the layout, the open note and the
// keyboard focus. Actions run the other way: a call on a provider must change the panel. Two
// numberings meet here, since accessible child ids count rows from 1 while the panel and the
// automation elements count from 0.
bool operator==(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// gtest finds this function by argument-dependent lookup, so it has to stay in the global
// namespace, where RECT is declared. Moved into the unnamed namespace below, it would be missed
// and a failed comparison would print raw bytes.
void PrintTo(const RECT& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

using namespace acctest;
using korvtest::NotePanelFixture;

// The cast through DWORD zero-extends the id in a 64-bit LPARAM. A negative id cast straight to
// LPARAM would be sign-extended and fill the upper half with ones.
constexpr LPARAM kRootId = static_cast<LPARAM>(static_cast<DWORD>(acc::kUiaRootObjectId));

// Child id 0 means the list itself and 1 upwards its rows, so row index i is asked for as Id(i +
// 1). A VT_I4 variant owns no memory, so callers need no VariantClear.
VARIANT Id(long child) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = child;
    return v;
}

// The rectangle is taken by value because the mapping overwrites it in place; the panel's layout
// stays as it was. The count of 2 treats the RECT as its two corner points.
RECT ToScreen(HWND w, RECT r) {
    MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The expected texts are literals, so the language is fixed first. The cases pin the order (title,
// pinned, locked, archived, tasks, tags, date) and what drops out: a total of 0 tasks gives no
// count, while 0 done of 3 still reads "0 of 3 done", and an empty date leaves no trailing comma.
TEST(NoteItemDescription, JoinsTheTitleAndWhatAppliesWithCommas) {
    korvtest::UiLanguage english(L"en");
    const auto row = [](bool pinned, bool locked, bool archived, int done, int total, std::vector<std::wstring> tags,
                        const wchar_t* date) {
        korv::NoteListRow r;
        r.displayTitle = L"Plan";
        r.note.pinned = pinned;
        r.note.lock = locked ? L"dpapi" : L"";
        r.note.archived = archived;
        r.tasksDone = done;
        r.tasksTotal = total;
        r.tagList = std::move(tags);
        r.dateText = date;
        return r;
    };
    const struct {
        korv::NoteListRow row;
        const wchar_t* expected;
    } cases[] = {
        {row(false, false, false, 0, 0, {}, L""), L"Plan"},
        {row(true, true, false, 2, 5, {L"work"}, L"12.03.2026"),
         L"Plan, pinned, locked, 2 of 5 done, Tags: work, 12.03.2026"},
        {row(false, false, true, 0, 0, {L"a", L"b"}, L""), L"Plan, archived, Tags: a, b"},
        {row(false, false, false, 0, 3, {}, L"today"), L"Plan, 0 of 3 done, today"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(korv::NoteItemDescription(c.row), c.expected);
    // This second language object is created while the English one is still in scope, so the later
    // one has to take effect. They are destroyed in reverse order, German first.
    korvtest::UiLanguage german(L"de");
    EXPECT_EQ(korv::NoteItemDescription(row(true, false, false, 1, 2, {}, L"")), L"Plan, angeheftet, 1 von 2 erledigt");
}

// Both ways of reaching the list, Msaa and UiaRoot, send a message to the panel's window, so a
// test calls Create before either. The member Name hides acctest::Name inside the tests, which is
// why names of automation elements are read with the qualified form.
class NoteListAccessibility : public NotePanelFixture {
protected:
    // The list's object as a client gets it from WM_GETOBJECT in this process.
    fw::ComPtr<IAccessible> Msaa() {
        fw::ComPtr<IAccessible> out;
        // A positive result is a reference that ObjectFromLresult turns into an interface pointer,
        // and it may be used for one such call. Zero or a negative value means no object was
        // given; the pointer then stays null and the caller's ASSERT_TRUE stops the test.
        const LRESULT r = SendMessageW(panel.Hwnd(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
        if (r > 0) ObjectFromLresult(r, IID_IAccessible, 0, out.PutVoid());
        return out;
    }
    Fragment UiaRoot() {
        // The reply to this message is not decoded. The root provider is read from the panel's
        // holder instead, so the calls that follow reach it directly.
        SendMessageW(panel.Hwnd(), WM_GETOBJECT, 0, kRootId);
        return Root(panel.AccHolder());
    }
    // Takes the zero-based index, so Row(0) belongs to child id 1. The reference points into the
    // visible rows; read it again after anything that rebuilds the list.
    const korv::NoteListRow& Row(int i) const { return panel.List().Visible()[static_cast<size_t>(i)]; }
    // A failed call and a null string both become "(none)", so a missing name shows up as a
    // readable mismatch. The length comes from the BSTR itself, and the string is freed here
    // because the caller of get_accName owns it.
    std::wstring Name(IAccessible* a, long child) {
        BSTR s = nullptr;
        if (FAILED(a->get_accName(Id(child), &s)) || !s) return L"(none)";
        std::wstring out(s, SysStringLen(s));
        SysFreeString(s);
        return out;
    }
    long State(IAccessible* a, long child) {
        VARIANT v;
        VariantInit(&v);
        if (FAILED(a->get_accState(Id(child), &v)) || v.vt != VT_I4) return -1;
        return v.lVal;
    }
    // The note files for a list longer than the rows area.
    void StoreMany(int n) {
        // Ids are padded to 12 characters, the length of the other ids in these tests: 7 becomes
        // "n", ten zeros and "7", and 13 becomes "n", nine zeros and "13". The last argument falls
        // by one per note, so no two stored notes share its value.
        for (int i = 0; i < n; ++i) {
            std::wstring id = std::to_wstring(i);
            id = L"n" + std::wstring(11 - id.size(), L'0') + id;
            korvtest::StoreNote(folder, korvtest::MakeNote(id, L"Note " + std::to_wstring(i), L"body", 500 - i));
        }
    }
};

TEST_F(NoteListAccessibility, TheListObjectNamesItsRowsAndReportsTheirStates) {
    ASSERT_TRUE(Create());
    fw::ComPtr<IAccessible> a = Msaa();
    ASSERT_TRUE(a) << "the panel answers OBJID_CLIENT with its own object";
    EXPECT_TRUE(Query<IDispatch>(a.Get(), IID_IDispatch));
    // The accessible object must not also hand out the automation provider. Asking for IUnknown
    // under the other interface's id tests just whether the query succeeds, without needing that
    // interface's type.
    EXPECT_FALSE(Query<IUnknown>(a.Get(), acc::kIidSimpleProvider));
    long count = -1;
    ASSERT_EQ(a->get_accChildCount(&count), S_OK);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(Name(a.Get(), 0), korv::Tr(1320));
    EXPECT_EQ(Name(a.Get(), 1), korv::NoteItemDescription(Row(0)));
    EXPECT_EQ(Name(a.Get(), 2), korv::NoteItemDescription(Row(1)));
    VARIANT role;
    ASSERT_EQ(a->get_accRole(Id(0), &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_LIST);
    ASSERT_EQ(a->get_accRole(Id(2), &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_LISTITEM);
    BSTR text = nullptr;
    ASSERT_EQ(a->get_accDescription(Id(1), &text), S_OK);
    EXPECT_EQ(std::wstring(text), Row(0).preview);
    SysFreeString(text);
    // S_FALSE says that the object has no such property, which a client must be able to tell from
    // a failed call. The list itself has neither a description nor a default action, though its
    // rows have both.
    EXPECT_EQ(a->get_accDescription(Id(0), &text), S_FALSE);
    ASSERT_EQ(a->get_accDefaultAction(Id(2), &text), S_OK);
    EXPECT_EQ(std::wstring(text), korv::Tr(1330));
    SysFreeString(text);
    EXPECT_EQ(a->get_accDefaultAction(Id(0), &text), S_FALSE);
    EXPECT_EQ(a->get_accValue(Id(1), &text), S_FALSE);
    EXPECT_EQ(a->get_accHelp(Id(1), &text), S_FALSE);
    EXPECT_EQ(a->get_accKeyboardShortcut(Id(1), &text), S_FALSE);
    // The pointer starts as a non-null dummy so that the null check below proves the call wrote to
    // it. S_FALSE with null tells a client that the row has no object of its own and is to be
    // addressed through the list with its child id.
    IDispatch* childObject = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(a->get_accChild(Id(1), &childObject), S_FALSE);
    EXPECT_EQ(childObject, nullptr);
    EXPECT_EQ(a->put_accName(Id(1), nullptr), E_NOTIMPL);

    // The first note is open; the focus is elsewhere.
    SetFocus(panel.Field(korv::CNotePanel::kEditorId));
    // The states are compared whole, not masked, so an extra bit such as focused or off screen
    // fails the test as well as a missing one.
    EXPECT_EQ(State(a.Get(), 0), STATE_SYSTEM_FOCUSABLE);
    EXPECT_EQ(State(a.Get(), 1), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_SELECTED);
    EXPECT_EQ(State(a.Get(), 2), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE);
    VARIANT v;
    // The editor is a field of the panel, but focus there does not count as focus in the list: the
    // answer is S_FALSE with an empty variant.
    EXPECT_EQ(a->get_accFocus(&v), S_FALSE);
    EXPECT_EQ(v.vt, VT_EMPTY);
    ASSERT_EQ(a->get_accSelection(&v), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 1);
    // The list has keyboard focus when the panel's own window has it. The list and the open note's
    // row then both carry the focused state, while get_accFocus names the row, 1, and not the
    // list, 0.
    SetFocus(panel.Hwnd());
    ASSERT_EQ(GetFocus(), panel.Hwnd());
    EXPECT_EQ(State(a.Get(), 0), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
    EXPECT_EQ(State(a.Get(), 1),
              STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED);
    ASSERT_EQ(a->get_accFocus(&v), S_OK);
    EXPECT_EQ(v.lVal, 1);

    // Bad child ids.
    VARIANT word;
    VariantInit(&word);
    word.vt = VT_BSTR;
    word.bstrVal = nullptr;
    // With two rows, 3 is the first id past the end. The third variant has the wrong type, so it
    // must be refused by its vt before its value is read as a number.
    for (const VARIANT& bad : {Id(3), Id(-1), word}) {
        EXPECT_EQ(a->get_accName(bad, &text), E_INVALIDARG);
        EXPECT_EQ(a->get_accState(bad, &v), E_INVALIDARG);
        EXPECT_EQ(a->accDoDefaultAction(bad), E_INVALIDARG);
    }
}

TEST_F(NoteListAccessibility, FocusWithNoNoteOpenIsTheListAndSelectionIsEmpty) {
    ASSERT_TRUE(Create());
    panel.TrashNote(L"aaaaaaaaaaaa");
    panel.TrashNote(L"bbbbbbbbbbbb");
    ASSERT_FALSE(panel.NoteOpen());
    korvtest::StoreNote(folder, korvtest::MakeNote(L"cccccccccccc", L"Gamma", L"third", 3000));
    // The new note is written straight to the folder, so the store has to load it before the rows
    // are rebuilt from the store, and the layout follows the new rows. None of these steps opens
    // the note, which gives the state under test: a visible row with no open note.
    panel.Store().Load();
    panel.RebuildRows();
    panel.Relayout();
    ASSERT_FALSE(panel.NoteOpen());
    ASSERT_EQ(panel.List().Visible().size(), 1u);
    fw::ComPtr<IAccessible> a = Msaa();
    ASSERT_TRUE(a);
    SetFocus(panel.Hwnd());
    VARIANT v;
    ASSERT_EQ(a->get_accFocus(&v), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    // With no open note there is no row to name, so the focus falls back to the list itself, id 0.
    // The selection is reported as empty, and the row is selectable without being selected or
    // focused.
    EXPECT_EQ(v.lVal, 0);
    EXPECT_EQ(a->get_accSelection(&v), S_FALSE);
    EXPECT_EQ(State(a.Get(), 1), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE);
}

TEST_F(NoteListAccessibility, NavigationHitTestsAndLocationsFollowTheRows) {
    ASSERT_TRUE(Create());
    fw::ComPtr<IAccessible> a = Msaa();
    ASSERT_TRUE(a);
    // Moves do not wrap: next from row 2 and previous from row 1 find nothing. Down and next
    // agree, as do up and previous, while left has no meaning in a single column. A row has no
    // children, so asking it for its first child gives S_FALSE.
    const struct {
        long direction, start;
        HRESULT hr;
        long end;  // VT_I4 when hr is S_OK
    } moves[] = {
        {NAVDIR_FIRSTCHILD, 0, S_OK, 1},    {NAVDIR_LASTCHILD, 0, S_OK, 2},   {NAVDIR_DOWN, 1, S_OK, 2},
        {NAVDIR_NEXT, 1, S_OK, 2},          {NAVDIR_NEXT, 2, S_FALSE, 0},     {NAVDIR_UP, 2, S_OK, 1},
        {NAVDIR_PREVIOUS, 2, S_OK, 1},      {NAVDIR_PREVIOUS, 1, S_FALSE, 0}, {NAVDIR_LEFT, 1, S_FALSE, 0},
        {NAVDIR_FIRSTCHILD, 1, S_FALSE, 0},
    };
    for (const auto& m : moves) {
        VARIANT end;
        EXPECT_EQ(a->accNavigate(m.direction, Id(m.start), &end), m.hr) << m.direction << " from " << m.start;
        if (m.hr == S_OK) {
            EXPECT_EQ(end.vt, VT_I4);
            EXPECT_EQ(end.lVal, m.end) << m.direction << " from " << m.start;
        } else {
            // A move that finds nothing must still set the result to VT_EMPTY, since the variant
            // was not initialised here and a client may read it.
            EXPECT_EQ(end.vt, VT_EMPTY);
        }
    }
    const HWND w = panel.Hwnd();
    const RECT row1 = ToScreen(w, panel.RowRect(1));
    const RECT rows = ToScreen(w, panel.Layout().rows);
    long l = 0, t = 0, width = 0, height = 0;
    ASSERT_EQ(a->accLocation(&l, &t, &width, &height, Id(2)), S_OK);
    // accLocation gives a width and a height, so the far corner is rebuilt by addition before
    // comparing. The extra parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((RECT{l, t, l + width, t + height}), row1);
    ASSERT_EQ(a->accLocation(&l, &t, &width, &height, Id(0)), S_OK);
    EXPECT_EQ((RECT{l, t, l + width, t + height}), rows);
    // A point inside the panel that is on no row belongs to the list, id 0, even beyond the rows
    // area. S_FALSE is kept for points outside the panel, and the child id is then not checked.
    const struct {
        POINT screen;
        HRESULT hr;
        long child;
    } hits[] = {
        {{(row1.left + row1.right) / 2, (row1.top + row1.bottom) / 2}, S_OK, 2},
        {{rows.left + 3, row1.bottom + 20}, S_OK, 0},   // the blank area below the last row
        {{rows.right + 30, rows.top + 5}, S_OK, 0},     // the editor side
        {{rows.left - 50, rows.top - 50}, S_FALSE, 0},  // outside the panel
    };
    for (const auto& h : hits) {
        VARIANT child;
        EXPECT_EQ(a->accHitTest(h.screen.x, h.screen.y, &child), h.hr) << h.screen.x << "," << h.screen.y;
        if (h.hr == S_OK) {
            EXPECT_EQ(child.lVal, h.child) << h.screen.x << "," << h.screen.y;
        }
    }
}

TEST_F(NoteListAccessibility, SelectingAndTheDefaultActionOpenTheRowsNote) {
    ASSERT_TRUE(Create());
    fw::ComPtr<IAccessible> a = Msaa();
    ASSERT_TRUE(a);
    // Focus starts in the title field, so the checks below can tell a call that moves it to the
    // panel from one that leaves it alone.
    SetFocus(panel.Field(korv::CNotePanel::kTitleId));
    ASSERT_EQ(a->accSelect(SELFLAG_TAKESELECTION, Id(2)), S_OK);
    EXPECT_EQ(panel.OpenNoteRecord().id, L"bbbbbbbbbbbb");
    EXPECT_NE(GetFocus(), panel.Hwnd()) << "selecting alone leaves the focus";
    // Taking the focus on the list itself moves keyboard focus and keeps the open note. On a row,
    // as in the next call, it also opens that row's note.
    ASSERT_EQ(a->accSelect(SELFLAG_TAKEFOCUS, Id(0)), S_OK);
    EXPECT_EQ(GetFocus(), panel.Hwnd());
    EXPECT_EQ(panel.OpenNoteRecord().id, L"bbbbbbbbbbbb");
    ASSERT_EQ(a->accSelect(SELFLAG_TAKEFOCUS, Id(1)), S_OK);
    EXPECT_EQ(panel.OpenNoteRecord().id, L"aaaaaaaaaaaa");
    ASSERT_EQ(a->accSelect(SELFLAG_ADDSELECTION, Id(2)), S_OK);
    EXPECT_EQ(panel.OpenNoteRecord().id, L"aaaaaaaaaaaa") << "other flags are ignored";
    EXPECT_EQ(a->accDoDefaultAction(Id(0)), S_FALSE);

    // Two panes: the note opens and the editor takes the focus; the list stays.
    ASSERT_TRUE(panel.IsTwoPane());
    ASSERT_EQ(a->accDoDefaultAction(Id(2)), S_OK);
    EXPECT_EQ(panel.OpenNoteRecord().id, L"bbbbbbbbbbbb");
    EXPECT_EQ(GetFocus(), panel.Field(korv::CNotePanel::kEditorId));
    EXPECT_TRUE(panel.ListShown());

    // One pane: the list gives way to the editor, and the area hears of it.
    MoveWindow(panel.Hwnd(), 0, 0, 300, 400, TRUE);
    ASSERT_FALSE(panel.IsTwoPane());
    ASSERT_TRUE(panel.ListShown());
    ASSERT_FALSE(panel.ListSideEmpty());
    SetFocus(panel.Hwnd());
    // The counter is read just before the action because the resize above may already have raised
    // it. The later check asks for an increase, not for an exact number of notifications.
    const int before = stateChanges;
    ASSERT_EQ(a->accDoDefaultAction(Id(1)), S_OK);
    EXPECT_EQ(panel.OpenNoteRecord().id, L"aaaaaaaaaaaa");
    EXPECT_FALSE(panel.ListShown());
    EXPECT_TRUE(panel.ListSideEmpty());
    EXPECT_GT(stateChanges, before);
    EXPECT_EQ(GetFocus(), panel.Field(korv::CNotePanel::kEditorId));
}

TEST_F(NoteListAccessibility, AHiddenListHasNoChildrenAndItsRowsReportInvisible) {
    // The list is hidden by two conditions together: the option turns it off, and the narrow
    // window leaves one pane, which goes to the editor.
    korv::NotePanelOptions options;
    options.noteListShown = false;
    ASSERT_TRUE(Create(options));
    MoveWindow(panel.Hwnd(), 0, 0, 300, 400, TRUE);
    ASSERT_TRUE(panel.ListSideEmpty());
    fw::ComPtr<IAccessible> a = Msaa();
    ASSERT_TRUE(a);
    long count = -1;
    ASSERT_EQ(a->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(State(a.Get(), 0) & STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE);
    // The child count is 0, yet ids 1 and 2 are still accepted and report invisible instead of
    // failing as bad ids. A client that kept an id from before thus gets a state.
    for (long child : {1, 2})
        EXPECT_EQ(State(a.Get(), child) & STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE) << child;

    Fragment root = UiaRoot();
    ASSERT_TRUE(root);
    EXPECT_TRUE(Walk(root.Get()).empty());
    EXPECT_EQ(BoolProperty(root.Get(), acc::kIsOffscreenProperty), 1);
    auto rootOf = Query<IRawElementProviderFragmentRoot>(root.Get(), acc::kIidFragmentRootProvider);
    Fragment focus;
    SetFocus(panel.Hwnd());
    ASSERT_EQ(rootOf->GetFocus(focus.Put()), S_OK);
    // The open note's row is still an element, off screen.
    ASSERT_TRUE(focus);
    EXPECT_EQ(acctest::Name(focus.Get()), korv::NoteItemDescription(Row(0)));
    EXPECT_EQ(BoolProperty(focus.Get(), acc::kIsOffscreenProperty), 1);
}

TEST_F(NoteListAccessibility, ARowScrolledOutOfViewIsOffScreenWithAnEmptyLocation) {
    // These notes must be stored before Create so that the panel finds them when it loads.
    // Together with the fixture's two they make 16 rows, more than the rows area can show.
    StoreMany(14);
    ASSERT_TRUE(Create());
    const int n = static_cast<int>(panel.List().Visible().size());
    ASSERT_EQ(n, 16);
    const RECT& rows = panel.Layout().rows;
    ASSERT_GT(panel.RowRect(n - 1).top, rows.bottom) << "the last row lies below the rows area";
    fw::ComPtr<IAccessible> a = Msaa();
    ASSERT_TRUE(a);
    EXPECT_EQ(State(a.Get(), n) & STATE_SYSTEM_OFFSCREEN, STATE_SYSTEM_OFFSCREEN);
    EXPECT_EQ(State(a.Get(), 2) & STATE_SYSTEM_OFFSCREEN, 0);
    // Width and height start at -1 so that the zeros below prove the call wrote them. A row out of
    // view is still a valid child: the call returns S_OK with an empty rectangle.
    long l = 0, t = 0, width = -1, height = -1;
    ASSERT_EQ(a->accLocation(&l, &t, &width, &height, Id(n)), S_OK);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);

    Fragment root = UiaRoot();
    const std::vector<Fragment> elements = Walk(root.Get());
    // The walk returns rows out of view as well, 16 in all, so a client can reach them without
    // scrolling.
    ASSERT_EQ(elements.size(), static_cast<size_t>(n));
    EXPECT_EQ(BoolProperty(elements.back().Get(), acc::kIsOffscreenProperty), 1);
    EXPECT_EQ(BoolProperty(elements.front().Get(), acc::kIsOffscreenProperty), 0);
    const RECT b = Bounds(elements.back().Get());
    EXPECT_EQ(b.right - b.left, 0);
    EXPECT_EQ(b.bottom - b.top, 0);
    // A row cut by the bottom edge reports the visible part only.
    int cut = 0;
    // Finds the first row whose bottom passes the lower edge of the rows area. The loop ends at
    // the last row at the latest, because the assert above placed that row's top below the edge.
    while (panel.RowRect(cut).bottom <= rows.bottom)
        ++cut;
    const RECT partial = Bounds(elements[static_cast<size_t>(cut)].Get());
    EXPECT_EQ(partial.bottom, ToScreen(panel.Hwnd(), rows).bottom);
}

TEST_F(NoteListAccessibility, UiaSeesAListOfRowsWithSelectionPatterns) {
    // The lambda exists to set pinned, which MakeNote is not given here. The body holds one done
    // and one open task and a tag, so this row's description has more parts than the others.
    korvtest::StoreNote(folder, [] {
        korv::Note n = korvtest::MakeNote(L"cccccccccccc", L"Gamma", L"- [x] one\n- [ ] two #work", 500);
        n.pinned = true;
        return n;
    }());
    ASSERT_TRUE(Create());
    // The note is selected by id because the pinned note may sort first, and the checks below need
    // a known one open. Focus then goes to the editor, so the list must report no keyboard focus.
    panel.SelectNote(L"aaaaaaaaaaaa", false);
    SetFocus(panel.Field(korv::CNotePanel::kEditorId));
    Fragment root = UiaRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(IntProperty(root.Get(), acc::kControlTypeProperty), acc::kListControl);
    EXPECT_EQ(acctest::Name(root.Get()), korv::Tr(1320));
    EXPECT_FALSE(StringProperty(root.Get(), acc::kAutomationIdProperty).present);
    EXPECT_EQ(BoolProperty(root.Get(), acc::kHasKeyboardFocusProperty), 0);
    EXPECT_TRUE(Query<IRawElementProviderFragmentRoot>(root.Get(), acc::kIidFragmentRootProvider));
    EXPECT_TRUE(Query<acc::ISelectionProvider>(root.Get(), acc::kIidSelectionProvider));
    // The patterns are split: the list offers selection, its rows offer selection item, and
    // neither offers the other's. Rows also have no invoke pattern, unlike the accessible object,
    // which gives them a default action.
    EXPECT_FALSE(Query<IUnknown>(root.Get(), acc::kIidSelectionItemProvider));
    const RECT bounds = Bounds(root.Get());
    EXPECT_EQ(bounds, ToScreen(panel.Hwnd(), panel.Layout().rows));

    const std::vector<Fragment> rows = Walk(root.Get());
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const korv::NoteListRow& r = Row(static_cast<int>(i));
        EXPECT_EQ(acctest::Name(rows[i].Get()), korv::NoteItemDescription(r)) << i;
        EXPECT_EQ(IntProperty(rows[i].Get(), acc::kControlTypeProperty), acc::kListItemControl);
        EXPECT_EQ(StringProperty(rows[i].Get(), acc::kFullDescriptionProperty).value, r.preview);
        EXPECT_FALSE(Query<IUnknown>(rows[i].Get(), acc::kIidInvokeProvider));
        EXPECT_FALSE(Query<IUnknown>(rows[i].Get(), acc::kIidFragmentRootProvider));
        EXPECT_FALSE(Query<IUnknown>(rows[i].Get(), acc::kIidSelectionProvider));
        EXPECT_EQ(Bounds(rows[i].Get()), ToScreen(panel.Hwnd(), panel.RowRect(static_cast<int>(i))));
    }
    // Rows by note: the pinned one may sort first.
    const size_t alpha = static_cast<size_t>(panel.FindRow(L"aaaaaaaaaaaa"));
    const size_t beta = static_cast<size_t>(panel.FindRow(L"bbbbbbbbbbbb"));
    const size_t gamma = static_cast<size_t>(panel.FindRow(L"cccccccccccc"));
    ASSERT_TRUE(alpha < 3 && beta < 3 && gamma < 3);
    const std::wstring gammaName = acctest::Name(rows[gamma].Get());
    // rfind with position 0 tests a prefix: it gives 0 if the name starts with the text and npos
    // otherwise. The prefix holds the title and the pinned word in the current language.
    EXPECT_EQ(gammaName.rfind(L"Gamma, " + std::wstring(korv::Tr(1327)), 0), 0u) << gammaName;
    EXPECT_EQ(RuntimeId(rows[0].Get()).size(), 2u);
    EXPECT_NE(RuntimeId(rows[0].Get()), RuntimeId(rows[1].Get()));

    auto item = [&](size_t i) {
        return Query<acc::ISelectionItemProvider>(rows[i].Get(), acc::kIidSelectionItemProvider);
    };
    BOOL selected = FALSE;
    ASSERT_EQ(panel.OpenNoteRecord().id, L"aaaaaaaaaaaa");
    ASSERT_EQ(item(alpha)->get_IsSelected(&selected), S_OK);
    EXPECT_TRUE(selected);
    ASSERT_EQ(item(gamma)->Select(), S_OK);
    EXPECT_EQ(panel.OpenNoteRecord().id, L"cccccccccccc");
    EXPECT_NE(GetFocus(), panel.Hwnd());
    ASSERT_EQ(item(alpha)->get_IsSelected(&selected), S_OK);
    EXPECT_FALSE(selected);
    // One open note is the whole selection, so the selected row refuses to be removed from it.
    // Adding a row, in the next call, replaces the selection by opening that note, whereas
    // SELFLAG_ADDSELECTION on the accessible object does nothing.
    EXPECT_EQ(item(gamma)->RemoveFromSelection(), acc::kUiaInvalidOperation);
    ASSERT_EQ(item(beta)->AddToSelection(), S_OK);
    EXPECT_EQ(panel.OpenNoteRecord().id, L"bbbbbbbbbbbb");
    fw::ComPtr<IRawElementProviderSimple> container;
    ASSERT_EQ(item(beta)->get_SelectionContainer(container.Put()), S_OK);
    EXPECT_EQ(IntProperty(container.Get(), acc::kControlTypeProperty), acc::kListControl);

    auto selection = Query<acc::ISelectionProvider>(root.Get(), acc::kIidSelectionProvider);
    SAFEARRAY* chosen = nullptr;
    ASSERT_EQ(selection->GetSelection(&chosen), S_OK);
    LONG first = 0;
    IUnknown* one = nullptr;
    // SafeArrayGetElement adds a reference to the interface pointer it copies out, so it is
    // released here separately. Destroying the array releases the reference the array holds.
    ASSERT_EQ(SafeArrayGetElement(chosen, &first, &one), S_OK);
    EXPECT_EQ(acctest::Name(one), korv::NoteItemDescription(Row(static_cast<int>(beta))));
    one->Release();
    SafeArrayDestroy(chosen);

    // Focus: a row's SetFocus focuses the panel and opens the row's note.
    auto rootOf = Query<IRawElementProviderFragmentRoot>(root.Get(), acc::kIidFragmentRootProvider);
    Fragment focus;
    ASSERT_EQ(rootOf->GetFocus(focus.Put()), S_OK);
    // When focus is outside the list the call still succeeds and gives a null element, so callers
    // have to test the pointer and not just the result code.
    EXPECT_FALSE(focus);
    ASSERT_EQ(rows[alpha]->SetFocus(), S_OK);
    EXPECT_EQ(GetFocus(), panel.Hwnd());
    EXPECT_EQ(panel.OpenNoteRecord().id, L"aaaaaaaaaaaa");
    ASSERT_EQ(rootOf->GetFocus(focus.Put()), S_OK);
    // Elements are compared by runtime id and not by pointer, since two provider objects may stand
    // for the same row.
    EXPECT_EQ(RuntimeId(focus.Get()), RuntimeId(rows[alpha].Get()));
    EXPECT_EQ(BoolProperty(root.Get(), acc::kHasKeyboardFocusProperty), 1);
    EXPECT_EQ(BoolProperty(rows[alpha].Get(), acc::kHasKeyboardFocusProperty), 1);
    EXPECT_EQ(BoolProperty(rows[beta].Get(), acc::kHasKeyboardFocusProperty), 0);

    // Hit tests: a row, else the list itself.
    const RECT r1 = Bounds(rows[1].Get());
    Fragment hit;
    // Automation passes points as doubles, so the fractions check that a position between whole
    // pixels still finds its row.
    ASSERT_EQ(rootOf->ElementProviderFromPoint(r1.left + 4.7, r1.top + 3.2, hit.Put()), S_OK);
    EXPECT_EQ(RuntimeId(hit.Get()), RuntimeId(rows[1].Get()));
    const RECT last = Bounds(rows[2].Get());
    ASSERT_EQ(rootOf->ElementProviderFromPoint(last.left + 4, last.bottom + 10, hit.Put()), S_OK);
    EXPECT_EQ(IntProperty(hit.Get(), acc::kControlTypeProperty), acc::kListControl);
}

TEST_F(NoteListAccessibility, SelectingANoteRaisesItsEventsInOrder) {
    ASSERT_TRUE(Create());
    std::vector<std::pair<std::wstring, EVENTID>> raised;
    // The seam replaces the port that events go out through, so they are recorded here. Its
    // callback holds a reference to raised, which is declared first and so outlives it. The name
    // is read inside the callback, as a client would find it when the event arrives.
    acc::UiaEventSeam seam{acc::UiaEventPort{[] { return true; },
                                             [&](IRawElementProviderSimple* p, EVENTID id) {
                                                 raised.emplace_back(acctest::Name(p), id);
                                                 return S_OK;
                                             }}};
    SetFocus(panel.Field(korv::CNotePanel::kEditorId));
    panel.SelectNote(L"bbbbbbbbbbbb", false);
    using Events = std::vector<std::pair<std::wstring, EVENTID>>;
    // Comparing the whole vector checks number and order together. With focus in the editor a
    // selection raises one event; with focus on the panel, below, the focus event follows the
    // selection event.
    EXPECT_EQ(raised, (Events{{korv::NoteItemDescription(Row(1)), acc::kElementSelectedEvent}}));
    raised.clear();
    SetFocus(panel.Hwnd());
    panel.SelectNote(L"aaaaaaaaaaaa", false);
    EXPECT_EQ(raised, (Events{{korv::NoteItemDescription(Row(0)), acc::kElementSelectedEvent},
                              {korv::NoteItemDescription(Row(0)), acc::kFocusChangedEvent}}));
    raised.clear();
    panel.SelectNote(L"aaaaaaaaaaaa", false);
    EXPECT_TRUE(raised.empty()) << "the open note again is no selection";
}

TEST_F(NoteListAccessibility, ProvidersThatOutliveThePanelAnswerThatItHasGone) {
    ASSERT_TRUE(Create());
    fw::ComPtr<IAccessible> a = Msaa();
    ASSERT_TRUE(a);
    Fragment root = UiaRoot();
    std::vector<Fragment> rows = Walk(root.Get());
    ASSERT_EQ(rows.size(), 2u);
    // The providers were fetched beforehand and are still held by the test, so they must notice
    // that the panel has gone. The accessible object reports a disconnected server and automation
    // elements report not available, each in its own interface's terms.
    panel.Destroy();
    long count = 0;
    EXPECT_EQ(a->get_accChildCount(&count), RPC_E_DISCONNECTED);
    BSTR text = nullptr;
    EXPECT_EQ(a->get_accName(Id(1), &text), RPC_E_DISCONNECTED);
    VARIANT v;
    EXPECT_EQ(a->get_accFocus(&v), RPC_E_DISCONNECTED);
    EXPECT_EQ(a->accHitTest(5, 5, &v), RPC_E_DISCONNECTED);
    EXPECT_EQ(a->accDoDefaultAction(Id(1)), RPC_E_DISCONNECTED);
    EXPECT_EQ(StringProperty(root.Get(), acc::kNameProperty).hr, acc::kUiaElementNotAvailable);
    EXPECT_EQ(StringProperty(rows[0].Get(), acc::kNameProperty).hr, acc::kUiaElementNotAvailable);
    // Asking for the pattern still works after the panel has gone; the failure comes when the
    // pattern is used.
    auto item = Query<acc::ISelectionItemProvider>(rows[1].Get(), acc::kIidSelectionItemProvider);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Select(), acc::kUiaElementNotAvailable);
    EXPECT_EQ(panel.AccHolder(), nullptr);
}

TEST_F(NoteListAccessibility, AnElementStandsForAPositionAndGoesWhenTheListShrinks) {
    ASSERT_TRUE(Create());
    Fragment root = UiaRoot();
    std::vector<Fragment> rows = Walk(root.Get());
    ASSERT_EQ(rows.size(), 2u);
    // The count is asserted on the next line without pumping messages, so the filter has to run
    // before SetWindowTextW returns.
    SetWindowTextW(panel.Field(korv::CNotePanel::kSearchId), L"Beta");
    ASSERT_EQ(panel.List().Visible().size(), 1u);
    // The element fetched for position 0 stood for the first of two rows and now names the Beta
    // note, the one row left. The element for position 1 has no row behind it and reports not
    // available, and the first no longer has a next sibling.
    EXPECT_EQ(acctest::Name(rows[0].Get()), korv::NoteItemDescription(Row(0)));
    EXPECT_NE(acctest::Name(rows[0].Get()).find(L"Beta"), std::wstring::npos);
    EXPECT_EQ(StringProperty(rows[1].Get(), acc::kNameProperty).hr, acc::kUiaElementNotAvailable);
    EXPECT_FALSE(Navigate(rows[0].Get(), NavigateDirection_NextSibling));
}

}  // namespace
