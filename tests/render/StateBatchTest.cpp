/*
 * Checks which records state changes and draws leave in the command stream, and how scissor
 * rectangles are mapped. A draw stays pending so that a following one can join it; a change of
 * state or shader variables closes it, and its record comes before the new state. Set-up leaves a
 * frame open with the stream rewound, so a test sees the records of its own calls. Tests that
 * replay end and present that frame, then begin another for the tear-down.
 */
#include "RenderFixture.h"

#include <limits>

using namespace render;
using render_test::RenderFixture;

namespace {

class StateBatch : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    state = TexturedState();
    ASSERT_EQ(OE_OK, render.BeginFrame());
    render.SetState(&state, false);
    ASSERT_EQ(OE_OK, render.EmitState());
    // The records are dropped, but the renderer still counts the state as recorded, so unchanged
    // parts do not show up again. The batched replay test calls ResetStates to get them back.
    render.Commands().Seek(0, base::SeekBegin);
  }
  void TearDown() override { render.EndFrame(); }

  // Opcodes recorded by the calls so far plus the flush of the pending draw.
  std::vector<uint32_t> Flushed() {
    // The last draw is held back for merging and has no record until it is flushed. The stream is
    // not rewound here, so a second call also returns the earlier opcodes unless the test seeks to
    // 0 first.
    EXPECT_EQ(OE_OK, render.FlushDraw());
    return RecordedOpcodes();
  }

  // Reads the last n 32-bit values before the write position, so it fits only right after a flush
  // that ended in a draw: n is 3 for OpDraw and 6 for OpDrawIndexed.
  std::vector<uint32_t> DrawRecord(size_t n) {
    std::vector<uint32_t> values(n);
    std::memcpy(values.data(), render.Commands().Data() + render.Commands().Position() - 4 * n, 4 * n);
    return values;
  }

  RenderState state;
};

} // namespace

// Two triangles from vertex 0 use vertices 0 to 5, so a draw starting at 6 joins them as start 0,
// count 4. Starting at 7 leaves a gap and needs a record of its own.
TEST_F(StateBatch, ListDrawsMergeOnlyWhenContiguous) {
  render.Draw(PrimitiveTriangleList, 0, 2);
  render.Draw(PrimitiveTriangleList, 6, 2);
  EXPECT_EQ((std::vector<uint32_t>{OpDraw}), Flushed());
  EXPECT_EQ((std::vector<uint32_t>{PrimitiveTriangleList, 0, 4}), DrawRecord(3));

  render.Commands().Seek(0, base::SeekBegin);
  render.Draw(PrimitiveTriangleList, 0, 2);
  render.Draw(PrimitiveTriangleList, 7, 2);
  EXPECT_EQ((std::vector<uint32_t>{OpDraw, OpDraw}), Flushed());
}

TEST_F(StateBatch, StripsAndMixedKindsNeverMerge) {
  render.Draw(PrimitiveTriangleStrip, 0, 2);
  render.Draw(PrimitiveTriangleStrip, 0, 2);
  render.Draw(PrimitiveTriangleList, 0, 1);
  render.DrawIndexed(PrimitiveTriangleList, 3, 1, 0, 3);
  EXPECT_EQ((std::vector<uint32_t>{OpDraw, OpDraw, OpDraw, OpDrawIndexed}), Flushed());
}

TEST_F(StateBatch, IndexedMergeWidensTheVertexRange) {
  render.DrawIndexed(PrimitiveTriangleList, 0, 2, 10, 4);
  // The vertex ranges 10 to 13 and 4 to 7 become 4 to 13: lowest 4, count 14 - 4 = 10. The index
  // starts are contiguous, as 0 + 2 * 3 = 6.
  render.DrawIndexed(PrimitiveTriangleList, 6, 2, 4, 4);
  EXPECT_EQ((std::vector<uint32_t>{OpDrawIndexed}), Flushed());
  // type, index size, start, count, lowest, vertex count
  EXPECT_EQ((std::vector<uint32_t>{PrimitiveTriangleList, 2, 0, 4, 4, 10}), DrawRecord(6));
}

TEST_F(StateBatch, BlendChangeAloneRecordsOnlyTheBlendMode) {
  render.Draw(PrimitiveTriangleList, 0, 1);
  state.mBlendMode = BlendAdditive;
  render.SetState(&state, true);
  render.Draw(PrimitiveTriangleList, 3, 1);
  EXPECT_EQ((std::vector<uint32_t>{OpDraw, OpSetBlendMode, OpDraw}), Flushed());
}

TEST_F(StateBatch, ScaleOrOffsetWithTheSameTargetChangesNothing) {
  state.mScaleX = 2.0f;
  state.mOffsetY = 5.0f;
  render.SetState(&state, true);
  EXPECT_FALSE(render.IsStateDirty());
  EXPECT_EQ(1.0f, render.RequestedState().mScaleX);
  // The same record again without force is not even compared.
  state.mBlendMode = BlendOpaque;
  render.SetState(&state, false);
  EXPECT_FALSE(render.IsStateDirty());
}

