/*
 * Checks what GetDataDir returns: KORV_DATA_DIR word for word, or a Korvala folder in the roaming
 * profile when the variable gives nothing, which RoamingKorvala works out separately through the
 * known-folder API.
 */
#include "app/DataDir.h"

#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <shlobj.h>

namespace {

std::wstring RoamingKorvala() {
    PWSTR path = nullptr;
    std::wstring roaming;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path))) roaming = path;
    // Runs after a failed call too; CoTaskMemFree accepts null.
    CoTaskMemFree(path);
    return roaming + L"\\Korvala";
}

TEST(DataDir, TheVariableWinsAsItStands) {
    apptest::EnvScope env(L"KORV_DATA_DIR", L"C:\\Daten\\Korv\\");
    EXPECT_EQ(korv::GetDataDir(), L"C:\\Daten\\Korv\\");
}

TEST(DataDir, AnEmptyOrMissingVariableMeansTheRoamingFolder) {
    {
        apptest::EnvScope env(L"KORV_DATA_DIR", L"");
        EXPECT_EQ(korv::GetDataDir(), RoamingKorvala());
    }
    apptest::EnvScope env(L"KORV_DATA_DIR", L"", true);
    EXPECT_EQ(korv::GetDataDir(), RoamingKorvala());
}

TEST(DataDir, LongValuesAreNeverCut) {
    std::wstring longDir = L"C:\\";
    // Stops at 3 + 32 * 22 = 707 characters, far beyond MAX_PATH.
    while (longDir.size() < 700)
        longDir += L"ein-langer-ordnername\\";
    apptest::EnvScope env(L"KORV_DATA_DIR", longDir);
    EXPECT_EQ(korv::GetDataDir(), longDir);
}

}  // namespace
