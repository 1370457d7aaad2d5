/*
 * Checks when shader variables are sent again and how shaders are created, loaded and handed out.
 * Variables carry a changed flag; WriteChanged puts the flagged ones into the command stream and
 * ReadChanged takes them out during replay. The tests either count the SetConstant lines of whole
 * replayed frames or call those two on the stream directly, rewinding it before reading.
 */
#include "RenderFixture.h"

#include <algorithm>

using namespace render;
using render_test::RenderFixture;

namespace {

class Shaders : public RenderFixture {
 protected:
  size_t CountConstants(const std::vector<std::string>& calls) {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
      return c.rfind("SetConstant", 0) == 0;
    }));
  }

  // One frame drawing one triangle with each shader in turn.
  std::vector<std::string> Frame(std::initializer_list<Shader*> shaders) {
    EXPECT_EQ(OE_OK, render.BeginFrame());
    RenderState s = TexturedState();
    for (Shader* shader : shaders) {
      s.mShader = shader->GetImpl();
      // Each pass sets the same projection again. As an equal value raises no changed flag,
      // constants sent again for a shader already used come from a switch or a reset, not from
      // this call.
      shader->SetProjection(render.MutableProjection());
      render.SetState(&s, true);
      EXPECT_EQ(OE_OK, render.Draw(PrimitiveTriangleList, 0, 1));
    }
    EXPECT_EQ(OE_OK, render.EndFrame());
    EXPECT_EQ(OE_OK, render.Present());
    return Replay();
  }
};

} // namespace

TEST_F(Shaders, SettingTheSameValueTwiceFlagsNothing) {
  ShaderTextured* shader = render.TexturedMultShader();
  RecordingTexture texture(&render);
  shader->SetProjection(render.MutableProjection());
  shader->SetTexture(&texture);
  // Writing the variables clears their changed flags, which gives the test its starting point; the
  // bytes written are not looked at.
  shader->GetImpl()->WriteChanged(render.Commands());
  EXPECT_FALSE(shader->GetImpl()->HasChanged());
  shader->SetProjection(render.MutableProjection());
  shader->SetTexture(&texture);
  EXPECT_FALSE(shader->GetImpl()->HasChanged());
  shader->SetTexture(nullptr);
  EXPECT_TRUE(shader->GetImpl()->HasChanged());
}

// The values of a do not change between its two uses, yet both are sent again after b was bound: 2
// for a, 2 for b and 2 for a make 6.
TEST_F(Shaders, SwitchingAwayAndBackResendsTheVariables) {
  Shader* a = render.TexturedMultShader();
  Shader* b = render.TexturedTintShader();
  // Both variables (projection and sampler) of each shader per use.
  EXPECT_EQ(6u, CountConstants(Frame({a, b, a})));
  // Next frame: a stays bound, nothing changed, nothing sent.
  EXPECT_EQ(0u, CountConstants(Frame({a})));
}

TEST_F(Shaders, ResetDeviceResendsEverything) {
  Shader* a = render.TexturedMultShader();
  Frame({a});
  EXPECT_EQ(0u, CountConstants(Frame({a})));
  for (ShaderImpl* impl : render.ShaderImpls()) impl->OnResetDevice();
  EXPECT_EQ(2u, CountConstants(Frame({a})));
}

TEST_F(Shaders, ImplementationWithoutVariablesWritesCountZero) {
  RecordingShaderImpl empty(&render, {}, {}, {});
  // WriteChanged writes at the current position, so the stream is rewound first; position 1
  // afterwards then means that just the count byte was written.
  render.Commands().Seek(0, base::SeekBegin);
  ASSERT_EQ(OE_OK, empty.WriteChanged(render.Commands()));
  ASSERT_EQ(1u, render.Commands().Position());
  EXPECT_EQ(0, render.Commands().Data()[0]);
  render.Commands().Seek(0, base::SeekBegin);
  ASSERT_EQ(OE_OK, empty.ReadChanged(render.Commands()));
  EXPECT_TRUE(render.mCalls.empty());
}

