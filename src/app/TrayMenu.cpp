/*
 * Puts the tray menu together from command ids and translated texts and returns it by value.
 * Nothing here acts on a choice; an entry only carries its command id.
 */
#include "app/TrayMenu.h"

#include "app/AppMessages.h"
#include "app/ConfigurationMenu.h"
#include "core/Texts.h"
#include "fw/FormatText.h"

namespace korv {

namespace {

// Each heading opens a group that runs to the next separator, so a new entry belongs inside the
// group whose heading fits it.
fw::PopupMenu BuildNewAreaMenu() {
    fw::PopupMenu menu;
    menu.AddHeading(Tr(183));
    menu.AddItem(kCmdNewItems, Tr(1));
    menu.AddItem(kCmdNewUnsorted, Tr(292));
    menu.AddItem(kCmdNewRecent, Tr(333));
    menu.AddSeparator();
    menu.AddHeading(Tr(184));
    menu.AddItem(kCmdNewClock, Tr(58));
    menu.AddItem(kCmdNewDisks, Tr(73));
    menu.AddItem(kCmdNewRss, Tr(84));
    menu.AddItem(kCmdNewAgenda, Tr(159));
    menu.AddSeparator();
    menu.AddHeading(Tr(185));
    menu.AddItem(kCmdNewStopwatch, Tr(103));
    menu.AddItem(kCmdNewCountdown, Tr(104));
    menu.AddItem(kCmdNewMirror, Tr(135));
    menu.AddItem(kCmdNewHtml, Tr(59));
    menu.AddItem(kCmdNewNotes, Tr(342));
    menu.AddItem(kCmdNewSnippets, Tr(344));
    menu.AddItem(kCmdNewWindows, Tr(415));
    menu.AddItem(kCmdNewDesktops, Tr(920));
    menu.AddItem(kCmdNewSysinfo, Tr(418));
    return menu;
}

}  // namespace

fw::PopupMenu BuildTrayMenu(const std::wstring* newestUndoLabel) {
    fw::PopupMenu menu;
    menu.AddSubmenu(Tr(182), BuildNewAreaMenu());
    menu.AddItem(kCmdSearch, Tr(298));
    menu.AddItem(kCmdShowDesktop, Tr(237));
    // The label is escaped first, since Windows menus take a single ampersand as the mark of an
    // access key. A null pointer leaves the entry out; an empty label does not.
    if (newestUndoLabel) menu.AddItem(kCmdUndo, fw::FormatText(Tr(221), {EscapeMenuText(*newestUndoLabel)}));
    menu.AddItem(kCmdRules, Tr(1063));
    menu.AddItem(kCmdSettings, Tr(202));
    menu.AddItem(kCmdGettingStarted, Tr(236));
    menu.AddSeparator();
    menu.AddItem(kCmdExit, Tr(2));
    return menu;
}

}  // namespace korv
