/*
 * Runs a mirror engine for one area and connects it to the area's window. ApplyMirrorModel hands
 * the engine the pairs and options and restores its run state; after that a timer polls it,
 * reloads the run files when the run counter has moved and repaints when a signature of the
 * visible state differs. Painting works from a snapshot and stores the pair rectangles and scroll
 * limit that hit tests, scrolling and the accessibility tree use until the next paint. Buttons,
 * keys and menu items meet in MirrorCommand, while the engine's notes arrive as posted window
 * messages.
 */
#include "widgets/mirror/MirrorWidget.h"

#include "areahost/AreaCommandIds.h"
#include "areahost/AreaHost.h"
#include "areahost/AreaKeyActions.h"
#include "areahost/AreaMessages.h"
#include "core/DialogTheme.h"
#include "core/FileUtil.h"
#include "core/PortablePath.h"
#include "core/Popups.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "fw/CommonDialogs.h"
#include "fw/FormatText.h"
#include "fw/PostedPayloads.h"
#include "mirror/engine/MirrorTexts.h"
#include "mirror/engine/PairLabel.h"
#include "widgets/WidgetHoverTexts.h"
#include "core/config/MirrorAreaOptions.h"
#include "widgets/mirror/MirrorPaint.h"

#include <algorithm>
#include <cwctype>

