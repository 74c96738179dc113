#include "notes/store/NoteFiles.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"
#include "notes/store/Note.h"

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

bool ReadNoteFile(const std::wstring& path, std::wstring& text) {
    if (const auto& seam = NoteFileReadSeam::Current()) return seam(path, text);
    return ReadUtf8File(path, text);
}

}  // namespace korv
