// A window with one canvas, whose units are the window's pixels.
#pragma once

#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/node.h"
#include "tests/support/engine/test_engine.h"

class UiTest : public testing::Test {
 protected:
  static constexpr engine::Vec2 kMiddle{540, 960};

  UiTest() { screen.Add<engine::Canvas>(); }

  template <class T>
  T& Place(engine::Node node) {
    return node.With<T>().BuildUnder(screen).template Get<T>();
  }

  support::TestEngine app;
  engine::Object& screen = engine::Scene::Create("Screen");
};
