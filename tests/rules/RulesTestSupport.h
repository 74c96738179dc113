// Small builders shared by the rules tests.
#pragma once

#include "core/Json.h"
#include "core/Texts.h"
#include "fw/Win32.h"
#include "rules/model/RuleCond.h"
#include "support/EnvScope.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace rulestest {

// The shared wait, under the name the rules tests use.
inline bool PollUntil(const std::function<bool()>& pred) { return korvtest::WaitUntil(pred); }

inline korv::JsonValue Json(const std::wstring& text) {
    korv::JsonValue v;
    std::wstring error;
    EXPECT_TRUE(korv::JsonParse(text, v, &error)) << std::string(error.begin(), error.end());
    return v;
}

// Readable in failure messages; non-ASCII units become '?'.
inline std::string Narrow(const std::wstring& s) {
    std::string out;
    for (wchar_t c : s)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

inline std::wstring JsonEscape(const std::wstring& s) {
    const std::wstring quoted = korv::JsonValue::MakeString(s).ToString();
    return quoted.substr(1, quoted.size() - 2);
}

inline korv::RuleCond Leaf(const std::wstring& key, const std::wstring& value = L"") {
    korv::RuleCond c;
    c.op = korv::RuleCond::kLeaf;
    c.key = key;
    c.value = value;
    return c;
}

inline korv::RuleCond Group(int op, std::vector<korv::RuleCond> children) {
    korv::RuleCond c;
    c.op = op;
    c.children = std::move(children);
    return c;
}

// Sets the UI language for one test and restores the previous one.
class LanguageScope {
public:
    explicit LanguageScope(const wchar_t* code) : m_wasEnglish(korv::IsEnglish()) { korv::SetUiLanguage(code); }
    ~LanguageScope() { korv::SetUiLanguage(m_wasEnglish ? L"en" : L"de"); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    bool m_wasEnglish;
};

// Sets an environment variable (null: removes it) for one test and restores
// the previous value.
using EnvironmentScope = korvtest::EnvScope;

}  // namespace rulestest
