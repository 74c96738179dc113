/*
 * Decides whether a drag over an area would be taken, carries out the drop, and starts drags of
 * the area's own selection. COM calls arrive at a small reference-counted target that forwards
 * them to its owner until it is detached. Feedback and drop share one acceptance test, so a drop
 * is judged by the same rules as the hover before it. An outgoing drag carries the area's id
 * beside the file list, and by that id a drop tells moving within the area from taking items in.
 */
#include "area/AreaDragDrop.h"

#include "area/AreaWnd.h"
#include "area/DropReaders.h"
#include "area/OwnDrag.h"
#include "core/Log.h"
#include "fw/DataObject.h"
#include "fw/DropTarget.h"
#include "fw/DropSource.h"

#include <cstring>
#include <cwchar>

namespace {

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Appends the text with its terminator. The zeros from resize are the NUL, so only the characters
// are copied; "ab" adds 6 bytes.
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
    std::memcpy(bytes.data() + 16, &wide, sizeof wide);
    for (const std::wstring& path : paths)
        Append(bytes, path);
    // The second NUL in a row ends the list. For the one path "C:\a" the block has 20 + 10 + 2 =
    // 32 bytes.
    bytes.resize(bytes.size() + sizeof(wchar_t), 0);
    return bytes;
}

}  // namespace

// The COM side of an area's drop target. A drag source (or its proxy) may
// hold it past the area: then every call finds no owner and declines.
class AreaDropTarget final : public fw::DropTarget {
public:
    explicit AreaDropTarget(AreaDragDrop& owner) : m_owner(&owner) {}

    // The area goes: revoked, and no call reaches it any more.
    void Detach() {
        // Revoked while the owner is still set; after that, calls through references still held
        // elsewhere find null.
        Revoke();
        m_owner = nullptr;
    }

protected:
    DWORD OnDragEnter(IDataObject* data, DWORD, POINT client) override {
        return m_owner ? m_owner->OnDragEnter(data, client) : DROPEFFECT_NONE;
    }
    DWORD OnDragOver(IDataObject* data, DWORD, POINT client) override {
        return m_owner ? m_owner->DropFeedback(data, client) : DROPEFFECT_NONE;
    }
    void OnDragLeave() override {
        if (m_owner) m_owner->OnDragLeave();
    }
    bool OnDrop(IDataObject* data, DWORD, POINT client) override { return m_owner && m_owner->OnDrop(data, client); }

private:
    // Private, so outside code can neither delete the object nor put it on the stack; it ends with
    // its last reference.
    ~AreaDropTarget() override = default;

    AreaDragDrop* m_owner;
};

AreaDragDrop::AreaDragDrop(CAreaWnd& area) : m_area(area), m_target(new AreaDropTarget(*this)) {}

AreaDragDrop::~AreaDragDrop() { m_target->Detach(); }

IDropTarget* AreaDragDrop::Target() const { return m_target.Get(); }

// Each reader runs only if those before it found nothing, so a drag that offers several formats is
// not read twice. The probes merely log why nothing was readable.
bool AreaDragDrop::ReadDropData(IDataObject* data, const std::wstring& linksFolder, std::vector<std::wstring>& paths) {
    korv::ReadHdropPaths(data, paths);
    if (paths.empty()) korv::ReadShellItemPaths(data, linksFolder, paths);
    if (paths.empty()) korv::ReadIdListPaths(data, linksFolder, paths);
    if (paths.empty()) korv::ReadVirtualFiles(data, linksFolder, paths);
    if (paths.empty()) {
        korv::LogGetDataProbe(data, CF_HDROP, L"CF_HDROP");
        korv::LogGetDataProbe(data, korv::ShellIdListFormat(), L"Shell IDList Array");
    }
    korv::Log::Write(korv::Log::kInfo, L"Drop: " + std::to_wstring(paths.size()) + L" Einträge gelesen");
    return !paths.empty();
}

