#pragma once

#include "fw/Win32.h"

namespace fw {

// Selects an object into a DC and puts the previous one back at the end of the
// scope, so the object can be deleted afterwards. A region becomes the clipping
// region for the scope (SelectObject copies it and returns no object to put
// back); the clipping region of before comes back at the end.
class SelectScope {
public:
    SelectScope(HDC dc, HGDIOBJ obj) : m_dc(dc) {
        if (!obj) return;
        if (GetObjectType(obj) != OBJ_REGION) {
            m_old = SelectObject(dc, obj);
            return;
        }
        HRGN before = CreateRectRgn(0, 0, 0, 0);
        const int had = before ? GetClipRgn(dc, before) : -1;
        if (had < 0 || SelectClipRgn(dc, static_cast<HRGN>(obj)) == ERROR) {
            if (before) DeleteObject(before);
            return;
        }
        m_clipped = true;
        if (had == 1) {
            m_oldClip = before;
        } else {
            DeleteObject(before);  // there was no clipping region
        }
    }
    ~SelectScope() {
        if (m_clipped) {
            SelectClipRgn(m_dc, m_oldClip);
            if (m_oldClip) DeleteObject(m_oldClip);
        } else if (m_old && m_old != HGDI_ERROR) {
            SelectObject(m_dc, m_old);
        }
    }
    SelectScope(const SelectScope&) = delete;
    SelectScope& operator=(const SelectScope&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
    bool m_clipped = false;
    HRGN m_oldClip = nullptr;  // null with m_clipped: no clipping region before
};

}  // namespace fw
