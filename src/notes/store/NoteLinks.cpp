/*
 * Link text is cleaned first ("%29" decoded, blanks and tabs trimmed) and then sorted by its
 * prefix into web, mail, local path or not openable. FindLinksInText walks a text once from left
 * to right, cuts out bracket links and bare addresses and passes each target through that same
 * classification. In the other direction a path becomes a Markdown link whose label and target are
 * altered so that the scan finds their ends again. The functions share no state.
 */
#include "notes/store/NoteLinks.h"

#include "core/FileUtil.h"
#include "notes/store/MarkdownLines.h"
#include "notes/store/MemoFind.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace korv {

namespace {

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool StartsWithNoCaseAt(const std::wstring& text, size_t at, const wchar_t* prefix);
// Only the text is lowered, so a prefix must be given in lower case.
bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) { return StartsWithNoCaseAt(text, 0, prefix); }

// "ftp:", "file:", "javascript:" ...: a scheme of two or more characters.
bool HasOtherScheme(const std::wstring& t) {
    const size_t colon = t.find(L':');
    // A colon at index 1 is a drive letter, as in "C:\a.txt", and leaves the text a local path.
    if (colon == std::wstring::npos || colon < 2) return false;
    for (size_t i = 0; i < colon; ++i) {
        const wchar_t c = t[i];
        const bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'+' ||
                        c == L'-' || c == L'.';
        // A character that no scheme can have, such as the backslash in "dir\a:b", means that the
        // colon belongs to a path.
        if (!ok) return false;
    }
    return true;
}

bool StartsWithNoCaseAt(const std::wstring& text, size_t at, const wchar_t* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (at + i >= text.size() || AsciiLower(text[at + i]) != prefix[i]) return false;
    return true;
}

std::wstring CleanTarget(const std::wstring& text) { return TrimSpacesTabs(DecodeParenEscapes(text)); }

// Square brackets are dropped because "](" ends a label when the link is read back: "a[1].txt"
// gets the label "a1.txt". A label with nothing left becomes "Link", since an empty one would show
// nothing to click.
std::wstring LinkLabelOf(const std::wstring& path) {
    std::wstring label = FileNameOf(path);
    if (label.empty()) label = path;
    while (!label.empty() && (label.back() == L'\\' || label.back() == L'/'))
        label.pop_back();
    std::wstring out;
    for (wchar_t c : label)
        if (c != L'[' && c != L']') out += c;
    return out.empty() ? L"Link" : out;
}

std::wstring LinkFor(const std::wstring& path, const std::wstring& portable) {
    std::wstring target;
    for (wchar_t c : portable) {
        // FindLinksInText ends a target at the first ')', so "a (1).txt" is written "a (1%29.txt"
        // and CleanTarget decodes it again.
        if (c == L')') {
            target += L"%29";
        } else {
            target += c;
        }
    }
    return L"[" + LinkLabelOf(path) + L"](" + target + L")";
}

// Entries need the dot and lower case, because IsRunnableFileType compares them with a lowered
// extension.
constexpr const wchar_t* kRunnableTypes[] = {
    L".exe", L".com", L".bat", L".cmd", L".ps1",         L".psm1",   L".vbs",  L".vbe",  L".js",
    L".jse", L".wsf", L".wsh", L".msi", L".msp",         L".scr",    L".hta",  L".jar",  L".reg",
    L".lnk", L".cpl", L".dll", L".pif", L".application", L".gadget", L".appx", L".msix",
};

// The end of a bare address starting at `at`, or `at` when none starts there.
size_t BareAddressEnd(const std::wstring& text, size_t at) {
    if (!StartsWithNoCaseAt(text, at, L"http://") && !StartsWithNoCaseAt(text, at, L"https://") &&
        !StartsWithNoCaseAt(text, at, L"www."))
        return at;
    size_t end = text.find_first_of(L" \t)", at);
    if (end == std::wstring::npos) end = text.size();
    while (end > at && std::wstring_view(L".,;:!?").find(text[end - 1]) != std::wstring_view::npos)
        --end;
    return end - at > 4 ? end : at;
}

}  // namespace

std::wstring TrimSpacesTabs(const std::wstring& text) { return TrimChars(text, L" \t"); }

