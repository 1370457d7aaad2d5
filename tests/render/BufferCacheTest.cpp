/*
 * Checks how vertex formats are described and how vertices and indices are handed out from shared
 * buffers. BeginFrame opens the caches, Allocate returns a write pointer with the buffer and first
 * element, and EndFrame unlocks what was filled. Requests go to one primary buffer while it has
 * room and to smaller chunks after that. The last test works on a single index buffer with no
 * cache around it.
 */
#include "RenderFixture.h"

using namespace render;
using render_test::RenderFixture;

TEST(VertexFormats, IdsStridesAndFvfCodes) {
  const struct {
    const VertexFormat& format;
    uint32_t id, stride, fvf, capacity, chunk;
    size_t texCoords;
  } cases[] = {{SVertex2D::Format(), 0, 32, 0x41C2, 40960, 10240, 1},
               {SVertexGeom::Format(), 1, 16, 0x42, 5120, 1024, 0},
               {SVertexRT::Format(), 2, 24, 0x4102, 0, 0, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.id, c.format.mId);
    EXPECT_EQ(c.stride, c.format.mStride);
    EXPECT_EQ(c.fvf, c.format.mFvf) << c.id;
    EXPECT_EQ(c.capacity, c.format.mVertexCapacity);
    EXPECT_EQ(c.chunk, c.format.mChunkCapacity);
    EXPECT_EQ(c.texCoords, c.format.mTexCoords.size());
    EXPECT_EQ("pos", c.format.mPosition.mName);
    ASSERT_NE(nullptr, VertexFormatRegistry::Instance().Get(c.id));
    EXPECT_EQ(c.fvf, VertexFormatRegistry::Instance().Get(c.id)->mFvf);
  }
  // Four position floats and two 32-bit colours fill 24 bytes, so the texture pair starts at 24
  // and ends at the stride of 32.
  EXPECT_EQ(24u, SVertex2D::Format().mTexCoords[0].second);
  EXPECT_EQ(4u, SVertex2D::Format().mElements.size());
}

TEST(VertexFormats, TexCoordBitsByComponentCount) {
  const VertexFormat f = VertexFormat::Build(0, 0, 40,
                                             {{"p", 3, 12, 0, VertexElementKind::Position},
                                              {"n", 3, 12, 12, VertexElementKind::Normal},
                                              {"t0", 1, 4, 24, VertexElementKind::TexCoord},
                                              {"t1", 3, 12, 28, VertexElementKind::TexCoord}});
  // The two-bit size codes start at bit 16 and are not the component count: one component is 3,
  // three components are 1. So t0 gives 3 << 16, t1 gives 1 << 18, and the number of sets, 2, goes
  // in at bit 8.
  EXPECT_EQ(0x002u | 0x010u | (3u << 16) | (1u << 18) | (2u << 8), f.mFvf);
}

using BufferCache = RenderFixture;

TEST_F(BufferCache, ConsecutiveAllocationsShareTheLockedPrimary) {
  auto* cache = render.GetVertexCache<SVertex2D>();
  SVertex2D* data = nullptr;
  BufferAllocation<VertexBuffer<SVertex2D>> a, b;
  EXPECT_EQ(OE_FAIL, cache->Allocate(4, &data, &a)) << "not begun";
  ASSERT_EQ(OE_OK, render.BeginFrame());
  ASSERT_EQ(OE_OK, cache->Allocate(4, &data, &a));
  ASSERT_EQ(OE_OK, cache->Allocate(4, &data, &b));
  EXPECT_EQ(0u, a.mFirst);
  EXPECT_EQ(4u, b.mFirst);
  EXPECT_EQ(cache->Primary(), b.mBuffer);
  EXPECT_TRUE(cache->Primary()->GetImpl()->IsLocked());
  ASSERT_EQ(OE_OK, render.EndFrame());
  EXPECT_FALSE(cache->Primary()->GetImpl()->IsLocked());
  // The next frame refills from element 0.
  ASSERT_EQ(OE_OK, render.BeginFrame());
  ASSERT_EQ(OE_OK, cache->Allocate(4, &data, &a));
  EXPECT_EQ(0u, a.mFirst);
  ASSERT_EQ(OE_OK, render.EndFrame());
}

