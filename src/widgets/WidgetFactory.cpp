#include "widgets/WidgetFactory.h"

#include "widgets/NullWidget.h"
#include "widgets/clock/ClockWidget.h"
#include "widgets/mirror/MirrorWidget.h"
#include "widgets/notes/NotesWidget.h"
#include "widgets/snippets/SnippetsWidget.h"
#include "widgets/timer/TimerWidget.h"

namespace korv {

std::unique_ptr<Widget> MakeWidget(const std::wstring& kind, WidgetHost& host) {
    if (kind == L"clock") return std::make_unique<ClockWidget>(host);
    if (kind == L"notes") return std::make_unique<NotesWidget>(host);
    if (kind == L"stopwatch" || kind == L"countdown") return std::make_unique<TimerWidget>(host);
    if (kind == L"snippets") return std::make_unique<SnippetsWidget>(host);
    if (kind == L"mirror") return std::make_unique<MirrorWidget>(host);
    return std::make_unique<NullWidget>(host);
}

}  // namespace korv
