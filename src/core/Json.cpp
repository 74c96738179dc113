#include "core/Json.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <unordered_map>

namespace korv {

namespace {

constexpr int kMaxDepth = 64;
// Objects longer than this get a key index while they are read, so a document
// with one huge object does not cost a scan of all earlier keys per member.
constexpr size_t kIndexedMemberCount = 32;

bool IsJsonSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }

bool IsNumberRunChar(wchar_t c) {
    return (c >= L'0' && c <= L'9') || c == L'.' || c == L'e' || c == L'E' || c == L'+' || c == L'-';
}

int HexDigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// from_chars reports a result beyond the double range without a value, where
// the C library gives ±HUGE_VAL or ±0. Which one it is follows from the sign of
// the decimal exponent of the first significant digit. The run has already been
// accepted by from_chars, so its shape is [-]digits[.digits][(e|E)[+|-]digits].
double OutOfRangeValue(std::string_view run) {
    size_t i = 0;
    const bool negative = !run.empty() && run[0] == '-';
    if (negative) ++i;
    long long lead = 0;
    bool seenNonZero = false;
    long long intDigits = 0;
    for (; i < run.size() && run[i] >= '0' && run[i] <= '9'; ++i) {
        if (run[i] != '0') seenNonZero = true;
        if (seenNonZero) ++intDigits;
    }
    if (seenNonZero) lead = intDigits - 1;
    if (i < run.size() && run[i] == '.') {
        ++i;
        long long k = 0;
        for (; i < run.size() && run[i] >= '0' && run[i] <= '9'; ++i, ++k) {
            if (!seenNonZero && run[i] != '0') {
                seenNonZero = true;
                lead = -(k + 1);
            }
        }
    }
    long long exponent = 0;
    if (i < run.size() && (run[i] == 'e' || run[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < run.size() && (run[i] == '+' || run[i] == '-')) expNegative = run[i++] == '-';
        for (; i < run.size() && run[i] >= '0' && run[i] <= '9'; ++i) {
            // Saturate: anything this large is far outside the double range anyway.
            if (exponent < 1000000000000LL) exponent = exponent * 10 + (run[i] - '0');
        }
        if (expNegative) exponent = -exponent;
    }
    const bool overflow = seenNonZero && lead + exponent > 0;
    const double magnitude = overflow ? HUGE_VAL : 0.0;
    return negative ? -magnitude : magnitude;
}

void AppendAscii(std::wstring& out, const char* first, const char* last) {
    for (; first != last; ++first) out.push_back(static_cast<wchar_t>(*first));
}

void WriteNumber(std::wstring& out, double d) {
    // JSON has no form for infinity or NaN; null keeps the document valid and
    // every typed getter then falls back to its default.
    if (!std::isfinite(d)) {
        out += L"null";
        return;
    }
    char buf[64];
    std::to_chars_result r;
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        // The bound keeps the conversion well inside the 64-bit range; -0 becomes 0.
        r = std::to_chars(buf, buf + sizeof(buf), static_cast<long long>(d));
    } else {
        // Same text as "%.17g" in the C locale, whatever the process locale is.
        r = std::to_chars(buf, buf + sizeof(buf), d, std::chars_format::general, 17);
    }
    AppendAscii(out, buf, r.ptr);
}

void WriteQuoted(std::wstring& out, const std::wstring& s) {
    static const wchar_t kHex[] = L"0123456789abcdef";
    out.push_back(L'"');
    for (wchar_t c : s) {
        switch (c) {
        case L'"': out += L"\\\""; break;
        case L'\\': out += L"\\\\"; break;
        case L'\b': out += L"\\b"; break;
        case L'\f': out += L"\\f"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\t': out += L"\\t"; break;
        default:
            if (c < 32) {
                out += L"\\u00";
                out.push_back(kHex[(c >> 4) & 0xF]);
                out.push_back(kHex[c & 0xF]);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back(L'"');
}

void WriteIndent(std::wstring& out, int depth) {
    out.push_back(L'\n');
    out.append(static_cast<size_t>(depth) * 2, L' ');
}

}  // namespace

JsonValue JsonValue::MakeBool(bool b) {
    JsonValue v;
    v.m_kind = kBool;
    v.m_bool = b;
    return v;
}

JsonValue JsonValue::MakeNumber(double d) {
    JsonValue v;
    v.m_kind = kNumber;
    v.m_number = d;
    return v;
}

JsonValue JsonValue::MakeString(std::wstring s) {
    JsonValue v;
    v.m_kind = kString;
    v.m_string = std::move(s);
    return v;
}

JsonValue JsonValue::MakeArray() {
    JsonValue v;
    v.m_kind = kArray;
    return v;
}

JsonValue JsonValue::MakeObject() {
    JsonValue v;
    v.m_kind = kObject;
    return v;
}

const std::wstring& JsonValue::AsString() const {
    static const std::wstring kEmpty;
    return m_kind == kString ? m_string : kEmpty;
}

// On a value of another kind the member lands in the unused members field: the
// kind stays, and the caller still gets a valid reference.
JsonValue& JsonValue::Set(const std::wstring& key, JsonValue value) {
    if (m_kind == kNull) m_kind = kObject;
    for (auto& m : m_members) {
        if (m.first == key) {
            m.second = std::move(value);
            return m.second;
        }
    }
    m_members.emplace_back(key, std::move(value));
    return m_members.back().second;
}

JsonValue& JsonValue::Push(JsonValue value) {
    if (m_kind == kNull) m_kind = kArray;
    m_elements.push_back(std::move(value));
    return m_elements.back();
}

bool JsonValue::Remove(const std::wstring& key) {
    if (m_kind != kObject) return false;
    for (auto it = m_members.begin(); it != m_members.end(); ++it) {
        if (it->first == key) {
            m_members.erase(it);
            return true;
        }
    }
    return false;
}

const JsonValue* JsonValue::Find(const std::wstring& key) const {
    if (m_kind != kObject) return nullptr;
    for (const auto& m : m_members) {
        if (m.first == key) return &m.second;
    }
    return nullptr;
}

JsonValue* JsonValue::Find(const std::wstring& key) {
    return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->Find(key));
}

bool JsonValue::GetBool(const std::wstring& key, bool def) const {
    const JsonValue* v = Find(key);
    return v && v->IsBool() ? v->m_bool : def;
}

int JsonValue::GetInt(const std::wstring& key, int def) const {
    const JsonValue* v = Find(key);
    if (!v || !v->IsNumber()) return def;
    const double d = v->m_number;
    // Written so that NaN fails the test too; truncation keeps (-2^31-1, 2^31).
    if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int>(d);
    return INT_MIN;
}

long long JsonValue::GetInt64(const std::wstring& key, long long def) const {
    const JsonValue* v = Find(key);
    long long out = 0;
    if (!v || !v->IsNumber() || !DoubleToInt64(v->m_number, out)) return def;
    return out;
}

double JsonValue::GetNumber(const std::wstring& key, double def) const {
    const JsonValue* v = Find(key);
    return v && v->IsNumber() ? v->m_number : def;
}

std::wstring JsonValue::GetString(const std::wstring& key, const std::wstring& def) const {
    const JsonValue* v = Find(key);
    return v && v->IsString() ? v->m_string : def;
}

std::wstring JsonValue::ToString(bool pretty) const {
    std::wstring out;
    WriteTo(out, pretty, 0);
    return out;
}

void JsonValue::WriteTo(std::wstring& out, bool pretty, int depth) const {
    switch (m_kind) {
    case kBool: out += m_bool ? L"true" : L"false"; return;
    case kNumber: WriteNumber(out, m_number); return;
    case kString: WriteQuoted(out, m_string); return;
    case kArray:
        if (m_elements.empty()) {
            out += L"[]";
            return;
        }
        out.push_back(L'[');
        for (size_t i = 0; i < m_elements.size(); ++i) {
            if (i > 0) out.push_back(L',');
            if (pretty) WriteIndent(out, depth + 1);
            m_elements[i].WriteTo(out, pretty, depth + 1);
        }
        if (pretty) WriteIndent(out, depth);
        out.push_back(L']');
        return;
    case kObject:
        if (m_members.empty()) {
            out += L"{}";
            return;
        }
        out.push_back(L'{');
        for (size_t i = 0; i < m_members.size(); ++i) {
            if (i > 0) out.push_back(L',');
            if (pretty) WriteIndent(out, depth + 1);
            WriteQuoted(out, m_members[i].first);
            out += pretty ? L": " : L":";
            m_members[i].second.WriteTo(out, pretty, depth + 1);
        }
        if (pretty) WriteIndent(out, depth);
        out.push_back(L'}');
        return;
    default: out += L"null"; return;
    }
}

bool DoubleToInt64(double d, long long& out) {
    // 2^63 is exact as a double; the comparisons are false for NaN.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
        out = static_cast<long long>(d);
        return true;
    }
    return false;
}

class JsonParser {
public:
    explicit JsonParser(const std::wstring& text) : m_text(text) {}