bool AreaDragDrop::RegisterArea() {
    const HRESULT hr = m_target->Register(m_area.Hwnd());
    if (FAILED(hr)) {
        wchar_t code[16];
        swprintf(code, 16, L"%08X", static_cast<unsigned>(hr));
        korv::Log::Write(korv::Log::kWarn, std::wstring(L"RegisterDragDrop 0x") + code);
    }
    return SUCCEEDED(hr);
}

void AreaDragDrop::RevokeArea() {
    m_target->Revoke();
    m_dragInside = false;
    SetDropHover(false);
}

void AreaDragDrop::SetDropHover(bool on) {
    // DropFeedback calls this on every mouse move of a drag, so only a real change repaints.
    if (m_dropHover == on) return;
    m_dropHover = on;
    m_area.Repaint(true);
}

// A bad index yields a shared empty tab, whose empty portal makes it count as a plain tab.
// Otherwise the reference points into m_cfg.tabs and lasts only until that vector changes.
const korv::AreaTab& AreaDragDrop::DropTab(int index) const {
    static const korv::AreaTab kNone;
    if (index < 0 || index >= static_cast<int>(m_area.m_cfg.tabs.size())) return kNone;
    return m_area.m_cfg.tabs[static_cast<size_t>(index)];
}

DWORD AreaDragDrop::DropFeedback(IDataObject* data, POINT client) {
    const bool fileList = korv::OffersFormat(data, CF_HDROP);
    if (m_area.m_cfg.kind != L"items" || !(fileList || korv::OffersFormat(data, korv::ShellIdListFormat()))) {
        SetDropHover(false);
        return DROPEFFECT_NONE;
    }
    const bool same = korv::ReadSourceAreaId(data) == m_area.m_cfg.id;
    const int tab = m_area.HitTestTab(client);
    const int active = m_area.m_cfg.activeTab;
    const bool plain = DropTab(tab >= 0 ? tab : active).portal.empty();
    bool accepted = plain;
    if (same) {
        const bool overOtherTab = tab >= 0 && tab != active;
        const bool overBody = tab < 0 && !m_area.RolledUpNow() && Inside(m_area.BodyRect(), client);
        // Within one area a drop moves items to another tab or reorders them in the body, and both
        // tabs must be free of a portal. With tab 0 active, a drag over tab 2 can be accepted, one
        // over tab 0 itself cannot.
        accepted = plain && DropTab(active).portal.empty() && (overOtherTab || overBody);
    }
    SetDropHover(accepted);
    if (!accepted) return DROPEFFECT_NONE;
    // A file list is answered with COPY, the one effect StartDrag permits, so the area's own drags
    // can be dropped here.
    return fileList ? DROPEFFECT_COPY : DROPEFFECT_LINK;
}

int AreaDragDrop::GroupItemAtPoint(POINT client) {
    const int i = m_area.HitTestItem(client);
    return i >= 0 && i < static_cast<int>(m_area.m_view.Items().size()) &&
                   m_area.m_view.Items()[static_cast<size_t>(i)].group
               ? i
               : -1;
}

