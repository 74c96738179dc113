/*
 * Splits a path into name, folder and extension and judges from these parts alone whether a file
 * looks like a screenshot. The disk is not touched: size and times are passed in by the caller.
 * MakeFileInfo() lower-cases the extension, and the screenshot test relies on that when it
 * compares it with its own lower-case list.
 */
#include "rules/FileInfo.h"

#include "core/FileUtil.h"
#include "rules/model/RuleCategories.h"

#include <initializer_list>

namespace korv {

namespace {

bool StartsWith(const std::wstring& s, const wchar_t* prefix) { return s.rfind(prefix, 0) == 0; }

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Four digits, "_", two, "_", two, " ", two, "_", two, "_", two: the date and
// time that capture tools put into their file names.
bool HasCaptureStamp(const std::wstring& n) {
    // Each "d" stands for one digit, the rest for itself. The stamp may sit anywhere in the name,
    // so "clip 2024_01_02 03_04_05.png" matches at position 5.
    static const wchar_t kShape[] = L"dddd_dd_dd dd_dd_dd";
    constexpr size_t kLen = sizeof(kShape) / sizeof(kShape[0]) - 1;
    for (size_t at = 0; at + kLen <= n.size(); ++at) {
        size_t k = 0;
        while (k < kLen && (kShape[k] == L'd' ? IsDigit(n[at + k]) : n[at + k] == kShape[k]))
            ++k;
        if (k == kLen) return true;
    }
    return false;
}

bool IsScreenshotExtension(const std::wstring& ext) {
    for (const wchar_t* e : {L"png", L"jpg", L"jpeg", L"bmp", L"gif", L"webp", L"tif", L"tiff", L"heic"})
        if (ext == e) return true;
    return false;
}

}  // namespace

FileInfo MakeFileInfo(const std::wstring& path, uint64_t size, int64_t created, int64_t modified, bool isDir) {
    FileInfo f;
    f.path = path;
    f.size = size;
    f.created = created;
    f.modified = modified;
    f.isDir = isDir;
    const size_t cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos) {
        f.name = path;
    } else {
        // The separator belongs to neither part: "C:\a.txt" gives folder "C:" and name "a.txt".
        f.folder = path.substr(0, cut);
        f.name = path.substr(cut + 1);
    }
    if (!isDir) {
        const size_t dot = f.name.find_last_of(L'.');
        // Only the last dot counts, so "a.tar.gz" gives "gz"; a name that ends in a dot has no
        // extension.
        if (dot != std::wstring::npos && dot + 1 < f.name.size()) f.ext = ToLower(f.name.substr(dot + 1));
    }
    return f;
}

// The first test that fires decides the number, so the order matters: "Screenshot (3).png" must
// meet the bracket test before the wider one with a space, or it would give 2 instead of 1.
int DetectScreenshot(const FileInfo& file) {
    if (file.isDir || !IsScreenshotExtension(file.ext)) return 0;
    const std::wstring n = ToLower(file.name);
    const std::wstring d = LowerLeafName(file.folder);
    if (StartsWith(n, L"screenshot (")) return 1;
    if (StartsWith(n, L"screenshot ") || StartsWith(n, L"screenshot_") || StartsWith(n, L"screenshot-")) return 2;
    for (const wchar_t* p :
         {L"ausschnitt", L"snip", L"screen shot", L"bildschirmfoto", L"bildschirmaufnahme", L"capture"})
        if (StartsWith(n, p)) return 2;
    if (n == L"screenshot." + file.ext) return 2;
    if (d == L"captures") return 3;
    if (HasCaptureStamp(n)) return 3;
    if (d == L"screenshots" || d == L"bildschirmfotos") return 4;
    return 0;
}

bool FileInfo::IsScreenshot() const { return DetectScreenshot(*this) != 0; }

}  // namespace korv