    bool ParseDocument(JsonValue& result) {
        if (!ParseValue(result, 0)) return false;
        SkipSpace();
        if (m_pos != m_text.size()) return Fail(L"Zusaetzliche Zeichen nach dem Wert");
        return true;
    }

    const std::wstring& Error() const { return m_error; }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }

    void SkipSpace() {
        while (m_pos < m_text.size() && IsJsonSpace(m_text[m_pos])) ++m_pos;
    }

    bool Fail(const wchar_t* message) {
        if (m_error.empty()) {
            m_error = message;
            m_error += L" (Position ";
            m_error += std::to_wstring(m_pos);
            m_error += L")";
        }
        return false;
    }

    bool StartsWith(std::wstring_view literal) const {
        return m_text.compare(m_pos, literal.size(), literal) == 0;
    }

    bool ParseValue(JsonValue& out, int depth) {
        if (depth > kMaxDepth) return Fail(L"Verschachtelung zu tief");
        SkipSpace();
        if (AtEnd()) return Fail(L"Unerwartetes Ende");
        const wchar_t c = m_text[m_pos];
        if (c == L'{') return ParseObject(out, depth);
        if (c == L'[') return ParseArray(out, depth);
        if (c == L'"') {
            out.m_kind = JsonValue::kString;
            return ParseString(out.m_string);
        }
        if (StartsWith(L"true")) {
            m_pos += 4;
            out = JsonValue::MakeBool(true);
            return true;
        }
        if (StartsWith(L"false")) {
            m_pos += 5;
            out = JsonValue::MakeBool(false);
            return true;
        }
        if (StartsWith(L"null")) {
            m_pos += 4;
            out = JsonValue();
            return true;
        }
        if (c != L'-' && !(c >= L'0' && c <= L'9')) return Fail(L"Unerwartetes Zeichen");
        return ParseNumber(out);
    }

