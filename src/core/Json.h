// One JSON value type with a strict reader and a writer. Texts are UTF-16;
// files are converted by the file helpers.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korv {

class JsonValue {
public:
    enum Kind : int { kNull = 0, kBool = 1, kNumber = 2, kString = 3, kArray = 4, kObject = 5 };
    using Member = std::pair<std::wstring, JsonValue>;

    JsonValue() noexcept : m_number(0.0) {}
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue() { Destroy(); }

    static JsonValue MakeBool(bool b);
    static JsonValue MakeNumber(double d);
    static JsonValue MakeString(std::wstring s);
    static JsonValue MakeArray();
    static JsonValue MakeObject();

    int Kind() const { return m_kind; }
    bool IsNull() const { return m_kind == kNull; }
    bool IsBool() const { return m_kind == kBool; }
    bool IsNumber() const { return m_kind == kNumber; }
    bool IsString() const { return m_kind == kString; }
    bool IsArray() const { return m_kind == kArray; }
    bool IsObject() const { return m_kind == kObject; }

    bool BoolValue() const { return m_kind == kBool && m_bool; }
    double Number() const { return m_kind == kNumber ? m_number : 0.0; }
    // The value's string when it is a string, else one shared empty string.
    const std::wstring& AsString() const;
    // A string value's text moved out, for a reader that drops the document
    // afterwards: the value stays a string, now empty. Other kinds give "".
    std::wstring TakeString();
    // An array's elements and an object's members. On a value of another kind
    // the const forms give a shared empty list and the others an empty scratch
    // list that the value does not keep.
    const std::vector<JsonValue>& Elements() const;
    std::vector<JsonValue>& Elements();
    const std::vector<Member>& Members() const;
    std::vector<Member>& Members();

    // Objects: a null value becomes an empty object first; an existing key keeps
    // its position and gets the new value.
    JsonValue& Set(std::wstring_view key, JsonValue value);
    // Arrays: a null value becomes an empty array first.
    JsonValue& Push(JsonValue value);
    bool Remove(std::wstring_view key);
    const JsonValue* Find(std::wstring_view key) const;
    JsonValue* Find(std::wstring_view key);

    // Lenient typed getters: a missing or mistyped member gives the default.
    bool GetBool(std::wstring_view key, bool def) const;
    // Truncated toward zero; a number outside the int range gives INT_MIN.
    int GetInt(std::wstring_view key, int def) const;
    // Truncated toward zero; outside the 64-bit range (or not finite) gives def.
    long long GetInt64(std::wstring_view key, long long def) const;
    double GetNumber(std::wstring_view key, double def) const;
    std::wstring GetString(std::wstring_view key, const std::wstring& def) const;

    std::wstring ToString(bool pretty = false) const;
    // The same text as UTF-8, written once into a string of its final size.
    std::string ToUtf8(bool pretty = false) const;

private:
    // Only the field of the kind is alive: a tree of many small values costs
    // a third of the memory and moves of a third of the bytes.
    void Destroy() noexcept;
    void ConstructFrom(const JsonValue& other);
    void ConstructFrom(JsonValue&& other) noexcept;
    void BecomeString();
    void BecomeArray();
    void BecomeObject();

    int m_kind = kNull;
    union {
        bool m_bool;
        double m_number;
        std::wstring m_string;
        std::vector<JsonValue> m_elements;
        std::vector<Member> m_members;
    };

    template <class Unit>
    friend class JsonReader;
    friend class JsonWriter;
};

// On success the value is replaced; on failure it is untouched and *error (when
// given) receives the German message with its position.
bool JsonParse(const std::wstring& text, JsonValue& value, std::wstring* error = nullptr);
// The same reader straight over the bytes of a file (a leading byte-order mark
// skipped), decoding its strings as it goes: the value JsonParse gives for
// the decoded text. Well-formed UTF-8 only; on any failure the value is
// untouched, and the decoded text through JsonParse tells the error.
bool JsonParseUtf8(std::string_view bytes, JsonValue& value);

// Range-checked conversion of a JSON number: never converts an out-of-range
// double to an integer (that is undefined behaviour).
bool DoubleToInt64(double d, long long& out);

}  // namespace korv
