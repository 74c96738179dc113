// One row of the search: an item of an area, a desktop entry or a note.
#pragma once

#include <string>

namespace korv {

struct SearchItem {
    std::wstring name;
    // The file or folder; for a note, its file.
    std::wstring path;
    // Configuration name, " › " and area title; "Desktop" for desktop entries.
    std::wstring areaTitle;
    // Empty when the row has no area that can be shown (other configurations,
    // the desktop).
    std::wstring areaId;
    // Empty for everything but notes.
    std::wstring noteId;
    // Shown instead of the path when not empty: a note's text around its hit.
    std::wstring location;
};

// A note the user opened in the search, shown by the caller once it has closed.
struct NoteOpenRequest {
    std::wstring areaId;
    std::wstring noteId;
    std::wstring query;

    bool operator==(const NoteOpenRequest&) const = default;
};

}  // namespace korv
