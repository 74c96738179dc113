/*
 * Checks that a reported fault reaches the installed sink and that clearing the sink ends
 * delivery.
 */
#include <gtest/gtest.h>

#include "fw/Fault.h"

#include <string>
#include <vector>

namespace {

// Reachable from a sink without captures.
std::vector<std::wstring>& Seen() {
    static std::vector<std::wstring> seen;
    return seen;
}

}  // namespace

TEST(FaultSink, ReachesTheSinkUntilItIsCleared) {
    Seen().clear();
    fw::SetFaultSink([](const wchar_t* where) { Seen().push_back(where); });
    fw::ReportFault(L"fw::Window::OnMessage");
    fw::SetFaultSink(nullptr);
    fw::ReportFault(L"after");
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Seen()[0], L"fw::Window::OnMessage");
}

TEST(FaultSink, AThrowingSinkIsContained) {
    // Throws an int, so catching only std::exception would not contain it.
    fw::SetFaultSink([](const wchar_t*) { throw 1; });
    EXPECT_NO_THROW(fw::ReportFault(L"boundary"));
    fw::SetFaultSink(nullptr);
}
