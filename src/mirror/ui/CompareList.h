// The rows of the compare dialog without its windows: which of them the
// filters show and in what order, what a run of their chosen actions would
// do, and the texts of their cells.
#pragma once

#include "mirror/engine/CompareRow.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

// The list's columns.
constexpr int kCompareColAction = 0;
constexpr int kCompareColKind = 1;
constexpr int kCompareColPath = 2;
constexpr int kCompareColSource = 3;
constexpr int kCompareColTarget = 4;
constexpr int kCompareColumnCount = 5;

// The entries of the kind filter.
constexpr int kKindFilterAll = 0;
constexpr int kKindFilterNew = 1;
constexpr int kKindFilterChanged = 2;
constexpr int kKindFilterMissing = 3;
constexpr int kKindFilterProblems = 4;

struct CompareFilter {
    int32_t pair = -1;  // -1: all pairs
    int32_t kind = kKindFilterAll;
    std::wstring search;  // lower-case; empty: any path
};

bool PassesKindFilter(const CompareRow& row, int kindFilter);
// The order of two rows by a column (ties by path); false for equal rows.
bool RowLess(const CompareRow& a, const CompareRow& b, int column, bool ascending);
// `visible` becomes the indices of the rows that pass, in sorted order.
void ApplyFilterAndSort(const std::vector<CompareRow>& rows, const CompareFilter& filter, int sortColumn,
                        bool ascending, std::vector<int32_t>& visible);

// What a run of every row's chosen action would do, hidden rows included.
struct CompareSummary {
    int32_t copies = 0;
    int32_t deletions = 0;
    int32_t renames = 0;
    int32_t skipped = 0;
    uint64_t bytes = 0;  // of the copies

    int32_t Runnable() const { return copies + deletions + renames; }
};
CompareSummary SummarizeRows(const std::vector<CompareRow>& rows);

// Cell texts. `twoWay`: the row's pair is two-way (a deletion then happened
// on the other side).
std::wstring CompareActionText(const CompareRow& row);
std::wstring CompareKindText(const CompareRow& row, bool twoWay);
std::wstring ComparePathText(const CompareRow& row);
// "–" for a side without the entry, the time alone for a folder, else size and time.
std::wstring CompareSideText(const MirrorOp& op, bool sourceSide);
std::wstring CompareCellText(const CompareRow& row, int column, bool twoWay);
// "%llu B", "%.1f KB", "%.1f MB" below 1 GiB, then "%.2f GB".
std::wstring FormatCompareSize(uint64_t bytes);
// Local short date and time without seconds of a FILETIME value.
std::wstring FileTimeText(uint64_t fileTime);
// "< 1 s", "%d s" or "%d:%02d min" of the seconds rounded half up.
std::wstring CompareDurationText(double seconds);

}  // namespace korv
