/*
 * Checks the preview text, the note list model and the scroll arithmetic without a window. The
 * model tests hand Rebuild the live notes, the trash, a sort key and a time formatter, then call
 * ApplyFilter with a view and look at Visible(). Rows() can be read straight after Rebuild, before
 * a filter has run. One model takes repeated calls: it keeps search documents from one Rebuild to
 * the next, while a new ApplyFilter replaces the former result.
 */
#include "notes/panel/NoteListModel.h"

#include "core/Texts.h"

#include <gtest/gtest.h>

using korv::Note;
using korv::NoteListModel;
using korv::NoteListView;
using korv::RowSpan;

namespace {

// Notes share the time 100 unless a test sets another, so equal times leave them in the order in
// which they were passed to Rebuild.
Note Make(const std::wstring& id, const std::wstring& title, const std::wstring& body, int64_t modified = 100) {
    Note n;
    n.id = id;
    n.title = title;
    n.body = body;
    n.modified = modified;
    return n;
}

std::vector<std::wstring> Ids(const NoteListModel& m) {
    std::vector<std::wstring> ids;
    for (const auto& r : m.Visible())
        ids.push_back(r.note.id);
    return ids;
}

// Gives a predictable text, 100 becoming "t100", so expected dates depend on neither time zone nor
// locale.
NoteListModel::TimeText Stamp() {
    return [](int64_t t) { return L"t" + std::to_wstring(t); };
}

NoteListView Terms(const std::wstring& query) {
    NoteListView v;
    v.terms = korv::SplitSearchTerms(query);
    return v;
}

}  // namespace

