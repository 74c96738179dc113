// An environment variable of the test process set for the scope and put back
// as it was (unset again when it was unset).
#pragma once

#include "fw/Win32.h"

#include <string>

namespace korvtest {

class EnvScope {
public:
    // A null value unsets the variable.
    EnvScope(const wchar_t* name, const wchar_t* value) : m_name(name) {
        const DWORD need = GetEnvironmentVariableW(name, nullptr, 0);
        if (need > 0) {
            m_old.resize(need);
            m_old.resize(GetEnvironmentVariableW(name, m_old.data(), need));
            m_had = true;
        }
        SetEnvironmentVariableW(name, value);
    }
    EnvScope(const wchar_t* name, const std::wstring& value) : EnvScope(name, value.c_str()) {}
    ~EnvScope() { SetEnvironmentVariableW(m_name.c_str(), m_had ? m_old.c_str() : nullptr); }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    std::wstring m_name;
    std::wstring m_old;
    bool m_had = false;
};

}  // namespace korvtest
