// A feed never brings a document type: DTDs are where entity expansion and
// external references live. Refused before the parser sees the bytes, since
// not every XML parser honours an instruction to refuse them.
#pragma once

#include <string>

namespace korv {

// True when the document is refused before it is parsed: after every leading
// byte-order mark, the first markup that is no comment, processing
// instruction or white space must open an element. A document type, any
// other "<!", text, or a prolog that never ends is refused. UTF-8 and other
// byte encodings, UTF-16 in both byte orders.
bool PrologRefused(const std::string& bytes);

}  // namespace korv
