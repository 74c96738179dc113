// A screen reader in another process (korv_uia_reader.exe) reads a real area
// through the system's UI Automation client: WM_GETOBJECT, the returned raw
// provider, the host provider and the marshalling all run for real.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "core/Texts.h"
#include "fw/OleScope.h"
#include "fw/UniqueHandle.h"
#include "support/AccTestClient.h"
#include "support/HostProcess.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::wstring ReaderPath() {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
    return self.substr(0, self.find_last_of(L'\\')) + L"\\korv_uia_reader.exe";
}

std::string Utf8(const std::wstring& w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// Runs the reader against a window, keeping this thread's messages flowing:
// UI Automation reaches the area's providers through them.
class Reader {
public:
    // `walkArgs`: empty, or "walk" with an optional "select <index>".
    Reader(HWND window, const std::wstring& output, const std::wstring& walkArgs) : m_output(output) {
        static int counter = 0;
        const std::wstring base =
            L"Local\\korvtest-uia-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
        m_ready.Reset(CreateEventW(nullptr, TRUE, FALSE, (base + L"-ready").c_str()));
        m_go.Reset(CreateEventW(nullptr, TRUE, FALSE, (base + L"-go").c_str()));
        std::wstring cmd = L"\"" + ReaderPath() + L"\" " + std::to_wstring(reinterpret_cast<uintptr_t>(window)) +
                           L" \"" + output + L"\" " + base + L"-ready " + base + L"-go" +
                           (walkArgs.empty() ? L"" : L" " + walkArgs);
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
        m_process.Reset(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    ~Reader() {
        if (m_go) SetEvent(m_go.Get());
        if (m_process && !Pump(m_process.Get())) TerminateProcess(m_process.Get(), 9);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool Started() const { return static_cast<bool>(m_process); }
    // True when the reader read the area and waits for the go.
    bool WaitReady() { return Pump(m_ready.Get()); }
    // Lets the reader read once more and end; true when it ended in time.
    bool Finish() {
        SetEvent(m_go.Get());
        return Pump(m_process.Get());
    }
    // key=value lines of the reader's output.
    std::multimap<std::string, std::string> Lines() const {
        std::multimap<std::string, std::string> lines;
        const std::string text = korvtest::ReadBytes(m_output);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            const size_t eq = line.find('=');
            if (eq != std::string::npos) lines.emplace(line.substr(0, eq), line.substr(eq + 1));
            start = end + 1;
        }
        return lines;
    }

private:
    bool Pump(HANDLE h) {
        const ULONGLONG deadline = GetTickCount64() + korvtest::kWaitLimitMs;
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (WaitForSingleObject(h, 0) == WAIT_OBJECT_0) return true;
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline) return false;
            MsgWaitForMultipleObjectsEx(1, &h, static_cast<DWORD>(deadline - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
    }

    std::wstring m_output;
    fw::UniqueHandle m_ready;
    fw::UniqueHandle m_go;
    fw::UniqueHandle m_process;
};

std::string Value(const std::multimap<std::string, std::string>& lines, const std::string& key) {
    auto it = lines.find(key);
    return it == lines.end() ? std::string("(missing)") : it->second;
}

TEST(AccReaderProcess, AReaderInAnotherProcessReadsTheAreaAndLosesItWhenItIsDeleted) {
    // The program's UI thread is an OLE apartment; UI Automation marshals the providers from it.
    fw::OleScope ole;
    ASSERT_TRUE(ole.Ok());
    korvtest::TempDir dir;
    korv::AreaCfg cfg = areatest::ItemsRecord({L"C:\\nowhere\\a.txt", L"C:\\nowhere\\b.txt"});
    cfg.id = L"area-reader";
    cfg.title = L"Lesebereich";
    auto area = areatest::MakeArea(cfg);
    ASSERT_TRUE(area);
    Reader reader(area->Hwnd(), dir / L"read.txt", L"");
    ASSERT_TRUE(reader.Started());
    ASSERT_TRUE(reader.WaitReady());
    auto lines = reader.Lines();
    ASSERT_EQ(Value(lines, "node"), "00000000");
    EXPECT_EQ(Value(lines, "name"), "00000000 s:Lesebereich");
    EXPECT_EQ(Value(lines, "id"), "00000000 s:area-reader");
    EXPECT_EQ(Value(lines, "help"), "00000000 s:" + Utf8(korv::Tr(588)));
    EXPECT_EQ(Value(lines, "type"), "00000000 i:50026");
    const bool focused = GetFocus() == area->Hwnd() && area->GetFocusedChild() < 0;
    EXPECT_EQ(Value(lines, "focus"), focused ? "00000000 b:1" : "00000000 b:0");
    EXPECT_NE(area->AccHolder(), nullptr) << "the area handed out its root provider";

    area.reset();
    ASSERT_TRUE(reader.Finish());
    lines = reader.Lines();
    const std::string after = Value(lines, "after");
    // The element-gone error may reach the reader as a failure or as the client's not-supported value.
    ASSERT_NE(after, "(missing)");
    EXPECT_EQ(after.find(" s:"), std::string::npos) << "the deleted area still has a name: " << after;
}

TEST(AccReaderProcess, AReaderWalksEveryChildWithTheSystemClient) {
    if (korvtest::RunningUnderWine()) {
        std::printf(
            "  skipped under Wine: with COM threading its UiaNavigate hangs and its pattern calls end the "
            "calling process; the same walk and selection run through the provider interfaces in "
            "AreaAccessibility\n");
        GTEST_SKIP();
    }
    fw::OleScope ole;
    ASSERT_TRUE(ole.Ok());
    korvtest::TempDir dir;
    korv::AreaCfg cfg = areatest::ItemsRecord({L"C:\\nowhere\\a.txt", L"C:\\nowhere\\b.txt", L"C:\\nowhere\\c.txt"});
    korv::AreaTab second;
    second.title = L"Zweiter";
    cfg.tabs.push_back(second);
    auto area = areatest::MakeArea(cfg);
    ASSERT_TRUE(area);
    const int t = area->AccTabCount();
    ASSERT_EQ(t, 2);
    Reader reader(area->Hwnd(), dir / L"walk.txt", L"walk select " + std::to_wstring(t + 2));
    ASSERT_TRUE(reader.Started());
    ASSERT_TRUE(reader.WaitReady());
    const auto lines = reader.Lines();
    const std::vector<acc::AccChild> expected = area->GetChildren();
    EXPECT_EQ(Value(lines, "children"), std::to_string(expected.size()));
    std::vector<std::string> names;
    for (auto [it, end] = lines.equal_range("child"); it != end; ++it)
        names.push_back(it->second);
    ASSERT_EQ(names.size(), expected.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], "00000000 s:" + Utf8(expected[i].name)) << i;
    // Selecting item T + 2 through its pattern selects only that item.
    EXPECT_EQ(Value(lines, "select"), "00000000");
    EXPECT_EQ(area->Selection(), std::set<int>{2});
    EXPECT_TRUE(reader.Finish());
}

}  // namespace
