/*
 * Writes or deletes the registry string value that starts the program at logon. SetAutostart
 * supplies the current user's key, the value name and the program's own path; SetAutostartValue
 * does the registry work and logs a failing call with its status code.
 */
#include "app/Autostart.h"

#include "core/ProgramPath.h"
#include "core/Log.h"
#include "fw/UniqueHandle.h"

namespace korv {

namespace {

void LogFailure(const wchar_t* function, LSTATUS status) {
    Log::Write(Log::kWarn,
               std::wstring(L"Autostart: ") + function + L" fehlgeschlagen, Code " + std::to_wstring(status));
}

}  // namespace

bool SetAutostartValue(HKEY root, const std::wstring& subKey, const std::wstring& valueName, bool on,
                       const std::wstring& programPath) {
    fw::UniqueRegKey key;
    // Opens the key, or creates it if absent, with just the right to set values, which also covers
    // deleting one.
    LSTATUS status = RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                                     key.Put(), nullptr);
    if (status != ERROR_SUCCESS) {
        LogFailure(L"RegCreateKeyExW", status);
        return false;
    }
    if (on) {
        if (programPath.empty()) {
            LogFailure(L"GetModuleFileNameW", static_cast<LSTATUS>(GetLastError()));
            return false;
        }
        const std::wstring data = L"\"" + programPath + L"\"";
        // The size is in bytes and includes the closing null: a path of 8 characters has 10 with
        // its quotes, so (10 + 1) * 2 = 22 bytes.
        status = RegSetValueExW(key.Get(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
        if (status != ERROR_SUCCESS) LogFailure(L"RegSetValueExW", status);
        return status == ERROR_SUCCESS;
    }
    status = RegDeleteValueW(key.Get(), valueName.c_str());
    if (status == ERROR_FILE_NOT_FOUND) return true;
    if (status != ERROR_SUCCESS) LogFailure(L"RegDeleteValueW", status);
    return status == ERROR_SUCCESS;
}

bool SetAutostart(bool on) {
    return SetAutostartValue(HKEY_CURRENT_USER, kRunKey, kAutostartValueName, on, on ? ModuleFilePath() : L"");
}

}  // namespace korv