TEST_F(BufferCache, FullPrimaryOverflowsIntoChunks) {
  auto* cache = render.GetVertexCache<SVertex2D>();
  SVertex2D* data = nullptr;
  BufferAllocation<VertexBuffer<SVertex2D>> a;
  ASSERT_EQ(OE_OK, render.BeginFrame());
  // Takes all but two of the 40960 vertices. The next request for four is not split across
  // buffers; it opens a chunk.
  ASSERT_EQ(OE_OK, cache->Allocate(40958, &data, &a));
  ASSERT_EQ(OE_OK, cache->Allocate(4, &data, &a));
  ASSERT_EQ(1u, cache->Chunks().size());
  EXPECT_EQ(cache->Chunks()[0], a.mBuffer);
  EXPECT_EQ(0u, a.mFirst);
  EXPECT_EQ(10240u, cache->Chunks()[0]->GetImpl()->Capacity());
  // The two vertices left in the primary still serve a small request.
  ASSERT_EQ(OE_OK, cache->Allocate(2, &data, &a));
  EXPECT_EQ(cache->Primary(), a.mBuffer);
  EXPECT_EQ(40958u, a.mFirst);
  // The primary is full now and the chunk already holds four vertices, hence first element 4.
  ASSERT_EQ(OE_OK, cache->Allocate(4, &data, &a));
  EXPECT_EQ(4u, a.mFirst);
  ASSERT_EQ(OE_OK, render.EndFrame());
  EXPECT_FALSE(cache->Chunks()[0]->GetImpl()->IsLocked());
}

TEST_F(BufferCache, RequestLargerThanAChunkNeedsRoomInTheBuffersThatExist) {
  auto* cache = render.GetVertexCache<SVertex2D>();
  SVertex2D* data = nullptr;
  BufferAllocation<VertexBuffer<SVertex2D>> a;
  ASSERT_EQ(OE_OK, render.BeginFrame());
  // 10241 is one more than a chunk holds, so the primary has to serve it. Three requests use 30723
  // of 40960 and leave 10237, four short for the next one.
  EXPECT_EQ(OE_OK, cache->Allocate(10241, &data, &a));
  EXPECT_EQ(OE_OK, cache->Allocate(10241, &data, &a));
  EXPECT_EQ(OE_OK, cache->Allocate(10241, &data, &a));
  EXPECT_EQ(OE_FAIL, cache->Allocate(10241, &data, &a));
  EXPECT_TRUE(cache->Chunks().empty());
  ASSERT_EQ(OE_OK, render.EndFrame());
}

TEST_F(BufferCache, BeginEndProtocol) {
  auto* cache = render.GetIndexCache32();
  EXPECT_EQ(OE_FAIL, cache->End()) << "end without begin";
  ASSERT_EQ(OE_OK, cache->Begin());
  EXPECT_EQ(OE_FAIL, cache->Begin());
  EXPECT_TRUE(cache->IsBegun());
  EXPECT_EQ(OE_OK, cache->End()) << "nothing allocated, nothing to unlock";
  EXPECT_EQ(61440u, cache->Primary()->GetImpl()->Capacity());
  EXPECT_EQ(4u, cache->Primary()->GetImpl()->ElementSize());
  EXPECT_EQ(10240u, render.GetIndexCache16()->Primary()->GetImpl()->Capacity());
  EXPECT_EQ(nullptr, render.GetVertexCache<SVertexRT>()) << "a format without capacities has no cache";
}

TEST(BufferAllocate, GrantsWhatIsLeftAndNothingWhenFull) {
  RecordingRender render;
  RecordingIndexBuffer buffer(&render);
  ASSERT_EQ(OE_OK, buffer.Create(2, 10, true));
  void* data = nullptr;
  uint32_t granted = 0;
  EXPECT_EQ(OE_FAIL, buffer.Allocate(1, &data, &granted)) << "unlocked";
  ASSERT_EQ(OE_OK, buffer.Lock());
  ASSERT_EQ(OE_OK, buffer.Allocate(8, &data, &granted));
  EXPECT_EQ(8u, granted);
  // The request is cut to what is left, 10 - 8 = 2. The huge count also tests the arithmetic: 8 +
  // 0xFFFFFFFF wraps to 7 in 32 bits and would look as if it fitted.
  ASSERT_EQ(OE_OK, buffer.Allocate(0xFFFFFFFFu, &data, &granted));
  EXPECT_EQ(2u, granted);
  EXPECT_EQ(static_cast<unsigned char*>(buffer.Data()) + 16, data);
  // A full buffer still reports OE_OK, so a caller has to look at the granted count or the
  // pointer, not just at the result.
  ASSERT_EQ(OE_OK, buffer.Allocate(1, &data, &granted));
  EXPECT_EQ(0u, granted);
  EXPECT_EQ(nullptr, data);
}
