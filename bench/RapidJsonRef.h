// The reference the JSON figures are printed beside: RapidJSON's DOM with its
// default settings, on UTF-8 text. Used by the benchmarks only.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

namespace korvbench {

inline bool RapidParse(const std::string& utf8, rapidjson::Document& doc) {
    doc.Parse(utf8.data(), utf8.size());
    return !doc.HasParseError();
}

// Pretty text indents by two blanks, like ours.
inline void RapidWrite(const rapidjson::Document& doc, bool pretty, rapidjson::StringBuffer& out) {
    if (pretty) {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(out);
        writer.SetIndent(' ', 2);
        doc.Accept(writer);
    } else {
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        doc.Accept(writer);
    }
}

}  // namespace korvbench
