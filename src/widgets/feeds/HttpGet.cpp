#include "widgets/feeds/HttpGet.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"
#include "widgets/feeds/FeedText.h"
#include "widgets/feeds/LocalFileRead.h"

#include <winhttp.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace korv {

namespace {

constexpr DWORD kHostChars = 256;
constexpr DWORD kPathChars = 2048;
constexpr DWORD kExtraChars = 2048;
constexpr DWORD kDecompressAll = 3;  // gzip and deflate
constexpr const wchar_t* kCancelledText = L"Abgebrochen";

struct InternetHandle {
    HINTERNET h = nullptr;
    explicit InternetHandle(HINTERNET handle) : h(handle) {}
    ~InternetHandle() {
        if (h) WinHttpCloseHandle(h);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
};

// Ends the call once its deadline has passed or its cancel was given: no step
// starts after it, and the request is closed. Steps run under the lock the handle is closed under,
// so it is never closed between the check and the call that uses it (a closed
// handle's value may already name another thread's request); a wait in
// progress ends by its own time-out.
class RequestDeadline final : private HttpCancel::Watcher {
public:
    RequestDeadline(HINTERNET request, unsigned deadlineMs, HttpCancel* cancel) : m_request(request), m_cancel(cancel) {
        if (m_cancel && !m_cancel->Attach(this)) {
            m_cancel = nullptr;
            m_cancelled = true;
            m_expired = true;
        }
        try {
            m_thread = std::thread([this, deadlineMs] { Watch(deadlineMs); });
        } catch (const std::system_error&) {
            // Without a watcher the per-step time-outs still bound every wait.
        }
    }
    ~RequestDeadline() {
        if (m_cancel) m_cancel->Detach(this);
        {
            std::lock_guard lock(m_wakeMutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
        std::lock_guard lock(m_mutex);
        if (!m_closed) WinHttpCloseHandle(m_request);
        m_closed = true;
    }
    RequestDeadline(const RequestDeadline&) = delete;
    RequestDeadline& operator=(const RequestDeadline&) = delete;

    // Runs one WinHTTP step on the request; false without running it once the
    // deadline has passed.
    template <class Step>
    bool Run(Step step) {
        std::lock_guard lock(m_mutex);
        if (m_expired) return false;
        if (HttpStepSeam::Current()) HttpStepSeam::Current()(m_request);
        const bool ok = step(m_request);
        m_lastError = ok ? ERROR_SUCCESS : GetLastError();
        return ok;
    }
    bool Expired() const { return m_expired; }
    // The text of the failed step, or the time-out once the deadline passed.
    std::wstring ErrorText() {
        {
            std::lock_guard wake(m_wakeMutex);
            if (m_cancelled) return kCancelledText;
        }
        std::lock_guard lock(m_mutex);
        return HttpErrorText(m_expired ? ERROR_WINHTTP_TIMEOUT : m_lastError);
    }

private:
    void OnCancel() override {
        // Seen by the next step at once; the watcher closes the request.
        m_expired = true;
        {
            std::lock_guard lock(m_wakeMutex);
            m_cancelled = true;
        }
        m_wake.notify_all();
    }

    void Watch(unsigned deadlineMs) {
        {
            std::unique_lock wait(m_wakeMutex);
            m_wake.wait_for(wait, std::chrono::milliseconds(deadlineMs), [this] { return m_done || m_cancelled; });
            if (m_done) return;
        }
        // Seen by the next step at once; the close waits for a running one.
        m_expired = true;
        std::lock_guard lock(m_mutex);
        if (!m_closed) WinHttpCloseHandle(m_request);
        m_closed = true;
    }

    HINTERNET m_request;
    HttpCancel* m_cancel;
    std::mutex m_mutex;  // the request handle: every step and the close
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_cancelled = false;
    std::atomic<bool> m_expired{false};
    bool m_closed = false;
    DWORD m_lastError = ERROR_SUCCESS;
    std::thread m_thread;
};

bool Fail(std::wstring* error, const std::wstring& text) {
    if (error) *error = text;
    return false;
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

bool WebGet(const std::wstring& address, bool secure, uint64_t cap, const wchar_t* extraHeader, std::string& body,
            std::wstring* error, const HttpTimeouts& timeouts) {
    wchar_t host[kHostChars] = {};
    wchar_t path[kPathChars] = {};
    wchar_t extra[kExtraChars] = {};
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = host;
    parts.dwHostNameLength = kHostChars;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = kPathChars;
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = kExtraChars;
    if (!WinHttpCrackUrl(address.c_str(), 0, 0, &parts)) return Fail(error, L"Ungültige Adresse");

    std::wstring requestPath = std::wstring(path) + extra;
    if (requestPath.empty()) requestPath = L"/";

    InternetHandle session(WinHttpOpen(kHttpUserAgent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session.h) return Fail(error, L"Netzwerk nicht verfügbar");
    WinHttpSetTimeouts(session.h, timeouts.resolveMs, timeouts.connectMs, timeouts.sendMs, timeouts.receiveMs);

    InternetHandle connection(WinHttpConnect(session.h, host, parts.nPort, 0));
    if (!connection.h) return Fail(error, L"Server nicht erreichbar");

    HINTERNET request = WinHttpOpenRequest(connection.h, L"GET", requestPath.c_str(), nullptr, WINHTTP_NO_REFERER,
                                           WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0);
    if (!request) return Fail(error, L"Anfrage nicht möglich");
    // Closes the request on every path below, before connection and session.
    RequestDeadline deadline(request, timeouts.deadlineMs, timeouts.cancel);

    // The wait for the response headers has a time-out option of its own;
    // it gets the receive time-out so that no step waits without one.
    DWORD headerWait = static_cast<DWORD>(timeouts.receiveMs);
    WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headerWait, sizeof(headerWait));
    DWORD decompression = kDecompressAll;
    WinHttpSetOption(request, WINHTTP_OPTION_DECOMPRESSION, &decompression, sizeof(decompression));
    if (extraHeader && *extraHeader)
        WinHttpAddRequestHeaders(request, extraHeader, static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD);

    if (!deadline.Run([](HINTERNET r) {
            return WinHttpSendRequest(r, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) != FALSE;
        }) ||
        !deadline.Run([](HINTERNET r) { return WinHttpReceiveResponse(r, nullptr) != FALSE; }))
        return Fail(error, deadline.ErrorText());

    DWORD status = 0;
    DWORD statusSize = sizeof(status);
    deadline.Run([&](HINTERNET r) {
        return WinHttpQueryHeaders(r, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                   WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize,
                                   WINHTTP_NO_HEADER_INDEX) != FALSE;
    });
    if (deadline.Expired()) return Fail(error, deadline.ErrorText());
    if (status < 200 || status > 299) return Fail(error, L"HTTP " + std::to_wstring(status));

    for (;;) {
        DWORD available = 0;
        if (!deadline.Run([&](HINTERNET r) { return WinHttpQueryDataAvailable(r, &available) != FALSE; }))
            return Fail(error, deadline.ErrorText());
        if (available == 0) return true;
        if (body.size() + static_cast<uint64_t>(available) > cap) return Fail(error, L"Antwort zu groß");
        const size_t old = body.size();
        body.resize(old + available);
        DWORD got = 0;
        if (!deadline.Run([&](HINTERNET r) { return WinHttpReadData(r, body.data() + old, available, &got) != FALSE; }))
            return Fail(error, deadline.ErrorText());
        body.resize(old + got);
    }
}

}  // namespace

void HttpCancel::Cancel() {
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    for (Watcher* watcher : m_watchers)
        watcher->OnCancel();
    m_watchers.clear();
}

bool HttpCancel::Cancelled() const {
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

bool HttpCancel::Attach(Watcher* watcher) {
    std::lock_guard lock(m_mutex);
    if (m_cancelled) return false;
    m_watchers.push_back(watcher);
    return true;
}

void HttpCancel::Detach(Watcher* watcher) {
    std::lock_guard lock(m_mutex);
    std::erase(m_watchers, watcher);
}

bool HttpGet(std::wstring address, uint64_t cap, const wchar_t* extraHeader, std::string& body, std::wstring* error,
             const HttpTimeouts& timeouts) {
    address = TrimSpaces(address);
    if (address.empty()) return Fail(error, L"Keine Adresse");
    if (timeouts.cancel && timeouts.cancel->Cancelled()) return Fail(error, kCancelledText);
    body.clear();

    const std::wstring lower = ToLower(address);
    const bool http = StartsWith(lower, L"http://");
    const bool https = StartsWith(lower, L"https://");
    if (http || https) return WebGet(address, https, cap, extraHeader, body, error, timeouts);

    // The file scheme is recognised in lower case only; the path stays as written.
    const std::wstring path = StartsWith(address, L"file:///") ? address.substr(8) : address;
    if (!ReadLocalFileBody(path, body)) return Fail(error, L"Datei nicht lesbar");
    return true;
}

std::wstring HttpErrorText(uint32_t code) {
    switch (code) {
        case 12002:
            return L"Zeitüberschreitung";
        case 12007:
            return L"Server nicht gefunden";
        case 12029:
            return L"Verbindung fehlgeschlagen";
        case 12037:
        case 12038:
        case 12045:
        case 12175:
            return L"Zertifikat ungültig";
        default:
            return L"Netzwerkfehler " + std::to_wstring(code);
    }
}

bool IsHttpUrl(const std::wstring& text) {
    const std::wstring lower = ToLower(text);
    return StartsWith(lower, L"http://") || StartsWith(lower, L"https://");
}

}  // namespace korv
