/*
 * Turns the bytes of a fetched feed into a FeedResult. ParseFeedXml first runs the prolog check,
 * then LoadDocument hands the raw bytes to the DOM, and ReadEntry builds one item per entry
 * through the XPath constants below. SelectNodeText is the shared way to read a node's text, and
 * it answers failure with an empty string, so a missing element simply leaves its field empty. The
 * DOM options have to be set before the load, and the selection language before the first
 * selection.
 */
#include "widgets/feeds/FeedParser.h"

#include "core/FileUtil.h"
#include "fw/ComPtr.h"
#include "fw/ComScope.h"
#include "widgets/feeds/FeedDate.h"
#include "widgets/feeds/FeedText.h"
#include "widgets/feeds/FeedXmlGuard.h"

#include <msxml2.h>

#include <algorithm>

namespace korv {

namespace {

// MSXML 6's published identifiers; the SDK headers at hand name older ones only.
constexpr CLSID kClsidDomDocument60 = {0x88d96a05, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
constexpr IID kIidXmlDomDocument2 = {0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// Caps count UTF-16 units. The ellipsis comes on top, so a cut title holds up to 301.
constexpr size_t kTitleMax = 300;
constexpr size_t kFeedTitleMax = 200;
constexpr size_t kSummaryMax = 400;
constexpr size_t kTitleFromSummary = 80;
constexpr size_t kSearchTextMax = 5000;
constexpr size_t kRawDateMax = 40;

// Each alternative is rooted at its format's own element and steps only to direct children, so the
// title of an item or of a channel's image is never taken for the feed's.
constexpr const wchar_t* kFeedTitlePath =
    L"/*[local-name()='rss']/*[local-name()='channel']/*[local-name()='title'] | "
    L"/*[local-name()='RDF']/*[local-name()='channel']/*[local-name()='title'] | "
    L"/*[local-name()='feed']/*[local-name()='title']";
// Searched at any depth because RSS 1.0 puts its items beside the channel, RSS 2.0 inside it.
constexpr const wchar_t* kEntriesPath = L"//*[local-name()='item'] | //*[local-name()='entry']";
// Tried in order until one gives text: Atom's alternate link, a link without rel, the link
// element's text as in RSS, and last a guid not marked as something other than a permalink.
constexpr const wchar_t* kLinkPaths[] = {
    L"*[local-name()='link'][@rel='alternate']/@href",
    L"*[local-name()='link'][not(@rel)]/@href",
    L"*[local-name()='link']",
    L"*[local-name()='guid'][@isPermaLink!='false' or not(@isPermaLink)]",
};
constexpr const wchar_t* kIdPath = L"*[local-name()='guid' or local-name()='id']";
// One predicate with "or" selects the first match in document order, so the order of the names
// here sets no preference.
constexpr const wchar_t* kDatePath =
    L"*[local-name()='pubDate' or local-name()='published' or local-name()='updated' or local-name()='date']";
constexpr const wchar_t* kSummaryPath =
    L"*[local-name()='description' or local-name()='summary' or local-name()='encoded' or "
    L"local-name()='content']";

bool Fail(std::wstring* error, const wchar_t* text) {
    if (error) *error = text;
    return false;
}

// Owns a BSTR for the length of one call. A temporary lives until the end of the full expression,
// so Get() stays valid while the COM method runs.
class Bstr {
public:
    explicit Bstr(const wchar_t* text) : m_bstr(SysAllocString(text)) {}
    ~Bstr() { SysFreeString(m_bstr); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR Get() const { return m_bstr; }

private:
    BSTR m_bstr;
};

// The variant holds no allocation, so it needs no VariantClear.
bool SetBoolProperty(IXMLDOMDocument2* doc, const wchar_t* name, bool value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return SUCCEEDED(doc->setProperty(Bstr(name).Get(), v));
}

// Expects lower-case text, as ReadEntry passes it. "urn:" and "tag:" count only at the start,
// "://" anywhere; a bare "12345" fails, since another feed could use the same number.
bool LooksGloballyUnique(const std::wstring& id) {
    return id.find(L"://") != std::wstring::npos || id.rfind(L"urn:", 0) == 0 || id.rfind(L"tag:", 0) == 0;
}

// 100-nanosecond ticks since 1601, or 0 when the fields form no valid date.
int64_t ToFileTime(const SYSTEMTIME& utc) {
    FILETIME ft{};
    if (!SystemTimeToFileTime(&utc, &ft)) return 0;
    return static_cast<int64_t>(FileTimeToInt64(ft));
}

FeedItem ReadEntry(IXMLDOMNode* node, const std::wstring& feedTitle, const TIME_ZONE_INFORMATION* zone) {
    FeedItem item;
    item.title = HtmlToText(SelectNodeText(node, L"*[local-name()='title']"), kTitleMax);
    for (const wchar_t* path : kLinkPaths) {
        item.link = SelectNodeText(node, path);
        if (!item.link.empty()) break;
    }
    item.link = TrimSpaces(item.link);

    // An id that is not globally unique is dropped, which leaves item.id empty.
    std::wstring id = ToLower(TrimSpaces(SelectNodeText(node, kIdPath)));
    if (LooksGloballyUnique(id)) item.id = std::move(id);

    const std::wstring date = TrimSpaces(SelectNodeText(node, kDatePath));
    SYSTEMTIME utc{};
    if (!date.empty() && ParseFeedDate(date, utc)) {
        item.dateText = FormatFeedDateIn(utc, zone, LOCALE_USER_DEFAULT);
        // Kept as a number next to the display text, which depends on zone and locale and could
        // not be ordered.
        item.time = ToFileTime(utc);
    } else if (date.size() <= kRawDateMax) {
        // An unreadable date is shown as written if it is short; a longer one leaves dateText
        // empty.
        item.dateText = date;
    }

    item.feedTitle = feedTitle;
    // Cleaned once and used twice: the summary is cut from it, while the search text takes it
    // whole, so a word behind the summary's 400 characters can still be found.
    const std::wstring fullText = CleanFeedText(SelectNodeText(node, kSummaryPath));
    item.summary = CutFeedText(fullText, kSummaryMax);
    // Has to precede the search text, which includes the title whichever way it was obtained.
    if (item.title.empty()) item.title = item.summary.substr(0, std::min(kTitleFromSummary, item.summary.size()));
    item.searchText = ToLower(item.title + L" " + fullText);
    if (item.searchText.size() > kSearchTextMax) item.searchText.resize(kSearchTextMax);
    return item;
}

// Passes bytes rather than a string so that the parser itself works out the encoding from the mark
// or the XML declaration.
bool LoadDocument(IXMLDOMDocument2* doc, const std::string& bytes, std::wstring* error) {
    // Synchronous, so that load returns only once the document is parsed and its result is final.
    doc->put_async(VARIANT_FALSE);
    doc->put_validateOnParse(VARIANT_FALSE);
    doc->put_resolveExternals(VARIANT_FALSE);
    SetBoolProperty(doc, L"ProhibitDTD", true);

    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!array) return Fail(error, L"Speicher");
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
        SafeArrayDestroy(array);
        return Fail(error, L"Speicher");
    }
    if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
    // The array must be unlocked before VariantClear, which cannot destroy a locked one.
    SafeArrayUnaccessData(array);

    VARIANT source;
    VariantInit(&source);
    source.vt = VT_ARRAY | VT_UI1;
    source.parray = array;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    const HRESULT hr = doc->load(source, &loaded);
    // Frees the array too, as the variant has owned it since parral was set.
    VariantClear(&source);
    // Malformed XML makes load return S_FALSE, which passes FAILED, hence the second test.
    if (FAILED(hr) || loaded != VARIANT_TRUE) return Fail(error, L"Kein gültiger Feed (XML-Fehler)");
    return true;
}

}  // namespace

std::wstring BstrToString(BSTR text) {
    if (!text) return {};
    // Takes the stored length, so an embedded null does not end the text.
    std::wstring out(text, SysStringLen(text));
    SysFreeString(text);
    return out;
}

std::wstring SelectNodeText(IXMLDOMNode* node, const wchar_t* xpath) {
    if (!node) return {};
    fw::ComPtr<IXMLDOMNode> hit;
    // No match is reported as S_FALSE, a success code, so only S_OK counts as a hit.
    if (node->selectSingleNode(Bstr(xpath).Get(), hit.Put()) != S_OK || !hit) return {};
    BSTR text = nullptr;
    if (FAILED(hit->get_text(&text))) return {};
    return BstrToString(text);
}

// A failure up to and including the load leaves result untouched; later ones leave it reset. com
// is declared first so that it is destroyed after the interface pointers.
bool ParseFeedXml(const std::string& bytes, int maxItems, FeedResult& result, std::wstring* error) {
    fw::ComScope com(COINIT_APARTMENTTHREADED);
    fw::ComPtr<IXMLDOMDocument2> doc;
    if (FAILED(
            CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER, kIidXmlDomDocument2, doc.PutVoid())))
        return Fail(error, L"MSXML nicht verfügbar");
    // The parser is told to refuse DTDs too; this check holds where it does not listen.
    if (PrologRefused(bytes)) return Fail(error, L"Kein gültiger Feed (XML-Fehler)");
    if (!LoadDocument(doc.Get(), bytes, error)) return false;

