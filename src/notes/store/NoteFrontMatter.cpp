/*
 * Writes a note as a block of "key: value" lines between two "---" lines followed by the body, and
 * reads such text back. Reading first normalizes line breaks, then looks for the closing line, and
 * only when it is found are the keys applied to the note; otherwise the entire text is the body.
 * Numbers go through a parser that clamps instead of overflowing. Writing leaves out most fields
 * that are unset, and the note's id is not part of the text, so the caller supplies it when
 * reading.
 */
#include "notes/store/NoteFrontMatter.h"

#include "core/FileUtil.h"
#include "notes/store/NoteTags.h"

#include <algorithm>
#include <cwctype>
#include <limits>
#include <utility>
#include <vector>

namespace korv {

namespace {

bool IsKnownLock(const std::wstring& lock) { return lock == L"dpapi" || lock == L"pw"; }
bool IsKnownRepeat(const std::wstring& repeat) { return repeat == L"daily" || repeat == L"weekly"; }

// Expects a lower-case key and a trimmed value. Unknown keys are ignored, and when a key appears
// twice the later line wins.
void ApplyKey(Note& note, const std::wstring& key, const std::wstring& value) {
    if (key == L"title") {
        note.title = value;
    } else if (key == L"tags") {
        note.tags = CleanNoteTags(SplitAt(value, L','));
    } else if (key == L"color") {
        note.color = CleanNoteColor(value);
    } else if (key == L"pinned") {
        note.pinned = ToLower(value) == L"true";
    } else if (key == L"archived") {
        note.archived = ToLower(value) == L"true";
    } else if (key == L"created") {
        note.created = LeadingInt64(value);
    } else if (key == L"modified") {
        note.modified = LeadingInt64(value);
    } else if (key == L"deleted") {
        note.deleted = LeadingInt64(value);
    } else if (key == L"remind") {
        const int64_t v = LeadingInt64(value);
        // Zero means no reminder, so negative numbers are folded into it.
        note.remind = v > 0 ? v : 0;
    } else if (key == L"repeat") {
        // Kept even if unknown; Write checks the value and leaves out what it does not recognize.
        note.repeat = ToLower(value);
    } else if (key == L"locked") {
        note.lock = ToLower(value);
    } else if (key == L"desktop") {
        note.desktop = value;
    }
}

constexpr wchar_t kByteOrderMark = 0xFEFF;

// "---", also with blanks and tabs after it.
bool IsClosingLine(const std::wstring& text, size_t start, size_t end) {
    // The length test keeps the comparison within the line. "----" does not close the block,
    // because after three dashes only blanks and tabs may follow.
    if (end - start < 3 || text.compare(start, 3, L"---") != 0) return false;
    for (size_t i = start + 3; i < end; ++i)
        if (text[i] != L' ' && text[i] != L'\t') return false;
    return true;
}

}  // namespace

// Skips leading white space, takes an optional sign and stops at the first non-digit: " -12x"
// gives -12, and text without digits gives 0. Numbers out of range are clamped to the nearest
// limit.
int64_t LeadingInt64(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    // Accumulated as a negative number, whose range reaches one further.
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    int64_t v = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        const int digit = text[i] - L'0';
        // Once the range is exceeded, further digits are passed over without touching the value.
        if (overflow) continue;
        // Tests before multiplying, since signed overflow is undefined. The division rounds toward
        // zero, which makes the bound exact: with v at -922337203685477580, a digit 8 still fits
        // and reaches the minimum, while a 9 overflows.
        if (v < (kMin + digit) / 10) {
            overflow = true;
            continue;
        }
        v = v * 10 - digit;
    }
    if (overflow) return negative ? kMin : std::numeric_limits<int64_t>::max();
    if (negative) return v;
    // The minimum has no positive counterpart, so "9223372036854775808" becomes the maximum
    // instead of being negated.
    return v == kMin ? std::numeric_limits<int64_t>::max() : -v;
}

