// The files a pair keeps in its state folder, named by the pair's key: the
// run log (".log", the newest 50 passes), the run marker (".run", the end of
// the last scheduled full pass) and, for two-way pairs, the state (".sync",
// SyncState.h). UTF-8 with LF line ends.
#pragma once

#include "mirror/model/MirrorNames.h"
#include "mirror/model/MirrorPair.h"

#include "fw/Seam.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korv {

constexpr int kRunLogKeep = 50;

// One finished pass as the run log keeps it.
struct MirrorRunRecord {
    int64_t startMs = 0;  // ms since 1970, UTC
    int64_t endMs = 0;
    MirrorMode mode = kMirrorModeMirror;
    bool fullRescan = false;
    bool failed = false;
    bool held = false;
    int32_t copied = 0;
    int32_t deleted = 0;
    int32_t skipped = 0;
    int32_t errors = 0;
    int32_t renamed = 0;
    int32_t versioned = 0;
    int32_t retries = 0;
    uint64_t bytes = 0;
    uint64_t heldCount = 0;
    std::vector<std::pair<int32_t, std::wstring>> errorList;  // Win32 code, relative path

    bool operator==(const MirrorRunRecord&) const = default;
};

// The configured folder, or, when it is empty, "KorvalaMirror" in the user's
// temporary folder.
std::wstring ResolveMirrorStateFolder(const std::wstring& configured);
// Where the temporary folder fallback lies; tests put a folder of their own.
using MirrorTempFolderSeam = fw::Seam<std::function<std::wstring()>, struct MirrorTempFolderTag>;

// 16 lower-case hexadecimal digits from the pair's stored (unexpanded) source
// and target, without regard to letter case.
std::wstring PairKey(const MirrorPair& pair);
// The resolved state folder + "\" + key + extension (".log", ".run", ".sync").
std::wstring PairStateFile(const std::wstring& stateFolder, const MirrorPair& pair, const std::wstring& extension);

// Appends the record's line and keeps the newest `keep` lines (all for 0).
// False when the write fails, and when an existing log cannot be read: its
// history is not overwritten.
bool AppendRunLog(const std::wstring& stateFolder, const MirrorPair& pair, const MirrorRunRecord& record, int keep);
// The records, newest first; lines of other forms are skipped. False when
// the log cannot be read.
bool ReadRunLog(const std::wstring& stateFolder, const MirrorPair& pair, std::vector<MirrorRunRecord>& out);
// The milliseconds of the marker; 0 when there is none.
int64_t ReadRunMarker(const std::wstring& stateFolder, const MirrorPair& pair);
bool WriteRunMarker(const std::wstring& stateFolder, const MirrorPair& pair, int64_t ms);

}  // namespace korv
