/*
 * Pins down which ids can serve as a single file or folder name: 1 to 255 characters, without
 * separators, forbidden or control characters, trailing dots or blanks, or reserved device names.
 */
#include "core/config/Ids.h"

#include <gtest/gtest.h>

#include <string>

TEST(Ids, SafeIdComponent) {
    struct Case {
        std::wstring id;
        bool safe;
    } cases[] = {
        {L"area-1", true},
        {L"profile-17", true},
        {L"area-1700000000-x", true},
        {L"Bereich mit Leerzeichen", true},
        {L"ä€", true},
        {L".hidden", true},
        {L"a.b", true},
        {L"COM10", true},
        {L"LPT", true},
        {L"console", true},
        {L"nul-area", true},
        {std::wstring(255, L'a'), true},
        {L"", false},
        {L".", false},
        {L"..", false},
        {L"..\\..\\Windows", false},
        {L"a/b", false},
        {L"a\\b", false},
        {L"C:", false},
        {L"a<b", false},
        {L"a>b", false},
        {L"a\"b", false},
        {L"a|b", false},
        {L"a?b", false},
        {L"a*b", false},
        {L"a\nb", false},
        {std::wstring(L"a\0b", 3), false},
        {L"a\x7f", false},
        {L"trailing.", false},
        {L"trailing ", false},
        {L"CON", false},
        {L"con", false},
        {L"Con.txt", false},
        {L"nul.tar.gz", false},
        {L"PRN", false},
        {L"aux", false},
        {L"NUL .txt", false},
        {L"COM1", false},
        {L"com9.log", false},
        {L"LPT1", false},
        {L"lpt5", false},
        {L"COM\u00b9", false},
        {L"lpt\u00b3.txt", false},
        {L"COM0", false},
        {L"CONIN$", false},
        {L"conout$.x", false},
        {std::wstring(256, L'a'), false},
    };
    // Device names are compared without regard to case and up to the first dot, so nul.tar.gz is
    // refused while nul-area and COM10 pass. The case with an embedded null gives its length
    // explicitly, as the string would otherwise end after "a" and be accepted.
    for (const Case& c : cases)
        EXPECT_EQ(korv::IsSafeIdComponent(c.id), c.safe) << c.id;
}
