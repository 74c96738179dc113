/*
 * Runs one Python server process for the test program and exchanges files with it in a temporary
 * folder. The constructor passes the folder to the script and waits for ports.json; if a step
 * fails, both ports stay 0 and Running() is false. Tests put files under www and read
 * requests.log. The destructor writes stop and waits for stopped.
 */
#include "LocalServer.h"

#include "core/FileUtil.h"
#include "core/Json.h"
#include "fw/Win32.h"
#include "support/HostProcess.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

namespace feedtest {

namespace {

// The folder outlives the server object's members so that the server can
// still see its stop file while it shuts down.
korvtest::TempDir& ServerDir() {
    static korvtest::TempDir dir;
    return dir;
}

}  // namespace

LocalServer& LocalServer::Get() {
    static LocalServer server;
    EXPECT_TRUE(server.Running()) << "the local test server did not start";
    return server;
}

// Calling ServerDir() here completes the folder's static before the server's own, so it is
// destroyed after the server.
LocalServer::LocalServer() : m_root(ServerDir().Path()) {
    const std::string hostRoot = korvtest::HostPathOf(m_root);
    if (hostRoot.empty()) return;
    if (!korvtest::StartHostPython(std::string(KORV_TESTS_DIR) + "/widgets/feeds/feed_test_server.py", {hostRoot}))
        return;
    const std::wstring portsFile = m_root + L"\\ports.json";
    if (!korvtest::WaitForFile(portsFile, korvtest::kWaitLimitMs)) return;
    korv::JsonValue ports;
    std::wstring text = korv::Utf8ToWide(korvtest::ReadBytes(portsFile));
    if (!korv::JsonParse(text, ports)) return;
    // A port that is not listed becomes 0: without http the server counts as not running, without
    // https SecureUrl returns an empty string.
    m_httpsPort = ports.GetInt(L"https", 0);
    m_httpPort = ports.GetInt(L"http", 0);
}

LocalServer::~LocalServer() {
    if (!Running()) return;
    korvtest::WriteBytes(m_root + L"\\stop", "1");
    korvtest::WaitForFile(m_root + L"\\stopped", korvtest::kWaitLimitMs);
}

std::wstring LocalServer::Url(const std::wstring& path) const {
    return L"http://127.0.0.1:" + std::to_wstring(m_httpPort) + path;
}

std::wstring LocalServer::SecureUrl(const std::wstring& path) const {
    if (m_httpsPort == 0) return {};
    return L"https://127.0.0.1:" + std::to_wstring(m_httpsPort) + path;
}

bool LocalServer::PutFile(const std::wstring& name, const std::string& bytes) const {
    return korvtest::WriteBytes(m_root + L"\\www\\" + name, bytes);
}

std::string LocalServer::RequestLog() const { return korvtest::ReadBytes(m_root + L"\\requests.log"); }

}  // namespace feedtest