namespace korv {

using namespace area;

namespace {

// Unscaled distances; each use passes them through the host's Scale.
constexpr int kLineStep = 34;
constexpr int kPageStep = 120;
constexpr int kPageStepIdle = 40;

// Every area's notes travel through one registry; the token is all another
// process could post.
fw::PostedPayloads<MirrorNote>& NotePayloads() {
    static fw::PostedPayloads<MirrorNote> payloads;
    return payloads;
}

// Falls back to the whole path when it has no file name part, so that a toast's label does not end
// up with a blank side.
std::wstring DisplayNameOf(const std::wstring& path) {
    std::wstring name = FileNameOf(path);
    return name.empty() ? path : name;
}

// A drive path ("C:\...") or a UNC path ("\\server\share"): nothing that
// would be taken relative to the current folder.
bool IsFullPath(const std::wstring& p) {
    // The third character matters: "C:docs" is relative to the current folder of drive C and must
    // fail, while "C:\docs" passes.
    if (p.size() >= 3 && std::iswalpha(p[0]) && p[1] == L':' && (p[2] == L'\\' || p[2] == L'/')) return true;
    return p.size() >= 3 && p[0] == L'\\' && p[1] == L'\\' && p[2] != L'\\';
}

}  // namespace

bool PostMirrorNote(HWND window, const MirrorNote& note) {
    // Posts a copy, since the message is handled after this call has returned and the caller's
    // note may be gone by then.
    return NotePayloads().Post(window, kMsgMirrorNote, 0, std::make_unique<MirrorNote>(note));
}

void MirrorWidget::ToastStarted(bool started, int count) {
    ShowToast(started ? fw::FormatText(Tr(868), {count}) : std::wstring(Tr(869)), {}, {}, 3000);
}

MirrorWidget::MirrorWidget(WidgetHost& host) : m_host(host) {}

// A popup's provider and action point at this widget.
MirrorWidget::~MirrorWidget() { CloseMirrorDetailPopup(); }

void MirrorWidget::Start() {
    // The first call creates the engine and follows the area's auto start setting. A call while an
    // engine exists keeps the run state that engine was in.
    ApplyMirrorModel(m_mirrorEngine == nullptr);
    if (!m_host.Record().mirror.mirrorNoticeDone && m_host.Window())
        PostMessageW(m_host.Window(), kMsgMirrorNote, 1, 0);
}

// Destroys the engine rather than just halting it. Timer ticks, commands and paints that still
// follow find a null pointer and do without it.
void MirrorWidget::Stop() { m_mirrorEngine.reset(); }

MirrorOptions MirrorWidget::MirrorAreaOptions() const {
    return MirrorOptionsFromAreaCfg(m_host.Record(), DefaultMirrorStateFolder(m_host.Program().linksFolder));
}

void MirrorWidget::ApplyMirrorModel(bool autoStart) {
    CloseMirrorDetailPopup();
    if (!m_mirrorEngine) m_mirrorEngine = std::make_unique<MirrorEngine>();
    const HWND window = m_host.Window();
    // Captures the window handle and not the widget, so a note has no way to touch the widget
    // directly; it reaches OnMirrorNote through the message queue.
    m_mirrorEngine->SetNoteCallback([window](const MirrorNote& note) { PostMirrorNote(window, note); });
    // Read before Stop, which would otherwise hide what the engine was doing. With autoStart
    // false, a stopped engine stays stopped, a running one starts again, and a paused one is
    // started and then paused.
    const int oldState = m_mirrorEngine->GetState();
    m_mirrorEngine->Stop();
    MirrorOptions options = MirrorAreaOptions();
    // Copied out before the options are moved into the engine.
    m_mirrorStateFolder = options.stateFolder;
    m_mirrorEngine->SetModel(Pairs(), std::move(options));
    const bool start = autoStart ? m_host.Record().mirror.mirrorAutoStart : oldState != kEngineStopped;
    if (start) {
        m_mirrorEngine->Start();
        if (!autoStart && oldState == kEnginePaused) m_mirrorEngine->Pause();
    }
    m_mirrorScroll = 0;
    m_mirrorSamplers.clear();
    // Taken before the comparison is requested below, so that the next timer tick does not see old
    // runs as new and request it a second time.
    m_mirrorPanelRunCounter = m_mirrorEngine->GetRunCounter();
    LoadMirrorLastRuns();
    if (m_mirrorShowDiff) m_mirrorEngine->RequestDiff();
    // An empty signature differs from the one built while an engine exists, so the next tick with
    // a visible body repaints.
    m_mirrorSignature.clear();
}

bool MirrorWidget::OnTimer(UINT_PTR id) {
    if (id != kTimerMirror) return false;
    OnMirrorTimer();
    return true;
}

void MirrorWidget::OnMirrorTimer() {
    if (!m_mirrorEngine) return;
    const std::vector<PairStatus> statuses = m_mirrorEngine->GetPairStatuses();
    // Samplers belong to statuses by index, so their number has to follow the statuses before the
    // loop below.
    if (m_mirrorSamplers.size() != statuses.size()) m_mirrorSamplers.resize(statuses.size());
    const uint64_t now = fw::TickCount();
    for (size_t i = 0; i < statuses.size(); ++i)
        m_mirrorSamplers[i].Update(now, statuses[i].bytes);
    const int runs = m_mirrorEngine->GetRunCounter();
    // This counter is separate from the panels' one: the last run times are reloaded after a run
    // even when neither panel is open.
    if (m_mirrorFilesRunCounter != runs) LoadMirrorLastRuns();
    // An open panel is renewed once per change of the run counter. The differences are requested
    // from the engine, the history is read from the files.
    if (m_mirrorShowDiff && runs != m_mirrorPanelRunCounter) {
        m_mirrorPanelRunCounter = runs;
        m_mirrorEngine->RequestDiff();
    } else if (m_mirrorShowHistory && runs != m_mirrorPanelRunCounter) {
        m_mirrorPanelRunCounter = runs;
        LoadMirrorHistory();
    }
    // Sampling and reloading above go on while the body is hidden. The stored signature stays old
    // meanwhile, so changes are noticed at the first tick after it is shown again.
    if (!m_host.BodyVisible()) return;
    std::wstring signature = MirrorStateSignature();
    if (signature == m_mirrorSignature) return;
    m_mirrorSignature = std::move(signature);
    const RECT body = m_host.BodyRect();
    m_host.Invalidate(&body, false);
}

bool MirrorWidget::OnAreaMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != kMsgMirrorNote) return false;
    OnMirrorNote(wp, lp);
    return true;
}

