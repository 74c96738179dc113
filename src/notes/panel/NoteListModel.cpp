/*
 * Turns notes into list rows, filters them for the current view and does the scroll arithmetic.
 * Rebuild fills m_rows and m_trash, and ApplyFilter copies the rows that pass into m_visible, so
 * it has to run after a Rebuild before the change shows. The scroll functions keep no state and
 * work in pixels from the RowSpan they are given.
 */
#include "notes/panel/NoteListModel.h"

#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "notes/store/MarkdownLines.h"
#include "notes/store/NoteTags.h"

#include <algorithm>

namespace korv {

namespace {

constexpr size_t kPreviewMax = 120;
constexpr unsigned kTitleMax = 60;
constexpr size_t kSnippetMax = 110;

}  // namespace

std::wstring NotePreviewText(const std::wstring& body, bool skipFirstLine) {
    size_t start = 0;
    if (skipFirstLine) {
        // Blank lines and spaces at the start are passed over first, so the line left out is the
        // first one with text. A body of just one line then gives an empty preview.
        while (start < body.size() && (body[start] == L'\n' || body[start] == L' '))
            ++start;
        const size_t lf = body.find(L'\n', start);
        start = lf == std::wstring::npos ? body.size() : lf + 1;
    }
    std::wstring out;
    // The limit counts the characters kept, not those read. "# Plan", a line break and "* buy
    // milk" become "Plan buy milk": the marks go, the break turns into a space and runs of spaces
    // shrink to one.
    for (size_t i = start; i < body.size() && out.size() < kPreviewMax; ++i) {
        wchar_t c = body[i];
        if (c == L'#' || c == L'*' || c == L'>' || c == L'_' || c == L'`') continue;
        if (c == L'\t' || c == L'\n' || c == L'\r') c = L' ';
        if (c == L' ' && (out.empty() || out.back() == L' ')) continue;
        out += c;
    }
    return out;
}

NoteListRow NoteListModel::MakeRow(const Note& note, const TimeText& timeText, bool trash) {
    NoteListRow row;
    row.note = note;
    const bool locked = !note.lock.empty();
    row.displayTitle = NoteDisplayTitle(note, kTitleMax);
    if (row.displayTitle.empty()) row.displayTitle = Tr(locked ? 1297 : 1165);
    row.tagList = NoteTagList(note);
    if (locked) {
        // Emptied in the row's copy only, so that a search document or snippet made from row.note
        // can't show the text of a locked note.
        row.note.body.clear();
    } else {
        row.preview = NotePreviewText(note.body, TrimBlanks(note.title).empty());
        if (!trash) {
            const TaskCount tasks = CountTasks(note.body);
            row.tasksDone = tasks.done;
            row.tasksTotal = tasks.all;
        }
    }
    const std::wstring when = timeText ? timeText(trash ? note.deleted : note.modified) : std::wstring();
    row.dateText = trash ? fw::FormatText(Tr(1248), {when}) : when;
    return row;
}

void NoteListModel::Clear() {
    m_rows.clear();
    m_trash.clear();
    m_visible.clear();
    // Without the cache the next Rebuild makes every search document again.
    m_cache.clear();
}

void NoteListModel::Rebuild(const std::vector<Note>& notes, const std::vector<Note>& trash, const std::wstring& sort,
                            const TimeText& timeText) {
    m_rows.clear();
    // Filled only from the notes passed in, so the entries of notes that have gone disappear when
    // it replaces m_cache.
    std::unordered_map<std::wstring, CachedDoc> cache;
    for (const Note& note : notes) {
        NoteListRow row = MakeRow(note, timeText, false);
        const auto old = m_cache.find(note.id);
        // An equal modified stamp is taken to mean equal text, so a change to what can be searched
        // must come with a new stamp.
        if (old != m_cache.end() && old->second.modified == note.modified) {
            row.searchDoc = old->second.doc;
        } else {
            row.searchDoc = BuildNoteSearchDoc(row.note);
            ++m_built;
        }
        cache[note.id] = CachedDoc{note.modified, row.searchDoc};
        m_rows.push_back(std::move(row));
    }
    m_cache = std::move(cache);

    m_trash.clear();
    for (const Note& note : trash) {
        NoteListRow row = MakeRow(note, timeText, true);
        row.searchDoc = BuildNoteSearchDoc(row.note);
        ++m_built;
        m_trash.push_back(std::move(row));
    }
    // The latest deletion comes first; equal times keep the order they came in.
    std::stable_sort(m_trash.begin(), m_trash.end(),
                     [](const NoteListRow& a, const NoteListRow& b) { return a.note.deleted > b.note.deleted; });

    // Any other sort value leaves the notes in the order the caller passed them.
    if (sort == L"title") {
        std::vector<std::wstring> keys;
        keys.reserve(m_rows.size());
        for (const NoteListRow& row : m_rows)
            keys.push_back(ToLower(row.displayTitle));
        // Positions are sorted instead of rows, because keys is a parallel vector: moving the rows
        // would break the match between the two.
        std::vector<size_t> order(m_rows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            if (m_rows[a].note.pinned != m_rows[b].note.pinned) return m_rows[a].note.pinned;
            return keys[a] < keys[b];
        });
        std::vector<NoteListRow> sorted;
        sorted.reserve(m_rows.size());
        for (size_t i : order)
            sorted.push_back(std::move(m_rows[i]));
        m_rows = std::move(sorted);
    }
}

