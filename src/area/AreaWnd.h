// The window of one area on the desktop. The main window owns it: it hands it
// its host (callbacks, desktop port, folders, runners) at construction, the
// opacity and hover settings, and calls CreateArea; it deletes the object
// when the area goes. The area keeps its own copy of its record and reports
// every persistent change through its host's callbacks.areaChanged.
//
// The window's own members are spread over files by topic: AreaLifecycle.cpp
// (creation, records, destruction, message map), AreaPlacement.cpp (embedding,
// raising, opacity, fades, icon layer), AreaDraw.cpp (DPI, fonts and the way
// into the widget host), AreaTitleBar.cpp, AreaPaint.cpp, AreaItems.cpp (the
// way into the item view and portal), AreaMoveSize.cpp (moving, sizing, docked
// stacks, monitors), AreaTimers.cpp (timer dispatch, flash, focus),
// AreaMouse.cpp, AreaKeyboard.cpp, AreaOpen.cpp (opening items, the settings
// hand-off) and AreaRemove.cpp. Its state by topic lives in objects it owns,
// each beside its own files: the item view (AreaItemView), the portal listing
// (AreaPortal), roll-up, hover expansion and reveal (AreaReveal), the rename
// and search edits (AreaEdits), drag and drop (AreaDragDrop), accessibility
// (AreaAccessibility), hover texts (AreaHoverTexts), group launch
// (AreaGroupLauncher), the context menu (AreaMenu) and the widget of a
// non-items area (AreaWidgetHost). The members below that only forward to them
// are the entry points that other code and the tests call.
#pragma once

#include "area/AreaGeometry.h"
#include "area/AreaItemView.h"
#include "area/AreaPaintColors.h"
#include "areahost/AreaHost.h"
#include "core/config/AreaCfg.h"
#include "fw/AccSource.h"
#include "fw/GdiObject.h"
#include "fw/ModalDepth.h"
#include "fw/Window.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korv {
class MirrorEngine;
}

class AreaAccessibility;
class AreaDragDrop;
class AreaEdits;
class AreaGroupLauncher;
class AreaHoverTexts;
class AreaMenu;
class AreaReveal;
class AreaWidgetHost;
class CIconLayerWnd;
struct IDataObject;
struct IDropTarget;

namespace acc {
struct SourceRef;
}

namespace korv {
class AreaPortal;
class BackgroundImageCache;
struct HoverTextRegion;
struct PendingPlacement;
struct WidgetButton;
class Widget;
}  // namespace korv

// What one call of PaintArea draws.
enum class PaintMode : int {
    Normal = 0,          // the area window without icon layer: everything
    IconLayer = 2,       // the icon layer: tab strip, body and items only
    UnderIconLayer = 3,  // the area window under its icon layer: all but tab strip and items
};

class CAreaWnd : public fw::Window, public acc::Source {
public:
    static constexpr const wchar_t* kClassName = L"KorvArea";
    using ItemButton = korv::ItemButton;

    explicit CAreaWnd(korv::AreaHost host = {});
    ~CAreaWnd() override;

    // --- lifecycle (AreaLifecycle.cpp)
    // A drawn area also comes in front of the areas it overlaps.
    bool CreateArea(const korv::AreaCfg& record, HWND desktopHost, int grid,
                    korv::AreaOrigin origin = korv::AreaOrigin::kStored);
    void ApplyConfig(const korv::AreaCfg& record);
    // The UI language changed: the texts the area and its widget keep are made
    // anew, and the window repaints with its children.
    void ApplyLanguage();
    const korv::AreaCfg& Config() const { return m_cfg; }
    bool IsEmbedded() const { return m_embedded; }
    int ExpandedHeight() const { return m_expandedHeight; }
    // The widget saves what waits to be saved (the open note of a notes area).
    void FlushNote();
    // Notes areas: unrolls the area and shows that note in its panel, with the
    // search field set to the text.
    void ShowNoteInPanel(const std::wstring& noteId, const std::wstring& search);
    // The widget of the area's kind (a null widget for items areas).
    korv::Widget& AreaWidget() const;
    // What the area needs of the program; tests fill in what they watch.
    korv::AreaHost& Host() { return m_host; }
    const korv::AreaHost& Host() const { return m_host; }
    // The modal loops (menus, dialogs) this window runs now: its owner never
    // destroys it while one is on the stack.
    fw::ModalDepth& Busy() { return m_busy; }
    int itemsAlpha = 255;
    int otherAlpha = 255;
    int gridSize = 0;
    // Receives the name of each step of the teardown as it happens (diagnostics, tests).
    void SetTeardownTrace(std::function<void(std::wstring_view)> trace) { m_teardownTrace = std::move(trace); }

