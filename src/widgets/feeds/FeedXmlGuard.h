// A feed never brings a document type: DTDs are where entity expansion and
// external references live. Refused before the parser sees the bytes, since
// not every XML parser honours an instruction to refuse them.
#pragma once

#include <string>

namespace korv {

// True when the prolog (after an optional byte-order mark, the XML
// declaration, processing instructions, comments and white space) holds a
// markup declaration, "<!DOCTYPE" or any other "<!" that is no comment.
// UTF-8 and other byte encodings, UTF-16 in both byte orders.
bool DeclaresDocumentType(const std::string& bytes);

}  // namespace korv
