/*
 * Pins down the JSON value type with its reader and writer: exact output text, error messages with
 * positions, number conversion, nesting limits and the rules for changing values. Most reader
 * tests go through Parsed or ParseError, which check acceptance or refusal and hand on the value
 * or the message. Many tests send a value through the writer and back through the reader, and
 * compare the compact text, because that covers kinds, order and content at once. The UTF-8 reader
 * and writer are held to the results of the UTF-16 ones.
 */
#include "core/Json.h"

#include "core/FileUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <limits>
#include <string>

using korv::JsonParse;
using korv::JsonValue;

namespace {

// JSON has no spelling for infinity or NaN. Here they serve as input for the writer and the
// getters, and infinity is also what the reader gives for numbers that are too large.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// EXPECT is used since ASSERT cannot return from a function with a result. After a refused text
// the caller therefore goes on with a null value, and its own checks fail as well.
JsonValue Parsed(const std::wstring& text) {
    JsonValue v;
    std::wstring error;
    EXPECT_TRUE(JsonParse(text, v, &error)) << text << L" -> " << error;
    return v;
}

// The counterpart of Parsed: the text must be refused, and the message goes back to the caller for
// comparison.
std::wstring ParseError(const std::wstring& text) {
    JsonValue v;
    std::wstring error;
    EXPECT_FALSE(JsonParse(text, v, &error)) << text;
    return error;
}

// Nested(2, L"1") gives [[1]]. The outermost bracket is at position 0, so the bracket of level n
// stands at position n - 1.
std::wstring Nested(int levels, const std::wstring& inner = L"") {
    return std::wstring(levels, L'[') + inner + std::wstring(levels, L']');
}

}  // namespace

