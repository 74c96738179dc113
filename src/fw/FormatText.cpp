/*
 * Expands a format string against a list of typed arguments. FormatText copies plain characters
 * and tries ParseSpec on what follows a percent sign; a recognised placeholder takes the next
 * argument and goes by its conversion letter to EmitText, EmitInteger or EmitFloat. These prepare
 * the sign and the body separately, and Emit joins them with the padding. When ParseSpec refuses,
 * a number not starting with 0 selects an argument by position, and otherwise the percent sign is
 * copied as it stands.
 */
#include "fw/FormatText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace fw {

namespace {

// Keeps a hostile width such as "%999999999d" from asking for gigabytes.
constexpr int kMaxWidth = 1024;

// A precision of -1 means none was given, which differs from 0: %.0f asks for no decimals, %f for
// six.
struct Spec {
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    int width = 0;
    int precision = -1;
    wchar_t conversion = 0;
};

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

int ReadNumber(const wchar_t*& p) {
    int value = 0;
    while (IsDigit(*p)) {
        // The check comes before the multiplication, so value stays at 1023 * 10 + 9 or less and
        // cannot overflow. Further digits are still consumed: 999999999 stops growing at 9999 and
        // returns 1024.
        if (value < kMaxWidth) value = value * 10 + (*p - L'0');
        ++p;
    }
    return value < kMaxWidth ? value : kMaxWidth;
}

// The longer modifiers are tried first; taking a single l from lld would leave the second one
// where ParseSpec expects the conversion.
void SkipLength(const wchar_t*& p) {
    if ((p[0] == L'I' && p[1] == L'6' && p[2] == L'4') || (p[0] == L'I' && p[1] == L'3' && p[2] == L'2')) {
        p += 3;
        return;
    }
    if ((p[0] == L'l' && p[1] == L'l') || (p[0] == L'h' && p[1] == L'h')) {
        p += 2;
        return;
    }
    if (*p == L'l' || *p == L'h' || *p == L'L' || *p == L'z' || *p == L'j' || *p == L't') ++p;
}

// Reads a printf placeholder after its "%"; false when it is none we know.
bool ParseSpec(const wchar_t* p, Spec& spec, const wchar_t*& end) {
    for (;; ++p) {
        if (*p == L'-')
            spec.left = true;
        else if (*p == L'0')
            spec.zero = true;
        else if (*p == L'+')
            spec.plus = true;
        else if (*p == L' ')
            spec.space = true;
        else
            break;
    }
    spec.width = ReadNumber(p);
    if (*p == L'.') {
        ++p;
        spec.precision = ReadNumber(p);
    }
    SkipLength(p);
    switch (*p) {
        case L'u':
            // As in printf, an unsigned conversion has no sign to force.
            spec.plus = spec.space = false;
            [[fallthrough]];
        case L'd':
        case L'i':
        case L'f':
        case L'F':
        case L's':
            spec.conversion = *p;
            end = p + 1;
            return true;
        default:
            return false;
    }
}

std::wstring Ascii(const char* first, const char* last) { return std::wstring(first, last); }

std::wstring Digits(uint64_t magnitude) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof(buf), magnitude);
    return Ascii(buf, r.ptr);
}

std::wstring Shortest(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof(buf), value);
    return r.ec == std::errc() ? Ascii(buf, r.ptr) : std::wstring();
}

// |value| in fixed notation; the sign is the caller's.
std::wstring Fixed(double value, int precision) {
    if (std::isnan(value)) return L"nan";
    if (std::isinf(value)) return L"inf";
    // The largest double has 309 digits before the point; 308 + 8 + precision leaves room for
    // them, the point and the decimals.
    std::string buf(static_cast<size_t>(std::numeric_limits<double>::max_exponent10) + 8 + precision, '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value), std::chars_format::fixed, precision);
    return r.ec == std::errc() ? Ascii(buf.data(), r.ptr) : std::wstring();
}

std::wstring Natural(const FmtArg& arg) {
    switch (arg.GetKind()) {
        case FmtArg::Kind::kText:
            return std::wstring(arg.Text());
        case FmtArg::Kind::kSigned:
            // Negating as unsigned also works for the smallest int64_t, whose magnitude
            // 9223372036854775808 does not fit the signed type.
            return arg.Signed() < 0 ? L"-" + Digits(0 - static_cast<uint64_t>(arg.Signed())) : Digits(arg.Signed());
        case FmtArg::Kind::kUnsigned:
            return Digits(arg.Unsigned());
        case FmtArg::Kind::kFloat:
            return Shortest(arg.Float());
    }
    return std::wstring();
}

// Zeros go between sign and digits, spaces outside both: -5 gives -0005 for %05d and three spaces
// before -5 for %5d. The left flag wins over zero padding.
void Emit(std::wstring& out, const Spec& spec, std::wstring_view sign, std::wstring_view body, bool zeroPad) {
    const size_t length = sign.size() + body.size();
    const size_t pad = static_cast<size_t>(spec.width) > length ? spec.width - length : 0;
    if (spec.left) {
        out += sign;
        out += body;
        out.append(pad, L' ');
    } else if (zeroPad) {
        out += sign;
        out.append(pad, L'0');
        out += body;
    } else {
        out.append(pad, L' ');
        out += sign;
        out += body;
    }
}

std::wstring_view SignOf(bool negative, const Spec& spec) {
    if (negative) return L"-";
    if (spec.plus) return L"+";
    if (spec.space) return L" ";
    return L"";
}

void EmitText(std::wstring& out, const Spec& spec, std::wstring_view text) {
    if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision)) text = text.substr(0, spec.precision);
    Emit(out, spec, L"", text, false);
}

