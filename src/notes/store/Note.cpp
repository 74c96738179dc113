/*
 * Cleans, orders and names notes, tells their time and draws their ids. The cleaning functions
 * return new strings and build on each other: CleanNoteLine flattens line breaks before
 * TrimBlanks, and CleanNoteTags runs every tag through both before UniqueTags collects it. Random
 * ids come from one generator, which DrawNoteId uses under its mutex.
 */
#include "notes/store/Note.h"

#include "core/FileUtil.h"
#include "fw/ClockSeam.h"
#include "fw/Win32.h"
#include "notes/store/NoteTags.h"

#include <algorithm>
#include <mutex>
#include <random>
#include <utility>

namespace korv {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::mutex& GeneratorMutex() {
    static std::mutex m;
    return m;
}

std::mt19937_64& Generator() {
    // A function-local static is initialised once, also against concurrent first use.
    static std::mt19937_64 engine([] {
        std::random_device device;
        const uint64_t pid = GetCurrentProcessId();
        // The process id fills the upper half, so two processes that start in the same tick still
        // get different seeds.
        return static_cast<uint64_t>(GetTickCount64()) ^ (pid << 32) ^ static_cast<uint64_t>(device());
    }());
    return engine;
}

}  // namespace

// The id doubles as a file name, so dots, slashes and colons must stay out.
bool IsValidNoteId(const std::wstring& id) {
    if (id.empty() || id.size() > 64) return false;
    for (wchar_t c : id) {
        const bool ok =
            (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_' || c == L'-';
        if (!ok) return false;
    }
    return true;
}

// The id decides last, so notes with different ids never tie and the order of a list is stable
// from one sort to the next.
bool NoteOrder(const Note& a, const Note& b) {
    if (a.pinned != b.pinned) return a.pinned;
    if (a.modified != b.modified) return a.modified > b.modified;
    // Ordinal over the shorter length, then the shorter first: wstring's own order.
    return a.id < b.id;
}

std::wstring NoteDisplayTitle(const Note& note, unsigned maximum) {
    // The body of a locked note is cipher text and must not show up as a title.
    if (note.title.empty() && !note.lock.empty()) return {};
    std::wstring candidate = note.title;
    if (candidate.empty()) {
        size_t pos = 0;
        while (pos <= note.body.size()) {
            size_t end = note.body.find(L'\n', pos);
            if (end == std::wstring::npos) end = note.body.size();
            std::wstring line = TrimBlanks(note.body.substr(pos, end - pos));
            // Strips heading and quote marks in any mix: "## > a" becomes "a". A line of marks
            // alone ends up empty, and the next line is tried.
            while (!line.empty() && (line[0] == L'#' || line[0] == L'>'))
                line = TrimBlanks(line.substr(1));
            if (!line.empty()) {
                candidate = std::move(line);
                break;
            }
            pos = end + 1;
        }
    }
    if (candidate.size() > maximum) {
        // The ellipsis counts towards the limit: with a maximum of 10, nine characters and the
        // ellipsis remain.
        candidate.resize(maximum <= 1 ? 1 : maximum - 1);
        candidate += L'\u2026';
    }
    return candidate;
}

std::wstring TrimBlanks(const std::wstring& text) {
    size_t b = 0;
    size_t e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && (IsBlank(text[e - 1]) || text[e - 1] == L'\r'))
        --e;
    return text.substr(b, e - b);
}

std::wstring CleanNoteLine(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out)
        if (c == L'\r' || c == L'\n' || c == L'\t') c = L' ';
    return TrimBlanks(out);
}

std::vector<std::wstring> CleanNoteTags(const std::vector<std::wstring>& tags) {
    UniqueTags kept;
    for (const std::wstring& tag : tags) {
        std::wstring t = CleanNoteLine(tag);
        std::erase(t, L',');
        // Removing a comma can bare a blank: "a ," becomes "a " and needs this second trim.
        t = TrimBlanks(t);
        if (!t.empty()) kept.Add(t);
    }
    return kept.Take();
}

std::wstring CleanNoteColor(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        const bool ok = c == L'#' || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9');
        if (ok) out += c;
    }
    return out;
}

std::wstring NormalizeNewlines(const std::wstring& text) {
    if (text.find(L'\r') == std::wstring::npos) return text;
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\r') {
            out += text[i];
            continue;
        }
        out += L'\n';
        // Skips the LF of a pair, so CR LF gives one line end and not two.
        if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    }
    return out;
}

std::wstring FormatInt64(int64_t value) { return std::to_wstring(value); }

std::wstring JoinWith(const std::vector<std::wstring>& parts, const wchar_t* separator) {
    std::wstring out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

int64_t NoteTimeFromFileTime(uint64_t fileTime) { return std::max<int64_t>(0, UnixSecondsFromFileTime(fileTime)); }

int64_t NoteNow() { return NoteTimeFromFileTime(fw::SystemFileTime()); }

std::wstring DrawNoteId() {
    // A replaced source answers before the generator or its mutex is touched.
    if (const auto& seam = NoteIdSeam::Current()) return seam();
    static constexpr wchar_t kAlphabet[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::wstring id(kNoteIdLength, L'a');
    std::lock_guard lock(GeneratorMutex());
    for (wchar_t& c : id)
        c = kAlphabet[Generator()() % 36];
    return id;
}

}  // namespace korv
