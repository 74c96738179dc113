/*
 * Turns snippets into a JSON document and reads them back from JSON, CSV, YAML or snippet text. An
 * import adds to the list the caller passes in and never clears it. ImportSnippetsFile chooses a
 * reader by extension and then judges success by whether the list grew, while ImportSnippetsJson
 * judges only whether the document had the right shape.
 */
#include "snippets/SnippetFiles.h"

#include "core/FileUtil.h"
#include "core/Json.h"
#include "snippets/SnippetCsv.h"
#include "snippets/SnippetMerge.h"
#include "snippets/SnippetYaml.h"

namespace korv {

namespace {

constexpr int kSnippetJsonVersion = 1;
constexpr wchar_t kNoSnippetsField[] = L"kein Feld \"snippets\"";

// An omitted key loses nothing, because SnippetFromJson reads a missing one as the same empty
// string.
void SetIfNotEmpty(JsonValue& object, const wchar_t* key, const std::wstring& value) {
    if (!value.empty()) object.Set(key, JsonValue::MakeString(value));
}

// The defaults match what the export leaves out: no "format" means "text", and a missing flag
// means false.
Snippet SnippetFromJson(const JsonValue& e) {
    Snippet s;
    s.title = e.GetString(L"title", L"");
    s.text = e.GetString(L"text", L"");
    s.group = e.GetString(L"group", L"");
    s.shortcut = e.GetString(L"shortcut", L"");
    s.keywords = e.GetString(L"keywords", L"");
    s.format = e.GetString(L"format", L"text");
    s.favorite = e.GetBool(L"favorite", false);
    s.isProtected = e.GetBool(L"protected", false);
    return s;
}

// Searches the whole path, so a dot in a folder name counts: "C:\a.b\list" gives "b\list", which
// matches no known extension and ends up with the text reader.
std::wstring LowerExtension(const std::wstring& path) {
    const size_t dot = path.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : ToLower(path.substr(dot + 1));
}

}  // namespace

std::wstring ExportSnippetsJson(const std::vector<Snippet>& snippets) {
    JsonValue list = JsonValue::MakeArray();
    for (const Snippet& s : snippets) {
        JsonValue e = JsonValue::MakeObject();
        e.Set(L"title", JsonValue::MakeString(s.title));
        e.Set(L"text", JsonValue::MakeString(s.text));
        SetIfNotEmpty(e, L"group", s.group);
        SetIfNotEmpty(e, L"shortcut", s.shortcut);
        SetIfNotEmpty(e, L"keywords", s.keywords);
        if (s.format == L"html") e.Set(L"format", JsonValue::MakeString(L"html"));
        if (s.favorite) e.Set(L"favorite", JsonValue::MakeBool(true));
        if (s.isProtected) e.Set(L"protected", JsonValue::MakeBool(true));
        list.Push(std::move(e));
    }
    JsonValue root = JsonValue::MakeObject();
    root.Set(L"format", JsonValue::MakeString(kSnippetJsonFormat));
    root.Set(L"version", JsonValue::MakeNumber(kSnippetJsonVersion));
    root.Set(L"snippets", std::move(list));
    return root.ToString(true);
}

// Both failures return before the first append, so a rejected document leaves the list as it was.
bool ImportSnippetsJson(const std::wstring& text, std::vector<Snippet>& list, std::wstring& error) {
    JsonValue root;
    if (!JsonParse(text, root, &error)) return false;
    const JsonValue* array = root.IsArray() ? &root : root.IsObject() ? root.Find(L"snippets") : nullptr;
    if (!array || !array->IsArray()) {
        error = kNoSnippetsField;
        return false;
    }
    // An element that is not an object is skipped without failing the import.
    for (const JsonValue& e : array->Elements())
        if (e.IsObject()) AppendImportedSnippet(list, SnippetFromJson(e));
    return true;
}

bool ImportSnippetsFile(const std::wstring& path, const std::wstring& text, std::vector<Snippet>& list,
                        std::wstring& error) {
    const std::wstring extension = LowerExtension(path);
    const std::wstring body = !text.empty() && text[0] == 0xFEFF ? text.substr(1) : text;
    const size_t before = list.size();
    bool read = true;
    if (extension == L"json") {
        read = ImportSnippetsJson(body, list, error);
    } else if (extension == L"csv") {
        read = ImportSnippetsCsv(body, list);
    } else if (extension == L"yml" || extension == L"yaml") {
        read = ImportSnippetsYaml(body, list);
    } else {
        for (Snippet& s : ParseSnippetText(body))
            AppendImportedSnippet(list, std::move(s));
    }
    // A JSON file with an empty "snippets" array is read without error but still gives false here,
    // so a caller can see false with `error` untouched.
    return read && list.size() > before;
}

}  // namespace korv
