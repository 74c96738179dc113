// What a drag over an items area shows and what its drop does, and dragging
// the selected items out of the area.
#include "area/AreaDropTarget.h"
#include "area/AreaWnd.h"
#include "area/DropReaders.h"
#include "area/OwnDrag.h"
#include "core/Log.h"
#include "fw/DataObject.h"
#include "fw/DropSource.h"

#include <algorithm>
#include <cstring>

namespace {

// The right and bottom edges lie outside: in a rectangle from 0 to 10, x = 9 is inside and x = 10
// is not. An empty rectangle contains no point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Adds the text and its terminating NUL as raw bytes. "ab" grows the buffer by 3 * 2 = 6 bytes;
// the copy fills the first 4, and the zero fill of the resize leaves the NUL.
void Append(std::vector<uint8_t>& bytes, const std::wstring& text) {
    const size_t at = bytes.size();
    bytes.resize(at + (text.size() + 1) * sizeof(wchar_t), 0);
    std::memcpy(bytes.data() + at, text.c_str(), text.size() * sizeof(wchar_t));
}

// A DROPFILES block: the 20-byte header (list at 20, wide names), each path
// with its NUL and one more NUL.
std::vector<uint8_t> FileList(const std::vector<std::wstring>& paths) {
    std::vector<uint8_t> bytes(20, 0);
    const uint32_t offset = 20;
    const uint32_t wide = 1;
    std::memcpy(bytes.data(), &offset, sizeof offset);
    // Byte 16 holds the wide flag. The drop point and the client flag between the two written
    // fields stay zero.
    std::memcpy(bytes.data() + 16, &wide, sizeof wide);
    for (const std::wstring& path : paths)
        Append(bytes, path);
    // The extra NUL ends the list; without it a reader would run past the last path. One path of
    // four characters gives 20 + 10 + 2 = 32 bytes.
    bytes.resize(bytes.size() + sizeof(wchar_t), 0);
    return bytes;
}

}  // namespace

// Defined in this file because delete needs the complete CAreaDropTarget type, which the include
// above supplies.
void CAreaWnd::DropTargetDeleter::operator()(CAreaDropTarget* target) const { delete target; }

bool CAreaWnd::RegisterDropTarget() {
    // The target is created once and kept, so a later registration uses the same object.
    if (!m_dropTarget) m_dropTarget.reset(new CAreaDropTarget(*this));
    const HRESULT hr = m_dropTarget->Register(Hwnd());
    if (FAILED(hr)) {
        wchar_t code[16];
        swprintf(code, 16, L"%08X", static_cast<unsigned>(hr));
        korv::Log::Write(korv::Log::kWarn, std::wstring(L"RegisterDragDrop 0x") + code);
    }
    return SUCCEEDED(hr);
}

IDropTarget* CAreaWnd::OleDropTarget() const { return m_dropTarget.get(); }

void CAreaWnd::RevokeDropTarget() {
    // Only the registration ends here; the object stays in m_dropTarget. The hover mark is cleared
    // too, as no drag event may follow to do it.
    if (m_dropTarget) m_dropTarget->Revoke();
    SetDropHover(false);
}

const korv::AreaTab& CAreaWnd::DropTab(int index) const {
    // Static, so the returned reference stays valid when the index fits no tab, for example -1 or
    // an area without tabs.
    static const korv::AreaTab kNone;
    if (index < 0 || index >= static_cast<int>(m_cfg.tabs.size())) return kNone;
    return m_cfg.tabs[static_cast<size_t>(index)];
}

// Decides whether a drag at this point is acceptable and sets the hover mark to match. HandleDrop
// runs the same test again, so what was shown during the drag and what the drop does cannot drift
// apart.
DWORD CAreaWnd::DropFeedback(IDataObject* data, POINT client) {
    const bool fileList = korv::OffersFormat(data, CF_HDROP);
    if (m_cfg.kind != L"items" || !(fileList || korv::OffersFormat(data, korv::ShellIdListFormat()))) {
        SetDropHover(false);
        return DROPEFFECT_NONE;
    }
    // A drag started by this area carries its own id, written by StartDrag, and is a move or
    // reorder rather than an addition.
    const bool same = korv::ReadSourceAreaId(data) == m_cfg.id;
    const int tab = HitTestTab(client);
    const int active = m_cfg.activeTab;
    // Away from the tabs the active tab is the target. A tab with a portal takes no drops.
    const bool plain = DropTab(tab >= 0 ? tab : active).portal.empty();
    bool accepted = plain;
    if (same) {
        const bool overOtherTab = tab >= 0 && tab != active;
        const bool overBody = tab < 0 && !RolledUpNow() && Inside(BodyRect(), client);
        // Own items must leave a tab without a portal and land on another tab or in the visible
        // body. With tab 0 active, its own tab header is refused while tab 1 is accepted. A
        // foreign drag is also accepted over the title bar.
        accepted = plain && DropTab(active).portal.empty() && (overOtherTab || overBody);
    }
    SetDropHover(accepted);
    if (!accepted) return DROPEFFECT_NONE;
    // StartDrag offers a file list and permits only the copy effect, so its drags must get copy
    // here; link would be refused by OLE.
    return fileList ? DROPEFFECT_COPY : DROPEFFECT_LINK;
}

