#include "area/HighContrast.h"

#include "fw/Win32.h"

#include <utility>

namespace korv {

namespace {

// UI thread only, like every paint that reads it; -1 unknown.
int& Cached() {
    static int cached = -1;
    return cached;
}

bool AskSystem() {
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof(hc);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

}  // namespace

bool IsHighContrast() {
    int& cached = Cached();
    if (cached < 0) {
        const auto& answer = HighContrastSeam::Current();
        cached = (answer ? answer() : AskSystem()) ? 1 : 0;
    }
    return cached == 1;
}

void ForgetHighContrast() { Cached() = -1; }

// The cache is forgotten on entry and, before the previous answer is back, on
// exit; nothing reads it in between.
HighContrastSeam::HighContrastSeam(std::function<bool()> answer) : Seam(std::move(answer)) { ForgetHighContrast(); }

HighContrastSeam::~HighContrastSeam() { ForgetHighContrast(); }

}  // namespace korv