LRESULT MirrorWidget::OnMirrorNote(WPARAM wp, LPARAM lp) {
    // This value of wp marks the notice that Start posts. It has no payload, so it must return
    // before Take.
    if (wp == 1) {
        ShowMirrorDeleteNotice();
        return 0;
    }
    // Taken whatever follows, so that the payload is freed.
    const std::unique_ptr<MirrorNote> note = NotePayloads().Take(lp);
    // The pair list may have become shorter, or the engine may be gone, between posting and
    // delivery, so the index is checked against the current list.
    if (!note || !m_mirrorEngine || note->pairIndex >= Pairs().size()) return 0;
    const MirrorPair& pair = Pairs()[note->pairIndex];
    const std::wstring label = DisplayNameOf(pair.src) + L" \u2192 " + DisplayNameOf(pair.dst);
    // One note gives at most one toast, the most pressing: with 12 held deletions and 3 errors,
    // just the held deletions are reported.
    if (note->deletionsHeld)
        ShowToast(fw::FormatText(Tr(611), {note->heldCount, label}), {}, {}, 10000);
    else if (note->errorCount > 0)
        ShowToast(fw::FormatText(Tr(246), {note->errorPath, Win32ErrorText(static_cast<uint32_t>(note->lastError))}),
                  {}, {}, 8000);
    else if (note->firstRunDone)
        ShowToast(fw::FormatText(Tr(245), {label}), {}, {}, 5000);
    return 0;
}

void MirrorWidget::ShowMirrorDeleteNotice() {
    // Without pairs the notice is not marked as done, so a later Start posts it again and it can
    // appear once there are pairs.
    if (m_host.Record().mirror.mirrorNoticeDone || Pairs().empty()) return;
    m_host.EditRecord().mirror.mirrorNoticeDone = true;
    ShowToast(fw::FormatText(Tr(851), {m_host.Record().title}), {}, {}, 25000);
    m_host.RecordChanged();
}

void MirrorWidget::LoadMirrorLastRuns() {
    const std::vector<MirrorPair>& pairs = Pairs();
    m_mirrorLastRunMs.resize(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        // The marker and the log are two sources for the same time, and the latest wins. Failed
        // runs in the log do not count; if the log cannot be read, the marker stands alone.
        int64_t t = ReadRunMarker(m_mirrorStateFolder, pairs[i]);
        std::vector<MirrorRunRecord> runs;
        if (ReadRunLog(m_mirrorStateFolder, pairs[i], runs))
            for (const MirrorRunRecord& run : runs)
                if (!run.failed) t = std::max(t, run.endMs);
        // A negative time cast to unsigned would look like a run in the far future, so it becomes
        // 0, which the rows read as no known run.
        m_mirrorLastRunMs[i] = static_cast<uint64_t>(std::max<int64_t>(t, 0));
    }
    m_mirrorFilesRunCounter = m_mirrorEngine ? m_mirrorEngine->GetRunCounter() : 0;
}

// Leaves exactly one list per pair, in pair order, as the history lines look them up by index. A
// failed read is cleared so that a partly filled list is not shown.
void MirrorWidget::LoadMirrorHistory() {
    const std::vector<MirrorPair>& pairs = Pairs();
    m_mirrorHistory.assign(pairs.size(), {});
    for (size_t i = 0; i < pairs.size(); ++i)
        if (!ReadRunLog(m_mirrorStateFolder, pairs[i], m_mirrorHistory[i])) m_mirrorHistory[i].clear();
}

// Invalidates the whole area at once and also drops the signature, so the next timer tick with a
// visible body repaints again and picks up what the engine changed in between.
void MirrorWidget::Refresh() {
    m_mirrorSignature.clear();
    m_host.Invalidate(nullptr, false);
}

