// Fixtures of the new-entry tests: index entries over real files of a
// temporary folder, and shortcut files read back through the shell.
#pragma once

#include "core/FileUtil.h"
#include "dialogs/main/FoundEntry.h"
#include "fw/ComPtr.h"
#include "fw/ComScope.h"
#include "fw/Win32.h"
#include "support/TempDir.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <string>

namespace entrytest {

// Builds FoundEntry values for tests without running a scan and reads finished shortcuts back
// through the shell. The named makers go through Entry(), which fills the common fields and
// derives the search text; those for programs and links also create the file on disk, so the entry
// points at something real. ReadShortcut is the way back: it turns a ".lnk" file into plain
// strings that a test can compare.
inline korv::FoundEntry Entry(const std::wstring& name, const std::wstring& path, const std::wstring& source,
                              bool linkFile, bool alwaysCopy) {
    korv::FoundEntry e;
    e.name = name;
    e.path = path;
    e.source = source;
    e.isLinkFile = linkFile;
    e.alwaysCopy = alwaysCopy;
    e.searchText = korv::ToLower(name);
    return e;
}

// A file with some bytes, its folders made.
inline std::wstring MakeFile(const std::wstring& path, const std::string& bytes = "x") {
    // The parent folder has to exist before the file can be written, so callers may pass a path
    // whose folders are not there yet.
    korv::EnsureDirectory(korv::ParentDirOf(path));
    korvtest::WriteBytes(path, bytes);
    return path;
}

inline korv::FoundEntry Program(const std::wstring& name, const std::wstring& path) {
    return Entry(name, MakeFile(path, "MZ"), L"Desktop", false, false);
}
// The bytes differ from those of StartMenuLink, so the content of a copy tells which kind of link
// it came from.
inline korv::FoundEntry DesktopLink(const std::wstring& name, const std::wstring& path) {
    return Entry(name, MakeFile(path, "L-desktop"), L"Desktop", true, false);
}
inline korv::FoundEntry StartMenuLink(const std::wstring& name, const std::wstring& path) {
    return Entry(name, MakeFile(path, "L-start"), L"Startmenü", true, true);
}
inline korv::FoundEntry FolderEntry(const std::wstring& name, const std::wstring& path) {
    korv::EnsureDirectory(path);
    korv::FoundEntry e = Entry(name, path, L"Desktop", false, false);
    e.isFolder = true;
    return e;
}
// Creates nothing on disk: the shell target serves as path and as shellTarget, the same form
// ListAppsFolderEntries gives its items.
inline korv::FoundEntry AppEntry(const std::wstring& name, const std::wstring& shellTarget) {
    korv::FoundEntry e = Entry(name, shellTarget, L"Apps", false, true);
    e.shellTarget = shellTarget;
    return e;
}

// loaded separates a file that could not be read from one that was read but has an empty target or
// working folder.
struct ShortcutFacts {
    bool loaded = false;
    std::wstring target;
    std::wstring workingFolder;
};

// What the shell reads from a ".lnk" file.
inline ShortcutFacts ReadShortcut(const std::wstring& path) {
    ShortcutFacts facts;
    // Must be declared before the two interface pointers. Locals are destroyed in reverse order,
    // so the interfaces are released while COM is still running.
    fw::ComScope com(COINIT_APARTMENTTHREADED);
    fw::ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid())))
        return facts;
    fw::ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid())) || FAILED(file->Load(path.c_str(), STGM_READ)))
        return facts;
    facts.loaded = true;
    wchar_t text[MAX_PATH] = {};
    // SLGP_RAWPATH returns the path as stored, with environment variables not expanded. If the
    // call fails the target stays empty, while loaded is already true.
    if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) facts.target = text;
    wchar_t folder[MAX_PATH] = {};
    if (SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH))) facts.workingFolder = folder;
    return facts;
}

}  // namespace entrytest
