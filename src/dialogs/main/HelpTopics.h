// The built-in guide: the topics of the getting-started dialog and the three
// tips shown one after another after the first start, in German and English.
#pragma once

#include <string>

namespace korv {

constexpr int kHelpTopicCount = 6;

struct HelpTopic {
    const wchar_t* titleDe;
    const wchar_t* titleEn;
    const wchar_t* textDe;
    const wchar_t* textEn;
    // What "Try it" shows: "hub", "settings", "peek", or empty for nothing.
    const wchar_t* action;
};

// Topic 0 to 5; the first for any other index.
const HelpTopic& HelpTopicAt(int index);
// In the current UI language.
std::wstring HelpTopicTitle(const HelpTopic& topic);
std::wstring HelpTopicText(const HelpTopic& topic);

// Tip 0 to 2 in the current UI language; empty for any other index.
std::wstring FirstRunTipText(int index);

}  // namespace korv
