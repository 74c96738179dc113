// Calls of the editor whose work belongs to the note menus and the note
// commands; they do nothing until those are built.
#include "notes/panel/NotePanel.h"

namespace korv {

void CNotePanel::OpenLink(const LinkSpan&) {}

void CNotePanel::ShowEditorMenu(POINT) {}

void CNotePanel::ShowLinkMenu(POINT, const LinkSpan&) {}

void CNotePanel::ShowFormatMenu(POINT) {}

void CNotePanel::EditReminder() {}

}  // namespace korv
