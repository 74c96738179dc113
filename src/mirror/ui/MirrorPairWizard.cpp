/*
 * Walks the user through six steps held in one dialog template: the controls of all steps exist at
 * once, and ShowStep shows those of the current step and hides the rest. The controls themselves
 * hold the choices, and the pair is built afresh from them and m_workPair whenever a check,
 * warning, summary or preview needs it. OnNext validates before it moves on and stores the result
 * only on the last step. The preview runs on a worker that reports through atomics and a guarded
 * result, which a timer on the UI thread polls. StopPreview must have joined that worker before
 * its control object or the dialog goes away.
 */
#include "mirror/ui/MirrorPairWizard.h"

#include "core/DialogTheme.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "fw/CommonDialogs.h"
#include "fw/FormatText.h"
#include "fw/WindowText.h"
#include "mirror/engine/MirrorDryRun.h"
#include "mirror/engine/PairRoots.h"
#include "mirror/ui/CompareList.h"

#include <algorithm>
#include <utility>

namespace korv {

namespace {

// Must equal the number of rows in ViewOf, since ShowStep walks them all and the step line prints
// it as the total.
constexpr int32_t kSteps = 6;
constexpr int32_t kLastStep = kSteps - 1;
// How often, in milliseconds, the UI thread looks at the worker's progress.
constexpr UINT kPreviewMs = 200;

// The controls that belong to one step, with the text ids of its title and question. Controls in
// no step, such as the message line and the Back and Next buttons, stay visible throughout.
struct StepView {
    std::vector<int> controls;
    int title;
    int question;
};

// The table is static, so the returned reference stays valid; a step outside 0..5 gets the nearest
// row.
const StepView& ViewOf(int32_t step) {
    static const StepView views[kSteps] = {
        {{1782, 1783, 1784}, 778, 784},
        {{1785, 1786, 1787}, 779, 785},
        {{1788, 1789, 1790, 1791, 1792, 1793}, 780, 786},
        {{1794, 1795, 1796, 1797, 1798, 1799}, 781, 787},
        {{1800, 1801, 1802, 1803, 1804, 1805, 1806, 1807, 1814, 1815}, 782, 788},
        {{1808, 1809, 1810}, 783, 789},
    };
    return views[std::clamp(step, 0, kLastStep)];
}

// The fixed texts of the controls, set once at start.
constexpr std::pair<int, int> kControlTexts[] = {
    {1783, 806}, {1786, 806}, {1787, 791}, {1788, 792}, {1789, 793},    {1790, 794}, {1791, 795},
    {1792, 796}, {1793, 797}, {1794, 798}, {1795, 799}, {1796, 800},    {1797, 801}, {1798, 802},
    {1799, 803}, {1800, 643}, {1801, 648}, {1803, 649}, {1804, 804},    {1806, 647}, {1807, 805},
    {1814, 849}, {1809, 807}, {1810, 818}, {1812, 265}, {IDCANCEL, 12},
};

}  // namespace

// `pair` is copied into m_resultPair before it is moved into m_workPair. Members are initialised
// in the order of their declaration, so m_resultPair must stay declared first or it would copy a
// moved-from pair.
CMirrorPairWizard::CMirrorPairWizard(MirrorPair pair, bool isNew, MirrorOptions areaOptions,
                                     std::vector<MirrorPair> otherPairs, HWND parent, std::wstring presetTitle,
                                     std::wstring presetText, std::vector<PairReach> elsewhere)
    : fw::Dialog(fw::DialogTemplate::FromResource(kPairWizardDialog)),
      m_resultPair(pair),
      m_workPair(std::move(pair)),
      m_isNew(isNew),
      m_areaOptions(std::move(areaOptions)),
      m_otherPairs(std::move(otherPairs)),
      m_elsewhere(std::move(elsewhere)),
      m_parent(parent),
      m_presetTitle(std::move(presetTitle)),
      m_presetText(std::move(presetText)) {}

// Destroying a std::thread that is still joinable ends the process, so the worker is joined before
// the members go.
CMirrorPairWizard::~CMirrorPairWizard() { StopPreview(); }

std::wstring CMirrorPairWizard::Text(int id) const { return fw::WindowText(Item(id)); }

bool CMirrorPairWizard::IsChecked(int id) const { return IsDlgButtonChecked(Hwnd(), id) == BST_CHECKED; }

bool CMirrorPairWizard::OnInitDialog() {
    if (!m_presetTitle.empty())
        SetWindowTextW(Hwnd(), fw::FormatText(Tr(828), {m_presetTitle}).c_str());
    else
        SetWindowTextW(Hwnd(), Tr(m_isNew ? 775 : 776));
    for (const auto& [id, text] : kControlTexts)
        SetDlgItemTextW(Hwnd(), id, Tr(text));
    std::wstring hint = Tr(790);
    if (!m_presetText.empty()) hint += L"\r\n\r\n" + m_presetText;
    SetDlgItemTextW(Hwnd(), kWizSourceHint, hint.c_str());
    const HWND speed = Item(kWizSpeed);
    // The position of an entry serves as the MirrorSpeed value, both when the selection is set
    // below and when ChoicesFromControls reads it back. The order of these texts must therefore
    // follow the values of the enum.
    for (int text : {846, 847, 848})
        SendMessageW(speed, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Tr(text)));
    // Six digits are enough for the largest interval BuildWizardPair keeps, 100000, and five
    // characters for a time such as 07:30.
    SendDlgItemMessageW(Hwnd(), kWizInterval, EM_SETLIMITTEXT, 6, 0);
    SendDlgItemMessageW(Hwnd(), kWizDaily, EM_SETLIMITTEXT, 5, 0);

