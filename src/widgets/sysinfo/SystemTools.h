// The Windows tools a system-information area starts from its menu. Each is
// looked for and started by its full path in the system folder, so that no
// search of the current or other folders can put another program in its
// place. Tests put a recorder in place of the start. UI thread.
#pragma once

#include <functional>
#include <string>

namespace korv {

// The system folder, a backslash and the name; empty when the folder is unknown.
std::wstring SystemToolPath(const std::wstring& name);
bool SystemToolExists(const std::wstring& name);
// Starts the tool with the shell's "open"; failures are silent.
void OpenSystemTool(const std::wstring& name);

// Receives the full path OpenSystemTool would start, while in scope. Nests.
class SystemToolSeam {
public:
    explicit SystemToolSeam(std::function<void(const std::wstring& path)> start);
    ~SystemToolSeam();
    SystemToolSeam(const SystemToolSeam&) = delete;
    SystemToolSeam& operator=(const SystemToolSeam&) = delete;

private:
    std::function<void(const std::wstring&)> m_previous;
};

}  // namespace korv
