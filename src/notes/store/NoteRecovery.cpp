/*
 * A note's edits are written as plain text under numbered names, and those names are parsed back
 * to find the files again. NameOf and NumberOf are the two halves of one naming rule, as
 * NoteRecoveryText and ParseNoteRecoveryText are of one text form, so each pair must change
 * together. Nothing here writes or deletes a file.
 */
#include "notes/store/NoteRecovery.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"
#include "notes/store/NoteTags.h"

#include <algorithm>

namespace korv {

namespace {

constexpr wchar_t kMark[] = L".unsaved";
constexpr wchar_t kExtension[] = L".txt";

std::wstring NameOf(const std::wstring& noteId, int n) {
    return noteId + kMark + (n > 1 ? L"-" + std::to_wstring(n) : std::wstring()) + kExtension;
}

// The number of a recovery file's name, 0 when the name is none.
int NumberOf(const std::wstring& name, std::wstring& noteId) {
    // The last mark counts, so an id may itself contain ".unsaved".
    const size_t mark = name.rfind(kMark);
    const size_t extension = name.size() >= 4 ? name.size() - 4 : std::wstring::npos;
    if (mark == std::wstring::npos || mark == 0 || extension == std::wstring::npos ||
        ToLower(name.substr(extension)) != kExtension)
        return 0;
    noteId = name.substr(0, mark);
    // 8 is the length of kMark. In "ab.unsaved-3.txt" the mark is at 2 and the extension at 12,
    // which leaves "-3".
    const std::wstring tail = name.substr(mark + 8, extension - mark - 8);
    if (tail.empty()) return 1;
    // At most five digits are let through, so std::stoi cannot overflow.
    if (tail.size() < 2 || tail.size() > 6 || tail[0] != L'-' ||
        !std::all_of(tail.begin() + 1, tail.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return 0;
    const int n = std::stoi(tail.substr(1));
    // Number 1 is written without a suffix, so "-1" and "-0" are not names of this form.
    return n > 1 ? n : 0;
}

}  // namespace

std::wstring NextNoteRecoveryPath(const std::wstring& folder, const std::wstring& noteId) {
    for (int n = 1;; ++n) {
        const std::wstring path = folder + L"\\" + NameOf(noteId, n);
        if (!PathExists(path)) return path;
    }
}

std::vector<std::wstring> NoteRecoveryFiles(const std::wstring& folder, const std::wstring& noteId) {
    // Only the names that can be this note's (or any note's) are listed.
    const std::wstring pattern =
        folder + L"\\" + (noteId.empty() ? std::wstring(L"*") : noteId) + kMark + L"*" + kExtension;
    std::vector<std::pair<int, std::wstring>> found;
    WIN32_FIND_DATAW fd;
    const HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return {};
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::wstring id;
        // The pattern is wider than the naming rule: "ab.unsaved*.txt" also matches
        // "ab.unsaved.unsaved.txt", whose id is "ab.unsaved". The parsed id decides.
        const int n = NumberOf(fd.cFileName, id);
        if (n > 0 && (noteId.empty() || id == noteId))
            found.emplace_back(noteId.empty() ? 0 : n, folder + L"\\" + fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    // Sorted by number, so "-10" comes after "-2"; for all notes the number is 0 and the path
    // decides.
    std::sort(found.begin(), found.end());
    std::vector<std::wstring> paths;
    for (auto& entry : found)
        paths.push_back(std::move(entry.second));
    return paths;
}

std::vector<std::wstring> AllNoteRecoveryFiles(const std::wstring& folder) { return NoteRecoveryFiles(folder, L""); }

std::wstring NoteRecoveryText(const Note& note) {
    return note.title + L"\n" + JoinTags(note.tags) + L"\n\n" + note.body;
}

bool ParseNoteRecoveryText(const std::wstring& text, Note& note) {
    const std::wstring lines = NormalizeNewlines(text);
    const size_t titleEnd = lines.find(L'\n');
    if (titleEnd == std::wstring::npos) return false;
    const size_t tagsEnd = lines.find(L'\n', titleEnd + 1);
    // The third line must be empty. In "T\n\n\nB" titleEnd is 1, tagsEnd is 2 and the body starts
    // at 4; an empty body is accepted. The note is untouched on failure.
    if (tagsEnd == std::wstring::npos || tagsEnd + 1 >= lines.size() || lines[tagsEnd + 1] != L'\n') return false;
    note.title = lines.substr(0, titleEnd);
    note.tags = ParseTagsField(lines.substr(titleEnd + 1, tagsEnd - titleEnd - 1));
    note.body = lines.substr(tagsEnd + 2);
    return true;
}

}  // namespace korv
