// The window of one area on the desktop. The main window owns it: it fills the
// callbacks, hands over the opacity and hover settings and calls CreateArea;
// it deletes the object when the area goes. The area keeps its own copy of
// its record and reports every persistent change through callbacks.areaChanged.
//
// The members are spread over files by topic: AreaLifecycle.cpp (creation,
// records, destruction, message map), AreaPlacement.cpp (embedding, raising,
// opacity, fades, icon layer), AreaDraw.cpp (helpers for every painter),
// AreaTitleBar.cpp, AreaPaint.cpp, AreaItems.cpp, AreaMoveSize.cpp (moving,
// sizing, docked stacks, monitors), AreaRollUp.cpp (roll-up, hover expansion
// and reveal, flash, timers), AreaHoverText.cpp, AreaOpen.cpp (opening items,
// the settings hand-off), AreaMenu.cpp and AreaCommands.cpp (the context menu),
// AreaGroups.cpp (group launch, window arrangements), AreaDrop.cpp (drops and
// dragging out), AreaAccessibility.cpp (what assistive technology sees), and
// AreaPending.cpp for the handlers whose behaviour is still to come.
#pragma once

#include "fw/AccSource.h"
#include "area/AreaCallbacks.h"
#include "area/AreaGeometry.h"
#include "area/AreaItem.h"
#include "area/AreaMenuModel.h"
#include "area/AreaPaintColors.h"
#include "area/GridLayout.h"
#include "area/RenameEdit.h"
#include "area/SearchEdit.h"
#include "area/GroupLaunch.h"
#include "area/WindowArrangement.h"
#include "core/FsWatcher.h"
#include "core/config/AreaCfg.h"
#include "fw/Controls.h"
#include "fw/GdiObject.h"
#include "fw/ModalDepth.h"
#include "fw/Window.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class MemoryDc;
}

class CAreaDropTarget;
struct IDataObject;
struct IDropTarget;

namespace acc {
struct SourceRef;
}

namespace korv {
class BackgroundImageCache;
class IconBitmap;
}  // namespace korv

// What one call of PaintArea draws.
enum class PaintMode : int {
    Normal = 0,          // the area window without icon layer: everything
    IconLayer = 2,       // the icon layer: tab strip, body and items only
    UnderIconLayer = 3,  // the area window under its icon layer: all but tab strip and items
};

struct WidgetButton {
    int command = 0;
    std::wstring label;
    bool enabled = true;
    COLORREF color = 0;
};

// Process-wide folders of the area code, set once by the main window at start-up.
void SetLinksFolder(const std::wstring& path);
void SetNotesFolder(const std::wstring& path);
const std::wstring& LinksFolder();
const std::wstring& NotesFolder();

namespace korv {
// The path lies directly in the user's or the public desktop folder.
bool IsOnDesktop(const std::wstring& path);
}  // namespace korv

class CAreaWnd : public fw::Window, public acc::Source {
public:
    static constexpr const wchar_t* kClassName = L"KorvArea";
    static constexpr const wchar_t* kIconLayerClass = L"KorvIconLayer";

    // Timer ids of the area window: one numbering space for the area and its widgets.
    static constexpr UINT_PTR kTimerPortalRefresh = 77;
    static constexpr UINT_PTR kTimerHoverLeave = 78;
    static constexpr UINT_PTR kTimerAutoExpand = 79;
    static constexpr UINT_PTR kTimerAutoCollapse = 80;
    static constexpr UINT_PTR kTimerClock = 81;
    static constexpr UINT_PTR kTimerWebReload = 82;
    static constexpr UINT_PTR kTimerDisks = 83;
    static constexpr UINT_PTR kTimerFeedFetch = 84;
    static constexpr UINT_PTR kTimerStopwatch = 85;
    static constexpr UINT_PTR kTimerFeedRetry = 86;
    static constexpr UINT_PTR kTimerMirror = 87;
    static constexpr UINT_PTR kTimerAgendaMinute = 88;
    static constexpr UINT_PTR kTimerAgendaReload = 89;
    static constexpr UINT_PTR kTimerHoverText = 90;
    static constexpr UINT_PTR kTimerFlash = 91;
    static constexpr UINT_PTR kTimerSnippetHighlight = 93;
    static constexpr UINT_PTR kTimerArrangement = 94;
    static constexpr UINT_PTR kTimerWindows = 95;
    static constexpr UINT_PTR kTimerSystemInfo = 96;
    static constexpr UINT_PTR kTimerHoverReveal = 97;
    static constexpr UINT_PTR kTimerFade = 98;
    static constexpr UINT_PTR kTimerDesktops = 99;
    static constexpr UINT_PTR kTimerDesktopSwitch = 100;
    static constexpr UINT_PTR kTimerDesktopActivate = 101;

