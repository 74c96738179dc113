// Carrying out planned operations on the disk: one op, or a chosen list of
// them, with the failures recorded in the pass's counters.
#pragma once

#include "mirror/engine/MirrorControl.h"
#include "mirror/engine/MirrorOp.h"
#include "mirror/engine/MirrorOptions.h"
#include "mirror/engine/MirrorRunStats.h"

#include "fw/Win32.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korv {

// Copies in one pass or applied list wait at most this long for retries in all.
constexpr uint64_t kRetryBudgetMs = 120000;
// An entry that appeared where the plan had none (a copy would overwrite it).
constexpr uint32_t kEntryAppearedError = ERROR_FILE_EXISTS;
// An entry no longer as planned: another size or time, or gone.
constexpr uint32_t kEntryChangedError = ERROR_FILE_INVALID;

// Carries out the op between the two roots (from the target towards the
// source when op.toSource). False only when the work must stop (a stop
// request); every failure is recorded in `stats` and clears
// op.recordInState. A copy is written under a partial name, flushed,
// verified when asked, and only then replaces its destination.
bool ExecuteMirrorOp(const std::wstring& sourceRoot, const std::wstring& targetRoot, MirrorOp& op,
                     const MirrorOptions& options, MirrorControl* control, MirrorRunStats& stats);
// Copies first, deletions last, each only while the entry it would overwrite
// or delete is still as planned (else an error); before every 25th deletion
// both roots must still be folders (else error 3 and false). `progress` gets
// the number of ops handled so far. False when stopped or a root vanished.
bool ApplyMirrorOps(const std::wstring& sourceRoot, const std::wstring& targetRoot, std::vector<MirrorOp> ops,
                    const MirrorOptions& options, MirrorControl* control, MirrorRunStats& stats,
                    const std::function<void(uint64_t done)>& progress);
// Whether the entry that the op would overwrite or delete is still what the
// walk saw (existence, kind, size and write time held in the op). A deletion
// of an entry that is gone meanwhile passes: it counts as done. Else false
// with kEntryAppearedError, kEntryChangedError or the lookup's failure (5).
bool EntryStillAsPlanned(const std::wstring& sourceRoot, const std::wstring& targetRoot, const MirrorOp& op,
                         uint32_t& error);
// The discretionary access list of `from` put on `to`; failures are ignored.
void CopyFileSecurity(const std::wstring& from, const std::wstring& to);
// Counts a failed op: errors, the first error, the list of at most 10.
void RecordMirrorError(MirrorOp& op, MirrorRunStats& stats, uint32_t code);

}  // namespace korv
