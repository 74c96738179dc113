// The local HTTP(S) test server: feed_test_server.py, run by the host's
// python3 on 127.0.0.1 with ports of its choosing. One server serves the whole
// test program; it is started on first use and stopped at exit.
#pragma once

#include <string>

namespace feedtest {

class LocalServer {
public:
    // The running server; fails the calling test when it cannot start.
    static LocalServer& Get();

    bool Running() const { return m_httpPort != 0; }
    // "http://127.0.0.1:port" + path
    std::wstring Url(const std::wstring& path) const;
    // "https://127.0.0.1:port" + path; empty when the server has no HTTPS.
    std::wstring SecureUrl(const std::wstring& path) const;
    // Puts a file where /www/<name> serves it.
    bool PutFile(const std::wstring& name, const std::string& bytes) const;
    // The request log: one JSON object per request, one per line.
    std::string RequestLog() const;
    const std::wstring& Root() const { return m_root; }

    ~LocalServer();

private:
    LocalServer();
    std::wstring m_root;
    int m_httpPort = 0;
    int m_httpsPort = 0;
};

}  // namespace feedtest
