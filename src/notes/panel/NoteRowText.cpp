/*
 * Builds the texts of a note's list row and works out how a line with search matches is cut to its
 * width, without drawing anything itself. The row functions read only the NoteListRow and the text
 * table. For a highlighted line, NoteHighlightRanges comes first; its ranges split the text into
 * runs, whose lengths then go to FitHighlightLine. Widths come from the caller's callback, so the
 * result holds only for the fonts used there.
 */
#include "notes/panel/NoteRowText.h"

#include "core/Texts.h"
#include "fw/FormatText.h"

#include <algorithm>

namespace korv {

namespace {

constexpr wchar_t kDot[] = L" \u00B7 ";

}  // namespace

std::wstring NoteRowTitleText(const NoteListRow& row) {
    std::wstring text;
    if (row.note.pinned) text += L"\u2605 ";
    if (row.note.remind > 0) text += L"\u23F0 ";
    if (!row.note.lock.empty()) text += L"\U0001F512 ";
    return text + row.displayTitle;
}

std::wstring NoteRowPrefix(const NoteListRow& row) {
    std::wstring text;
    if (row.note.archived) text += std::wstring(Tr(1221)) + kDot;
    if (!row.note.desktop.empty()) text += std::wstring(Tr(1312)) + kDot;
    return text + row.dateText;
}

// Says in words what the row shows as symbols, joined by commas; parts that do not apply are left
// out.
std::wstring NoteItemDescription(const NoteListRow& row) {
    std::wstring text = row.displayTitle;
    const auto add = [&](const std::wstring& part) { text += L", " + part; };
    if (row.note.pinned) add(Tr(1327));
    if (!row.note.lock.empty()) add(Tr(1328));
    if (row.note.archived) add(Tr(1329));
    if (row.tasksTotal > 0) add(fw::FormatText(Tr(1326), {row.tasksDone, row.tasksTotal}));
    if (!row.tagList.empty()) {
        std::wstring tags;
        for (const std::wstring& tag : row.tagList)
            tags += (tags.empty() ? L"" : L", ") + tag;
        add(fw::FormatText(Tr(1331), {tags}));
    }
    if (!row.dateText.empty()) add(row.dateText);
    return text;
}

std::wstring NoteRowSecondLine(const NoteListRow& row) {
    std::wstring text = NoteRowPrefix(row);
    if (!row.note.lock.empty()) text += std::wstring(L"  ") + Tr(1345);
    if (!row.preview.empty()) text += L"  " + row.preview;
    return text;
}

std::wstring NoteRowTaskCounter(const NoteListRow& row) {
    if (row.tasksTotal <= 0) return {};
    return std::to_wstring(row.tasksDone) + L"/" + std::to_wstring(row.tasksTotal);
}

// Returns sorted ranges, end exclusive, with a gap between each two. Both the text and the terms
// must already be folded alike, as the search is exact.
std::vector<std::pair<size_t, size_t>> NoteHighlightRanges(const std::wstring& folded,
                                                           const std::vector<std::wstring>& terms) {
    std::vector<std::pair<size_t, size_t>> ranges;
    for (const std::wstring& term : terms) {
        // An empty term is found at every position and would never move the search on.
        if (term.empty()) continue;
        for (size_t at = folded.find(term); at != std::wstring::npos; at = folded.find(term, at + term.size()))
            ranges.emplace_back(at, at + term.size());
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<size_t, size_t>> merged;
    for (const auto& r : ranges) {
        // Touching ranges are joined as well as overlapping ones: "ab" and "bc" in "abc" give 0-2
        // and 1-3, which become 0-3.
        if (!merged.empty() && r.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    return merged;
}

FittedLine FitHighlightLine(const std::vector<size_t>& runLengths,
                            const std::function<int(size_t run, size_t n)>& width, int available, int ellipsisWidth) {
    FittedLine line;
    int total = 0;
    for (size_t i = 0; i < runLengths.size(); ++i)
        total += width(i, runLengths[i]);
    if (total <= available) {
        line.shown = runLengths;
        return line;
    }
    line.ellipsis = true;
    // With two runs of five letters, 10 wide each, 70 available and an ellipsis of 10, the limit
    // is 60: the first run is shown whole and the second with one letter.
    const int limit = std::max(0, available - ellipsisWidth);
    int x = 0;
    for (size_t i = 0; i < runLengths.size(); ++i) {
        // The longest start of the run that still fits before the ellipsis.
        size_t low = 0;
        size_t high = runLengths[i];
        while (low < high) {
            // Rounded up, or low = mid would make no progress once high is low + 1. The search
            // needs widths that do not shrink as n grows.
            const size_t mid = (low + high + 1) / 2;
            if (x + width(i, mid) <= limit)
                low = mid;
            else
                high = mid - 1;
        }
        line.shown.push_back(low);
        if (low < runLengths[i]) break;
        x += width(i, low);
    }
    // Runs after the cut get zero, so the result has one entry for each run and can be indexed
    // alongside them.
    line.shown.resize(runLengths.size(), 0);
    return line;
}

int NoteEmptyListText(bool trashView, bool trashHasNotes, bool anyNotes) {
    // Zero means no text, for the case where there are no notes at all outside the trash view.
    if (!trashView && !anyNotes) return 0;
    return trashView && !trashHasNotes ? 1247 : 1202;
}

}  // namespace korv
