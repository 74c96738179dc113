#include "core/ShellFileOp.h"

namespace korv {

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
    const auto& handler = ShellFileOpSeam::Current();
    return handler ? handler(op) : SHFileOperationW(&op);
}

}  // namespace korv
