// The area-source format is believed only for this process's own running drag.
#include "area/OwnDrag.h"

#include <gtest/gtest.h>

namespace {

TEST(OwnDrag, OnlyTheRunningDragOfThisProcessNamesItsSourceArea) {
    EXPECT_EQ(korv::BelievedSourceArea(L"area-1"), L"") << "no drag of ours: a foreign program wrote it";
    {
        korv::OwnDragScope drag(L"area-1");
        EXPECT_EQ(korv::BelievedSourceArea(L"area-1"), L"area-1");
        EXPECT_EQ(korv::BelievedSourceArea(L"area-2"), L"") << "another area's id is from outside";
        EXPECT_EQ(korv::BelievedSourceArea(L""), L"");
    }
    EXPECT_EQ(korv::BelievedSourceArea(L"area-1"), L"") << "after the drag ended";
}

}  // namespace
