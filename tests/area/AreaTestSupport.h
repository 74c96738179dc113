// Fixtures of the area tests: records, the hosts of the areas they make, the
// desktop port over the real desktop host functions and painting an area into
// a DIB section (the pixel helpers are in PixelSupport.h).
#pragma once

#include "area/AreaWnd.h"
#include "area/ItemIcons.h"
#include "core/PaintHelpers.h"
#include "area/PixelSupport.h"
#include "areahost/AreaHost.h"
#include "core/KnownFolders.h"
#include "core/config/AreaCfg.h"
#include "fw/MemoryDc.h"
#include "support/TempDir.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace areatest {

korv::AreaCfg Record(const std::wstring& kind = L"items", RECT r = RECT{200, 150, 520, 450});
// A record with one plain tab holding these paths.
korv::AreaCfg ItemsRecord(const std::vector<std::wstring>& paths, RECT r = RECT{200, 150, 520, 450});

// The host the helpers hand to the areas they make: the callbacks given and
// the desktop port of the innermost DesktopPortScope or MonitorsScope (none
// outside them: no desktop host, no monitors).
korv::AreaHost Host(korv::AreaCallbacks callbacks = {});
// The desktop host's own functions, as the main window hands them to areas.
korv::DesktopPort RealDesktopPort();

// An area made from the record; null when creation failed.
std::unique_ptr<CAreaWnd> MakeArea(const korv::AreaCfg& record, HWND desktopHost = nullptr, int itemsAlpha = 255,
                                   int otherAlpha = 255);
// An area whose callback slots are filled before it is created.
std::unique_ptr<CAreaWnd> MakeAreaWith(const korv::AreaCfg& record, korv::AreaCallbacks callbacks);
// An area made with that host.
std::unique_ptr<CAreaWnd> MakeAreaWithHost(const korv::AreaCfg& record, korv::AreaHost host);

// While it lives, the areas the helpers make reach the desktop host's own functions.
class DesktopPortScope {
public:
    DesktopPortScope();
    ~DesktopPortScope();
    DesktopPortScope(const DesktopPortScope&) = delete;
    DesktopPortScope& operator=(const DesktopPortScope&) = delete;

private:
    korv::DesktopPort m_previous;
};

// The user's and the public desktop as two temporary folders for the scope.
class TwoDesktops {
public:
    korvtest::TempDir user;
    korvtest::TempDir pub;

private:
    korv::KnownFolderSeam m_seam{[this](const KNOWNFOLDERID& id) {
        if (IsEqualGUID(id, FOLDERID_Desktop)) return user.Path();
        if (IsEqualGUID(id, FOLDERID_PublicDesktop)) return pub.Path();
        return std::wstring();
    }};
};

// The monitors the areas see: a stand-in list, since the test display has one
// monitor of unknown size. The desktop port of the areas made in the scope.
class MonitorsScope {
public:
    struct Screen {
        RECT monitor;
        RECT work;
    };

    explicit MonitorsScope(std::vector<Screen> screens, size_t primary = 0);
    ~MonitorsScope();
    MonitorsScope(const MonitorsScope&) = delete;
    MonitorsScope& operator=(const MonitorsScope&) = delete;

    void Set(std::vector<Screen> screens, size_t primary = 0);

private:
    struct State {
        std::vector<Screen> screens;
        size_t primary;
    };
    std::shared_ptr<State> m_state;
    korv::DesktopPort m_previous;
};

// Every icon request answered with a solid square icon of this colour; counts them.
class SolidIcons {
public:
    explicit SolidIcons(uint32_t rgb = 0xE03030);
    int Loads() const { return *m_loads; }

private:
    std::shared_ptr<int> m_loads;
    korv::ItemIconLoaderSeam m_seam;
};

HICON MakeSolidIcon(int size, uint32_t rgb);

// The whole client area painted in one mode.
std::unique_ptr<fw::MemoryDc> Paint(CAreaWnd& area, PaintMode mode = PaintMode::Normal);
RECT WindowRectOf(const CAreaWnd& area);

int LayeredAlpha(HWND w);
bool HasStyle(HWND w, LONG_PTR style);
bool HasExStyle(HWND w, LONG_PTR style);

}  // namespace areatest