    VARIANT xpath;
    VariantInit(&xpath);
    xpath.vt = VT_BSTR;
    xpath.bstrVal = SysAllocString(L"XPath");
    doc->setProperty(Bstr(L"SelectionLanguage").Get(), xpath);
    VariantClear(&xpath);

    result = FeedResult{};
    result.title = HtmlToText(SelectNodeText(doc.Get(), kFeedTitlePath), kFeedTitleMax);

    fw::ComPtr<IXMLDOMNodeList> entries;
    if (FAILED(doc->selectNodes(Bstr(kEntriesPath).Get(), entries.Put())) || !entries)
        return Fail(error, L"Kein gültiger Feed");
    long count = 0;
    entries->get_length(&count);
    result.itemTotal = static_cast<int>(count);
    // A titled feed without entries is valid and yields an empty list; having neither means the
    // XML is something else.
    if (count == 0 && result.title.empty()) return Fail(error, L"Kein RSS- oder Atom-Feed");

    // Read once: with a null zone every date would read it again.
    TIME_ZONE_INFORMATION zoneInfo{};
    const TIME_ZONE_INFORMATION* zone = GetTimeZoneInformation(&zoneInfo) == TIME_ZONE_ID_INVALID ? nullptr : &zoneInfo;
    const size_t limit = static_cast<size_t>(std::max(1, maxItems));
    // The limit counts items kept, not entries read: with maxItems 5 and one entry lacking both
    // title and link, the sixth entry is still read.
    for (long i = 0; i < count && result.items.size() < limit; ++i) {
        fw::ComPtr<IXMLDOMNode> node;
        if (entries->get_item(i, node.Put()) != S_OK || !node) continue;
        FeedItem item = ReadEntry(node.Get(), result.title, zone);
        if (item.title.empty() && item.link.empty()) continue;
        result.items.push_back(std::move(item));
    }
    return true;
}

}  // namespace korv
