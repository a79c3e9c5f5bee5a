#pragma once
// The window-object tests' fixture: windows of its own for each test.
#include "window_fixture.h"

namespace tvtest {

class WindowLifecycle : public SkinnedWindowTest {};

inline void ExpectRect(const tk::RectF& actual, float x, float y, float width, float height) {
  EXPECT_EQ(actual.X, x);
  EXPECT_EQ(actual.Y, y);
  EXPECT_EQ(actual.Width, width);
  EXPECT_EQ(actual.Height, height);
}

}  // namespace tvtest
