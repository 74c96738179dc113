#include "notes/store/NoteFiles.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"
#include "notes/store/Note.h"

#include <string_view>
#include <utility>

namespace korv {

std::wstring WithoutTrailingSeparators(std::wstring folder) {
    while (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return folder;
}

bool NoteFileTime(const std::wstring& path, uint64_t& fileTime) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    fileTime = FileTimeToInt64(data.ftLastWriteTime);
    return true;
}

bool HasNoteExtension(const std::wstring& name) {
    return name.size() >= 4 && ToLower(name.substr(name.size() - 3)) == L".md";
}

std::wstring NoteIdOfFileName(const std::wstring& name) {
    if (!HasNoteExtension(name)) return {};
    std::wstring id = name.substr(0, name.size() - 3);
    return IsValidNoteId(id) ? id : std::wstring();
}

std::wstring NoteKey(const std::wstring& areaId, const std::wstring& noteId) { return areaId + L"\n" + noteId; }

std::vector<ListedNoteFile> ListNoteFiles(const std::wstring& areaId, const std::wstring& folder) {
    std::vector<ListedNoteFile> out;
    std::vector<ListedFile> files;
    if (!ListFiles(folder, files)) return out;
    out.reserve(files.size());
    for (ListedFile& f : files) {
        std::wstring noteId = NoteIdOfFileName(f.name);
        if (noteId.empty()) continue;
        std::wstring key = NoteKey(areaId, noteId);
        out.push_back({std::move(noteId), std::move(key), std::move(f.path), f.modified});
    }
    return out;
}

namespace {

std::wstring FromCodePage(std::string_view bytes, unsigned codePage) {
    if (bytes.empty()) return {};
    // Note files that are read stay far below the int range of the call.
    const int size = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, out.data(), n);
    return out;
}

bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

std::wstring FromUtf16(std::string_view bytes, bool bigEndian) {
    std::wstring out;
    out.reserve(bytes.size() / 2 + 1);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        out.push_back(static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    if (bytes.size() % 2 != 0) out.push_back(L'\xFFFD');
    return out;
}

// The bytes a UTF-8 sequence with this lead byte takes; 0 for no lead byte.
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// UTF-8 in which a byte that starts no valid sequence is taken from the code
// page on its own; empty with `anyMultiByte` false when no sequence of more
// than one byte is valid.
std::wstring FromMixedUtf8(std::string_view bytes, unsigned codePage, bool& anyMultiByte) {
    std::wstring out;
    out.reserve(bytes.size());
    anyMultiByte = false;
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out.push_back(static_cast<wchar_t>(c));
            ++i;
            continue;
        }
        const size_t length = Utf8SequenceLength(c);
        if (length > 0 && i + length <= bytes.size() && AppendUtf8ToWide(bytes.substr(i, length), out)) {
            anyMultiByte = true;
            i += length;
            continue;
        }
        const std::wstring single = FromCodePage(bytes.substr(i, 1), codePage);
        out += single.size() == 1 ? single : std::wstring(1, L'\xFFFD');
        ++i;
    }
    if (!anyMultiByte) out.clear();
    return out;
}

// The bytes of a file whose first read found no plain UTF-8, read again so
// that text, time and bytes all come from one open file.
bool ReadLegacyNoteFile(const std::wstring& path, NoteFileContent& content) {
    std::string bytes;
    FileReadReport report;
    if (!ReadFileBytes(path, bytes, &report)) return false;
    content.fileTime = report.lastWrite;
    bool plain = false;
    content.text = DecodeNoteBytes(bytes, NoteCodePageSeam::Current(), plain);
    // Replaced by a plain UTF-8 file between the two reads.
    if (plain)
        content.legacyBytes.reset();
    else
        content.legacyBytes = std::move(bytes);
    return true;
}

}  // namespace

void ReplaceNulCharacters(std::wstring& text) {
    for (wchar_t& c : text)
        if (c == L'\0') c = kNoteNulStandIn;
}

std::wstring DecodeNoteBytes(const std::string& bytes, unsigned codePage, bool& plain) {
    plain = false;
    std::string_view view(bytes);
    std::wstring text;
    if (StartsWith(view, "\xFF\xFE") || StartsWith(view, "\xFE\xFF")) {
        text = FromUtf16(view.substr(2), view[0] == '\xFE');
    } else {
        if (StartsWith(view, "\xEF\xBB\xBF")) view.remove_prefix(3);
        if (AppendUtf8ToWide(view, text)) {
            plain = text.find(L'\0') == std::wstring::npos;
        } else {
            bool anyMultiByte = false;
            text = FromMixedUtf8(view, codePage, anyMultiByte);
            if (!anyMultiByte) text = FromCodePage(view, codePage);
            // A code page that takes none of it leaves the UTF-8 reading.
            if (text.empty() && !view.empty()) text = Utf8ToWide(std::string(view));
        }
    }
    ReplaceNulCharacters(text);
    return text;
}

bool ReadNoteFile(const std::wstring& path, NoteFileContent& content) {
    content.legacyBytes.reset();
    if (const auto& seam = NoteFileReadSeam::Current()) {
        // Before the read, as from a handle.
        if (!NoteFileTime(path, content.fileTime)) content.fileTime = 0;
        return seam(path, content.text);
    }
    FileReadReport report;
    if (!ReadUtf8File(path, content.text, &report)) return false;
    if (report.invalidUtf8 || content.text.find(L'\0') != std::wstring::npos) return ReadLegacyNoteFile(path, content);
    content.fileTime = report.lastWrite;
    return true;
}

bool ReadNoteFile(const std::wstring& path, std::wstring& text) {
    NoteFileContent content;
    if (!ReadNoteFile(path, content)) return false;
    text = std::move(content.text);
    return true;
}

}  // namespace korv
