// The widgets this library builds, by kind.
#pragma once

#include "widgets/Widget.h"

#include <memory>
#include <string>

namespace korv {

// The widget of the kind; the plain Widget, which does nothing, for a files
// area and any kind without a widget of its own.
std::unique_ptr<Widget> MakeWidget(const std::wstring& kind, WidgetHost& host);

}  // namespace korv
