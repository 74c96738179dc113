/*
 * Reads and writes the choice of watched folders and turns it into the list to watch. Folder texts
 * are trimmed first and then compared by a key that ignores case and slash direction, while the
 * trimmed spelling is what gets kept.
 */
#include "rules/model/RuleInput.h"

#include "core/FileUtil.h"
#include "rules/model/RuleCfg.h"

#include <set>

namespace korv {

RuleInput RuleInput::FromJson(const JsonValue* json) {
    RuleInput in;
    // Without an object the defaults stand: the desktop on and no folders.
    if (!json || !json->IsObject()) return in;
    in.desktop = json->GetBool(L"desktop", true);
    if (const JsonValue* folders = json->Find(L"folders"); folders && folders->IsArray()) {
        for (const JsonValue& e : folders->Elements())
            if (e.IsString()) in.folders.push_back(e.AsString());
    }
    NormaliseRuleInput(in);
    return in;
}

JsonValue RuleInput::ToJson(const RuleInput& input) {
    JsonValue o = JsonValue::MakeObject();
    o.Set(L"desktop", JsonValue::MakeBool(input.desktop));
    JsonValue arr = JsonValue::MakeArray();
    for (const std::wstring& f : input.folders)
        arr.Push(JsonValue::MakeString(f));
    o.Set(L"folders", std::move(arr));
    return o;
}

std::wstring NormaliseFolderPath(const std::wstring& text) {
    std::wstring s = TrimChars(text, L" \t\r\n");
    // Stopping at three characters keeps the root "C:\" whole, since "C:" alone means the current
    // folder on that drive; "C:\Data\\" becomes "C:\Data".
    while (s.size() > 3 && (s.back() == L'\\' || s.back() == L'/'))
        s.pop_back();
    return s;
}

// For comparing only. It does not trim, so callers pass text that went through
// NormaliseFolderPath; otherwise "C:\Data" and "C:\Data\" would get different keys.
std::wstring FolderKey(const std::wstring& text) {
    std::wstring key = text;
    for (wchar_t& c : key)
        if (c == L'/') c = L'\\';
    return ToLower(std::move(key));
}

int NormaliseRuleInput(RuleInput& input) {
    std::vector<std::wstring> kept;
    std::set<std::wstring> keys;
    int dropped = 0;
    for (const std::wstring& f : input.folders) {
        std::wstring n = NormaliseFolderPath(f);
        // The insert comes last, so only kept folders leave a key. After the 20th, every further
        // entry counts as dropped, repeated or not.
        if (n.empty() || kept.size() >= kMaxWatchedFolders || !keys.insert(FolderKey(n)).second) {
            ++dropped;
            continue;
        }
        kept.push_back(std::move(n));
    }
    input.folders = std::move(kept);
    return dropped;
}

std::vector<std::wstring> BuildWatchList(const RuleInput& input, const std::vector<std::wstring>& desktopFolders) {
    std::vector<std::wstring> list;
    std::set<std::wstring> keys;
    auto add = [&](const std::wstring& folder) {
        std::wstring n = NormaliseFolderPath(folder);
        // A relative folder would resolve against the current folder.
        if (n.size() > kMaxWatchedFolderText || !IsFullFolderPath(n)) return;
        // The first spelling wins: a listed folder that is also a desktop keeps the desktop's
        // earlier place.
        if (keys.insert(FolderKey(n)).second) list.push_back(std::move(n));
    };
    if (input.desktop)
        for (const std::wstring& d : desktopFolders)
            add(d);
    for (const std::wstring& f : input.folders)
        add(f);
    return list;
}

}  // namespace korv