    CAreaWnd();
    ~CAreaWnd() override;

    // --- lifecycle (AreaLifecycle.cpp)
    bool CreateArea(const korv::AreaCfg& record, HWND desktopHost, int grid);
    void ApplyConfig(const korv::AreaCfg& record);
    const korv::AreaCfg& Config() const { return m_cfg; }
    bool IsEmbedded() const { return m_embedded; }
    int ExpandedHeight() const { return m_expandedHeight; }
    void SetDropHover(bool on);
    void FlushNote();
    void ShowNoteInPanel(const std::wstring& noteId, const std::wstring& search);

    korv::AreaCallbacks callbacks;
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
    void RefreshFrame();
    int ConfiguredAlpha() const;
    int EffectiveAlpha() const;
    int CurrentAlpha() const { return m_currentAlpha; }
    bool IsRaised() const { return m_raised; }
    HWND IconLayerWindow() const { return m_iconLayer; }
    bool IsFading() const { return m_fade.durationMs > 0; }

    // --- drawing helpers for every painter (AreaDraw.cpp)
    UINT Dpi() const;
    int Scale(int px) const;
    HFONT CreateTitleFont();
    void DrawWidgetButtons(HDC dc, const RECT& r, const std::vector<WidgetButton>& buttons, COLORREF base);
    void DrawSetupPlaceholder(HDC dc, const RECT& r, const std::wstring& message, COLORREF text, COLORREF base);
    int DiskRowHeight() const;
    void ClearWidgetButtons();
    const std::vector<RECT>& WidgetButtonRects() const { return m_widgetButtonRects; }
    const std::vector<int>& WidgetButtonIds() const { return m_widgetButtonIds; }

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
    void PaintBuffered();
    HBITMAP GetBackgroundImage(int width, int height, COLORREF body, COLORREF text);
    korv::AreaPaintColors ResolveColors() const;
    RECT IconLayerRect() const;

    // --- items (AreaItems.cpp)
    RECT BodyRect() const;
    int CellHeight() const;
    int CellWidth() const;
    int IconPixelSize() const;
    int ColumnCount() const;
    const korv::GridLayout& LayoutItems();
    RECT ItemRect(int index);
    RECT GroupMemberRect(int item, int member);
    RECT HoverButtonRect(int item, int button);
    bool OffersRemoveButton() const;
    int FocusedItemIndex() const;
    void EnsureItemVisible(int index);
    void ClampScroll();
    void EnsureItemIcon(korv::AreaItem& item);
    // The shell's display name alone: listing the items for a reader loads no icons.
    void EnsureItemName(korv::AreaItem& item);
    // Replaces the shown items (destroying the old icons) and clears selection and focus.
    void ReplaceItems(std::vector<korv::AreaItem> items);
    const std::vector<korv::AreaItem>& Items() const { return m_items; }
    void SetSelection(std::set<int> selection) { m_selection = std::move(selection); }
    const std::set<int>& Selection() const { return m_selection; }
    void SetFocusIndex(int index) { m_focusIndex = index; }
    void SetScrollRow(int row) { m_scrollRow = row; }
    int ScrollRow() const { return m_scrollRow; }
    void SetStatusText(std::wstring text) { m_statusText = std::move(text); }
    const std::wstring& StatusText() const { return m_statusText; }

