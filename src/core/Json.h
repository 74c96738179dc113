// One JSON value type with a strict reader and a writer. Texts are UTF-16;
// files are converted by the file helpers.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace korv {

class JsonValue {
public:
    enum Kind : int { kNull = 0, kBool = 1, kNumber = 2, kString = 3, kArray = 4, kObject = 5 };
    using Member = std::pair<std::wstring, JsonValue>;

    JsonValue() = default;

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

    bool BoolValue() const { return m_bool; }
    double Number() const { return m_number; }
    // The value's string when it is a string, else one shared empty string.
    const std::wstring& AsString() const;
    const std::vector<JsonValue>& Elements() const { return m_elements; }
    std::vector<JsonValue>& Elements() { return m_elements; }
    const std::vector<Member>& Members() const { return m_members; }
    std::vector<Member>& Members() { return m_members; }

    // Objects: a null value becomes an empty object first; an existing key keeps
    // its position and gets the new value.
    JsonValue& Set(const std::wstring& key, JsonValue value);
    // Arrays: a null value becomes an empty array first.
    JsonValue& Push(JsonValue value);
    bool Remove(const std::wstring& key);
    const JsonValue* Find(const std::wstring& key) const;
    JsonValue* Find(const std::wstring& key);

    // Lenient typed getters: a missing or mistyped member gives the default.
    bool GetBool(const std::wstring& key, bool def) const;
    // Truncated toward zero; a number outside the int range gives INT_MIN.
    int GetInt(const std::wstring& key, int def) const;
    // Truncated toward zero; outside the 64-bit range (or not finite) gives def.
    long long GetInt64(const std::wstring& key, long long def) const;
    double GetNumber(const std::wstring& key, double def) const;
    std::wstring GetString(const std::wstring& key, const std::wstring& def) const;

    std::wstring ToString(bool pretty = false) const;

private:
    void WriteTo(std::wstring& out, bool pretty, int depth) const;

    int m_kind = kNull;
    bool m_bool = false;
    double m_number = 0.0;
    std::wstring m_string;
    std::vector<JsonValue> m_elements;
    std::vector<Member> m_members;

    friend class JsonParser;
};

// On success the value is replaced; on failure it is untouched and *error (when
// given) receives the German message with its position.
bool JsonParse(const std::wstring& text, JsonValue& value, std::wstring* error = nullptr);

// Range-checked conversion of a JSON number: never converts an out-of-range
// double to an integer (that is undefined behaviour).
bool DoubleToInt64(double d, long long& out);

}  // namespace korv
