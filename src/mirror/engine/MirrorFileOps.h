// Carrying out planned operations on the disk: one op, or a chosen list of
// them, with the failures recorded in the pass's counters.
#pragma once

#include "mirror/engine/MirrorControl.h"
#include "mirror/engine/MirrorCopy.h"
#include "mirror/engine/MirrorOp.h"
#include "mirror/engine/MirrorRunStats.h"
#include "mirror/model/MirrorOptions.h"

#include "fw/Win32.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korv {

// Copies in one pass or applied list wait at most this long for retries in all.
constexpr uint64_t kRetryBudgetMs = 120000;

// Carries out the op between the two roots (from the target towards the
// source when op.toSource). False only when the work must stop (a stop
// request); every failure is recorded in `stats` and clears
// op.recordInState. A copy is written under a partial name, flushed,
// verified when asked, and only then replaces its destination, provided
// that is still as it was when the copy began (else kEntryChangedError, or
// kEntryAppearedError for a file that appeared meanwhile).
bool ExecuteMirrorOp(const std::wstring& sourceRoot, const std::wstring& targetRoot, MirrorOp& op,
                     const MirrorOptions& options, MirrorControl* control, MirrorRunStats& stats);
// Copies first, deletions last, each only while the entries it touches are
// still as planned (EntryStillAsPlanned; else an error); before every 25th deletion
// both roots must still be folders (else error 3 and false). `progress` gets
// the number of ops handled so far. False when stopped or a root vanished.
bool ApplyMirrorOps(const std::wstring& sourceRoot, const std::wstring& targetRoot, std::vector<MirrorOp> ops,
                    const MirrorOptions& options, MirrorControl* control, MirrorRunStats& stats,
                    const std::function<void(uint64_t done)>& progress);
// Whether the entry that the op would overwrite or delete is still what the
// walk saw (existence, kind, size and write time held in the op), and for a
// copy of a file also the file it copies. A deletion of an entry that is gone
// meanwhile passes: it counts as done. Else false with kEntryAppearedError,
// kEntryChangedError or the lookup's failure (5), and *replacedChanged (when
// given) tells whether the entry to be overwritten or deleted is the one that
// changed.
bool EntryStillAsPlanned(const std::wstring& sourceRoot, const std::wstring& targetRoot, const MirrorOp& op,
                         uint32_t& error, bool* replacedChanged = nullptr);
// A New or Changed op of a file, which writes a file on the other side.
bool IsFileCopy(const MirrorOp& op);
// The discretionary access list of `from` put on `to`; failures are ignored.
void CopyFileSecurity(const std::wstring& from, const std::wstring& to);
// Counts a failed op: errors, the first error, the list of at most 10.
void RecordMirrorError(MirrorOp& op, MirrorRunStats& stats, uint32_t code);

}  // namespace korv