    // --- portals and the item list (AreaPortal.cpp)
    static constexpr UINT kMsgPortalChanged = WM_APP + 11;
    void RefreshPortal();
    bool IsWatchingPortal() const { return m_portalWatcher != nullptr; }

    // --- mouse input (AreaMouse.cpp)
    // An item with a hover button (1 run, 2 edit, 3 remove, 0 none) or a group member.
    struct ItemButton {
        int item = -1;
        int button = 0;
    };
    static constexpr int kSetupButton = 100;
    int HitTestItem(POINT client);
    // The cells of all items in client coordinates, in item order.
    std::vector<RECT> ItemRects();
    int HitTestTab(POINT client);
    int InsertIndexAt(POINT client);
    ItemButton HoverButtonAt(POINT client);
    // The member index travels in `button`; {-1, -1} when no member row is hit.
    ItemButton GroupMemberAt(POINT client);
    int HitTestWidgetButton(POINT client) const;
    bool IsHistoryTab() const;
    void SelectTab(int index);
    void ToggleAllConfigs();
    bool IsPressed() const { return m_pressed; }
    int PressedWidgetButton() const { return m_pressedWidgetButton; }
    int HoveredItem() const { return m_hoverItem; }
    int HoveredButton() const { return m_hoverButton; }

    // --- removing items (AreaRemove.cpp)
    // The paths of the selected items in ascending index order.
    std::vector<std::wstring> SelectedPaths() const;
    void RemoveSelected();
    void RemoveAllIcons(int tab);
    void DeleteDesktopFiles();

    // --- drops and dragging out (AreaDrop.cpp)
    // The acceptance test of a drag (a DROPEFFECT); sets the drop-hover flag.
    DWORD DropFeedback(IDataObject* data, POINT client);
    // True when the drop was taken.
    bool HandleDrop(IDataObject* data, POINT client);
    int GroupItemAtPoint(POINT client);
    bool IsDropHover() const { return m_dropHover; }
    // The registered OLE drop target; null before creation.
    IDropTarget* OleDropTarget() const;

    // --- keyboard (AreaKeyboard.cpp)
    void MoveItemFocus(int dx, int dy, bool toEnd);
    // The tabs shown as accessible children: none without a tab strip or while collapsed.
    int AccTabCount() const;

    // --- rename and search edits (AreaRename.cpp, AreaFeedSearch.cpp)
    static constexpr int kRenameEditId = 100;
    static constexpr int kFeedSearchId = 4002;
    static constexpr int kSnippetSearchId = 4003;
    void BeginRenameItem(int index);
    // -2 none, -1 the title, 0 and above a tab, -3 an item label.
    int RenameIndex() const { return m_renameIndex; }
    HWND RenameEditWindow() const { return m_renameEdit.Hwnd(); }
    void LayoutTitleControls();
    bool IsFeedSearchOpen() const { return m_feedSearchOpen; }
    const std::wstring& FeedFilter() const { return m_feedFilter; }
    HWND FeedSearchWindow() const { return m_feedSearch.Hwnd(); }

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
    // Bounds in screen coordinates: the part inside the clip rectangle, or the
    // whole rectangle with the off-screen flag when none of it is inside.
    void SetAccChildRect(acc::AccChild& child, const RECT& rect, const RECT& clip) const;
    // Null until UI Automation first asks for the area.
    acc::SourceRef* AccHolder() const { return m_accHolder; }

    // --- opening items and the settings hand-off (AreaOpen.cpp), the context
    // menu (AreaMenu.cpp, AreaCommands.cpp), group launch and window
    // arrangements (AreaGroups.cpp)
    static constexpr UINT kMsgGroupLaunched = WM_APP + 40;
    void OpenItem(int index);
    void ShowSettings();
    std::wstring TabMenuTitle(int tab) const;
    void LaunchGroup(int index);
    void RememberArrangement(const std::wstring& groupFile);
    bool IsGroupLaunchRunning() const { return m_groupLaunchRunning; }
    const std::vector<korv::PendingPlacement>& PendingPlacements() const { return m_pendingPlacements; }
    bool IsModal() const { return m_modal; }

