// The viewer's windows and their callbacks in a real GLUT window: the
// reshape's viewport and aspect, the scene kept within the renderer's limit,
// frames only while the window can be seen, and the lighting state.

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>

#include "gl_window.h"
#include "viewer.h"

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { UseTestWindow(64, 64); }
};

struct ReshapeCase {
  int width, height;
  float aspect;
};

void PrintTo(const ReshapeCase& c, std::ostream* os) { *os << c.width << " x " << c.height; }

class ReshapeTest : public WindowTest, public ::testing::WithParamInterface<ReshapeCase> {};

TEST_P(ReshapeTest, SetsTheViewportAndAFiniteAspect) {
  const ReshapeCase& c = GetParam();
  Reshape(c.width, c.height);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], 0);
  EXPECT_EQ(viewport[2], c.width);
  EXPECT_EQ(viewport[3], c.height);
  EXPECT_TRUE(std::isfinite(g_aspect));
  EXPECT_FLOAT_EQ(g_aspect, c.aspect);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReshapeTest,
                         ::testing::Values(ReshapeCase{800, 400, 2.0f}, ReshapeCase{300, 300, 1.0f},
                                           ReshapeCase{640, 480, 640.0f / 480.0f},
                                           // A minimised window: height 0 counts as 1.
                                           ReshapeCase{640, 0, 640.0f}, ReshapeCase{0, 0, 0.0f}));

// The scene's window takes the top-level's size as far as the renderer can
// draw, since Mesa's software renderer crashes drawing into a larger one.
TEST_F(WindowTest, TheSceneFitsTheRendererWhateverTheTopLevelsSize) {
  const WindowSize limit = RendererLimit();
  ASSERT_GT(limit.width, 64);
  ASSERT_GT(limit.height, 64);
  struct FitCase {
    WindowSize topLevel, scene;
  };
  const FitCase cases[] = {
      {{300, 300}, {300, 300}},
      {{limit.width, limit.height}, {limit.width, limit.height}},
      {{limit.width + 1, 64}, {limit.width, 64}},
      {{64, 32767}, {64, limit.height}},
      {{32767, 32767}, {limit.width, limit.height}},
      {{640, 0}, {640, 1}},  // X refuses a window of no height
      {{0, 0}, {1, 1}},
  };
  for (const FitCase& c : cases) {
    const WindowSize scene = FitRenderer(c.topLevel);
    EXPECT_EQ(scene.width, c.scene.width) << c.topLevel.width << " x " << c.topLevel.height;
    EXPECT_EQ(scene.height, c.scene.height) << c.topLevel.width << " x " << c.topLevel.height;
  }
}

// Nothing of a hidden or fully covered window can be seen: no frame is drawn.
TEST_F(WindowTest, FramesAreDrawnOnlyIntoAWindowThatCanBeSeen) {
  EXPECT_TRUE(WindowCanShowFrames());
  struct StatusCase {
    int state;
    bool drawn;
  };
  for (const StatusCase& c : {StatusCase{GLUT_HIDDEN, false}, StatusCase{GLUT_FULLY_RETAINED, true},
                              StatusCase{GLUT_FULLY_COVERED, false},  // or shaded
                              StatusCase{GLUT_PARTIALLY_RETAINED, true}}) {
    WindowStatus(c.state);
    EXPECT_EQ(WindowCanShowFrames(), c.drawn) << "window status " << c.state;
  }
}

TEST_F(WindowTest, AWorkingContextCountsAsWorking) {
  EXPECT_TRUE(ContextWorks());
  EXPECT_GT(RendererLimit().width, 0);
}

TEST_F(WindowTest, InitGLEnablesTheLightingStateAndLeavesTheRestAtDefaults) {
  InitGL();
  for (GLenum cap : {GL_COLOR_MATERIAL, GL_LIGHTING, GL_LIGHT0, GL_NORMALIZE, GL_DEPTH_TEST}) {
    EXPECT_TRUE(glIsEnabled(cap)) << "capability 0x" << std::hex << cap;
  }
  for (GLenum cap : {GL_CULL_FACE, GL_LIGHT1, GL_BLEND, GL_FOG, GL_TEXTURE_2D}) {
    EXPECT_FALSE(glIsEnabled(cap)) << "capability 0x" << std::hex << cap;
  }

  GLint value = 0;
  glGetIntegerv(GL_COLOR_MATERIAL_FACE, &value);
  EXPECT_EQ(value, GL_FRONT_AND_BACK);
  glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &value);
  EXPECT_EQ(value, GL_AMBIENT_AND_DIFFUSE);
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  EXPECT_EQ(value, GL_LESS);
  glGetIntegerv(GL_SHADE_MODEL, &value);
  EXPECT_EQ(value, GL_SMOOTH);
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &value);
  EXPECT_EQ(value, GL_FALSE);

  GLfloat clear[4] = {1, 1, 1, 1};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  for (GLfloat component : clear) EXPECT_EQ(component, 0.0f);

  // Light 0 keeps its default: white, directional, along the eye's -z.
  GLfloat position[4] = {}, diffuse[4] = {};
  glGetLightfv(GL_LIGHT0, GL_POSITION, position);
  glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  EXPECT_EQ(position[2], 1.0f);
  EXPECT_EQ(position[3], 0.0f);
  EXPECT_EQ(diffuse[0] + diffuse[1] + diffuse[2], 3.0f);
}

}  // namespace
