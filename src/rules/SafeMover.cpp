#include "rules/SafeMover.h"

#include "core/FileUtil.h"
#include "fw/ClockSeam.h"
#include "fw/UniqueHandle.h"
#include "rules/Inbox.h"

#include <utility>

namespace korv {

namespace {

void Step(MoveStep step, const std::wstring& path) {
    if (MoverSeam::Current().step) MoverSeam::Current().step(step, path);
}

enum class Presence { kPresent, kMissing, kUnknown };

bool IsMissingError(DWORD err) { return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND; }
bool IsExistsError(DWORD err) { return err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS; }
bool IsBusyError(DWORD err) { return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION; }

// Only "not found" on a reachable volume is missing: a volume out of reach
// or a refused read says nothing about the file.
Presence Examine(const std::wstring& path, PathStat& st) {
    st = {};
    if (MoverSeam::Current().statError) {
        if (const DWORD err = MoverSeam::Current().statError(path))
            return IsMissingError(err) ? Presence::kMissing : Presence::kUnknown;
    }
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d))
        return IsMissingError(GetLastError()) ? Presence::kMissing : Presence::kUnknown;
    st.exists = true;
    st.folder = (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    st.size = st.folder ? 0 : (static_cast<uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    st.mtime = FileTimeToInt64(d.ftLastWriteTime);
    return Presence::kPresent;
}

DWORD DeleteOnce(const std::wstring& path) {
    if (MoverSeam::Current().deleteError) {
        if (const DWORD err = MoverSeam::Current().deleteError(path)) return err;
    }
    return DeleteFileW(path.c_str()) ? 0 : GetLastError();
}

struct FileIdentity {
    DWORD volume = 0;
    uint64_t index = 0;
    bool regularFile = false;  // a file on a disk, no folder or device
};

bool IdentityOf(const std::wstring& path, FileIdentity& id) {
    fw::UniqueHandle h(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!h || !GetFileInformationByHandle(h.Get(), &info)) return false;
    id.volume = info.dwVolumeSerialNumber;
    id.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    id.regularFile = GetFileType(h.Get()) == FILE_TYPE_DISK && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    return id.index != 0;
}

bool SameIdentity(const FileIdentity& a, const FileIdentity& b) { return a.volume == b.volume && a.index == b.index; }

// Two regular files that are not one file under two names (letter case,
// "..", a short name, a prefix or a link): only then may one of them go.
bool AreTwoFiles(const std::wstring& a, const std::wstring& b) {
    FileIdentity ia;
    FileIdentity ib;
    return IdentityOf(a, ia) && IdentityOf(b, ib) && ia.regularFile && ib.regularFile && !SameIdentity(ia, ib);
}

bool IsFullPath(const std::wstring& p) {
    auto sep = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (p.size() >= 3 && ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z')) && p[1] == L':' &&
        sep(p[2]))
        return true;
    return p.size() >= 3 && sep(p[0]) && sep(p[1]) && !sep(p[2]);
}

// Clears the attributes so that a read-only file can go, and puts them back
// when it stays: a failed delete must not leave the user's file changed.
DWORD DeleteClearingAttributes(const std::wstring& path, int tries) {
    const DWORD attrs = GetFileAttributesW(path.c_str());
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DWORD err = 0;
    for (int i = 0; i < tries; ++i) {
        err = DeleteOnce(path);
        if (err == 0 || IsMissingError(err)) return err;
        if (i + 1 < tries) Sleep(200);
    }
    if (attrs != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(path.c_str(), attrs);
    return err;
}

// Our own copies (partial names, a copy whose source stayed) go whatever
// attributes they took over from the source; false when the copy stays.
bool RemoveOwnCopy(const std::wstring& path) {
    const DWORD err = DeleteClearingAttributes(path, 5);
    return err == 0 || IsMissingError(err);
}

// A source written to since it was examined is in use: it stays, and the move
// is tried again later. A source that went meanwhile leaves nothing to delete.
DWORD DeleteSourceIfUnchanged(const std::wstring& path, const PathStat& seen, int tries) {
    PathStat now;
    const Presence presence = Examine(path, now);
    if (presence == Presence::kMissing) return 0;
    if (presence != Presence::kPresent || now.folder || now.size != seen.size || now.mtime != seen.mtime)
        return ERROR_SHARING_VIOLATION;
    const DWORD err = DeleteClearingAttributes(path, tries);
    return IsMissingError(err) ? 0 : err;
}

// The copy must be on the disk before the source is deleted, or a power loss
// could leave neither.
DWORD FlushToDisk(const std::wstring& path) {
    const DWORD attrs = GetFileAttributesW(path.c_str());
    const bool readOnly = attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY);
    if (readOnly) SetFileAttributesW(path.c_str(), attrs & ~FILE_ATTRIBUTE_READONLY);
    DWORD err = 0;
    {
        fw::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file || !FlushFileBuffers(file.Get())) err = GetLastError();
        if (err == 0 && !file) err = ERROR_WRITE_FAULT;
    }
    if (readOnly) SetFileAttributesW(path.c_str(), attrs);
    return err;
}

int64_t NowSeconds() { return UnixSecondsFromFileTime(fw::SystemFileTime()); }

}  // namespace

