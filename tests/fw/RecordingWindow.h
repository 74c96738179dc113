// A window that notes every message it receives and the handle it saw then.
#pragma once

#include "fw/Window.h"

#include <memory>
#include <vector>

namespace fwtest {

struct Seen {
    UINT msg;
    HWND hwnd;  // Hwnd() while the message was handled
    WPARAM wp;
};

class RecordingWindow : public fw::Window {
public:
    static constexpr const wchar_t* kClass = L"KorvTestRecording";

    static bool Register() {
        fw::WindowClassSpec spec;
        spec.name = kClass;
        return RegisterWindowClass(spec);
    }

    bool CreateWith(DWORD style, HWND parent = nullptr, DWORD exStyle = 0) {
        fw::WindowSpec spec;
        spec.className = kClass;
        spec.style = style;
        spec.exStyle = exStyle;
        spec.width = 200;
        spec.height = 100;
        spec.parent = parent;
        return Register() && Create(spec);
    }

    bool Saw(UINT msg) const {
        for (const Seen& s : seen)
            if (s.msg == msg) return true;
        return false;
    }

    std::vector<Seen> seen;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        seen.push_back({msg, Hwnd(), wp});
        return Window::OnMessage(msg, wp, lp);
    }
};

// The three ways a window (or dialog) goes, for clean-up tests.
enum class DestroyWay { kDestroy, kDeleteObject, kOwnerDestroyed };
inline constexpr DestroyWay kDestroyWays[] = {DestroyWay::kDestroy, DestroyWay::kDeleteObject,
                                              DestroyWay::kOwnerDestroyed};

inline const char* NameOf(DestroyWay way) {
    switch (way) {
        case DestroyWay::kDestroy:
            return "Destroy()";
        case DestroyWay::kDeleteObject:
            return "object deleted";
        case DestroyWay::kOwnerDestroyed:
            return "owner destroyed";
    }
    return "";
}

// `object` holds a window made with `owner` as its parent or owner.
template <typename T>
void DestroyBy(DestroyWay way, std::unique_ptr<T>& object, RecordingWindow& owner) {
    switch (way) {
        case DestroyWay::kDestroy:
            object->Destroy();
            break;
        case DestroyWay::kDeleteObject:
            object.reset();
            break;
        case DestroyWay::kOwnerDestroyed:
            owner.Destroy();
            break;
    }
}

}  // namespace fwtest
