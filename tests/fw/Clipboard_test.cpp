/*
 * Puts real blocks on the system clipboard and checks what ReadClipboardTextOrFiles makes of them:
 * text wins over a file list, and an empty clipboard is still a successful read. Put fills the
 * clipboard in the name of the fixture's window, and the tests then read into the text and files
 * fields. Other programs share the clipboard, so TearDown empties it again.
 */
#include "fw/Clipboard.h"

#include "support/DragObjects.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class ClipboardRead : public ::testing::Test {
protected:
    void SetUp() override {
        // A real window is needed: EmptyClipboard makes the window that opened the clipboard its
        // owner, and with a null owner SetClipboardData fails.
        owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override {
        if (OpenClipboard(owner)) {
            EmptyClipboard();
            CloseClipboard();
        }
        DestroyWindow(owner);
    }
    // Empties the clipboard and puts the blocks on it, one per format.
    void Put(std::initializer_list<std::pair<UINT, std::vector<uint8_t>>> blocks) {
        ASSERT_TRUE(OpenClipboard(owner));
        EmptyClipboard();
        for (const auto& [format, bytes] : blocks) {
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
            ASSERT_NE(block, nullptr);
            std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
            GlobalUnlock(block);
            // On success the system owns the block, so it is not freed here. It has to be movable
            // and unlocked by then.
            EXPECT_NE(SetClipboardData(format, block), nullptr);
        }
        CloseClipboard();
    }
    static std::vector<uint8_t> Text(const std::wstring& text) {
        const auto* p = reinterpret_cast<const uint8_t*>(text.c_str());
        // The extra character is the terminating zero that CF_UNICODETEXT requires: two letters
        // give 6 bytes.
        return std::vector<uint8_t>(p, p + (text.size() + 1) * sizeof(wchar_t));
    }

    HWND owner = nullptr;
    std::wstring text;
    std::vector<std::wstring> files;
};

TEST_F(ClipboardRead, TextComesBeforeFiles) {
    Put({{CF_UNICODETEXT, Text(L"Notiz \u00e4\u00f6")}, {CF_HDROP, korvtest::FileListBlock({L"C:\\a.txt"})}});
    ASSERT_TRUE(fw::ReadClipboardTextOrFiles(owner, text, files));
    EXPECT_EQ(text, L"Notiz \u00e4\u00f6");
    EXPECT_TRUE(files.empty());
}

TEST_F(ClipboardRead, FilesWhenThereIsNoTextEachPathWhole) {
    // At 3 + 1500 + 8 = 1511 characters this is far beyond MAX_PATH, so a fixed buffer of that
    // size would cut it off.
    const std::wstring longPath = L"C:\\" + std::wstring(1500, L'x') + L"\\end.txt";
    Put({{CF_HDROP, korvtest::FileListBlock({L"C:\\a.txt", longPath})}});
    // The old value shows that the read clears the output it does not fill.
    text = L"stale";
    ASSERT_TRUE(fw::ReadClipboardTextOrFiles(owner, text, files));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(files, (std::vector<std::wstring>{L"C:\\a.txt", longPath}));
}

TEST_F(ClipboardRead, AnEmptyClipboardGivesNothing) {
    Put({});
    files = {L"stale"};
    ASSERT_TRUE(fw::ReadClipboardTextOrFiles(owner, text, files));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(fw::DroppedFilePaths(nullptr).empty());
}

}  // namespace