    // --- placement, opacity, fades, icon layer (AreaPlacement.cpp)
    void ApplyOpacity();
    void SetAlpha(int alpha);
    void FadeTo(int durationMs);
    void CancelFade();
    void Raise(int alpha);
    void RestorePlacement(bool applyOpacity);
    void SetRaised(bool on);
    void SetStartMenuMode(bool on);
    void ToggleOnTop();
    // In front of the areas it overlaps among those of its own layer
    // (embedded, free or in front).
    void BringToFront();
    void RefreshFrame();
    int ConfiguredAlpha() const;
    int EffectiveAlpha() const;
    int CurrentAlpha() const { return m_currentAlpha; }
    bool IsRaised() const { return m_raised; }
    HWND IconLayerWindow() const;
    bool IsFading() const { return m_fade.durationMs > 0; }

    // --- drawing helpers for every painter (AreaDraw.cpp)
    UINT Dpi() const;
    int Scale(int px) const;
    HFONT CreateTitleFont();

    // --- the widget host (AreaDraw.cpp, AreaWidgetHost.cpp)
    void DrawWidgetButtons(HDC dc, const RECT& r, const std::vector<korv::WidgetButton>& buttons, COLORREF base);
    void DrawSetupPlaceholder(HDC dc, const RECT& r, const std::wstring& message, COLORREF text, COLORREF base);
    void ClearWidgetButtons();
    const std::vector<RECT>& WidgetButtonRects() const;
    const std::vector<int>& WidgetButtonIds() const;
    int HitTestWidgetButton(POINT client) const;
    int PressedWidgetButton() const;
    int HoveredWidgetButton() const;
    // The text the widget's last repainting tick painted from.
    const std::wstring& DisplayKey() const;
    void StartWidget();
    void StopWidget();

    // --- title bar and tab strip (AreaTitleBar.cpp)
    korv::AreaFrame Frame() const;
    int TitleBarHeight() const;
    RECT TitleBarRect() const;
    RECT HideButtonRect() const;
    RECT PinButtonRect() const;
    RECT AllConfigsButtonRect() const;
    RECT SettingsButtonRect() const;
    RECT SearchButtonRect() const;
    int TitleButtonCount() const;
    int TabStripHeight() const;
    std::vector<RECT> TabRects();

    // --- painting (AreaPaint.cpp)
    void PaintArea(HDC dc, const RECT& client, PaintMode mode);
    // The icon layer's pixels from the area's items; with `dirty` only that
    // part of the area (client coordinates) is drawn again.
    void PaintBuffered(const RECT* dirty = nullptr);
    HBITMAP GetBackgroundImage(int width, int height, COLORREF body, COLORREF text);
    korv::AreaPaintColors ResolveColors() const;
    RECT IconLayerRect() const;

    // --- items and portals (AreaItems.cpp, AreaItemView.cpp, AreaPortal.cpp)
    RECT BodyRect() const;
    int CellHeight() const;
    int CellWidth() const;
    int IconPixelSize() const;
    int ColumnCount() const;
    const korv::GridLayout& LayoutItems();
    RECT ItemRect(int index);
    // The cells of all items in client coordinates, in item order.
    std::vector<RECT> ItemRects();
    RECT GroupMemberRect(int item, int member);
    RECT HoverButtonRect(int item, int button);
    bool OffersRemoveButton() const;
    int FocusedItemIndex() const;
    void EnsureItemVisible(int index);
    void ClampScroll();
    // Replaces the shown items (destroying the old icons) and clears selection and focus.
    void ReplaceItems(std::vector<korv::AreaItem> items);
    const std::vector<korv::AreaItem>& Items() const { return m_view.Items(); }
    void SetSelection(std::set<int> selection) { m_view.SetSelection(std::move(selection)); }
    const std::set<int>& Selection() const { return m_view.Selection(); }
    void SetFocusIndex(int index) { m_view.SetFocusIndex(index); }
    void SetScrollRow(int row) { m_view.SetScrollRow(row); }
    int ScrollRow() const { return m_view.ScrollRow(); }
    void SetStatusText(std::wstring text) { m_view.SetStatusText(std::move(text)); }
    const std::wstring& StatusText() const { return m_view.StatusText(); }
    int HitTestItem(POINT client);
    int InsertIndexAt(POINT client);
    ItemButton HoverButtonAt(POINT client);
    // The member index travels in `button`; {-1, -1} when no member row is hit.
    ItemButton GroupMemberAt(POINT client);
    int HoveredItem() const { return m_view.HoveredItem(); }
    int HoveredButton() const { return m_view.HoveredButton(); }
    ItemButton HoveredGroupMember() const { return m_view.GroupHover(); }
    // The paths of the selected items in ascending index order.
    std::vector<std::wstring> SelectedPaths() const { return m_view.SelectedPaths(); }
    void RefreshPortal();
    bool IsWatchingPortal() const;
    korv::HeldItemIcons HeldItemIcons() const { return m_view.HeldIcons(); }

