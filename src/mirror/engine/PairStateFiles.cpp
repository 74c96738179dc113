/*
 * Keeps a pair's run log and run marker as small text files whose names come from a hash of the
 * pair's stored paths. A log line is written by LineOf and read back by ParseLine, which must
 * agree on the order of the tab-separated fields. Appending reads the whole log, adds a line,
 * trims the oldest and replaces the file, so the file runs from oldest to newest and ReadRunLog
 * reverses it.
 */
#include "mirror/engine/PairStateFiles.h"

#include "mirror/engine/SyncState.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace korv {

namespace {

// Both numbers shape the file names: with another value a pair gets a new key and its existing
// files are no longer found.
constexpr uint64_t kKeyStart = 0x14650fb0739d0383ull;
constexpr uint64_t kKeyPrime = 0x100000001b3ull;
constexpr DWORD kTempPathMax = 260;
// "R1" and the 13 values LineOf writes after it; error entries start at this index.
constexpr size_t kFieldsWithoutErrors = 14;
// Separate bits of one stored number: a full pass that held deletions is written as 5.
constexpr int kFlagFull = 1;
constexpr int kFlagFailed = 2;
constexpr int kFlagHeld = 4;

std::wstring SystemTempFolder() {
    wchar_t buffer[kTempPathMax + 1] = {};
    const DWORD n = GetTempPathW(kTempPathMax + 1, buffer);
    // GetTempPathW returns 0 on failure and the needed size when the buffer is too small; both
    // give an empty string.
    return n > 0 && n <= kTempPathMax ? std::wstring(buffer, n) : std::wstring();
}

std::vector<std::wstring> NonEmptyLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        while (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Empty fields are kept so that later ones hold their index. The views point into the text behind
// `line`, which must outlive them.
std::vector<std::wstring_view> SplitTabs(std::wstring_view line) {
    std::vector<std::wstring_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find(L'\t', start);
        fields.push_back(line.substr(start, tab == std::wstring_view::npos ? std::wstring_view::npos : tab - start));
        if (tab == std::wstring_view::npos) return fields;
        start = tab + 1;
    }
}

// A negative count is written as 0, so no minus sign gets into the log.
std::wstring Counter(int64_t n) { return std::to_wstring(std::max<int64_t>(n, 0)); }

std::wstring LineOf(const MirrorRunRecord& r) {
    const int flags = (r.fullRescan ? kFlagFull : 0) | (r.failed ? kFlagFailed : 0) | (r.held ? kFlagHeld : 0);
    std::wstring line = L"R1";
    for (const std::wstring& field :
         {Counter(r.startMs), Counter(r.endMs), Counter(r.mode), std::to_wstring(flags), Counter(r.copied),
          Counter(r.deleted), Counter(r.skipped), Counter(r.errors), Counter(r.renamed), Counter(r.versioned),
          Counter(r.retries), std::to_wstring(r.bytes), std::to_wstring(r.heldCount)}) {
        line += L'\t';
        line += field;
    }
    for (const auto& [code, path] : r.errorList) {
        line += L'\t';
        // Written unsigned: a code of -1 becomes 4294967295, and the cast in ParseLine turns it
        // back into -1.
        line += std::to_wstring(static_cast<uint32_t>(code));
        line += L':';
        line += path;
    }
    return line;
}

bool ParseLine(std::wstring_view line, MirrorRunRecord& r) {
    const std::vector<std::wstring_view> f = SplitTabs(line);
    // More fields than the minimum are error entries; fewer, or another first field, make the line
    // unusable.
    if (f.size() < kFieldsWithoutErrors || f[0] != L"R1") return false;
    auto number = [&](size_t i) { return LeadingDecimal(f[i]); };
    auto counter = [&](size_t i) { return static_cast<int32_t>(number(i)); };
    r.startMs = static_cast<int64_t>(number(1));
    r.endMs = static_cast<int64_t>(number(2));
    // A number above kMirrorModeTwoWay is read as that mode, so the cast gets no larger value.
    r.mode = static_cast<MirrorMode>(std::min<uint64_t>(number(3), kMirrorModeTwoWay));
    const uint64_t flags = number(4);
    r.fullRescan = flags & kFlagFull;
    r.failed = flags & kFlagFailed;
    r.held = flags & kFlagHeld;
    r.copied = counter(5);
    r.deleted = counter(6);
    r.skipped = counter(7);
    r.errors = counter(8);
    r.renamed = counter(9);
    r.versioned = counter(10);
    r.retries = counter(11);
    r.bytes = number(12);
    r.heldCount = number(13);
    for (size_t i = kFieldsWithoutErrors; i < f.size(); ++i) {
        // The first colon ends the code; later ones belong to the path. An entry without a colon
        // is dropped and the record kept.
        const size_t colon = f[i].find(L':');
        if (colon == std::wstring_view::npos) continue;
        r.errorList.emplace_back(static_cast<int32_t>(LeadingDecimal(f[i].substr(0, colon))),
                                 std::wstring(f[i].substr(colon + 1)));
    }
    return true;
}

bool WriteStateText(const std::wstring& path, const std::wstring& text) {
    // The folder may not exist yet. Its result is not looked at here; the write below decides what
    // is returned.
    EnsureDirectory(ParentDirOf(path));
    return WriteFileAtomic(path, text);
}

}  // namespace

