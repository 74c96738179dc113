/*
 * Turns compare rows into what the dialog shows, without touching a window or keeping state.
 * ApplyFilterAndSort reduces the rows to a list of indices, using PassesKindFilter to choose and
 * RowLess to order, and leaves the rows themselves in place. SummarizeRows works on the full row
 * list instead, so filters do not change its counts. CompareCellText picks the text function for a
 * column; the texts come from numbered entries through Tr.
 */
#include "mirror/ui/CompareList.h"

#include "mirror/engine/MirrorTexts.h"

#include "core/LocalZone.h"
#include "core/Texts.h"
#include "fw/FormatText.h"

#include <algorithm>
#include <cmath>

namespace korv {

bool PassesKindFilter(const CompareRow& row, int kindFilter) {
    const MirrorOpKind k = row.op.kind;
    switch (kindFilter) {
        case kKindFilterAll:
            return true;
        case kKindFilterNew:
            return k == MirrorOpKind::New;
        case kKindFilterChanged:
            return k == MirrorOpKind::Changed || k == MirrorOpKind::Rename;
        case kKindFilterMissing:
            return k == MirrorOpKind::Delete;
        case kKindFilterProblems:
            // The conflict flag plays no part: a two-way conflict is a copy
            // like any other and is listed under its kind.
            return k == MirrorOpKind::KindClash || k == MirrorOpKind::Unsyncable;
        default:
            return false;
    }
}

namespace {

// Compares instead of subtracting: the difference of two uint64_t sizes wraps around and would not
// fit the int result.
int ThreeWay(uint64_t a, uint64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

int ComparePaths(const CompareRow& a, const CompareRow& b) {
    const int c = a.lowerPath.compare(b.lowerPath);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

// The path tie-break runs before the direction is applied, so a descending sort also reverses the
// paths among equal values. Both directions test strictly, which gives false for equal rows as
// std::stable_sort requires; using <= here would break the sort. A column outside the known ones
// sorts by path.
bool RowLess(const CompareRow& a, const CompareRow& b, int column, bool ascending) {
    int c = 0;
    switch (column) {
        case kCompareColAction:
            c = static_cast<int>(a.action) - static_cast<int>(b.action);
            break;
        case kCompareColKind:
            c = static_cast<int>(a.op.kind) - static_cast<int>(b.op.kind);
            break;
        case kCompareColSource:
            c = ThreeWay(a.op.sourceSize, b.op.sourceSize);
            break;
        case kCompareColTarget:
            c = ThreeWay(a.op.targetSize, b.op.targetSize);
            break;
        default:
            c = ComparePaths(a, b);
            break;
    }
    if (c == 0 && column != kCompareColPath) c = ComparePaths(a, b);
    return ascending ? c < 0 : c > 0;
}

void ApplyFilterAndSort(const std::vector<CompareRow>& rows, const CompareFilter& filter, int sortColumn,
                        bool ascending, std::vector<int32_t>& visible) {
    visible.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        const CompareRow& r = rows[i];
        if (filter.pair != -1 && filter.pair != r.pairIndex) continue;
        if (!PassesKindFilter(r, filter.kind)) continue;
        // The path is lower-cased already and the search text is compared as it stands, so a
        // search holding capitals would miss rows it should find.
        if (!filter.search.empty() && r.lowerPath.find(filter.search) == std::wstring::npos) continue;
        visible.push_back(static_cast<int32_t>(i));
    }
    // Rows that compare equal, such as the same relative path in two pairs, keep the order in
    // which they were found.
    std::stable_sort(visible.begin(), visible.end(), [&](int32_t a, int32_t b) {
        return RowLess(rows[static_cast<size_t>(a)], rows[static_cast<size_t>(b)], sortColumn, ascending);
    });
}

// Counts by the operation that MakeOp builds for the chosen action, not by the kind the comparison
// found, as the user may have turned a copy into a deletion. A row whose action yields no
// operation counts as skipped.
CompareSummary SummarizeRows(const std::vector<CompareRow>& rows) {
    CompareSummary s;
    for (const CompareRow& r : rows) {
        MirrorOp op;
        if (r.action == CompareAction::Skip || !r.MakeOp(r.action, op)) {
            ++s.skipped;
        } else if (op.kind == MirrorOpKind::Delete) {
            ++s.deletions;
        } else if (op.kind == MirrorOpKind::Rename) {
            ++s.renames;
        } else {
            ++s.copies;
            s.bytes += r.BytesForAction(r.action);
        }
    }
    return s;
}

std::wstring CompareActionText(const CompareRow& row) {
    switch (row.action) {
        case CompareAction::CopyToTarget:
            return Tr(725);
        case CompareAction::CopyToSource:
            return Tr(726);
        case CompareAction::DeleteInTarget:
            return Tr(727);
        case CompareAction::DeleteInSource:
            return Tr(728);
        case CompareAction::Rename:
            return Tr(731);
        default:
            // Reached for Skip: a skipped row has its own wording when the entry was found as a
            // deletion.
            return Tr(row.op.kind == MirrorOpKind::Delete ? 730 : 729);
    }
}

std::wstring CompareKindText(const CompareRow& row, bool twoWay) {
    // The conflict flag goes before the kind, so a Changed row with a conflict reads the same as a
    // KindClash row.
    if (row.op.conflict) return Tr(720);
    switch (row.op.kind) {
        case MirrorOpKind::New:
            return Tr(718);
        case MirrorOpKind::Changed:
            return Tr(719);
        case MirrorOpKind::Delete:
            return Tr(twoWay ? 722 : 721);
        case MirrorOpKind::Unsyncable:
            return Tr(723);
        case MirrorOpKind::Rename:
            return Tr(724);
        case MirrorOpKind::KindClash:
            return Tr(720);
    }
    return L"";
}

std::wstring ComparePathText(const CompareRow& row) { return row.op.relPath + (row.op.isFolder ? L"\\" : L""); }

// The same steps as the run history's sizes.
std::wstring FormatCompareSize(uint64_t bytes) { return RunSizeText(bytes); }

std::wstring FileTimeText(uint64_t fileTime) {
    SYSTEMTIME local{};
    if (!LocalTimeOf(fileTime, local)) return L"";
    return FormatShortDateTime(local);
}

std::wstring CompareSideText(const MirrorOp& op, bool sourceSide) {
    const bool has = sourceSide ? op.hasSource : op.hasTarget;
    if (!has) return L"\u2013";
    const std::wstring time = FileTimeText(sourceSide ? op.sourceTime : op.targetTime);
    if (op.isFolder) return time;
    return fw::FormatText(Tr(745), {FormatCompareSize(sourceSide ? op.sourceSize : op.targetSize), time});
}

std::wstring CompareCellText(const CompareRow& row, int column, bool twoWay) {
    switch (column) {
        case kCompareColAction:
            return CompareActionText(row);
        case kCompareColKind:
            return CompareKindText(row, twoWay);
        case kCompareColPath:
            return ComparePathText(row);
        case kCompareColSource:
            return CompareSideText(row.op, true);
        case kCompareColTarget:
            return CompareSideText(row.op, false);
        default:
            return L"";
    }
}

// Rounds before splitting into minutes, so that no text shows 60 seconds: 59.5 becomes 60 and
// reads 1:00 min, 125.2 reads 2:05 min. The test for less than one second uses the unrounded
// value, so 0.9 is still "< 1 s".
std::wstring CompareDurationText(double seconds) {
    if (seconds < 1) return L"< 1 s";
    const int64_t n = static_cast<int64_t>(std::floor(seconds + 0.5));
    if (n >= 60) return fw::FormatText(Tr(743), {n / 60, n % 60});
    return fw::FormatText(Tr(742), {n});
}

}  // namespace korv