// Title, created and modified are written even when empty or zero. A note titled "A" with times 5
// and 7 starts "---\ntitle: A\ncreated: 5\nmodified: 7\n---\n", and the body follows unchanged.
std::wstring NoteFrontMatter::Write(const Note& note) {
    std::wstring out = L"---\ntitle: " + CleanNoteLine(note.title) + L"\n";
    if (!note.tags.empty()) out += L"tags: " + JoinTags(note.tags) + L"\n";
    if (!note.color.empty()) out += L"color: " + note.color + L"\n";
    if (note.pinned) out += L"pinned: true\n";
    if (note.archived) out += L"archived: true\n";
    out += L"created: " + FormatInt64(note.created) + L"\n";
    out += L"modified: " + FormatInt64(note.modified) + L"\n";
    if (note.deleted > 0) out += L"deleted: " + FormatInt64(note.deleted) + L"\n";
    if (IsKnownLock(note.lock)) out += L"locked: " + note.lock + L"\n";
    if (!note.desktop.empty()) out += L"desktop: " + note.desktop + L"\n";
    // A repeat has no meaning without a reminder time, so it is written only along with one.
    if (note.remind > 0) {
        out += L"remind: " + FormatInt64(note.remind) + L"\n";
        if (IsKnownRepeat(note.repeat)) out += L"repeat: " + note.repeat + L"\n";
    }
    out += L"---\n";
    out += note.body;
    return out;
}

Note NoteFrontMatter::Read(const std::wstring& text, const std::wstring& id, int64_t defaultTime, bool* cut) {
    Note note;
    note.id = id;
    note.created = defaultTime;
    note.modified = defaultTime;
    // Everything below searches for LF alone and uses offsets into this normalized text, not into
    // the input.
    std::wstring normalized = NormalizeNewlines(text);
    bool bodyFromBlock = false;
    size_t bodyStart = 0;
    // Marks left by an editor that wrote one before the file reader took
    // off the first do not hide the front matter.
    const size_t marks = std::min(normalized.find_first_not_of(kByteOrderMark), normalized.size());
    if (normalized.compare(marks, 4, L"---\n") == 0) {
        // Lines are only noted here and applied once the block proves closed. A text that merely
        // begins with a "---" rule thus keeps all its lines as body and sets no fields.
        std::vector<std::pair<size_t, size_t>> keyLines;  // start, length
        size_t pos = marks + 4;
        while (pos < normalized.size()) {
            const size_t lf = normalized.find(L'\n', pos);
            const size_t end = lf == std::wstring::npos ? normalized.size() : lf;
            if (IsClosingLine(normalized, pos, end)) {
                bodyFromBlock = true;
                // In "---\ntitle: A\n---\nHi" the closing line spans 13 to 16 and the body starts
                // at 17. If the closing line ends the text, the body is empty.
                bodyStart = lf == std::wstring::npos ? normalized.size() : lf + 1;
                break;
            }
            // A last line without LF that is no closing line leaves the block open.
            if (lf == std::wstring::npos) break;
            keyLines.emplace_back(pos, end - pos);
            pos = lf + 1;
        }
        if (bodyFromBlock) {
            for (const auto& [start, length] : keyLines) {
                const std::wstring line = normalized.substr(start, length);
                // Only the first colon separates, so "title: a: b" gives the title "a: b". Lines
                // without a colon are skipped.
                const size_t colon = line.find(L':');
                if (colon == std::wstring::npos) continue;
                ApplyKey(note, ToLower(TrimBlanks(line.substr(0, colon))), TrimBlanks(line.substr(colon + 1)));
            }
        }
    }
    // The text may be moved from here, as the noted key lines have already been used.
    note.body = bodyFromBlock ? normalized.substr(bodyStart) : std::move(normalized);
    const bool tooLong = note.body.size() > kNoteBodyMax;
    if (tooLong) note.body.resize(kNoteBodyMax);
    // Set in both cases, so the caller need not initialize it.
    if (cut) *cut = tooLong;
    return note;
}

}  // namespace korv
