// The 34 calls from an area window into the main window, part of the host
// the main window hands to each area; an empty slot makes its call a no-op
// (or an empty result).
#pragma once

#include "core/config/AreaCfg.h"
#include "fw/Win32.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Declared outside korv on purpose: inside the namespace the name would mean a different class,
// korv::CAreaWnd. The slots pass pointers only, so the full class is not needed here.
class CAreaWnd;

namespace korv {

// A reference to the incomplete type is enough for the addNote slot; code that builds a Note or
// reads its fields has to include the full definition.
struct Note;

// A plain set of std::function members, each filled on its own. Calling an empty std::function
// throws std::bad_function_call, so a caller has to test the slot first and use an empty result,
// or false, in its place. The trailing numbers give the position of each slot, 0 to 33; keep them
// in step when a slot is added or moved.
struct AreaCallbacks {
    using Paths = std::vector<std::wstring>;

    std::function<void(const AreaCfg&)> areaChanged;                                                              // 0
    std::function<void(const std::wstring& target, const std::wstring& source, int tab, const Paths&)> drop;      // 1
    std::function<void()> undo;                                                                                   // 2
    std::function<void(int direction)> nextArea;                                                                  // 3
    std::function<void(const std::wstring& id)> deleteArea;                                                       // 4
    // The action is a menu id minus korv::area::kCmdAreaActionBase, not the id itself:
    // kCmdDuplicate gives 75 - 74 = 1, kCmdLookToSimilar 2 and kCmdLayoutAsDefault 3.
    std::function<void(int action, const std::wstring& id)> areaAction;                                           // 5
    std::function<void(bool itemsAreas)> opacityDialog;                                                           // 6
    std::function<void(const std::wstring& id)> hideArea;                                                         // 7
    std::function<void(bool on)> hoverReveal;                                                                     // 8
    std::function<void(const std::wstring& path)> newRuleFromItem;                                                // 9
    // Takes the path by value, so the function called has a string of its own that does not depend
    // on the caller's lifetime.
    std::function<void(std::wstring path)> editScript;                                                            // 10
    std::function<void(const std::wstring& id, int tab)> newLinkEntry;                                            // 11
    std::function<void(const std::wstring& groupFile, const Paths&)> groupDrop;                                   // 12
    std::function<void(const std::wstring& id, int tab, const ClearedItems&, const std::wstring&)> iconsRemoved;  // 13
    std::function<void()> removeHint;                                                                             // 14
    std::function<void(const std::wstring& id, int tab, const ClearedItems&, const std::wstring&)> tabCleared;    // 15
    std::function<Paths(bool frequent)> usageHistory;                                                             // 16
    std::function<void(const Paths&)> recordUsage;                                                                // 17
    std::function<void()> clearUsage;                                                                             // 18
    std::function<void(const Paths&)> forgetUsage;                                                                // 19
    std::function<void()> newVirtualDesktop;                                                                      // 20
    std::function<void()> quickNote;                                                                              // 21
    std::function<void()> clipboardToNote;                                                                        // 22
    std::function<void()> notesBackup;                                                                            // 23
    // The set is ordered by plain wstring comparison, which is case-sensitive: two spellings of a
    // path that differ only in case are two entries, and a lookup needs the exact spelling.
    std::function<std::set<std::wstring>()> placedItems;                                                          // 24
    std::function<void()> endStartMenuMode;                                                                       // 25
    std::function<std::vector<CAreaWnd*>(const CAreaWnd*)> dockedBelow;                                           // 26
    std::function<void(const CAreaWnd*, bool moved)> alignStack;                                                  // 27
    std::function<void(const CAreaWnd*, const RECT* proposed)> updateDockLinks;                                   // 28
    std::function<std::vector<std::pair<std::wstring, std::wstring>>(const std::wstring& id)> notesAreas;         // 29
    // The bool is the only report of the outcome, so an empty slot has to count as false, the note
    // not added.
    std::function<bool(const std::wstring& id, const Note&)> addNote;                                             // 30
    std::function<void(const std::wstring&, const std::wstring&, const std::wstring& title)> noteDeleted;         // 31
    std::function<void(const std::wstring& title, const std::wstring& text)> saveAsNote;                          // 32
    std::function<bool(const std::wstring& title, const std::wstring& text)> saveAsSnippet;                       // 33
};

}  // namespace korv
