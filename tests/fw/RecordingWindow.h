// A window that notes every message it receives and the handle it saw then.
#pragma once

#include "fw/Window.h"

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

}  // namespace fwtest
