/*
 * Keeps earlier states of a note as files in one folder per note id below a configured root, and
 * thins them out. The file names serve as the index: List reads the folder afresh and sorts it
 * newest first, and saving, pruning, restoring, moving and deleting all start from that list.
 * Configure has to run first, because without a root Usable turns every note down. Save holds back
 * what comes too soon or repeats the newest version, then writes and prunes; SaveBytes writes
 * without either test.
 */
#include "notes/store/NoteHistory.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"
#include "notes/store/NoteFiles.h"
#include "notes/store/NoteFrontMatter.h"

#include <algorithm>
#include <limits>

namespace korv {

namespace {

// "<digits>.md", ".md" in any case.
bool VersionTimestamp(const std::wstring& name, int64_t& timestamp) {
    if (!HasNoteExtension(name)) return false;
    const std::wstring digits = name.substr(0, name.size() - 3);
    for (wchar_t c : digits)
        if (c < L'0' || c > L'9') return false;
    // A digit run too long for 64 bits is clamped to the largest value, the case NextVersionPath
    // has to stop at.
    timestamp = LeadingInt64(digits);
    return true;
}

uint64_t FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

std::wstring VersionsFolderOf(const std::wstring& areaFolder) { return areaFolder + L"\\Verlauf"; }

void NoteHistory::Configure(const std::wstring& root, int maximum, int intervalMinutes) {
    m_root = root;
    while (m_root.size() > 1 && (m_root.back() == L'\\' || m_root.back() == L'/'))
        m_root.pop_back();
    // A maximum of 0 turns saving off and makes Prune delete every version.
    m_maximum = std::clamp(maximum, 0, kMaxVersions);
    m_interval = std::clamp(intervalMinutes, 0, kMaxIntervalMinutes) * 60;
}

// The id becomes a folder name in which files are deleted, so it is checked before a path is built
// from it.
bool NoteHistory::Usable(const Note& note) const { return !m_root.empty() && IsValidNoteId(note.id); }

std::wstring NoteHistory::FolderOf(const Note& note) const { return m_root + L"\\" + note.id; }

std::vector<NoteVersion> NoteHistory::List(const Note& note) const {
    std::vector<NoteVersion> out;
    if (!Usable(note)) return out;
    std::vector<ListedFile> files;
    ListFiles(FolderOf(note), files);
    for (const ListedFile& f : files) {
        NoteVersion v;
        // Files with other names stay off the list, so pruning and deleting leave them alone, and
        // their folder is not removed because it is not empty.
        if (!VersionTimestamp(f.name, v.timestamp)) continue;
        v.path = f.path;
        v.size = FileSize(f.path);
        v.written = NoteTimeFromFileTime(f.modified);
        out.push_back(std::move(v));
    }
    std::sort(out.begin(), out.end(),
              [](const NoteVersion& a, const NoteVersion& b) { return a.timestamp > b.timestamp; });
    return out;
}

std::wstring NoteHistory::NextVersionPath(const Note& note, const std::vector<NoteVersion>& versions,
                                          int64_t now) const {
    // With the newest version at 1500 and a clock at 1000, the new name is 1501.md: it overwrites
    // nothing and still sorts first. At the largest value, adding 1 would overflow.
    if (!versions.empty() && versions.front().timestamp >= now) {
        if (versions.front().timestamp == std::numeric_limits<int64_t>::max()) return {};
        now = versions.front().timestamp + 1;
    }
    return FolderOf(note) + L"\\" + FormatInt64(now) + L".md";
}

bool NoteHistory::Save(const Note& note, int64_t now, bool force) {
    if (m_maximum == 0 || !Usable(note)) return false;
    const std::vector<NoteVersion> versions = List(note);
    if (!versions.empty()) {
        const NoteVersion& newest = versions.front();
        // A newest version named in the future (stored while the clock was
        // ahead) is as old as its file's last write; when that lies ahead as
        // well, its age is unknown and it holds nothing back.
        const int64_t stored = newest.timestamp <= now ? newest.timestamp : newest.written;
        // With an interval of 600 and a version stored at 1000, a save at 1500 is refused and one
        // at 1600 goes on. `force` skips this test but not the comparison below.
        if (!force && stored <= now && now - stored < m_interval) return false;
        std::wstring text;
        // A newest version that cannot be read cannot be compared, so the save goes ahead.
        if (ReadNoteFile(newest.path, text)) {
            const Note kept = NoteFrontMatter::Read(text, note.id, newest.timestamp);
            if (kept.body == note.body && kept.title == note.title && kept.tags == note.tags) return false;
        }
    }
    const std::wstring path = NextVersionPath(note, versions, now);
    if (path.empty() || !EnsureDirectory(FolderOf(note))) return false;
    Note copy = note;
    copy.deleted = 0;
    if (!WriteFileAtomic(path, NoteFrontMatter::Write(copy))) return false;
    // Pruning waits for a successful write, so a failed save costs no older version.
    Prune(note);
    return true;
}

bool NoteHistory::SaveBytes(const Note& note, int64_t now, const std::string& bytes) {
    if (!Usable(note)) return false;
    const std::wstring path = NextVersionPath(note, List(note), now);
    return !path.empty() && EnsureDirectory(FolderOf(note)) && WriteBytesAtomic(path, bytes);
}

void NoteHistory::Prune(const Note& note) {
    if (!Usable(note)) return;
    const std::vector<NoteVersion> versions = List(note);
    size_t kept = 0;
    uint64_t bytes = 0;
    for (const NoteVersion& v : versions) {
        // The walk stops at the first version that does not fit, and everything older goes too.
        // With sizes of 3 MB, 2 MB and 1 KB only the first stays, although the third would fit.
        // The newest stays whatever its size, unless the maximum is 0.
        const bool keep =
            m_maximum >= 1 && (kept == 0 || (kept < static_cast<size_t>(m_maximum) && bytes + v.size <= kMaxBytes));
        if (!keep) break;
        ++kept;
        bytes += v.size;
    }
    for (size_t i = kept; i < versions.size(); ++i)
        DeleteFileW(versions[i].path.c_str());
}

bool NoteHistory::Restore(const Note& note, int64_t timestamp, Note& out) const {
    for (const NoteVersion& v : List(note)) {
        if (v.timestamp != timestamp) continue;
        std::wstring text;
        if (!ReadNoteFile(v.path, text)) return false;
        out = NoteFrontMatter::Read(text, note.id, timestamp);
        return true;
    }
    return false;
}

void NoteHistory::PruneAll() {
    if (m_root.empty()) return;
    WIN32_FIND_DATAW fd;
    fw::UniqueFindHandle find(
        FindFirstFileExW((m_root + L"\\*").c_str(), FindExInfoBasic, &fd, FindExSearchLimitToDirectories, nullptr, 0));
    if (!find.IsValid()) return;
    // The ids are gathered and the search closed before any folder is removed, so the enumeration
    // does not run over a changing directory.
    std::vector<std::wstring> ids;
    do {
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsValidNoteId(fd.cFileName))
            ids.push_back(fd.cFileName);
    } while (FindNextFileW(find.Get(), &fd));
    find.Reset();
    for (const std::wstring& id : ids) {
        // Pruning uses nothing of a note but its id, so a bare one will do for notes that no
        // longer exist.
        Note note;
        note.id = id;
        Prune(note);
        // Only an empty folder goes.
        RemoveDirectoryW(FolderOf(note).c_str());
    }
}

void NoteHistory::MoveAll(const Note& note, const std::wstring& root, const std::wstring& id) {
    const std::vector<NoteVersion> versions = List(note);
    if (versions.empty() || root.empty() || !IsValidNoteId(id)) return;
    const std::wstring target = root + L"\\" + id;
    if (!EnsureDirectory(target)) return;
    for (const NoteVersion& v : versions)
        MoveFileExW(v.path.c_str(), (target + L"\\" + FileNameOf(v.path)).c_str(), MOVEFILE_COPY_ALLOWED);
    // This fails while a version that could not be moved is still inside, which keeps that
    // version.
    RemoveDirectoryW(FolderOf(note).c_str());
}

void NoteHistory::DeleteAll(const Note& note) {
    if (!Usable(note)) return;
    for (const NoteVersion& v : List(note))
        DeleteFileW(v.path.c_str());
    RemoveDirectoryW(FolderOf(note).c_str());
}

}  // namespace korv