TEST_F(StateBatch, ScissorRecords) {
  state.mScissorRect = math::RectF(1, 2, 3, 4);
  render.SetState(&state, true);
  EXPECT_FALSE(render.IsStateDirty()) << "a disabled scissor's rectangle is not taken over";

  state.mScissorEnable = true;
  render.SetState(&state, true);
  render.Draw(PrimitiveTriangleList, 0, 1);
  EXPECT_EQ((std::vector<uint32_t>{OpSetScissorEnable, OpSetScissorRect, OpDraw}), Flushed());

  // Off and on again with the rectangle last recorded: only the enable.
  for (bool on : {false, true}) {
    render.Commands().Seek(0, base::SeekBegin);
    state.mScissorEnable = on;
    render.SetState(&state, true);
    render.Draw(PrimitiveTriangleList, 0, 1);
    EXPECT_EQ((std::vector<uint32_t>{OpSetScissorEnable, OpDraw}), Flushed());
  }
}

TEST_F(StateBatch, ScissorRectangleTruncatesTowardZero) {
  ScissorRect out;
  // Each size is truncated by itself, not derived from the edges: 10.7 + 30.9 = 41.6 would give 41
  // - 10 = 31, but the width is 30.
  render.MapScissorRect(math::RectF(10.7f, 20.2f, 30.9f, 40.5f), &out);
  EXPECT_EQ(10, out.x);
  EXPECT_EQ(20, out.y);
  EXPECT_EQ(30, out.width);
  EXPECT_EQ(40, out.height);
}

// Rectangles reaching past the target, far outside the int range or not a
// number keep only their part on the target (1024 x 768 here).
TEST_F(StateBatch, ScissorRectangleIsClampedToTheTarget) {
  struct Case {
    math::RectF rect;
    ScissorRect expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Truncation comes before clipping: -10.5 and 30 give -10 to 20, so a width of 20 remains. In
  // the second case 1024 - 1000 = 24 and 768 - 700 = 68. A start beyond the target moves to its
  // edge with no width, a negative width becomes 0, and NaN counts as 0.
  const Case cases[] = {
      {math::RectF(-10.5f, -20.0f, 30.0f, 40.0f), {0, 0, 20, 20}},
      {math::RectF(1000.0f, 700.0f, 100.0f, 100.0f), {1000, 700, 24, 68}},
      {math::RectF(-1e20f, -1e20f, 3e20f, 3e20f), {0, 0, 1024, 768}},
      {math::RectF(5e9f, 5.0f, 10.0f, 10.0f), {1024, 5, 0, 10}},
      {math::RectF(10.0f, 10.0f, -5.0f, 5.0f), {10, 10, 0, 5}},
      {math::RectF(nan, 1.0f, nan, 2.0f), {0, 1, 0, 2}},
  };
  for (const Case& c : cases) {
    ScissorRect out;
    render.MapScissorRect(c.rect, &out);
    EXPECT_EQ(c.expected.x, out.x) << c.rect.x;
    EXPECT_EQ(c.expected.y, out.y) << c.rect.y;
    EXPECT_EQ(c.expected.width, out.width) << c.rect.width;
    EXPECT_EQ(c.expected.height, out.height) << c.rect.height;
  }
  // On a render target its own size bounds the rectangle.
  RecordingTexture target(&render);
  target.CreateRenderTarget(32, 16);
  RenderState onTarget = state;
  onTarget.mTarget = &target;
  render.SetState(&onTarget, true);
  ScissorRect out;
  render.MapScissorRect(math::RectF(20.0f, 10.0f, 100.0f, 100.0f), &out);
  EXPECT_EQ(12, out.width);
  EXPECT_EQ(6, out.height);
}

TEST_F(StateBatch, TargetChangeResendsScissorWithTheNewScale) {
  // With this on, the target change below records the scissor again although enable and rectangle
  // are unchanged; the scale of 0.5 turns 10 10 20 20 into 5 5 10 10.
  render.SetResendScissor(true);
  state.mScissorEnable = true;
  state.mScissorRect = math::RectF(10, 10, 20, 20);
  render.SetState(&state, true);
  render.Draw(PrimitiveTriangleList, 0, 1);
  render.FlushDraw();
  render.Commands().Seek(0, base::SeekBegin);

  RecordingTexture target(&render);
  target.CreateRenderTarget(32, 32);
  RenderState onTarget = state;
  onTarget.mTarget = &target;
  onTarget.mScaleX = onTarget.mScaleY = 0.5f;
  render.SetState(&onTarget, true);
  render.Draw(PrimitiveTriangleList, 3, 1);
  EXPECT_EQ((std::vector<uint32_t>{OpSetTarget, OpSetScissorEnable, OpSetScissorRect, OpDraw}), Flushed());
  render.EndFrame();
  render.Present();
  const std::vector<std::string> calls = Replay();
  EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "SetScissorRect 5 5 10 10"));
  ASSERT_EQ(OE_OK, render.BeginFrame());
}

