/*
 * Keeps one DesktopPort for the whole process, built on first use and replaced as a whole.
 */
#include "area/DesktopPort.h"

#include <utility>

namespace korv {

namespace {

DesktopPort& Current() {
    static DesktopPort port;
    return port;
}

}  // namespace

void SetDesktopPort(DesktopPort port) { Current() = std::move(port); }

const DesktopPort& GetDesktopPort() { return Current(); }

}  // namespace korv
