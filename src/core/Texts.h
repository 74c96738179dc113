// The numbered UI text table and the language switch.
#pragma once

#include <string>

namespace korv {

constexpr int kTextCount = 1376;

// The text of number n in the current language; never null, valid for the whole
// run. Numbers outside the table give an empty text.
const wchar_t* Tr(int n);
bool IsEnglish();
// English exactly for "en", German for every other code.
void SetUiLanguage(const std::wstring& code);

}  // namespace korv
