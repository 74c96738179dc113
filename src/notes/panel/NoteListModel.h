// The rows of a note panel's list: built from the store's notes, filtered by
// the search terms, the tag filter, the archive switch and the current
// virtual desktop, in the sort order or by search rank; and the arithmetic of
// scrolling and hit-testing the rows. No windows.
#pragma once

#include "notes/store/Note.h"
#include "notes/store/NoteSearch.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace korv {

struct NoteListRow {
    Note note;  // the body is empty for a note with a lock mode
    std::wstring displayTitle;
    std::wstring preview;
    std::wstring dateText;
    int tasksDone = 0;
    int tasksTotal = 0;
    NoteSearchDoc searchDoc;
    std::wstring snippet;  // set by the filter while search terms exist
    std::vector<std::wstring> tagList;
};

// One line of at most 120 characters without Markdown markers or double blanks.
std::wstring NotePreviewText(const std::wstring& body, bool skipFirstLine);

// What the filter looks at.
struct NoteListView {
    bool trash = false;
    std::vector<std::wstring> terms;
    std::wstring tagFilter;  // lower case; empty = none
    bool showArchive = false;
    std::wstring desktop;  // the current virtual desktop id; empty = unknown
};

class NoteListModel {
public:
    // A time as the date text of a row.
    using TimeText = std::function<std::wstring(int64_t)>;

    // The rows from the notes outside the trash (in store order) and in it;
    // search documents are reused for notes whose modified time is unchanged.
    void Rebuild(const std::vector<Note>& notes, const std::vector<Note>& trash, const std::wstring& sort,
                 const TimeText& timeText);
    void Clear();
    void ApplyFilter(const NoteListView& view);

    const std::vector<NoteListRow>& Rows() const { return m_rows; }
    const std::vector<NoteListRow>& TrashRows() const { return m_trash; }
    const std::vector<NoteListRow>& Visible() const { return m_visible; }
    // The first visible row of that id, else -1.
    int FindRow(const std::wstring& id) const;
    size_t CacheSize() const { return m_cache.size(); }
    // Search documents built since the model was made.
    int DocumentsBuilt() const { return m_built; }

private:
    NoteListRow MakeRow(const Note& note, const TimeText& timeText, bool trash);

    struct CachedDoc {
        int64_t modified = 0;
        NoteSearchDoc doc;
    };
    std::vector<NoteListRow> m_rows;
    std::vector<NoteListRow> m_trash;
    std::vector<NoteListRow> m_visible;
    std::unordered_map<std::wstring, CachedDoc> m_cache;
    int m_built = 0;
};

// The rows area's vertical span and the list's row height.
struct RowSpan {
    int top = 0;
    int bottom = 0;
    int rowHeight = 46;
};

int MaxListScroll(const RowSpan& span, size_t rows);
int ClampListScroll(int scroll, const RowSpan& span, size_t rows);
// The row at a client y (inside the rows area), else -1.
int ListRowAtY(int y, int scroll, const RowSpan& span, size_t rows);
// The scroll that shows row i whole, moving as little as it can.
int ScrollToShowRow(int i, int scroll, const RowSpan& span, size_t rows);
// One notch of 120 scrolls by one row.
int WheelListScroll(int scroll, int delta, const RowSpan& span, size_t rows);

}  // namespace korv
