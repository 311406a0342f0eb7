#pragma once

// Degrees to radians: pi / 180 to the nearest double, the factor desktop GL's
// glRotate turns its angle with, so that a turn computed here rounds as GL's.
constexpr double kRadiansPerDegree = 0.017453292519943295;
