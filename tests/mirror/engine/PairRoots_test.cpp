// The roots of a pair as the engine walks them: expanded from their portable
// forms. Their check by identity is shown through the engine, the wizard and
// the mirror page.
#include "mirror/engine/MirrorNames.h"
#include "mirror/engine/PairRoots.h"

#include <gtest/gtest.h>

#include <string>

namespace korv {
namespace {

MirrorPair Pair(std::wstring src, std::wstring dst, bool enabled = true) {
    MirrorPair p;
    p.src = std::move(src);
    p.dst = std::move(dst);
    p.enabled = enabled;
    return p;
}

PortableContext FakeMachine() {
    PortableContext ctx;
    ctx.userProfile = L"C:\\Users\\Erika";
    ctx.driveOfLabel = [](const std::wstring& label) -> std::wstring {
        return label == L"STICK" || label == L"stick" ? L"E:" : L"";
    };
    return ctx;
}

TEST(PairRoots, ResolvePairPaths) {
    MirrorPair pair = Pair(L"%USERPROFILE%\\Fotos", L"[STICK]\\Backup", false);
    pair.mode = kMirrorModeTwoWay;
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
        EXPECT_EQ(ResolvePairPaths(Pair(c.stored, L"D:\\x"), FakeMachine()).src, c.resolved) << c.stored;
}

}  // namespace
}  // namespace korv
