// The widget of an area, and what it may ask of the area window that shows
// it. An area whose kind is not "items" owns one widget of its kind from its
// creation to its destruction; the area's paint, timer, mouse, key, menu,
// accessibility and settings handling call the widget's operations. Each
// kind is one class; an area without one holds the plain Widget, whose
// operations do nothing. UI thread only.
#pragma once

#include "core/config/AreaCfg.h"
#include "fw/AccSource.h"
#include "fw/ModalDepth.h"
#include "fw/Win32.h"
#include "widgets/WidgetMenuFacts.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

struct AreaHost;
class MirrorEngine;
struct Note;

// One button a painter hands to WidgetHost::DrawWidgetButtons.
struct WidgetButton {
    int command = 0;
    std::wstring label;
    bool enabled = true;
    COLORREF color = 0;  // the fill
};

// The generations of an area's agenda and feed loads: a load carries the one
// it started in, and a result that carries another is dropped.
struct LoadGenerations {
    int agenda = 0;
    int feed = 0;
};

// A hint shown while the mouse rests on a part of the widget.
struct WidgetHint {
    RECT rect{};  // client coordinates
    std::wstring text;
};

// The area look's colours a widget paints with.
struct WidgetColors {
    COLORREF text = 0;
    COLORREF body = 0;  // the base colour of the body
    COLORREF accent = 0;
};

// How a button the widget draws itself shows now.
enum class WidgetButtonState { kIdle, kHot, kPressed };

// The area window as its widget sees it.
class WidgetHost {
public:
    virtual ~WidgetHost() = default;
    // The area window: parent of the widget's child windows, target of its posts and timers.
    virtual HWND Window() const = 0;
    // What the area has of the program: callbacks, folders, runners.
    virtual const AreaHost& Program() const = 0;
    // The area's record; a change that persists is handed on with RecordChanged.
    virtual const AreaCfg& Record() const = 0;
    virtual AreaCfg& EditRecord() = 0;
    virtual void RecordChanged() = 0;
    // The area window's DPI, and a length given at 96 dpi scaled to it.
    virtual UINT Dpi() const = 0;
    virtual int Scale(int px) const = 0;
    // Where the widget paints and takes clicks (client coordinates), and whether it shows now.
    virtual RECT BodyRect() const = 0;
    virtual bool BodyVisible() const = 0;
    // The area's text font at its DPI; the area owns it.
    virtual HFONT AreaFont() = 0;
    // Draws a row of buttons and registers the enabled ones for the hit test, hover and press.
    virtual void DrawWidgetButtons(HDC dc, const RECT& row, const std::vector<WidgetButton>& buttons,
                                   COLORREF base) = 0;
    // Forgets the registered buttons; a painter calls it before it draws its buttons.
    virtual void ClearWidgetButtons() = 0;
    // Registers a button the widget draws itself, for the hit test, hover and
    // press; the state to draw it in.
    virtual WidgetButtonState AddWidgetButton(const RECT& /*r*/, int /*command*/) { return WidgetButtonState::kIdle; }
    // A message centred in the rectangle above the button that opens the area settings.
    virtual void DrawSetupPlaceholder(HDC dc, const RECT& r, const std::wstring& message, COLORREF text,
                                      COLORREF base) = 0;
    // An area timer, recorded as armed until it is disarmed; ticks come to Widget::OnTimer.
    virtual void ArmTimer(UINT_PTR id, UINT ms) = 0;
    virtual void DisarmTimer(UINT_PTR id) = 0;
    // Repaints the rectangle in client coordinates (null: the whole window).
    virtual void Invalidate(const RECT* r, bool erase) = 0;
    // Runs the area settings dialog and applies its result.
    virtual void ShowSettings() = 0;
    // A countdown area's set-time dialog, applied like the settings dialog.
    virtual void SetCountdownTime() {}
    // The mirror compare dialog over the area's pairs, modal (-1: all pairs);
    // the engine, when given, is paused while the dialog applies operations.
    virtual void OpenMirrorCompare(int /*pairIndex*/, MirrorEngine* /*engine*/) {}
    // The text the last repainting tick painted from; empty after the settings
    // dialog, so that the next tick repaints.
    virtual const std::wstring& DisplayKey() const = 0;
    virtual void SetDisplayKey(std::wstring_view key) = 0;
    // Raised by the host when the widget stops.
    virtual LoadGenerations& Generations() = 0;
    // The modal loops of the area window. A message box, menu or dialog the
    // widget opens runs inside a scope of it (RunModal): while one is up, the
    // area is neither destroyed nor rebuilt. Null without an area window.
    virtual fw::ModalDepth* ModalLoops() { return nullptr; }
    template <class F>
    decltype(auto) RunModal(F&& run) {
        std::optional<fw::ModalDepth::Scope> scope;
        if (fw::ModalDepth* loops = ModalLoops()) scope.emplace(*loops);
        return run();
    }

