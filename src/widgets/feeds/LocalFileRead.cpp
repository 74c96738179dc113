/*
 * Reads a local file whole after narrowing down what it may be: first by its path, then by the
 * type of the opened handle, then by its size.
 */
#include "widgets/feeds/LocalFileRead.h"

#include "fw/UniqueHandle.h"
#include "widgets/feeds/HttpGet.h"

namespace korv {

namespace {

bool IsDeviceNamespace(const std::wstring& path) {
    if (path.size() < 4) return false;
    const bool slash0 = path[0] == L'\\' || path[0] == L'/';
    const bool slash1 = path[1] == L'\\' || path[1] == L'/';
    const bool slash3 = path[3] == L'\\' || path[3] == L'/';
    return slash0 && slash1 && slash3 && (path[2] == L'.' || path[2] == L'?');
}

}  // namespace

bool ReadLocalFileBody(const std::wstring& path, std::string& body) {
    if (path.empty() || IsDeviceNamespace(path)) return false;
    fw::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    if (!file.IsValid()) return false;
    // Device names inside ordinary paths ("…\NUL", "CON") open devices too.
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 ||
        static_cast<uint64_t>(size.QuadPart) > kLocalFileMaxBytes)
        return false;
    body.resize(static_cast<size_t>(size.QuadPart));
    // An empty file is a success and needs no read.
    if (body.empty()) return true;
    DWORD got = 0;
    // A read that returns fewer bytes than the size counts as a failure; body then keeps its full
    // length, so use it only after true.
    return ReadFile(file.Get(), body.data(), static_cast<DWORD>(body.size()), &got, nullptr) && got == body.size();
}

}  // namespace korv
