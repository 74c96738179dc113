/*
 * Turns members of a JSON object into bounded ints, strings and lists, and falls back to a default
 * or an empty value instead of reporting an error. Each keyed reader fetches the value, settles a
 * missing or mistyped one and applies its limit. The two writers at the end build JSON values for
 * the opposite direction.
 */
#include "core/config/AreaReadHelpers.h"

#include <algorithm>

namespace korv {

// The upper bound is applied first, so `lo` wins should the two bounds ever cross.
int ClampInt(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

int GetClampedInt(const JsonValue& obj, const std::wstring& key, int def, int lo, int hi) {
    return ClampInt(obj.GetInt(key, def), lo, hi);
}

std::wstring CutText(std::wstring text, size_t max) {
    if (text.size() <= max) return text;
    text.resize(max);
    // With `max` 3, two letters followed by a surrogate pair come back as just the two letters.
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
    return text;
}

std::wstring GetCutString(const JsonValue& obj, const std::wstring& key, size_t max) {
    const JsonValue* v = obj.Find(key);
    if (!v || !v->IsString()) return std::wstring();
    return CutText(v->AsString(), max);
}

std::wstring GetBoundedString(const JsonValue& obj, const std::wstring& key, size_t max) {
    const JsonValue* v = obj.Find(key);
    if (!v || !v->IsString() || v->AsString().size() > max) return std::wstring();
    return v->AsString();
}

std::wstring GetEnumText(const JsonValue& obj, const std::wstring& key, std::initializer_list<const wchar_t*> allowed,
                         const wchar_t* fallback) {
    const JsonValue* v = obj.Find(key);
    if (v && v->IsString()) {
        for (const wchar_t* name : allowed) {
            if (v->AsString() == name) return v->AsString();
        }
    }
    return fallback;
}

std::vector<std::wstring> GetStringList(const JsonValue& obj, const std::wstring& key, size_t max) {
    std::vector<std::wstring> out;
    const JsonValue* v = obj.Find(key);
    if (!v || !v->IsArray()) return out;
    for (const JsonValue& e : v->Elements()) {
        // The limit counts accepted strings, so skipped elements use up no room.
        if (out.size() >= max) break;
        if (e.IsString() && !e.AsString().empty()) out.push_back(e.AsString());
    }
    return out;
}

JsonValue StringListToJson(const std::vector<std::wstring>& list) {
    JsonValue arr = JsonValue::MakeArray();
    for (const std::wstring& s : list)
        arr.Push(JsonValue::MakeString(s));
    return arr;
}

// A double holds whole numbers exactly up to 2^53; larger ones may be rounded.
JsonValue IntToJson(int64_t v) { return JsonValue::MakeNumber(static_cast<double>(v)); }

}  // namespace korv
