// The numbered UI text table: 1376 entries, each the German and the English text.
#pragma once

namespace korv {

// kTextTable[n][0] is the German text of number n, kTextTable[n][1] the English one.
extern const wchar_t* const kTextTable[1376][2];

}  // namespace korv