// Commands that break out of the switch end in Refresh. The comparison window and unknown commands
// return directly, the former because OpenMirrorCompare invalidates the area itself.
void MirrorWidget::MirrorCommand(int command) {
    if (!m_mirrorEngine) return;
    MirrorEngine& e = *m_mirrorEngine;
    const int state = e.GetState();
    switch (command) {
        case kMirrorCmdStart:
            // One command serves for both starting and resuming; on a running engine it does
            // nothing but refresh.
            if (state == kEnginePaused)
                e.Resume();
            else if (state == kEngineStopped)
                e.Start();
            break;
        case kMirrorCmdPause:
            e.Pause();
            break;
        case kMirrorCmdStop:
            e.Stop();
            break;
        case kMirrorCmdDifferences:
            // The two panels exclude each other, so opening one closes the other. The scroll
            // position belongs to the view being left and restarts at 0.
            m_mirrorShowDiff = !m_mirrorShowDiff;
            m_mirrorShowHistory = false;
            m_mirrorScroll = 0;
            if (!m_mirrorShowDiff) {
                e.CancelDiff();
            } else {
                // Brings the panel's counter up to date, since it stands still while both panels
                // are closed; the timer would otherwise repeat the request for runs that are
                // already past.
                m_mirrorPanelRunCounter = e.GetRunCounter();
                e.RequestDiff();
            }
            break;
        case kMirrorCmdConfirm:
            e.ConfirmPendingDeletions();
            break;
        case kMirrorCmdDiscard:
            e.DiscardPendingDeletions();
            break;
        case kMirrorCmdSyncAll: {
            const int n = e.SyncAllNow();
            ToastStarted(n >= 1, n);
            break;
        }
        case kMirrorCmdHistory:
            m_mirrorShowHistory = !m_mirrorShowHistory;
            if (m_mirrorShowHistory) {
                m_mirrorShowDiff = false;
                // The comparison has no view left to appear in, so it is cancelled before the
                // history is loaded.
                e.CancelDiff();
                m_mirrorPanelRunCounter = e.GetRunCounter();
                LoadMirrorHistory();
            }
            m_mirrorScroll = 0;
            break;
        case kMirrorCmdErrorsOnly:
            m_mirrorErrorsOnly = !m_mirrorErrorsOnly;
            m_mirrorScroll = 0;
            break;
        case kMirrorCmdSaveLog:
            SaveMirrorLog();
            break;
        case kMirrorCmdCompare:
            OpenMirrorCompare(-1);
            return;
        default:
            return;
    }
    Refresh();
}

void MirrorWidget::OpenPairFolder(const std::wstring& stored) {
    // A stored path may name a file (a profile from elsewhere) or stay
    // unresolved: only an existing folder with a full path is opened, so
    // that "open" never runs a program.
    const std::wstring path = ExpandPortablePath(stored);
    if (!IsFullPath(path)) return;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so a missing path
    // would pass the second test if the first were left out.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return;
    ShellOpen({m_host.Window(), L"open", path});
}

void MirrorWidget::MirrorPairCommand(int command) {
    // The index was set by FillMenuFacts when the menu was prepared. It is checked again because
    // the pairs may have changed since; -1 means the menu was not opened on a pair.
    if (!m_mirrorEngine || m_mirrorContextPair < 0 || static_cast<size_t>(m_mirrorContextPair) >= Pairs().size())
        return;
    const size_t i = static_cast<size_t>(m_mirrorContextPair);
    // A copy, so that the paths stay valid whatever happens to the pair list during the calls
    // below.
    const MirrorPair pair = Pairs()[i];
    switch (command) {
        case kCmdMirrorPairSync:
            m_mirrorEngine->SyncPairNow(i);
            break;
        case kCmdMirrorPairPause: {
            const std::vector<PairStatus> statuses = m_mirrorEngine->GetPairStatuses();
            // The command toggles on the engine's current status, not on what the menu showed. A
            // pair without a status counts as not paused and gets paused.
            const bool paused = i < statuses.size() && statuses[i].paused;
            m_mirrorEngine->SetPairPaused(i, !paused);
            break;
        }
        case kCmdMirrorPairSource:
            OpenPairFolder(pair.src);
            break;
        case kCmdMirrorPairTarget:
            OpenPairFolder(pair.dst);
            break;
        case kCmdMirrorPairProperties:
            m_host.ShowSettings();
            break;
        case kCmdMirrorPairCompare:
            OpenMirrorCompare(m_mirrorContextPair);
            return;
        default:
            return;
    }
    Refresh();
}

void MirrorWidget::SaveMirrorLog() {
    // Read afresh, because the history panel may never have been opened or may be behind. The
    // panel's errors-only switch also applies to the saved text.
    LoadMirrorHistory();
    fw::FileDialogOptions options;
    options.filter = L"Text (*.txt)|*.txt||";
    options.defaultExtension = L"txt";
    options.fileName = std::wstring(Tr(680)) + L".txt";
    options.overwritePrompt = true;
    const std::optional<std::wstring> path =
        m_host.RunModal([&] { return fw::ShowSaveFileDialog(m_host.Window(), options); });
    // A cancelled dialog ends without a toast; just a write that was tried is reported.
    if (!path) return;
    if (WriteFileAtomic(*path, RunHistoryText(Pairs(), m_mirrorHistory, m_mirrorErrorsOnly)))
        ShowToast(fw::FormatText(Tr(678), {*path}), {}, {}, 4000);
    else
        ShowToast(Tr(679), {}, {}, 6000);
}

