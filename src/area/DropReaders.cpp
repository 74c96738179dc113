/*
 * Reads the formats of a dragged data object and turns them into file paths. Each reader fetches a
 * medium or a shell item array, has the block parsers check the bytes and appends what it finds to
 * the caller's list. Shell items and ID lists meet in AddShellItem, which takes the file system
 * path or else has CreateIdListShortcut make a link. A Medium owns what GetData returned, so
 * pointers into its block are good only while it lives. Failures skip an item or end a reader;
 * they are not passed on to the caller.
 */
#include "area/DropReaders.h"

#include "area/DropData.h"
#include "area/OwnDrag.h"
#include "area/VirtualFileWriter.h"
#include "core/FileUtil.h"
#include "core/KnownFolders.h"
#include "core/Log.h"
#include "core/SafeFileName.h"
#include "fw/ComPtr.h"
#include "fw/DataObject.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <cwchar>

namespace korv {

namespace {

// An index of -1 asks for the whole data; FileContents passes the number of one file instead.
FORMATETC Etc(CLIPFORMAT format, DWORD tymed, LONG index = -1) {
    FORMATETC f{};
    f.cfFormat = format;
    f.dwAspect = DVASPECT_CONTENT;
    f.lindex = index;
    f.tymed = tymed;
    return f;
}

std::wstring Hex8(HRESULT hr) {
    wchar_t text[16];
    swprintf(text, 16, L"%08X", static_cast<unsigned>(hr));
    return text;
}

// A medium taken from a data object, released through ReleaseStgMedium.
class Medium {
public:
    Medium() = default;
    // The lock has to go first, because ReleaseStgMedium may free the memory it refers to.
    ~Medium() {
        Unlock();
        if (m_ok) ReleaseStgMedium(&m_medium);
    }
    Medium(const Medium&) = delete;
    Medium& operator=(const Medium&) = delete;

    // Meant for one call per object: a second one would overwrite a medium that still has to be
    // released.
    HRESULT Get(IDataObject* data, FORMATETC etc) {
        const HRESULT hr = data->GetData(&etc, &m_medium);
        m_ok = SUCCEEDED(hr);
        return hr;
    }
    bool Ok() const { return m_ok; }
    const STGMEDIUM& Raw() const { return m_medium; }
    // The locked global memory and its size as the system reports it; null
    // when the medium is no global memory.
    const void* Lock(size_t& size) {
        // Size is 0 whenever null is returned, so callers can pass both straight on to a parser.
        size = 0;
        if (!m_ok || m_medium.tymed != TYMED_HGLOBAL || !m_medium.hGlobal) return nullptr;
        m_locked = GlobalLock(m_medium.hGlobal);
        if (m_locked) size = GlobalSize(m_medium.hGlobal);
        return m_locked;
    }

private:
    void Unlock() {
        if (m_locked) GlobalUnlock(m_medium.hGlobal);
        m_locked = nullptr;
    }
    STGMEDIUM m_medium{};
    bool m_ok = false;
    const void* m_locked = nullptr;
};

// The path of a shell item, or a shortcut to an item that has none.
void AddShellItem(IShellItem* item, const std::wstring& linksFolder, std::vector<std::wstring>& paths) {
    PWSTR raw = nullptr;
    // An empty path counts as none and leads on to the shortcut.
    if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &raw)) && raw && *raw) {
        paths.emplace_back(raw);
        CoTaskMemFree(raw);
        return;
    }
    // Frees the empty string of a call that succeeded; CoTaskMemFree ignores null.
    CoTaskMemFree(raw);
    raw = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_NORMALDISPLAY, &raw)) || !raw) return;
    const std::wstring name = raw;
    CoTaskMemFree(raw);
    PIDLIST_ABSOLUTE idList = nullptr;
    if (FAILED(SHGetIDListFromObject(item, &idList)) || !idList) return;
    const std::wstring link = CreateIdListShortcut(idList, name, linksFolder);
    CoTaskMemFree(idList);
    if (link.empty())
        Log::Write(Log::kWarn, L"Drop: Verknüpfung nicht anlegbar: " + name);
    else
        paths.push_back(link);
}

std::wstring FormatName(CLIPFORMAT format) {
    // Registered formats start at 0xC000 and have a name to ask for. Predefined ones are logged by
    // number, CF_HDROP as "#15".
    if (format >= 0xC000) {
        wchar_t name[128] = {};
        if (GetClipboardFormatNameW(format, name, 128) > 0) return name;
    }
    return L"#" + std::to_wstring(format);
}

// The backslash right after the folder's length keeps "C:\Menu" from matching "C:\Menu2\a.lnk".
// The folder itself does not count as lying below itself, and letter case is ignored.
bool StartsWithFolder(const std::wstring& path, const std::wstring& folder) {
    return !folder.empty() && folder.size() < path.size() && path[folder.size()] == L'\\' &&
           ToLower(path.substr(0, folder.size())) == ToLower(folder);
}

}  // namespace

