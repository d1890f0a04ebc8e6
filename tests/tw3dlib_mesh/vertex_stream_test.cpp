// The streaming vertex buffer's locks: size limits, filling front to back,
// starting again at the front when a request would pass the end, and the
// texture offset applied at draw time. No device: draws only advance.
#include <gtest/gtest.h>

#include "tw3dlib/mesh/vertex_stream.h"

namespace {

TEST(VertexStream, LocksFillFrontToBack) {
  ASSERT_EQ(TW3DVertexStream::Open(), 1);
  EXPECT_EQ(TW3DVertexStream::Open(), 0) << "made once";
  EXPECT_EQ(TW3DVertexStream::LockA(2049), nullptr);
  EXPECT_EQ(TW3DVertexStream::LockA(-1), nullptr);

  float* first = TW3DVertexStream::LockA(2048);
  ASSERT_NE(first, nullptr);
  TW3DVertexStream::DrawA(2000, nullptr, 0);
  float* second = TW3DVertexStream::LockA(2000);
  EXPECT_EQ(second, first + 2000 * 8);
  TW3DVertexStream::SetTextureOffset(0.5F, 0.25F, 1);
  second[6] = 1.0F;
  second[7] = 2.0F;
  TW3DVertexStream::DrawA(2000, nullptr, 0);
  EXPECT_EQ(second[6], 1.5F);
  EXPECT_EQ(second[7], 2.25F);
  TW3DVertexStream::SetTextureOffset(0, 0, 0);
  EXPECT_EQ(TW3DVertexStream::FillA(), 4000);

  // 100 more at 4000 would pass the end: the buffer starts again.
  EXPECT_EQ(TW3DVertexStream::LockA(100), first);
  TW3DVertexStream::DrawA(100, nullptr, 0);
  EXPECT_EQ(TW3DVertexStream::FillA(), 100);
  // Filling the buffer exactly to its end does not start again.
  ASSERT_NE(TW3DVertexStream::LockA(2048), nullptr);
  TW3DVertexStream::DrawA(2048, nullptr, 0);
  EXPECT_EQ(TW3DVertexStream::LockA(1948), first + 2148 * 8);
  TW3DVertexStream::DrawA(1948, nullptr, 0);
  EXPECT_EQ(TW3DVertexStream::FillA(), 4096);
  TW3DVertexStream::Close();
  EXPECT_EQ(TW3DVertexStream::LockA(1), nullptr);
}

}  // namespace
