/*
 * Hands out stretches of one shared vertex buffer and draws them. LockDynamicVB reserves slots and
 * returns a pointer for the caller to fill; DrawDynamicVB then unlocks the buffer and issues the
 * last stretch. Both work on one Ring, so each draw needs a lock before it.
 */
#include "tw3dlib/render/dynamic_vb.h"

#include <memory>

#include "platform/d3d/d3d.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_triangles.h"

namespace d3d = platform::d3d;

namespace {

struct Ring {
  std::unique_ptr<d3d::VertexBuffer> buffer;
  d3d::Vertex* data = nullptr;  // while locked
  std::int32_t next = 0;        // first free slot
  std::int32_t lockedAt = -1;   // start of the last lock
};

Ring& R() {
  static Ring ring;
  return ring;
}

}  // namespace

namespace TW3DRender {

d3d::Vertex* LockDynamicVB(std::int32_t count) {
  if (count < 0 || count > kDynamicVBMaxLock) return nullptr;
  Ring& r = R();
  if (r.buffer == nullptr) {
    r.buffer = d3d::Device::CreateVertexBuffer(d3d::kFvfVertex, kDynamicVBSize);
    // A failed creation leaves the buffer null, so the next lock tries again.
    if (r.buffer == nullptr) return nullptr;
  }
  // A second lock without a draw between keeps the buffer locked and reserves the slots after the
  // first; the draw then covers only the later stretch.
  if (r.data == nullptr) {
    void* data = nullptr;
    std::uint32_t size = 0;
    if (r.buffer->Lock(&data, &size) != d3d::D3D_OK || data == nullptr) return nullptr;
    r.data = static_cast<d3d::Vertex*>(data);
  }
  // A stretch is never split: with next at 3000, a count of 1500 would reach 4500, so it starts at
  // 0. Ending exactly at 4096 still fits.
  if (r.next + count > kDynamicVBSize) r.next = 0;
  r.lockedAt = r.next;
  r.next += count;
  return r.data + r.lockedAt;
}

int DrawDynamicVB(std::int32_t count, const std::uint16_t* indices, std::int32_t indexCount) {
  Ring& r = R();
  if (r.data == nullptr || r.lockedAt < 0 || count < 0 || r.lockedAt + count > kDynamicVBSize)
    return d3d::D3DERR_INVALIDCALL;
  // The offset is written into the vertices themselves, so it must happen before the unlock, while
  // data is still valid.
  if (TextureOffsetOn()) {
    float du = 0.0f, dv = 0.0f;
    TextureOffset(&du, &dv);
    for (std::int32_t i = 0; i < count; ++i) {
      r.data[r.lockedAt + i].u += du;
      r.data[r.lockedAt + i].v += dv;
    }
  }
  r.buffer->Unlock();
  r.data = nullptr;
  const std::int32_t start = r.lockedAt;
  r.lockedAt = -1;
  d3d::Device* device = Device();
  // Checked only after the unlock, so an empty draw still ends the lock and counts as success.
  if (device == nullptr || count == 0 || indexCount <= 0) return d3d::D3D_OK;
  return device->DrawIndexedPrimitiveVB(d3d::kTriangleList, *r.buffer, static_cast<std::uint32_t>(start),
                                        static_cast<std::uint32_t>(count), indices,
                                        static_cast<std::uint32_t>(indexCount));
}

}  // namespace TW3DRender
