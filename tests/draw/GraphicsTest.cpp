// The drawing context: state setters, lines, rectangles, raw geometry, the
// 3-D transform and half-pixel steps, and frames owned by a context over a
// render target.
#include "DrawFixture.h"

#include "Ostrane/Core/Base/Math/Transform3D.h"
#include "Ostrane/Core/Render/RenderTarget.h"
#include "Ostrane/Core/Render/Texture.h"

#include <type_traits>
#include <utility>

namespace draw_test {
namespace {

using render::Color;
using render::Graphics;
using render::SVertexGeom;

// Checks what the drawing context records, by replaying it into a render that logs its calls as
// text. Most tests draw through the fixture's context, then call EndAndReplay for the list of draw
// calls and DrawnVertices for the triangles with their indices resolved. Tests that need no open
// frame, or a context that begins its own, end the fixture's frame first. ClearCalls before a
// replay keeps earlier calls out of the result.
TEST(ColorTest, PacksByTruncationKeepingTheLowByte) {
  // 0.5 * 255 = 127.5 truncates to 127, which is 0x7F. Alpha sits in the top byte, followed by
  // red, green and blue.
  EXPECT_EQ(0xFFFF7F00u, Color(1.0f, 0.5f, 0.0f, 1.0f).ToPacked());
  EXPECT_EQ(0x0000007Eu, Color(0.0f, 0.0f, 1.5f, 0.0f).ToPacked()); // 382 keeps 126
  const Color c = Color::FromPacked(0x80FF0000u);
  EXPECT_FLOAT_EQ(1.0f, c.r);
  EXPECT_FLOAT_EQ(0.0f, c.g);
  EXPECT_FLOAT_EQ(0.0f, c.b);
  EXPECT_FLOAT_EQ(128.0f / 255.0f, c.a);
}

using GraphicsTest = DrawFixture;

TEST_F(GraphicsTest, ShaderModeChangesOnlyForTheTwoBuiltInModes) {
  EXPECT_EQ(render::ShaderModeMultiply, graphics->GetShaderMode());
  EXPECT_EQ(render.TexturedMultShader(), graphics->GetShader());
  // An unknown mode is ignored but still reports success, so the return value does not tell
  // whether the mode changed.
  EXPECT_EQ(OE_OK, graphics->SetShaderMode(7));
  EXPECT_EQ(render::ShaderModeMultiply, graphics->GetShaderMode());
  EXPECT_EQ(OE_OK, graphics->SetShaderMode(render::ShaderModeTint));
  EXPECT_EQ(render.TexturedTintShader(), graphics->GetShader());
  // No shader given: the multiplying one, in mode 0, so mode 1 is taken again.
  EXPECT_EQ(OE_OK, graphics->SetShader(nullptr));
  EXPECT_EQ(render::ShaderModeExplicit, graphics->GetShaderMode());
  EXPECT_EQ(render.TexturedMultShader(), graphics->GetShader());
  EXPECT_EQ(OE_OK, graphics->SetShaderMode(render::ShaderModeMultiply));
  EXPECT_EQ(render::ShaderModeMultiply, graphics->GetShaderMode());
}

// Textured draws set the shader's texture variable: a plain shader must not
// be taken as the current one.
template <class S, class = void>
struct TakesShader : std::false_type {};
// Chosen only when SetShader accepts an S*. Otherwise the decltype is ill-formed, the
// specialization drops out, and the false_type default remains. Nothing is called, as the
// expression is never evaluated.
template <class S>
struct TakesShader<S, std::void_t<decltype(std::declval<Graphics&>().SetShader(std::declval<S*>()))>>
    : std::true_type {};

// A derived shader with no behaviour of its own, enough to show that subclasses are accepted and
// kept by pointer.
class GameShader : public render::ShaderTextured {
 public:
  using ShaderTextured::ShaderTextured;
};

TEST_F(GraphicsTest, SetShaderTakesOnlyTexturedShaders) {
  // A base pointer does not convert implicitly to a derived one, so a plain Shader is refused at
  // compile time.
  EXPECT_FALSE(TakesShader<render::Shader>::value);
  EXPECT_TRUE(TakesShader<render::ShaderTextured>::value);
  render::ShaderImpl* impl = nullptr;
  ASSERT_EQ(OE_OK, render.CreateTexturedMultShader(&impl));
  GameShader shader(impl, &render);
  shader.CreateVariables();
  EXPECT_EQ(OE_OK, graphics->SetShader(&shader));
  EXPECT_EQ(&shader, graphics->GetShader());
  EXPECT_EQ(render::ShaderModeExplicit, graphics->GetShaderMode());
  // The context keeps the raw pointer and outlives this local shader, so it must be detached
  // before the shader is unloaded and destroyed.
  EXPECT_EQ(OE_OK, graphics->SetShader(nullptr));
  shader.UnLoad();
}

TEST_F(GraphicsTest, FillRectDrawsTwoTrianglesHalfAPixelUpLeft) {
  graphics->SetColor(1.0f, 0.0f, 0.0f, 1.0f);
  graphics->FillRect(math::RectF(10, 20, 30, 40));
  const std::vector<std::string> calls = EndAndReplay();
  ASSERT_EQ(1u, calls.size());
  // The 2 is the triangle count and the final 4 the number of vertices: the corners are shared
  // through indices, although six vertices come back once those are resolved.
  EXPECT_EQ("DrawIndexed 3 4 0 2 0 4", calls[0]);
  const std::vector<SVertexGeom> v = DrawnVertices<SVertexGeom>();
  ASSERT_EQ(6u, v.size());
  // The right edge is 10 + 30 - 0.5 = 39.5 and the bottom 20 + 40 - 0.5 = 59.5. Both triangles
  // start at the top left corner and share the diagonal to the bottom right.
  const float expected[6][2] = {{9.5f, 19.5f}, {39.5f, 19.5f}, {39.5f, 59.5f},
                                {9.5f, 19.5f}, {39.5f, 59.5f}, {9.5f, 59.5f}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(expected[i][0], v[i].x) << i;
    EXPECT_FLOAT_EQ(expected[i][1], v[i].y) << i;
    EXPECT_EQ(0.0f, v[i].z);
    EXPECT_EQ(0xFFFF0000u, v[i].diffuse);
  }
}

TEST_F(GraphicsTest, DrawLineRecordsOneLine) {
  graphics->DrawLine(math::Point2(0, 0), math::Point2(100, 50));
  const std::vector<std::string> calls = EndAndReplay();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ("Draw 1 0 1", calls[0]);
  // A line is drawn without indices, so its two vertices are read straight from the start of the
  // recorded buffer.
  auto* buffer = static_cast<render::RecordingVertexBuffer*>(
      render.GetVertexCache<SVertexGeom>()->Primary()->GetImpl());
  SVertexGeom v[2];
  std::memcpy(v, buffer->Memory(), sizeof(v));
  EXPECT_FLOAT_EQ(-0.5f, v[0].x);
  EXPECT_FLOAT_EQ(99.5f, v[1].x);
  EXPECT_FLOAT_EQ(49.5f, v[1].y);
}

// Outside a frame the caches hand out nothing: the draws are dropped
// instead of writing through a null pointer.
TEST_F(GraphicsTest, LinesAndRectanglesWithoutRoomDrawNothing) {
  ASSERT_EQ(OE_OK, render.EndFrame());
  graphics->DrawLine(math::Point2(0, 0), math::Point2(1, 1));
  graphics->FillRect(math::RectF(0, 0, 5, 5));
  // Forgets the calls made so far, so the check below sees only what this Execute replays.
  render.ClearCalls();
  ASSERT_EQ(OE_OK, render.Execute());
  EXPECT_TRUE(DrawCalls().empty());
}

TEST(PrimitiveCountTest, FollowsTheListType) {
  struct Case {
    int32_t type;
    uint32_t n;
    uint32_t expected;
  } cases[] = {{render::PrimitiveTriangleList, 6, 2}, {render::PrimitiveLineStrip, 5, 4},
               {render::PrimitiveTriangleFan, 5, 3},  {render::PrimitivePointList, 5, 5},
               {render::PrimitiveLineList, 5, 2},     {render::PrimitiveTriangleStrip, 5, 3},
               {render::PrimitiveLineStrip, 0, 0},    {render::PrimitiveTriangleFan, 1, 0}};
  // Leftover vertices are dropped: five in a line list make two lines. Counts too small for one
  // primitive must give 0, since 0 - 1 or 1 - 2 would wrap to a huge unsigned number.
  for (const Case& c : cases) EXPECT_EQ(c.expected, render::PrimitiveCountOf(c.type, c.n)) << c.type << " " << c.n;
}

TEST_F(GraphicsTest, IndexedCustomGeometryCountsPrimitivesFromIndices) {
  SVertexGeom* vertices = nullptr;
  unsigned int* indices = nullptr;
  render::GeomVertexAllocation va;
  render::Index32Allocation ia;
  ASSERT_EQ(OE_OK, render.GetVertexCache<SVertexGeom>()->Allocate(5, &vertices, &va));
  ASSERT_EQ(OE_OK, render.GetIndexCache32()->Allocate(6, &indices, &ia));
  for (int i = 0; i < 5; ++i) vertices[i] = SVertexGeom{float(i), 0, 0, 0};
  // Gives 0, 1, 2, 3, 4, 0. Six indices make two triangles, whereas counting the five vertices
  // would give only one.
  for (int i = 0; i < 6; ++i) indices[i] = i % 5;
  graphics->DrawCustom(render::PrimitiveTriangleList, vertices, ia, va, render.GeomShader());
  graphics->DrawCustom(render::PrimitiveLineStrip, vertices, va, render.GeomShader());
  const std::vector<std::string> calls = EndAndReplay();
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ("DrawIndexed 3 4 0 2 0 5", calls[0]);
  // The strip is counted from its five vertices, giving four lines.
  EXPECT_EQ("Draw 2 0 4", calls[1]);
}

TEST_F(GraphicsTest, TransformTranslationsNearZeroAreSkipped) {
  math::Transform3D tiny, small;
  tiny.Translate(0.0001f, 0.0f, 0.0f);
  small.Translate(0.0003f, 0.0f, 5.0f);
  // The context holds a pointer, not a copy, so the transform must stay alive while it is set; it
  // is cleared below before the locals go.
  graphics->mTransform = &tiny;
  graphics->FillRect(math::RectF(0, 0, 1, 1));
  graphics->mTransform = &small;
  graphics->FillRect(math::RectF(0, 0, 1, 1));
  graphics->mTransform = nullptr;
  EndAndReplay();
  const std::vector<SVertexGeom> v = DrawnVertices<SVertexGeom>();
  ASSERT_EQ(12u, v.size());
  EXPECT_FLOAT_EQ(-0.5f, v[0].x);
  // Each rectangle yields six vertices, so index 6 is the first corner of the second one. A shift
  // of 0.0003 is applied, while 0.0001 was dropped.
  EXPECT_FLOAT_EQ(-0.5f + 0.0003f, v[6].x);
  // The half-pixel step flattens whatever depth the transform gave.
  EXPECT_EQ(0.0f, v[6].z);
}

TEST_F(GraphicsTest, ScaledTransformWithRotationUsesItsMatrix) {
  math::Transform3D t;
  t.Rotate(0.0f, 0.0f, 3.14159265f / 2.0f);
  graphics->mTransform = &t;
  graphics->FillRect(math::RectF(10, 0, 1, 1));
  graphics->mTransform = nullptr;
  EndAndReplay();
  const std::vector<SVertexGeom> v = DrawnVertices<SVertexGeom>();
  ASSERT_FALSE(v.empty());
  // The expected corner comes from the transform's own matrix, so the test checks that the draw
  // agrees with it, not which way a positive angle turns. The tolerance absorbs the rounding of
  // the quarter turn.
  math::Point3 p(10, 0, 0);
  t.Matrix().TransformPoint(p);
  EXPECT_NEAR(p.x - 0.5f, v[0].x, 1e-4);
  EXPECT_NEAR(p.y - 0.5f, v[0].y, 1e-4);
}

TEST_F(GraphicsTest, ClipRectAndBlendModeReachTheStream) {
  graphics->SetClipRect(math::RectF(0, 0, 100, 50));
  graphics->SetBlendMode(render::BlendAdditive);
  graphics->FillRect(math::RectF(0, 0, 5, 5));
  EXPECT_EQ(OE_OK, render.EndFrame());
  render.ClearCalls();
  ASSERT_EQ(OE_OK, render.Execute());
  const std::vector<std::string> lines = render.CallText();
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix
  // and the rest of the line is free.
  auto has = [&](const std::string& prefix) {
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(has("SetScissorEnable 1"));
  EXPECT_TRUE(has("SetBlendMode 2"));
}

TEST_F(GraphicsTest, TargetContextOutsideAFrameOwnsIt) {
  render::RenderTarget* target = nullptr;
  ASSERT_EQ(OE_OK, render.CreateRenderTarget(64, 32, &target, true));
  std::unique_ptr<render::RenderTarget> owned(target);
  // A context over a target begins a frame only when none is open, so the fixture's context goes
  // first and then its frame is ended and replayed.
  graphics.reset();
  ASSERT_EQ(OE_OK, render.EndFrame());
  ASSERT_EQ(OE_OK, render.Execute());
  {
    // Inside a frame: neither begins nor ends it.
    ASSERT_EQ(OE_OK, render.BeginFrame());
    { Graphics inside(target); }
    EXPECT_TRUE(render.IsFrameBegun());
    ASSERT_EQ(OE_OK, render.EndFrame());
    ASSERT_EQ(OE_OK, render.Execute());
  }
  render.ClearCalls();
  {
    // This context begins the frame itself, so its destructor must also end and replay it.
    Graphics outside(target);
    EXPECT_TRUE(render.IsFrameBegun());
    outside.Clear(render::ClearTarget, nullptr, 1.0f, 0);
    EXPECT_EQ(target->Projection().m[0], outside.GetProjection()->m[0]);
  }
  EXPECT_FALSE(render.IsFrameBegun());
  // Execute is not called by the test here, so any recorded calls show that the context replayed
  // its own frame.
  const std::vector<std::string> lines = render.CallText();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("BeginScene", lines.front());
  // A frame drawn into a target is not put on the screen.
  for (const auto& l : lines) EXPECT_NE("Present", l);
}

// Flush replays what was drawn so far, the pending draw included, and the
// context keeps drawing into a frame begun again.
TEST_F(GraphicsTest, FlushReplaysTheDrawsSoFarAndGoesOn) {
  render::RenderTarget* target = nullptr;
  ASSERT_EQ(OE_OK, render.CreateRenderTarget(64, 32, &target, true));
  std::unique_ptr<render::RenderTarget> owned(target);
  graphics.reset();
  ASSERT_EQ(OE_OK, render.EndFrame());
  ASSERT_EQ(OE_OK, render.Execute());
  render.ClearCalls();
  {
    Graphics context(target);
    context.FillRect(math::RectF(0, 0, 4, 4));
    ASSERT_EQ(OE_OK, context.Flush());
    EXPECT_EQ((std::vector<std::string>{"DrawIndexed 3 4 0 2 0 4"}), DrawCalls());
    EXPECT_TRUE(render.IsFrameBegun());
    // Drops the first rectangle's calls, so the single draw counted at the end proves that the
    // flushed one is not replayed again.
    render.ClearCalls();
    context.FillRect(math::RectF(8, 8, 4, 4));
  }
  EXPECT_FALSE(render.IsFrameBegun());
  ASSERT_EQ(1u, DrawCalls().size());
  // The drawing after the flush is a scene of its own, not a continuation of the first.
  EXPECT_EQ("BeginScene", render.CallText().front());
}

} // namespace
} // namespace draw_test