    // Also sets m_shownDailyMinute, the minute BuildWizardPair falls back to while the daily field
    // holds no readable time.
    const PairWizardChoices c = StartWizardChoices(m_workPair, m_isNew, m_areaOptions, m_shownDailyMinute);
    SetDlgItemTextW(Hwnd(), kWizSource, c.src.c_str());
    SetDlgItemTextW(Hwnd(), kWizTarget, c.dst.c_str());
    // CheckRadioButton clears the whole id range from its first to its last argument, so the
    // buttons of a group must keep their ids together and in this order.
    CheckRadioButton(Hwnd(), kWizModeMirror, kWizModeTwoWay,
                     c.mode == kMirrorModeTwoWay   ? kWizModeTwoWay
                     : c.mode == kMirrorModeUpdate ? kWizModeUpdate
                                                   : kWizModeMirror);
    CheckRadioButton(Hwnd(), kWizDeleteVersions, kWizDeletePermanent,
                     c.deleteMode == kDeletePermanent ? kWizDeletePermanent
                     : c.deleteMode == kDeleteRecycle ? kWizDeleteRecycle
                                                      : kWizDeleteVersions);
    CheckRadioButton(Hwnd(), kWizRunContinuous, kWizRunManual,
                     c.run == kRunInterval ? kWizRunInterval
                     : c.run == kRunDaily  ? kWizRunDaily
                     : c.run == kRunManual ? kWizRunManual
                                           : kWizRunContinuous);
    SetDlgItemTextW(Hwnd(), kWizInterval, c.intervalText.c_str());
    SetDlgItemTextW(Hwnd(), kWizDaily, c.dailyText.c_str());
    SendMessageW(speed, CB_SETCURSEL, static_cast<WPARAM>(c.speed), 0);

    DialogThemeOptions theme;
    theme.mutedIds = {1784, 1787, 1789, 1791, 1793, 1795, 1797, 1799, 1807, 1810};
    ApplyDialogTheme(this, theme);
    ShowStep(0);
    return false;  // the step has set the focus
}

// Makes step n current and brings the dialog in line with it. It checks nothing, so OnBack can
// leave a step with unfinished input, while OnNext calls ValidateStep first.
void CMirrorPairWizard::ShowStep(int32_t n) {
    m_step = std::clamp(n, 0, kLastStep);
    // A control may be listed for one step only: with two, the later round of this loop could hide
    // what an earlier one had shown.
    for (int32_t s = 0; s < kSteps; ++s)
        for (int id : ViewOf(s).controls)
            ShowWindow(Item(id), s == m_step ? SW_SHOW : SW_HIDE);
    const StepView& view = ViewOf(m_step);
    SetDlgItemTextW(Hwnd(), kWizStepLine, fw::FormatText(Tr(777), {m_step + 1, kSteps, Tr(view.title)}).c_str());
    SetDlgItemTextW(Hwnd(), kWizQuestion, Tr(view.question));
    // The caption changes on the last step, which is why this button is missing from
    // kControlTexts.
    SetDlgItemTextW(Hwnd(), kWizNext, Tr(m_step == kLastStep ? 267 : 266));
    EnableWindow(Item(kWizBack), m_step > 0);
    SetDlgItemTextW(Hwnd(), kWizMessage, L"");
    // A preview describes the choices it was started with, so it ends when the user goes back to
    // change them. The button is enabled here because OnTimer does so only for a preview that ran
    // to its end.
    if (m_step != kLastStep) {
        StopPreview();
        EnableWindow(Item(kWizPreview), TRUE);
    }
    if (m_step == 4) {
        EnableWindow(Item(kWizInterval), IsChecked(kWizRunInterval));
        EnableWindow(Item(kWizDaily), IsChecked(kWizRunDaily));
    }
    // The summary is rebuilt at each arrival, and the result line goes back to its hint so that no
    // counts from earlier choices remain.
    if (m_step == kLastStep) {
        WriteSummary();
        SetDlgItemTextW(Hwnd(), kWizPreviewResult, Tr(818));
    }
    // Comes after the message line was cleared above, and from the mode step on fills it with the
    // warnings for the current choices.
    if (m_step >= 2) UpdateWarnings();
    switch (m_step) {
        case 0:
            SetFocus(Item(kWizSource));
            break;
        case 1:
            SetFocus(Item(kWizTarget));
            break;
        case 2:
            FocusSelectedRadio({kWizModeTwoWay, kWizModeUpdate, kWizModeMirror});
            break;
        case 3:
            FocusSelectedRadio({kWizDeletePermanent, kWizDeleteRecycle, kWizDeleteVersions});
            break;
        case 4:
            FocusSelectedRadio({kWizRunManual, kWizRunDaily, kWizRunInterval, kWizRunContinuous});
            break;
        default:
            SetFocus(Item(kWizPreview));
            break;
    }
}

