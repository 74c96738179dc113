// The widgets this library builds, by kind. Kinds of the libraries above it
// (notes, mirror) come through the area host's own factory.
#pragma once

#include "widgets/Widget.h"

#include <memory>
#include <string>

namespace korv {

// The widget of the kind; a NullWidget for every kind not built yet.
std::unique_ptr<Widget> MakeWidget(const std::wstring& kind, WidgetHost& host);

}  // namespace korv
