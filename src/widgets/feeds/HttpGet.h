// The program's one network client: a blocking GET of a web address, or the
// read of a local file, into bytes, with a German error text on failure.
#pragma once

#include "fw/Seam.h"
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace korv {

constexpr uint64_t kLocalFileMaxBytes = 0x500000;
constexpr uint64_t kFeedBodyCap = 0x500000;
constexpr uint64_t kCalendarBodyCap = 0x2000000;
constexpr const wchar_t* kHttpUserAgent = L"Korvala/0.2 (RSS)";
constexpr const wchar_t* kFeedAcceptHeader =
    L"Accept: application/rss+xml, application/atom+xml, application/xml, text/xml, */*;q=0.5";
constexpr const wchar_t* kCalendarAcceptHeader = L"Accept: text/calendar, text/plain, */*;q=0.5";

// Ends the calls that carry it early, from any thread, as their deadline
// would: no step starts after it and the request handle is closed.
class HttpCancel {
public:
    class Watcher {
    public:
        virtual void OnCancel() = 0;

    protected:
        ~Watcher() = default;
    };

    HttpCancel() = default;
    HttpCancel(const HttpCancel&) = delete;
    HttpCancel& operator=(const HttpCancel&) = delete;

    void Cancel();
    bool Cancelled() const;
    // A running call's watcher; false (not attached) once cancelled.
    bool Attach(Watcher* watcher);
    void Detach(Watcher* watcher);

private:
    mutable std::mutex m_mutex;
    bool m_cancelled = false;
    std::vector<Watcher*> m_watchers;
};

// The per-step time-outs bound each wait; the deadline bounds the whole call,
// so a server that trickles bytes cannot hold a refresh without end.
struct HttpTimeouts {
    int resolveMs = 10000;
    int connectMs = 10000;
    int sendMs = 15000;
    int receiveMs = 20000;
    unsigned deadlineMs = 60000;
    HttpCancel* cancel = nullptr;
};

// Trims the address; web addresses ("http://", "https://", any letter case)
// are fetched with at most `cap` body bytes, anything else is read as a local
// file ("file:///" + path, or a plain path) of at most 5 MiB. The error is
// written only on failure.
bool HttpGet(std::wstring address, uint64_t cap, const wchar_t* extraHeader, std::string& body, std::wstring* error,
             const HttpTimeouts& timeouts = HttpTimeouts{});
std::wstring HttpErrorText(uint32_t code);

// Lets a test hold each WinHTTP step of a call just before it is made, with
// the request handle it is made on. For one test thread at a time.
class HttpStepSeam : public fw::Seam<std::function<void(void* request)>, struct HttpStepTag> {
public:
    using Seam::Seam;
};
bool IsHttpUrl(const std::wstring& text);

}  // namespace korv