    // --- mouse and keys (AreaMouse.cpp, AreaKeyboard.cpp)
    int HitTestTab(POINT client);
    bool IsHistoryTab() const;
    void SelectTab(int index);
    void ToggleAllConfigs();
    bool IsPressed() const { return m_pressed; }
    void MoveItemFocus(int dx, int dy, bool toEnd);

    // --- removing items (AreaRemove.cpp)
    void RemoveSelected();
    void RemoveAllIcons(int tab);
    void DeleteDesktopFiles();

    // --- drag and drop (AreaDragDrop.cpp)
    // The acceptance test of a drag (a DROPEFFECT); sets the drop-hover mark.
    DWORD DropFeedback(IDataObject* data, POINT client);
    // True when the drop was taken.
    bool HandleDrop(IDataObject* data, POINT client);
    int GroupItemAtPoint(POINT client);
    void SetDropHover(bool on);
    bool IsDropHover() const;
    // A drag from anywhere is over the area, whether it would take it or not.
    bool IsDragInside() const;
    // The registered OLE drop target; null before creation.
    IDropTarget* OleDropTarget() const;
    void StartDrag();

    // --- rename and search edits (AreaEdits.cpp)
    void BeginRename(int index);
    void BeginRenameItem(int index);
    // -2 none, -1 the title, 0 and above a tab, -3 an item label.
    int RenameIndex() const;
    HWND RenameEditWindow() const;
    void LayoutTitleControls();
    void ToggleFeedSearch();
    bool IsFeedSearchOpen() const;
    const std::wstring& FeedFilter() const;
    HWND FeedSearchWindow() const;

    // --- accessibility source (AreaAccessibility.cpp)
    HWND GetWindow() const override { return Hwnd(); }
    std::wstring GetName() const override;
    std::wstring GetId() const override;
    std::wstring GetHelpText() const override;
    std::vector<acc::AccChild> GetChildren() const override;
    int GetFocusedChild() const override;
    void InvokeChild(int index) override;
    void SelectChild(int index) override;
    void SetFocus() override;
    int GetChildCount() const override;
    bool GetChild(int index, acc::AccChild& child) const override;
    // The tabs shown as accessible children: none without a tab strip or while collapsed.
    int AccTabCount() const;
    // Bounds in screen coordinates: the part inside the clip rectangle, or the
    // whole rectangle with the off-screen flag when none of it is inside.
    void SetAccChildRect(acc::AccChild& child, const RECT& rect, const RECT& clip) const;
    // Null until UI Automation first asks for the area.
    acc::SourceRef* AccHolder() const;

    // --- opening items and the settings hand-off (AreaOpen.cpp), the context
    // menu (AreaMenu.cpp), group launch and window arrangements (AreaGroupLauncher.cpp)
    void OpenItem(int index);
    // Opens the items with these paths that are shown when their turn comes.
    void OpenItemsByPath(const std::vector<std::wstring>& paths);
    void ShowSettings();
    // A countdown area's set-time dialog on a copy of its record; on OK the
    // countdown takes the new time through its settings step.
    void SetCountdownTime();
    // A mirror area's compare dialog over its pairs (-1: all), modal; the
    // engine may be null.
    void OpenMirrorCompare(int pairIndex, korv::MirrorEngine* engine);
    std::wstring TabMenuTitle(int tab) const;
    void LaunchGroup(int index);
    void RememberArrangement(const std::wstring& groupFile);
    bool IsGroupLaunchRunning() const;
    const std::vector<korv::PendingPlacement>& PendingPlacements() const;
    bool IsModal() const { return m_modal; }

