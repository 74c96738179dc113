#include "widgets/WidgetFactory.h"

#include "widgets/NullWidget.h"
#include "widgets/clock/ClockWidget.h"
#include "widgets/notes/NotesWidget.h"

namespace korv {

std::unique_ptr<Widget> MakeWidget(const std::wstring& kind, WidgetHost& host) {
    if (kind == L"clock") return std::make_unique<ClockWidget>(host);
    if (kind == L"notes") return std::make_unique<NotesWidget>(host);
    return std::make_unique<NullWidget>(host);
}

}  // namespace korv