    // A tick's new key: when it differs from the display key and the body
    // shows, it becomes the display key and the body is invalidated; true then.
    bool RepaintOnNewKey(std::wstring_view key);
    // WM_MOUSELEAVE comes once the mouse leaves the area window.
    void TrackMouseLeave();
    // A child's bounds as the area reports all its children: the part of the
    // rectangle inside the clip, or, when none is, the whole rectangle and
    // off screen; in screen coordinates (left in client ones without a window).
    void SetAccChildRect(acc::AccChild& child, const RECT& rect, const RECT& clip) const;
};

// Every operation has a default that does nothing (or declines), so a kind
// overrides only what it uses. Private messages the widget posts to Window()
// come back through OnAreaMessage.
class Widget {
public:
    virtual ~Widget() = default;

    // Starts the widget, or re-applies a running one (after the settings
    // dialog): its objects, child windows and loads, never a second of any.
    // The host has armed the timers its kind starts with (StartTimersOf).
    virtual void Start() {}
    // Stops it: its objects and child windows go. The host then kills every
    // widget timer and raises both generations, so running loads become stale.
    virtual void Stop() {}
    // Paints the body; the area font is selected and the background mode is transparent.
    virtual void Paint(HDC /*dc*/, const RECT& /*body*/, const WidgetColors& /*colors*/) {}
    // The body moved or changed its size: scroll limits and child windows follow.
    virtual void OnLayout(const RECT& /*body*/) {}
    // The area window moved on the screen, by itself or with its parent:
    // what another program places in screen coordinates follows.
    virtual void OnMoved() {}
    // A tick of an area timer; false when the id is not one of the widget's.
    virtual bool OnTimer(UINT_PTR /*id*/) { return false; }
    // A private message to the area window; false when it is not the widget's.
    virtual bool OnAreaMessage(UINT /*msg*/, WPARAM /*wp*/, LPARAM /*lp*/) { return false; }
    // The host pairs presses and releases on the registered widget buttons.
    virtual bool UsesButtons() const { return false; }
    // A button released where it was pressed (the setup button is the host's).
    virtual void OnButton(int /*command*/) {}
    // The hint of one of its buttons; empty when it has none.
    virtual std::wstring ButtonHint(int /*command*/) const { return {}; }
    // A left press, release, double click or move before the area's own handling; true when taken.
    virtual bool OnMouse(UINT /*msg*/, POINT /*client*/, UINT /*keys*/) { return false; }
    // A turn of the wheel; true when taken.
    virtual bool OnWheel(int /*delta*/, POINT /*client*/) { return false; }
    // The mouse left the window: the widget's hover marks go.
    virtual void OnMouseLeave() {}
    // WM_MOUSEACTIVATE with that hit-test code and cursor: true when the click
    // must leave the foreground with the program that has it.
    virtual bool KeepsForeground(UINT /*hitTest*/, POINT /*client*/) const { return false; }
    // Whether the point is on a clickable part (the hand cursor).
    virtual bool WantsHandCursor(POINT /*client*/) { return false; }
    // An action of the area's key table for this kind; true when taken.
    virtual bool OnKeyAction(int /*action*/) { return false; }
    // The text of the area's title-bar search changed (empty: the search closed).
    virtual void OnSearchChanged(const std::wstring& /*filter*/) {}
    // Its facts of the menu opened at the point; the row there is kept for the command.
    virtual void FillMenuFacts(WidgetMenuFacts& /*facts*/, POINT /*client*/) {}
    // A command of its menu section; false when it is none of its own.
    virtual bool OnMenuCommand(UINT /*id*/) { return false; }
    // A notification of one of its child controls (WM_COMMAND); false when not its own.
    virtual bool OnControl(int /*id*/, int /*code*/) { return false; }
    // The hints of its parts as last painted.
    virtual void AppendHints(std::vector<WidgetHint>& /*hints*/) const {}
    // Its accessible children, listed after the area's tabs.
    virtual void AppendAccChildren(std::vector<acc::AccChild>& /*children*/) {}
    // Invokes the child at that index among its own.
    virtual void InvokeAccChild(int /*index*/) {}
    // After the settings dialog's OK: the record holds the carried settings, `edited` is the dialog's copy.
    virtual void OnSettingsApplied(const AreaCfg& /*edited*/) {}
    // The UI language changed: texts the widget keeps (in its child windows
    // and in rows it built) are made anew; the host repaints the body.
    virtual void OnLanguageChanged() {}
    // Saves what waits to be saved (an open note) before others read the files.
    virtual void Flush() {}
    // The Windows session ends: saves what waits without asking anything and
    // keeps in a recovery file what cannot be saved.
    virtual void SaveForSessionEnd() {}
    // A notes area's panel: whether it has one, and showing one of its notes
    // with the search field set to the text.
    virtual bool ShowsNotes() const { return false; }
    virtual void ShowNote(const std::wstring& /*noteId*/, const std::wstring& /*search*/) {}
    // A note handed to the area (moved here, a quick or clipboard note), and
    // the undo of a trashed one; false when the area holds no notes.
    virtual bool AddNote(const Note& /*note*/) { return false; }
    virtual bool RestoreNote(const std::wstring& /*noteId*/) { return false; }
};

}  // namespace korv
