// Small lenient readers shared by the key families of the area object.
#pragma once

#include "core/Json.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace korv {

int ClampInt(int v, int lo, int hi);
// Every int key with a range reads this way: JsonValue::GetInt (so a number
// beyond the int range gives INT_MIN, which lands on `lo`), then the clamp.
int GetClampedInt(const JsonValue& obj, const std::wstring& key, int def, int lo, int hi);
// The text's first `max` UTF-16 units; a high surrogate left alone at the cut
// goes too.
std::wstring CutText(std::wstring text, size_t max);
// A string member cut to `max` characters; missing or mistyped gives empty.
std::wstring GetCutString(const JsonValue& obj, const std::wstring& key, size_t max);
// A string member that is empty when longer than `max` characters.
std::wstring GetBoundedString(const JsonValue& obj, const std::wstring& key, size_t max);
// `value` when it is one of `allowed`, else `fallback` (exact comparison).
std::wstring GetEnumText(const JsonValue& obj, const std::wstring& key, std::initializer_list<const wchar_t*> allowed,
                         const wchar_t* fallback);
// Non-empty string elements of an array member, at most `max`.
std::vector<std::wstring> GetStringList(const JsonValue& obj, const std::wstring& key, size_t max);
JsonValue StringListToJson(const std::vector<std::wstring>& list);
JsonValue IntToJson(int64_t v);

}  // namespace korv
