/*
 * Runs ParseCommandLine over a table of argument lists and compares the process id and the crash
 * flag it returns, then tries LeadingInteger on number texts directly. A missing or unusable value
 * is no error: it leaves the id at 0.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using korv::CommandLineOptions;
using korv::ParseCommandLine;

struct ArgsCase {
    std::vector<std::wstring> args;
    DWORD pid;
    bool crashTest;
};

class CommandLineCases : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(CommandLineCases, ReadsOnlyTheTwoSwitches) {
    const ArgsCase& c = GetParam();
    const CommandLineOptions o = ParseCommandLine(c.args);
    EXPECT_EQ(o.waitForPid, c.pid);
    EXPECT_EQ(o.crashTest, c.crashTest);
}

// Leading digits are enough, so " 42x" gives 42. A negative number gives 0, and so does
// 99999999999, which doesn't fit into a 32-bit DWORD. Switches match in their exact case only, and
// unknown arguments such as "x" and "y" are skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineCases,
    ::testing::Values(ArgsCase{{L"k.exe"}, 0, false}, ArgsCase{{L"k.exe", L"--wait-for", L"1234"}, 1234, false},
                      ArgsCase{{L"k.exe", L"--wait-for"}, 0, false},
                      ArgsCase{{L"k.exe", L"--wait-for", L"abc"}, 0, false},
                      ArgsCase{{L"k.exe", L"--wait-for", L" 42x"}, 42, false},
                      ArgsCase{{L"k.exe", L"--wait-for", L"0"}, 0, false},
                      ArgsCase{{L"k.exe", L"--wait-for", L"-5"}, 0, false},
                      ArgsCase{{L"k.exe", L"--wait-for", L"99999999999"}, 0, false},
                      ArgsCase{{L"k.exe", L"--WAIT-FOR", L"7"}, 0, false},
                      ArgsCase{{L"k.exe", L"--Crash-Test"}, 0, false}, ArgsCase{{L"k.exe", L"--crash-test"}, 0, true},
                      // The argument after the switch is its id, even another switch.
                      ArgsCase{{L"k.exe", L"--wait-for", L"--crash-test"}, 0, false},
                      ArgsCase{{L"k.exe", L"x", L"--crash-test", L"--wait-for", L"9", L"y"}, 9, true},
                      // The program's own name is never read as a switch.
                      ArgsCase{{L"--crash-test"}, 0, false}));

TEST(CommandLine, LeadingIntegerReadsLikeTheCLibrary) {
    EXPECT_EQ(korv::LeadingInteger(L"  +17abc"), 17);
    EXPECT_EQ(korv::LeadingInteger(L"-3"), -3);
    EXPECT_EQ(korv::LeadingInteger(L""), 0);
    EXPECT_EQ(korv::LeadingInteger(L"x1"), 0);
    // A number too large for the type stops at its maximum instead of wrapping round to a small
    // value that would look valid.
    EXPECT_EQ(korv::LeadingInteger(L"99999999999999999999999"), LLONG_MAX);
}

}  // namespace
