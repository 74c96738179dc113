// The hints the widgets show when the mouse rests on their buttons and on
// snippet rows. Pure: texts come from the UI text table in the current
// language.
#pragma once

#include <string>

namespace korv {

// The hint of a widget button of that kind; empty when it has none.
std::wstring WidgetButtonHoverText(const std::wstring& kind, int command, bool mirrorPaused);

// A snippet's hint: "(protected)", or its text cut to 400 characters and "…",
// followed by its keywords when it has any.
std::wstring SnippetHoverText(const std::wstring& text, const std::wstring& keywords, bool isProtected);

}  // namespace korv
