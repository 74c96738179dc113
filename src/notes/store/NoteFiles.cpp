#include "notes/store/NoteFiles.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"
#include "notes/store/Note.h"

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

std::wstring FromCodePage(const std::string& bytes, unsigned codePage) {
    if (bytes.empty()) return {};
    // Note files that are read stay far below the int range of the call.
    const int size = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, out.data(), n);
    return out;
}

// The bytes of a file whose first read found no UTF-8, read again so that
// text, time and bytes all come from one open file.
bool ReadLegacyNoteFile(const std::wstring& path, NoteFileContent& content) {
    std::string bytes;
    FileReadReport report;
    if (!ReadFileBytes(path, bytes, &report)) return false;
    const size_t skip = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const std::string rest = bytes.substr(skip);
    content.fileTime = report.lastWrite;
    if (IsValidUtf8(rest)) {
        // Replaced by a UTF-8 file between the two reads.
        content.text = Utf8ToWide(rest);
        content.legacyBytes.reset();
        return true;
    }
    std::wstring text = FromCodePage(rest, NoteCodePageSeam::Current());
    // A code page that takes none of it leaves the UTF-8 reading.
    if (text.empty()) text = Utf8ToWide(rest);
    content.text = std::move(text);
    content.legacyBytes = std::move(bytes);
    return true;
}

}  // namespace

bool ReadNoteFile(const std::wstring& path, NoteFileContent& content) {
    content.legacyBytes.reset();
    if (const auto& seam = NoteFileReadSeam::Current()) {
        // Before the read, as from a handle.
        if (!NoteFileTime(path, content.fileTime)) content.fileTime = 0;
        return seam(path, content.text);
    }
    FileReadReport report;
    if (!ReadUtf8File(path, content.text, &report)) return false;
    if (report.invalidUtf8) return ReadLegacyNoteFile(path, content);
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
