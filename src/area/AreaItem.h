// One shown item of an area and the members of a group item.
#pragma once

#include "fw/Win32.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct GroupMember {
    std::wstring path;
    std::wstring label;
    bool exists = true;
};

struct AreaItem {
    std::wstring path;
    std::wstring label;       // the file name until the shell's display name is known
    std::wstring customName;  // the tab's display name for the path, empty when none
    HICON icon = nullptr;     // owned by the item list of the area
    bool exists = true;
    bool folder = false;
    bool iconLoaded = false;  // set on the first attempt, success or not
    bool nameLoaded = false;  // the display name was asked for, with or without the icon
    uint64_t lastWrite = 0;   // FILETIME count, 0 unknown; read only in list view
    bool group = false;
    bool script = false;
    std::vector<GroupMember> members;
};

}  // namespace korv