// The first checked button of the list, else its last one.
void CMirrorPairWizard::FocusSelectedRadio(std::initializer_list<int> ids) {
    // The list must not be empty. Callers put the default choice last, the same one
    // ChoicesFromControls assumes when no button of the group is checked.
    int chosen = *(ids.end() - 1);
    for (int id : ids)
        if (IsChecked(id)) {
            chosen = id;
            break;
        }
    SetFocus(Item(chosen));
}

// Returns true when the step may be left. Otherwise it shows the reason in the message line and
// puts the focus where it can be corrected. Steps without a check of their own, including the
// last, pass.
bool CMirrorPairWizard::ValidateStep(int32_t step) {
    SetDlgItemTextW(Hwnd(), kWizMessage, L"");
    int32_t refusal = 0;
    int focus = 0;
    if (step == 0) {
        const std::wstring src = NormalizePathInput(Text(kWizSource));
        refusal = CheckWizardSource(src);
        focus = kWizSource;
        // The tidied path is written back only once it is accepted; a refused entry stays as the
        // user typed it.
        if (!refusal) SetDlgItemTextW(Hwnd(), kWizSource, src.c_str());
    } else if (step == 1) {
        const std::wstring src = NormalizePathInput(Text(kWizSource));
        const std::wstring dst = NormalizePathInput(Text(kWizTarget));
        refusal = CheckWizardTarget(src, dst, m_otherPairs);
        focus = kWizTarget;
        if (!refusal) SetDlgItemTextW(Hwnd(), kWizTarget, dst.c_str());
    } else if (step == 4 && IsChecked(kWizRunDaily)) {
        // An accepted time also becomes the new fallback minute: 7:30 stores 450.
        const std::optional<int32_t> minute = ParseTimeOfDay(Text(kWizDaily));
        if (minute)
            m_shownDailyMinute = *minute;
        else
            refusal = 653;
        focus = kWizDaily;
    }
    std::wstring message = refusal ? Tr(refusal) : L"";
    // The target and the mode decide which folders the pair writes into.
    if (!refusal && (step == 1 || step == 2)) {
        // Checked after the target and again after the mode, because the first check uses whatever
        // mode is selected at that moment and the user may then pick another.
        message = CheckWizardOverlap(BuildPairFromControls(), m_areaOptions, m_otherPairs, m_elsewhere);
        focus = step == 1 ? kWizTarget : 0;
    }
    if (message.empty()) return true;
    SetDlgItemTextW(Hwnd(), kWizMessage, message.c_str());
    // A focus of 0 means the mode step, where the selected radio button gets the focus instead of
    // an edit field.
    if (focus)
        SetFocus(Item(focus));
    else
        FocusSelectedRadio({kWizModeTwoWay, kWizModeUpdate, kWizModeMirror});
    return false;
}

