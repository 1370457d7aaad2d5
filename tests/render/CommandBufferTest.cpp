/*
 * Drives the recording side of the renderer against a device that notes its calls. Frame, state
 * and draw methods append records to one command buffer; Execute replays them from the start and
 * rewinds, also when a call fails. Recorded opcodes therefore have to be read before the replay.
 * The tests cover buffer growth, the order and size of records, and what is left after a device
 * that is not ready, a failed call or a damaged record.
 */
#include "RenderFixture.h"

#include <cmath>

using namespace render;
using render_test::RenderFixture;

TEST(CommandBufferGrowth, FirstRecordThenHalfSteps) {
  CommandBuffer buffer;
  const uint32_t op = OpBeginScene;
  // Size() is the capacity, not the amount written. An empty buffer cannot grow by half, so the
  // first four bytes give 4 + 1024 = 1028.
  buffer.Put(op);
  EXPECT_EQ(1028u, buffer.Size());
  std::vector<unsigned char> fill(1028 - 4, 0);
  buffer.Write(fill.data(), static_cast<uint32_t>(fill.size()));
  EXPECT_EQ(1028u, buffer.Size());
  const uint8_t one = 1;
  // The buffer is exactly full, which did not make it grow; one more byte does, to 1028 * 3 / 2 =
  // 1542.
  buffer.Put(one);
  EXPECT_EQ(1542u, buffer.Size());
  // A need beyond half again grows to the need plus 1024.
  std::vector<unsigned char> big(5000, 0);
  // The need is 1029 + 5000 = 6029, while half again of 1542 is just 2313, so the capacity becomes
  // 7053.
  buffer.Write(big.data(), static_cast<uint32_t>(big.size()));
  EXPECT_EQ(1029u + 5000u + 1024u, buffer.Size());
}

using RenderCore = RenderFixture;

TEST_F(RenderCore, EmptyFrameReplaysSceneAndPresentInOrder) {
  ASSERT_EQ(OE_OK, render.BeginFrame());
  ASSERT_EQ(OE_OK, render.EndFrame());
  ASSERT_EQ(OE_OK, render.Present());
  EXPECT_EQ((std::vector<uint32_t>{OpBeginScene, OpEndScene, OpPresent}), RecordedOpcodes());
  EXPECT_EQ((std::vector<std::string>{"BeginScene", "EndScene", "Present"}), Replay());
  EXPECT_EQ(0u, render.Commands().Position());
  // The replay wrote the End record and came back to the start.
  uint32_t last;
  // Three four-byte records come first, which puts End at byte 12.
  std::memcpy(&last, render.Commands().Data() + 12, 4);
  EXPECT_EQ(uint32_t{OpEnd}, last);
}

TEST_F(RenderCore, ClearOnNewTargetSwitchesFirstAndNextDrawSendsTheRest) {
  RecordingTexture target(&render);
  ASSERT_EQ(OE_OK, target.CreateRenderTarget(64, 64));
  RenderState s = TexturedState();
  s.mTarget = &target;
  ASSERT_EQ(OE_OK, render.BeginFrame());
  render.SetTargetState(&s);
  const Color red(1, 0, 0, 1);
  // The clear has to hit the new target, so it records the target switch ahead of itself and
  // leaves the rest of the state to the draw.
  ASSERT_EQ(OE_OK, render.Clear(ClearTarget, &red, 1.0f, 0));
  render.SetState(&s, false);
  ASSERT_EQ(OE_OK, render.Draw(PrimitiveTriangleList, 0, 1));
  ASSERT_EQ(OE_OK, render.EndFrame());
  const std::vector<uint32_t> ops = RecordedOpcodes();
  ASSERT_GE(ops.size(), 4u);
  EXPECT_EQ(uint32_t{OpSetTarget}, ops[1]);
  EXPECT_EQ(uint32_t{OpClear}, ops[2]);
  // The target is not recorded again; shader, buffers and blend follow.
  EXPECT_EQ(uint32_t{OpSetShader}, ops[3]);
  const std::vector<std::string> calls = Replay();
  EXPECT_EQ("SetTarget ptr", calls[1]);
  // Depth is noted as the bits of its float: 1065353216 is 0x3F800000, or 1.0f.
  EXPECT_EQ("Clear 1 0xffff0000 1065353216 0", calls[2]);
}

TEST_F(RenderCore, DeviceNotReadyDiscardsTheRecording) {
  ASSERT_EQ(OE_OK, render.BeginFrame());
  ASSERT_EQ(OE_OK, render.EndFrame());
  render.mDeviceReady = false;
  EXPECT_FALSE(render.IsDeviceReady());
  EXPECT_EQ(0u, render.Commands().Position());
  EXPECT_TRUE(Replay().empty());
}

TEST_F(RenderCore, SetDepthRecordLengths) {
  const struct {
    bool test;
    bool write;
    size_t bytes;
  } cases[] = {{true, true, 6}, {false, true, 5}, {true, false, 6}};
  // Emitting the full state once leaves depth as the sole difference in the cases below. A record
  // is a four-byte opcode, a test byte and, with the test on, a write byte: 6, 5 and 6 bytes.
  RenderState s = TexturedState();
  render.SetState(&s, true);
  ASSERT_EQ(OE_OK, render.EmitState());
  for (const auto& c : cases) {
    render.Commands().Seek(0, base::SeekBegin);
    s.mDepthTest = c.test;
    s.mDepthWrite = c.write;
    render.SetState(&s, true);
    ASSERT_EQ(OE_OK, render.EmitState());
    const std::vector<unsigned char> bytes = Recorded();
    ASSERT_EQ(c.bytes, bytes.size()) << c.test << c.write;
    EXPECT_EQ(uint32_t{OpSetDepth}, bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24);
  }
}

