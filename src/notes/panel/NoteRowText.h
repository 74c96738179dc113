// The texts a list row paints and the ranges of its search matches. No windows.
#pragma once

#include "notes/panel/NoteListModel.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korv {

// The marks (pinned, reminder, lock) before the display title.
std::wstring NoteRowTitleText(const NoteListRow& row);
// "Archive · ", "Desktop · " as they apply, then the date text.
std::wstring NoteRowPrefix(const NoteListRow& row);
// The second line without search terms: prefix, "Locked", preview.
std::wstring NoteRowSecondLine(const NoteListRow& row);
// The task counter "done/all"; empty for a note without task items.
std::wstring NoteRowTaskCounter(const NoteListRow& row);
// The row as assistive technology names it: the title, then pinned, locked,
// archived, the tasks done, the tags and the date, as they apply.
std::wstring NoteItemDescription(const NoteListRow& row);

// Every occurrence of every term in the folded text as [start, end), sorted
// and merged where they overlap or touch.
std::vector<std::pair<size_t, size_t>> NoteHighlightRanges(const std::wstring& folded,
                                                           const std::vector<std::wstring>& terms);

// How much of a line of runs fits the width: the characters shown of each run
// in order (a run cut short ends the line) and whether an ellipsis follows.
// `width` gives the width of a run's first n characters.
struct FittedLine {
    std::vector<size_t> shown;
    bool ellipsis = false;
};
FittedLine FitHighlightLine(const std::vector<size_t>& runLengths,
                            const std::function<int(size_t run, size_t n)>& width, int available, int ellipsisWidth);

// The text a list without visible rows shows: "The trash is empty." for an
// empty trash, else "No matches."; 0 when it shows none.
int NoteEmptyListText(bool trashView, bool trashHasNotes, bool anyNotes);

}  // namespace korv
