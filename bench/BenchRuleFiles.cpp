/*
 * Supplies the file and rule benches with their input: AddMixedFiles fills an existing folder with
 * empty files, and Leaf and OneAreaConfig build the smallest condition and configuration that
 * rules need. The three share no state, and names depend only on the index, so each run gets the
 * same folder.
 */
#include "BenchRuleFiles.h"

#include "fw/Win32.h"
#include "rules/Inbox.h"

#include <cstdint>
#include <vector>

namespace korvbench {

bool AddMixedFiles(const std::wstring& folder, int count) {
    static const wchar_t* const kExt[] = {L"pdf", L"docx", L"png", L"jpg", L"zip", L"txt", L"exe", L"csv"};
    static const wchar_t* const kStem[] = {L"Rechnung-", L"Screenshot 2024-05-0", L"IMG_", L"invoice_", L"Entwurf "};
    for (int i = 0; i < count; ++i) {
        // The extension changes once in five files, so 40 files cover each stem with each
        // extension. The index keeps the names apart: 7 gives "IMG_7.docx".
        const std::wstring path = folder + L"\\" + kStem[i % 5] + std::to_wstring(i) + L"." + kExt[(i / 5) % 8];
        const HANDLE h =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        CloseHandle(h);
    }
    return true;
}

korv::RuleCond Leaf(const std::wstring& key, const std::wstring& value) {
    korv::RuleCond c;
    c.op = korv::RuleCond::kLeaf;
    c.key = key;
    c.value = value;
    return c;
}

korv::Config OneAreaConfig() {
    korv::Config c;
    korv::AreaCfg area;
    area.id = L"area-1";
    area.title = L"Ablage";
    // Called before the area is added, because push_back stores a copy.
    area.EnsureTab();
    c.areas.push_back(area);
    c.EnsureDefaultProfile();
    return c;
}

}  // namespace korvbench
