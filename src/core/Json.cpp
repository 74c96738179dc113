#include "core/Json.h"

#include "core/FileUtil.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr wchar_t kHex[] = L"0123456789abcdef";

#if defined(__SSE2__)
// Eight UTF-16 units at a time: the lanes that are a quotation mark, a
// backslash, below 32, or (when asked) a surrogate half.
template <bool kSurrogates>
int SpecialLanes(const wchar_t* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(L'"')), _mm_cmpeq_epi16(v, _mm_set1_epi16(L'\\')));
    hit = _mm_or_si128(
        hit, _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFFE0))), _mm_setzero_si128()));
    if (kSurrogates) {
        hit = _mm_or_si128(hit, _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800))),
                                                _mm_set1_epi16(static_cast<short>(0xD800))));
    }
    return _mm_movemask_epi8(hit);
}
#endif

// The first unit from p on that is a quotation mark, a backslash, below 32 or
// (kSurrogates) a surrogate half; end when there is none.
template <bool kSurrogates>
const wchar_t* FindSpecial(const wchar_t* p, const wchar_t* end) {
#if defined(__SSE2__)
    static_assert(sizeof(wchar_t) == 2, "UTF-16 units");
    for (; end - p >= 8; p += 8) {
        if (const int mask = SpecialLanes<kSurrogates>(p)) return p + (__builtin_ctz(static_cast<unsigned>(mask)) >> 1);
    }
#endif
    for (; p < end; ++p) {
        const wchar_t c = *p;
        if (c == L'"' || c == L'\\' || c < 32 || (kSurrogates && c >= 0xD800 && c <= 0xDFFF)) return p;
    }
    return end;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The letter of a two-character escape ("\\n" for a line feed), or 0.
wchar_t ShortEscape(wchar_t c) {
    switch (c) {
        case L'"':
            return L'"';
        case L'\\':
            return L'\\';
        case L'\b':
            return L'b';
        case L'\f':
            return L'f';
        case L'\n':
            return L'n';
        case L'\r':
            return L'r';
        case L'\t':
            return L't';
        default:
            return 0;
    }
}

// The units of a run of plain characters written as UTF-16 or as UTF-8.
size_t RunLength(wchar_t*, const wchar_t* run, const wchar_t* end) { return static_cast<size_t>(end - run); }
size_t RunLength(char*, const wchar_t* run, const wchar_t* end) {
    size_t length = 0;
    WellFormedUtf8Length(std::wstring_view(run, static_cast<size_t>(end - run)), length);
    return length;
}
wchar_t* PutRun(wchar_t* out, const wchar_t* run, const wchar_t* end) {
    std::memcpy(out, run, static_cast<size_t>(end - run) * sizeof(wchar_t));
    return out + (end - run);
}
char* PutRun(char* out, const wchar_t* run, const wchar_t* end) {
    // The runs between escapes (the parts of a path) are short and mostly
    // ASCII: copied here, the rest encoded.
    for (; run < end && *run < 0x80; ++run)
        *out++ = static_cast<char>(*run);
    return run == end ? out : PutUtf8(std::wstring_view(run, static_cast<size_t>(end - run)), out);
}

// The units of the quoted text: a surrogate pair is written as it is, a lone
// half as its escape, so that the UTF-8 file keeps it instead of a
// replacement character.
template <class Unit>
size_t QuotedLength(const std::wstring& s) {
    if constexpr (std::is_same_v<Unit, char>) {
        // An escape has as many bytes as units, and so has a pair as one
        // run: well-formed text adds only the bytes beyond the first of
        // each other character, counted in one pass over the whole text.
        size_t bytes = 0;
        if (WellFormedUtf8Length(s, bytes)) return QuotedLength<wchar_t>(s) + (bytes - s.size());
    }
    size_t n = 2;
    const wchar_t* p = s.data();
    const wchar_t* end = p + s.size();
    while (p < end) {
        const wchar_t* run = p;
        p = FindSpecial<true>(p, end);
        n += RunLength(static_cast<Unit*>(nullptr), run, p);
        if (p == end) break;
        const wchar_t c = *p++;
        if (ShortEscape(c)) {
            n += 2;
        } else if (IsHighSurrogate(c) && p < end && IsLowSurrogate(*p)) {
            n += RunLength(static_cast<Unit*>(nullptr), p - 1, p + 1);
            ++p;
        } else {
            n += 6;
        }
    }
    return n;
}

template <class Unit>
Unit* PutEscape(Unit* out, wchar_t c) {
    *out++ = '\\';
    *out++ = 'u';
    *out++ = static_cast<Unit>(kHex[(c >> 12) & 0xF]);
    *out++ = static_cast<Unit>(kHex[(c >> 8) & 0xF]);
    *out++ = static_cast<Unit>(kHex[(c >> 4) & 0xF]);
    *out++ = static_cast<Unit>(kHex[c & 0xF]);
    return out;
}

template <class Unit>
Unit* PutQuoted(Unit* out, const std::wstring& s) {
    *out++ = '"';
    const wchar_t* p = s.data();
    const wchar_t* end = p + s.size();
    while (p < end) {
        const wchar_t* run = p;
        p = FindSpecial<true>(p, end);
        out = PutRun(out, run, p);
        if (p == end) break;
        const wchar_t c = *p++;
        if (const wchar_t letter = ShortEscape(c)) {
            *out++ = '\\';
            *out++ = static_cast<Unit>(letter);
        } else if (IsHighSurrogate(c) && p < end && IsLowSurrogate(*p)) {
            out = PutRun(out, p - 1, p + 1);
            ++p;
        } else {
            out = PutEscape(out, c);
        }
    }
    *out++ = '"';
    return out;
}

// The text of a number in ASCII; returns its length. The form is fixed:
// integral values below 1e15 as "%lld", others as "%.17g" in the C locale,
// whatever the process locale is.
size_t FormatNumber(double d, char* buf, size_t size) {
    if (!std::isfinite(d)) {
        // JSON has no form for infinity or NaN; null keeps the document valid
        // and every typed getter then falls back to its default.
        std::memcpy(buf, "null", 4);
        return 4;
    }
    std::to_chars_result r;
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        // The bound keeps the conversion well inside the 64-bit range; -0 becomes 0.
        r = std::to_chars(buf, buf + size, static_cast<long long>(d));
    } else {
        r = std::to_chars(buf, buf + size, d, std::chars_format::general, 17);
    }
    return static_cast<size_t>(r.ptr - buf);
}

