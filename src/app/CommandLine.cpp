/*
 * Splits the process's command line into strings and reads the known switches out of them, with
 * LeadingInteger turning the text of the process id into a number.
 */
#include "app/CommandLine.h"

#include <shellapi.h>

#include <climits>
#include <cwctype>

namespace korv {

long long LeadingInteger(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        const int digit = text[i] - L'0';
        // Tests before multiplying, so the product cannot overflow. LLONG_MAX ends in 7: with
        // value at 922337203685477580 a digit 7 still fits, while for 8 the limit drops to ...579
        // and the result saturates.
        if (value > (LLONG_MAX - digit) / 10) return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

CommandLineOptions ParseCommandLine(const std::vector<std::wstring>& args) {
    CommandLineOptions options;
    for (size_t i = 1; i < args.size(); ++i) {
        // The switch counts only with an argument after it, which ++i consumes so that it is not
        // read as a switch itself. Of several, the last one wins.
        if (args[i] == L"--wait-for" && i + 1 < args.size()) {
            const long long pid = LeadingInteger(args[++i]);
            // Ids are 32-bit; anything else names no process.
            options.waitForPid = pid > 0 && pid <= 0xFFFFFFFFLL ? static_cast<DWORD>(pid) : 0;
        } else if (args[i] == L"--crash-test") {
            options.crashTest = true;
        }
    }
    return options;
}

std::vector<std::wstring> ProcessArguments() {
    std::vector<std::wstring> args;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv) return args;
    for (int i = 0; i < count; ++i)
        args.emplace_back(argv[i]);
    LocalFree(argv);
    return args;
}

}  // namespace korv