PathStat StatPath(const std::wstring& path) {
    PathStat st;
    Examine(path, st);
    return st;
}

bool IsFileLocked(const std::wstring& path) {
    fw::UniqueHandle h(CreateFileW(path.c_str(), DELETE | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (h) return false;
    return IsBusyError(GetLastError());
}

std::wstring WindowsErrorText(DWORD code) { return L"Windows-Fehler " + std::to_wstring(code); }

std::wstring MoveFolderKey(const std::wstring& path) {
    std::wstring key = path;
    for (wchar_t& c : key)
        if (c == L'/') c = L'\\';
    while (key.size() > 3 && key.back() == L'\\')
        key.pop_back();
    return ToLower(key);
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
    // Two spellings of one existing folder (short names, "..", a second
    // path to it) are the same folder; otherwise the full paths decide.
    FileIdentity ia;
    FileIdentity ib;
    if (IdentityOf(a, ia) && IdentityOf(b, ib)) return ia.volume == ib.volume && ia.index == ib.index;
    return MoveFolderKey(FullPathOf(a)) == MoveFolderKey(FullPathOf(b));
}

std::wstring UniqueTargetName(const std::wstring& folder, const std::wstring& name) {
    std::wstring prefix = folder;
    if (!prefix.empty() && prefix.back() != L'\\' && prefix.back() != L'/') prefix += L'\\';
    std::wstring stem = name;
    std::wstring ext;
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos && dot != 0) {
        stem = name.substr(0, dot);
        ext = name.substr(dot);
    }
    auto isFree = [](const std::wstring& p) { return !PathExists(p) && !PathExists(p + kPartialSuffix); };
    if (isFree(prefix + name)) return prefix + name;
    for (int n = 2; n <= 9999; ++n) {
        std::wstring candidate = prefix + stem + L" (" + std::to_wstring(n) + L")" + ext;
        if (isFree(candidate)) return candidate;
    }
    return prefix + name + L" (" + std::to_wstring(fw::TickCount()) + L")";
}

namespace {

// As MoveOrCopyFile; `copyLeft` tells that a copy of our own could not be
// removed after a failure: the entry then stays planned for recovery.
DWORD MoveOrCopy(const std::wstring& source, const std::wstring& target, bool isFolder, bool& copyLeft) {
    copyLeft = false;
    const auto dropCopy = [&copyLeft](const std::wstring& path, DWORD err) {
        if (!RemoveOwnCopy(path)) copyLeft = true;
        return err;
    };
    if (MoveFileExW(source.c_str(), target.c_str(), 0)) {
        Step(MoveStep::kRenamed, target);
        return 0;
    }
    DWORD err = GetLastError();
    if (err != ERROR_NOT_SAME_DEVICE || isFolder) return err;

    const std::wstring partial = target + kPartialSuffix;
    PathStat before;
    if (Examine(source, before) != Presence::kPresent) return ERROR_FILE_NOT_FOUND;
    Step(MoveStep::kCopyStarted, partial);
    if (!CopyFileExW(source.c_str(), partial.c_str(), nullptr, nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS)) {
        err = GetLastError();
        // The partial name may belong to another copy.
        return IsExistsError(err) ? err : dropCopy(partial, err);
    }
    Step(MoveStep::kCopied, partial);
    if ((err = FlushToDisk(partial)) != 0) return dropCopy(partial, err);
    Step(MoveStep::kCopyFlushed, partial);
    PathStat copy;
    if (Examine(partial, copy) != Presence::kPresent || copy.size != before.size)
        return dropCopy(partial, ERROR_BAD_LENGTH);
    // Write-through: the final name is on disk before the source goes.
    if (!MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return dropCopy(partial, GetLastError());
    Step(MoveStep::kRenamed, target);
    err = DeleteSourceIfUnchanged(source, before, 5);
    if (err == 0) {
        Step(MoveStep::kSourceDeleted, source);
        return 0;
    }
    // The source stays the only copy.
    return dropCopy(target, err);
}

}  // namespace

DWORD MoveOrCopyFile(const std::wstring& source, const std::wstring& target, bool isFolder) {
    bool copyLeft = false;
    return MoveOrCopy(source, target, isFolder, copyLeft);
}

MoveResult SafeMoveFile(MoveJournal& journal, const std::wstring& source, const std::wstring& targetFolder,
                        const std::wstring& ruleId, int64_t now) {
    MoveResult r;
    if (!IsFullPath(targetFolder)) {
        r.error = ERROR_BAD_PATHNAME;
        return r;
    }
    const PathStat src = StatPath(source);
    if (!src.exists) {
        r.code = kSourceGone;
        return r;
    }
    if (SameFolder(ParentDirOf(source), targetFolder)) {
        r.code = kAlreadyThere;
        return r;
    }
    if (IsFileLocked(source)) {
        r.code = kMoveBusy;
        return r;
    }
    if (!EnsureDirectory(targetFolder)) {
        r.error = ERROR_PATH_NOT_FOUND;
        return r;
    }
    const std::wstring name = FileNameOf(source);
    for (int attempt = 1; attempt <= 20; ++attempt) {
        MoveJournalEntry e;
        e.rule = ruleId;
        e.from = source;
        e.to = UniqueTargetName(targetFolder, name);
        e.ts = now;
        const int64_t id = journal.Begin(e);
        if (id == 0) {
            r.error = ERROR_WRITE_FAULT;
            return r;
        }
        Step(MoveStep::kBegun, e.to);
        bool copyLeft = false;
        const DWORD err = MoveOrCopy(source, e.to, src.folder, copyLeft);
        if (err == 0) {
            const PathStat moved = StatPath(e.to);
            journal.SetState(id, kMoveDone, L"", moved.size, moved.mtime);
            Step(MoveStep::kStateWritten, e.to);
            r.code = kMoved;
            r.newPath = e.to;
            r.journalId = id;
            r.error = 0;
            return r;
        }
        // A copy that stays beside its source is settled at the next start.
        if (!copyLeft) journal.SetState(id, kMoveFailed, WindowsErrorText(err), 0, 0);
        if (IsExistsError(err) && !copyLeft) continue;
        r.journalId = id;
        r.error = static_cast<int>(err);
        r.code = IsBusyError(err)                               ? kMoveBusy
                 : (err == ERROR_NOT_SAME_DEVICE && src.folder) ? kFolderAcross
                                                                : kMoveError;
        return r;
    }
    r.error = ERROR_ALREADY_EXISTS;
    return r;
}

namespace {

// The partial name holds a copy of ours, not the source or the target under
// another spelling.
bool IsOwnPartial(const std::wstring& partial, const MoveJournalEntry& e, bool hasSource, bool hasTarget) {
    FileIdentity own;
    if (!IdentityOf(partial, own) || !own.regularFile) return false;
    for (const std::wstring* other : {hasSource ? &e.from : nullptr, hasTarget ? &e.to : nullptr}) {
        FileIdentity id;
        if (other && (!IdentityOf(*other, id) || SameIdentity(own, id))) return false;
    }
    return true;
}

}  // namespace

RecoveryCounts RecoverMoves(MoveJournal& journal) {
    RecoveryCounts c;
    // Written in one append at the end: each outcome can be found again from
    // the files, should the program stop before.
    std::vector<MoveStateChange> settled;
    for (const MoveJournalEntry& e : journal.Entries()) {
        if (e.state != kMovePlanned) continue;
        // A path that is not full would be read against the current folder:
        // it names no file of this move.
        if (!IsFullPath(e.from) || !IsFullPath(e.to)) {
            settled.push_back({e.id, kMoveFailed, L"Pfad unvollstaendig, bitte pruefen", 0, 0});
            ++c.toCheck;
            continue;
        }
        const std::wstring partial = e.to + kPartialSuffix;
        PathStat s;
        PathStat t;
        PathStat p;
        Presence ps = Examine(e.from, s);
        Presence pt = Examine(e.to, t);
        const Presence pp = Examine(partial, p);
        // What cannot be examined now is settled at a later start.
        if (ps == Presence::kUnknown || pt == Presence::kUnknown || pp == Presence::kUnknown) {
            ++c.toCheck;
            continue;
        }
        const bool hasSource = ps == Presence::kPresent;
        const bool hasTarget = pt == Presence::kPresent;
        if (pp == Presence::kPresent) {
            if (!hasSource && !hasTarget) {
                // The source went while only the partial copy held the data:
                // that copy is the file now, never to be deleted. Written at
                // once, so that the remark is not lost.
                if (MoveFileExW(partial.c_str(), e.to.c_str(), MOVEFILE_WRITE_THROUGH)) {
                    journal.SetState(e.id, kMoveFailed, L"Teilkopie ohne Quelle als Ziel behalten, bitte pruefen", 0,
                                     0);
                }
                ++c.toCheck;
                continue;
            }
            if (IsOwnPartial(partial, e, hasSource, hasTarget)) {
                SetFileAttributesW(partial.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (DeleteOnce(partial) == 0) ++c.partialsRemoved;
            }
        }
        if (!hasSource && hasTarget) {
            settled.push_back({e.id, kMoveDone, L"", t.size, t.mtime});
            ++c.done;
        } else if (!hasSource) {
            settled.push_back({e.id, kMoveLost, L"weder Quelle noch Ziel gefunden", 0, 0});
            ++c.toCheck;
        } else if (!hasTarget) {
            settled.push_back({e.id, kMoveFailed, L"unterbrochen, Quelle unveraendert", 0, 0});
            ++c.reset;
        } else if (!s.folder && s.size == t.size && !DiffersByMoreThan2s(s.mtime, t.mtime) &&
                   AreTwoFiles(e.from, e.to) && DeleteSourceIfUnchanged(e.from, s, 1) == 0) {
            settled.push_back({e.id, kMoveDone, L"", t.size, t.mtime});
            ++c.done;
        } else {
            settled.push_back({e.id, kMoveFailed, L"Quelle und Ziel vorhanden, bitte pruefen", 0, 0});
            ++c.toCheck;
        }
    }
    if (!settled.empty()) journal.SetStates(settled);
    // A way back that finished marks its move undone, also when the crash
    // came between the two lines.
    for (const MoveJournalEntry& back : journal.Entries()) {
        if (back.undoOf == 0 || back.state != kMoveDone) continue;
        MoveJournalEntry moved;
        if (journal.Find(back.undoOf, moved) && moved.state == kMoveDone)
            journal.SetState(moved.id, kMoveUndone, L"", 0, 0);
    }
    journal.Thin();
    return c;
}

UndoMoveResult UndoMove(MoveJournal& journal, int64_t id, bool force) {
    UndoMoveResult r;
    r.journalId = id;
    MoveJournalEntry e;
    if (!journal.Find(id, e) || e.state != kMoveDone || e.undoOf != 0) return r;
    PathStat t;
    const Presence pt = Examine(e.to, t);
    if (pt == Presence::kUnknown) {
        r.code = kUndoFailed;
        return r;
    }
    if (pt == Presence::kMissing) {
        journal.SetState(id, kMoveLost, L"Datei am Ziel nicht mehr vorhanden", 0, 0);
        r.code = kTargetGone;
        return r;
    }
    const bool taken = PathExists(e.from);
    const bool changed = (e.size != 0 && e.size != t.size) || (e.mtime != 0 && DiffersByMoreThan2s(e.mtime, t.mtime));
    if (!force && taken) {
        r.code = kOldPlaceTaken;
        return r;
    }
    if (!force && changed) {
        r.code = kTargetChanged;
        return r;
    }
    if (IsFileLocked(e.to)) {
        r.code = kTargetBusy;
        return r;
    }
    const std::wstring folder = ParentDirOf(e.from);
    if (!EnsureDirectory(folder)) {
        r.code = kUndoFailed;
        return r;
    }
    std::wstring dest = taken ? UniqueTargetName(folder, FileNameOf(e.from)) : e.from;
    int64_t backId = 0;
    for (int attempt = 0;; ++attempt) {
        // The way back is written ahead like any move, so that a crash
        // during it is settled at the next start.
        MoveJournalEntry back;
        back.rule = e.rule;
        back.from = e.to;
        back.to = dest;
        back.ts = NowSeconds();
        back.undoOf = id;
        backId = journal.Begin(back);
        if (backId == 0) {
            r.code = kUndoFailed;
            return r;
        }
        Step(MoveStep::kBegun, dest);
        bool copyLeft = false;
        const DWORD err = MoveOrCopy(e.to, dest, t.folder, copyLeft);
        if (err == 0) break;
        if (copyLeft) {
            // The way back stays planned: the next start settles it.
            r.code = IsBusyError(err) ? kTargetBusy : kUndoFailed;
            return r;
        }
        journal.SetState(backId, kMoveFailed, WindowsErrorText(err), 0, 0);
        if (attempt == 0 && IsExistsError(err)) {
            dest = UniqueTargetName(folder, FileNameOf(e.from));
            continue;
        }
        r.code = IsBusyError(err) ? kTargetBusy : kUndoFailed;
        return r;
    }
    const PathStat restored = StatPath(dest);
    journal.SetState(backId, kMoveDone, L"", restored.size, restored.mtime);
    Step(MoveStep::kStateWritten, dest);
    journal.SetState(id, kMoveUndone, L"", 0, 0);
    Step(MoveStep::kUndoneMarked, dest);
    r.code = dest == e.from ? kRestored : kRestoredRenamed;
    r.restoredPath = dest;
    return r;
}

std::vector<UndoMoveResult> UndoMoves(MoveJournal& journal, const UndoMovesFilter& filter, bool force) {
    std::vector<UndoMoveResult> out;
    const std::vector<MoveJournalEntry> entries = journal.Entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->state != kMoveDone || it->undoOf != 0) continue;
        if (!filter.rule.empty() && it->rule != filter.rule) continue;
        if (filter.since > 0 && it->ts < filter.since) continue;
        out.push_back(UndoMove(journal, it->id, force));
    }
    return out;
}

}  // namespace korv