    // --- moving, sizing, docked stacks and monitors (AreaMoveSize.cpp)
    bool MoveToScreenRect(int left, int top, int width, int height);
    void MoveBy(int dx, int dy, bool save);
    int SyncGeometryToConfig();
    void FitToMonitors();
    bool RefitIfOffScreen();
    bool ClampAndSave();
    bool IsOffScreen() const;
    void ResetPosition();
    void MoveCentredOn(POINT screen);
    void SetLeftWidth(int left, int width, bool save);
    void SetDockedEdges(bool above, bool below);
    bool DockedAbove() const { return m_dockedAbove; }
    bool DockedBelow() const { return m_dockedBelow; }
    int MinHeight() const;
    int ContentHeight();

    // --- roll-up, hover expansion and reveal (AreaReveal.cpp), flash, focus and timers (AreaTimers.cpp)
    void ToggleRollUp();
    void SetHoverReveal(bool on);
    void ArmHoverReveal();
    void ArmAutoExpand();
    void Flash();
    void FocusArea();
    bool IsCollapsed() const { return RolledUpNow(); }
    bool IsHoverExpanded() const;
    bool IsExpandedUpward() const;
    bool IsHoverRaised() const;
    bool IsHoverFadedIn() const;
    int FlashCounter() const { return m_flashCounter; }
    // Whether the area set the timer and has not stopped it since, and its period (0 when not armed).
    bool IsTimerArmed(UINT_PTR id) const { return m_armedTimers.count(id) != 0; }
    UINT TimerPeriod(UINT_PTR id) const;

    // --- hover texts (AreaHoverTexts.cpp)
    void UpdateHoverText();
    void RestartHoverDelay();
    void HideTooltip();
    const std::vector<korv::HoverTextRegion>& HoverRegions() const;
    HWND HoverPopup() const;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnDestroy() override;

private:
    friend class AreaAccessibility;
    friend class AreaDragDrop;
    friend class AreaEdits;
    friend class AreaGroupLauncher;
    friend class AreaHoverTexts;
    friend class AreaMenu;
    friend class AreaReveal;
    friend class AreaWidgetHost;

    // A modal loop the area runs (a menu, dialog, message box, drag): the
    // window object stays while it runs, and hover collapse and tooltips wait
    // for it. The modal flag is restored afterwards, so an outer loop keeps it.
    class ModalLoop {
    public:
        explicit ModalLoop(CAreaWnd& area)
            : m_busy(area.m_busy), m_area(area), m_wasModal(std::exchange(area.m_modal, true)) {}
        ~ModalLoop() { m_area.m_modal = m_wasModal; }
        ModalLoop(const ModalLoop&) = delete;
        ModalLoop& operator=(const ModalLoop&) = delete;

    private:
        fw::ModalDepth::Scope m_busy;
        CAreaWnd& m_area;
        bool m_wasModal;
    };

    struct Fade {
        int start = 0;
        int target = 0;
        int durationMs = 0;  // 0: no fade
        uint64_t startTick = 0;
    };

    // lifecycle
    bool RegisterAreaClass();
    void Trace(std::wstring_view step) const;
    void FitSizeOnCreation(korv::AreaOrigin origin);
    void OnSettingChange();
    void OnPrivateMessage(UINT msg, WPARAM wp, LPARAM lp);
    void OnCommand(WPARAM wp, LPARAM lp);
    // The record to the main window (areaChanged).
    void ReportChange();
    // The window title is the area's title.
    void SyncWindowTitle();
    void Repaint(bool erase);

    // placement
    void CreateIconLayer();
    void PlaceIconLayer();
    void DestroyIconLayer();
    void FadeStep();
    void SettleIconLayer();
    void PlaceFreeWindow();

    // painting
    void OnPaint();
    void PaintBackground(HDC dc, const RECT& client, const korv::AreaPaintColors& c);
    void PaintBorderAndMarks(HDC dc, const RECT& client, const korv::AreaPaintColors& c);
    void PaintBody(HDC dc, const korv::AreaPaintColors& c);
    void PaintTitleBar(HDC dc, const korv::AreaPaintColors& c);
    void PaintTabStrip(HDC dc, const korv::AreaPaintColors& c);
    HFONT GlyphFont();
    bool RolledUpNow() const;
    bool HasFocus() const override;
    bool IsRenaming() const;

    // items and portals
    korv::CellMetrics Metrics(const RECT& body) const;
    korv::ItemFrame ItemGeometry() const;
    void ReadPortal();
    // Another tab is active: read from its top, nothing selected, its folder watched.
    void ShowActiveTabAnew();
    void StartPortalWatch();
    void StopPortalWatch();
    void OnPortalChanged();
    void OnPortalTimer();

