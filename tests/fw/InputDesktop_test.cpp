#include "fw/InputDesktop.h"

#include <gtest/gtest.h>

// The test display's desktop takes input; the secure desktop comes only
// through the seam.
TEST(InputDesktop, OpensHereAndTheSeamStandsInForTheSecureDesktop) {
    EXPECT_FALSE(fw::InputDesktopIsSecure());
    {
        fw::SecureDesktopSeam locked([] { return true; });
        EXPECT_TRUE(fw::InputDesktopIsSecure());
    }
    EXPECT_FALSE(fw::InputDesktopIsSecure());
    const std::optional<uint32_t> last = fw::LastInputTick();
    EXPECT_TRUE(last.has_value());
}
