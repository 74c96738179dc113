// A screen reader's side in a process of its own: finds a window's element
// (an area, a note list) through the system's UI Automation client and writes
// what it reads.
//   korv_uia_reader <window> <output file> <ready event> <go event> [walk [select index]]
// Writes the root's properties, sets the ready event, waits for the go event
// (the test deletes the window meanwhile), reads the name once more and ends.
// "walk" also walks the children with UiaNavigate and selects the child at
// the index through its SelectionItem pattern, which needs a complete client side.
#include "fw/UiaDeclarations.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Client {
    HMODULE module = LoadLibraryW(L"uiautomationcore.dll");
    template <class Fn>
    Fn Get(const char* name) const {
        return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
    }
};

std::string Utf8(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// "hr value" with the value as text: a string, a number, a bool, another
// variant type by number, or "-" for an empty variant or a failure.
std::string Read(acc::UiaGetPropertyValueFn get, acc::UiaNode node, PROPERTYID id) {
    VARIANT v;
    VariantInit(&v);
    const HRESULT hr = get(node, id, &v);
    char head[32];
    std::snprintf(head, sizeof(head), "%08lx ", static_cast<unsigned long>(hr));
    std::string out = head;
    if (SUCCEEDED(hr) && v.vt == VT_BSTR)
        out += "s:" + Utf8(std::wstring(v.bstrVal, SysStringLen(v.bstrVal)));
    else if (SUCCEEDED(hr) && v.vt == VT_I4)
        out += "i:" + std::to_string(v.lVal);
    else if (SUCCEEDED(hr) && v.vt == VT_BOOL)
        out += v.boolVal ? "b:1" : "b:0";
    else if (SUCCEEDED(hr) && v.vt != VT_EMPTY)
        out += "v:" + std::to_string(v.vt);
    else
        out += "-";
    VariantClear(&v);
    return out;
}

using NodeFromVariantFn = HRESULT(WINAPI*)(VARIANT*, acc::UiaNode*);
struct UiaPatternTag;
using UiaPattern = UiaPatternTag*;
using GetPatternFn = HRESULT(WINAPI*)(acc::UiaNode, PATTERNID, UiaPattern*);
using PatternCallFn = HRESULT(WINAPI*)(UiaPattern);
using PatternReleaseFn = BOOL(WINAPI*)(UiaPattern);

// "hr" of the SelectionItem pattern's Select on the node.
std::string SelectThrough(const Client& c, acc::UiaNode node) {
    const auto getPattern = c.Get<GetPatternFn>("UiaGetPatternProvider");
    const auto select = c.Get<PatternCallFn>("UiaSelectionItemPattern_Select");
    const auto release = c.Get<PatternReleaseFn>("UiaPatternRelease");
    if (!getPattern || !select || !release) return "missing";
    UiaPattern pattern = nullptr;
    HRESULT hr = getPattern(node, acc::kSelectionItemPattern, &pattern);
    if (SUCCEEDED(hr) && pattern) {
        hr = select(pattern);
        release(pattern);
    } else if (SUCCEEDED(hr)) {
        hr = E_NOINTERFACE;
    }
    char text[16];
    std::snprintf(text, sizeof(text), "%08lx", static_cast<unsigned long>(hr));
    return text;
}

// UiaCondition and UiaCacheRequest as the client functions take them.
struct TrueCondition {
    int type = 0;  // ConditionType_True
};
struct CacheRequest {
    void* viewCondition;
    int scope;  // TreeScope_Element
    PROPERTYID* properties;
    int propertyCount;
    PATTERNID* patterns;
    int patternCount;
    int elementMode;  // AutomationElementMode_Full
};

acc::UiaNode NavigateTo(const Client& c, acc::UiaNode from, int direction) {
    const auto navigate = c.Get<acc::UiaNavigateFn>("UiaNavigate");
    const auto fromVariant = c.Get<NodeFromVariantFn>("UiaHUiaNodeFromVariant");
    if (!navigate || !fromVariant) return nullptr;
    TrueCondition condition;
    CacheRequest request{&condition, 1, nullptr, 0, nullptr, 0, 1};
    SAFEARRAY* data = nullptr;
    BSTR tree = nullptr;
    if (FAILED(navigate(from, direction, &condition, &request, &data, &tree)) || !data) return nullptr;
    acc::UiaNode node = nullptr;
    LONG index[2] = {0, 0};
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(SafeArrayGetElement(data, index, &v))) fromVariant(&v, &node);
    VariantClear(&v);
    SafeArrayDestroy(data);
    SysFreeString(tree);
    return node;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 5) return 2;
    const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(_wcstoui64(argv[1], nullptr, 10)));
    FILE* out = _wfopen(argv[2], L"wb");
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]);
    HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, argv[4]);
    const bool walk = argc > 5 && std::wstring(argv[5]) == L"walk";
    const int selectIndex = argc > 7 && std::wstring(argv[6]) == L"select" ? _wtoi(argv[7]) : -1;
    if (!out || !ready || !go) return 3;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    Client c;
    const auto fromHandle = c.Get<acc::UiaNodeFromHandleFn>("UiaNodeFromHandle");
    const auto get = c.Get<acc::UiaGetPropertyValueFn>("UiaGetPropertyValue");
    const auto release = c.Get<acc::UiaNodeReleaseFn>("UiaNodeRelease");
    if (!fromHandle || !get || !release) return 4;
    acc::UiaNode root = nullptr;
    const HRESULT hr = fromHandle(window, &root);
    std::fprintf(out, "node=%08lx\n", static_cast<unsigned long>(hr));
    if (SUCCEEDED(hr) && root) {
        std::fprintf(out, "name=%s\n", Read(get, root, acc::kNameProperty).c_str());
        std::fprintf(out, "id=%s\n", Read(get, root, acc::kAutomationIdProperty).c_str());
        std::fprintf(out, "help=%s\n", Read(get, root, acc::kHelpTextProperty).c_str());
        std::fprintf(out, "type=%s\n", Read(get, root, acc::kControlTypeProperty).c_str());
        std::fprintf(out, "focus=%s\n", Read(get, root, acc::kHasKeyboardFocusProperty).c_str());
        if (walk) {
            int count = 0;
            for (acc::UiaNode child = NavigateTo(c, root, NavigateDirection_FirstChild); child && count < 100000;) {
                std::fprintf(out, "child=%s\n", Read(get, child, acc::kNameProperty).c_str());
                if (count == selectIndex) std::fprintf(out, "select=%s\n", SelectThrough(c, child).c_str());
                acc::UiaNode next = NavigateTo(c, child, NavigateDirection_NextSibling);
                release(child);
                child = next;
                ++count;
            }
            std::fprintf(out, "children=%d\n", count);
        }
    }
    std::fflush(out);
    SetEvent(ready);
    WaitForSingleObject(go, 60000);
    if (root) {
        std::fprintf(out, "after=%s\n", Read(get, root, acc::kNameProperty).c_str());
        release(root);
    }
    std::fprintf(out, "end\n");
    std::fclose(out);
    CoUninitialize();
    return 0;
}