    // mouse and keys
    void OnMouseInput(UINT msg, WPARAM wp, LPARAM lp);
    void OnLButtonDown(UINT keys, POINT p);
    void OnLButtonUp(UINT keys, POINT p);
    void OnLButtonDblClk(UINT keys, POINT p);
    void OnMouseMove(UINT keys, POINT p);
    void OnMouseWheel(UINT keys, int delta, POINT p);
    // The widget pairs presses on its buttons, or the set-up placeholder shows.
    bool UsesWidgetButtons() const;
    bool OnTitleButtonRelease(POINT p);
    void OnWidgetButtonClick(int id);
    void TrackLeave();
    LRESULT OnMouseActivate(WPARAM wp, LPARAM lp);
    void OnMouseLeave();
    bool OnSetCursor(WPARAM wp, LPARAM lp);
    void OnKeyDown(WPARAM key);
    void OnKillFocus();
    void RunKeyAction(int action);
    void OpenSelectedItems();
    void SelectAllItems();
    void OnContextMenu(POINT screen);

    // moving and sizing
    LRESULT OnNcHitTest(POINT screen);
    void OnNcLButtonDblClk(WPARAM hit, POINT screen);
    void OnNcMouseMove(WPARAM hit, POINT screen);
    bool OnNcRButtonUp(WPARAM hit, POINT screen);
    void OnNcMouseLeave();
    LRESULT OnGeometry(UINT msg, WPARAM wp, LPARAM lp);
    void OnMoving(RECT& proposed);
    void OnSizing(int edge, RECT& proposed);
    void OnSize(int cx, int cy);
    void OnExitSizeMove();
    void OnDpiChanged(const RECT& suggested);
    // The window moved on the screen, or may have with its parent (after a
    // monitor change): the widget's windows placed by screen position follow.
    void OnMovedOnScreen();
    RECT StoredRect() const;
    RECT WindowRect() const;
    std::vector<CAreaWnd*> DockedStack() const;
    // The area of a window kept across messages, or null when it has gone.
    static CAreaWnd* AreaOfWindow(HWND w);
    void NotifyDockLinks(const RECT* proposed);

    // settings hand-off and accessibility
    void ApplyEditedSettings(const korv::AreaCfg& edited);
    LRESULT OnGetObject(WPARAM wp, LPARAM lp);
    void RaiseAccFocus(int child);

    // timers
    void Arm(UINT_PTR id, UINT ms);
    void Disarm(UINT_PTR id);
    void OnTimer(UINT_PTR id);
    void FlashStep();

    korv::AreaHost m_host;
    korv::AreaCfg m_cfg;
    int m_expandedHeight = 200;
    bool m_startMenuMode = false;
    bool m_raised = false;
    bool m_embedded = false;
    int m_currentAlpha = -1;
    Fade m_fade;
    bool m_moveInProgress = false;
    // Kept as windows: an area of the stack may be deleted while the move runs.
    std::vector<HWND> m_moveStack;
    bool m_dockedAbove = false;
    bool m_dockedBelow = false;
    bool m_modal = false;
    bool m_pressed = false;
    POINT m_pressPoint{};
    int m_flashCounter = 0;
    std::map<UINT_PTR, UINT> m_armedTimers;  // id to period

    fw::GdiObject<HFONT> m_titleFont;
    UINT m_titleFontDpi = 0;
    fw::GdiObject<HFONT> m_glyphFont;
    UINT m_glyphFontDpi = 0;
    std::unique_ptr<korv::BackgroundImageCache> m_background;

    std::function<void(std::wstring_view)> m_teardownTrace;
    fw::ModalDepth m_busy;

    korv::AreaItemView m_view;
    std::unique_ptr<korv::AreaPortal> m_portal;
    std::unique_ptr<AreaReveal> m_reveal;
    std::unique_ptr<AreaEdits> m_edits;
    std::unique_ptr<AreaDragDrop> m_dragDrop;
    std::unique_ptr<AreaAccessibility> m_acc;
    std::unique_ptr<AreaHoverTexts> m_hoverTexts;
    std::unique_ptr<AreaGroupLauncher> m_launcher;
    std::unique_ptr<AreaMenu> m_menu;
    std::unique_ptr<AreaWidgetHost> m_widgets;
    std::unique_ptr<CIconLayerWnd> m_iconLayer;
};