    // --- behaviour of later work (AreaPending.cpp)
    void StartDrag();
    void ToggleFeedSearch();
    void MirrorCommand(int id);
    void OnAgendaViewCommand(int id);
    void OnTimerWidgetCommand(int id);
    void BeginRename(int index);
    // Named calls of the menu, the settings hand-off and the title controls
    // whose behaviour comes with the rename edit and the widgets.
    void OnSearchChange();
    void OnSnippetSearchChange();
    void OnSnippetKeywordChange();
    int SnippetItemHitTest(POINT client);
    int HitTestRssRow(POINT client);
    int MirrorPairHitTest(POINT client);
    // The widget state the context menu shows (rows found by the hit tests above).
    void FillWidgetMenuFacts(korv::AreaMenuFacts& facts, int snippetRow, int rssRow, int mirrorPair);
    void InsertSnippetItem(int snippet);
    void SnippetItemCommand(int snippet, int command);
    void SaveSnippetAsNote(int snippet);
    void OpenRssItem(int row);
    void HideRssItems(const std::vector<int>& rows);
    void ToggleRssRead(int row);
    void ToggleRssStar(int row);
    void CopyRssItemToClipboard(int row);
    void MarkVisibleRssRead();
    void UndoRssHide();
    void ClearRssDismissed();
    void ShowRssErrors();
    void StartRssRefresh();
    // The rows of the news list before its appended hidden items, and how many match the search.
    int RssShownRowCount() const;
    int RssMatchingItemCount() const;
    void StartAgendaRefresh();
    void MirrorPairCommand(int id);
    void ApplyMirrorModel(bool autoStart);
    void CopySystemSummary();
    void ResetAgendaView();
    void ResetSnippetView();
    void ResetFeedView();
    void ApplyNotePanelOptions();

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

    // --- roll-up, hover expansion, hover reveal, flash, timers (AreaRollUp.cpp)
    void ToggleRollUp();
    void SetHoverReveal(bool on);
    void ArmHoverReveal();
    void ArmAutoExpand();
    void Flash();
    void FocusArea();
    void ApplyCountdownSettings(const korv::AreaCfg& edited);
    bool IsCollapsed() const { return RolledUpNow(); }
    bool IsHoverExpanded() const { return m_hoverExpanded; }
    bool IsExpandedUpward() const { return m_expandedUpward; }
    bool IsHoverRaised() const { return m_hoverRaised; }
    bool IsHoverFadedIn() const { return m_hoverFadedIn; }
    int FlashCounter() const { return m_flashCounter; }
    // Whether the area set the timer and has not stopped it since.
    bool IsTimerArmed(UINT_PTR id) const { return m_armedTimers.count(id) != 0; }

    // --- hover texts (AreaHoverText.cpp)
    struct HoverRegion {
        RECT rect{};
        std::wstring text;
    };
    void UpdateHoverText();
    std::wstring WidgetButtonText(int command) const;
    void RestartHoverDelay();
    void HideTooltip();
    const std::vector<HoverRegion>& HoverRegions() const { return m_hoverRegions; }
    HWND HoverPopup() const { return m_hoverPopup; }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnDestroy() override;

private:
    struct Fade {
        int start = 0;
        int target = 0;
        int durationMs = 0;  // 0: no fade
        uint64_t startTick = 0;
    };

    // lifecycle
    bool RegisterAreaClass();
    void Trace(std::wstring_view step) const;
    void ClearItems();
    void FitHeightToContent();
    void OnSettingChange();

    // placement
    void CreateIconLayer();
    void PlaceIconLayer();
    void DestroyIconLayer();
    void FadeStep();
    void SettleIconLayer();
    void PlaceFreeWindow();
    static LRESULT CALLBACK IconLayerWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;

