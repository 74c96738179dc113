/*
 * Builds the records, hosts and windows that area tests run on, and reads back what those windows
 * paint. One desktop port, held in ScopedPort, is shared state: the scope classes swap it on
 * construction and put the old one back on destruction, and Host copies it into each host it
 * makes. A scope must therefore begin before the area that should use it is made, and nested
 * scopes must end in reverse order. GDI+ and OLE are started once, before the first test.
 */
#include "area/AreaTestSupport.h"

#include "app/AreaDesktopPort.h"
#include "app/fakeshell/FakeShellClient.h"
#include "fw/Gdiplus.h"
#include "fw/OleScope.h"
#include "support/HostPath.h"

#include <gtest/gtest.h>

#include <utility>

namespace areatest {

namespace {

// GDI+ runs for the whole test program, as it does for the whole application.
class GdiplusEnvironment : public ::testing::Environment {
public:
    // Started here and not in a constructor, because the environment object is already created
    // during static initialisation, before main runs.
    void SetUp() override { m_scope = std::make_unique<fw::GdiplusScope>(); }
    void TearDown() override { m_scope.reset(); }

private:
    std::unique_ptr<fw::GdiplusScope> m_scope;
};

// GoogleTest takes ownership of the environment and deletes it. Environments are set up in the
// order of registration and torn down in reverse, so OLE ends before GDI+.
[[maybe_unused]] ::testing::Environment* const g_gdiplus = ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

// OLE on the test thread, as the program's UI thread has it: areas register
// their drop targets.
class OleEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_scope = std::make_unique<fw::OleScope>(); }
    void TearDown() override { m_scope.reset(); }

private:
    std::unique_ptr<fw::OleScope> m_scope;
};

[[maybe_unused]] ::testing::Environment* const g_ole = ::testing::AddGlobalTestEnvironment(new OleEnvironment);

// The port that the helpers put into the hosts of the areas they make.
korv::DesktopPort& ScopedPort() {
    static korv::DesktopPort port;
    return port;
}

}  // namespace

korv::AreaHost Host(korv::AreaCallbacks callbacks) {
    korv::AreaHost host;
    host.callbacks = std::move(callbacks);
    // A copy, so an area keeps the port it was made with even after the scope that supplied it has
    // ended.
    host.desktop = ScopedPort();
    return host;
}

korv::DesktopPort RealDesktopPort() { return korv::dhost::AreaDesktopPort(); }

korv::AreaCfg Record(const std::wstring& kind, RECT r) {
    korv::AreaCfg cfg;
    cfg.id = L"area-test";
    cfg.title = L"Testbereich";
    cfg.kind = kind;
    // The record stores a size, not a far corner: the rectangle 200,150,520,450 gives x 200, y
    // 150, w 320 and h 300.
    cfg.x = r.left;
    cfg.y = r.top;
    cfg.w = r.right - r.left;
    cfg.h = r.bottom - r.top;
    return cfg;
}

korv::AreaCfg ItemsRecord(const std::vector<std::wstring>& paths, RECT r) {
    korv::AreaCfg cfg = Record(L"items", r);
    korv::AreaTab tab;
    tab.title = L"Tab 1";
    tab.items = paths;
    cfg.tabs.push_back(tab);
    return cfg;
}

std::unique_ptr<CAreaWnd> MakeArea(const korv::AreaCfg& record, HWND desktopHost, int itemsAlpha, int otherAlpha) {
    auto area = std::make_unique<CAreaWnd>(Host());
    area->itemsAlpha = itemsAlpha;
    area->otherAlpha = otherAlpha;
    area->ApplyOpacity();
    if (!area->CreateArea(record, desktopHost, 0)) return nullptr;
    return area;
}

std::unique_ptr<CAreaWnd> MakeAreaWith(const korv::AreaCfg& record, korv::AreaCallbacks callbacks) {
    return MakeAreaWithHost(record, Host(std::move(callbacks)));
}

std::unique_ptr<CAreaWnd> MakeAreaWithHost(const korv::AreaCfg& record, korv::AreaHost host) {
    auto area = std::make_unique<CAreaWnd>(std::move(host));
    if (!area->CreateArea(record, nullptr, 0)) return nullptr;
    return area;
}

DesktopPortScope::DesktopPortScope() : m_previous(std::exchange(ScopedPort(), RealDesktopPort())) {}

DesktopPortScope::~DesktopPortScope() { ScopedPort() = std::move(m_previous); }

