// Runs the reader over the public JSONTestSuite files: y_ must be accepted,
// n_ refused, i_ may go either way but must not crash.
#include "fw/Win32.h"

#include "core/FileUtil.h"
#include "core/Json.h"
#include "support/HostPath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// n_ files this reader accepts on purpose.
const std::set<std::wstring> kAcceptedOnPurpose = {
    // Leading zeros are accepted (007 reads as 7).
    L"n_number_-01.json",
    L"n_number_neg_int_starting_with_zero.json",
    L"n_number_with_leading_zero.json",
    // A trailing decimal point is accepted (1. reads as 1), also before an exponent.
    L"n_number_-2..json",
    L"n_number_0.e1.json",
    L"n_number_2.e+3.json",
    L"n_number_2.e-3.json",
    L"n_number_2.e3.json",
    L"n_number_real_without_fractional_part.json",
    // A point right after the minus is accepted (-.5 reads as -0.5).
    L"n_number_neg_real_without_int_part.json",
};

// The suite's files are kept in the repository; under Wine the host's Unix paths are on drive Z:.
std::wstring SuiteFolder() {
    const std::wstring path = korvtest::HostPathUnderWine(std::string(KORV_TEST_DATA_DIR) + "/jsontestsuite");
    wchar_t full[MAX_PATH];
    const DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? std::wstring(full, n) : path;
}

std::vector<std::wstring> JsonFilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\*.json").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

// Invalid UTF-8 becomes U+FFFD, as it does when the program reads its files.
std::wstring FromUtf8(const std::string& bytes) {
    if (bytes.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

}  // namespace

TEST(JsonTestSuite, AcceptsValidAndRefusesInvalid) {
    const std::wstring folder = SuiteFolder();
    const std::vector<std::wstring> names = JsonFilesIn(folder);
    ASSERT_FALSE(names.empty()) << "no test suite at " << testing::PrintToString(folder);

    int yes = 0;
    int no = 0;
    for (const auto& name : names) {
        const std::wstring text = FromUtf8(korvtest::ReadBytes(folder + L"\\" + name));
        korv::JsonValue v;
        std::wstring error;
        const bool accepted = korv::JsonParse(text, v, &error);
        if (name.rfind(L"y_", 0) == 0) {
            ++yes;
            EXPECT_TRUE(accepted) << name << L": " << error;
        } else if (name.rfind(L"n_", 0) == 0) {
            ++no;
            const bool expected = kAcceptedOnPurpose.count(name) > 0;
            EXPECT_EQ(accepted, expected) << name;
        }
    }
    EXPECT_GT(yes, 0);
    EXPECT_GT(no, 0);
}

// The reader over the file's bytes takes what the reader of the decoded text
// takes and gives the same value; it refuses what that one refuses, and any
// file that is no UTF-8. The writer's UTF-8 is the UTF-16 text encoded.
TEST(JsonTestSuite, TheUtf8ReaderAndWriterAgreeWithTheUtf16Ones) {
    const std::wstring folder = SuiteFolder();
    const std::vector<std::wstring> names = JsonFilesIn(folder);
    ASSERT_FALSE(names.empty());
    int compared = 0;
    for (const auto& name : names) {
        const std::string bytes = korvtest::ReadBytes(folder + L"\\" + name);
        // As the program reads a file: a leading byte-order mark is dropped.
        bool invalid = false;
        korv::JsonValue wide;
        const bool wideAccepted = korv::JsonParse(korv::DecodeUtf8Text(bytes, invalid), wide);
        korv::JsonValue narrow;
        const bool narrowAccepted = korv::JsonParseUtf8(bytes, narrow);
        if (invalid) {
            EXPECT_FALSE(narrowAccepted) << name;
            continue;
        }
        EXPECT_EQ(narrowAccepted, wideAccepted) << name;
        if (!wideAccepted || !narrowAccepted) continue;
        ++compared;
        EXPECT_EQ(narrow.ToString(), wide.ToString()) << name;
        for (bool pretty : {false, true})
            EXPECT_EQ(wide.ToUtf8(pretty), korv::WideToUtf8(wide.ToString(pretty))) << name;
    }
    EXPECT_GT(compared, 100);
}
