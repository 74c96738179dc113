// Pixels and rectangles in the checks of the area tests, without an area:
// the painting tests' pixel helpers (support/Pixels.h) and screenshots.
#pragma once

#include "fw/MemoryDc.h"
#include "support/Pixels.h"

#include <string>

namespace areatest {

using korvtest::CountDiffering;
using korvtest::Rgb;
using korvtest::RgbAt;
using korvtest::Text;
// Into build/.../tests/screenshots/<name>.png; false when it could not be written.
bool SaveScreenshot(const fw::MemoryDc& dib, const std::wstring& name);

}  // namespace areatest
