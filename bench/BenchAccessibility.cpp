// A screen reader's walk over a 2,000-item area through the providers, as UI
// Automation calls them: next sibling, name and bounds of every child.
#include "Bench.h"

#include "area/AreaWnd.h"
#include "fw/AccRootProvider.h"
#include "fw/UiaDeclarations.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kItems = 2000;

struct Walked {
    int children = 0;
    size_t nameChars = 0;
};

// Every interface pointer taken here is released here, so a walk leaves no providers behind and
// each walk starts from a newly created root. The counts returned are only for the printout.
Walked WalkOnce(acc::SourceRef* holder) {
    Walked w;
    acc::RootProvider* root = acc::RootProvider::Create(holder);
    IRawElementProviderFragment* rootFragment = nullptr;
    root->QueryInterface(acc::kIidFragmentProvider, reinterpret_cast<void**>(&rootFragment));
    // The fragment reference just taken keeps the provider alive; the one from Create is no longer
    // needed.
    root->Release();
    IRawElementProviderFragment* child = nullptr;
    rootFragment->Navigate(NavigateDirection_FirstChild, &child);
    while (child) {
        ++w.children;
        IRawElementProviderSimple* simple = nullptr;
        child->QueryInterface(acc::kIidSimpleProvider, reinterpret_cast<void**>(&simple));
        VARIANT v;
        VariantInit(&v);
        if (SUCCEEDED(simple->GetPropertyValue(acc::kNameProperty, &v)) && v.vt == VT_BSTR)
            w.nameChars += SysStringLen(v.bstrVal);
        // Frees the name string, so it must come after SysStringLen has read it.
        VariantClear(&v);
        simple->Release();
        UiaRect r{};
        child->get_BoundingRectangle(&r);
        IRawElementProviderFragment* next = nullptr;
        // The sibling is asked of the current child, so this call has to come before that child is
        // released.
        child->Navigate(NavigateDirection_NextSibling, &next);
        child->Release();
        child = next;
    }
    rootFragment->Release();
    return w;
}

void WalkFigures(int tabs) {
    korv::AreaCfg cfg;
    cfg.id = L"bench-acc";
    cfg.title = L"Bench";
    cfg.w = 600;
    cfg.h = 800;
    korv::AreaTab tab;
    tab.title = L"Tab 1";
    for (int i = 0; i < kItems; ++i)
        tab.items.push_back(L"C:\\nowhere\\Datei " + std::to_wstring(i) + L".txt");
    cfg.tabs.push_back(tab);
    // The added tabs stay empty: a run with two tabs has the same 2,000 items, and the figures
    // differ only by what a further tab costs.
    for (int t = 1; t < tabs; ++t) {
        korv::AreaTab more;
        more.title = L"Tab " + std::to_wstring(t + 1);
        cfg.tabs.push_back(more);
    }
    CAreaWnd area;
    if (!area.CreateArea(cfg, nullptr, 0)) return;
    // Asks for the UI Automation root as a client does, before the holder is read. The cast
    // through DWORD keeps a negative id from being sign-extended into a 64-bit LPARAM.
    SendMessageW(area.Hwnd(), WM_GETOBJECT, 0, static_cast<LPARAM>(static_cast<DWORD>(acc::kUiaRootObjectId)));
    acc::SourceRef* holder = area.AccHolder();
    if (!holder) return;
    // The first walk also asks the shell for the display names, once per item.
    Walked first;
    // Timed once only, because a second walk would no longer be a first one.
    const double cold = korvbench::TimeOnce([&] { first = WalkOnce(holder); });
    Walked w;
    // Each round overwrites w, so the per-child figure divides one walk's time by one walk's
    // children: 50 ms over 2,000 children is 0.025 ms.
    const double warm = korvbench::BestSeconds(3, [&] { w = WalkOnce(holder); });
    std::printf(
        "  reader's walk over %d items and %d tab(s) (next sibling, name, bounds): first %.1f ms, "
        "then %.1f ms; %.4f ms per child (%d children)\n",
        kItems, tabs, cold * 1000.0, warm * 1000.0, w.children ? warm * 1000.0 / w.children : 0.0, w.children);
    // The whole list, as a hit test or a focus event builds it.
    size_t listed = 0;
    const double whole = korvbench::BestSeconds(3, [&] { listed = area.GetChildren().size(); });
    std::printf("  the whole child list (%zu children): %.2f ms\n", listed, whole * 1000.0);
}

void Run() {
    WalkFigures(1);
    WalkFigures(2);
}

korvbench::Register reg(L"accessibility", Run);

}  // namespace