constexpr size_t kNumberBuffer = 32;

}  // namespace

// Two passes: the exact length first, so that the text is written into one
// allocation of its final size without a check per character. The units are
// UTF-16 or the bytes of UTF-8.
class JsonWriter {
public:
    template <class Unit>
    static size_t Length(const JsonValue& v, bool pretty, size_t depth) {
        switch (v.m_kind) {
            case JsonValue::kBool:
                return v.m_bool ? 4 : 5;
            case JsonValue::kNumber: {
                char buf[kNumberBuffer];
                return FormatNumber(v.m_number, buf, sizeof(buf));
            }
            case JsonValue::kString:
                return QuotedLength<Unit>(v.m_string);
            case JsonValue::kArray: {
                const size_t n = v.m_elements.size();
                if (n == 0) return 2;
                size_t len = 2 + (n - 1);
                if (pretty) len += n * (1 + 2 * (depth + 1)) + 1 + 2 * depth;
                for (const JsonValue& e : v.m_elements)
                    len += Length<Unit>(e, pretty, depth + 1);
                return len;
            }
            case JsonValue::kObject: {
                const size_t n = v.m_members.size();
                if (n == 0) return 2;
                size_t len = 2 + (n - 1) + n * (pretty ? 2 : 1);
                if (pretty) len += n * (1 + 2 * (depth + 1)) + 1 + 2 * depth;
                for (const JsonValue::Member& m : v.m_members)
                    len += QuotedLength<Unit>(m.first) + Length<Unit>(m.second, pretty, depth + 1);
                return len;
            }
            default:
                return 4;
        }
    }

