// The roots of a pair as the engine walks them: expanded from their portable
// forms. Their check by identity is shown through the engine, the wizard and
// the mirror page.
#include "mirror/engine/PairRoots.h"

#include "MirrorEngineSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace korv {
namespace {

PortableContext FakeMachine() {
    PortableContext ctx;
    ctx.userProfile = L"C:\\Users\\Erika";
    ctx.driveOfLabel = [](const std::wstring& label) -> std::wstring {
        return label == L"STICK" || label == L"stick" ? L"E:" : L"";
    };
    return ctx;
}

TEST(PairRoots, ResolvePairPaths) {
    MirrorPair pair = mirrortest::PairOf(L"%USERPROFILE%\\Fotos", L"[STICK]\\Backup", kMirrorModeTwoWay, kRunDaily);
    pair.enabled = false;
    pair.excludes = L"*.tmp";
    MirrorPair expected = pair;
    expected.src = L"C:\\Users\\Erika\\Fotos";
    expected.dst = L"E:\\Backup";
    EXPECT_EQ(ResolvePairPaths(pair, FakeMachine()), expected);

    struct Case {
        const wchar_t* stored;
        const wchar_t* resolved;
    } cases[] = {
        {L"[stick]\\Backup", L"E:\\Backup"},
        {L"[STICK]", L"E:\\"},
        {L"[NOPE]\\x", L"[NOPE]\\x"},
        {L"[NOPE]\\%USERPROFILE%", L"[NOPE]\\%USERPROFILE%"},  // a label form is not expanded further
        {L"[]\\x", L"[]\\x"},
        {L"[\\Backup", L"[\\Backup"},
        {L"D:\\Daten", L"D:\\Daten"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            ResolvePairPaths(mirrortest::PairOf(c.stored, L"D:\\x", kMirrorModeMirror, kRunManual), FakeMachine()).src,
            c.resolved)
            << c.stored;
}

}  // namespace
}  // namespace korv