void NoteListModel::ApplyFilter(const NoteListView& view) {
    m_visible.clear();
    const std::vector<NoteListRow>& source = view.trash ? m_trash : m_rows;
    const bool searching = !view.terms.empty();
    // The pointers lead into m_rows or m_trash, which must not change before the copies are made
    // below.
    std::vector<std::pair<int, const NoteListRow*>> kept;
    for (const NoteListRow& row : source) {
        // A search looks through archived notes and those of all desktops; only the tag filter
        // still narrows it. A note without a desktop shows on every one.
        if (!view.trash && !searching) {
            if (row.note.archived && !view.showArchive) continue;
            if (!row.note.desktop.empty() && !view.desktop.empty() && row.note.desktop != view.desktop) continue;
        }
        if (!view.tagFilter.empty()) {
            // Only the row's tag is lowered, so view.tagFilter must already be in lower case.
            const bool tagged = std::any_of(row.tagList.begin(), row.tagList.end(),
                                            [&](const std::wstring& t) { return ToLower(t) == view.tagFilter; });
            if (!tagged) continue;
        }
        int rank = 0;
        if (searching) {
            rank = MatchSearchDoc(row.searchDoc, view.terms);
            if (rank < 0) continue;
        }
        kept.emplace_back(rank, &row);
    }
    // Lower ranks come first, and the stable sort keeps the list's order among equals.
    if (searching)
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_visible.reserve(kept.size());
    for (const auto& k : kept) {
        m_visible.push_back(*k.second);
        // Set on the visible copy, so the source rows carry no snippet over into the next filter.
        if (searching) m_visible.back().snippet = SearchSnippet(m_visible.back().note.body, view.terms, kSnippetMax);
    }
}

int NoteListModel::FindRow(const std::wstring& id) const {
    for (size_t i = 0; i < m_visible.size(); ++i)
        if (m_visible[i].note.id == id) return static_cast<int>(i);
    return -1;
}

int MaxListScroll(const RowSpan& span, size_t rows) {
    // Ten rows of 40 in a span from 100 to 400 give 400 + 100 - 400 = 100. Five rows give -100,
    // which becomes 0 because they all fit.
    return std::max(0, span.rowHeight * static_cast<int>(rows) + span.top - span.bottom);
}

int ClampListScroll(int scroll, const RowSpan& span, size_t rows) {
    return std::max(0, std::min(scroll, MaxListScroll(span, rows)));
}

int ListRowAtY(int y, int scroll, const RowSpan& span, size_t rows) {
    // The height test also keeps the division below from dividing by zero.
    if (y < span.top || y >= span.bottom || span.rowHeight <= 0) return -1;
    // With rows of 40, top 100 and scroll 60, y = 150 gives 110 / 40, which is row 2.
    const int i = (scroll + y - span.top) / span.rowHeight;
    return i >= 0 && i < static_cast<int>(rows) ? i : -1;
}

int ScrollToShowRow(int i, int scroll, const RowSpan& span, size_t rows) {
    if (i < 0) return scroll;
    const int h = span.rowHeight;
    const int v = span.bottom - span.top;
    // A row above the view is brought to its top edge and one below to its bottom edge; one
    // already in full view moves nothing. With rows of 40 and a view of 300, row 9 at scroll 0
    // gives 400 - 300 = 100.
    if (i * h < scroll)
        scroll = i * h;
    else if (scroll + v < (i + 1) * h)
        scroll = (i + 1) * h - v;
    return ClampListScroll(scroll, span, rows);
}

int WheelListScroll(int scroll, int delta, const RowSpan& span, size_t rows) {
    // The cast restores the sign of a wheel delta passed as an unsigned 16-bit value. At -120 and
    // a row height of 40 the list scrolls down by 40; multiplying before dividing lets a delta of
    // 30 still move it by 10.
    const int notch = static_cast<short>(delta);
    return std::max(0, std::min(MaxListScroll(span, rows), scroll - notch * span.rowHeight / 120));
}

}  // namespace korv
