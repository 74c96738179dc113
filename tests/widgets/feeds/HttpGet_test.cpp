/*
 * Runs HttpGet against a local server, unreachable addresses and files on disk, and checks the
 * flag, the body and the German error text. The calls go through Fetch, which supplies the feed
 * defaults for cap, time-outs and Accept header. HttpTimeouts also carries the deadline and the
 * cancel object. An HttpStepSeam runs a test's function at the steps of a request, so a test can
 * count them, hold one or cancel during one.
 */
#include "widgets/feeds/HttpGet.h"

#include "LocalServer.h"
#include "support/HostProcess.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <winsock2.h>

#include <winhttp.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using feedtest::LocalServer;

constexpr uint64_t kCap = korv::kFeedBodyCap;

struct Got {
    bool ok;
    std::string body;
    std::wstring error;
};

Got Fetch(const std::wstring& address, uint64_t cap = kCap, const korv::HttpTimeouts& t = {},
          const wchar_t* header = korv::kFeedAcceptHeader) {
    // The prefilled texts show what HttpGet wrote: a success has to leave error as it is, and a
    // failed request has to empty body.
    Got g{false, "untouched", L"untouched"};
    g.ok = korv::HttpGet(address, cap, header, g.body, &g.error, t);
    return g;
}

// A port on 127.0.0.1 that is bound but not listening refuses connections.
class RefusedPort {
public:
    // The port in addr stays 0, so bind picks a free one and getsockname then tells which. Keeping
    // the socket open holds the port for the object's lifetime.
    RefusedPort() {
        WSADATA wsa{};
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        int len = sizeof(addr);
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~RefusedPort() {
        // The socket is closed first, since WSACleanup ends the use of Winsock that the
        // constructor began.
        closesocket(m_socket);
        WSACleanup();
    }
    int Port() const { return m_port; }

private:
    SOCKET m_socket = INVALID_SOCKET;
    int m_port = 0;
};

TEST(HttpGet, BodyOfAnOkAnswerAndTheErrorLeftAlone) {
    // White space around the address is trimmed before the request is made.
    Got g = Fetch(L"  " + LocalServer::Get().Url(L"/hello") + L"\t\r\n");
    EXPECT_TRUE(g.ok);
    EXPECT_EQ(g.body, "hello world");
    EXPECT_EQ(g.error, L"untouched");
}

TEST(HttpGet, CapIsInclusive) {
    const LocalServer& s = LocalServer::Get();
    // With a cap of 4096 a body of 4096 bytes passes. One byte more makes the whole call fail
    // instead of giving a shortened body.
    Got exact = Fetch(s.Url(L"/bytes?n=4096"), 4096);
    EXPECT_TRUE(exact.ok);
    EXPECT_EQ(exact.body.size(), 4096u);
    Got over = Fetch(s.Url(L"/bytes?n=4097"), 4096);
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.error, L"Antwort zu groß");
}

TEST(HttpGet, StatusOutsideTwoHundredsFailsWithoutBody) {
    const LocalServer& s = LocalServer::Get();
    // 204 is the counterpart in this list: it lies within the two hundreds, so it succeeds
    // although it brings no body.
    for (int code : {404, 500, 204}) {
        Got g = Fetch(s.Url(L"/status?code=" + std::to_wstring(code)));
        if (code == 204) {
            EXPECT_TRUE(g.ok);
            EXPECT_TRUE(g.body.empty());
            continue;
        }
        EXPECT_FALSE(g.ok) << code;
        EXPECT_EQ(g.error, L"HTTP " + std::to_wstring(code));
        EXPECT_TRUE(g.body.empty()) << code;
    }
}

TEST(HttpGet, RedirectIsFollowed) {
    Got g = Fetch(LocalServer::Get().Url(L"/redirect?to=/hello"));
    EXPECT_TRUE(g.ok) << g.error;
    EXPECT_EQ(g.body, "hello world");
}

TEST(HttpGet, RequestCarriesPathQueryAcceptAndUserAgent) {
    const LocalServer& s = LocalServer::Get();
    // The escaped space in the query has to reach the server as %20, neither decoded nor escaped a
    // second time.
    ASSERT_TRUE(Fetch(s.Url(L"/hello?feed=7&x=%20y")).ok);
    const std::string log = s.RequestLog();
    EXPECT_NE(log.find("\"path\": \"/hello?feed=7&x=%20y\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"ua\": \"Korvala/0.2 (RSS)\""), std::string::npos);
    EXPECT_NE(
        log.find("\"accept\": \"application/rss+xml, application/atom+xml, application/xml, text/xml, */*;q=0.5\""),
        std::string::npos);
}

