// Host programs reached from a bench that Wine runs: the host's python3 makes
// large trees fast (Wine compares each new name with the whole folder), and
// the host's own tools (sha256sum, cp, rsync) give the figures to compare with.
#pragma once

#include <string>
#include <vector>

namespace korvbench {

// The host file-system path of a Windows path when Wine runs the bench, else empty.
std::string HostPathUnderWine(const std::wstring& path);
// Runs python code on the host with `args` in the list `args` (host paths, as
// texts); waits until it is done. The code holds no double quotes. False when
// not under Wine or the code failed.
bool RunHostPython(const std::wstring& code, const std::vector<std::string>& args);
// The wall time in seconds of a host program run with its arguments; a
// negative value when it cannot be run.
double HostSeconds(const std::vector<std::string>& command);

}  // namespace korvbench