TEST(JsonWriter, NumberForms) {
    struct Case {
        double value;
        const wchar_t* text;
    };
    // Whole numbers below 1e15 in size are written as plain digits. The rest get 17 significant
    // digits, enough to read the same double back, which is why 0.1 looks so long. %.17g changes
    // to an exponent from 1e17 on. Negative zero loses its sign here, although the reader keeps
    // it.
    const Case cases[] = {
        {3, L"3"},
        {-0.0, L"0"},
        {2.5, L"2.5"},
        {0.1, L"0.10000000000000001"},
        {-7, L"-7"},
        {999999999999999.0, L"999999999999999"},
        {-999999999999999.0, L"-999999999999999"},
        // From 1e15 on the "%.17g" form applies, which writes 1e15 in full.
        {1e15, L"1000000000000000"},
        {1e17, L"1e+17"},
        {300000000000000.5, L"300000000000000.5"},
        {1e300, L"1.0000000000000001e+300"},
        {5e-324, L"4.9406564584124654e-324"},
        {1e-5, L"1.0000000000000001e-05"},
        // Not finite: no JSON form, so null keeps the document readable.
        {kInf, L"null"},
        {-kInf, L"null"},
        {kNaN, L"null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonValue::MakeNumber(c.value).ToString(), c.text) << c.value;
    }
}

TEST(JsonWriter, StringEscapes) {
    std::wstring s = L"q\" b\\ \b\f\n\r\t";
    // Added as a single character, because a NUL inside a literal would end the string when it is
    // converted to std::wstring.
    s += L'\0';
    s += L"\x01\x1f/\x7f\u00e4\u20ac";
    s += static_cast<wchar_t>(0xD800);  // unpaired surrogate
    const std::wstring expected =
        std::wstring(L"\"q\\\" b\\\\ \\b\\f\\n\\r\\t\\u0000\\u0001\\u001f/\x7f\u00e4\u20ac") + L"\\ud800\"";
    EXPECT_EQ(JsonValue::MakeString(s).ToString(), expected);
    EXPECT_EQ(JsonValue::MakeString(L"").ToString(), L"\"\"");
}

TEST(JsonWriter, CompactAndPrettyForms) {
    JsonValue v;
    v.Set(L"a", JsonValue::MakeNumber(1));
    // Set returns the stored value, so the list can be filled in place. The reference is not used
    // again once v gets its next member.
    JsonValue& list = v.Set(L"list", JsonValue::MakeArray());
    list.Push(JsonValue::MakeBool(true));
    list.Push(JsonValue());
    // Push returns the new element in the same way, so the member lands in the object inside the
    // list.
    list.Push(JsonValue::MakeObject()).Set(L"k", JsonValue::MakeString(L"x"));
    v.Set(L"empty", JsonValue::MakeObject());
    v.Set(L"none", JsonValue::MakeArray());

    EXPECT_EQ(v.ToString(), L"{\"a\":1,\"list\":[true,null,{\"k\":\"x\"}],\"empty\":{},\"none\":[]}");
    // Pretty output indents by two spaces per level, keeps empty containers closed on one line and
    // ends without a line break.
    EXPECT_EQ(v.ToString(true),
              L"{\n"
              L"  \"a\": 1,\n"
              L"  \"list\": [\n"
              L"    true,\n"
              L"    null,\n"
              L"    {\n"
              L"      \"k\": \"x\"\n"
              L"    }\n"
              L"  ],\n"
              L"  \"empty\": {},\n"
              L"  \"none\": []\n"
              L"}");

    JsonValue onlyEmpty;
    onlyEmpty.Set(L"a", JsonValue::MakeArray());
    EXPECT_EQ(onlyEmpty.ToString(true), L"{\n  \"a\": []\n}");
    EXPECT_EQ(JsonValue().ToString(true), L"null");
    EXPECT_EQ(JsonValue::MakeArray().ToString(true), L"[]");
}

TEST(JsonReader, WhiteSpaceAroundEveryToken) {
    // Space, tab, carriage return and line feed are the white space of JSON. A form feed is not,
    // as the error cases below show.
    const JsonValue v = Parsed(L" \t\r\n{ \"k\" :\n[ 1 ,\t2.5 , \"x\" ] } \r\n");
    EXPECT_EQ(v.ToString(), L"{\"k\":[1,2.5,\"x\"]}");
}

TEST(JsonReader, ErrorsAndPositions) {
    struct Case {
        const wchar_t* text;
        const wchar_t* error;
    };
    const Case cases[] = {
        {L"", L"Unerwartetes Ende (Position 0)"},
        {L"  ", L"Unerwartetes Ende (Position 2)"},
        {L"[1,", L"Unerwartetes Ende (Position 3)"},
        {L"{\"a\":1,}", L"Schluessel erwartet (Position 7)"},
        {L"{", L"Schluessel erwartet (Position 1)"},
        {L"{1:2}", L"Schluessel erwartet (Position 1)"},
        {L"{\"a\" 1}", L"':' erwartet (Position 5)"},
        {L"{\"a\"", L"':' erwartet (Position 4)"},
        {L"{\"a\":1 \"b\":2}", L"',' oder '}' erwartet (Position 7)"},
        {L"{\"a\":1", L"',' oder '}' erwartet (Position 6)"},
        {L"[1,]", L"Unerwartetes Zeichen (Position 3)"},
        {L"[1 2]", L"',' oder ']' erwartet (Position 3)"},
        {L"[1", L"',' oder ']' erwartet (Position 2)"},
        {L"+1", L"Unerwartetes Zeichen (Position 0)"},
        {L"tru", L"Unerwartetes Zeichen (Position 0)"},
        {L"True", L"Unerwartetes Zeichen (Position 0)"},
        {L"\xFEFF{}", L"Unerwartetes Zeichen (Position 0)"},
        {L"-", L"Ungueltige Zahl (Position 1)"},
        {L"[-]", L"Ungueltige Zahl (Position 2)"},
        {L"1e", L"Ungueltige Zahl (Position 2)"},
        {L"1-2", L"Ungueltige Zahl (Position 3)"},
        {L"[1.2.3]", L"Ungueltige Zahl (Position 6)"},
        {L"\"abc", L"Zeichenkette nicht beendet (Position 4)"},
        {L"\"a\\", L"Zeichenkette nicht beendet (Position 3)"},
        {L"\"a\tb\"", L"Steuerzeichen in Zeichenkette (Position 3)"},
        {L"\"\\u12\"", L"Ungueltige \\u-Sequenz (Position 3)"},
        {L"\"\\u00g4\"", L"Ungueltige \\u-Sequenz (Position 6)"},
        {L"\"\\x\"", L"Ungueltige Escape-Sequenz (Position 3)"},
        {L"1 2", L"Zusaetzliche Zeichen nach dem Wert (Position 2)"},
        {L"trueX", L"Zusaetzliche Zeichen nach dem Wert (Position 4)"},
        {L"[]\f", L"Zusaetzliche Zeichen nach dem Wert (Position 2)"},
        {L"{}}", L"Zusaetzliche Zeichen nach dem Wert (Position 2)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseError(c.text), c.error) << c.text;
    }
}

TEST(JsonReader, FailureLeavesValueUntouched) {
    JsonValue v = JsonValue::MakeString(L"kept");
    // The text breaks off after one good element, so a reader that filled the target directly
    // would already have overwritten it.
    EXPECT_FALSE(JsonParse(L"[1,", v));
    EXPECT_EQ(v.AsString(), L"kept");
    EXPECT_TRUE(JsonParse(L"[1]", v));
    EXPECT_TRUE(v.IsArray());
}

TEST(JsonValue, TakeStringMovesTheTextOut) {
    JsonValue v = JsonValue::MakeString(std::wstring(100, L'p'));
    EXPECT_EQ(v.TakeString(), std::wstring(100, L'p'));
    // Taking the text leaves an empty string and not null, so a second call is harmless.
    EXPECT_TRUE(v.IsString());
    EXPECT_EQ(v.AsString(), L"");
    EXPECT_EQ(v.TakeString(), L"");
    // Each value is copied into the loop variable, because the elements of an initializer list are
    // const and TakeString changes its object.
    for (JsonValue other : {JsonValue(), JsonValue::MakeNumber(3), JsonValue::MakeArray(), JsonValue::MakeObject()}) {
        const int kind = other.Kind();
        EXPECT_EQ(other.TakeString(), L"");
        EXPECT_EQ(other.Kind(), kind);
    }
}

TEST(JsonReader, DepthLimit) {
    EXPECT_TRUE(Parsed(Nested(65)).IsArray());
    // The outermost value has depth 0 and the deepest allowed is 64, so 65 brackets pass and the
    // 66th, at position 65, is refused. A number inside 65 brackets would have depth 65 too, hence
    // the same error.
    EXPECT_EQ(ParseError(Nested(66)), L"Verschachtelung zu tief (Position 65)");
    // At 65 containers the innermost one must be empty.
    EXPECT_EQ(ParseError(Nested(65, L"1")), L"Verschachtelung zu tief (Position 65)");

    // 64 objects around an empty one make 65 containers, so the limit is the same for objects as
    // for arrays.
    std::wstring objects;
    for (int i = 0; i < 64; ++i)
        objects += L"{\"a\":";
    objects += L"{}" + std::wstring(64, L'}');
    EXPECT_TRUE(Parsed(objects).IsObject());
}

TEST(JsonReader, NumberLeniencies) {
    struct Case {
        const wchar_t* text;
        double value;
    };
    // These go beyond strict JSON or beyond the range of double. Too large a number becomes
    // infinity, which the writer would put out as null, and too small a one becomes zero. The
    // exponent with all the nines does not fit a signed 64-bit integer, so it must be capped and
    // not wrap round to something small.
    const Case cases[] = {
        {L"007", 7},
        {L"1.", 1},
        {L"-.5", -0.5},
        {L"0.e1", 0},
        {L"1E+2", 100},
        {L"2.5e-1", 0.25},
        {L"1e400", kInf},
        {L"-1e400", -kInf},
        {L"1e-400", 0},
        {L"0.00001e99999999999999999999", kInf},
        {L"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const auto& c : cases) {
        const JsonValue v = Parsed(c.text);
        ASSERT_TRUE(v.IsNumber()) << c.text;
        EXPECT_EQ(v.Number(), c.value) << c.text;
    }
    // The sign is checked separately because -0.0 == 0.0 holds.
    EXPECT_TRUE(std::signbit(Parsed(L"-0").Number()));
    EXPECT_TRUE(std::signbit(Parsed(L"-1e-400").Number()));
}

TEST(JsonReader, StringEscapes) {
    EXPECT_EQ(Parsed(L"\"\\u00e4\\u00C4\"").AsString(), L"\u00e4\u00c4");
    EXPECT_EQ(Parsed(L"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"").AsString(), L"\"\\/\b\f\n\r\t");
    // The two escapes are two UTF-16 units that together form one character. A lone half, as in
    // the next case, is accepted and kept.
    EXPECT_EQ(Parsed(L"\"\\ud83d\\ude00\"").AsString(), L"\xD83D\xDE00");
    EXPECT_EQ(Parsed(L"\"\\udc00x\"").AsString(), std::wstring(1, static_cast<wchar_t>(0xDC00)) + L"x");

    const std::wstring nul = Parsed(L"\"a\\u0000b\"").AsString();
    // The size shows that the text was not cut off at the NUL.
    ASSERT_EQ(nul.size(), 3u);
    EXPECT_EQ(nul[1], L'\0');
    // Raw non-ASCII and DEL pass through unchanged.
    EXPECT_EQ(Parsed(L"\"\u00fc\x7f\u20ac\"").AsString(), L"\u00fc\x7f\u20ac");
}

TEST(JsonReader, RepeatedKeyReplacesInPlace) {
    // The last value wins but the key keeps its first place, so "a" holds 3 and still comes before
    // "b".
    const JsonValue v = Parsed(L"{\"a\":1,\"b\":2,\"a\":3}");
    ASSERT_EQ(v.Members().size(), 2u);
    EXPECT_EQ(v.Members()[0].first, L"a");
    EXPECT_EQ(v.Members()[0].second.Number(), 3);
    EXPECT_EQ(v.Members()[1].first, L"b");

    // Long objects are read through a key index; the rule must not change.
    std::wstring text = L"{";
    // Gives k0 to k199 with their own numbers as values, so a member's index equals its number.
    for (int i = 0; i < 200; ++i)
        text += L"\"k" + std::to_wstring(i) + L"\":" + std::to_wstring(i) + L",";
    // Two repeats and one new key: 200 members become 201, k5 and k150 keep their places, and k200
    // goes to the end.
    text += L"\"k5\":-5,\"k150\":-150,\"k200\":200}";
    const JsonValue big = Parsed(text);
    ASSERT_EQ(big.Members().size(), 201u);
    EXPECT_EQ(big.Members()[5].second.Number(), -5);
    EXPECT_EQ(big.Members()[150].second.Number(), -150);
    EXPECT_EQ(big.Members()[200].first, L"k200");
}

TEST(JsonReader, LiteralsNeedNothingAfterThem) {
    const JsonValue v = Parsed(L"[true,false,null]");
    ASSERT_EQ(v.Elements().size(), 3u);
    EXPECT_TRUE(v.Elements()[0].BoolValue());
    EXPECT_TRUE(v.Elements()[1].IsBool());
    EXPECT_FALSE(v.Elements()[1].BoolValue());
    EXPECT_TRUE(v.Elements()[2].IsNull());
    // "true" is accepted first and the x at position 5 is then missing a separator, so the
    // complaint comes from the array and not from the literal.
    EXPECT_EQ(ParseError(L"[truex]"), L"',' oder ']' erwartet (Position 5)");
}

TEST(JsonValue, ChangeOperations) {
    // A default value is null. The first Set turns it into an object, just as the first Push
    // further down turns one into an array.
    JsonValue obj;
    obj.Set(L"a", JsonValue::MakeNumber(1));
    obj.Set(L"b", JsonValue::MakeNumber(2));
    obj.Set(L"c", JsonValue::MakeNumber(3));
    EXPECT_TRUE(obj.IsObject());
    // The first Set replaces the number with a string and returns that string. The second Set is
    // then called on a string and must do nothing.
    obj.Set(L"a", JsonValue::MakeString(L"x")).Set(L"inner", JsonValue::MakeBool(true));
    EXPECT_EQ(obj.ToString(), L"{\"a\":\"x\",\"b\":2,\"c\":3}");  // a string keeps its kind
    EXPECT_TRUE(obj.Remove(L"b"));
    EXPECT_FALSE(obj.Remove(L"b"));
    // Keys are compared with regard to case, for removal as well as for the search below.
    EXPECT_FALSE(obj.Remove(L"A"));
    EXPECT_EQ(obj.ToString(), L"{\"a\":\"x\",\"c\":3}");
    EXPECT_EQ(obj.Find(L"C"), nullptr);
    ASSERT_NE(obj.Find(L"c"), nullptr);
    obj.Find(L"c")->Push(JsonValue());  // a number keeps its kind
    EXPECT_EQ(obj.Find(L"c")->Number(), 3);

    JsonValue arr;
    arr.Push(JsonValue::MakeNumber(1));
    EXPECT_TRUE(arr.IsArray());
    // Only null changes its kind on Set; an array stays as it is, and the member is dropped.
    arr.Set(L"k", JsonValue::MakeNumber(2));
    EXPECT_TRUE(arr.IsArray());
    EXPECT_EQ(arr.Find(L"k"), nullptr);
    EXPECT_FALSE(arr.Remove(L"k"));
    EXPECT_EQ(arr.ToString(), L"[1]");

    // Copies are deep.
    JsonValue copy = obj;
    // Changes the copy alone; the original must still hold 3.
    copy.Set(L"c", JsonValue::MakeNumber(9));
    EXPECT_EQ(obj.GetInt(L"c", 0), 3);
}

TEST(JsonValue, GetIntTruncatesAndRangeChecks) {
    struct Case {
        double value;
        int expected;
    };
    // The fraction is cut off before the range is checked, so 2147483647.9 still fits while
    // 2147483648.0 does not. Whatever does not fit gives INT_MIN, even above the upper end, and
    // not the caller's default of 42. The result alone cannot tell this from a real INT_MIN.
    const Case cases[] = {
        {3.99, 3},
        {-3.99, -3},
        {2147483647.0, INT_MAX},
        {2147483647.9, INT_MAX},
        {-2147483648.0, INT_MIN},
        {-2147483648.9, INT_MIN},
        {2147483648.0, INT_MIN},
        {-2147483649.0, INT_MIN},
        {1e300, INT_MIN},
        {kInf, INT_MIN},
        {-kInf, INT_MIN},
        {kNaN, INT_MIN},
    };
    for (const auto& c : cases) {
        JsonValue v;
        v.Set(L"n", JsonValue::MakeNumber(c.value));
        EXPECT_EQ(v.GetInt(L"n", 42), c.expected) << c.value;
    }
}

TEST(JsonValue, Int64Conversion) {
    struct Case {
        double value;
        bool ok;
        long long expected;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the literal itself already
    // rounds to ...992. The lower end -2^63 is a double and allowed. The next double below it is
    // 2048 further down and refused, as is 2^63 itself.
    const Case cases[] = {
        {-3.9, true, -3},
        {9007199254740993.0, true, 9007199254740992LL},
        {-9223372036854775808.0, true, LLONG_MIN},
        {9223372036854774784.0, true, 9223372036854774784LL},  // the largest double below 2^63
        {9223372036854775808.0, false, 0},
        {-9223372036854777856.0, false, 0},
        {kInf, false, 0},
        {kNaN, false, 0},
    };
    for (const auto& c : cases) {
        long long out = 7;
        EXPECT_EQ(korv::DoubleToInt64(c.value, out), c.ok) << c.value;
        JsonValue v;
        v.Set(L"n", JsonValue::MakeNumber(c.value));
        // Unlike GetInt, this getter gives the caller's default when the number does not fit.
        EXPECT_EQ(v.GetInt64(L"n", 7), c.ok ? c.expected : 7) << c.value;
        if (c.ok) {
            EXPECT_EQ(out, c.expected);
        }
    }
}

TEST(JsonValue, TypedGettersDoNotConvertKinds) {
    // One member of each simple kind. A getter asked for another kind gives the default: the
    // string "5" is no number, 1 is not true, and null counts as having no value.
    const JsonValue v = Parsed(L"{\"s\":\"5\",\"n\":1,\"b\":true,\"z\":null}");
    EXPECT_EQ(v.GetInt(L"s", -1), -1);
    EXPECT_EQ(v.GetInt(L"missing", -1), -1);
    EXPECT_EQ(v.GetInt64(L"b", -1), -1);
    EXPECT_TRUE(v.GetBool(L"b", false));
    EXPECT_FALSE(v.GetBool(L"n", false));
    EXPECT_EQ(v.GetNumber(L"n", 0), 1);
    EXPECT_EQ(v.GetNumber(L"z", 2.5), 2.5);
    EXPECT_EQ(v.GetString(L"s", L"d"), L"5");
    EXPECT_EQ(v.GetString(L"n", L"d"), L"d");
    EXPECT_EQ(v.Find(L"n")->AsString(), L"");
    // Getters on a value that is no object give their defaults.
    EXPECT_EQ(JsonValue::MakeArray().GetInt(L"n", 4), 4);
}

TEST(JsonRoundTrip, KeepsValuesAndOrder) {
    // Written exactly as the writer would write it, with 17-digit numbers and lower-case escapes,
    // so that the output can be compared with the input. "zeta" comes before "alpha" to show that
    // keys are not sorted.
    const std::wstring compact =
        L"{\"zeta\":1,\"alpha\":[true,false,null,-2.5,0.10000000000000001,1.0000000000000001e+300,"
        L"\"tab\\t\\u0001\\\"\\\\/\u00e4\"],"
        L"\"empty\":{},\"list\":[],\"nested\":{\"b\":{\"c\":[[{}]]},\"a\":-999999999999999},"
        L"\"\\u001f key\":\"\xD83D\xDE00\"}";
    const JsonValue v = Parsed(compact);
    EXPECT_EQ(v.ToString(), compact);

    // Layout must not carry meaning: reading the pretty text gives the same compact text, and
    // writing it again gives the same layout.
    const std::wstring pretty = v.ToString(true);
    const JsonValue again = Parsed(pretty);
    EXPECT_EQ(again.ToString(), compact);
    EXPECT_EQ(again.ToString(true), pretty);
}

// A file name may hold a lone surrogate; UTF-8 has no form for it, so the
// writer escapes it and the reader gives the same unit back.
TEST(JsonWriter, LoneSurrogatesAreEscapedAndReadBack) {
    const wchar_t high = static_cast<wchar_t>(0xD83D);
    const wchar_t low = static_cast<wchar_t>(0xDC80);
    struct Case {
        std::wstring text;
        std::wstring written;
    };
    // Units are paired from left to right. In high, high, low the first stands alone and the other
    // two form a pair; in high, low, low the last is left over. Low before high is no pair at all.
    const Case cases[] = {
        {std::wstring(1, low), L"\"\\udc80\""},
        {std::wstring(1, high), L"\"\\ud83d\""},
        {std::wstring(L"a") + high + L"b", L"\"a\\ud83db\""},
        {std::wstring(1, low) + high, L"\"\\udc80\\ud83d\""},
        // A proper pair stays as it is, also next to a lone half.
        {std::wstring(1, high) + low, std::wstring(L"\"") + high + low + L"\""},
        {std::wstring(1, high) + high + low, std::wstring(L"\"\\ud83d") + high + low + L"\""},
        {std::wstring(1, high) + low + low, std::wstring(L"\"") + high + low + L"\\udc80\""},
    };
    for (const auto& c : cases) {
        const JsonValue v = JsonValue::MakeString(c.text);
        EXPECT_EQ(v.ToString(), c.written);
        EXPECT_EQ(Parsed(v.ToString(true)).AsString(), c.text);
        JsonValue obj;
        // The text is used as a key too, since keys need the same escapes as values.
        obj.Set(c.text, JsonValue::MakeString(c.text));
        const JsonValue back = Parsed(obj.ToString(true));
        ASSERT_EQ(back.Members().size(), 1u);
        EXPECT_EQ(back.Members()[0].first, c.text);
        EXPECT_EQ(back.Members()[0].second.AsString(), c.text);
    }
}

// The configuration's way through UTF-8: texts of one to four bytes per
// character, escapes, lone halves and keys come back as they went; a leading
// byte-order mark is skipped; bytes that are no UTF-8 are refused, also
// where the decoded text would read.
TEST(JsonUtf8, WritesAndReadsTheUtf16TextsBytes) {
    const wchar_t high = static_cast<wchar_t>(0xD83D);
    const wchar_t low = static_cast<wchar_t>(0xDE00);
    const std::wstring texts[] = {
        L"",
        L"plain",
        L"C:\\Users\\M\u00fcller\\Stra\u00dfe \u20ac \u4e2d.txt",
        std::wstring(L"pair ") + high + low,
        std::wstring(1, low) + L"lone" + high,
        L"quote \" back \\ tab \t line \n nul " + std::wstring(1, L'\0') + L" \x1f",
        std::wstring(300, L'\u00e9') + L"long",
        // Pairs, halves and escapes on either side of eight ASCII units.
        std::wstring(7, L'a') + high + low + std::wstring(9, L'b') + L"\u00fc",
        std::wstring(8, L'a') + high + std::wstring(8, L'"') + low + std::wstring(16, L'\\'),
    };
    for (const std::wstring& text : texts) {
        JsonValue doc;
        doc.Set(text, JsonValue::MakeString(text));
        // Together with the line above, each text appears as a key, as a member's value and as an
        // array element.
        doc.Set(L"list", JsonValue::MakeArray()).Push(JsonValue::MakeString(text));
        for (bool pretty : {false, true}) {
            const std::string bytes = doc.ToUtf8(pretty);
            // The direct UTF-8 output must equal the UTF-16 output encoded afterwards, byte for
            // byte.
            EXPECT_EQ(bytes, korv::WideToUtf8(doc.ToString(pretty)));
            JsonValue back;
            ASSERT_TRUE(korv::JsonParseUtf8(bytes, back));
            EXPECT_EQ(back.ToString(), doc.ToString());
            // The same document behind a byte-order mark. The value from the first read is still
            // in the target and has to be replaced.
            ASSERT_TRUE(korv::JsonParseUtf8("\xEF\xBB\xBF" + bytes, back));
            EXPECT_EQ(back.ToString(), doc.ToString());
        }
    }
    const JsonValue kept = JsonValue::MakeString(L"kept");
    // \xC3 opens a two-byte character that is never completed, \xED\xA0\x80 encodes a surrogate,
    // which UTF-8 forbids, and \xFF occurs in no UTF-8 text. They stand in a value, in a key,
    // after the finished document and behind an escape, so each path has to check. The unclosed
    // array is valid UTF-8 but no complete JSON.
    for (const std::string& bad : {std::string("[\"\xC3\"]"), std::string("[\"\xED\xA0\x80\"]"),
                                   std::string("{\"k\xFF\":1}"), std::string("[1]\xC3"), std::string("[\"a\""),
                                   std::string("[\"a\\\\b\xC3\"]"), std::string("[\"\\n\xED\xA0\x80x\"]")}) {
        // Starts with known text, so that a refused document can be shown to leave the target
        // alone.
        JsonValue v = kept;
        EXPECT_FALSE(korv::JsonParseUtf8(bad, v)) << bad;
        EXPECT_EQ(v.AsString(), L"kept");
    }
}

// The fast number path must give the bits the C library's conversion gives.
TEST(JsonReader, NumbersMatchTheCLibrary) {
    // Many of these sit where rounding is decided. 72057594037927945 is 2^56 + 9, and doubles
    // there are 16 apart, so it lies just past the middle and must round up to ...952. The long
    // 1.000... value is exactly halfway between 1 and the next double and goes to the even one, 1.
    // The pair at 2.47e-324 lies on either side of half the smallest double: one becomes zero, the
    // other that smallest value.
    const char* const cases[] = {"0",
                                 "-0",
                                 "1",
                                 "-1",
                                 "7",
                                 "42",
                                 "0.1",
                                 "0.2",
                                 "0.3",
                                 "-0.3",
                                 "1.5",
                                 "3.14159",
                                 "2.718281828459045",
                                 "123456789012345",
                                 "1234567890123456",
                                 "12345678901234567890",
                                 "9007199254740993",
                                 "9007199254740992",
                                 "0.000001",
                                 "1e-7",
                                 "1e22",
                                 "1e23",
                                 "1e-22",
                                 "1e-23",
                                 "123456789012345e22",
                                 "123456789012345e-22",
                                 "1.7976931348623157e308",
                                 "1.7976931348623159e308",
                                 "2.2250738585072014e-308",
                                 "2.2250738585072011e-308",
                                 "4.9406564584124654e-324",
                                 "2.4703282292062327e-324",
                                 "2.4703282292062328e-324",
                                 "0.1e1",
                                 "100e-2",
                                 "1.00000000000000011102230246251565404236316680908203125",
                                 "8.589973e9",
                                 "1700000000000",
                                 "1700000000000.5",
                                 "0.37",
                                 "370.37",
                                 "0.0000000000000000000000000000001",
                                 "1e308",
                                 "1e309",
                                 "1e-324",
                                 "-1e-324",
                                 "007",
                                 "1.",
                                 "-.5",
                                 "0.e1",
                                 "1E+2",
                                 "2.5e-1",
                                 "5e-324",
                                 "1e0",
                                 "1e-0",
                                 "1e+0",
                                 "000000000000000000001",
                                 "0.000000000000000000000000000000000000000000000000000000001e57",
                                 "999999999999999",
                                 "999999999999999.9",
                                 "72057594037927945",
                                 "1.4e-45",
                                 "3.4028235e38",
                                 "17976931348623157e292"};
    for (const char* text : cases) {
        const double expected = std::strtod(text, nullptr);
        const JsonValue v = Parsed(std::wstring(text, text + std::strlen(text)));
        ASSERT_TRUE(v.IsNumber()) << text;
        // Equality treats both zeros as the same, so the sign is compared on its own. The value is
        // compared exactly because one differing bit would be an error.
        EXPECT_EQ(std::signbit(expected), std::signbit(v.Number())) << text;
        EXPECT_EQ(expected, v.Number()) << text;
    }
}

TEST(JsonReader, DeepAndLongInput) {
    // Long strings, with escapes at their very start and end.
    std::wstring big(100000, L'x');
    std::wstring escaped;
    for (int i = 0; i < 2000; ++i)
        escaped += (i % 7 == 0) ? L"\\n" : (i % 11 == 0 ? L"\\u00e4" : L"y");
    // The middle string begins and ends with an escape. The last one ends with an escaped
    // backslash, which must not be taken for an escape of the closing quote.
    const std::wstring text = L"[\"" + big + L"\",\"\\t" + escaped + L"\\\"\",\"" + big + L"\\\\\"]";
    const JsonValue v = Parsed(text);
    ASSERT_EQ(v.Elements().size(), 3u);
    EXPECT_EQ(v.Elements()[0].AsString(), big);
    EXPECT_EQ(v.Elements()[2].AsString(), big + L"\\");
    EXPECT_EQ(v.Elements()[1].AsString().front(), L'\t');
    EXPECT_EQ(v.Elements()[1].AsString().back(), L'"');
    EXPECT_EQ(v.ToString(), text.substr(0, 1) + JsonValue::MakeString(big).ToString() + L"," +
                                JsonValue::MakeString(v.Elements()[1].AsString()).ToString() + L"," +
                                JsonValue::MakeString(big + L"\\").ToString() + L"]");
    EXPECT_EQ(Parsed(v.ToString(true)).ToString(), v.ToString());

    // Several members and elements in each container, nested to the limit:
    // the numbers in the innermost "b" are at depth 64.
    std::wstring deep;
    // Each round opens an object whose "c" holds the next, so the empty array inside all 63 is at
    // depth 63 and still allowed.
    for (int i = 0; i < 63; ++i)
        deep += L"{\"a\":1,\"b\":[1,2,3],\"c\":";
    deep += L"[]";
    // Each object gets one more member after its nested value, so the reader has to return to the
    // right container at every level.
    for (int i = 0; i < 63; ++i)
        deep += L",\"d\":\"e\"}";
    const JsonValue d = Parsed(deep);
    // The text was built in the compact form, so an exact match shows that no member was lost or
    // moved.
    EXPECT_EQ(d.ToString(), deep);
}

TEST(JsonValue, CopyAndMoveKeepEveryKind) {
    // One member for each kind, with a string and containers that own further memory.
    const JsonValue original = Parsed(
        L"{\"n\":1.5,\"b\":true,\"s\":\"text long enough for the heap\",\"z\":null,"
        L"\"a\":[1,\"x\",[2]],\"o\":{\"k\":\"v\"}}");
    const std::wstring text = original.ToString();
    JsonValue copy = original;
    EXPECT_EQ(copy.ToString(), text);
    JsonValue moved = std::move(copy);
    EXPECT_EQ(moved.ToString(), text);
    for (const auto& [key, value] : original.Members()) {
        JsonValue c = value;
        EXPECT_EQ(c.ToString(), value.ToString()) << key;
        JsonValue m = std::move(c);
        EXPECT_EQ(m.ToString(), value.ToString()) << key;
        // Assignment across kinds, both ways.
        JsonValue target = JsonValue::MakeString(L"another long string on the heap");
        // The old string has to be released and the new content copied, whichever kind comes in.
        target = value;
        EXPECT_EQ(target.ToString(), value.ToString()) << key;
        target = JsonValue::MakeNumber(2);
        EXPECT_EQ(target.Number(), 2);
        // The target is a number by now, so this moves each kind over a value that owns nothing.
        target = std::move(m);
        EXPECT_EQ(target.ToString(), value.ToString()) << key;
    }
    // A value assigned a part of itself.
    JsonValue self = original;
    // Member 4 is "a". The source lies inside the value being overwritten, so its content must be
    // secured before the old members are destroyed.
    self = self.Members()[4].second;
    EXPECT_EQ(self.ToString(), L"[1,\"x\",[2]]");
    // The same hazard with a move: the inner [2] has to be taken out before its parent array goes.
    self = std::move(self.Elements()[2]);
    EXPECT_EQ(self.ToString(), L"[2]");
    // Getters of another kind give nothing.
    EXPECT_EQ(JsonValue::MakeString(L"x").Number(), 0);
    // A nonzero number is not read as true.
    EXPECT_FALSE(JsonValue::MakeNumber(1).BoolValue());
    EXPECT_TRUE(JsonValue::MakeNumber(1).Elements().empty());
    EXPECT_TRUE(JsonValue::MakeNumber(1).Members().empty());
}

TEST(JsonValue, SetOnAnExistingKeyKeepsItsPosition) {
    JsonValue v = Parsed(L"{\"a\":1,\"b\":2,\"c\":3}");
    // The new value may be of another kind; the member stays between "a" and "c". A new key, as in
    // the next call, goes to the end.
    v.Set(L"b", JsonValue::MakeString(L"two"));
    EXPECT_EQ(v.ToString(), L"{\"a\":1,\"b\":\"two\",\"c\":3}");
    v.Set(std::wstring(L"d"), JsonValue::MakeBool(false));
    EXPECT_EQ(v.ToString(), L"{\"a\":1,\"b\":\"two\",\"c\":3,\"d\":false}");
}

// Keys with escapes are decoded before they are compared: an escaped and a
// plain spelling of one key are the same key, in short and in long objects.
TEST(JsonReader, EscapedKeysCompareByTheirText) {
    const JsonValue v = Parsed(L"{\"a\\u0062\":1,\"x\":{\"\\n\":true},\"ab\":2,\"a\\/b\":3}");
    EXPECT_EQ(v.ToString(), L"{\"ab\":2,\"x\":{\"\\n\":true},\"a/b\":3}");

    std::wstring text = L"{";
    // Forty keys, each spelled with an escape, so that the plain spellings added below meet them
    // in a long object.
    for (int i = 0; i < 40; ++i)
        text += L"\"k\\u00e4" + std::to_wstring(i) + L"\":" + std::to_wstring(i) + L",";
    text += L"\"k\u00e43\":-3,\"k\\u00e439\":-39,\"k\u00e4\":0}";
    const JsonValue big = Parsed(text);
    ASSERT_EQ(big.Members().size(), 41u);
    EXPECT_EQ(big.Members()[3].first, L"k\u00e43");
    EXPECT_EQ(big.Members()[3].second.Number(), -3);
    EXPECT_EQ(big.Members()[39].second.Number(), -39);
    EXPECT_EQ(big.Members()[40].first, L"k\u00e4");
}
