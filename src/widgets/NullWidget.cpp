/*
 * Answers a widget's calls for several area kinds while doing little itself. It paints only the
 * setup placeholder of an html area without an address, and claims known timers, keys and menu
 * commands by answering true, mostly without any effect. What it does carry out goes through the
 * host or shared helpers: the new desktop callback, the system tools, a repaint and the
 * countdown's settings. The record is read from the host at each call, so a changed address takes
 * effect with the next one.
 */
#include "widgets/NullWidget.h"

#include "area/host/AreaCommandIds.h"
#include "area/host/AreaHost.h"
#include "area/host/AreaKeyActions.h"
#include "area/host/AreaMessages.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "widgets/CountdownSettings.h"
#include "widgets/WidgetHoverTexts.h"
#include "widgets/sysinfo/SystemTools.h"

#include <algorithm>
#include <iterator>

namespace korv {

using namespace area;

// The condition for painting mirrors the html case in UsesButtons; change both together, or the
// placeholder and the answer about its buttons no longer agree.
void NullWidget::Paint(HDC dc, const RECT& body, const WidgetColors& colors) {
    // The web view covers the body once an address is set.
    if (Kind() != L"html" || !m_host.Record().url.empty()) return;
    m_host.ClearWidgetButtons();
    m_host.DrawSetupPlaceholder(dc, body, Tr(71), colors.text, colors.body);
}

bool NullWidget::OnTimer(UINT_PTR id) {
    // The host arms the timers of the kind's start; their work comes with the kind's widget.
    return std::find(std::begin(kWidgetTimers), std::end(kWidgetTimers), id) != std::end(kWidgetTimers);
}

// For html the answer changes with the record: true until an address is set, false from then on.
bool NullWidget::UsesButtons() const {
    const std::wstring& k = Kind();
    if (k == L"stopwatch" || k == L"countdown" || k == L"mirror" || k == L"agenda" || k == L"windows") return true;
    return k == L"html" && m_host.Record().url.empty();  // the setup placeholder
}

// The button's number is not looked at: in a windows area every button asks for a new desktop.
// Clicks in the other kinds do nothing here, and neither does a click when the callback is not
// set.
void NullWidget::OnButton(int) {
    if (Kind() != L"windows") return;
    if (const auto& newDesktop = m_host.Program().callbacks.newVirtualDesktop) newDesktop();
}

std::wstring NullWidget::ButtonHint(int command) const {
    // The mirror's paused state comes with the mirror widget.
    return WidgetButtonHoverText(Kind(), command, false);
}

bool NullWidget::OnMouse(UINT msg, POINT, UINT) {
    // A double click in a news area renames no tab.
    return msg == WM_LBUTTONDBLCLK && Kind() == L"rss";
}

bool NullWidget::OnKeyAction(int action) {
    const bool lists = Kind() == L"agenda" || Kind() == L"mirror";
    // Relies on the key ids from kKeyLineDown to kKeyPageUp being consecutive; an id added between
    // them would cause a repaint too. The answer is true for every action, whether or not anything
    // is repainted.
    if (lists && action >= kKeyLineDown && action <= kKeyPageUp) m_host.Invalidate(nullptr, false);
    return true;
}

void NullWidget::FillMenuFacts(WidgetMenuFacts& facts, POINT) {
    const AreaCfg& r = m_host.Record();
    facts.cdMode = r.cdMode;
    // A start time of 0 means that the stopwatch is not running.
    facts.stopwatchRunning = r.swStartedAt != 0;
    facts.calPeriod = r.calPeriod;
    facts.agendaHasAddress = !r.url.empty();
    facts.mirrorNoPairs = r.mirror.mirrorPairs.empty();
    // The tools are looked up for a sysinfo area only; for other kinds the three flags keep the
    // values the caller gave them.
    if (r.kind != L"sysinfo") return;
    facts.hasTaskManager = SystemToolExists(L"taskmgr.exe");
    facts.hasResourceMonitor = SystemToolExists(L"resmon.exe");
    facts.hasSystemInformation = SystemToolExists(L"msinfo32.exe");
}

bool NullWidget::OnMenuCommand(UINT id) {
    const AreaHost& program = m_host.Program();
    switch (id) {
        case kCmdNewVirtualDesktop:
            // The command counts as handled even when no callback is set.
            if (program.callbacks.newVirtualDesktop) program.callbacks.newVirtualDesktop();
            return true;
        case kCmdTaskManager:
            OpenSystemTool(L"taskmgr.exe");
            return true;
        case kCmdResourceMonitor:
            OpenSystemTool(L"resmon.exe");
            return true;
        case kCmdSystemInformation:
            OpenSystemTool(L"msinfo32.exe");
            return true;
        // The box's answer is not read, so Yes and No end alike.
        case kCmdNewsHideAll:
            // Asked with the count of shown entries; there are none to hide yet.
            fw::ShowMessageBox(m_host.Window(), fw::FormatText(Tr(127), {0}), m_host.Record().title,
                               MB_YESNO | MB_ICONQUESTION);
            return true;
        // These commands are claimed without any action, so the caller gets the same true as for
        // those carried out above.
        case kCmdNewsRefresh:
        case kCmdNewsOpen:
        case kCmdNewsHide:
        case kCmdNewsRestoreHidden:
        case kCmdNewsToggleRead:
        case kCmdNewsToggleStar:
        case kCmdNewsCopyLink:
        case kCmdNewsMarkAllRead:
        case kCmdNewsUndoHide:
        case kCmdNewsErrors:
        case kCmdTimerStartStop:
        case kCmdTimerLap:
        case kCmdTimerReset:
        case kCmdCopySystemSummary:
        case kCmdAgendaDay:
        case kCmdAgendaWeek:
        case kCmdAgendaMonth:
        case kCmdAgendaToday:
        case kCmdAgendaRefresh:
        case kCmdMirrorCompare:
            return true;
        default:
            // The mirror's commands come as two id ranges, both ends included; an id outside them
            // and not listed above is answered with false.
            return (id >= kCmdMirrorFirst && id <= kCmdMirrorLast) ||
                   (id >= kCmdMirrorPairSync && id <= kCmdMirrorPairCompare);
    }
}

void NullWidget::OnSettingsApplied(const AreaCfg& edited) {
    // Only a countdown takes anything over: its fields are written into the live record, hence
    // EditRecord instead of Record. For the other kinds the edited values are ignored here.
    if (Kind() == L"countdown") ApplyCountdownSettings(m_host.EditRecord(), edited);
}

}  // namespace korv