TEST(HttpGet, AddressWithoutPathAsksForRoot) {
    const LocalServer& s = LocalServer::Get();
    // A 404 is expected here; what matters is the log, which shows that a slash was sent in place
    // of the missing path.
    Got g = Fetch(s.Url(L""));
    EXPECT_FALSE(g.ok);
    EXPECT_EQ(g.error, L"HTTP 404");
    EXPECT_NE(s.RequestLog().find("\"path\": \"/\""), std::string::npos);
}

TEST(HttpGet, SchemeInCapitalsIsStillTheWeb) {
    std::wstring url = LocalServer::Get().Url(L"/hello");
    // Overwrites the first four letters, which relies on the server's address beginning with http.
    url.replace(0, 4, L"HTTP");
    EXPECT_EQ(Fetch(url).body, "hello world");
}

TEST(HttpGet, GzipIsUnpacked) {
    const LocalServer& s = LocalServer::Get();
    Got g = Fetch(s.Url(L"/gzip"));
    EXPECT_TRUE(g.ok) << g.error;
    const std::string log = s.RequestLog();
    const size_t entry = log.find("\"path\": \"/gzip\"");
    ASSERT_NE(entry, std::string::npos);
    // Looks for gzip within this one log line. The search starts at 20 to step over the path,
    // whose own "gzip" lies within the first 15 characters and would otherwise match.
    if (log.substr(entry, log.find('\n', entry) - entry).find("gzip", 20) == std::string::npos)
        GTEST_SKIP() << "WinHTTP sent no Accept-Encoding: Wine ignores WINHTTP_OPTION_DECOMPRESSION";
    std::string expected;
    for (int i = 0; i < 50; ++i)
        expected += "unpacked text ";
    EXPECT_EQ(g.body, expected);
}

TEST(HttpGet, SilentServerTimesOut) {
    korv::HttpTimeouts t;
    // Half a second, so the test need not sit out the default receive time-out.
    t.receiveMs = 500;
    Got g = Fetch(LocalServer::Get().Url(L"/silent"), kCap, t);
    EXPECT_FALSE(g.ok);
    // Wine reports the socket's WSAETIMEDOUT where WinHTTP on Windows reports 12002.
    EXPECT_EQ(g.error, korvtest::RunningUnderWine() ? L"Netzwerkfehler 10060" : L"Zeitüberschreitung");
}

TEST(HttpGet, TricklingServerEndsAtTheCallsDeadline) {
    // Every byte arrives well inside the receive time-out of 20 s.
    korv::HttpTimeouts t;
    // Arriving bytes keep the receive time-out from expiring, so it takes a limit on the whole
    // call to end this one.
    t.deadlineMs = 1500;
    Got g = Fetch(LocalServer::Get().Url(L"/slow?every=1"), kCap, t);
    EXPECT_FALSE(g.ok);
    EXPECT_EQ(g.error, L"Zeitüberschreitung");
}

// The deadline must not close the request handle under a step that is about to use it. The first
// step is held for 600 ms against a deadline of 100 ms; the handle still has to answer, and the
// call then has to end without a second step.
TEST(HttpGet, AStepHeldPastTheDeadlineStillHasItsHandle) {
    korv::HttpTimeouts t;
    t.deadlineMs = 100;
    int steps = 0;
    bool openAtEveryStep = true;
    {
        // The seam has a block of its own, so it is gone before the variables its function
        // captures by reference are read.
        korv::HttpStepSeam seam([&](void* request) {
            // The deadline passes between the check and the call.
            if (++steps == 1) Sleep(600);
            DWORD_PTR context = 0;
            DWORD size = sizeof(context);
            // The value of the option does not matter: the query serves to show that the handle is
            // still open. Chaining with the earlier result keeps one failure from being
            // overwritten by a later success.
            openAtEveryStep =
                openAtEveryStep && WinHttpQueryOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, &size) != FALSE;
        });
        Got g = Fetch(LocalServer::Get().Url(L"/hello"), kCap, t);
        EXPECT_FALSE(g.ok);
        EXPECT_EQ(g.error, L"Zeitüberschreitung");
    }
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(openAtEveryStep);
}

TEST(HttpGet, RefusedPortFailsToConnect) {
    // Has to live through the fetch, or the port could be given to another program.
    RefusedPort port;
    Got g = Fetch(L"http://127.0.0.1:" + std::to_wstring(port.Port()) + L"/x");
    EXPECT_FALSE(g.ok);
    EXPECT_EQ(g.error, L"Verbindung fehlgeschlagen");
}

