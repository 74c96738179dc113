// The four looks every note dialog is checked in (German and English, dark
// and light) and the check that a dialog wears its theme.
#pragma once

#include "core/DialogPalette.h"
#include "core/DialogSample.h"
#include "core/DialogTheme.h"
#include "fw/Dialog.h"
#include "fw/MemoryDc.h"
#include "support/Pixels.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace notedlgtest {

struct Look {
    const wchar_t* language;
    const wchar_t* theme;
};

inline const Look kLooks[] = {{L"de", L"dark"}, {L"de", L"light"}, {L"en", L"dark"}, {L"en", L"light"}};

inline std::ostream& operator<<(std::ostream& out, const Look& look) {
    const auto narrow = [](const wchar_t* w) {
        std::string s;
        for (; *w; ++w)
            s += static_cast<char>(*w);
        return s;
    };
    return out << narrow(look.language) << "-" << narrow(look.theme);
}

// The language and the theme of a look for the scope of a case.
class LookScope {
public:
    explicit LookScope(const Look& look) : m_language(look.language), m_theme(look.theme) {}

private:
    korvtest::UiLanguage m_language;
    korvtest::ScopedThemeVariable m_theme;
};

// Still open: no End yet for the modal dialog behind the window.
inline bool StillOpen(HWND dialog) {
    const fw::Dialog* d = fw::Dialog::FromHwnd(dialog);
    return d && !d->IsEnded();
}

// The text colour a control of the dialog gets.
inline COLORREF TextColorOf(HWND dialog, int id) {
    fw::MemoryDc dc(8, 8);
    SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.Hdc()),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    return GetTextColor(dc.Hdc());
}

// Themed in the palette of the look: its background, the plain static's
// text colour and the muted ones'.
inline void ExpectThemed(HWND dialog, const Look& look, int plainId, const std::vector<int>& mutedIds) {
    const korv::DialogPalette& p = korv::Theme::Palette();
    EXPECT_EQ(p.dark, look.theme[0] == L'd');
    const korv::ThemedDialogState* state = korv::ThemedDialogData(dialog);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->mutedIds, mutedIds);
    EXPECT_TRUE(state->footer);
    fw::MemoryDc dc(40, 40);
    korv::PaintDialogBackground(dialog, dc.Hdc());
    EXPECT_EQ(korvtest::RgbAt(dc, 2, 2), korvtest::Rgb(p.dialogBg));
    EXPECT_EQ(TextColorOf(dialog, plainId), p.text);
    for (int id : mutedIds)
        EXPECT_EQ(TextColorOf(dialog, id), p.mutedText) << id;
}

}  // namespace notedlgtest
