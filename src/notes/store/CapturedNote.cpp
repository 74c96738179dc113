/*
 * Builds a note body by cutting the blank edges and appending the source, and joins the links of
 * copied files. Newlines are normalised first because the loop over leading lines looks for LF
 * alone.
 */
#include "notes/store/CapturedNote.h"

#include "core/FileUtil.h"
#include "notes/store/NoteLinks.h"

namespace korv {

bool NoteFromCapturedText(const std::wstring& text, const std::wstring& source, const std::wstring& tag, Note& note) {
    std::wstring body = NormalizeNewlines(text);
    size_t start = 0;
    for (;;) {
        const size_t lf = body.find(L'\n', start);
        // Whole lines are skipped, so the first text line keeps its indent. A blank last line has
        // no LF and leaves the loop too; the search for a last character then rejects it.
        if (lf == std::wstring::npos || body.find_first_not_of(L" \t\r", start) < lf) break;
        start = lf + 1;
    }
    body.erase(0, start);
    const size_t last = body.find_last_not_of(L" \t\r\n");
    if (last == std::wstring::npos) return false;
    body.resize(last + 1);

    std::wstring cleanSource = source;
    for (wchar_t& c : cleanSource)
        if (c == L'\r' || c == L'\t' || c == L'\n') c = L' ';
    cleanSource = TrimChars(cleanSource, L" ");
    if (!cleanSource.empty()) body += L"\n\n> Quelle: " + cleanSource;

    // The id and the times stay at their defaults.
    note = Note{};
    note.body = std::move(body);
    if (!tag.empty()) note.tags.push_back(tag);
    return true;
}

std::wstring MarkdownLinkList(const std::vector<std::wstring>& paths) {
    if (paths.size() == 1) return MarkdownLinkForPath(paths[0]);
    std::wstring out;
    for (size_t i = 0; i < paths.size(); ++i)
        out += (i == 0 ? L"- " : L"\n- ") + MarkdownLinkForPath(paths[i]);
    return out;
}

}  // namespace korv