bool AreaDragDrop::HandleDrop(IDataObject* data, POINT client) {
    // The test is repeated for the drop point. It may set the hover mark again, so the mark is
    // cleared right after it.
    const DWORD effect = DropFeedback(data, client);
    SetDropHover(false);
    if (effect == DROPEFFECT_NONE) return false;
    std::vector<std::wstring> paths;
    if (!ReadDropData(data, m_area.m_host.linksFolder, paths)) {
        korv::Log::Write(korv::Log::kWarn, L"Drop: keine Pfade lesbar");
        return false;
    }
    const std::wstring source = korv::ReadSourceAreaId(data);
    // No source id means the drag did not start in an area.
    if (source.empty()) korv::CopyStartMenuEntries(paths, m_area.m_host.linksFolder);
    const int tab = m_area.HitTestTab(client);
    const int active = m_area.m_cfg.activeTab;

    // Group items come first, before the source is considered, so the area's own items can be
    // dropped into a group as well.
    if (tab < 0 && DropTab(active).portal.empty() && !m_area.RolledUpNow() && Inside(m_area.BodyRect(), client)) {
        const int group = GroupItemAtPoint(client);
        if (group >= 0) {
            // Copied first: the slot may refresh this area and replace its items.
            const std::wstring groupFile = m_area.m_view.Items()[static_cast<size_t>(group)].path;
            if (m_area.m_host.callbacks.groupDrop) m_area.m_host.callbacks.groupDrop(groupFile, paths);
            return true;
        }
    }
    // Items from elsewhere are handed to the main window's callback with the target tab, the
    // active one if the pointer is over no tab. Only a drag from this area goes on to change m_cfg
    // here.
    if (source != m_area.m_cfg.id) {
        if (m_area.m_host.callbacks.drop)
            m_area.m_host.callbacks.drop(m_area.m_cfg.id, source, tab >= 0 ? tab : active, paths);
        return true;
    }
    int changed = 0;
    if (tab >= 0) {
        changed = m_area.m_cfg.MoveItemsBetweenTabs(active, tab, paths);
    } else {
        changed = m_area.m_cfg.ReorderItems(active, paths, m_area.InsertIndexAt(client));
    }
    // Nothing moved, so there is nothing to reread or report, and the drop counts as not taken.
    if (changed <= 0) return false;
    m_area.ReadPortal();
    m_area.Repaint(true);
    m_area.ReportChange();
    return true;
}

void AreaDragDrop::StartDrag() {
    const std::vector<std::wstring> paths = m_area.SelectedPaths();
    if (paths.empty()) return;
    std::vector<uint8_t> source;
    Append(source, m_area.m_cfg.id);
    fw::ComPtr<fw::DataObject> data = fw::DataObject::Create();
    data->SetBytes(CF_HDROP, FileList(paths));
    data->SetBytes(korv::AreaSourceFormat(), std::move(source));
    // Both scopes have to last for the whole drag, as RunDragDrop returns only when it has ended.
    CAreaWnd::ModalLoop loop(m_area);
    const korv::OwnDragScope own(m_area.m_cfg.id);
    fw::RunDragDrop(data.Get(), DROPEFFECT_COPY);
}

DWORD AreaDragDrop::OnDragEnter(IDataObject* data, POINT client) {
    // Set before the test, because a refused drag is over the area too.
    m_dragInside = true;
    korv::LogOfferedFormats(data);
    return DropFeedback(data, client);
}

void AreaDragDrop::OnDragLeave() {
    m_dragInside = false;
    SetDropHover(false);
}

bool AreaDragDrop::OnDrop(IDataObject* data, POINT client) {
    // The drop may make the main window retire this area: the object stays
    // until the drop has returned through this target.
    fw::ModalDepth::Scope busy(m_area.Busy());
    m_dragInside = false;
    return HandleDrop(data, client);
}

// The area's entry points into its drag and drop.

DWORD CAreaWnd::DropFeedback(IDataObject* data, POINT client) { return m_dragDrop->DropFeedback(data, client); }
bool CAreaWnd::HandleDrop(IDataObject* data, POINT client) { return m_dragDrop->HandleDrop(data, client); }
int CAreaWnd::GroupItemAtPoint(POINT client) { return m_dragDrop->GroupItemAtPoint(client); }
void CAreaWnd::SetDropHover(bool on) { m_dragDrop->SetDropHover(on); }
bool CAreaWnd::IsDropHover() const { return m_dragDrop->IsDropHover(); }
bool CAreaWnd::IsDragInside() const { return m_dragDrop->IsDragInside(); }
IDropTarget* CAreaWnd::OleDropTarget() const { return Hwnd() ? m_dragDrop->Target() : nullptr; }
void CAreaWnd::StartDrag() { m_dragDrop->StartDrag(); }
