/*
 * Finds the shell window holding the desktop icon view, moves windows in and out of it as
 * children, and reads, renames and switches virtual desktops. Callers pass the host into the
 * attach and alpha functions, so no host handle is kept here. The current desktop, the list and
 * the names come from the registry, with COM as a fallback for the current one. Renaming and
 * switching by index go through the shell's COM service, while relative switching and creating a
 * desktop are key batches. A position in the registry list doubles as the index into the shell's
 * desktop array.
 */
#include "app/DesktopHost.h"

#include "app/VirtualDesktopService.h"
#include "fw/UniqueHandle.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace korv::dhost {

namespace {

constexpr wchar_t kProgmanClass[] = L"Progman";
constexpr wchar_t kWorkerClass[] = L"WorkerW";
constexpr wchar_t kIconViewClass[] = L"SHELLDLL_DefView";
constexpr wchar_t kIconListClass[] = L"SysListView32";
// GetClassNameW cuts longer names to 63 characters, which can never equal one of the short names
// compared here.
constexpr int kClassNameChars = 64;

constexpr wchar_t kSessionKeyPrefix[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\SessionInfo\\";
constexpr wchar_t kSessionKeySuffix[] = L"\\VirtualDesktops";
constexpr wchar_t kDesktopsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\VirtualDesktops";
constexpr wchar_t kNamesKeyPrefix[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\VirtualDesktops\\Desktops\\";
constexpr wchar_t kCurrentValue[] = L"CurrentVirtualDesktop";
constexpr wchar_t kListValue[] = L"VirtualDesktopIDs";
constexpr wchar_t kNameValue[] = L"Name";

constexpr DWORD kGuidBytes = 16;
// Roomier than one GUID, so an oversized value up to 64 bytes still reads and is then turned down
// by its size.
constexpr DWORD kCurrentBuffer = 64;
constexpr DWORD kListMinBytes = 16;
// Room for 256 ids of 16 bytes each; a larger value is treated as unreadable.
constexpr DWORD kListMaxBytes = 4096;
constexpr size_t kNameChars = 256;
// More presses than there can be desktops only flood the input queue.
constexpr int kMaxSwitchSteps = static_cast<int>(kMaxVirtualDesktops);

BYTE ClampAlpha(int alpha) { return static_cast<BYTE>(std::clamp(alpha, 0, 255)); }

// Works only on a layered window; the colour argument is ignored because LWA_ALPHA is the only
// flag. Out-of-range values are clamped, so 300 becomes 255 and -5 becomes 0.
bool SetAlpha(HWND window, int alpha) {
    return SetLayeredWindowAttributes(window, 0, ClampAlpha(alpha), LWA_ALPHA) != FALSE;
}

bool HasClass(HWND window, const wchar_t* name) {
    wchar_t buffer[kClassNameChars] = {};
    if (!window || GetClassNameW(window, buffer, kClassNameChars) <= 0) return false;
    return wcscmp(buffer, name) == 0;
}

HWND IconViewOf(HWND host) { return host ? FindWindowExW(host, nullptr, kIconViewClass, nullptr) : nullptr; }

// GetParent would return the owner of a popup. GA_PARENT gives the true parent, which for a
// top-level window is the desktop window.
HWND RealParent(HWND window) { return GetAncestor(window, GA_PARENT); }

// A modal dialog disables its owner while it is open. A visible window owned by the host therefore
// means the host may be disabled on purpose, and callers then leave it so.
bool HostOwnsVisibleWindow(HWND host) {
    struct Search {
        HWND host;
        bool found;
    } search{host, false};
    // EnumWindows also returns FALSE when the callback stops it early, so the outcome travels in
    // the struct and not in the return value.
    EnumWindows(
        [](HWND window, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == s->host) {
                s->found = true;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Returns ERROR_SUCCESS and fills bytes, or the registry's error.
LSTATUS ReadBinary(const std::wstring& key, const wchar_t* value, BYTE* bytes, DWORD& size) {
    // On entry size is the buffer's capacity, on success the number of bytes read, so it must be
    // set before every call.
    return RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_BINARY, nullptr, bytes, &size);
}

// The shell keeps the current desktop per logon session: session 1 gives the key ending in
// SessionInfo\1\VirtualDesktops. An empty result makes CurrentDesktopId skip this key.
std::wstring SessionKey() {
    DWORD session = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session)) return {};
    return kSessionKeyPrefix + std::to_wstring(session) + kSessionKeySuffix;
}

// Uses the GUID's bytes as they lie in memory, the same form as the 16 raw registry bytes, so ids
// from COM and from the registry can be compared as text.
std::wstring HexOfGuid(const GUID& guid) { return HexOfBytes(reinterpret_cast<const uint8_t*>(&guid), sizeof(guid)); }

std::vector<uint8_t> ReadDesktopList() {
    fw::UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kDesktopsKey, 0, KEY_QUERY_VALUE, key.Put()) != ERROR_SUCCESS) return {};
    DWORD size = 0;
    // With no data buffer this call only asks for the size, which is checked before anything is
    // allocated.
    if (RegQueryValueExW(key.Get(), kListValue, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return {};
    if (size < kListMinBytes || size > kListMaxBytes) return {};
    std::vector<uint8_t> bytes(size);
    // The value can change between the two calls. If it grew, this call fails and the list is
    // empty; if it shrank, the resize below drops the unused tail.
    if (RegQueryValueExW(key.Get(), kListValue, nullptr, nullptr, bytes.data(), &size) != ERROR_SUCCESS) return {};
    bytes.resize(std::min<size_t>(size, bytes.size()));
    return bytes;
}

// The element at a position of the shell's desktop array, or null.
fw::ComPtr<IUnknown> DesktopAt(IObjectArray* desktops, UINT index, const IID& preferred) {
    fw::ComPtr<IUnknown> desktop;
    UINT count = 0;
    // The index comes from the registry list or the caller, so it is checked against the shell's
    // own count.
    if (FAILED(desktops->GetCount(&count)) || index >= count) return desktop;
    // Asks for the wanted interface first and settles for IUnknown when the element does not offer
    // it.
    if (FAILED(desktops->GetAt(index, preferred, desktop.PutVoid())) || !desktop) {
        desktop.Reset();
        if (FAILED(desktops->GetAt(index, IID_IUnknown, desktop.PutVoid()))) desktop.Reset();
    }
    return desktop;
}

// The extended flag marks the separate arrow keys; without it the arrows stand for those of the
// numeric keypad.
INPUT KeyInput(WORD vk, bool up, bool extended) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return in;
}

// Ctrl and Win held around the given presses, all in one batch.
bool SendWithCtrlWin(WORD vk, int presses, bool extended) {
    std::vector<INPUT> inputs;
    // Two inputs per press plus four for the modifiers: 3 presses make 10 inputs. SendInput does
    // not let other input in between one batch, so the modifiers stay held throughout.
    inputs.reserve(static_cast<size_t>(presses) * 2 + 4);
    inputs.push_back(KeyInput(VK_LCONTROL, false, false));
    inputs.push_back(KeyInput(VK_LWIN, false, false));
    for (int i = 0; i < presses; ++i) {
        inputs.push_back(KeyInput(vk, false, extended));
        inputs.push_back(KeyInput(vk, true, extended));
    }
    inputs.push_back(KeyInput(VK_LWIN, true, false));
    inputs.push_back(KeyInput(VK_LCONTROL, true, false));
    // Success means that every input was taken; a partly accepted batch counts as failure.
    const UINT count = static_cast<UINT>(inputs.size());
    if (const SendInputFn& send = SendInputSeam::Current()) return send(count, inputs.data()) == count;
    return SendInput(count, inputs.data(), sizeof(INPUT)) == count;
}

DWORD WINAPI EnableHostThread(LPVOID host) noexcept {
    EnableWindow(static_cast<HWND>(host), TRUE);
    return 0;
}

}  // namespace

HWND FindDesktopHost() {
    HWND progman = FindWindowW(kProgmanClass, nullptr);
    if (progman && IconViewOf(progman)) return progman;
    // Several WorkerW windows can exist; passing the last one as the starting point continues the
    // search behind it until one holds the icon view.
    for (HWND worker = FindWindowExW(nullptr, nullptr, kWorkerClass, nullptr); worker;
         worker = FindWindowExW(nullptr, worker, kWorkerClass, nullptr)) {
        if (IconViewOf(worker)) return worker;
    }
    return nullptr;
}

// The order matters: the screen rectangle is read while the window is still top-level, the style
// becomes that of a child, and only then is the parent changed, because SetParent does not touch
// WS_CHILD or WS_POPUP. The result tells embedding and alpha apart, since the second can fail
// after the first worked.
DesktopAttach AttachToDesktop(HWND window, HWND host, int alpha) {
    DesktopAttach result;
    if (!window || !host) return result;
    // Children of a disabled window get no mouse or keyboard input, so the host is enabled first
    // unless a visible window it owns may be keeping it disabled.
    if (!IsWindowEnabled(host) && !HostOwnsVisibleWindow(host)) EnableWindow(host, TRUE);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    RECT rect{};
    GetWindowRect(window, &rect);
    POINT topLeft{rect.left, rect.top};
    // Child positions count from the host's client origin. With that origin at screen (-1920, 0),
    // a window at (100, 50) goes to (2020, 50).
    ScreenToClient(host, &topLeft);

    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    style = (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    SetWindowLongPtrW(window, GWL_STYLE, style);

    // SetParent returns the previous parent, and null is not proof of failure by itself. The error
    // is cleared first, so a null result can be judged by the error code and the actual parent.
    SetLastError(0);
    const HWND previous = SetParent(window, host);
    if (!previous && (GetLastError() != 0 || RealParent(window) != host)) return result;
    result.embedded = true;

    // HWND_TOP lifts the window above the icon view, and SWP_FRAMECHANGED makes the new style take
    // effect.
    SetWindowPos(window, HWND_TOP, topLeft.x, topLeft.y, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    result.alphaSet = SetAlpha(window, alpha);
    return result;
}

// The reverse of AttachToDesktop. GetWindowRect gives screen coordinates even for a child, so they
// serve unchanged once the window is top-level again. Also usable on a window that was never
// embedded; the result is that of setting the alpha.
bool DetachFromDesktop(HWND window, int alpha) {
    if (!window) return false;
    RECT rect{};
    GetWindowRect(window, &rect);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR popup = (style & ~static_cast<LONG_PTR>(WS_CHILD)) | WS_POPUP | WS_VISIBLE;
    if (popup != style) SetWindowLongPtrW(window, GWL_STYLE, popup);
    // A window that is top-level already keeps its parent: re-parenting it
    // anew takes the keyboard from the field the user is typing into.
    if (RealParent(window) != GetDesktopWindow()) SetParent(window, nullptr);
    SetWindowPos(window, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    return SetAlpha(window, alpha);
}

// True only when this call turned a disabled host into an enabled one; a host already enabled
// gives false. EnableWindow returns the former state, so success is read back afterwards.
bool ReEnableDesktopHost(HWND host) {
    if (!host || IsWindowEnabled(host)) return false;
    if (HostOwnsVisibleWindow(host)) return false;
    EnableWindow(host, TRUE);
    return IsWindowEnabled(host) != FALSE;
}

std::vector<RECT> GetMonitors(size_t* primaryIndex, std::vector<RECT>* workAreas) {
    struct Collect {
        std::vector<RECT> monitors;
        std::vector<RECT> work;
        size_t primary = 0;
    } collect;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Collect*>(lp);
            MONITORINFO info{};
            info.cbSize = sizeof(info);
            // A monitor that cannot be queried is left out of both lists, which keeps their
            // positions matched.
            if (!GetMonitorInfoW(monitor, &info)) return TRUE;
            // Taken before the push, the size is the position this monitor is about to get: 1 for
            // the second one.
            if (info.dwFlags & MONITORINFOF_PRIMARY) c->primary = c->monitors.size();
            c->monitors.push_back(info.rcMonitor);
            c->work.push_back(info.rcWork);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&collect));
    if (primaryIndex) *primaryIndex = collect.primary;
    if (workAreas) *workAreas = std::move(collect.work);
    // A member of a local is not moved implicitly on return, hence the explicit move.
    return std::move(collect.monitors);
}

bool SetDesktopIconsAlpha(HWND host, int alpha) {
    HWND iconView = IconViewOf(host);
    if (!iconView || !(GetWindowLongPtrW(iconView, GWL_EXSTYLE) & WS_EX_LAYERED)) return false;
    return SetAlpha(iconView, alpha);
}

// Windows of this process, embedded ones included, are ruled out first. Ordinary Explorer folder
// windows use the same icon view class, so the class alone is not enough: the parent chain must
// lead to the host, from list to icon view to host.
bool IsPointOnDesktop(POINT point) {
    HWND window = WindowFromPoint(point);
    if (!window) return false;
    DWORD pid = 0;
    if (!GetWindowThreadProcessId(window, &pid) || pid == GetCurrentProcessId()) return false;
    HWND host = FindDesktopHost();
    if (!host) return false;
    if (window == host) return true;
    HWND parent = RealParent(window);
    if (HasClass(window, kIconViewClass)) return parent == host;
    if (HasClass(window, kIconListClass)) return HasClass(parent, kIconViewClass) && RealParent(parent) == host;
    return false;
}

void RestoreDesktopAfterCrash(unsigned waitMs) {
    HWND host = FindDesktopHost();
    if (!host) return;
    SetDesktopIconsAlpha(host, 255);
    if (IsWindowEnabled(host)) return;
    // EnableWindow sends WM_ENABLE to the shell and waits for it.
    fw::UniqueHandle thread(CreateThread(nullptr, 0, EnableHostThread, host, 0, nullptr));
    // The wait is bounded; when it runs out, the function returns while the thread may still be
    // blocked on the shell.
    if (thread) WaitForSingleObject(thread.Get(), waitMs);
}

// Tries the per-session key, then the common key, then asks COM for the desktop of the foreground
// window. A value that is not exactly 16 bytes counts as absent and moves on to the next source.
std::wstring CurrentDesktopId() {
    const std::wstring keys[] = {SessionKey(), kDesktopsKey};
    for (const std::wstring& key : keys) {
        if (key.empty()) continue;
        BYTE bytes[kCurrentBuffer] = {};
        DWORD size = sizeof(bytes);
        if (ReadBinary(key, kCurrentValue, bytes, size) == ERROR_SUCCESS && size == kGuidBytes)
            return HexOfBytes(bytes, kGuidBytes);
    }
    if (HWND foreground = GetForegroundWindow()) {
        if (fw::ComPtr<IVirtualDesktopManager> manager = vdesk::CreateDesktopManager()) {
            GUID guid{};
            if (SUCCEEDED(manager->GetWindowDesktopId(foreground, &guid))) return HexOfGuid(guid);
        }
    }
    return {};
}

bool ListDesktops(std::vector<VDesktop>& list, std::wstring& currentId) {
    list.clear();
    currentId = CurrentDesktopId();
    const std::vector<uint8_t> bytes = ReadDesktopList();
    list =
        ParseVirtualDesktopIds(bytes.data(), bytes.size(), [](const std::wstring& guid) { return DesktopName(guid); });
    // With no readable list but a known current desktop, the result is that single desktop without
    // a name.
    if (list.empty() && !currentId.empty()) list.push_back(VDesktop{currentId, L""});
    return !list.empty();
}

// Takes the GUID text used in the key name, not the hex id. A name that does not fit in 256
// characters with its terminator fails to read and comes back empty.
std::wstring DesktopName(const std::wstring& guidText) {
    wchar_t buffer[kNameChars] = {};
    DWORD size = sizeof(buffer);
    const std::wstring key = kNamesKeyPrefix + guidText;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), kNameValue, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return {};
    buffer[kNameChars - 1] = L'\0';
    return buffer;
}

// Succeeds when either route worked. The hex id is converted to GUID text for the key, which is
// created if it does not exist.
bool SetDesktopName(const std::wstring& id, const std::wstring& name) {
    const bool viaShell = RenameDesktopViaShell(id, name);
    const std::wstring guid = GuidTextFromHex(id);
    if (guid.empty()) return viaShell;
    fw::UniqueRegKey key;
    const std::wstring path = kNamesKeyPrefix + guid;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Put(), nullptr) !=
        ERROR_SUCCESS)
        return viaShell;
    bool written = false;
    if (!name.empty()) {
        // REG_SZ data includes the terminator: a name of 4 characters is stored as 10 bytes.
        const DWORD bytes = static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t));
        written = RegSetValueExW(key.Get(), kNameValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                                 bytes) == ERROR_SUCCESS;
    } else {
        const LSTATUS status = RegDeleteValueW(key.Get(), kNameValue);
        // A value that was not there is as good as deleted.
        written = status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    return viaShell || written;
}

