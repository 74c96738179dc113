/*
 * Turns an area's kind into a new widget by comparing it, case and all, with the known names. The
 * caller owns the result. The widgets with a class of their own receive the host by reference, so
 * the host must outlive them if they keep it.
 */
#include "widgets/WidgetFactory.h"

#include "widgets/agenda/AgendaWidget.h"
#include "widgets/clock/ClockWidget.h"
#include "widgets/desktops/DesktopsWidget.h"
#include "widgets/disks/DisksWidget.h"
#include "widgets/mirror/MirrorWidget.h"
#include "widgets/news/NewsWidget.h"
#include "widgets/notes/NotesWidget.h"
#include "widgets/snippets/SnippetsWidget.h"
#include "widgets/sysinfo/SysInfoWidget.h"
#include "widgets/timer/TimerWidget.h"
#include "widgets/web/WebPageWidget.h"
#include "widgets/windows/WindowsWidget.h"

namespace korv {

std::unique_ptr<Widget> MakeWidget(const std::wstring& kind, WidgetHost& host) {
    if (kind == L"agenda") return std::make_unique<AgendaWidget>(host);
    if (kind == L"clock") return std::make_unique<ClockWidget>(host);
    if (kind == L"rss") return std::make_unique<NewsWidget>(host);
    if (kind == L"notes") return std::make_unique<NotesWidget>(host);
    // Both kinds share one class, and the constructor is not told which one was asked for.
    if (kind == L"stopwatch" || kind == L"countdown") return std::make_unique<TimerWidget>(host);
    if (kind == L"snippets") return std::make_unique<SnippetsWidget>(host);
    if (kind == L"desktops") return std::make_unique<DesktopsWidget>(host);
    if (kind == L"disks") return std::make_unique<DisksWidget>(host);
    if (kind == L"mirror") return std::make_unique<MirrorWidget>(host);
    if (kind == L"sysinfo") return std::make_unique<SysInfoWidget>(host);
    if (kind == L"html") return std::make_unique<WebPageWidget>(host);
    if (kind == L"windows") return std::make_unique<WindowsWidget>(host);
    // The fallback is an object and not null, so callers can run its operations without a check.
    return std::make_unique<Widget>();
}

}  // namespace korv
