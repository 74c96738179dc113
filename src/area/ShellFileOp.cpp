/*
 * Runs shell file operations through a handler that a scope object can replace, and builds their
 * path lists.
 */
#include "area/ShellFileOp.h"

namespace korv {

namespace {

ShellFileOpSeam::Handler& CurrentHandler() {
    static ShellFileOpSeam::Handler handler;
    return handler;
}

}  // namespace

// The paths "a" and "bc" give a, null, bc, null, null.
std::wstring DoubleNullList(const std::vector<std::wstring>& paths) {
    std::wstring list;
    for (const std::wstring& p : paths) {
        list += p;
        list += L'\0';
    }
    list += L'\0';
    return list;
}

int ShellFileOperation(SHFILEOPSTRUCTW& op) {
    const ShellFileOpSeam::Handler& handler = CurrentHandler();
    return handler ? handler(op) : SHFileOperationW(&op);
}

ShellFileOpSeam::ShellFileOpSeam(Handler handler) : m_previous(std::exchange(CurrentHandler(), std::move(handler))) {}

// Restores what the constructor found, so nested scopes must end in reverse order.
ShellFileOpSeam::~ShellFileOpSeam() { CurrentHandler() = std::move(m_previous); }

}  // namespace korv
