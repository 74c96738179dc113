// Link targets as notes write them: classified as web, mail or local path,
// local ones turned back into real paths, and the Markdown link of a file.
// Pure text functions except where a portable path is expanded or made.
#pragma once

#include "core/PortablePath.h"

#include <string>
#include <vector>

namespace korv {

struct LinkTarget {
    enum Kind { kNotOpenable = 0, kWeb = 1, kMail = 2, kLocalPath = 3 };
    int kind = kNotOpenable;
    std::wstring target;  // normalised; empty when not openable

    bool operator==(const LinkTarget&) const = default;
};

// One link found in a text, in UTF-16 positions.
struct LinkSpan {
    int start = 0;
    int end = 0;  // after the last character
    LinkTarget link;

    bool operator==(const LinkSpan&) const = default;
};

// Blanks and tabs gone at both ends; other white space stays.
std::wstring TrimSpacesTabs(const std::wstring& text);
// Every "%29" becomes ")"; no other escape is decoded.
std::wstring DecodeParenEscapes(const std::wstring& text);
LinkTarget ClassifyLinkTarget(const std::wstring& text);
// The real path of a local target (portable forms expanded); empty for an
// empty target. Whether it exists is not asked.
std::wstring ResolveLinkTarget(const std::wstring& target);
std::wstring ResolveLinkTarget(const std::wstring& target, const PortableContext& ctx);
// "[label](target)" with the file name as label and the portable path as
// target, every ')' in it written "%29".
std::wstring MarkdownLinkForPath(const std::wstring& path);
std::wstring MarkdownLinkForPath(const std::wstring& path, const PortableContext& ctx);
// A file type that starts a program or script when opened: opening one asks first.
bool IsRunnableFileType(const std::wstring& path);
// Bracket links "[label](target)" and bare "http://", "https://" and "www."
// addresses, in text order; code is not skipped.
std::vector<LinkSpan> FindLinksInText(const std::wstring& text);

// A UNC path or one on a network drive: asking whether it exists may stall for
// as long as an unreachable host takes to time out, so callers take it as there.
bool IsNetworkPath(const std::wstring& path);

}  // namespace korv
