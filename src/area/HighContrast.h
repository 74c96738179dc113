// Whether the system's high-contrast mode is on. The answer is cached until
// the system reports a change of its settings (ForgetHighContrast), so a
// switch made while the program runs reaches the next paint.
#pragma once

#include "fw/Seam.h"
#include <functional>

namespace korv {

bool IsHighContrast();
void ForgetHighContrast();

// Replaces the system's answer for its scope (tests); the cache is forgotten
// on entry and on exit.
class HighContrastSeam : public fw::Seam<std::function<bool()>, struct HighContrastTag> {
public:
    explicit HighContrastSeam(std::function<bool()> answer);
    ~HighContrastSeam();
};

}  // namespace korv