    // painting
    void OnPaint();
    void PaintBackground(HDC dc, const RECT& client, const korv::AreaPaintColors& c);
    void PaintBorderAndMarks(HDC dc, const RECT& client, const korv::AreaPaintColors& c);
    void PaintBody(HDC dc, const korv::AreaPaintColors& c);
    void PaintTitleBar(HDC dc, const korv::AreaPaintColors& c);
    void PaintTabStrip(HDC dc, const korv::AreaPaintColors& c);
    HFONT GlyphFont();
    bool RolledUpNow() const { return m_cfg.rolledUp && !m_hoverExpanded; }

    // items
    struct ItemPaint {
        korv::CellMetrics metrics;
        UINT dpi;
    };
    korv::CellMetrics Metrics(const RECT& body) const;
    void PaintItems(HDC dc, const korv::AreaPaintColors& c);
    void PaintGroupItem(HDC dc, int index, const RECT& r, const korv::AreaPaintColors& c, COLORREF muted);
    void PaintPlainItem(HDC dc, korv::AreaItem& item, const RECT& r, const korv::AreaPaintColors& c,
                        const ItemPaint& paint);
    void PaintHoverButtons(HDC dc, int index, const RECT& r, const korv::AreaPaintColors& c, COLORREF muted);
    void PaintEmptyHint(HDC dc, const RECT& body, const korv::AreaPaintColors& c);
    void PaintScrollBar(HDC dc, const RECT& client, const RECT& body);
    bool HasFocus() const override;

    // handlers of later work (AreaPending.cpp)
    LRESULT OnNcHitTest(POINT screen);
    void OnNcLButtonDblClk(WPARAM hit, POINT screen);
    void OnNcMouseMove(WPARAM hit, POINT screen);
    bool OnNcRButtonUp(WPARAM hit, POINT screen);
    void OnNcMouseLeave();
    void OnMouseInput(UINT msg, WPARAM wp, LPARAM lp);
    void OnLButtonDown(UINT keys, POINT p);
    void OnLButtonUp(UINT keys, POINT p);
    void OnLButtonDblClk(UINT keys, POINT p);
    void OnMouseMove(UINT keys, POINT p);
    void OnMouseWheel(UINT keys, int delta, POINT p);
    bool OnTitleButtonRelease(POINT p);
    void OnWidgetButtonClick(int id);
    void TrackLeave();
    void Repaint(bool erase);
    void OnKeyDown(WPARAM key);
    void OnKillFocus();
    void OnContextMenu(POINT screen);
    LRESULT OnGeometry(UINT msg, WPARAM wp, LPARAM lp);
    void OnMoving(RECT& proposed);
    void OnSizing(int edge, RECT& proposed);
    void OnSize(int cx, int cy);
    void OnExitSizeMove();
    void OnDpiChanged(const RECT& suggested);
    RECT StoredRect() const;
    RECT WindowRect() const;
    std::vector<CAreaWnd*> DockedStack() const;
    // The area of a window kept across messages, or null when it has gone.
    static CAreaWnd* AreaOfWindow(HWND w);
    void NotifyDockLinks(const RECT* proposed);
    void OnTimer(UINT_PTR id);
    LRESULT OnGetObject(WPARAM wp, LPARAM lp);
    void OnCommand(WPARAM wp, LPARAM lp);
    // settings hand-off, menu, group launch
    void ApplyEditedSettings(const korv::AreaCfg& edited);
    korv::AreaMenuFacts GatherMenuFacts(POINT client);
    void RunMenuCommand(UINT id);
    // Each is false for an id that is not one of its commands.
    bool RunItemCommand(UINT id);
    bool RunTabCommand(UINT id);
    bool RunLookCommand(UINT id);
    bool RunWidgetCommand(UINT id);
    void ChooseAreaColor(bool tint);
    void SetIconView(const std::wstring& size);
    void SaveAndRepaint();
    void OnGroupLaunched(LPARAM token);
    void ApplyPendingPlacements();
    LRESULT OnMouseActivate(WPARAM wp, LPARAM lp);
    void OnMouseLeave();
    bool OnSetCursor(WPARAM wp, LPARAM lp);
    void OnPrivateMessage(UINT msg, WPARAM wp, LPARAM lp);

