/*
 * Turns mirror settings and field texts into plain values without touching a window. The exception
 * templates sit in one fixed table that both the menu text lookup and the pattern merge read
 * through the same clamped accessor. Nothing here changes its arguments or keeps state between
 * calls, so the functions can be called in any order.
 */
#include "dialogs/area/MirrorPageModel.h"

#include "core/FileUtil.h"
#include "fw/FormatText.h"
#include "mirror/model/MirrorPatterns.h"

#include <algorithm>
#include <vector>

namespace korv {

namespace {

struct ExceptionTemplate {
    int text;
    std::vector<const wchar_t*> patterns;
};

const ExceptionTemplate& TemplateAt(size_t index) {
    // Built once on the first call, so the returned reference stays valid; an index past the end
    // gives the last template.
    static const ExceptionTemplate templates[kExceptionTemplateCount] = {
        {631, {L"*.tmp", L"*.temp", L"~$*", L"Thumbs.db", L"desktop.ini", L".DS_Store", L"*.crdownload"}},
        {632,
         {L".vs", L"bin", L"obj", L"Debug", L"Release", L"x64", L"node_modules", L"*.obj", L"*.pdb", L"*.ilk", L"*.o"}},
        {633, {L"Cache", L"Code Cache", L"GPUCache", L"Service Worker", L"ShaderCache", L"GrShaderCache"}},
    };
    return templates[std::min(index, kExceptionTemplateCount - 1)];
}

}  // namespace

bool HasAdvancedMirrorSettings(const MirrorSettings& s) {
    if (!s.mirrorExclude.empty() || !s.mirrorInclude.empty() || s.mirrorMinSizeMb != 0 || s.mirrorMaxSizeMb != 0 ||
        s.mirrorOlderDays != 0 || s.mirrorNewerDays != 0 || s.mirrorSkipHidden || s.mirrorSkipSystem)
        return true;
    // The defaults are literals here, so a default changed elsewhere must be changed here too, or
    // untouched settings count as advanced.
    return !(s.mirrorRetryCount == 3 && s.mirrorRetryWaitSec == 10 && s.mirrorTimeTolSec == 2 && !s.mirrorIgnoreDst &&
             !s.mirrorVerifyHash && !s.mirrorCompareHash && !s.mirrorCopyAcl && s.mirrorSpeed == 1);
}

int ExceptionTemplateText(size_t index) { return TemplateAt(index).text; }

std::wstring AppendExceptionTemplate(const std::wstring& text, size_t index) {
    std::vector<std::wstring> existing = ParsePatternList(text);
    for (std::wstring& p : existing)
        p = ToLower(p);
    std::wstring out = text;
    for (const wchar_t* pattern : TemplateAt(index).patterns) {
        const std::wstring key = ToLower(pattern);
        if (std::find(existing.begin(), existing.end(), key) != existing.end()) continue;
        // Keys are kept in lower case for comparison only. With "*.TMP" typed, template 0 skips
        // its first pattern and continues with "*.temp".
        existing.push_back(key);
        if (!out.empty() && out.back() != L' ') out += L' ';
        const std::wstring p = pattern;
        out += p.find(L' ') != std::wstring::npos ? L"\"" + p + L"\"" : p;
    }
    return out;
}

std::wstring FormatDailyTime(int minute) {
    // Minute 1500 gives hour 25 - 24 = 1 and minute 0, so "01:00".
    return fw::FormatText(L"%02d:%02d", {minute / 60 - 24 * (minute / 1440), minute % 60});
}

int NumberFieldValue(const std::wstring& text, int fallback, int minimum, int maximum) {
    const std::wstring t = TrimSpaces(text);
    if (t.empty()) return fallback;
    long long value = 0;
    for (wchar_t c : t) {
        if (c < L'0' || c > L'9') return fallback;
        // Capping at every digit keeps long input from overflowing, while the loop still reaches a
        // later non-digit, which gives the fallback. The fallback itself is returned unclamped.
        value = std::min<long long>(value * 10 + (c - L'0'), maximum);
    }
    return static_cast<int>(std::clamp<long long>(value, minimum, maximum));
}

}  // namespace korv
