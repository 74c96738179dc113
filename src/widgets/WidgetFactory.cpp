#include "widgets/WidgetFactory.h"

#include "widgets/NullWidget.h"
#include "widgets/clock/ClockWidget.h"
#include "widgets/mirror/MirrorWidget.h"

namespace korv {

std::unique_ptr<Widget> MakeWidget(const std::wstring& kind, WidgetHost& host) {
    if (kind == L"clock") return std::make_unique<ClockWidget>(host);
    if (kind == L"mirror") return std::make_unique<MirrorWidget>(host);
    return std::make_unique<NullWidget>(host);
}

}  // namespace korv