MonitorsScope::MonitorsScope(std::vector<Screen> screens, size_t primary)
    : m_state(std::make_shared<State>(State{std::move(screens), primary})) {
    korv::DesktopPort port;
    // The lambda holds the shared state and not the scope itself, so an area that outlives the
    // scope can still ask for its monitors. Either output pointer may be null.
    port.monitors = [state = m_state](size_t* primaryOut, std::vector<RECT>* work) {
        std::vector<RECT> monitors;
        if (work) work->clear();
        for (const Screen& s : state->screens) {
            monitors.push_back(s.monitor);
            if (work) work->push_back(s.work);
        }
        if (primaryOut) *primaryOut = state->primary;
        return monitors;
    };
    // Only the monitors slot is filled. Inside a DesktopPortScope this port replaces the real one
    // completely instead of adding to it.
    m_previous = std::exchange(ScopedPort(), std::move(port));
}

MonitorsScope::~MonitorsScope() { ScopedPort() = std::move(m_previous); }

// Areas already made see the new list at their next query, since they share the state; nothing
// here notifies them.
void MonitorsScope::Set(std::vector<Screen> screens, size_t primary) {
    m_state->screens = std::move(screens);
    m_state->primary = primary;
}

HICON MakeSolidIcon(int size, uint32_t rgb) {
    fw::MemoryDc color(size, size);
    for (int i = 0; i < size * size; ++i)
        color.Bits()[i] = rgb | 0xFF000000u;
    // CreateBitmap expects rows padded to two bytes: size 48 gives 3 * 2 = 6 bytes a row, 288 in
    // all. Zero bits mean opaque.
    const std::vector<BYTE> opaque(static_cast<size_t>((size + 15) / 16) * 2 * size, 0);
    HBITMAP mask = CreateBitmap(size, size, 1, 1, opaque.data());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = color.Bitmap();
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so the mask can go now and the colour bitmap with
    // its DC. The caller owns the icon.
    DeleteObject(mask);
    return icon;
}

SolidIcons::SolidIcons(uint32_t rgb)
    : m_loads(std::make_shared<int>(0)), m_seam([loads = m_loads, rgb](const korv::ItemIconRequest& request) {
          // Counts requests, not distinct paths. The counter is shared with the lambda, which
          // needs m_loads to be initialised before m_seam.
          ++*loads;
          return korv::LoadedItemIcon{MakeSolidIcon(request.extraLarge ? 48 : 32, rgb), L""};
      }) {}

std::unique_ptr<fw::MemoryDc> Paint(CAreaWnd& area, PaintMode mode) {
    RECT client{};
    GetClientRect(area.Hwnd(), &client);
    auto dib = std::make_unique<fw::MemoryDc>(client.right, client.bottom);
    korv::FillBuffer(*dib, mode == PaintMode::IconLayer ? 0x000000 : 0x123456);
    area.PaintArea(dib->Hdc(), client, mode);
    // GDI may batch drawing calls; without the flush, reading the pixels directly could miss the
    // last ones.
    GdiFlush();
    return dib;
}

// COLORREF keeps red in the low byte, the DIB pixels in the high one: 0x001030E0 becomes 0xE03010.
uint32_t Rgb(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

uint32_t RgbAt(const fw::MemoryDc& dc, int x, int y) { return dc.Pixel(x, y) & 0xFFFFFFu; }

// Right and bottom are exclusive. The colour must have a zero top byte, as RgbAt masks that byte
// off and no pixel would match otherwise.
int CountDiffering(const fw::MemoryDc& dib, const RECT& r, uint32_t rgb) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (RgbAt(dib, x, y) != rgb) ++n;
    return n;
}

bool SaveScreenshot(const fw::MemoryDc& dib, const std::wstring& name) {
    const std::wstring folder = korvtest::HostPathUnderWine(KORV_BUILD_DIR) + L"\\tests\\screenshots";
    CreateDirectoryW(folder.c_str(), nullptr);
    return fw::SaveBitmapAsPng(dib.Bitmap(), folder + L"\\" + name + L".png");
}

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

RECT WindowRectOf(const CAreaWnd& area) {
    RECT r{};
    GetWindowRect(area.Hwnd(), &r);
    return r;
}

// -1 means that no constant alpha is set, which keeps such a window apart from one with alpha 0.
int LayeredAlpha(HWND w) {
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(w, nullptr, &alpha, &flags) || !(flags & LWA_ALPHA)) return -1;
    return alpha;
}

// Every bit asked for must be set: WS_CAPTION consists of two bits, so a window with WS_BORDER
// alone does not have it.
bool HasStyle(HWND w, LONG_PTR style) { return (GetWindowLongPtrW(w, GWL_STYLE) & style) == style; }
bool HasExStyle(HWND w, LONG_PTR style) { return (GetWindowLongPtrW(w, GWL_EXSTYLE) & style) == style; }

}  // namespace areatest