TEST(NotePreviewText, DropsMarkersAndDoubleBlanks) {
    struct Case {
        std::wstring body;
        bool skip;
        std::wstring want;
    };
    // With skip set, the first line that is not blank is left out: "\n  \nfirst\nsecond" gives
    // "second", and a body of one line gives nothing. Runs of blanks, tabs and line breaks shrink
    // to one blank.
    const Case cases[] = {
        {L"# Head\n\n> *quoted* _text_", true, L"quoted text"},
        {L"\n  \nfirst\nsecond", true, L"second"},
        {L"only line", true, L""},
        {L"a\t\tb\n\nc", false, L"a b c"},
        {L"  `code`  here", false, L"code here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::NotePreviewText(c.body, c.skip), c.want) << c.body;
    // The preview is cut at 120 characters.
    EXPECT_EQ(korv::NotePreviewText(std::wstring(300, L'x'), false).size(), 120u);
}

TEST(NoteListModel, TitleSortPutsPinnedFirstAndKeepsStoreOrderOnTies) {
    // The three alphas differ only in case and count as equal titles, so 250 stays before 200 as
    // passed in, and beta comes last although it is the newest.
    Note beta = Make(L"b", L"beta", L"", 300);
    Note alphaPinned = Make(L"p", L"Alpha", L"", 100);
    alphaPinned.pinned = true;
    Note alphaNew = Make(L"n", L"alpha", L"", 250);
    Note alphaOld = Make(L"o", L"ALPHA", L"", 200);
    NoteListModel m;
    // Store order: pinned, then newer first.
    m.Rebuild({alphaPinned, beta, alphaNew, alphaOld}, {}, L"title", Stamp());
    m.ApplyFilter({});
    EXPECT_EQ(Ids(m), (std::vector<std::wstring>{L"p", L"n", L"o", L"b"}));
    // Sorting by time still keeps the pinned note first, though its 100 is the oldest time; the
    // others follow as 300, 250, 200.
    m.Rebuild({alphaPinned, beta, alphaNew, alphaOld}, {}, L"modified", Stamp());
    m.ApplyFilter({});
    EXPECT_EQ(Ids(m), (std::vector<std::wstring>{L"p", L"b", L"n", L"o"}));
}

TEST(NoteListModel, RowsOfLockedNotesHideTheirBody) {
    Note locked = Make(L"l", L"", L"secretword");
    locked.lock = L"pw";
    Note plain = Make(L"x", L"", L"# Heading\n- [x] a\n- [ ] b");
    NoteListModel m;
    m.Rebuild({locked, plain}, {}, L"modified", Stamp());
    const auto& rows = m.Rows();
    ASSERT_EQ(rows.size(), 2u);
    // A locked note without a title gets a fixed text, where the unlocked one below takes its
    // title from the first body line without the marker.
    EXPECT_EQ(rows[0].displayTitle, korv::Tr(1297));
    EXPECT_TRUE(rows[0].note.body.empty());
    EXPECT_TRUE(rows[0].preview.empty());
    EXPECT_EQ(rows[0].tasksTotal, 0);
    EXPECT_EQ(rows[1].displayTitle, L"Heading");
    EXPECT_EQ(rows[1].tasksDone, 1);
    EXPECT_EQ(rows[1].tasksTotal, 2);
    EXPECT_EQ(rows[1].dateText, L"t100");
    // The word stands only in the locked body, so an empty result shows that the search does not
    // reach it either.
    m.ApplyFilter(Terms(L"secretword"));
    EXPECT_TRUE(m.Visible().empty());
}

TEST(NoteListModel, FiltersByViewTable) {
    Note plain = Make(L"a", L"Shopping", L"milk and bread");
    Note archived = Make(L"b", L"Old", L"bread crumbs");
    archived.archived = true;
    // A note bound to a desktop is hidden only when the view names a different one; a view naming
    // none still lists it.
    Note desk = Make(L"c", L"Desk", L"bound");
    desk.desktop = L"X";
    // The tag filter has to find both forms, a #work written in the body and an entry in tags,
    // whatever the case.
    Note tagged = Make(L"d", L"Tagged", L"see #work today");
    Note front = Make(L"e", L"Front", L"");
    front.tags = {L"Work"};
    NoteListModel m;
    m.Rebuild({plain, archived, desk, tagged, front}, {}, L"modified", Stamp());

    struct Case {
        const wchar_t* what;
        NoteListView view;
        std::vector<std::wstring> want;
    };
    NoteListView onX;
    onX.desktop = L"X";
    NoteListView onY;
    onY.desktop = L"Y";
    NoteListView archive;
    archive.showArchive = true;
    NoteListView work;
    work.tagFilter = L"work";
    NoteListView breadArchived = Terms(L"bread");
    const Case cases[] = {
        {L"default", {}, {L"a", L"c", L"d", L"e"}},
        {L"desktop X", onX, {L"a", L"c", L"d", L"e"}},
        {L"desktop Y", onY, {L"a", L"d", L"e"}},
        {L"archive", archive, {L"a", L"b", L"c", L"d", L"e"}},
        {L"tag", work, {L"d", L"e"}},
        {L"search reaches archive", breadArchived, {L"a", L"b"}},
        {L"search by title first", Terms(L"desk"), {L"c"}},
        {L"nothing", Terms(L"zzz"), {}},
    };
    // All cases run on one model, so a filter that left anything behind from the case before would
    // fail here.
    for (const Case& c : cases) {
        m.ApplyFilter(c.view);
        EXPECT_EQ(Ids(m), c.want) << c.what;
    }
}

TEST(NoteListModel, SearchRanksTitleBeforeTagsBeforeBodyAndSetsSnippets) {
    Note body = Make(L"1", L"One", L"an apple a day");
    Note tag = Make(L"2", L"Two", L"");
    tag.tags = {L"apple"};
    Note title = Make(L"3", L"Apple pie", L"");
    NoteListModel m;
    // The notes go in as body, tag, title hit, the exact reverse of the expected ranking, and
    // their equal times cannot produce that order.
    m.Rebuild({body, tag, title}, {}, L"modified", Stamp());
    m.ApplyFilter(Terms(L"APPLE"));
    EXPECT_EQ(Ids(m), (std::vector<std::wstring>{L"3", L"2", L"1"}));
    EXPECT_NE(m.Visible()[2].snippet.find(L"apple"), std::wstring::npos);
    // Without terms the order passed in returns, so row 0 is now the body hit that had a snippet a
    // moment ago.
    m.ApplyFilter({});
    EXPECT_TRUE(m.Visible()[0].snippet.empty());
}

TEST(NoteListModel, TrashRowsNewestFirstWithDeletedDateAndTagFilter) {
    Note a = Make(L"a", L"A", L"#work");
    a.deleted = 10;
    Note b = Make(L"b", L"B", L"- [x] done");
    b.deleted = 30;
    NoteListModel m;
    m.Rebuild({}, {a, b}, L"modified", Stamp());
    NoteListView trash;
    trash.trash = true;
    m.ApplyFilter(trash);
    EXPECT_EQ(Ids(m), (std::vector<std::wstring>{L"b", L"a"}));
    // Searched rather than compared, because the trash date may hold more text than the stamp.
    EXPECT_NE(m.Visible()[0].dateText.find(L"t30"), std::wstring::npos);
    // The body has a ticked task, yet trash rows count none.
    EXPECT_EQ(m.Visible()[0].tasksTotal, 0);
    trash.tagFilter = L"work";
    m.ApplyFilter(trash);
    EXPECT_EQ(Ids(m), (std::vector<std::wstring>{L"a"}));
}

TEST(NoteListModel, SearchDocumentsAreReusedUntilTheNoteChanges) {
    Note a = Make(L"a", L"A", L"x", 1);
    Note b = Make(L"b", L"B", L"y", 1);
    NoteListModel m;
    m.Rebuild({a, b}, {}, L"modified", Stamp());
    // The counter is a running total: two documents at first, none for an unchanged Rebuild, and
    // one more once b changes.
    EXPECT_EQ(m.DocumentsBuilt(), 2);
    m.Rebuild({a, b}, {}, L"modified", Stamp());
    EXPECT_EQ(m.DocumentsBuilt(), 2);
    b.modified = 2;
    b.body = L"changed";
    m.Rebuild({a, b}, {}, L"modified", Stamp());
    EXPECT_EQ(m.DocumentsBuilt(), 3);
    m.ApplyFilter(Terms(L"changed"));
    EXPECT_EQ(Ids(m), (std::vector<std::wstring>{L"b"}));
    // A note gone to the trash leaves the cache.
    m.Rebuild({a}, {b}, L"modified", Stamp());
    EXPECT_EQ(m.CacheSize(), 1u);
}

// A row is found by (y - top + scroll) / 46. Top 100 belongs to the list and bottom 238 does not;
// y 237 falls in row 2, which two notes do not have, hence -1.
TEST(NoteListScroll, ArithmeticTable) {
    const RowSpan span{100, 238, 46};  // 138 px: three rows visible
    EXPECT_EQ(korv::MaxListScroll(span, 2), 0);
    EXPECT_EQ(korv::MaxListScroll(span, 10), 460 - 138);
    EXPECT_EQ(korv::ClampListScroll(-5, span, 10), 0);
    EXPECT_EQ(korv::ClampListScroll(9999, span, 10), 322);
    EXPECT_EQ(korv::ListRowAtY(99, 0, span, 10), -1);
    EXPECT_EQ(korv::ListRowAtY(100, 0, span, 10), 0);
    EXPECT_EQ(korv::ListRowAtY(146, 0, span, 10), 1);
    EXPECT_EQ(korv::ListRowAtY(100, 46, span, 10), 1);
    EXPECT_EQ(korv::ListRowAtY(237, 0, span, 2), -1);
    EXPECT_EQ(korv::ListRowAtY(238, 0, span, 10), -1);
    // Scrolls no further than needed: row 5 ends at 276, so 138 brings it to the lower edge, row 1
    // above the view moves to the top at 46, and a row already in full view leaves 20 alone.
    EXPECT_EQ(korv::ScrollToShowRow(5, 0, span, 10), 6 * 46 - 138);
    EXPECT_EQ(korv::ScrollToShowRow(1, 200, span, 10), 46);
    EXPECT_EQ(korv::ScrollToShowRow(1, 20, span, 10), 20);
    // A wheel step of 120 moves one row, and a negative delta moves down. The result is clamped:
    // 46 - 92 becomes 0, and 300 + 138 becomes 322.
    EXPECT_EQ(korv::WheelListScroll(0, -120, span, 10), 46);
    EXPECT_EQ(korv::WheelListScroll(46, 240, span, 10), 0);
    EXPECT_EQ(korv::WheelListScroll(300, -360, span, 10), 322);
}