// The id is located in the registry list and its position used in the shell's array, which relies
// on both having the same order.
bool RenameDesktopViaShell(const std::wstring& id, const std::wstring& name) {
    std::vector<VDesktop> list;
    std::wstring current;
    if (!ListDesktops(list, current)) return false;
    const int position = FindDesktopIndex(list, id);
    if (position < 0) return false;

    vdesk::HStringApi strings;
    if (!vdesk::LoadHStringApi(strings)) return false;
    const vdesk::ShellService service = vdesk::OpenShellService();
    if (!service) return false;

    fw::ComPtr<IObjectArray> desktops;
    UINT count = 0;
    if (FAILED(vdesk::GetDesktops(service, desktops)) || FAILED(desktops->GetCount(&count)) || count == 0) return false;
    // The desktop interface differs between shell generations, so its id is looked up by the
    // generation of the opened service.
    fw::ComPtr<IUnknown> desktop =
        DesktopAt(desktops.Get(), static_cast<UINT>(position), vdesk::Generation(service.generation).desktop);
    if (!desktop) return false;

    HSTRING text = nullptr;
    if (FAILED(strings.create(name.c_str(), static_cast<UINT32>(name.size()), &text))) return false;
    const HRESULT hr = vdesk::RenameDesktop(service, desktop.Get(), text);
    // The string is owned here and is released whether or not the rename worked.
    strings.destroy(text);
    return SUCCEEDED(hr);
}

