// One refresh of a windows area's list over 200 top-level windows of another
// program (the helper of the running-windows tests): the work of its tick,
// once a second.
#include "Bench.h"

#include "support/ChildProcess.h"
#include "widgets/WidgetTestHost.h"
#include "widgets/windows/WindowsWidget.h"

#include <cstdio>

namespace {

void Run() {
    korvtest::ChildProcess helper;
    if (!helper.StartUntilReady(L"..\\tests\\korv_windows_helper.exe", L"200 KorvBench plain")) {
        std::printf("  the windows helper did not start\n");
        return;
    }
    widgettest::TestWidgetHost host;
    host.record.kind = L"windows";
    korv::WindowsWidget widget(host);
    widget.RefreshWindowList();
    constexpr int kRounds = 20;
    const double seconds = korvbench::TimeOnce([&] {
        for (int i = 0; i < kRounds; ++i)
            widget.RefreshWindowList();
    });
    std::printf("  WindowsWidget::RefreshWindowList, %zu windows: %.3f ms\n", widget.Windows().size(),
                seconds * 1000.0 / kRounds);
}

korvbench::Register reg(L"windows", Run);

}  // namespace