    template <class Unit>
    static Unit* Put(Unit* out, const JsonValue& v, bool pretty, size_t depth) {
        switch (v.m_kind) {
            case JsonValue::kBool:
                return PutAscii(out, v.m_bool ? "true" : "false");
            case JsonValue::kNumber: {
                char buf[kNumberBuffer];
                const size_t n = FormatNumber(v.m_number, buf, sizeof(buf));
                for (size_t i = 0; i < n; ++i)
                    *out++ = static_cast<Unit>(buf[i]);
                return out;
            }
            case JsonValue::kString:
                return PutQuoted(out, v.m_string);
            case JsonValue::kArray: {
                if (v.m_elements.empty()) return PutAscii(out, "[]");
                *out++ = '[';
                bool first = true;
                for (const JsonValue& e : v.m_elements) {
                    if (!first) *out++ = ',';
                    first = false;
                    if (pretty) out = PutIndent(out, depth + 1);
                    out = Put(out, e, pretty, depth + 1);
                }
                if (pretty) out = PutIndent(out, depth);
                *out++ = ']';
                return out;
            }
            case JsonValue::kObject: {
                if (v.m_members.empty()) return PutAscii(out, "{}");
                *out++ = '{';
                bool first = true;
                for (const JsonValue::Member& m : v.m_members) {
                    if (!first) *out++ = ',';
                    first = false;
                    if (pretty) out = PutIndent(out, depth + 1);
                    out = PutQuoted(out, m.first);
                    *out++ = ':';
                    if (pretty) *out++ = ' ';
                    out = Put(out, m.second, pretty, depth + 1);
                }
                if (pretty) out = PutIndent(out, depth);
                *out++ = '}';
                return out;
            }
            default:
                return PutAscii(out, "null");
        }
    }

private:
    template <class Unit>
    static Unit* PutAscii(Unit* out, const char* text) {
        while (*text)
            *out++ = static_cast<Unit>(*text++);
        return out;
    }

    template <class Unit>
    static Unit* PutIndent(Unit* out, size_t depth) {
        *out++ = '\n';
        for (size_t i = 0; i < 2 * depth; ++i)
            *out++ = ' ';
        return out;
    }
};

JsonValue::JsonValue(const JsonValue& other) { ConstructFrom(other); }

JsonValue::JsonValue(JsonValue&& other) noexcept { ConstructFrom(std::move(other)); }

JsonValue& JsonValue::operator=(const JsonValue& other) {
    if (this != &other) {
        // Copied first: `other` may live inside this value.
        JsonValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
    if (this != &other) {
        // Taken out first: `other` may live inside this value.
        JsonValue taken(std::move(other));
        Destroy();
        ConstructFrom(std::move(taken));
    }
    return *this;
}

void JsonValue::Destroy() noexcept {
    switch (m_kind) {
        case kString:
            m_string.~basic_string();
            break;
        case kArray:
            m_elements.~vector();
            break;
        case kObject:
            m_members.~vector();
            break;
        default:
            break;
    }
    m_kind = kNull;
    m_number = 0.0;
}

void JsonValue::ConstructFrom(const JsonValue& other) {
    switch (other.m_kind) {
        case kString:
            new (&m_string) std::wstring(other.m_string);
            break;
        case kArray:
            new (&m_elements) std::vector<JsonValue>(other.m_elements);
            break;
        case kObject:
            new (&m_members) std::vector<Member>(other.m_members);
            break;
        case kBool:
            m_bool = other.m_bool;
            break;
        default:
            m_number = other.m_number;
            break;
    }
    m_kind = other.m_kind;
}

// A moved-from value keeps its kind with an empty field.
void JsonValue::ConstructFrom(JsonValue&& other) noexcept {
    switch (other.m_kind) {
        case kString:
            new (&m_string) std::wstring(std::move(other.m_string));
            break;
        case kArray:
            new (&m_elements) std::vector<JsonValue>(std::move(other.m_elements));
            break;
        case kObject:
            new (&m_members) std::vector<Member>(std::move(other.m_members));
            break;
        case kBool:
            m_bool = other.m_bool;
            break;
        default:
            m_number = other.m_number;
            break;
    }
    m_kind = other.m_kind;
}

void JsonValue::BecomeString() {
    Destroy();
    new (&m_string) std::wstring();
    m_kind = kString;
}

void JsonValue::BecomeArray() {
    Destroy();
    new (&m_elements) std::vector<JsonValue>();
    m_kind = kArray;
}

void JsonValue::BecomeObject() {
    Destroy();
    new (&m_members) std::vector<Member>();
    m_kind = kObject;
}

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
    v.BecomeString();
    v.m_string = std::move(s);
    return v;
}

JsonValue JsonValue::MakeArray() {
    JsonValue v;
    v.BecomeArray();
    return v;
}

JsonValue JsonValue::MakeObject() {
    JsonValue v;
    v.BecomeObject();
    return v;
}