// Takes the texts as they stand; BuildWizardPair does the trimming, parsing and clamping. A radio
// group with nothing checked yields the last value of its chain.
PairWizardChoices CMirrorPairWizard::ChoicesFromControls() const {
    PairWizardChoices c;
    c.src = Text(kWizSource);
    c.dst = Text(kWizTarget);
    c.mode = IsChecked(kWizModeTwoWay)   ? kMirrorModeTwoWay
             : IsChecked(kWizModeUpdate) ? kMirrorModeUpdate
                                         : kMirrorModeMirror;
    c.deleteMode = IsChecked(kWizDeletePermanent) ? kDeletePermanent
                   : IsChecked(kWizDeleteRecycle) ? kDeleteRecycle
                                                  : kDeleteVersions;
    c.run = IsChecked(kWizRunInterval) ? kRunInterval
            : IsChecked(kWizRunDaily)  ? kRunDaily
            : IsChecked(kWizRunManual) ? kRunManual
                                       : kRunContinuous;
    const LRESULT speed = SendDlgItemMessageW(Hwnd(), kWizSpeed, CB_GETCURSEL, 0, 0);
    c.speed = speed == CB_ERR ? kSpeedNormal : static_cast<MirrorSpeed>(speed);
    c.intervalText = Text(kWizInterval);
    c.dailyText = Text(kWizDaily);
    return c;
}

// Starts from m_workPair, which stays as it was handed in, so settings without a control here
// survive, and repeated calls do not build on each other.
MirrorPair CMirrorPairWizard::BuildPairFromControls() const {
    return BuildWizardPair(m_workPair, ChoicesFromControls(), m_shownDailyMinute);
}

void CMirrorPairWizard::WriteSummary() {
    SetDlgItemTextW(Hwnd(), kWizSummary, WizardSummaryText(BuildPairFromControls(), m_areaOptions).c_str());
}

// Warnings share the message line with the refusals of ValidateStep and replace them, but they do
// not keep the user from going on.
void CMirrorPairWizard::UpdateWarnings() {
    SetDlgItemTextW(Hwnd(), kWizMessage, WizardWarningText(BuildPairFromControls(), m_areaOptions).c_str());
}

// OK counts as Next, so it closes the dialog only from the last step.
void CMirrorPairWizard::OnOK() { OnNext(); }

void CMirrorPairWizard::OnNext() {
    if (!ValidateStep(m_step)) return;
    if (m_step == kLastStep) {
        // The controls are read before End. Until this point ResultPair still returns the pair
        // given to the constructor.
        m_resultPair = BuildPairFromControls();
        StopPreview();
        End(IDOK);
        return;
    }
    ShowStep(m_step + 1);
}

void CMirrorPairWizard::OnBack() {
    if (m_step > 0) ShowStep(m_step - 1);
}

void CMirrorPairWizard::OnCancel() {
    StopPreview();
    End(IDCANCEL);
}

// Covers every way the window can close; a second StopPreview after OnNext or OnCancel finds
// nothing left to join.
void CMirrorPairWizard::OnDestroy() {
    KillTimer(Hwnd(), kWizPreviewTimer);
    StopPreview();
}

void CMirrorPairWizard::OnBrowse(int edit) {
    const std::optional<std::wstring> folder =
        fw::ShowFolderDialog(Hwnd(), Tr(edit == kWizSource ? 778 : 779), NormalizePathInput(Text(edit)));
    // No folder means the user chose none, and the field keeps its text.
    if (folder) SetDlgItemTextW(Hwnd(), edit, folder->c_str());
}

// Runs for the mode and delete buttons as well as the schedule ones. The two time fields are
// usable only while their own schedule is selected.
void CMirrorPairWizard::OnOptionChanged() {
    EnableWindow(Item(kWizInterval), IsChecked(kWizRunInterval));
    EnableWindow(Item(kWizDaily), IsChecked(kWizRunDaily));
    UpdateWarnings();
}

bool CMirrorPairWizard::OnCommand(int id, int code, HWND control) {
    if (code != BN_CLICKED) return fw::Dialog::OnCommand(id, code, control);
    switch (id) {
        case kWizBack:
            OnBack();
            return true;
        case kWizNext:
            OnNext();
            return true;
        case kWizSourceBrowse:
            OnBrowse(kWizSource);
            return true;
        case kWizTargetBrowse:
            OnBrowse(kWizTarget);
            return true;
        case kWizPreview:
            OnPreview();
            return true;
        default:
            // The range covers the radio buttons of three steps. It also takes in the ids of the
            // fields between them, but the notifications of edit fields carry other codes and were
            // passed on above.
            if (id >= kWizModeMirror && id <= kWizRunManual) {
                OnOptionChanged();
                return true;
            }
            return fw::Dialog::OnCommand(id, code, control);
    }
}

INT_PTR CMirrorPairWizard::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER && wp == kWizPreviewTimer) {
        OnTimer();
        return TRUE;
    }
    return fw::Dialog::OnMessage(msg, wp, lp);
}