void EmitInteger(std::wstring& out, const Spec& spec, const FmtArg& arg) {
    bool negative = false;
    uint64_t magnitude = 0;
    switch (arg.GetKind()) {
        case FmtArg::Kind::kText:
            EmitText(out, spec, arg.Text());
            return;
        case FmtArg::Kind::kSigned:
            negative = arg.Signed() < 0;
            magnitude = negative ? 0 - static_cast<uint64_t>(arg.Signed()) : arg.Signed();
            break;
        case FmtArg::Kind::kUnsigned:
            magnitude = arg.Unsigned();
            break;
        case FmtArg::Kind::kFloat: {
            // Cut towards zero, saturated: a plain cast of an out-of-range double is undefined.
            const double v = std::trunc(arg.Float());
            // NaN prints as 0. -0.5 is cut to -0.0, which is not below 0, so it gets no minus
            // sign.
            if (std::isnan(v)) break;
            negative = v < 0;
            const double a = std::fabs(v);
            magnitude = a >= 18446744073709551616.0 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(a);
            break;
        }
    }
    // As in printf, zero with precision 0 has no digits. A larger precision is a minimum digit
    // count, so 7 under %.3d gives 007, and any precision turns the zero flag off.
    std::wstring digits = (spec.precision == 0 && magnitude == 0) ? std::wstring() : Digits(magnitude);
    if (spec.precision > 0 && digits.size() < static_cast<size_t>(spec.precision))
        digits.insert(0, spec.precision - digits.size(), L'0');
    Emit(out, spec, SignOf(negative, spec), digits, spec.zero && spec.precision < 0);
}

void EmitFloat(std::wstring& out, const Spec& spec, const FmtArg& arg) {
    double value = 0;
    switch (arg.GetKind()) {
        case FmtArg::Kind::kText:
            EmitText(out, spec, arg.Text());
            return;
        case FmtArg::Kind::kSigned:
            value = static_cast<double>(arg.Signed());
            break;
        case FmtArg::Kind::kUnsigned:
            value = static_cast<double>(arg.Unsigned());
            break;
        case FmtArg::Kind::kFloat:
            value = arg.Float();
            break;
    }
    std::wstring body = Fixed(value, spec.precision >= 0 ? spec.precision : 6);
    const bool finite = std::isfinite(value);
    if (!finite && spec.conversion == L'F')
        for (wchar_t& c : body)
            c = static_cast<wchar_t>(c - L'a' + L'A');
    // signbit also sees the sign of a small negative value that rounds to zero: -0.04 under %.1f
    // gives -0.0. Infinity and NaN are padded with spaces.
    Emit(out, spec, SignOf(std::signbit(value) && !std::isnan(value), spec), body, spec.zero && finite);
}

}  // namespace

std::wstring FormatText(const wchar_t* format, std::initializer_list<FmtArg> args) {
    std::wstring out;
    if (!format) return out;
    const FmtArg* next = args.begin();
    const wchar_t* p = format;
    while (*p) {
        if (*p != L'%') {
            out += *p++;
            continue;
        }
        ++p;
        if (*p == L'%') {
            out += L'%';
            ++p;
            continue;
        }
        Spec spec;
        const wchar_t* end = nullptr;
        // Tried before the position form, so %1d is a width of 1, while in "%1 of" the blank after
        // the width is no conversion and %1 picks the first argument.
        if (ParseSpec(p, spec, end)) {
            p = end;
            if (next == args.end()) continue;
            const FmtArg& arg = *next++;
            if (spec.conversion == L's')
                EmitText(out, spec, Natural(arg));
            else if (spec.conversion == L'f' || spec.conversion == L'F')
                EmitFloat(out, spec, arg);
            else
                EmitInteger(out, spec, arg);
        } else if (IsDigit(*p) && *p != L'0') {
            // The first digit is not 0, so the number is at least 1 and the subtraction cannot
            // wrap.
            const size_t index = static_cast<size_t>(ReadNumber(p)) - 1;
            if (index < args.size()) out += Natural(args.begin()[index]);
        } else {
            out += L'%';
        }
    }
    return out;
}

}  // namespace fw