const std::wstring& JsonValue::AsString() const {
    static const std::wstring kEmpty;
    return m_kind == kString ? m_string : kEmpty;
}

std::wstring JsonValue::TakeString() {
    if (m_kind != kString) return std::wstring();
    std::wstring out = std::move(m_string);
    m_string.clear();
    return out;
}

const std::vector<JsonValue>& JsonValue::Elements() const {
    static const std::vector<JsonValue> kNone;
    return m_kind == kArray ? m_elements : kNone;
}

std::vector<JsonValue>& JsonValue::Elements() {
    if (m_kind == kArray) return m_elements;
    thread_local std::vector<JsonValue> scratch;
    scratch.clear();
    return scratch;
}

const std::vector<JsonValue::Member>& JsonValue::Members() const {
    static const std::vector<Member> kNone;
    return m_kind == kObject ? m_members : kNone;
}

std::vector<JsonValue::Member>& JsonValue::Members() {
    if (m_kind == kObject) return m_members;
    thread_local std::vector<Member> scratch;
    scratch.clear();
    return scratch;
}

namespace {

// Set and Push on a value of another kind keep its kind; the caller still gets
// a valid reference, to a value nothing keeps.
JsonValue& Discarded(JsonValue value) {
    thread_local JsonValue sink;
    sink = std::move(value);
    return sink;
}

}  // namespace

JsonValue& JsonValue::Set(std::wstring_view key, JsonValue value) {
    if (m_kind == kNull) BecomeObject();
    if (m_kind != kObject) return Discarded(std::move(value));
    for (auto& m : m_members) {
        if (m.first == key) {
            m.second = std::move(value);
            return m.second;
        }
    }
    m_members.emplace_back(std::wstring(key), std::move(value));
    return m_members.back().second;
}

JsonValue& JsonValue::Push(JsonValue value) {
    if (m_kind == kNull) BecomeArray();
    if (m_kind != kArray) return Discarded(std::move(value));
    m_elements.push_back(std::move(value));
    return m_elements.back();
}

bool JsonValue::Remove(std::wstring_view key) {
    if (m_kind != kObject) return false;
    for (auto it = m_members.begin(); it != m_members.end(); ++it) {
        if (it->first == key) {
            m_members.erase(it);
            return true;
        }
    }
    return false;
}

const JsonValue* JsonValue::Find(std::wstring_view key) const {
    if (m_kind != kObject) return nullptr;
    for (const auto& m : m_members) {
        if (m.first == key) return &m.second;
    }
    return nullptr;
}

JsonValue* JsonValue::Find(std::wstring_view key) {
    return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->Find(key));
}

bool JsonValue::GetBool(std::wstring_view key, bool def) const {
    const JsonValue* v = Find(key);
    return v && v->IsBool() ? v->m_bool : def;
}

int JsonValue::GetInt(std::wstring_view key, int def) const {
    const JsonValue* v = Find(key);
    if (!v || !v->IsNumber()) return def;
    const double d = v->m_number;
    // Written so that NaN fails the test too; truncation keeps (-2^31-1, 2^31).
    if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int>(d);
    return INT_MIN;
}

long long JsonValue::GetInt64(std::wstring_view key, long long def) const {
    const JsonValue* v = Find(key);
    long long out = 0;
    if (!v || !v->IsNumber() || !DoubleToInt64(v->m_number, out)) return def;
    return out;
}

double JsonValue::GetNumber(std::wstring_view key, double def) const {
    const JsonValue* v = Find(key);
    return v && v->IsNumber() ? v->m_number : def;
}

std::wstring JsonValue::GetString(std::wstring_view key, const std::wstring& def) const {
    const JsonValue* v = Find(key);
    return v && v->IsString() ? v->m_string : def;
}

std::wstring JsonValue::ToString(bool pretty) const {
    std::wstring out(JsonWriter::Length<wchar_t>(*this, pretty, 0), L'\0');
    JsonWriter::Put(out.data(), *this, pretty, 0);
    return out;
}

std::string JsonValue::ToUtf8(bool pretty) const {
    std::string out(JsonWriter::Length<char>(*this, pretty, 0), '\0');
    JsonWriter::Put(out.data(), *this, pretty, 0);
    return out;
}