int CAreaWnd::GroupItemAtPoint(POINT client) {
    const int i = HitTestItem(client);
    // The hit index is checked against m_items before use; a plain item counts as no group and
    // gives -1.
    return i >= 0 && i < static_cast<int>(m_items.size()) && m_items[static_cast<size_t>(i)].group ? i : -1;
}

bool CAreaWnd::HandleDrop(IDataObject* data, POINT client) {
    // The pointer may have moved since the last feedback, so acceptance is tested again before
    // anything is read. Reading can write files into the links folder, which a refused drop must
    // not do.
    const DWORD effect = DropFeedback(data, client);
    SetDropHover(false);
    if (effect == DROPEFFECT_NONE) return false;
    std::vector<std::wstring> paths;
    if (!CAreaDropTarget::ReadDropData(data, m_host.linksFolder, paths)) {
        korv::Log::Write(korv::Log::kWarn, L"Drop: keine Pfade lesbar");
        return false;
    }
    const std::wstring source = korv::ReadSourceAreaId(data);
    // Only for drags that name no source area; items coming from an area keep their paths.
    if (source.empty()) korv::CopyStartMenuEntries(paths, m_host.linksFolder);
    const int tab = HitTestTab(client);
    const int active = m_cfg.activeTab;

    // Tested before the source is compared, so a drop on a group item goes into that group whether
    // it comes from outside, from another area or from this one.
    if (tab < 0 && DropTab(active).portal.empty() && !RolledUpNow() && Inside(BodyRect(), client)) {
        const int group = GroupItemAtPoint(client);
        if (group >= 0) {
            // Copied first: the slot may refresh this area and replace its items.
            const std::wstring groupFile = m_items[static_cast<size_t>(group)].path;
            if (m_host.callbacks.groupDrop) m_host.callbacks.groupDrop(groupFile, paths);
            return true;
        }
    }
    // The source id goes along with the drop, so the receiver can tell an area's items from
    // outside files. Without a tab under the pointer the active tab receives them.
    if (source != m_cfg.id) {
        if (m_host.callbacks.drop) m_host.callbacks.drop(m_cfg.id, source, tab >= 0 ? tab : active, paths);
        return true;
    }
    int changed = 0;
    // Only own items get here, and DropFeedback has let them through only over the body or over a
    // tab other than the active one, so both tab indexes differ in the move.
    if (tab >= 0) {
        changed = m_cfg.MoveItemsBetweenTabs(active, tab, paths);
    } else {
        changed = m_cfg.ReorderItems(active, paths, InsertIndexAt(client));
    }
    // Nothing moved, so the area is neither read again nor reported as changed.
    if (changed <= 0) return false;
    ReadPortal();
    InvalidateRect(Hwnd(), nullptr, TRUE);
    if (m_host.callbacks.areaChanged) m_host.callbacks.areaChanged(m_cfg);
    return true;
}

void CAreaWnd::StartDrag() {
    const std::vector<std::wstring> paths = SelectedPaths();
    if (paths.empty()) return;
    std::vector<uint8_t> source;
    // The area id travels in its own format beside the file list. ReadSourceAreaId gets it back on
    // the drop, and other programs simply see files.
    Append(source, m_cfg.id);
    fw::ComPtr<fw::DataObject> data = fw::DataObject::Create();
    data->SetBytes(CF_HDROP, FileList(paths));
    data->SetBytes(korv::AreaSourceFormat(), std::move(source));
    m_modal = true;
    {
        // The drag runs its own message loop until drop or cancel. The area counts as busy for
        // that whole time, so it is not retired in the middle of its own drag.
        fw::ModalDepth::Scope loop(m_busy);
        const korv::OwnDragScope own(m_cfg.id);
        fw::RunDragDrop(data.Get(), DROPEFFECT_COPY);
    }
    m_modal = false;
}
