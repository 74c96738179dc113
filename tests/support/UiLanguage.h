// The UI language switched for a scope, the one before put back at its end.
#pragma once

#include "core/Texts.h"

namespace korvtest {

class UiLanguage {
public:
    explicit UiLanguage(const wchar_t* code) : m_wasEnglish(korv::IsEnglish()) { korv::SetUiLanguage(code); }
    ~UiLanguage() { korv::SetUiLanguage(m_wasEnglish ? L"en" : L"de"); }
    UiLanguage(const UiLanguage&) = delete;
    UiLanguage& operator=(const UiLanguage&) = delete;

private:
    bool m_wasEnglish;
};

}  // namespace korvtest
