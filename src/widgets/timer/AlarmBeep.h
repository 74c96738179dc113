// The countdown alarm's beep. Tests put a recorder in its place. UI thread.
#pragma once

#include <functional>

namespace korv {

void AlarmBeep();

// Another beep in place of the system's while in scope. Nests.
class AlarmBeepSeam {
public:
    explicit AlarmBeepSeam(std::function<void()> beep);
    ~AlarmBeepSeam();
    AlarmBeepSeam(const AlarmBeepSeam&) = delete;
    AlarmBeepSeam& operator=(const AlarmBeepSeam&) = delete;

private:
    std::function<void()> m_previous;
};

}  // namespace korv
