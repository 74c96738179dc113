// Fills the printf-style placeholders of UI texts. The arguments carry their
// own type, so a placeholder never reads memory it was not given:
//
//   FormatText(Tr(221), {label})                     "Undo: %s"
//   FormatText(L"%s free of %s (%d %% used)", {a, b, 42})
//
// Placeholders: %s, %d, %i, %u and %f/%F with the flags "-", "0", "+" and " ",
// a width and a precision (%02d, %3d, %.1f, %.0f, %.3s); length modifiers
// (h, l, ll, I64, z, j, t, L) are accepted and ignored. %% is a percent sign.
// %1 to %99 insert an argument by position (%1 is the first) in its natural
// form without moving the sequence of the others.
//
// An argument of another kind than its placeholder is converted: a number
// for %s appears in its shortest decimal form, an integer for %f as a
// floating value, a floating value for %d cut towards zero, a text for any
// placeholder as the text; %u shows a negative argument with its sign. A
// missing argument inserts nothing; extra ones are ignored. Anything after "%"
// that is not a placeholder is copied as it stands ("% of" stays "% of").
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace fw {

class FmtArg {
public:
    enum class Kind { kText, kSigned, kUnsigned, kFloat };

    // Texts are viewed, not copied: an argument lives for the call only.
    FmtArg(const wchar_t* text) : m_kind(Kind::kText), m_text(text ? text : L"") {}
    FmtArg(const std::wstring& text) : m_kind(Kind::kText), m_text(text) {}
    FmtArg(std::wstring_view text) : m_kind(Kind::kText), m_text(text) {}
    template <std::signed_integral I>
    FmtArg(I value) : m_kind(Kind::kSigned), m_signed(value) {}
    template <std::unsigned_integral I>
    FmtArg(I value) : m_kind(Kind::kUnsigned), m_unsigned(value) {}
    FmtArg(double value) : m_kind(Kind::kFloat), m_float(value) {}

    Kind GetKind() const { return m_kind; }
    std::wstring_view Text() const { return m_text; }
    int64_t Signed() const { return m_signed; }
    uint64_t Unsigned() const { return m_unsigned; }
    double Float() const { return m_float; }

private:
    Kind m_kind;
    std::wstring_view m_text;
    int64_t m_signed = 0;
    uint64_t m_unsigned = 0;
    double m_float = 0;
};

std::wstring FormatText(const wchar_t* format, std::initializer_list<FmtArg> args);

}  // namespace fw
