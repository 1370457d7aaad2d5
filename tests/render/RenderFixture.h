#pragma once
// A recording renderer initialised for a 1024 x 768 screen, with helpers to
// read back the raw command stream.
#include "Ostrane/Core/Render/RecordingRender.h"
#include "Ostrane/Core/Render/Shader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace render_test {

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    render::RenderInitParam param;
    param.mWidth = 1024;
    param.mHeight = 768;
    ASSERT_EQ(OE_OK, render.InitRender(nullptr, param));
  }

  // Bytes recorded since the stream was last rewound.
  std::vector<unsigned char> Recorded() {
    const unsigned char* data = render.Commands().Data();
    return std::vector<unsigned char>(data, data + render.Commands().Position());
  }

  // Opcodes of the recorded stream, walking payload sizes the way the
  // replay does (pointer payloads at pointer width).
  std::vector<uint32_t> RecordedOpcodes() {
    std::vector<uint32_t> ops;
    const std::vector<unsigned char> bytes = Recorded();
    size_t at = 0;
    while (at + 4 <= bytes.size()) {
      uint32_t op;
      std::memcpy(&op, &bytes[at], 4);
      at += 4;
      ops.push_back(op);
      switch (op) {
        case render::OpClear: at += 28; break;
        case render::OpSetTarget:
        case render::OpSetShader:
        case render::OpSetVertexBuffer:
        case render::OpSetIndexBuffer: at += sizeof(void*); break;
        case render::OpSetShaderConstants: return ops; // variable layout; tests stop here
        case render::OpSetVertexFormat:
        case render::OpSetBlendMode: at += 4; break;
        case render::OpSetScissorEnable: at += 1; break;
        case render::OpSetScissorRect: at += 16; break;
        case render::OpSetDepth: at += bytes[at] ? 2 : 1; break;
        case render::OpDraw: at += 12; break;
        case render::OpDrawIndexed: at += 24; break;
        default: break;
      }
    }
    return ops;
  }

  // A state drawing with the multiplying textured shader from the 2D
  // vertex cache's primary buffer and the 16-bit index cache.
  render::RenderState TexturedState() {
    render::RenderState s;
    s.mShader = render.TexturedMultShader()->GetImpl();
    s.mVertexBuffer = render.GetVertexCache<render::SVertex2D>()->Primary()->GetImpl();
    s.mIndexBuffer = render.GetIndexCache16()->Primary()->GetImpl();
    s.mBlendMode = render::BlendAlpha;
    return s;
  }

  // Recorded and replayed frame's call lines.
  std::vector<std::string> Replay() {
    render.ClearCalls();
    EXPECT_EQ(OE_OK, render.Execute());
    return render.CallText();
  }

  render::RecordingRender render;
};

} // namespace render_test
