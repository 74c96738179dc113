// The checks of addresses typed into the settings pages: one web address (or,
// where files are allowed, an existing file or a "file://" address), and a
// text of such addresses, one per line. They look only at the text and, for
// plain local paths, at whether the path exists; they never touch a network.
#pragma once

#include <string>

namespace korv {

// The UI texts of the problems; kAddressOk is also the message of a pass.
constexpr int kAddressOk = 545;
constexpr int kAddressNeedsWebOrFile = 546;
constexpr int kAddressNoServer = 547;
constexpr int kAddressHasSpace = 548;
constexpr int kAddressFileMissing = 549;
constexpr int kAddressLineFormat = 550;

struct AddressCheck {
    bool ok = true;
    int message = kAddressOk;
    int line = 0;  // 1-based first failing line of a list check, else 0
};

struct AddressRules {
    bool filesAllowed = false;
    // "webcal://" and "webcals://" count as web addresses.
    bool calendarAllowed = false;
};

AddressCheck ValidateAddress(const std::wstring& text, AddressRules rules);
// Lines end at CR, LF or CR LF; blank lines pass and are counted.
AddressCheck ValidateAddressList(const std::wstring& text, AddressRules rules);
// Empty when the check passed; with withLine, "Line %d: %s" for list results.
std::wstring AddressErrorText(const AddressCheck& check, bool withLine);

}  // namespace korv