// Blocks the UI thread until the worker has returned, and does nothing when none was started. The
// worker must leave the controls to OnTimer: a message sent to one would wait for the UI thread
// while that thread waits here. m_previewControl stays allocated, as the worker holds a plain
// pointer to it.
void CMirrorPairWizard::StopPreview() {
    if (m_previewControl) m_previewControl->stop = true;
    if (m_previewThread.joinable()) m_previewThread.join();
    m_previewRunning = false;
}

void CMirrorPairWizard::OnPreview() {
    // Comes first, because assigning to a joinable std::thread ends the process and replacing
    // m_previewControl would free the object a running worker still uses.
    StopPreview();
    m_previewControl = std::make_unique<MirrorControl>();
    // The flags are reset before the thread starts; done afterwards, this could wipe out the
    // m_previewDone of a worker that finished at once.
    m_previewLive = 0;
    m_previewDone = false;
    m_previewRunning = true;
    EnableWindow(Item(kWizPreview), FALSE);
    SetDlgItemTextW(Hwnd(), kWizPreviewResult, fw::FormatText(Tr(819), {0}).c_str());

    // Pair and options are built here on the UI thread and captured by value, so the worker has no
    // need to read the controls.
    const MirrorPair pair = BuildPairFromControls();
    const MirrorOptions options = EffectivePairOptions(m_areaOptions, pair);
    MirrorControl* control = m_previewControl.get();
    m_previewThread = std::thread([this, pair, options, control]() noexcept {
        try {
            PreviewResult counts;
            // Counts one planned operation. New folders are let through uncounted, so a new folder
            // with files of 10 and 20 bytes gives added 2, newBytes 30 and m_previewLive 2. Only
            // new files add to newBytes; changed ones do not.
            const MirrorOpSink sink = [&](MirrorOp& op) {
                if (control->stop) return false;
                switch (op.kind) {
                    case MirrorOpKind::New:
                        if (op.isFolder) return true;
                        ++counts.added;
                        counts.newBytes += op.size;
                        break;
                    case MirrorOpKind::Changed:
                    case MirrorOpKind::Rename:
                        ++counts.changed;
                        break;
                    case MirrorOpKind::Delete:
                        ++counts.onlyTarget;
                        break;
                    default:
                        ++counts.conflicts;
                        break;
                }
                ++m_previewLive;
                return true;
            };
            const MirrorPair resolved = ResolvePairPaths(pair);
            std::wstring side;
            const bool ok = DryRunPair(pair, resolved, options, control, sink, &side);
            // A run cut short by the stop flag is no error. Otherwise the failing side is named by
            // the path as the pair spells it, not by the resolved one.
            if (!ok && !control->stop) counts.error = side == L"dst" ? pair.dst : pair.src;
            {
                std::lock_guard<std::mutex> lock(m_resultMutex);
                m_result = std::move(counts);
            }
        } catch (...) {
            Log::Write(Log::kError, L"Vorschau des Paares abgebrochen");
        }
        // Set last and outside the try block, so the timer sees the end after an exception too,
        // and sees it only once a finished result has been stored.
        m_previewDone = true;
    });
    SetTimer(Hwnd(), kWizPreviewTimer, kPreviewMs, nullptr);
}

void CMirrorPairWizard::OnTimer() {
    // StopPreview leaves the timer running; the next tick finds no preview and ends it here.
    if (!m_previewRunning) {
        KillTimer(Hwnd(), kWizPreviewTimer);
        return;
    }
    if (!m_previewDone) {
        SetDlgItemTextW(Hwnd(), kWizPreviewResult, fw::FormatText(Tr(819), {m_previewLive.load()}).c_str());
        return;
    }
    // The worker has nothing left to do after setting m_previewDone, so this join hardly waits.
    // The thread must be joined before OnPreview can start another.
    if (m_previewThread.joinable()) m_previewThread.join();
    m_previewRunning = false;
    KillTimer(Hwnd(), kWizPreviewTimer);
    EnableWindow(Item(kWizPreview), TRUE);
    std::lock_guard<std::mutex> lock(m_resultMutex);
    const PreviewResult& r = m_result;
    const std::wstring text =
        !r.error.empty()
            ? fw::FormatText(Tr(821), {r.error})
            : fw::FormatText(Tr(820), {r.added, FormatCompareSize(r.newBytes), r.changed, r.onlyTarget, r.conflicts});
    SetDlgItemTextW(Hwnd(), kWizPreviewResult, text.c_str());
}

}  // namespace korv