    bool ParseObject(JsonValue& out, int depth) {
        ++m_pos;
        out = JsonValue::MakeObject();
        SkipSpace();
        if (!AtEnd() && m_text[m_pos] == L'}') {
            ++m_pos;
            return true;
        }
        std::unordered_map<std::wstring, size_t> index;
        for (;;) {
            SkipSpace();
            if (AtEnd() || m_text[m_pos] != L'"') return Fail(L"Schluessel erwartet");
            std::wstring key;
            if (!ParseString(key)) return false;
            SkipSpace();
            if (AtEnd() || m_text[m_pos] != L':') return Fail(L"':' erwartet");
            ++m_pos;
            JsonValue member;
            if (!ParseValue(member, depth + 1)) return false;
            StoreMember(out.m_members, index, std::move(key), std::move(member));
            SkipSpace();
            if (!AtEnd() && m_text[m_pos] == L',') {
                ++m_pos;
                continue;
            }
            if (!AtEnd() && m_text[m_pos] == L'}') {
                ++m_pos;
                return true;
            }
            return Fail(L"',' oder '}' erwartet");
        }
    }

    // Same effect as JsonValue::Set: a repeated key replaces the earlier value in place.
    static void StoreMember(std::vector<JsonValue::Member>& members, std::unordered_map<std::wstring, size_t>& index,
                            std::wstring key, JsonValue value) {
        if (members.size() < kIndexedMemberCount) {
            for (auto& m : members) {
                if (m.first == key) {
                    m.second = std::move(value);
                    return;
                }
            }
            members.emplace_back(std::move(key), std::move(value));
            if (members.size() == kIndexedMemberCount) {
                for (size_t i = 0; i < members.size(); ++i) index.emplace(members[i].first, i);
            }
            return;
        }
        auto [it, inserted] = index.emplace(key, members.size());
        if (!inserted) {
            members[it->second].second = std::move(value);
            return;
        }
        members.emplace_back(std::move(key), std::move(value));
    }