void MirrorWidget::OpenMirrorCompare(int32_t pairIndex) {
    if (Pairs().empty()) return;
    m_mirrorStateFolder = MirrorAreaOptions().stateFolder;
    m_host.OpenMirrorCompare(pairIndex, m_mirrorEngine.get());
    m_mirrorSignature.clear();
    m_host.Invalidate(nullptr, false);
}

MirrorPairRow MirrorWidget::MirrorPairStatusText(int32_t index, const PairStatus* status, int engineState) const {
    const std::vector<MirrorPair>& pairs = Pairs();
    // An index outside the list becomes a null pair, for which MirrorPairRowOf gives the same row
    // as for a disabled one. The last run times may be shorter than the list until they are
    // reloaded, hence the second bound.
    const bool valid = index >= 0 && static_cast<size_t>(index) < pairs.size();
    const size_t i = valid ? static_cast<size_t>(index) : 0;
    const uint64_t last = valid && i < m_mirrorLastRunMs.size() ? m_mirrorLastRunMs[i] : 0;
    return MirrorPairRowOf(valid ? &pairs[i] : nullptr, MirrorAreaOptions(), status, engineState, last);
}

// Sums up what a paint would show, so that the timer can compare strings instead of repainting
// every time. With change counter 42, the pair view, scroll 0, no errors-only filter and a tick of
// 125000, it begins "42|s0a|2".
std::wstring MirrorWidget::MirrorStateSignature() const {
    if (!m_mirrorEngine) return {};
    const MirrorEngine& e = *m_mirrorEngine;
    std::wstring s = std::to_wstring(e.GetChangeCounter());
    s += m_mirrorShowDiff ? L"|i" : m_mirrorShowHistory ? L"|h" : L"|s";
    s += std::to_wstring(m_mirrorScroll);
    s += m_mirrorErrorsOnly ? L"e" : L"a";
    const uint64_t tick = fw::TickCount();
    // The history shows fixed dates and no running clock, so nothing that depends on the tick is
    // added.
    if (m_mirrorShowHistory) return s;
    if (m_mirrorShowDiff) {
        bool running = false;
        int32_t generation = 0;
        int32_t done = 0;
        e.GetDiffProgress(running, generation, done);
        s +=
            L"|" + std::to_wstring(running ? 1 : 0) + L"," + std::to_wstring(generation) + L"," + std::to_wstring(done);
        if (running) s += L"|" + e.GetDiffResult().currentPath;
        return s;
    }
    // Changes once a minute, which keeps relative times such as "%d min ago" current on an idle
    // area.
    s += L"|" + std::to_wstring(tick / 60000);
    bool busy = false;
    for (const PairStatus& st : e.GetPairStatuses()) {
        if (st.state != PairState::Syncing && st.state != PairState::Applying) continue;
        busy = true;
        s += L"|" + st.currentItem + L"|" + st.currentOp;
    }
    if (busy) {
        // While a pass runs the signature changes every half second, so the spinner moves on:
        // ticks 10400 and 10600 give 20 and 21. Recent throughput without a pass needs just one
        // change a second.
        s += L"|" + std::to_wstring(tick / 500);
    } else if (std::any_of(m_mirrorSamplers.begin(), m_mirrorSamplers.end(),
                           [](const ThroughputSampler& t) { return t.AnyFlowInLast(8); })) {
        s += L"|" + std::to_wstring(tick / 1000);
    }
    return s;
}

int32_t MirrorWidget::MirrorPairHitTest(POINT client) const {
    // The rectangles are those of the last paint, so a position is matched against what is on the
    // screen, including its scroll offset.
    for (const auto& [rect, pair] : m_mirrorHits)
        if (PtInRect(&rect, client)) return pair;
    return -1;
}