TEST_F(StateBatch, VertexFormatOnlyWhenTheFormatChanges) {
  VertexBuffer<SVertex2D>* same = nullptr;
  VertexBuffer<SVertexGeom>* other = nullptr;
  ASSERT_EQ(OE_OK, VertexBuffer<SVertex2D>::Create(&render, 16, &same));
  ASSERT_EQ(OE_OK, VertexBuffer<SVertexGeom>::Create(&render, 16, &other));
  // The buffer same has the vertex type of the one already in the state, so it needs no format
  // record; other brings a new type, and its format is recorded before the buffer.
  state.mVertexBuffer = same->GetImpl();
  render.SetState(&state, true);
  render.Draw(PrimitiveTriangleList, 0, 1);
  EXPECT_EQ((std::vector<uint32_t>{OpSetVertexBuffer, OpDraw}), Flushed());
  render.Commands().Seek(0, base::SeekBegin);
  state.mVertexBuffer = other->GetImpl();
  render.SetState(&state, true);
  render.Draw(PrimitiveTriangleList, 0, 1);
  EXPECT_EQ((std::vector<uint32_t>{OpSetVertexFormat, OpSetVertexBuffer, OpDraw}), Flushed());
  const RenderState textured = TexturedState();
  render.SetState(&textured, true); // nothing may name the deleted buffers
  render.EmitState();
  delete same;
  delete other;
}

TEST_F(StateBatch, ChangedShaderVariablesAloneRecordOnlyConstants) {
  render.Draw(PrimitiveTriangleList, 0, 1);
  render.TexturedMultShader()->SetProjection(render.MutableProjection());
  render.Draw(PrimitiveTriangleList, 3, 1);
  // RecordedOpcodes stops at the constants because their size varies, so the second draw is not in
  // the expected list although it was flushed.
  EXPECT_EQ((std::vector<uint32_t>{OpDraw, OpSetShaderConstants}), Flushed());
}

// N quads through the caches become one indexed draw whose primitives are
// exactly the triangles submitted, in order.
TEST_F(StateBatch, BatchedReplayDrawsTheSubmittedTriangles) {
  render.mExpandPrimitives = true;
  // SetUp's state records were rewound away: have them recorded again.
  render.ResetStates();
  render.SetState(&state, true);
  auto* vertices = render.GetVertexCache<SVertex2D>();
  auto* indices = render.GetIndexCache16();
  std::vector<std::vector<SVertex2D>> expected;
  for (int q = 0; q < 50; ++q) {
    SVertex2D* v = nullptr;
    uint16_t* ix = nullptr;
    BufferAllocation<VertexBuffer<SVertex2D>> va;
    BufferAllocation<IndexBuffer<unsigned short>> ia;
    ASSERT_EQ(OE_OK, vertices->Allocate(4, &v, &va));
    ASSERT_EQ(OE_OK, indices->Allocate(6, &ix, &ia));
    for (int k = 0; k < 4; ++k) {
      // Bit 0 of k selects the x side and bit 1 the y side. As q goes into x and the fifth field,
      // quads differ in their bytes and a swapped one fails the comparison.
      v[k] = SVertex2D{float(q * 10 + (k & 1) * 8), float((k >> 1) * 8), 0, 1, 0xFF000000u | uint32_t(q), 0xFF, 0, 0};
    }
    // Indices count from the start of the shared buffer, so each quad adds its own first vertex:
    // with 8 as the first, 0 1 2 0 2 3 becomes 8 9 10 8 10 11.
    const uint16_t base = static_cast<uint16_t>(va.mFirst);
    const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) ix[k] = static_cast<uint16_t>(base + order[k]);
    expected.push_back({v[0], v[1], v[2]});
    expected.push_back({v[0], v[2], v[3]});
    render.SetState(&state, false);
    ASSERT_EQ(OE_OK, render.DrawIndexed(PrimitiveTriangleList, ia.mFirst, 2, va.mFirst, 4));
  }
  ASSERT_EQ(OE_OK, render.EndFrame());
  ASSERT_EQ(OE_OK, render.Present());
  Replay();
  EXPECT_EQ(1u, render.DrawCallCount());
  ASSERT_EQ(expected.size(), render.mPrimitives.size());
  for (size_t p = 0; p < expected.size(); ++p) {
    EXPECT_EQ(0, std::memcmp(expected[p].data(), render.mPrimitives[p].data(), 3 * sizeof(SVertex2D))) << p;
  }
  ASSERT_EQ(OE_OK, render.BeginFrame());
}