    // roll-up, hover and timers
    void Arm(UINT_PTR id, UINT ms);
    void Disarm(UINT_PTR id);
    void CollapseToTitle();
    void ExpandFromTitle();
    void AutoExpand();
    void AutoCollapseCheck();
    void AutoCollapse();
    void MoveHoverPushed(int dy);
    bool IsCursorOver() const;
    bool IsHeld() const;
    bool MayFadeIn() const;
    bool MayHoverRaise() const;
    void HoverRevealStart();
    void HoverLeaveCheck();
    void FlashStep();
    void ShowHoverTextAtCursor();
    bool UsesWidgetButtons() const;
    bool RegisterDropTarget();
    void RevokeDropTarget();
    // keyboard (AreaKeyboard.cpp)
    void RunKeyAction(int action);
    void ScrollWidgetList(int direction, bool page, bool toEnd);
    void OpenSelectedItems();
    void SelectAllItems();
    // rename and search edits (AreaRename.cpp, AreaFeedSearch.cpp)
    bool StartRenameEdit(const RECT& r, const std::wstring& text);
    LRESULT OnRenameDone(bool commit);
    bool OnEditNotify(WPARAM wp);
    LRESULT OnSearchEscape();
    void ScrollRssToTop();
    // named calls of accessibility and the widgets (AreaPending.cpp)
    void RaiseAccFocus(int child);
    void OpenHelpFile();
    void RequestMirrorDiff();
    int MirrorEngineState() const;
    RECT RssListRect() const;
    int RssContentHeight() const;
    void ScrollRssList(int delta);
    void RebuildRssList();
    // accessible children (AreaAccessibility.cpp)
    std::vector<acc::AccChild> BuildAccChildren();
    bool ListsAccChildren() const;
    int AccTabChildCount(std::vector<RECT>& rects);
    int AccTabChildCountUnmeasured() const;
    acc::AccChild TabAccChild(int tab, const RECT& rect);
    acc::AccChild ItemAccChild(int item, const RECT& body);
    acc::AccChild EmptyHintAccChild(const RECT& body) const;
    bool ShowsEmptyHint() const;
    // those of the widget kinds and what invoking them does (AreaPending.cpp)
    void AppendRssAccChildren(std::vector<acc::AccChild>& children);
    void AppendAgendaAccChildren(std::vector<acc::AccChild>& children);
    void AppendMirrorAccChildren(std::vector<acc::AccChild>& children);
    void AppendDesktopAccChildren(std::vector<acc::AccChild>& children);
    bool IsRssGroupRow(int row) const;
    void ToggleRssGroup(int row);
    void OnAgendaItemClick(int row);
    void OnDesktopRowClick(int row);
    // portals (AreaPortal.cpp)
    void ReadPortal();
    void AddItem(const std::set<std::wstring>& selected, const std::wstring& path, bool exists, bool folder);
    void ReadPlainTab(const korv::AreaTab& tab, const std::set<std::wstring>& selected);
    void ReadUsagePortal(bool frequent, const std::set<std::wstring>& selected);
    void ReadFolderPortal(const std::wstring& folder, const std::set<std::wstring>& selected);
    void StartPortalWatch();
    void StopPortalWatch();
    void OnPortalChanged();
    void OnPortalTimer();
    void StartWidget();
    void StopWidget();
    void PaintWidgetBody(HDC dc, const RECT& body, const korv::AreaPaintColors& c);
    // drops (AreaDrop.cpp)
    const korv::AreaTab& DropTab(int index) const;