void MirrorWidget::Paint(HDC dc, const RECT& body, const WidgetColors& colors) {
    if (HighContrastOn())
        PaintMirror(dc, body, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW));
    else
        PaintMirror(dc, body, colors.text, colors.body);
}

void MirrorWidget::PaintMirror(HDC dc, const RECT& body, COLORREF text, COLORREF background) {
    MirrorSnapshot s;
    s.hasEngine = m_mirrorEngine != nullptr;
    s.state = State();
    s.pairs = Pairs();
    s.areaMode = m_host.Record().mirror.mirrorMode;
    // Fetched once for the whole paint, so that the rows built below and the statuses in the
    // snapshot agree. Pairs beyond the end of the list get a null status.
    if (m_mirrorEngine) s.statuses = m_mirrorEngine->GetPairStatuses();
    s.rows.reserve(s.pairs.size());
    for (size_t i = 0; i < s.pairs.size(); ++i)
        s.rows.push_back(
            MirrorPairStatusText(static_cast<int32_t>(i), i < s.statuses.size() ? &s.statuses[i] : nullptr, s.state));
    s.samplers = m_mirrorSamplers;
    s.showDiff = m_mirrorShowDiff;
    s.showHistory = m_mirrorShowHistory;
    s.errorsOnly = m_mirrorErrorsOnly;
    // The result is copied just for the view that shows it; the history below is treated likewise.
    if (m_mirrorEngine && m_mirrorShowDiff) s.diff = m_mirrorEngine->GetDiffResult();
    if (m_mirrorShowHistory) s.history = m_mirrorHistory;
    s.scroll = m_mirrorScroll;
    MirrorLayout layout =
        PaintMirrorSnapshot(dc, body, s, text, background, m_host.Dpi(), HighContrastOn(), fw::TickCount());
    // What the painter reports back replaces the old state. Its scroll value is clamped, so a list
    // that became shorter does not stay scrolled past its end.
    m_mirrorHits = std::move(layout.hits);
    m_mirrorScroll = layout.scroll;
    m_mirrorScrollMax = layout.scrollMax;
    m_host.ClearWidgetButtons();
    m_host.DrawWidgetButtons(dc, layout.buttonRow, layout.buttons, background);
    if (layout.placeholder) m_host.DrawSetupPlaceholder(dc, layout.list, Tr(140), text, background);
}

void MirrorWidget::OnButton(int command) { MirrorCommand(command); }

std::wstring MirrorWidget::ButtonHint(int command) const {
    return WidgetButtonHoverText(m_host.Record().kind, command, State() == kEnginePaused);
}

void MirrorWidget::ScrollBy(int delta) {
    // The limit comes from the last paint. Holding it at 0 or above keeps the bounds in order,
    // which std::clamp requires.
    const int32_t next = std::clamp(m_mirrorScroll + delta, 0, std::max(m_mirrorScrollMax, 0));
    if (next == m_mirrorScroll) return;
    m_mirrorScroll = next;
    m_host.Invalidate(nullptr, false);
}

bool MirrorWidget::OnWheel(int delta, POINT) {
    // A positive delta means turning away from the user, hence the minus sign to scroll up.
    // Multiplying first keeps small steps: at scale 1 a delta of 30 gives 34 * 30 / 120 = 8, where
    // dividing first would give 0.
    ScrollBy(-(delta * m_host.Scale(kLineStep) / WHEEL_DELTA));
    return true;
}

bool MirrorWidget::OnKeyAction(int action) {
    const int page = m_mirrorScrollMax > 0 ? kPageStep : kPageStepIdle;
    switch (action) {
        case kKeyRefresh:
            // Only the differences view has something to request anew, but the key counts as
            // handled in the other views too.
            if (m_mirrorEngine && m_mirrorShowDiff) m_mirrorEngine->RequestDiff();
            return true;
        case kKeyStartStop:
            // A paused engine takes the start branch, which MirrorCommand turns into a resume.
            MirrorCommand(State() == kEngineRunning ? kMirrorCmdPause : kMirrorCmdStart);
            return true;
        case kKeyDifferences:
            MirrorCommand(kMirrorCmdDifferences);
            return true;
        case kKeyLineDown:
            ScrollBy(m_host.Scale(kLineStep));
            return true;
        case kKeyLineUp:
            ScrollBy(-m_host.Scale(kLineStep));
            return true;
        case kKeyPageDown:
            ScrollBy(m_host.Scale(page));
            return true;
        case kKeyPageUp:
            ScrollBy(-m_host.Scale(page));
            return true;
        default:
            return false;
    }
}

