// Plays another program, or a mirror killed mid-way, for the mirror tests:
//   korv_mirror_helper hold <file> <ms> <ready event>
//     holds the file open without sharing for that long, then lets go;
//   korv_mirror_helper copy <source root> <target root> <relative path> <ready event>
//     copies the file over its target and stands still (to be killed) once
//     8 MiB of it are written;
//   korv_mirror_helper engine <source root> <target root> <state folder> <moment> <ready event>
//     runs one pass of a two-way engine over the pair and stands still at the
//     moment: "chunk:N" once the N-th chunk of its copies is written,
//     "delete:N" before its N-th deletion (deletions go to the Recycle Bin
//     seam, which deletes for good here).
// The event is set once the helper stands where the test wants it.
#include "mirror/engine/MirrorCopy.h"
#include "mirror/engine/MirrorDelete.h"
#include "mirror/engine/MirrorEngine.h"
#include "mirror/engine/MirrorFileOps.h"
#include "mirror/engine/MirrorListing.h"

#include "core/ShellFileOp.h"
#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <cstdlib>
#include <string>

namespace {

constexpr uint64_t kStandStillAt = 8 * 1048576;

// Sets the event and waits to be killed.
[[noreturn]] void StandStill(HANDLE ready) {
    SetEvent(ready);
    for (;;)
        Sleep(INFINITE);
}

int Hold(const wchar_t* file, unsigned ms, HANDLE ready) {
    fw::UniqueHandle held(CreateFileW(file, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!held) return 10;
    SetEvent(ready);
    Sleep(ms);
    return 0;
}

int Copy(const std::wstring& sourceRoot, const std::wstring& targetRoot, const std::wstring& relPath, HANDLE ready) {
    korv::MirrorCopyChunkSeam standStill([ready](uint64_t written) {
        if (written >= kStandStillAt) StandStill(ready);
    });
    korv::MirrorOp op;
    op.kind = korv::MirrorOpKind::Changed;
    op.relPath = relPath;
    op.size = korv::MirrorFileInfo(sourceRoot + L"\\" + relPath).size;
    korv::MirrorOptions options;
    korv::MirrorRunStats stats;
    korv::ExecuteMirrorOp(sourceRoot, targetRoot, op, options, nullptr, stats);
    // Never stood still: the copy was too small or failed.
    return 11;
}

int Engine(const std::wstring& sourceRoot, const std::wstring& targetRoot, const std::wstring& stateFolder,
           const std::wstring& moment, HANDLE ready) {
    const size_t colon = moment.find(L':');
    if (colon == std::wstring::npos) return 3;
    const std::wstring what = moment.substr(0, colon);
    const int at = _wtoi(moment.c_str() + colon + 1);
    int chunks = 0;
    int deletions = 0;
    korv::MirrorCopyChunkSeam chunkSeam([&](uint64_t) {
        if (what == L"chunk" && ++chunks == at) StandStill(ready);
    });
    korv::ShellFileOpSeam recycle([&](SHFILEOPSTRUCTW& op) {
        if (what == L"delete" && ++deletions == at) StandStill(ready);
        return korv::DeleteTreePermanently(op.pFrom, nullptr) ? 0 : 5;
    });
    korv::MirrorOptions options;
    options.stateFolder = stateFolder;
    options.deleteMode = korv::kDeleteRecycle;
    options.guardMaxFiles = 0;
    options.guardPercent = 0;
    korv::MirrorPair pair;
    pair.src = sourceRoot;
    pair.dst = targetRoot;
    pair.mode = korv::kMirrorModeTwoWay;
    pair.run = korv::kRunStart;
    korv::MirrorEngine engine;
    engine.SetModel({pair}, options);
    if (!engine.Start()) return 12;
    for (int waited = 0; engine.GetRunCounter() == 0; waited += 10) {
        if (waited > 60000) return 13;
        Sleep(10);
    }
    // The pass ended before the moment.
    return 14;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    const std::wstring command = argv[1];
    fw::UniqueHandle ready(OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[argc - 1]));
    if (!ready) return 4;
    if (command == L"hold" && argc == 5) return Hold(argv[2], static_cast<unsigned>(_wtoi(argv[3])), ready.Get());
    if (command == L"copy" && argc == 6) return Copy(argv[2], argv[3], argv[4], ready.Get());
    if (command == L"engine" && argc == 7) return Engine(argv[2], argv[3], argv[4], argv[5], ready.Get());
    return 3;
}