bool DoubleToInt64(double d, long long& out) {
    // 2^63 is exact as a double; the comparisons are false for NaN.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
        out = static_cast<long long>(d);
        return true;
    }
    return false;
}

namespace {

// Powers of ten that are exact as doubles.
constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

using KeyIndex = std::unordered_map<std::wstring, size_t>;

namespace {

// The unit of a text as a number: bytes of UTF-8 are read unsigned.
unsigned CodeOf(wchar_t c) { return static_cast<unsigned>(c); }
unsigned CodeOf(char c) { return static_cast<unsigned char>(c); }

// The first byte from p on that is a quotation mark, a backslash or below 32;
// end when there is none. The bytes of a multi-byte sequence are all above 127.
const char* FindSpecial(const char* p, const char* end) {
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
        hit = _mm_or_si128(
            hit, _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xE0))), _mm_setzero_si128()));
        if (const int mask = _mm_movemask_epi8(hit)) return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; p < end; ++p) {
        const unsigned c = CodeOf(*p);
        if (c == '"' || c == '\\' || c < 32) return p;
    }
    return end;
}

}  // namespace

// One reader for UTF-16 text and for UTF-8 bytes, which it decodes as it
// reads their strings: well-formed UTF-8 only, anything else fails.
template <class Unit>
class JsonReader {
public:
    static constexpr bool kUtf8 = sizeof(Unit) == 1;

    JsonReader(const Unit* text, size_t size) : m_begin(text), m_p(text), m_end(text + size) {
        m_values.reserve(64);
        m_keys.reserve(64);
    }

    bool ParseDocument(JsonValue& result) {
        if (!ParseValue(0)) return false;
        SkipSpace();
        if (m_p != m_end) return Fail(L"Zusaetzliche Zeichen nach dem Wert");
        result = std::move(m_values.back());
        return true;
    }

    const std::wstring& Error() const { return m_error; }

private:
    void SkipSpace() {
        while (m_p < m_end && IsJsonSpace(static_cast<wchar_t>(CodeOf(*m_p))))
            ++m_p;
    }

    bool At(unsigned c) const { return m_p < m_end && CodeOf(*m_p) == c; }

    // A run of a string without escapes, appended as it is or decoded.
    static bool AppendRun(std::wstring& out, const Unit* run, size_t n) {
        if constexpr (kUtf8) {
            // The runs between escapes (the parts of a path) are short and
            // mostly ASCII: widened here, the rest decoded.
            size_t ascii = 0;
            while (ascii < n && CodeOf(run[ascii]) < 0x80)
                ++ascii;
            const size_t at = out.size();
            out.resize(at + ascii);
            for (size_t i = 0; i < ascii; ++i)
                out[at + i] = static_cast<wchar_t>(run[i]);
            return ascii == n || AppendUtf8ToWide(std::string_view(run + ascii, n - ascii), out);
        } else {
            out.append(run, n);
            return true;
        }
    }

    bool Fail(const wchar_t* message) {
        if (m_error.empty()) {
            m_error = message;
            m_error += L" (Position ";
            m_error += std::to_wstring(m_p - m_begin);
            m_error += L")";
        }
        return false;
    }

    bool StartsWith(const wchar_t* literal, size_t n) const {
        if (static_cast<size_t>(m_end - m_p) < n) return false;
        for (size_t i = 0; i < n; ++i) {
            if (CodeOf(m_p[i]) != static_cast<unsigned>(literal[i])) return false;
        }
        return true;
    }

    void PushBool(bool b) {
        JsonValue& v = m_values.emplace_back();
        v.m_kind = JsonValue::kBool;
        v.m_bool = b;
    }

    // On success exactly one value more is on the stack.
    bool ParseValue(int depth) {
        if (depth > kMaxDepth) return Fail(L"Verschachtelung zu tief");
        SkipSpace();
        if (m_p == m_end) return Fail(L"Unerwartetes Ende");
        const wchar_t c = static_cast<wchar_t>(CodeOf(*m_p));
        if (c == L'{') return ParseObject(depth);
        if (c == L'[') return ParseArray(depth);
        if (c == L'"') {
            JsonValue& v = m_values.emplace_back();
            v.BecomeString();
            return ParseString(v.m_string);
        }
        if (c == L't' && StartsWith(L"true", 4)) {
            m_p += 4;
            PushBool(true);
            return true;
        }
        if (c == L'f' && StartsWith(L"false", 5)) {
            m_p += 5;
            PushBool(false);
            return true;
        }
        if (c == L'n' && StartsWith(L"null", 4)) {
            m_p += 4;
            m_values.emplace_back();
            return true;
        }
        if (c != L'-' && !IsDigit(c)) return Fail(L"Unerwartetes Zeichen");
        return ParseNumber();
    }