TEST_F(Shaders, BadVariableIndexInTheStreamStopsTheReplay) {
  ShaderImpl* impl = render.GeomShader()->GetImpl();
  const uint8_t block[2] = {1, 7}; // one entry, index 7 of a one-variable shader
  render.Commands().Seek(0, base::SeekBegin);
  render.Commands().Write(block, 2);
  render.Commands().Seek(0, base::SeekBegin);
  EXPECT_EQ(OE_FAIL, impl->ReadChanged(render.Commands()));
}

// A program that does not declare a constant its shader type asks for must
// not stop the replay (and with it every later frame's present).
TEST_F(Shaders, UndeclaredConstantDoesNotStopLaterFrames) {
  ShaderImpl* impl = nullptr;
  ASSERT_EQ(OE_OK, render.CreateShader("float4x4 Proj;", "sampler TextureSampler;", &impl));
  ShaderTextured shader(impl, &render);
  ASSERT_EQ(OE_OK, shader.CreateVariables());
  ShaderScalarVariable<math::Point4, 1>* color = nullptr;
  // The program source has no color2, but adding the variable still succeeds. A missing sampler,
  // in contrast, makes CreateVariables fail in the next test.
  ASSERT_EQ(OE_OK, impl->AddVariable<math::Point4>("color2", ShaderStagePixel, &color));
  for (int frame = 0; frame < 3; ++frame) {
    color->mValue = math::Point4(1, 0, 0, 1);
    // Flagging the variable in every frame makes each replay meet the missing constant again.
    // Present as the last call shows that the replay ran to its end.
    color->SetChanged(true);
    const std::vector<std::string> calls = Frame({&shader});
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("Present", calls.back()) << frame;
  }
  // Leave no state naming the implementation that goes with this scope.
  render.ResetStates();
}

TEST_F(Shaders, TexturedShaderNeedsItsSampler) {
  ShaderImpl* impl = nullptr;
  ASSERT_EQ(OE_OK, render.CreateShader("float4x4 Proj;", "float4 color2;", &impl));
  ShaderTextured shader(impl, &render);
  EXPECT_EQ(OE_FAIL, shader.CreateVariables());
}

TEST_F(Shaders, FileShaderWithoutSourcesFailsToLoadAndLeavesTheSlot) {
  resource::ResourceHandle<Shader> slot;
  EXPECT_EQ(OE_FAIL, render.LoadShader<Shader>(L"no/such/folder/", slot));
  EXPECT_FALSE(slot);
}

TEST_F(Shaders, BuiltInShadersAreLoadedWithTheirVariables) {
  EXPECT_TRUE(render.GeomShader()->IsLoaded());
  EXPECT_EQ(1u, render.GeomShader()->GetImpl()->Variables().size());
  EXPECT_EQ(2u, render.TexturedTintShader()->GetImpl()->Variables().size());
  EXPECT_NE(nullptr, render.TexturedTintShader()->TextureVariable());
  EXPECT_EQ(3u, render.ShaderImpls().size());
}

TEST_F(Shaders, HandedOutBuiltInShadersOutliveTheirHandles) {
  {
    resource::ResourceHandle<Shader> geom;
    resource::ResourceHandle<ShaderTextured> tint;
    ASSERT_EQ(OE_OK, render.GetGeomShader(geom));
    ASSERT_EQ(OE_OK, render.GetTexturedTintShader(tint));
    EXPECT_EQ(render.GeomShader(), geom.Get());
    EXPECT_EQ(render.TexturedTintShader(), tint.Get());
    // The count is 0 even while the handle points at the shader, so the end of this block must
    // leave the shader loaded. Reassigning copy below checks the same for a handle that is
    // overwritten.
    EXPECT_EQ(0, geom.Count());
    resource::ResourceHandle<ShaderTextured> copy = tint;
    ASSERT_EQ(OE_OK, render.GetTexturedMultShader(copy));
    EXPECT_EQ(render.TexturedMultShader(), copy.Get());
  }
  // The handles are gone; the shaders are still the renderer's, loaded.
  EXPECT_TRUE(render.GeomShader()->IsLoaded());
  EXPECT_TRUE(render.TexturedTintShader()->IsLoaded());
}
