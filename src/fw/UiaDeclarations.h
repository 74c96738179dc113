// The parts of the UI Automation API that the MinGW headers leave out: the
// Invoke, Selection and SelectionItem provider interfaces, the identifiers we
// answer and the client calls a test reads us with. The functions themselves
// live in UIAutomationCore.dll and are resolved at run time (UiaFunctions.h).
#pragma once

#include "fw/Win32.h"

#include <objbase.h>
#include <oleauto.h>
#include <uiautomationcore.h>

namespace acc {

inline constexpr IID kIidSimpleProvider = {
    0xd6dd68d1, 0x86fd, 0x4332, {0x86, 0x66, 0x9a, 0xbe, 0xde, 0xa2, 0xd2, 0x4c}};
inline constexpr IID kIidFragmentProvider = {
    0xf7063da8, 0x8359, 0x439c, {0x92, 0x97, 0xbb, 0xc5, 0x29, 0x9a, 0x7d, 0x87}};
inline constexpr IID kIidFragmentRootProvider = {
    0x620ce2a5, 0xab8f, 0x40a9, {0x86, 0xcb, 0xde, 0x3c, 0x75, 0x59, 0x9b, 0x58}};
inline constexpr IID kIidInvokeProvider = {
    0x54fcb24b, 0xe18e, 0x47a2, {0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2}};
inline constexpr IID kIidSelectionItemProvider = {
    0x2acad808, 0xb2d4, 0x452d, {0xa4, 0x07, 0x91, 0xff, 0x1a, 0xd1, 0x67, 0xb2}};
inline constexpr IID kIidSelectionProvider = {
    0xfb8b03af, 0x3bdf, 0x48d4, {0xbd, 0x36, 0x1a, 0x65, 0x79, 0x3b, 0xe1, 0x68}};

struct IInvokeProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};

struct ISelectionItemProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** value) = 0;
};

struct ISelectionProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* value) = 0;
};

inline constexpr HRESULT kUiaElementNotAvailable = static_cast<HRESULT>(0x80040201);
inline constexpr HRESULT kUiaInvalidOperation = static_cast<HRESULT>(0x80131509);

inline constexpr LONG kUiaRootObjectId = -25;
inline constexpr int kUiaAppendRuntimeId = 3;

inline constexpr PATTERNID kInvokePattern = 10000;
inline constexpr PATTERNID kSelectionPattern = 10001;
inline constexpr PATTERNID kSelectionItemPattern = 10010;

inline constexpr EVENTID kFocusChangedEvent = 20005;
inline constexpr EVENTID kElementSelectedEvent = 20012;

inline constexpr PROPERTYID kControlTypeProperty = 30003;
inline constexpr PROPERTYID kNameProperty = 30005;
inline constexpr PROPERTYID kHasKeyboardFocusProperty = 30008;
inline constexpr PROPERTYID kIsKeyboardFocusableProperty = 30009;
inline constexpr PROPERTYID kIsEnabledProperty = 30010;
inline constexpr PROPERTYID kAutomationIdProperty = 30011;
inline constexpr PROPERTYID kHelpTextProperty = 30013;
inline constexpr PROPERTYID kIsControlElementProperty = 30016;
inline constexpr PROPERTYID kIsContentElementProperty = 30017;
inline constexpr PROPERTYID kIsOffscreenProperty = 30022;
inline constexpr PROPERTYID kFullDescriptionProperty = 30159;

inline constexpr int kListItemControl = 50007;
inline constexpr int kListControl = 50008;
inline constexpr int kTabItemControl = 50019;
inline constexpr int kTextControl = 50020;
inline constexpr int kGroupControl = 50026;

// Server side and called through COM on the thread that made the window.
inline constexpr int kProviderOptions = ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading;

// The client side, as a reader in another process uses it.
struct UiaNodeTag;
using UiaNode = UiaNodeTag*;
using UiaNodeFromHandleFn = HRESULT(WINAPI*)(HWND, UiaNode*);
using UiaGetPropertyValueFn = HRESULT(WINAPI*)(UiaNode, PROPERTYID, VARIANT*);
using UiaNodeReleaseFn = BOOL(WINAPI*)(UiaNode);
// UiaNavigate(node, direction, condition, cache request, requested data, tree structure).
using UiaNavigateFn = HRESULT(WINAPI*)(UiaNode, int, void*, void*, SAFEARRAY**, BSTR*);
using UiaGetPatternProviderFn = HRESULT(WINAPI*)(UiaNode, PATTERNID, void**);

}  // namespace acc