TEST(HttpGet, UnresolvableNameIsNotFound) {
    // The top-level name "invalid" is reserved, so no real host can answer to it.
    Got g = Fetch(L"http://korvala-feed-test.invalid/feed.xml");
    EXPECT_FALSE(g.ok);
    EXPECT_EQ(g.error, L"Server nicht gefunden");
}

TEST(HttpGet, SelfSignedCertificateIsRefused) {
    const std::wstring url = LocalServer::Get().SecureUrl(L"/hello");
    if (url.empty()) GTEST_SKIP() << "no openssl on the host to make a certificate with";
    Got g = Fetch(url);
    EXPECT_FALSE(g.ok);
    EXPECT_TRUE(g.body.empty());
    // Wine's secure channel fails the handshake with 12157 where Windows
    // names the unknown authority (12045).
    EXPECT_EQ(g.error, korvtest::RunningUnderWine() ? L"Netzwerkfehler 12157" : L"Zertifikat ungültig");
}

TEST(HttpGet, AddressProblems) {
    struct Case {
        std::wstring address;
        std::wstring error;
    };
    // Blank input has a text of its own. The path of 2100 characters expects the text for a bad
    // address and not the one for a failed connection, so it has to be turned down before port 1
    // is tried.
    const Case cases[] = {
        {L"", L"Keine Adresse"},
        {L" \t\r\n", L"Keine Adresse"},
        {L"http://", L"Ungültige Adresse"},
        {L"http://" + std::wstring(300, L'h') + L"/x", L"Ungültige Adresse"},
        {L"http://127.0.0.1:1/" + std::wstring(2100, L'p'), L"Ungültige Adresse"},
    };
    for (const Case& c : cases) {
        Got g = Fetch(c.address);
        EXPECT_FALSE(g.ok) << c.address.size();
        EXPECT_EQ(g.error, c.error) << c.address.size();
    }
}

TEST(HttpGet, ErrorTexts) {
    // Codes without a text of their own fall back to the number. The largest 32-bit value checks
    // that it is printed unsigned, as 4294967295 and not as -1.
    const std::pair<uint32_t, std::wstring> cases[] = {
        {12002, L"Zeitüberschreitung"},
        {12007, L"Server nicht gefunden"},
        {12029, L"Verbindung fehlgeschlagen"},
        {12037, L"Zertifikat ungültig"},
        {12038, L"Zertifikat ungültig"},
        {12045, L"Zertifikat ungültig"},
        {12175, L"Zertifikat ungültig"},
        {12152, L"Netzwerkfehler 12152"},
        {0, L"Netzwerkfehler 0"},
        {4294967295u, L"Netzwerkfehler 4294967295"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(korv::HttpErrorText(code), text) << code;
}

TEST(HttpGet, IsHttpUrl) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"http://", true},  {L"Http://x", true},      {L"HTTPS://x/y", true}, {L" http://x", false},
        {L"ftp://x", false}, {L"file:///c:/x", false}, {L"https:/x", false},   {L"", false},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(korv::IsHttpUrl(text), want) << text;
}

// Local files --------------------------------------------------------------

std::wstring Forward(std::wstring path) {
    for (wchar_t& c : path)
        if (c == L'\\') c = L'/';
    return path;
}

TEST(HttpGetFile, AddressForms) {
    korvtest::TempDir dir;
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"cal.ics", "BEGIN:VCALENDAR"));
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"a b.ics", "spaced"));
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"empty.ics", ""));
    struct Case {
        std::wstring address;
        bool ok;
        std::string body;
    };
    // The file prefix has to be in small letters, and what follows is not unescaped: a%20b.ics is
    // looked up under that literal name and not found. A directory fails like a missing file,
    // while an empty file succeeds with an empty body.
    const Case cases[] = {
        {dir / L"cal.ics", true, "BEGIN:VCALENDAR"},
        {L" \t" + (dir / L"cal.ics") + L"\r\n", true, "BEGIN:VCALENDAR"},
        {L"file:///" + (dir / L"cal.ics"), true, "BEGIN:VCALENDAR"},
        {L"file:///" + Forward(dir / L"cal.ics"), true, "BEGIN:VCALENDAR"},
        {L"FILE:///" + (dir / L"cal.ics"), false, ""},
        {L"file:///" + (dir / L"a b.ics"), true, "spaced"},
        {L"file:///" + (dir / L"a%20b.ics"), false, ""},
        {dir / L"empty.ics", true, ""},
        {dir / L"missing.ics", false, ""},
        {dir.Path(), false, ""},
    };
    for (const Case& c : cases) {
        Got g = Fetch(c.address, korv::kCalendarBodyCap);
        EXPECT_EQ(g.ok, c.ok) << c.address;
        if (c.ok) {
            EXPECT_EQ(g.body, c.body) << c.address;
            EXPECT_EQ(g.error, L"untouched");
        } else {
            EXPECT_EQ(g.error, L"Datei nicht lesbar") << c.address;
        }
    }
}