    // Members are gathered on the stacks and moved into a list of their final
    // size when the object closes.
    bool ParseObject(int depth) {
        ++m_p;
        SkipSpace();
        if (At(L'}')) {
            ++m_p;
            m_values.push_back(JsonValue::MakeObject());
            return true;
        }
        const size_t valueBase = m_values.size();
        const size_t keyBase = m_keys.size();
        const size_t decodedBase = m_decodedKeys.size();
        // Only long objects build one.
        std::unique_ptr<KeyIndex> index;
        for (;;) {
            SkipSpace();
            if (!At(L'"')) return Fail(L"Schluessel erwartet");
            if (!ParseKey()) return false;
            SkipSpace();
            if (!At(L':')) return Fail(L"':' erwartet");
            ++m_p;
            const size_t earlier = EarlierKey(keyBase, index);
            if (!ParseValue(depth + 1)) return false;
            if (earlier != kNone) {
                // Same effect as JsonValue::Set: a repeated key replaces the
                // earlier value in place.
                m_values[valueBase + earlier] = std::move(m_values.back());
                m_values.pop_back();
                m_keys.pop_back();
            }
            SkipSpace();
            if (At(L',')) {
                ++m_p;
                continue;
            }
            if (At(L'}')) {
                ++m_p;
                break;
            }
            return Fail(L"',' oder '}' erwartet");
        }
        JsonValue obj = JsonValue::MakeObject();
        const size_t n = m_keys.size() - keyBase;
        obj.m_members.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const std::wstring_view key = KeyAt(keyBase + i);
            obj.m_members.emplace_back(std::piecewise_construct, std::forward_as_tuple(key.data(), key.size()),
                                       std::forward_as_tuple(std::move(m_values[valueBase + i])));
        }
        m_keys.resize(keyBase);
        m_decodedKeys.resize(decodedBase);
        m_values.resize(valueBase);
        m_values.push_back(std::move(obj));
        return true;
    }

    static constexpr size_t kNone = static_cast<size_t>(-1);

    // A key of an open object: a piece of the text, or of the decoded keys
    // when it holds escapes. Offsets stay valid while both grow.
    struct KeyText {
        size_t offset;
        size_t length;
        bool decoded;
    };

    std::wstring_view KeyAt(size_t i) const {
        const KeyText& k = m_keys[i];
        if constexpr (kUtf8) {
            return {m_decodedKeys.data() + k.offset, k.length};
        } else {
            return {(k.decoded ? m_decodedKeys.data() : m_begin) + k.offset, k.length};
        }
    }

    // The position is at the opening quotation mark; the key goes on the stack.
    // Keys of UTF-16 text without escapes stay pieces of the text; those of
    // UTF-8 are decoded beside the others.
    bool ParseKey() {
        const Unit* start = m_p + 1;
        const Unit* close = FindSpecial<false>(start, m_end);
        if (close < m_end && CodeOf(*close) == L'"') {
            if constexpr (kUtf8) {
                const size_t offset = m_decodedKeys.size();
                if (!AppendUtf8ToWide(std::string_view(start, static_cast<size_t>(close - start)), m_decodedKeys))
                    return Fail(L"Ungueltiges UTF-8");
                m_keys.push_back({offset, m_decodedKeys.size() - offset, true});
            } else {
                m_keys.push_back({static_cast<size_t>(start - m_begin), static_cast<size_t>(close - start), false});
            }
            m_p = close + 1;
            return true;
        }
        std::wstring key;
        if (!ParseString(key)) return false;
        m_keys.push_back({m_decodedKeys.size(), key.size(), true});
        m_decodedKeys += key;
        return true;
    }

    // The index of an earlier member with the key just read (the top of the
    // key stack), or kNone. Long objects get a key index, so a document with
    // one huge object does not cost a scan of all earlier keys per member.
    size_t EarlierKey(size_t keyBase, std::unique_ptr<KeyIndex>& index) {
        const size_t count = m_keys.size() - 1 - keyBase;
        const std::wstring_view key = KeyAt(m_keys.size() - 1);
        if (count < kIndexedMemberCount) {
            for (size_t i = 0; i < count; ++i) {
                if (SameKey(KeyAt(keyBase + i), key)) return i;
            }
            if (count + 1 == kIndexedMemberCount) {
                index = std::make_unique<KeyIndex>();
                for (size_t i = 0; i <= count; ++i)
                    index->emplace(KeyAt(keyBase + i), i);
            }
            return kNone;
        }
        auto [it, inserted] = index->emplace(key, count);
        return inserted ? kNone : it->second;
    }

    // Inline: most keys of an object differ in length or in their first units.
    static bool SameKey(std::wstring_view a, std::wstring_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }

    bool ParseArray(int depth) {
        ++m_p;
        SkipSpace();
        if (At(L']')) {
            ++m_p;
            m_values.push_back(JsonValue::MakeArray());
            return true;
        }
        const size_t base = m_values.size();
        for (;;) {
            if (!ParseValue(depth + 1)) return false;
            SkipSpace();
            if (At(L',')) {
                ++m_p;
                continue;
            }
            if (At(L']')) {
                ++m_p;
                break;
            }
            return Fail(L"',' oder ']' erwartet");
        }
        JsonValue arr = JsonValue::MakeArray();
        arr.m_elements.assign(std::make_move_iterator(m_values.begin() + static_cast<ptrdiff_t>(base)),
                              std::make_move_iterator(m_values.end()));
        m_values.resize(base);
        m_values.push_back(std::move(arr));
        return true;
    }

    // The run is [-] then every digit, '.', 'e', 'E', '+', '-'; it must convert
    // completely, as the C library's decimal conversion would take it.
    bool ParseNumber() {
        const Unit* start = m_p;
        if (At(L'-')) ++m_p;
        while (m_p < m_end && IsNumberRunChar(static_cast<wchar_t>(CodeOf(*m_p))))
            ++m_p;
        double d = 0.0;
        if (!FastNumber(start, m_p, d) && !SlowNumber(start, m_p, d)) return Fail(L"Ungueltige Zahl");
        JsonValue& v = m_values.emplace_back();
        v.m_kind = JsonValue::kNumber;
        v.m_number = d;
        return true;
    }

    // Numbers whose decimal digits fit 15 and whose power of ten is at most 22
    // convert exactly with one multiplication or division (both operands are
    // exact doubles, so the one rounding is the correct one). Anything else,
    // including every malformed run, goes the slow way.
    // Every unit of a number run is ASCII.
    static bool FastNumber(const Unit* p, const Unit* end, double& out) {
        const bool negative = *p == '-';
        if (negative) ++p;
        uint64_t mantissa = 0;
        int digits = 0;
        int scale = 0;
        bool any = false;
        for (; p < end && IsDigit(*p); ++p) {
            any = true;
            if (mantissa == 0 && *p == '0') continue;
            if (++digits > 15) return false;
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
        }
        if (p < end && *p == '.') {
            for (++p; p < end && IsDigit(*p); ++p) {
                any = true;
                --scale;
                if (mantissa == 0 && *p == '0') continue;
                if (++digits > 15) return false;
                mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
            }
        }
        if (!any) return false;
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            bool expNegative = false;
            if (p < end && (*p == '+' || *p == '-')) expNegative = *p++ == '-';
            if (p == end || !IsDigit(*p)) return false;
            int exponent = 0;
            for (; p < end && IsDigit(*p); ++p) {
                if (exponent > 10000) return false;
                exponent = exponent * 10 + (*p - '0');
            }
            scale += expNegative ? -exponent : exponent;
        }
        if (p != end) return false;
        double d = static_cast<double>(mantissa);
        if (mantissa != 0) {
            if (scale < -22 || scale > 22) return false;
            d = scale < 0 ? d / kExactPow10[-scale] : d * kExactPow10[scale];
        }
        out = negative ? -d : d;
        return true;
    }

    // from_chars is locale-independent, correctly rounded, and accepts what
    // the C library's strtod accepts for such a run ("1.", "-.5", "007").
    static bool SlowNumber(const Unit* start, const Unit* end, double& out) {
        // Most runs fit the buffer on the stack; a run is ASCII by construction.
        char small[64];
        std::string large;
        const size_t n = static_cast<size_t>(end - start);
        char* run = small;
        if (n > sizeof(small)) {
            large.resize(n);
            run = large.data();
        }
        for (size_t i = 0; i < n; ++i)
            run[i] = static_cast<char>(start[i]);
        const auto r = std::from_chars(run, run + n, out);
        if (r.ptr != run + n) return false;
        if (r.ec == std::errc::result_out_of_range) {
            out = OutOfRangeValue(std::string_view(run, n));
        } else if (r.ec != std::errc()) {
            return false;
        }
        return true;
    }

    // The position is at the opening quotation mark. A string without escapes
    // is copied in one piece; one with escapes is gathered in a buffer that
    // keeps its room from string to string, then copied once.
    bool ParseString(std::wstring& out) {
        ++m_p;
        const Unit* run = m_p;
        m_p = FindSpecial<false>(m_p, m_end);
        if (At(L'"')) {
            out.clear();
            if (!AppendRun(out, run, static_cast<size_t>(m_p - run))) return Fail(L"Ungueltiges UTF-8");
            ++m_p;
            return true;
        }
        std::wstring& buf = m_scratch;
        buf.clear();
        for (;;) {
            if (m_p == m_end) return Fail(L"Zeichenkette nicht beendet");
            if (!AppendRun(buf, run, static_cast<size_t>(m_p - run))) return Fail(L"Ungueltiges UTF-8");
            const wchar_t c = static_cast<wchar_t>(CodeOf(*m_p++));
            if (c == L'"') {
                out.assign(buf);
                return true;
            }
            if (c < 32) return Fail(L"Steuerzeichen in Zeichenkette");
            if (m_p == m_end) return Fail(L"Zeichenkette nicht beendet");
            const wchar_t e = static_cast<wchar_t>(CodeOf(*m_p++));
            switch (e) {
                case L'"':
                    buf.push_back(L'"');
                    break;
                case L'/':
                    buf.push_back(L'/');
                    break;
                case L'\\':
                    buf.push_back(L'\\');
                    break;
                case L'b':
                    buf.push_back(L'\b');
                    break;
                case L'f':
                    buf.push_back(L'\f');
                    break;
                case L'n':
                    buf.push_back(L'\n');
                    break;
                case L'r':
                    buf.push_back(L'\r');
                    break;
                case L't':
                    buf.push_back(L'\t');
                    break;
                case L'u': {
                    if (m_end - m_p < 4) return Fail(L"Ungueltige \\u-Sequenz");
                    unsigned unit = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int h = HexDigitValue(static_cast<wchar_t>(CodeOf(*m_p++)));
                        if (h < 0) return Fail(L"Ungueltige \\u-Sequenz");
                        unit = unit * 16 + static_cast<unsigned>(h);
                    }
                    // Appended as is: surrogate pairs come out paired, lone halves stay lone.
                    buf.push_back(static_cast<wchar_t>(unit));
                    break;
                }
                default:
                    return Fail(L"Ungueltige Escape-Sequenz");
            }
            run = m_p;
            m_p = FindSpecial<false>(m_p, m_end);
        }
    }

    // Both forms' units stop at the same specials.
    template <bool kSurrogates>
    static const Unit* FindSpecial(const Unit* p, const Unit* end) {
        if constexpr (kUtf8) {
            return korv::FindSpecial(p, end);
        } else {
            return korv::FindSpecial<kSurrogates>(p, end);
        }
    }

    const Unit* m_begin;
    const Unit* m_p;
    const Unit* m_end;
    // Values and keys of the containers still open, innermost last.
    std::vector<JsonValue> m_values;
    std::vector<KeyText> m_keys;
    std::wstring m_decodedKeys;
    std::wstring m_scratch;
    std::wstring m_error;
};

bool JsonParse(const std::wstring& text, JsonValue& value, std::wstring* error) {
    JsonReader<wchar_t> parser(text.data(), text.size());
    JsonValue result;
    if (!parser.ParseDocument(result)) {
        if (error) *error = parser.Error();
        return false;
    }
    value = std::move(result);
    return true;
}

bool JsonParseUtf8(std::string_view bytes, JsonValue& value) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    JsonReader<char> parser(bytes.data(), bytes.size());
    JsonValue result;
    if (!parser.ParseDocument(result)) return false;
    value = std::move(result);
    return true;
}

}  // namespace korv