    bool ParseArray(JsonValue& out, int depth) {
        ++m_pos;
        out = JsonValue::MakeArray();
        SkipSpace();
        if (!AtEnd() && m_text[m_pos] == L']') {
            ++m_pos;
            return true;
        }
        for (;;) {
            JsonValue element;
            if (!ParseValue(element, depth + 1)) return false;
            out.m_elements.push_back(std::move(element));
            SkipSpace();
            if (!AtEnd() && m_text[m_pos] == L',') {
                ++m_pos;
                continue;
            }
            if (!AtEnd() && m_text[m_pos] == L']') {
                ++m_pos;
                return true;
            }
            return Fail(L"',' oder ']' erwartet");
        }
    }

    bool ParseNumber(JsonValue& out) {
        const size_t start = m_pos;
        if (m_text[m_pos] == L'-') ++m_pos;
        while (m_pos < m_text.size() && IsNumberRunChar(m_text[m_pos])) ++m_pos;
        // The run is ASCII by construction; from_chars is locale-independent and
        // accepts what the C library's strtod accepts for such a run ("1.", "-.5", "007").
        std::string run;
        run.reserve(m_pos - start);
        for (size_t i = start; i < m_pos; ++i) run.push_back(static_cast<char>(m_text[i]));
        double d = 0.0;
        const auto r = std::from_chars(run.data(), run.data() + run.size(), d);
        if (r.ptr != run.data() + run.size()) return Fail(L"Ungueltige Zahl");
        if (r.ec == std::errc::result_out_of_range) {
            d = OutOfRangeValue(run);
        } else if (r.ec != std::errc()) {
            return Fail(L"Ungueltige Zahl");
        }
        out = JsonValue::MakeNumber(d);
        return true;
    }

    // The position is at the opening quotation mark.
    bool ParseString(std::wstring& out) {
        ++m_pos;
        out.clear();
        for (;;) {
            if (AtEnd()) return Fail(L"Zeichenkette nicht beendet");
            const wchar_t c = m_text[m_pos++];
            if (c == L'"') return true;
            if (c < 32) return Fail(L"Steuerzeichen in Zeichenkette");
            if (c != L'\\') {
                out.push_back(c);
                continue;
            }
            if (AtEnd()) return Fail(L"Zeichenkette nicht beendet");
            const wchar_t e = m_text[m_pos++];
            switch (e) {
            case L'"': out.push_back(L'"'); break;
            case L'/': out.push_back(L'/'); break;
            case L'\\': out.push_back(L'\\'); break;
            case L'b': out.push_back(L'\b'); break;
            case L'f': out.push_back(L'\f'); break;
            case L'n': out.push_back(L'\n'); break;
            case L'r': out.push_back(L'\r'); break;
            case L't': out.push_back(L'\t'); break;
            case L'u': {
                if (m_text.size() - m_pos < 4) return Fail(L"Ungueltige \\u-Sequenz");
                unsigned unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int h = HexDigitValue(m_text[m_pos++]);
                    if (h < 0) return Fail(L"Ungueltige \\u-Sequenz");
                    unit = unit * 16 + static_cast<unsigned>(h);
                }
                // Appended as is: surrogate pairs come out paired, lone halves stay lone.
                out.push_back(static_cast<wchar_t>(unit));
                break;
            }
            default: return Fail(L"Ungueltige Escape-Sequenz");
            }
        }
    }

    const std::wstring& m_text;
    size_t m_pos = 0;
    std::wstring m_error;
};

bool JsonParse(const std::wstring& text, JsonValue& value, std::wstring* error) {
    JsonParser parser(text);
    JsonValue result;
    if (!parser.ParseDocument(result)) {
        if (error) *error = parser.Error();
        return false;
    }
    value = std::move(result);
    return true;
}

}  // namespace korv
