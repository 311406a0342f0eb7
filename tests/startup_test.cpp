#include <gtest/gtest.h>

#include "mesh.h"
#include "viewer.h"

// What static initialisation leaves before main: no window, no GL yet.
TEST(StartupTest, BandIsEmptyAndAspectIsOne) {
  EXPECT_TRUE(g_band.vertices.empty());
  EXPECT_TRUE(g_band.faces.empty());
  EXPECT_EQ(g_aspect, 1.0f);
}
