/*
 * Checks that a new temporary directory really exists on disk.
 */
#include <gtest/gtest.h>
#include "support/TempDir.h"
TEST(Smoke, TempDir) { korvtest::TempDir d; EXPECT_TRUE(korvtest::FileExists(d.Path())); }