    korv::AreaCfg m_cfg;
    int m_expandedHeight = 200;
    bool m_hoverReveal = true;
    bool m_startMenuMode = false;
    bool m_raised = false;
    bool m_embedded = false;
    bool m_hoverRaised = false;
    bool m_hoverFadedIn = false;
    int m_currentAlpha = -1;
    Fade m_fade;
    HWND m_iconLayer = nullptr;
    bool m_expandedUpward = false;
    bool m_hoverExpanded = false;
    std::vector<HWND> m_hoverMovedWindows;
    bool m_moveInProgress = false;
    // Kept as windows: an area of the stack may be deleted while the move runs.
    std::vector<HWND> m_moveStack;
    bool m_dockedAbove = false;
    bool m_dockedBelow = false;
    bool m_modal = false;
    int m_renameIndex = -2;
    bool m_dropHover = false;
    bool m_pressed = false;
    POINT m_pressPoint{};
    int m_flashCounter = 0;

    std::vector<korv::AreaItem> m_items;
    std::set<int> m_selection;
    int m_focusIndex = -1;
    int m_scrollRow = 0;
    int m_hoverItem = -1;
    int m_hoverButton = 0;
    int m_hoverGroupItem = -1;
    int m_hoverGroupMember = -1;
    korv::GridLayout m_layout;
    std::wstring m_statusText;
    // Per item icon, made on its first draw; cleared with the item list.
    std::map<HICON, std::unique_ptr<korv::IconBitmap>> m_iconBitmaps;

    std::vector<RECT> m_widgetButtonRects;
    std::vector<int> m_widgetButtonIds;
    int m_hoverWidgetButton = -1;
    int m_pressedWidgetButton = -1;

    HWND m_hoverPopup = nullptr;
    std::vector<HoverRegion> m_hoverRegions;
    POINT m_lastCursor{LONG_MIN, LONG_MIN};
    std::set<UINT_PTR> m_armedTimers;
    bool m_portalRefreshPending = false;
    korv::FsWatcher::Ptr m_portalWatcher;
    korv::FsWatcher::Ptr m_publicDesktopWatcher;

    fw::GdiObject<HFONT> m_titleFont;
    UINT m_titleFontDpi = 0;
    fw::GdiObject<HFONT> m_glyphFont;
    UINT m_glyphFontDpi = 0;
    std::unique_ptr<korv::BackgroundImageCache> m_background;
    std::unique_ptr<fw::MemoryDc> m_layerBlack;
    std::unique_ptr<fw::MemoryDc> m_layerWhite;

    // What the open context menu was opened on. The item is found again by
    // its path: a portal can be re-read while the menu is open.
    struct MenuTarget {
        int item = -1;
        std::wstring itemPath;
        int tab = 0;
        int snippetRow = -1;
        int rssRow = -1;
    };
    MenuTarget m_menuTarget;
    bool m_groupLaunchRunning = false;
    std::vector<korv::PendingPlacement> m_pendingPlacements;
    std::vector<HWND> m_arrangedWindows;
    korv::GroupLaunchInbox m_launchInbox;

    std::function<void(std::wstring_view)> m_teardownTrace;
    fw::ModalDepth m_busy;
    acc::SourceRef* m_accHolder = nullptr;

    // keyboard, rename and search
    std::wstring m_renamePath;
    int m_renameTab = -1;
    CRenameEdit m_renameEdit;
    CSearchEdit m_feedSearch;
    bool m_feedSearchOpen = false;
    std::wstring m_feedFilter;
    CSearchEdit m_snippetSearch;
    fw::ComboBox m_snippetKeywords;
    std::wstring m_snippetKeywordFilter;
    int m_hoverRssRow = -1;
    // Pixel offsets of the widget lists; their painters compute the maxima.
    int m_agendaScroll = 0;
    int m_agendaScrollMax = 0;
    int m_mirrorScroll = 0;
    int m_mirrorScrollMax = 0;

    // drops (AreaDrop.cpp); the deleter keeps the target's type out of this header
    struct DropTargetDeleter {
        void operator()(CAreaDropTarget* target) const;
    };
    std::unique_ptr<CAreaDropTarget, DropTargetDeleter> m_dropTarget;
};