void MirrorWidget::FillMenuFacts(WidgetMenuFacts& facts, POINT client) {
    // Remembers the pair under the pointer for MirrorPairCommand, which runs later. In the two
    // panels no pair is taken, so the pair items do not apply there.
    m_mirrorContextPair = m_mirrorShowDiff || m_mirrorShowHistory ? -1 : MirrorPairHitTest(client);
    const int state = State();
    facts.mirrorState = state;
    facts.mirrorNoPairs = Pairs().empty();
    facts.mirrorHistoryShown = m_mirrorShowHistory;
    facts.mirrorErrorsOnly = m_mirrorErrorsOnly;
    facts.mirrorDiffShown = m_mirrorShowDiff;
    const std::vector<PairStatus> statuses =
        m_mirrorEngine ? m_mirrorEngine->GetPairStatuses() : std::vector<PairStatus>();
    facts.mirrorHeldDeletions =
        std::any_of(statuses.begin(), statuses.end(), [](const PairStatus& s) { return s.deletionsHeld; });
    // The hit comes from the last paint and the list may be shorter by now, so the index is
    // checked before the pair is read.
    const bool onPair = m_mirrorContextPair >= 0 && static_cast<size_t>(m_mirrorContextPair) < Pairs().size();
    facts.mirrorPairRow = onPair;
    if (!onPair) return;
    const size_t i = static_cast<size_t>(m_mirrorContextPair);
    facts.mirrorPairGray = !Pairs()[i].enabled || state == kEngineStopped;
    facts.mirrorPairPaused = i < statuses.size() && statuses[i].paused;
}

bool MirrorWidget::OnMenuCommand(UINT id) {
    // Menu ids in this range are the command numbers plus kCmdMirrorBase, so both must keep the
    // same order and spacing. The comparison has an id of its own and is mapped separately.
    if (id >= kCmdMirrorFirst && id <= kCmdMirrorLast) {
        MirrorCommand(static_cast<int>(id - kCmdMirrorBase));
        return true;
    }
    if (id == kCmdMirrorCompare) {
        MirrorCommand(kMirrorCmdCompare);
        return true;
    }
    // Relies on the pair ids lying together between these two. An id in the range counts as
    // handled even when MirrorPairCommand does nothing with it.
    if (id >= kCmdMirrorPairSync && id <= kCmdMirrorPairCompare) {
        MirrorPairCommand(static_cast<int>(id));
        return true;
    }
    return false;
}

void MirrorWidget::AppendAccChildren(std::vector<acc::AccChild>& children) {
    if (!m_mirrorEngine) return;
    const std::vector<PairStatus> statuses = m_mirrorEngine->GetPairStatuses();
    const int state = m_mirrorEngine->GetState();
    const RECT body = m_host.BodyRect();
    const std::vector<MirrorPair>& pairs = Pairs();
    for (size_t i = 0; i < pairs.size(); ++i) {
        // Built by the same function as the painted rows, so a screen reader gets the same status
        // as the screen.
        const MirrorPairRow row =
            MirrorPairStatusText(static_cast<int32_t>(i), i < statuses.size() ? &statuses[i] : nullptr, state);
        acc::AccChild child;
        child.kind = acc::kAccText;
        // The severity is spoken as a word, since the painted mark and colour are not available
        // here. The name reads as pair, severity, text and then the second line if there is one.
        child.name = FormatPairText(pairs[i]) + L", " + SeverityWord(row.severity) + L": " + row.text;
        if (!row.detail.empty()) child.name += L". " + row.detail;
        // A pair the last paint left without a row (scrolled away, another view) stands for the whole body.
        RECT rect = body;
        for (const auto& [hit, pair] : m_mirrorHits) {
            if (pair != static_cast<int32_t>(i)) continue;
            rect = hit;
            break;
        }
        m_host.SetAccChildRect(child, rect, body);
        children.push_back(std::move(child));
    }
}

}  // namespace korv
