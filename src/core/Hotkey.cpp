/*
 * Turns hotkey text such as "Ctrl+Alt+F5" into modifier bits and one key code, and back into a
 * single normal spelling. ParseHotkey lowers and splits the text, then offers each part to
 * ModifierOf before KeyOf, both of which answer 0 for a word they do not know. FormatHotkey writes
 * names that ParseHotkey accepts again.
 */
#include "core/Hotkey.h"

#include "core/FileUtil.h"

#include <vector>

namespace korv {

namespace {

constexpr int kKeySpace = 32;
constexpr int kKeyF1 = 112;
constexpr int kKeyF24 = 135;

int ModifierOf(const std::wstring& w) {
    if (w == L"ctrl" || w == L"strg") return kHotkeyCtrl;
    if (w == L"alt") return kHotkeyAlt;
    if (w == L"shift" || w == L"umschalt") return kHotkeyShift;
    if (w == L"win") return kHotkeyWin;
    return 0;
}

// "f1".."f24" exactly as written back: no sign, no leading zero.
int FunctionKeyOf(const std::wstring& w) {
    if (w.size() < 2 || w.size() > 3 || w[0] != L'f') return 0;
    int n = 0;
    for (size_t i = 1; i < w.size(); ++i) {
        if (w[i] < L'0' || w[i] > L'9') return 0;
        n = n * 10 + (w[i] - L'0');
    }
    // Comparing with the number written back rejects "f05", which would otherwise pass as 5. A
    // valid "f5" gives 111 + 5 = 116.
    if (n < 1 || n > 24 || std::to_wstring(n) != w.substr(1)) return 0;
    return kKeyF1 - 1 + n;
}

int KeyOf(const std::wstring& w) {
    if (w == L"space" || w == L"leertaste") return kKeySpace;
    if (w.size() == 1) {
        // Letters take their upper-case code, so "a" is 65; digits stand for themselves.
        if (w[0] >= L'a' && w[0] <= L'z') return 'A' + (w[0] - L'a');
        if (w[0] >= L'0' && w[0] <= L'9') return w[0];
    }
    return FunctionKeyOf(w);
}

}  // namespace

bool ParseHotkey(const std::wstring& text, Hotkey& out) {
    const std::wstring lower = ToLower(text);
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        size_t plus = lower.find(L'+', start);
        // Without another plus the length is npos, which makes substr take the rest.
        size_t len = plus == std::wstring::npos ? std::wstring::npos : plus - start;
        parts.push_back(TrimChars(lower.substr(start, len), L" "));
        if (plus == std::wstring::npos) break;
        start = plus + 1;
    }

    int modifiers = 0;
    int key = 0;
    for (const std::wstring& part : parts) {
        // The key must come last, so "a+ctrl" and "ctrl+a+b" fail. An empty part, as in "ctrl+" or
        // an empty text, fails too. Repeated modifiers merge.
        if (part.empty() || key != 0) return false;
        if (int mod = ModifierOf(part)) {
            modifiers |= mod;
        } else if (int k = KeyOf(part)) {
            key = k;
        } else {
            return false;
        }
    }
    // A key alone or modifiers alone are refused. `out` is written only after this, so a failed
    // parse leaves the caller's value as it was.
    if (key == 0 || modifiers == 0) return false;
    out.modifiers = modifiers;
    out.key = key;
    return true;
}

// The modifier order is fixed whatever the input had: "Strg+Win+F5" comes back as "win+ctrl+f5".
std::wstring FormatHotkey(const Hotkey& h) {
    std::wstring s;
    if (h.modifiers & kHotkeyWin) s += L"win+";
    if (h.modifiers & kHotkeyCtrl) s += L"ctrl+";
    if (h.modifiers & kHotkeyAlt) s += L"alt+";
    if (h.modifiers & kHotkeyShift) s += L"shift+";
    if (h.key == kKeySpace) {
        s += L"space";
    } else if (h.key >= kKeyF1 && h.key <= kKeyF24) {
        s += L"f" + std::to_wstring(h.key - (kKeyF1 - 1));
    } else if (h.key >= 'A' && h.key <= 'Z') {
        s += static_cast<wchar_t>(L'a' + (h.key - 'A'));
    } else {
        // Digits end up here, their code being the character itself.
        s += static_cast<wchar_t>(h.key);
    }
    return s;
}

// Equality instead of a bit test, so win+shift+space does not count.
bool IsWinSpaceHotkey(const Hotkey& h) { return h.modifiers == kHotkeyWin && h.key == kKeySpace; }

}  // namespace korv
