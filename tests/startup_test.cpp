#include <gtest/gtest.h>

#include "mesh.h"
#include "viewer.h"

// What static initialisation leaves before main: no window, no GL yet.
TEST(StartupTest, BandIsEmptyAndAspectIsOne) {
  EXPECT_TRUE(g_band.vertices.empty());
  EXPECT_TRUE(g_band.faces.empty());
  EXPECT_EQ(g_aspect, 1.0f);
}

// With no context current, GL answers as a context that does not work: no
// version string and a viewport limit of 0.
TEST(StartupTest, WithoutAContextGLDoesNotCountAsWorking) { EXPECT_FALSE(ContextWorks()); }
