/*
 * Turns notes into file text and file text back into notes, and finds the names and paths both
 * directions need. On export, the text and extension depend on the kind, while the title becomes a
 * cleaned base name that is then tried against the target folder until a free path turns up. On
 * import, a folder is walked recursively into one shared list, which is sorted at the end, and a
 * file's text goes through the front matter reader. No state is kept between calls, and nothing
 * here writes a file.
 */
#include "notes/store/NoteExport.h"

#include "core/FileUtil.h"
#include "core/SafeFileName.h"
#include "fw/UniqueHandle.h"
#include "notes/store/NoteFiles.h"
#include "notes/store/NoteFrontMatter.h"
#include "notes/store/NoteHtml.h"

#include <algorithm>
#include <cwchar>
#include <utility>

namespace korv {

namespace {

// The bare name counts as the first, so numbering starts at 2 and at most 9999 names are tried.
constexpr int kMaxExportNumber = 9999;

void DropTrailingBlanksAndDots(std::wstring& text) {
    while (!text.empty() && (text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
}

bool EndsWith(const std::wstring& text, const wchar_t* suffix) {
    const size_t n = std::wcslen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// The length checks turn away names that are nothing but an extension: ".md" has 3 characters,
// ".markdown" 9 and ".txt" 4, so each needs at least one more.
bool IsImportName(const std::wstring& name) {
    const std::wstring lower = ToLower(name);
    return (EndsWith(lower, L".md") && lower.size() > 3) || (EndsWith(lower, L".markdown") && lower.size() > 9) ||
           (EndsWith(lower, L".txt") && lower.size() >= 5);
}

}  // namespace

// An unknown kind gets ".md" here, whereas ExportNote returns empty text for it.
std::wstring ExportExtension(int kind) {
    if (kind == kExportText) return L".txt";
    if (kind == kExportHtml) return L".html";
    return L".md";
}

std::wstring ExportNote(const Note& note, int kind, bool print) {
    switch (kind) {
        case kExportMarkdown:
            return NoteFrontMatter::Write(note);
        case kExportText: {
            // An untitled note starts directly with its body, without the blank line that
            // otherwise separates the two.
            const std::wstring text = note.title.empty() ? note.body : note.title + L"\n\n" + note.body;
            std::wstring out;
            out.reserve(text.size() + text.size() / 16);
            for (const wchar_t c : text) {
                // Each LF gains a CR for Windows text files; "a\nb" becomes "a\r\nb". The reserve
                // above leaves room for one line break in 16 characters, and longer results simply
                // grow.
                if (c == L'\n') out += L'\r';
                out += c;
            }
            return out;
        }
        case kExportHtml:
            return NoteToHtmlDocument(note, print);
        default:
            return {};
    }
}

// The order of steps matters. " a/b: c. " becomes " a_b_ c. ", then loses its end and its start to
// give "a_b_ c". The device name check comes last because trimming and cutting can produce such a
// name.
std::wstring SafeFileName(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t c : text)
        out += c < 0x20 || std::wcschr(L"<>:\"/\\|?*", c) ? L'_' : c;
    DropTrailingBlanksAndDots(out);
    // Without a non-blank character the search gives npos, which min turns into the text's length,
    // so erase stays in range.
    out.erase(0, std::min(out.find_first_not_of(L' '), out.size()));
    if (out.size() > kExportNameMax) {
        // A character outside the basic plane is not split at the cut.
        out.resize(IS_HIGH_SURROGATE(out[kExportNameMax - 1]) ? kExportNameMax - 1 : kExportNameMax);
        // The cut can leave a blank or dot at the end that was inside the name before.
        DropTrailingBlanksAndDots(out);
    }
    if (IsDeviceName(out)) out.insert(0, 1, L'_');
    return out;
}

// A title such as "..." is not empty, yet nothing of it survives the cleaning; that is why the
// cleaned name is tested and not the title.
std::wstring ExportFileBaseName(const std::wstring& title, const std::wstring& fallback) {
    std::wstring name = SafeFileName(title);
    if (name.empty()) name = SafeFileName(fallback);
    return name.empty() ? L"Notiz" : name;
}

std::wstring UniqueExportPath(const std::wstring& folder, const std::wstring& base, const std::wstring& extension) {
    // Separators are stripped first so that exactly one is added: "C:\" becomes "C:" and then
    // "C:\Plan". If "Plan.md" is taken, "Plan (2).md" is tried next.
    const std::wstring stem = WithoutTrailingSeparators(folder) + L"\\" + base;
    std::wstring path = stem + extension;
    if (!PathExists(path)) return path;
    for (int n = 2; n <= kMaxExportNumber; ++n) {
        path = stem + L" (" + std::to_wstring(n) + L")" + extension;
        if (!PathExists(path)) return path;
    }
    // Every name is taken: none is offered rather than one that overwrites.
    return {};
}

Note ImportNoteText(const std::wstring& text, const std::wstring& fallbackTitle, int64_t defaultTime, bool* cut) {
    bool wasCut = false;
    // The reader needs an id, so it gets a placeholder that is cleared right after. The deletion
    // time is reset too, as an exported trash note would otherwise come back as deleted.
    Note note = NoteFrontMatter::Read(text, L"import", defaultTime, &wasCut);
    note.id.clear();
    note.deleted = 0;
    if (cut) *cut = wasCut;
    if (note.title.empty()) note.title = TrimChars(fallbackTitle, L" ");
    return note;
}

std::vector<std::wstring> ListImportFiles(const std::wstring& folder, int maxDepth, size_t maxCount) {
    std::vector<std::wstring> list;
    // The limit applies during the walk, before sorting: in a larger folder the result is the
    // first files found, not the first in name order.
    ListMarkdownFiles(WithoutTrailingSeparators(folder), 0, maxDepth, maxCount, list);
    // Sorted by precomputed lower-case keys: the same order as CompareNamesNoCase.
    std::vector<std::pair<std::wstring, std::wstring>> keyed;
    keyed.reserve(list.size());
    for (std::wstring& path : list) {
        // The key must be made before the path is moved into the pair. Lowering once per path also
        // spares the sort from doing it at each comparison.
        std::wstring key = ToLower(path);
        keyed.emplace_back(std::move(key), std::move(path));
    }
    // Paths with equal keys keep the order in which they were listed.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    list.clear();
    for (auto& [key, path] : keyed)
        list.push_back(std::move(path));
    return list;
}

// Appends to the list, so one count limit holds across the whole recursion. Files of a folder come
// before those of its subfolders. A folder that cannot be opened adds nothing and does not stop
// the walk elsewhere.
void ListMarkdownFiles(const std::wstring& folder, int depth, int maxDepth, size_t maxCount,
                       std::vector<std::wstring>& list) {
    // Subfolders are collected first and entered after the inner scope has closed the search
    // handle, so deep trees do not hold one open handle per level.
    std::vector<std::wstring> subfolders;
    {
        WIN32_FIND_DATAW fd;
        fw::UniqueFindHandle find(
            FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr, 0));
        if (!find.IsValid()) return;
        do {
            const std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            if (fd.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // A junction or folder link may lead back up (a walk without
                // end) or out of the folder the user chose.
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
                // With a maximum depth of 0 only the starting folder is read; with 1 its direct
                // subfolders are read as well.
                if (depth < maxDepth) subfolders.push_back(folder + L"\\" + name);
            } else if (IsImportName(name) && list.size() < maxCount) {
                list.push_back(folder + L"\\" + name);
            }
        } while (FindNextFileW(find.Get(), &fd));
    }
    for (const std::wstring& sub : subfolders) {
        if (list.size() >= maxCount) break;
        ListMarkdownFiles(sub, depth + 1, maxDepth, maxCount, list);
    }
}

bool CompareNamesNoCase(const std::wstring& a, const std::wstring& b) { return ToLower(a) < ToLower(b); }

}  // namespace korv