TEST_F(RenderCore, OrthoProjectionMapsCornersAndCentre) {
  math::Matrix4 m;
  ASSERT_EQ(OE_OK, render.SetOrthoProjection(1024, 768, false, &m));
  const struct {
    float x, y, ex, ey;
  } cases[] = {{0, 0, -1, 1}, {1024, 768, 1, -1}, {512, 384, 0, 0}};
  // Screen y runs down and clip y runs up, so the top left corner goes to (-1, 1). For x = 512 the
  // result is 2 * 512 / 1024 - 1 = 0.
  for (const auto& c : cases) {
    math::Point3 p(c.x, c.y, 0);
    m.TransformPoint(p);
    EXPECT_NEAR(c.ex, p.x, 1e-6);
    EXPECT_NEAR(c.ey, p.y, 1e-6);
  }
  // InitRender with the orthographic flag gave the screen this projection.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], render.Projection()[i]);
}

TEST_F(RenderCore, FailedReplayLeavesNoStaleRecordsForTheNextFrame) {
  ASSERT_EQ(OE_OK, render.BeginFrame());
  const Color black(0, 0, 0, 1);
  render.Clear(ClearTarget, &black, 1.0f, 0);
  ASSERT_EQ(OE_OK, render.EndFrame());
  ASSERT_EQ(OE_OK, render.Present());
  // BeginScene is the first call of this replay and passes. A buffer that was not rewound after
  // the failure would show the old Clear again in the empty frame below.
  render.mFailAtCall = render.mCallNumber + 2; // the Clear
  EXPECT_EQ(OE_FAIL, render.Execute());
  EXPECT_EQ(0u, render.Commands().Position());

  ASSERT_EQ(OE_OK, render.BeginFrame());
  ASSERT_EQ(OE_OK, render.EndFrame());
  ASSERT_EQ(OE_OK, render.Present());
  EXPECT_EQ((std::vector<std::string>{"BeginScene", "EndScene", "Present"}), Replay());
}

TEST_F(RenderCore, UnknownOpcodesAreSkipped) {
  // Neither unknown record has operands here, so stepping over the opcode word alone brings the
  // replay to the next record.
  const uint32_t records[] = {OpBeginScene, OpUnused, 99, OpEndScene};
  render.Commands().Write(records, sizeof(records));
  EXPECT_EQ((std::vector<std::string>{"BeginScene", "EndScene"}), Replay());
}

TEST_F(RenderCore, RenderTargetGetsItsOwnProjection) {
  RenderTarget* target = nullptr;
  ASSERT_EQ(OE_OK, render.CreateRenderTarget(256, 128, &target, true));
  ASSERT_NE(nullptr, target);
  EXPECT_EQ(256, target->Width());
  EXPECT_FLOAT_EQ(2.0f / 256, target->Projection()[0]);
  EXPECT_FLOAT_EQ(-2.0f / 128, target->Projection()[5]);
  EXPECT_EQ(1u, render.Textures().size());
  // Deleting the target also takes its texture off the renderer's list, and the failed creation
  // below must leave nothing there either.
  delete target;
  EXPECT_TRUE(render.Textures().empty());
  EXPECT_EQ(OE_FAIL, render.CreateRenderTarget(0, 0, &target, false));
  EXPECT_TRUE(render.Textures().empty());
}

TEST_F(RenderCore, TruncatedRecordFailsTheReplayAndRewinds) {
  // The indexed draw breaks off after two operand words. It has to fail before it reaches the
  // device, which leaves BeginScene as the single call.
  const uint32_t records[] = {OpBeginScene, OpDrawIndexed, 3, 2};
  render.Commands().Write(records, sizeof(records));
  render.ClearCalls();
  EXPECT_EQ(OE_FAIL, render.Execute());
  EXPECT_EQ(0u, render.Commands().Position());
  EXPECT_EQ((std::vector<std::string>{"BeginScene"}), render.CallText());
}

namespace {

// Fails the index caches' buffers, after the shaders and vertex caches exist.
class FailingIndexRender : public RecordingRender {
 public:
  OEResultEnum CreateIndexBuffer(uint32_t, uint32_t, bool, IndexBufferImpl** out) override {
    *out = nullptr;
    return OE_FAIL;
  }
};

} // namespace

TEST(RenderInit, FailingStepIsReturnedAndEarlierObjectsAreFreed) {
  FailingIndexRender render;
  RenderInitParam param;
  param.mWidth = 16;
  param.mHeight = 16;
  EXPECT_EQ(OE_FAIL, render.InitRender(nullptr, param));
  EXPECT_NE(nullptr, render.GeomShader());
  EXPECT_NE(nullptr, render.GetVertexCache<SVertex2D>());
  EXPECT_EQ(nullptr, render.GetIndexCache16());
  // The destructor frees what was made (the leak checker watches).
}
