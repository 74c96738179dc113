/*
 * Starts the helper and kills it whether or not it became ready; success needs both.
 */
#include "support/MoverHelperRun.h"

#include "support/ChildProcess.h"

namespace korvtest {

bool RunMoverHelperAndKill(const std::wstring& args) {
    ChildProcess helper;
    const bool ready = helper.StartUntilReady(L"korv_mover_helper.exe", args);
    return helper.Kill() && ready;
}

}  // namespace korvtest
