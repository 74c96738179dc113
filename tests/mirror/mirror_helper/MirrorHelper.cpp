// Plays another program, or a mirror killed mid-way, for the mirror tests:
//   korv_mirror_helper hold <file> <ms> <ready event>
//     holds the file open without sharing for that long, then lets go;
//   korv_mirror_helper copy <source root> <target root> <relative path> <ready event>
//     copies the file over its target and stands still (to be killed) once
//     8 MiB of it are written.
// The event is set once the helper stands where the test wants it.
#include "mirror/engine/MirrorCopy.h"
#include "mirror/engine/MirrorFileOps.h"
#include "mirror/engine/MirrorListing.h"

#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <cstdlib>
#include <string>

namespace {

constexpr uint64_t kStandStillAt = 8 * 1048576;

int Hold(const wchar_t* file, unsigned ms, HANDLE ready) {
    fw::UniqueHandle held(CreateFileW(file, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!held) return 10;
    SetEvent(ready);
    Sleep(ms);
    return 0;
}

int Copy(const std::wstring& sourceRoot, const std::wstring& targetRoot, const std::wstring& relPath, HANDLE ready) {
    korv::MirrorCopyChunkSeam standStill([ready](uint64_t written) {
        if (written < kStandStillAt) return;
        SetEvent(ready);
        Sleep(INFINITE);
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    const std::wstring command = argv[1];
    fw::UniqueHandle ready(OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[argc - 1]));
    if (!ready) return 4;
    if (command == L"hold" && argc == 5) return Hold(argv[2], static_cast<unsigned>(_wtoi(argv[3])), ready.Get());
    if (command == L"copy" && argc == 6) return Copy(argv[2], argv[3], argv[4], ready.Get());
    return 3;
}
