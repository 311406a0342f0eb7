#pragma once

// The band: a ring of radius 3 whose 1.6 x 0.1 cross-section turns through
// half the angle travelled, so that it closes on itself with its broad faces
// exchanged. Angles in degrees.

#include "mesh.h"

// Sections every 10 degrees of travel from 0 to 380: 36 to 38 lie on 0 to 2,
// faces exchanged, so that the seam's vertices take their normals from the
// faces on both sides of it.
constexpr int kBandSections = 39;
constexpr int kBandVertices = 4 * kBandSections;
constexpr int kBandFaces = 288;        // rings 1 ... 36, eight triangles each
constexpr float kSectionStepDeg = 10;  // travel between neighbouring sections
constexpr float kRingRadius = 3;       // scene units

// Half the cross-section's sides, in scene units.
constexpr double kBandHalfWidth = 0.8;
constexpr double kBandHalfThickness = 0.05;

// Multiplies onto the current GL matrix the placement of the band's section at
// `travelDeg` around the ring: rotate about z, out to the ring, then twist
// about y by half the travel.
void ApplySectionTransform(float travelDeg);

// Fills the empty g_band with 156 vertices and 288 faces, normals computed.
// Needs a current GL context: the points are transformed on GL's matrix stack
// and read back with gluProject. Leaves the projection matrix holding
// glOrtho(-1, 1, -1, 1, -1, 1), the model-view matrix the identity, and the
// model-view matrix current.
void BuildBand();
