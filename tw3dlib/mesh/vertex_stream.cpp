// The streaming vertex buffers.
#include "tw3dlib/mesh/vertex_stream.h"

#include <memory>

#include "platform/d3d/d3d.h"
#include "tw3dlib/render/render_states.h"

namespace {

// Streams vertices through two buffers that share the same Lock and Draw logic and differ in
// vertex size. Open must succeed first; then each batch is a Lock, the caller's writes through the
// returned pointer, and a Draw with the same count. Draw adds the texture offset, unlocks, submits
// and moves fill past the batch, which is where the next Lock starts. All state, the offset
// included, lives in the single StreamState behind S.
struct Stream {
  std::unique_ptr<platform::d3d::VertexBuffer> buffer;
  int fill = 0;
  int discardNext = 1;
  int floats = 8;  // per vertex
  float* locked = nullptr;
};

struct StreamState {
  bool created = false;
  Stream a, b;
  float du = 0, dv = 0;
  int offsetOn = 0;
};

StreamState& S() {
  static StreamState state;
  return state;
}

float* Lock(Stream& s, int count) {
  if (!S().created || count < 0 || count > TW3DVertexStream::kMaxLock) return nullptr;
  // Restarts when the batch would pass the end: at fill 3000, 1096 vertices still fit exactly and
  // 1097 do not.
  if (s.fill + count >= TW3DVertexStream::kCapacity + 1) {
    s.fill = 0;
    s.discardNext = 1;
  }
  void* data = nullptr;
  if (s.buffer->Lock(&data, nullptr) != platform::d3d::D3D_OK) return nullptr;
  s.discardNext = 0;
  s.locked = static_cast<float*>(data);
  // The lock yields the start of the buffer, so the used part is skipped: at fill 100, buffer A
  // returns float 800.
  return s.locked + static_cast<std::size_t>(s.fill) * static_cast<std::size_t>(s.floats);
}

void Draw(Stream& s, int count, const std::uint16_t* indices, int indexCount) {
  if (!S().created || count < 0 || s.fill + count > TW3DVertexStream::kCapacity) return;
  // Must happen before Unlock, while the memory can still be written. Floats 6 and 7 are the first
  // texture pair; B's second pair stays as written.
  if (S().offsetOn != 0 && s.locked != nullptr)
    for (int i = 0; i < count; ++i) {
      float* v = s.locked + static_cast<std::size_t>(s.fill + i) * static_cast<std::size_t>(s.floats);
      v[6] += S().du;
      v[7] += S().dv;
    }
  s.locked = nullptr;
  if (s.buffer->Unlock() != platform::d3d::D3D_OK) return;
  platform::d3d::Device* device = TW3DRender::Device();
  if (device != nullptr && count > 0)
    device->DrawIndexedPrimitiveVB(platform::d3d::kTriangleList, *s.buffer, static_cast<std::uint32_t>(s.fill),
                                   static_cast<std::uint32_t>(count), indices,
                                   static_cast<std::uint32_t>(indexCount < 0 ? 0 : indexCount));
  // Advances even without a device, so the batch still uses up its room.
  s.fill += count;
}

}  // namespace

int TW3DVertexStream::Open() {
  StreamState& s = S();
  if (s.created) return 0;
  s.a.buffer = platform::d3d::Device::CreateVertexBuffer(platform::d3d::kFvfVertex, kCapacity);
  s.b.buffer = platform::d3d::Device::CreateVertexBuffer(platform::d3d::kFvfVertex2, kCapacity);
  if (s.a.buffer == nullptr || s.b.buffer == nullptr) {
    s.a.buffer.reset();
    s.b.buffer.reset();
    return 0;
  }
  // Must match the vertex formats above: 3 position, 3 normal and 2 texture floats, with 2 more in
  // B.
  s.a.floats = 8;
  s.b.floats = 10;
  for (Stream* stream : {&s.a, &s.b}) {
    stream->fill = 0;
    stream->discardNext = 1;
    stream->locked = nullptr;
  }
  s.created = true;
  return 1;
}

void TW3DVertexStream::Close() {
  StreamState& s = S();
  s.a.buffer.reset();
  s.b.buffer.reset();
  s.created = false;
}

bool TW3DVertexStream::IsOpen() { return S().created; }
float* TW3DVertexStream::LockA(int count) { return Lock(S().a, count); }
void TW3DVertexStream::DrawA(int count, const std::uint16_t* indices, int indexCount) {
  Draw(S().a, count, indices, indexCount);
}
float* TW3DVertexStream::LockB(int count) { return Lock(S().b, count); }
void TW3DVertexStream::DrawB(int count, const std::uint16_t* indices, int indexCount) {
  Draw(S().b, count, indices, indexCount);
}
void TW3DVertexStream::SetTextureOffset(float du, float dv, int on) {
  S().du = du;
  S().dv = dv;
  S().offsetOn = on;
}
int TW3DVertexStream::FillA() { return S().a.fill; }
