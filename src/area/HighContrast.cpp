#include "area/HighContrast.h"

#include "fw/Win32.h"

#include <utility>

namespace korv {

namespace {

// UI thread only, like every paint that reads it.
struct State {
    int cached = -1;  // -1 unknown
    std::function<bool()> answer;
};

State& Current() {
    static State state;
    return state;
}

bool AskSystem() {
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof(hc);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

}  // namespace

bool IsHighContrast() {
    State& s = Current();
    if (s.cached < 0) s.cached = (s.answer ? s.answer() : AskSystem()) ? 1 : 0;
    return s.cached == 1;
}

void ForgetHighContrast() { Current().cached = -1; }

HighContrastSeam::HighContrastSeam(std::function<bool()> answer) {
    m_previous = std::exchange(Current().answer, std::move(answer));
    ForgetHighContrast();
}

HighContrastSeam::~HighContrastSeam() {
    Current().answer = std::move(m_previous);
    ForgetHighContrast();
}

}  // namespace korv