// 5242880 is 5 times 1024 times 1024. The limit for files ignores the caller's cap: 10 does not
// stop a file of that size, and the calendar cap does not let one byte more through.
TEST(HttpGetFile, FiveMebibytesAtMostWhateverTheCap) {
    korvtest::TempDir dir;
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"max.xml", std::string(5242880, 'a')));
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"over.xml", std::string(5242881, 'a')));
    Got max = Fetch(dir / L"max.xml", 10);
    EXPECT_TRUE(max.ok);
    EXPECT_EQ(max.body.size(), 5242880u);
    Got over = Fetch(dir / L"over.xml", korv::kCalendarBodyCap);
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.error, L"Datei nicht lesbar");
}

TEST(HttpGetFile, DevicesAndPipesAreNeverRead) {
    korvtest::TempDir dir;
    // A pipe with a server that never writes: a read would block for good.
    const std::wstring pipe = L"\\\\.\\pipe\\korvtest-feeds-" + std::to_wstring(GetCurrentProcessId());
    // The process id in the name keeps test runs side by side apart. The handle stays open until
    // the loop is done, because without it the pipe would be gone and its refusal would prove
    // nothing.
    HANDLE server = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const std::wstring cases[] = {
        pipe, L"\\\\.\\NUL", L"\\\\?\\" + (dir / L"x.xml"), L"//./NUL", L"NUL", dir / L"NUL", L"CONIN$",
    };
    // The file has to exist, so that the row with the prefixed path fails for its form and not for
    // want of a file.
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"x.xml", "<rss/>"));
    for (const std::wstring& c : cases) {
        Got g = Fetch(c);
        EXPECT_FALSE(g.ok) << c;
        EXPECT_EQ(g.error, L"Datei nicht lesbar") << c;
    }
    CloseHandle(server);
}

}  // namespace

namespace {

// The number of steps seen has to equal the step at which the cancel came: 0 when it was given
// before the call, 1 or 2 when it was given during that step.
TEST(HttpGetCancel, AGivenCancelEndsTheCallAtItsNextStep) {
    // Cancelled before the call, or while one step runs: no later step runs.
    for (int cancelAtStep : {0, 1, 2}) {
        korv::HttpCancel cancel;
        if (cancelAtStep == 0) cancel.Cancel();
        korv::HttpTimeouts t;
        t.cancel = &cancel;
        int steps = 0;
        Got g;
        {
            korv::HttpStepSeam seam([&](void*) {
                if (++steps == cancelAtStep) cancel.Cancel();
            });
            g = Fetch(LocalServer::Get().Url(L"/hello"), kCap, t);
        }
        EXPECT_FALSE(g.ok) << cancelAtStep;
        EXPECT_EQ(g.error, L"Abgebrochen") << cancelAtStep;
        EXPECT_EQ(steps, cancelAtStep) << cancelAtStep;
    }
}

TEST(HttpGetCancel, ACancelFromAnotherThreadEndsATricklingAnswer) {
    // Without the cancel the answer would take 100 s, past the test's limit.
    korv::HttpCancel cancel;
    korv::HttpTimeouts t;
    t.cancel = &cancel;
    // Ten minutes, so the deadline cannot be what ends this call.
    t.deadlineMs = 600000;
    HANDLE begun = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread canceller([&] {
        // The wait is bounded, so the thread still cancels, and join returns, if the third step is
        // never reached.
        WaitForSingleObject(begun, korvtest::kWaitLimitMs);
        cancel.Cancel();
    });
    Got g;
    {
        int steps = 0;
        korv::HttpStepSeam seam([&](void*) {
            // By the third step the call is under way, so the cancel comes while it runs and not
            // before it.
            if (++steps == 3) SetEvent(begun);
        });
        g = Fetch(LocalServer::Get().Url(L"/slow?every=1"), kCap, t);
    }
    // The thread uses both the event and cancel, so it has to finish before the handle is closed
    // and cancel goes out of scope.
    canceller.join();
    CloseHandle(begun);
    EXPECT_FALSE(g.ok);
    EXPECT_EQ(g.error, L"Abgebrochen");
}

}  // namespace