std::wstring ResolveMirrorStateFolder(const std::wstring& configured) {
    if (!configured.empty()) return configured;
    const auto& seamed = MirrorTempFolderSeam::Current();
    std::wstring temp = seamed ? seamed() : SystemTempFolder();
    // Trailing separators go, so that "C:\Temp\" gives "C:\Temp\KorvalaMirror" with a single one
    // between.
    while (!temp.empty() && temp.back() == L'\\')
        temp.pop_back();
    return temp + L"\\KorvalaMirror";
}

// Hashes the lower-cased paths one 16-bit unit at a time, the product wrapping at 64 bits. The "|"
// keeps "ab" with "c" apart from "a" with "bc". A pair whose stored path is edited gets another
// key and so starts with other files.
std::wstring PairKey(const MirrorPair& pair) {
    const std::wstring text = ToLower(pair.src) + L"|" + ToLower(pair.dst);
    uint64_t h = kKeyStart;
    for (wchar_t u : text) {
        h ^= static_cast<uint16_t>(u);
        h *= kKeyPrime;
    }
    // Sixteen zero-padded digits and the terminator.
    wchar_t key[17];
    std::swprintf(key, 17, L"%016llx", static_cast<unsigned long long>(h));
    return key;
}

std::wstring PairStateFile(const std::wstring& stateFolder, const MirrorPair& pair, const std::wstring& extension) {
    return ResolveMirrorStateFolder(stateFolder) + L"\\" + PairKey(pair) + extension;
}

bool AppendRunLog(const std::wstring& stateFolder, const MirrorPair& pair, const MirrorRunRecord& record, int keep) {
    const std::wstring path = PairStateFile(stateFolder, pair, L".log");
    std::wstring text;
    // A log that exists but cannot be read is kept as it is: rewritten from
    // nothing it would lose its history.
    if (!ReadUtf8File(path, text)) {
        if (!IsKnownMissing(path)) return false;
        text.clear();
    }
    // Old lines are carried over as text, unparsed, so lines that ReadRunLog would skip stay and
    // count towards `keep`.
    std::vector<std::wstring> lines = NonEmptyLines(text);
    lines.push_back(LineOf(record));
    // With `keep` 50 and 51 lines, the first and oldest one goes.
    if (keep > 0 && lines.size() > static_cast<size_t>(keep)) lines.erase(lines.begin(), lines.end() - keep);
    std::wstring out;
    for (const std::wstring& line : lines) {
        out += line;
        out += L'\n';
    }
    return WriteStateText(path, out);
}

bool ReadRunLog(const std::wstring& stateFolder, const MirrorPair& pair, std::vector<MirrorRunRecord>& out) {
    // Cleared before the read, so a failure leaves no records of an earlier call.
    out.clear();
    std::wstring text;
    if (!ReadUtf8File(PairStateFile(stateFolder, pair, L".log"), text)) return false;
    for (const std::wstring& line : NonEmptyLines(text)) {
        MirrorRunRecord r;
        if (ParseLine(line, r)) out.push_back(std::move(r));
    }
    std::reverse(out.begin(), out.end());
    return true;
}

int64_t ReadRunMarker(const std::wstring& stateFolder, const MirrorPair& pair) {
    std::wstring text;
    // An unreadable marker also gives 0, the same as a missing one.
    if (!ReadUtf8File(PairStateFile(stateFolder, pair, L".run"), text)) return 0;
    return static_cast<int64_t>(LeadingDecimal(text));
}

bool WriteRunMarker(const std::wstring& stateFolder, const MirrorPair& pair, int64_t ms) {
    // A negative time is stored as 0, which reads back like no marker.
    return WriteStateText(PairStateFile(stateFolder, pair, L".run"), std::to_wstring(std::max<int64_t>(ms, 0)));
}

}  // namespace korv
