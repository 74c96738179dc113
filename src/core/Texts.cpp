// The numbered UI text table and the language switch.
#include "core/Texts.h"

#include "res/TextTable.h"

#include <atomic>

namespace korv {

namespace {

// Written only on the UI thread; worker threads read it without a lock and may
// see the old language during a switch. Atomic so that the read is no data race.
std::atomic<bool> g_english{false};

}  // namespace

const wchar_t* Tr(int n) {
    if (n < 0 || n >= kTextCount) return L"";
    const wchar_t* text = kTextTable[n][g_english.load(std::memory_order_relaxed) ? 1 : 0];
    return text ? text : L"";
}

bool IsEnglish() { return g_english.load(std::memory_order_relaxed); }

void SetUiLanguage(const std::wstring& code) { g_english.store(code == L"en", std::memory_order_relaxed); }

}  // namespace korv