bool SwitchToDesktop(int index) {
    // Must come before the cast to UINT, which would turn a negative index into a huge one.
    if (index < 0) return false;
    const vdesk::ShellService service = vdesk::OpenShellService();
    if (!service) return false;
    fw::ComPtr<IObjectArray> desktops;
    if (FAILED(vdesk::GetDesktops(service, desktops))) return false;
    fw::ComPtr<IUnknown> desktop = DesktopAt(desktops.Get(), static_cast<UINT>(index), IID_IUnknown);
    return desktop && SUCCEEDED(vdesk::SwitchDesktop(service, desktop.Get()));
}

// Negative steps go left, positive right, and 0 succeeds without sending anything. The limit is
// tested before negating, so even INT_MIN cannot overflow; -3 gives three presses of Left.
bool SwitchDesktopByKeys(int steps) {
    if (steps == 0) return true;
    const int presses =
        steps < 0 ? (steps < -kMaxSwitchSteps ? kMaxSwitchSteps : -steps) : std::min(steps, kMaxSwitchSteps);
    return SendWithCtrlWin(steps < 0 ? VK_LEFT : VK_RIGHT, presses, true);
}

bool SwitchDesktopRelative(int steps) { return SwitchDesktopByKeys(steps); }

bool NewDesktop() { return SendWithCtrlWin('D', 1, false); }

// Uses the cached manager through a plain pointer that is not released here, unlike
// CurrentDesktopId, which creates its own for the call.
std::wstring WindowDesktopId(HWND window) {
    if (!window) return {};
    IVirtualDesktopManager* manager = vdesk::CachedDesktopManager();
    if (!manager) return {};
    GUID guid{};
    if (FAILED(manager->GetWindowDesktopId(window, &guid))) return {};
    return HexOfGuid(guid);
}

}  // namespace korv::dhost
