// A script item shows the icon its script file names, at the area's icon
// size, and the shell's icon when there is none or it cannot be loaded.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "area/ItemIcons.h"
#include "core/GroupFile.h"
#include "core/ScriptFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

// A 32-bit icon file of one image, size x size, every pixel opaque red.
std::string IcoBytes(int size) {
    // Low byte first, since the icon format is little-endian: 0x0102 becomes the bytes 02 01.
    auto u16 = [](std::string& s, uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    };
    auto u32 = [&u16](std::string& s, uint32_t v) {
        u16(s, static_cast<uint16_t>(v & 0xFFFF));
        u16(s, static_cast<uint16_t>(v >> 16));
    };
    // Rows of the one-bit mask are padded to four bytes. For size 64 that is (95 / 32) * 4 = 8
    // bytes a row, so the image takes 40 + 16384 + 512 = 16936 bytes.
    const uint32_t maskRow = ((static_cast<uint32_t>(size) + 31) / 32) * 4;
    const uint32_t imageBytes = 40 + static_cast<uint32_t>(size * size) * 4 + maskRow * static_cast<uint32_t>(size);
    std::string s;
    u16(s, 0);
    u16(s, 1);
    u16(s, 1);
    s += static_cast<char>(size);
    s += static_cast<char>(size);
    s += '\0';
    s += '\0';
    u16(s, 1);
    u16(s, 32);
    u32(s, imageBytes);
    // The image starts after the 6-byte file header and this single 16-byte directory entry: 6 +
    // 16 = 22.
    u32(s, 22);
    u32(s, 40);
    u32(s, static_cast<uint32_t>(size));
    // The height in an icon's bitmap header counts the colour rows and the mask rows together,
    // hence twice the size.
    u32(s, static_cast<uint32_t>(size * 2));
    u16(s, 1);
    u16(s, 32);
    for (int i = 0; i < 6; ++i)
        u32(s, 0);
    for (int i = 0; i < size * size; ++i)
        u32(s, 0xFFFF0000u);
    s.append(maskRow * static_cast<uint32_t>(size), '\0');
    return s;
}

// Returns 0 when the icon cannot be queried. GetIconInfo hands out new bitmaps that the caller
// must delete, and an icon without a colour bitmap is measured by its mask.
int IconWidth(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return 0;
    BITMAP bm{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return bm.bmWidth;
}

TEST(ScriptItemIcon, TheNamedIconFileAtTheAreasSizeElseTheShellsIcon) {
    korvtest::TempDir dir;
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"rot.ico", IcoBytes(64)));
    // The file exists but holds no icon, so this script covers a failed load, while "Ohne" covers
    // a script that names no icon.
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"kaputt.ico", "kein Symbol"));
    const std::wstring own = dir / L"Eigenes.korvscript";
    const std::wstring broken = dir / L"Kaputt.korvscript";
    const std::wstring plain = dir / L"Ohne.korvscript";
    ASSERT_TRUE(korv::WriteScriptFile(own, {L"batch", dir / L"rot.ico", L"", L"echo"}));
    ASSERT_TRUE(korv::WriteScriptFile(broken, {L"batch", dir / L"kaputt.ico", L"", L"echo"}));
    ASSERT_TRUE(korv::WriteScriptFile(plain, {L"batch", L"", L"", L"echo"}));
    std::set<std::wstring> fromShell;
    korv::ItemIconLoaderSeam shell([&fromShell](const korv::ItemIconRequest& r) {
        fromShell.insert(r.path);
        // LoadIconW returns a shared icon, which must not be destroyed, so a copy is handed out.
        // The label differs from the script names, so the last check would notice it.
        return korv::LoadedItemIcon{CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)), L"Shell-Name"};
    });
    for (const wchar_t* size : {L"medium", L"large"}) {
        // Cleared for each size, or the paths of the first pass would satisfy the check of the
        // second.
        fromShell.clear();
        korv::AreaCfg record = areatest::ItemsRecord({own, broken, plain});
        record.iconSize = size;
        auto area = areatest::MakeArea(record);
        ASSERT_TRUE(area);
        areatest::Paint(*area);
        ASSERT_EQ(area->Items().size(), 3u);
        EXPECT_EQ(fromShell, (std::set<std::wstring>{broken, plain})) << size;
        const korv::AreaItem& item = area->Items()[0];
        ASSERT_NE(item.icon, nullptr) << size;
        EXPECT_EQ(IconWidth(item.icon), area->IconPixelSize()) << size;
        for (const korv::AreaItem& i : area->Items())
            EXPECT_EQ(i.label, korv::ScriptDisplayName(i.path)) << "a script keeps its own name";
    }
}

}  // namespace
