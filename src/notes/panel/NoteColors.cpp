/*
 * Keeps one table of colour names with their 0xRRGGBB values and answers both the name list and
 * the value lookup from it, so the two cannot drift apart.
 */
#include "notes/panel/NoteColors.h"

namespace korv {

namespace {

struct NamedColor {
    const wchar_t* name;
    unsigned value;
};

constexpr NamedColor kColors[] = {{L"yellow", 0xEBBE28}, {L"green", 0x5AB96E},  {L"blue", 0x5096E6},
                                  {L"pink", 0xEB6EA0},   {L"orange", 0xF08C3C}, {L"purple", 0xA06EDC},
                                  {L"gray", 0x8C96A0}};

}  // namespace

const std::vector<std::wstring>& NoteColorNames() {
    // Built on the first call and then shared, so the returned reference stays valid for later
    // callers.
    static const std::vector<std::wstring> names = [] {
        std::vector<std::wstring> list;
        for (const NamedColor& c : kColors)
            list.emplace_back(c.name);
        return list;
    }();
    return names;
}

unsigned NoteColorValue(const std::wstring& name) {
    for (const NamedColor& c : kColors)
        if (name == c.name) return c.value;
    return 0;
}

}  // namespace korv
