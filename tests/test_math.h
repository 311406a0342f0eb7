#pragma once

// Arithmetic the tests share for their expected values.

#include <gtest/gtest.h>

#include "mesh.h"

constexpr double kPi = 3.14159265358979323846;

inline void ExpectNear(const Vec3& actual, const Vec3& expected, double tolerance = 1e-12) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}
