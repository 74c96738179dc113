/*
 * Copies the settings the dialog works with out of the configuration, and later tells field by
 * field which returned values differ from it. Neither function changes the configuration, so the
 * comparison has to run before the new values are stored there: afterwards no flag would be set.
 */
#include "app/SettingsChanges.h"

namespace korv {

SettingsValues SettingsValuesFrom(const Config& c) {
    SettingsValues v;
    v.language = c.language;
    v.peekHotkey = c.peekHotkey;
    v.searchHotkey = c.searchHotkey;
    v.focusHotkey = c.focusHotkey;
    v.snippetHotkey = c.snippetHotkey;
    v.noteHotkey = c.noteHotkey;
    v.snippetExpand = c.snippetExpand;
    v.snippetExpandExclude = c.snippetExpandExclude;
    v.defaultLayout = c.defaultLayout;
    v.autostart = c.autostart;
    v.itemsHover = c.itemsHover;
    return v;
}

SettingsChanges CompareSettings(const Config& c, const SettingsValues& v) {
    SettingsChanges d;
    d.language = v.language != c.language;
    d.autostart = v.autostart != c.autostart;
    d.peekHotkey = v.peekHotkey != c.peekHotkey;
    d.searchHotkey = v.searchHotkey != c.searchHotkey;
    d.focusHotkey = v.focusHotkey != c.focusHotkey;
    d.snippetHotkey = v.snippetHotkey != c.snippetHotkey;
    d.noteHotkey = v.noteHotkey != c.noteHotkey;
    // Two values share this flag: a changed exclusion list sets it even when the switch itself
    // stays as it was.
    d.expansion = v.snippetExpand != c.snippetExpand || v.snippetExpandExclude != c.snippetExpandExclude;
    d.itemsHover = v.itemsHover != c.itemsHover;
    return d;
}

}  // namespace korv