CLIPFORMAT ShellIdListFormat() {
    static const CLIPFORMAT format = fw::RegisteredFormat(L"Shell IDList Array");
    return format;
}

CLIPFORMAT AreaSourceFormat() {
    static const CLIPFORMAT format = fw::RegisteredFormat(L"Korvala.AreaSource");
    return format;
}

CLIPFORMAT FileGroupDescriptorFormat() {
    static const CLIPFORMAT format = fw::RegisteredFormat(L"FileGroupDescriptorW");
    return format;
}

CLIPFORMAT FileContentsFormat() {
    static const CLIPFORMAT format = fw::RegisteredFormat(L"FileContents");
    return format;
}

bool OffersFormat(IDataObject* data, CLIPFORMAT format) {
    if (!data) return false;
    FORMATETC etc = Etc(format, TYMED_HGLOBAL);
    // QueryGetData can also answer with success codes such as S_FALSE, so only S_OK counts as a
    // yes.
    return data->QueryGetData(&etc) == S_OK;
}

void ReadHdropPaths(IDataObject* data, std::vector<std::wstring>& paths) {
    Medium m;
    if (FAILED(m.Get(data, Etc(CF_HDROP, TYMED_HGLOBAL)))) return;
    size_t size = 0;
    const void* block = m.Lock(size);
    // After a failed lock the parser gets null and 0 and returns no paths, so the loop does
    // nothing.
    for (std::wstring& path : ParseDropFiles(block, size))
        paths.push_back(std::move(path));
}

void ReadShellItemPaths(IDataObject* data, const std::wstring& linksFolder, std::vector<std::wstring>& paths) {
    if (!data) {
        Log::Write(Log::kWarn, L"Drop: kein IDataObject");
        return;
    }
    fw::ComPtr<IShellItemArray> items;
    HRESULT hr = SHCreateShellItemArrayFromDataObject(data, IID_IShellItemArray, items.PutVoid());
    DWORD count = 0;
    // hr takes over the error of GetCount, so that the log line below shows the call that really
    // failed.
    if (SUCCEEDED(hr) && items && FAILED(hr = items->GetCount(&count))) count = 0;
    if (FAILED(hr) || !items || count == 0) {
        Log::Write(Log::kWarn, L"Drop: SHCreateShellItemArrayFromDataObject 0x" + Hex8(hr));
        return;
    }
    // The list may already hold paths from another reader; the difference logs only those added
    // here.
    const size_t before = paths.size();
    for (DWORD i = 0; i < count; ++i) {
        fw::ComPtr<IShellItem> item;
        if (FAILED(items->GetItemAt(i, item.Put())) || !item) continue;
        AddShellItem(item.Get(), linksFolder, paths);
    }
    Log::Write(Log::kInfo, L"Drop: Shell-Objekte " + std::to_wstring(count) + L", davon übernommen " +
                               std::to_wstring(paths.size() - before));
}

void ReadIdListPaths(IDataObject* data, const std::wstring& linksFolder, std::vector<std::wstring>& paths) {
    // Must outlive the loop below, since the pairs point into its locked block.
    Medium m;
    if (!data || FAILED(m.Get(data, Etc(ShellIdListFormat(), TYMED_HGLOBAL)))) return;
    size_t size = 0;
    const void* block = m.Lock(size);
    for (const IdListPair& pair : ParseIdListArray(block, size)) {
        // ILCombine allocates a new list from parent and child, which is why each pass ends with
        // ILFree.
        PIDLIST_ABSOLUTE joined = ILCombine(reinterpret_cast<PCIDLIST_ABSOLUTE>(pair.parent),
                                            reinterpret_cast<PCUIDLIST_RELATIVE>(pair.child));
        if (!joined) continue;
        fw::ComPtr<IShellItem> item;
        if (SUCCEEDED(SHCreateItemFromIDList(joined, IID_IShellItem, item.PutVoid())) && item)
            AddShellItem(item.Get(), linksFolder, paths);
        ILFree(joined);
    }
}

