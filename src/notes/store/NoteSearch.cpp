/*
 * Folds notes and queries into one search form and matches terms in it as plain substrings.
 * BuildNoteSearchDoc folds the note and SplitSearchTerms the query, both through
 * NormalizeForSearch, so FindTerm can compare units exactly. MatchSearchDoc then ranks the note by
 * the weakest field it had to fall back on. SearchSnippet finds the hit in the folded text but
 * cuts the preview from the written text, so both must have the same length. No state is kept
 * between calls.
 */
#include "notes/store/NoteSearch.h"

#include "core/FileUtil.h"

#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korv {

namespace {

// Lower-case Latin-1 and Latin Extended-A letters that fold to a plain letter.
wchar_t Folded(wchar_t c) {
    if (c < 0xDF || c > 0x17E) return c;
    if (c <= 0xFF) {
        // One entry for each unit from 0xDF to 0xFF: é (0xE9) reads index 10 and gives 'e', while
        // æ, ð, ÷ and þ stand for themselves. One unit in gives one unit out, which keeps
        // positions in folded and written text equal.
        static constexpr wchar_t kLatin1[] = L"saaaaaa\u00e6ceeeeiiii\u00f0nooooo\u00f7ouuuuy\u00fey";
        return kLatin1[c - 0xDF];
    }
    switch (c) {
        case 0x0101:
            return L'a';
        case 0x0142:
            return L'l';
        case 0x0161:
            return L's';
        case 0x017E:
            return L'z';
        default:
            return c;
    }
}

bool IsSeparator(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }

// The first position of the term in the text, as wstring::find gives it. A
// search that finds nothing reads every note's whole body: eight positions
// are tried at once for the term's first two units.
size_t FindTerm(const std::wstring& text, const std::wstring& term) {
    const size_t n = term.size();
    if (n == 0) return 0;
    if (n > text.size()) return std::wstring::npos;
    const wchar_t* p = text.data();
    // The last position where the term still fits; the check above keeps this subtraction from
    // wrapping.
    const size_t last = text.size() - n;
    using Traits = std::char_traits<wchar_t>;
    size_t i = 0;
#if defined(__SSE2__)
    // The block compares two units per position, so a term of one unit is left to the plain loop
    // below.
    if (n >= 2) {
        const __m128i first = _mm_set1_epi16(static_cast<short>(term[0]));
        const __m128i second = _mm_set1_epi16(static_cast<short>(term[1]));
        // Each block reads positions i to i + 8, all within the text.
        for (; i + 8 <= last + 1; i += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
            // Each of the eight positions owns two bits here, both set where the first and second
            // unit match.
            unsigned mask = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, second))));
            while (mask != 0) {
                const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
                // Two bits per position: bit 6 means position i + 3. The lowest bit is taken
                // first, so the earliest position wins.
                const size_t at = i + bit / 2;
                // The first two units are known to be equal; for a term of two units nothing is
                // left to compare and the hit stands.
                if (Traits::compare(p + at + 2, term.data() + 2, n - 2) == 0) return at;
                mask &= ~(3u << bit);
            }
        }
    }
#endif
    // Takes the positions after the last full block, or all of them when no block ran.
    for (; i <= last; ++i)
        if (p[i] == term[0] && Traits::compare(p + i + 1, term.data() + 1, n - 1) == 0) return i;
    return std::wstring::npos;
}

}  // namespace

std::wstring NormalizeForSearch(const std::wstring& text) {
    std::wstring out = ToLower(text);
    // Folded knows lower-case letters only, so it has to run after ToLower.
    for (wchar_t& c : out)
        c = Folded(c);
    return out;
}

std::vector<std::wstring> SplitSearchTerms(const std::wstring& query) {
    const std::wstring q = NormalizeForSearch(query);
    std::vector<std::wstring> terms;
    size_t i = 0;
    while (i < q.size()) {
        while (i < q.size() && IsSeparator(q[i]))
            ++i;
        const size_t start = i;
        while (i < q.size() && !IsSeparator(q[i]))
            ++i;
        // White space at the end of the query leaves an empty piece, which is dropped here; a
        // blank query gives no terms at all.
        if (i > start) terms.push_back(q.substr(start, i - start));
    }
    return terms;
}

std::wstring JoinWithSpaces(const std::vector<std::wstring>& texts) {
    std::wstring out;
    for (const std::wstring& t : texts) {
        if (!out.empty()) out += L' ';
        out += t;
    }
    return out;
}

NoteSearchDoc BuildNoteSearchDoc(const Note& note) {
    NoteSearchDoc doc;
    doc.title = NormalizeForSearch(note.title);
    // Terms from SplitSearchTerms hold no white space, so the blank between two tags keeps a term
    // from matching across them.
    doc.tags = NormalizeForSearch(JoinWithSpaces(note.tags));
    if (note.lock.empty()) doc.body = NormalizeForSearch(note.body);
    return doc;
}

int MatchSearchDoc(const NoteSearchDoc& doc, const std::vector<std::wstring>& terms) {
    if (terms.empty()) return kNoMatch;
    int rank = kTitleMatch;
    for (const std::wstring& term : terms) {
        if (FindTerm(doc.title, term) != std::wstring::npos) continue;
        if (FindTerm(doc.tags, term) != std::wstring::npos) {
            // The maximum keeps the rank at 2 when an earlier term was found in the body only.
            // With "tax" in the title and "home" in the tags the rank is 1.
            rank = std::max(rank, static_cast<int>(kTagMatch));
            continue;
        }
        if (FindTerm(doc.body, term) == std::wstring::npos) return kNoMatch;
        rank = kBodyMatch;
    }
    return rank;
}

std::wstring SearchSnippet(const std::wstring& text, const std::vector<std::wstring>& terms, size_t maximum) {
    return SearchSnippet(text, NormalizeForSearch(text), terms, maximum);
}

std::wstring SearchSnippet(const std::wstring& text, const std::wstring& folded, const std::vector<std::wstring>& terms,
                           size_t maximum) {
    size_t hit = std::wstring::npos;
    for (const std::wstring& term : terms) {
        const size_t p = FindTerm(folded, term);
        // npos is the largest size_t, so terms not found never win and the earliest hit of any
        // term is kept.
        if (p < hit) hit = p;
    }
    if (hit == std::wstring::npos) hit = 0;

    // With a maximum of 80 and a hit at 100 the start is 80; the loop then goes back to a word
    // start, but no further than 60, so that the hit stays in the preview.
    size_t start = hit > maximum / 4 ? hit - maximum / 4 : 0;
    while (start > 0 && start < text.size()) {
        if (IsSeparator(text[start - 1]) || hit - start >= maximum / 2) break;
        --start;
    }
    // Never start on the second half of a surrogate pair.
    if (start > 0 && start < text.size() && IS_LOW_SURROGATE(text[start]) && IS_HIGH_SURROGATE(text[start - 1]))
        --start;

    std::wstring out;
    size_t i = start;
    for (; i < text.size() && out.size() < maximum; ++i) {
        const wchar_t c = text[i];
        if (!IsSeparator(c)) {
            out += c;
            continue;
        }
        if (!out.empty() && out.back() != L' ') out += L' ';
    }
    // Nor end between the two halves of one.
    if (i < text.size() && IS_LOW_SURROGATE(text[i]) && !out.empty() && IS_HIGH_SURROGATE(out.back())) out.pop_back();
    while (!out.empty() && out.back() == L' ')
        out.pop_back();
    if (start > 0) out.insert(0, L"\u2026 ");
    return out;
}

}  // namespace korv
