#pragma once
// A recording renderer for a 1024 x 768 screen with a frame begun, and a
// drawing context over it.
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/RecordingRender.h"
#include "draw/PictureRecordingRender.h"
#include "Ostrane/Core/Render/Shader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace draw_test {


class DrawFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    render::RenderInitParam param;
    param.mWidth = 1024;
    param.mHeight = 768;
    ASSERT_EQ(OE_OK, render.InitRender(nullptr, param));
    render.mExpandPrimitives = true;
    ASSERT_EQ(OE_OK, render.BeginFrame());
    graphics = std::make_unique<render::Graphics>(&render);
  }

  // Ends the frame and replays it; the draw calls as text.
  std::vector<std::string> EndAndReplay() {
    EXPECT_EQ(OE_OK, render.EndFrame());
    render.ClearCalls();
    render.mPrimitives.clear();
    EXPECT_EQ(OE_OK, render.Execute());
    return DrawCalls();
  }

  std::vector<std::string> DrawCalls() const {
    std::vector<std::string> out;
    for (const std::string& line : render.CallText()) {
      if (line.rfind("Draw", 0) == 0) out.push_back(line);
    }
    return out;
  }

  // Positions of the triangles drawn, three SVertex2D or SVertexGeom
  // vertices each.
  template <class V>
  std::vector<V> DrawnVertices() const {
    std::vector<V> out;
    for (const auto& primitive : render.mPrimitives) {
      for (size_t at = 0; at + sizeof(V) <= primitive.size(); at += sizeof(V)) {
        V v;
        std::memcpy(&v, primitive.data() + at, sizeof(V));
        out.push_back(v);
      }
    }
    return out;
  }

  PictureRecordingRender render;
  std::unique_ptr<render::Graphics> graphics;
};

} // namespace draw_test
