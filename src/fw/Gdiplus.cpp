/*
 * Keeps GDI+ running for the process behind one token guarded by a mutex, and saves bitmaps as PNG
 * through it. SaveBitmapAsPng starts GDI+ on demand, finds the encoder's CLSID by its MIME type
 * and lets GDI+ write the file. GdiplusScope holds a token of its own, apart from the shared one.
 */
#include "fw/Gdiplus.h"

#include <memory>
#include <mutex>
#include <vector>

namespace fw {

namespace {

std::mutex g_started;
ULONG_PTR g_token = 0;
bool g_tried = false;

}  // namespace

bool EnsureGdiplus() {
    std::lock_guard<std::mutex> lock(g_started);
    if (!g_tried) {
        // Set before the attempt, so a failed start is remembered too: later calls return false
        // without trying again until ShutdownGdiplus clears it.
        g_tried = true;
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&g_token, &input, nullptr) != Gdiplus::Ok) g_token = 0;
    }
    return g_token != 0;
}

void ShutdownGdiplus() {
    std::lock_guard<std::mutex> lock(g_started);
    if (g_token) Gdiplus::GdiplusShutdown(g_token);
    g_token = 0;
    g_tried = false;
}

GdiplusScope::GdiplusScope() {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok) m_token = 0;
}

GdiplusScope::~GdiplusScope() {
    if (m_token) Gdiplus::GdiplusShutdown(m_token);
}

namespace {

bool FindEncoder(const wchar_t* mime, CLSID& out) {
    UINT count = 0;
    UINT bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
    // Sized in bytes, not as an array of count entries: the strings that MimeType points to lie in
    // the same block.
    std::vector<BYTE> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType && wcscmp(codecs[i].MimeType, mime) == 0) {
            out = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

}  // namespace

bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path) {
    CLSID png{};
    if (!bitmap || !EnsureGdiplus() || !FindEncoder(L"image/png", png)) return false;
    auto image = std::make_unique<Gdiplus::Bitmap>(bitmap, static_cast<HPALETTE>(nullptr));
    if (image->GetLastStatus() != Gdiplus::Ok) return false;
    return image->Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

}  // namespace fw
