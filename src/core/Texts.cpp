// The numbered UI text table and the language switch.
#include "core/Texts.h"

#include "res/TextTable.h"

namespace korv {

namespace {

// Written only on the UI thread; worker threads read it without a lock.
bool g_english = false;

}  // namespace

const wchar_t* Tr(int n) {
    if (n < 0 || n >= kTextCount) return L"";
    const wchar_t* text = kTextTable[n][g_english ? 1 : 0];
    return text ? text : L"";
}

bool IsEnglish() { return g_english; }

void SetUiLanguage(const std::wstring& code) { g_english = (code == L"en"); }

}  // namespace korv
