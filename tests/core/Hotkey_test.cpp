/*
 * Checks the conversion between hotkey text and a pair of modifier bits and key code, in both
 * directions. Accepted texts are parsed and formatted again, so different spellings must end in
 * one canonical form; refused texts must leave the caller's record alone.
 */
#include "core/Hotkey.h"

#include <gtest/gtest.h>

TEST(ParseHotkey, AcceptedTexts) {
    struct Case {
        const wchar_t* text;
        int modifiers;
        int key;
        const wchar_t* canonical;
    };
    // The bits are alt 1, ctrl 2, shift 4 and win 8, so ctrl+alt is 3. Function keys are 111 plus
    // their number: f24 is 135.
    const Case cases[] = {
        {L"Ctrl + Alt + Space", 3, 32, L"ctrl+alt+space"},
        {L"strg+alt+leertaste", 3, 32, L"ctrl+alt+space"},
        {L"alt+ctrl+space", 3, 32, L"ctrl+alt+space"},
        {L"win+space", 8, 32, L"win+space"},
        {L"ctrl+shift+n", 6, 78, L"ctrl+shift+n"},
        {L"UMSCHALT+Win+F1", 12, 112, L"win+shift+f1"},
        {L"ctrl+f12", 2, 123, L"ctrl+f12"},
        {L"ctrl+f24", 2, 135, L"ctrl+f24"},
        {L"ctrl+f", 2, 70, L"ctrl+f"},
        {L"ctrl+ctrl+a", 2, 65, L"ctrl+a"},
        {L"alt+0", 1, 48, L"alt+0"},
        {L"shift+9", 4, 57, L"shift+9"},
        {L"  alt  +  z  ", 1, 90, L"alt+z"},
    };
    for (const Case& c : cases) {
        korv::Hotkey h;
        ASSERT_TRUE(korv::ParseHotkey(c.text, h)) << c.text;
        EXPECT_EQ(h.modifiers, c.modifiers) << c.text;
        EXPECT_EQ(h.key, c.key) << c.text;
        EXPECT_EQ(korv::FormatHotkey(h), c.canonical) << c.text;
    }
}

TEST(ParseHotkey, RejectedTextsLeaveRecord) {
    const wchar_t* cases[] = {
        L"",         L"space",    L"ctrl+alt", L"a+ctrl",   L"ctrl+a+b", L"ctrl++a",
        L"ctrl+a+",  L"+ctrl+a",  L"ctrl+ +a", L"ctrl+tab", L"ctrl+f0",  L"ctrl+f25",
        L"ctrl+f01", L"ctrl+f-1", L"ctrl+f1x", L"ctrl+ab",  L"ctrl\tA",  L"ctrl+\u00e4",
    };
    for (const wchar_t* text : cases) {
        // Filled with values that would show up a partial write, for example when "ctrl+a+b" fails
        // after two good parts.
        korv::Hotkey h{5, 99};
        EXPECT_FALSE(korv::ParseHotkey(text, h)) << text;
        EXPECT_EQ(h.modifiers, 5) << text;
        EXPECT_EQ(h.key, 99) << text;
    }
}

// The order is fixed by the formatter. It also writes a key without modifiers, which the parser
// refuses.
TEST(FormatHotkey, ModifierOrderAndKeys) {
    EXPECT_EQ(korv::FormatHotkey({15, 32}), L"win+ctrl+alt+shift+space");
    EXPECT_EQ(korv::FormatHotkey({0, 65}), L"a");
    EXPECT_EQ(korv::FormatHotkey({2, 113}), L"ctrl+f2");
}

TEST(IsWinSpaceHotkey, OnlyWinAlone) {
    korv::Hotkey h;
    ASSERT_TRUE(korv::ParseHotkey(L"win+space", h));
    EXPECT_TRUE(korv::IsWinSpaceHotkey(h));
    ASSERT_TRUE(korv::ParseHotkey(L"win+shift+space", h));
    // An extra modifier or another key is enough to fail.
    EXPECT_FALSE(korv::IsWinSpaceHotkey(h));
    ASSERT_TRUE(korv::ParseHotkey(L"win+a", h));
    EXPECT_FALSE(korv::IsWinSpaceHotkey(h));
}
