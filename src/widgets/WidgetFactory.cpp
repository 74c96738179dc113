#include "widgets/WidgetFactory.h"

#include "widgets/NullWidget.h"

namespace korv {

std::unique_ptr<Widget> MakeWidget(const std::wstring&, WidgetHost& host) { return std::make_unique<NullWidget>(host); }

}  // namespace korv