std::wstring DecodeParenEscapes(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, L"%29") == 0) {
            out += L')';
            // Together with the loop's own step this passes all three characters. The result is
            // not scanned again, so "%%2929" gives "%)29".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The order matters: web and mail prefixes are tested before HasOtherScheme, which would refuse
// them as well. What has no scheme is taken as a local path without asking whether it exists.
LinkTarget ClassifyLinkTarget(const std::wstring& text) {
    std::wstring t = CleanTarget(text);
    if (t.empty()) return {};
    if (StartsWithNoCase(t, L"http://") || StartsWithNoCase(t, L"https://")) return {LinkTarget::kWeb, t};
    if (StartsWithNoCase(t, L"www.") && t.size() > 4) return {LinkTarget::kWeb, L"https://" + t};
    // A bare "mailto:" fails the length test and is then refused by HasOtherScheme.
    if (StartsWithNoCase(t, L"mailto:") && t.size() > 7) return {LinkTarget::kMail, t};
    if (HasOtherScheme(t)) return {};
    return {LinkTarget::kLocalPath, t};
}

std::wstring ResolveLinkTarget(const std::wstring& target) {
    return ResolveLinkTarget(target, SystemPortableContext());
}

std::wstring ResolveLinkTarget(const std::wstring& target, const PortableContext& ctx) {
    const std::wstring t = CleanTarget(target);
    return t.empty() ? std::wstring() : ExpandPortablePath(t, ctx);
}

std::wstring MarkdownLinkForPath(const std::wstring& path) { return LinkFor(path, MakePortablePath(path)); }

std::wstring MarkdownLinkForPath(const std::wstring& path, const PortableContext& ctx) {
    return LinkFor(path, MakePortablePath(path, ctx));
}

bool IsRunnableFileType(const std::wstring& path) {
    const std::wstring name = ToLower(FileNameOf(path));
    // The last dot counts: "a.txt.EXE" is runnable, "a.exe.txt" is not.
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    const std::wstring ext = name.substr(dot);
    return std::any_of(std::begin(kRunnableTypes), std::end(kRunnableTypes),
                       [&](const wchar_t* t) { return ext == t; });
}

std::vector<LinkSpan> FindLinksInText(const std::wstring& text) {
    std::vector<LinkSpan> spans;
    // Remembered: a text of many '[' without a link is searched once.
    MemoFind openMemo, closeMemo;
    // Translates between the int positions of the memo, where -1 means not found, and the size_t
    // and npos of std::wstring.
    const auto find = [&](MemoFind& memo, const wchar_t* what, size_t at) {
        const int p = memo.Find(static_cast<int>(at), [&](int s) {
            const size_t found = text.find(what, static_cast<size_t>(s));
            return found == std::wstring::npos ? -1 : static_cast<int>(found);
        });
        return p < 0 ? std::wstring::npos : static_cast<size_t>(p);
    };
    size_t c = 0;
    while (c < text.size()) {
        const wchar_t ch = text[c];
        if (ch == L'[' && c + 2 < text.size()) {
            const size_t open = find(openMemo, L"](", c + 1);
            const size_t close = open == std::wstring::npos ? open : find(closeMemo, L")", open + 2);
            if (close != std::wstring::npos) {
                // For "[a](b)" open is 2 and close is 5, so the span is 0 to 6 and the target is
                // the one character at 4. A target that cannot be opened is still reported, with
                // kind kNotOpenable.
                spans.push_back({static_cast<int>(c), static_cast<int>(close + 1),
                                 ClassifyLinkTarget(text.substr(open + 2, close - open - 2))});
                c = close + 1;
                continue;
            }
        } else if ((ch == L'h' || ch == L'H' || ch == L'w' || ch == L'W') &&
                   !(c > 0 && IsMarkdownWordChar(text[c - 1]))) {
            // Tried only at an h or w that does not follow a word character, so an address does
            // not start in the middle of a word.
            const size_t end = BareAddressEnd(text, c);
            if (end > c) {
                spans.push_back(
                    {static_cast<int>(c), static_cast<int>(end), ClassifyLinkTarget(text.substr(c, end - c))});
                c = end;
                continue;
            }
        }
        // Without a link only one character is passed, so one that starts just after it is still
        // found. After a link the scan goes on at its end, and spans never overlap.
        ++c;
    }
    return spans;
}

bool IsNetworkPath(const std::wstring& path) {
    if (path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/')) return true;
    if (path.size() < 2 || path[1] != L':') return false;
    // GetDriveTypeW needs the root with its trailing backslash, so "Z:\a\b.txt" is asked as "Z:\".
    const std::wstring root = path.substr(0, 2) + L"\\";
    return GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
}

}  // namespace korv
