/*
 * Loads an image at construction and takes a dark and a light sample colour from it, then renders
 * it on request to cover an area under a veil of the body colour. The samples decide how opaque
 * that veil must be for the text colour. Only the last rendering is kept, and it is reused while
 * size and both colours stay the same. A failed load leaves no image, so each request then yields
 * null.
 */
#include "area/BackgroundImageCache.h"

#include "area/AreaPaintColors.h"
#include "core/Log.h"
#include "core/Looks.h"
#include "fw/Gdiplus.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace korv {

namespace {

constexpr int kSampleSide = 32;

}  // namespace

BackgroundImageCache::BackgroundImageCache(std::wstring path) : m_path(std::move(path)) {
    if (!fw::EnsureGdiplus()) {
        Log::Write(Log::kWarn, L"Hintergrundbild nicht ladbar (GDI+): " + m_path);
        return;
    }
    auto image = std::make_unique<Gdiplus::Bitmap>(m_path.c_str());
    if (image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0 || image->GetHeight() == 0) {
        Log::Write(Log::kWarn, L"Hintergrundbild nicht ladbar: " + m_path);
        return;
    }
    m_image = std::move(image);
    TakeSamples();
}

// Defined here because the header only forward-declares Gdiplus::Bitmap, which unique_ptr needs
// complete to delete.
BackgroundImageCache::~BackgroundImageCache() = default;

void BackgroundImageCache::TakeSamples() {
    Gdiplus::Bitmap small(kSampleSide, kSampleSide, PixelFormat32bppARGB);
    {
        // The inner scope ends the Graphics before the bitmap's pixels are read.
        Gdiplus::Graphics g(&small);
        g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
        g.DrawImage(m_image.get(), 0, 0, kSampleSide, kSampleSide);
    }
    std::vector<std::pair<double, uint32_t>> samples;
    samples.reserve(kSampleSide * kSampleSide);
    for (int y = 0; y < kSampleSide; ++y) {
        for (int x = 0; x < kSampleSide; ++x) {
            Gdiplus::Color c;
            const uint32_t rgb = small.GetPixel(x, y, &c) == Gdiplus::Ok ? (c.GetValue() & 0xFFFFFFu) : 0u;
            samples.emplace_back(RelativeLuminance(rgb), rgb);
        }
    }
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    // Skips the extremes at both ends so that a few stray pixels don't decide: of 1024 sorted
    // samples, n / 20 is 51, so indices 51 and 972 are taken.
    m_dark = samples[n / 20].second;
    m_light = samples[n - n / 20 - 1].second;
}

HBITMAP BackgroundImageCache::Scaled(int width, int height, COLORREF body, COLORREF text) {
    if (!m_image || width <= 0 || height <= 0) return nullptr;
    if (m_scaled && m_width == width && m_height == height && m_body == body && m_text == text) return m_scaled.Get();
    // Destroys the bitmap handed out earlier, so callers must not keep a handle across a call with
    // other arguments. If rendering fails below, m_scaled stays empty and the next call tries
    // again.
    m_scaled.Reset();
    Gdiplus::Bitmap canvas(width, height, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&canvas);
        g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        const double iw = m_image->GetWidth();
        const double ih = m_image->GetHeight();
        // The larger ratio wins and the overhang is cropped evenly: an 800x400 image in a 400x300
        // area gives f = 0.75, so it is 600 wide and starts at x = -100.
        const double f = std::max(height / ih, width / iw);  // the image covers the area
        g.DrawImage(m_image.get(), static_cast<int>((width - iw * f) / 2), static_cast<int>((height - ih * f) / 2),
                    static_cast<int>(iw * f + 1), static_cast<int>(ih * f + 1));
        const uint32_t textRgb = RgbOf(text);
        // Light text is hardest to read on bright pixels and dark text on dark ones, so the veil
        // is measured against that end.
        const uint32_t sample = RelativeLuminance(textRgb) > 0.4 ? m_light : m_dark;
        const int alpha = MinAlphaForContrast(textRgb, RgbOf(body), sample, 150, 4.5);
        Gdiplus::SolidBrush veil(
            Gdiplus::Color(static_cast<BYTE>(alpha), GetRValue(body), GetGValue(body), GetBValue(body)));
        g.FillRectangle(&veil, 0, 0, width, height);
    }
    HBITMAP out = nullptr;
    if (canvas.GetHBITMAP(Gdiplus::Color(255, 0, 0, 0), &out) != Gdiplus::Ok) return nullptr;
    m_scaled.Reset(out);
    m_width = width;
    m_height = height;
    m_body = body;
    m_text = text;
    return out;
}

}  // namespace korv
