// Runs one move or undo of the safe mover in a process of its own and stops
// at a named step, so that the crash tests can kill it there:
//   korv_mover_helper move <journal> <source> <target folder> <step> <ready event>
//   korv_mover_helper undo <journal> <journal id> <step> <ready event>
// At the step it signals the event and waits to be killed. The step
// "copy-half" stops as the partial copy is started, with half of the source's
// bytes written into it, as a copy that a crash cut short.
#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"
#include "rules/SafeMover.h"

#include <cstdlib>
#include <string>

namespace {

struct StepName {
    const wchar_t* name;
    korv::MoveStep step;
};

constexpr StepName kSteps[] = {
    {L"begun", korv::MoveStep::kBegun},        {L"copy-half", korv::MoveStep::kCopyStarted},
    {L"copied", korv::MoveStep::kCopied},      {L"flushed", korv::MoveStep::kCopyFlushed},
    {L"renamed", korv::MoveStep::kRenamed},    {L"source-deleted", korv::MoveStep::kSourceDeleted},
    {L"state", korv::MoveStep::kStateWritten}, {L"undone", korv::MoveStep::kUndoneMarked},
};

void WriteHalfOf(const std::wstring& source, const std::wstring& partial) {
    std::string bytes;
    korv::ReadFileBytes(source, bytes);
    fw::UniqueHandle out(
        CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (out) WriteFile(out.Get(), bytes.data(), static_cast<DWORD>(bytes.size() / 2), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 6) return 2;
    const std::wstring op = argv[1];
    const bool isMove = op == L"move";
    if (isMove && argc < 7) return 2;
    const std::wstring stepName = argv[isMove ? 5 : 4];
    const std::wstring eventName = argv[isMove ? 6 : 5];
    const korv::MoveStep* stop = nullptr;
    for (const StepName& s : kSteps)
        if (stepName == s.name) stop = &s.step;
    if (!stop) return 3;
    fw::UniqueHandle ready(OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName.c_str()));
    if (!ready) return 4;

    const std::wstring source = isMove ? argv[3] : L"";
    korv::MoverSeam::Hooks hooks;
    hooks.step = [&](korv::MoveStep step, const std::wstring& path) {
        if (step != *stop) return;
        if (step == korv::MoveStep::kCopyStarted) WriteHalfOf(source, path);
        SetEvent(ready.Get());
        Sleep(INFINITE);
    };
    korv::MoverSeam seam(std::move(hooks));
    korv::MoveJournal journal;
    journal.Open(argv[2], 5000);
    if (isMove) {
        korv::SafeMoveFile(journal, argv[3], argv[4], L"rule-1", 1700000000);
    } else {
        korv::UndoMove(journal, _wtoi64(argv[3]), false);
    }
    // The step was never reached.
    return 5;
}