void ReadVirtualFiles(IDataObject* data, const std::wstring& folder, std::vector<std::wstring>& paths) {
    if (!data || folder.empty()) return;
    std::vector<VirtualFileEntry> entries;
    {
        // The inner scope unlocks and releases the descriptor block before any contents are
        // requested; the entries hold their own copies.
        Medium m;
        if (FAILED(m.Get(data, Etc(FileGroupDescriptorFormat(), TYMED_HGLOBAL)))) return;
        size_t size = 0;
        const void* block = m.Lock(size);
        if (!block) return;
        entries = ParseFileGroupDescriptor(block, size);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const VirtualFileEntry& entry = entries[i];
        Medium m;
        // The position in the descriptor list is the index of the contents, so entries must not be
        // filtered or sorted before this. The source picks stream or global memory, and the
        // branches below follow its choice in tymed.
        if (FAILED(m.Get(data, Etc(FileContentsFormat(), TYMED_HGLOBAL | TYMED_ISTREAM, static_cast<LONG>(i)))))
            continue;
        // Null means the size is unknown, which is different from a known size of 0.
        const uint64_t* expected = entry.hasSize ? &entry.size : nullptr;
        ChunkReader reader;
        if (m.Raw().tymed == TYMED_ISTREAM && m.Raw().pstm) {
            reader = StreamChunkReader(m.Raw().pstm);
        } else if (m.Raw().tymed == TYMED_HGLOBAL) {
            size_t size = 0;
            const void* block = m.Lock(size);
            if (!block) continue;
            // The system rounds a block's size up: the descriptor's size is the content's.
            if (expected && *expected < size) size = static_cast<size_t>(*expected);
            reader = MemoryChunkReader(block, size);
        } else {
            continue;
        }
        // The medium stays alive across this call because the reader draws on its stream or locked
        // block. An empty result means nothing was written, so no path is added.
        std::wstring path = WriteVirtualFile(folder, entry.name, reader, expected);
        if (!path.empty()) paths.push_back(std::move(path));
    }
}

std::wstring ReadSourceAreaId(IDataObject* data) {
    if (!data) return {};
    Medium m;
    if (FAILED(m.Get(data, Etc(AreaSourceFormat(), TYMED_HGLOBAL)))) return {};
    size_t size = 0;
    const void* block = m.Lock(size);
    // The id found in the block is not returned as it stands; BelievedSourceArea decides what
    // comes back.
    return BelievedSourceArea(ParseAreaSource(block, size));
}

void LogOfferedFormats(IDataObject* data) {
    std::wstring line = L"Drop-Quelle bietet an: ";
    fw::ComPtr<IEnumFORMATETC> formats;
    if (data && SUCCEEDED(data->EnumFormatEtc(DATADIR_GET, formats.Put())) && formats) {
        FORMATETC f{};
        ULONG got = 0;
        while (formats->Next(1, &f, &got) == S_OK && got == 1) {
            line += FormatName(f.cfFormat) + L"(" + std::to_wstring(f.tymed) + L") ";
            // The enumerator allocates the target device with the task allocator and leaves it to
            // the caller to free.
            if (f.ptd) CoTaskMemFree(f.ptd);
        }
    }
    Log::Write(Log::kInfo, line);
}

// Really fetches the data, unlike OffersFormat, but keeps only the result code for the log; the
// medium is released on return.
void LogGetDataProbe(IDataObject* data, CLIPFORMAT format, const std::wstring& label) {
    if (!data) return;
    Medium m;
    const HRESULT hr = m.Get(data, Etc(format, TYMED_HGLOBAL));
    Log::Write(Log::kInfo, label + L": GetData 0x" + Hex8(hr));
}

std::wstring CreateIdListShortcut(PCIDLIST_ABSOLUTE idList, const std::wstring& displayName,
                                  const std::wstring& folder) {
    if (folder.empty() || !idList || !EnsureDirectory(folder)) return {};
    const std::wstring path = UniqueLinkPath(folder, SanitizeFileName(displayName), L".lnk");
    // A path that is already taken means no free name was found. Save would overwrite that file,
    // so this gives up instead.
    if (PathExists(path)) return {};
    fw::ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid())) ||
        !link)
        return {};
    if (FAILED(link->SetIDList(idList))) return {};
    fw::ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid())) || !file) return {};
    if (FAILED(file->Save(path.c_str(), TRUE))) return {};
    return path;
}

// Rewrites the list in place: an entry that is not a start-menu shortcut, or whose copy fails,
// keeps its old path, so the number and order of entries stay the same.
void CopyStartMenuEntries(std::vector<std::wstring>& paths, const std::wstring& links) {
    if (links.empty()) return;
    const std::wstring user = KnownFolderPath(FOLDERID_Programs);
    const std::wstring common = KnownFolderPath(FOLDERID_CommonPrograms);
    for (std::wstring& path : paths) {
        if (!StartsWithFolder(path, user) && !StartsWithFolder(path, common)) continue;
        const size_t slash = path.rfind(L'\\');
        const size_t dot = path.rfind(L'.');
        // A dot before the last backslash belongs to a folder: "C:\a.b\file" has no extension.
        if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) continue;
        const std::wstring extension = path.substr(dot);
        // Lower case serves the comparison only; the copy keeps the extension as it was written.
        const std::wstring lower = ToLower(extension);
        if (lower != L".lnk" && lower != L".url" && lower != L".appref-ms") continue;
        if (!EnsureDirectory(links)) return;
        const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
        // For "Tools\Editor.LNK" the name part is "Editor" and the extension ".LNK".
        const std::wstring target =
            UniqueLinkPath(links, SanitizeFileName(path.substr(nameStart, dot - nameStart)), extension);
        // TRUE makes the copy fail if the target exists, so no file is overwritten. The entry
        // changes only once the copy is there.
        if (CopyFileW(path.c_str(), target.c_str(), TRUE)) path = target;
    }
}

}  // namespace korv
