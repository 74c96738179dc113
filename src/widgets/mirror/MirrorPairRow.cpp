/*
 * Condenses a pair's options, engine status and last run time into one display row.
 * MirrorPairRowOf tests conditions from the most to the least decisive: no usable pair, stopped
 * engine, error, paused engine, paused pair, then working or idle, and the first that holds fills
 * the row. Held deletions and failed items are laid over that result at the end, unless the pair
 * is in the middle of a pass. The severity chosen here also picks the mark and the word that stand
 * beside the text.
 */
#include "widgets/mirror/MirrorPairRow.h"

#include "core/Texts.h"
#include "fw/FormatText.h"
#include "mirror/engine/MirrorEngine.h"
#include "mirror/engine/MirrorTexts.h"
#include "widgets/mirror/MirrorTimeText.h"

#include <algorithm>

namespace korv {

namespace {

std::wstring HoldReasonText(HoldReason reason) {
    if (reason == HoldReason::EmptySide) return Tr(610);
    if (reason == HoldReason::Percent) return Tr(609);
    return Tr(608);
}

std::wstring RunDetail(const PairStatus& s, const std::wstring& schedule) {
    switch (s.run) {
        case kRunContinuous:
            return Tr(884);
        case kRunStart:
            return Tr(888);
        case kRunManual:
            return Tr(887);
        default:
            break;
    }
    // A next run time of 0 means none is set, so there is no countdown to format and the plain
    // text is used.
    if (s.nextRunMs == 0) return Tr(885);
    const int64_t next = static_cast<int64_t>(s.nextRunMs);
    return fw::FormatText(Tr(886), {FormatLocalStampShort(next), NextRunText(next - MirrorNowMs()), schedule});
}

}  // namespace

const wchar_t* SeverityMark(int severity) {
    switch (severity) {
        case kSeverityOk:
            return L"\u2713 ";
        case kSeverityAttention:
            return L"! ";
        case kSeverityError:
            return L"\u2717 ";
        default:
            return L"\u2013 ";
    }
}

const wchar_t* SeverityWord(int severity) {
    switch (severity) {
        case kSeverityOk:
            return Tr(685);
        case kSeverityAttention:
            return Tr(686);
        case kSeverityError:
            return Tr(687);
        default:
            return Tr(688);
    }
}

MirrorPairRow MirrorPairRowOf(const MirrorPair* pair, const MirrorOptions& areaOptions, const PairStatus* status,
                              int engineState, uint64_t lastRunMs) {
    MirrorPairRow row;
    if (!pair || !pair->enabled) {
        row.text = Tr(616);
        return row;
    }
    const std::wstring schedule = ScheduleText(EffectivePairOptions(areaOptions, *pair));
    // The time from the pair's files and the one in the engine's status can differ, so the later
    // one counts. With 5000 from the files and 9000 in the status, last is 9000; 0 means that
    // neither knows of a run.
    const uint64_t last = std::max<uint64_t>(lastRunMs, status ? status->lastRunEndMs : 0);
    const auto lastText = [last](const wchar_t* format) {
        return fw::FormatText(format,
                              {MirrorRelativeTimeText(last), FormatLocalStampShort(static_cast<int64_t>(last))});
    };
    // Without a running engine or a status, the row keeps its neutral severity and falls back on
    // the last run time and the schedule.
    if (engineState == kEngineStopped || !status) {
        row.text = last < 1 ? std::wstring(Tr(141)) : lastText(Tr(880));
        row.detail = fw::FormatText(Tr(881), {schedule});
        return row;
    }
    const PairStatus& s = *status;
    const bool busy = s.state == PairState::Syncing || s.state == PairState::Applying;
    if (s.state == PairState::Error) {
        row.text = s.overlapWith.empty() ? fw::FormatText(Tr(145), {Win32ErrorText(static_cast<uint32_t>(s.errorCode))})
                                         : fw::FormatText(Tr(486), {s.overlapWith});
        row.severity = kSeverityError;
        row.detail = Tr(890);
    } else if (engineState == kEnginePaused) {
        row.text = Tr(143);
        row.severity = kSeverityAttention;
        row.detail = Tr(882);
    } else if (s.paused) {
        row.text = Tr(695);
        row.severity = kSeverityAttention;
        row.detail = Tr(883);
    } else {
        row.severity = kSeverityOk;
        if (busy) {
            row.busy = true;
            if (s.state == PairState::Applying && !s.currentOp.empty())
                row.text = fw::FormatText(Tr(876), {s.currentOp});
            else
                row.text = fw::FormatText(Tr(875), {L"\\" + s.currentItem});
            row.detail = s.run != kRunContinuous ? fw::FormatText(Tr(889), {schedule}) : std::wstring(Tr(884));
        } else {
            if (s.hasRun)
                row.text = lastText(Tr(877));
            else if (last < 1)
                row.text = s.run != kRunContinuous ? Tr(879) : Tr(144);
            else
                row.text = lastText(Tr(878));
            // The chain stops at the first match: a dirty pair keeps severity OK even when
            // waitingForMains or watcherFailed is set as well.
            if (s.dirty) {
                row.detail = Tr(885);
            } else if (s.waitingForMains) {
                row.detail = Tr(654);
                row.severity = kSeverityAttention;
            } else if (s.watcherFailed) {
                row.detail = Tr(252);
                row.severity = kSeverityAttention;
            } else {
                row.detail = RunDetail(s, schedule);
            }
        }
    }
    // Tests the local busy, not row.busy. A pair still Syncing or Applying under a paused engine
    // has row.busy false, yet it too leaves here without the additions below.
    if (busy) return row;
    if (s.deletionsHeld && s.state != PairState::Error) {
        row.text = fw::FormatText(Tr(607), {s.heldCount, HoldReasonText(s.holdReason)});
        row.severity = kSeverityAttention;
    }
    // Appends, where the block above replaces. With 4 held deletions and 2 errors the line gives
    // the held count first, then the path of the error, and the severity ends at error; the second
    // line stays as chosen earlier.
    if (s.errors > 0 && !s.errorPath.empty()) {
        row.text += L" · " + fw::FormatText(Tr(147), {s.errorPath, Win32ErrorText(static_cast<uint32_t>(s.errorCode))});
        row.severity = kSeverityError;
    }
    return row;
}

}  // namespace korv
