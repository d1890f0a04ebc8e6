// Untransformed vertex buffers and their drawing through the device's
// transforms and light 0.
#include "platform/d3d/device_impl.h"
#include "platform/d3d/gl.h"
#include "platform/win/window.h"

namespace platform::d3d {

namespace {

// Row-vector product: a applied first, then b.
Matrix Multiply(const Matrix& a, const Matrix& b) {
  // A separate result keeps the inputs intact while every cell is summed. Worked case: a moves x
  // by 2 and b scales x by 3, so r.m[3][0] is 2 * 3 = 6 and x = 1 becomes 1 * 3 + 6 = 9, which is
  // moved first and then scaled.
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0F;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  return r;
}

// w decides whether the translation row counts: 1 for a point, 0 for a direction. With an identity
// matrix whose m[3][0] is 5, x = 1 gives 6 as a point and stays 1 as a direction. There is no
// divide by a fourth component, and out must not overlap in, which is still read after out[0] is
// written.
void Transform(const float in[3], float w, const Matrix& m, float out[3]) {
  for (int j = 0; j < 3; ++j) out[j] = in[0] * m.m[0][j] + in[1] * m.m[1][j] + in[2] * m.m[2][j] + w * m.m[3][j];
}

void Uniform(int location, const Colour4& c) { glUniform4f(location, c.r, c.g, c.b, c.a); }

}  // namespace

// The capacity counts vertices, so three of them take 96 bytes at stride 32 or 120 at stride 40.
// Every format other than kFvfVertex gets the 40-byte stride, which is why CreateVertexBuffer
// filters the format first.
VertexBuffer::VertexBuffer(std::uint32_t fvf, std::uint32_t capacity)
    : fvf_(fvf), capacity_(capacity), data_(static_cast<std::size_t>(capacity) * (fvf == kFvfVertex ? 32 : 40), 0) {}

// Hands out the whole storage. Both refusals come before the flag is set, so a failed call leaves
// the lock state as it was.
int VertexBuffer::Lock(void** data, std::uint32_t* sizeBytes) {
  if (data == nullptr) return D3DERR_INVALIDCALL;
  if (locked_) return D3DERR_LOCKED;
  locked_ = true;
  *data = data_.data();
  if (sizeBytes != nullptr) *sizeBytes = static_cast<std::uint32_t>(data_.size());
  return D3D_OK;
}

// Nothing is uploaded here; the draw call sends the vertices, and it refuses a buffer that is
// still locked.
int VertexBuffer::Unlock() {
  if (!locked_) return D3DERR_NOTLOCKED;
  locked_ = false;
  return D3D_OK;
}

std::unique_ptr<VertexBuffer> Device::CreateVertexBuffer(std::uint32_t fvf, std::uint32_t vertexCount) {
  // 65536 vertices is as far as 16-bit indices, 0 to 65535, can reach.
  if ((fvf != kFvfVertex && fvf != kFvfVertex2) || vertexCount == 0 || vertexCount > 65536) return nullptr;
  return std::unique_ptr<VertexBuffer>(new VertexBuffer(fvf, vertexCount));
}

// Indices count from start, not from the beginning of the buffer: with start 10 and count 4, index
// 3 means vertex 13. All arguments are checked before any GL state changes.
int Device::DrawIndexedPrimitiveVB(int primitiveType, const VertexBuffer& buffer, std::uint32_t start,
                                   std::uint32_t count, const std::uint16_t* indices, std::uint32_t indexCount) {
  Impl& d = *impl_;
  if (primitiveType != kTriangleList || buffer.locked_) return D3DERR_INVALIDCALL;
  // An empty draw succeeds even with a null index pointer, so this test comes before the null
  // check.
  if (indexCount == 0) return D3D_OK;
  // Testing start first keeps the subtraction from wrapping, and subtracting avoids an overflow in
  // start + count. With capacity 100 and start 90, a count of 20 exceeds the 10 left and is
  // refused.
  if (indices == nullptr || indexCount % 3 != 0 || start > buffer.capacity_ || count > buffer.capacity_ - start)
    return D3DERR_INVALIDCALL;
  // Only count vertices are uploaded, so a larger index would read beyond the GL buffer.
  for (std::uint32_t i = 0; i < indexCount; ++i)
    if (indices[i] >= count) return D3DERR_INVALIDCALL;
  if (!WindowMakeGLCurrent()) return D3DERR_NODEVICE;
  const GLsizei stride = buffer.fvf_ == kFvfVertex ? 32 : 40;
  d.Flush();
  d.Enter();
  d.ApplyRaster();
  d.ApplyStages(kVertexUntransformed);
  // Enter has already run, so this early exit has to leave in the same way as the normal one.
  if (d.current == nullptr) {
    d.LeaveUnlessInScene();
    return D3DERR_NODEVICE;
  }
  const ProgramUniforms& u = d.current->uniforms;
  const Matrix& world = d.transforms[static_cast<int>(TransformKind::World)];
  const Matrix& view = d.transforms[static_cast<int>(TransformKind::View)];
  const Matrix& projection = d.transforms[static_cast<int>(TransformKind::Projection)];
  const Matrix worldView = Multiply(world, view);
  const Matrix all = Multiply(worldView, projection);
  // Row-vector matrices read as column-major are the column-vector ones GLSL wants.
  glUniformMatrix4fv(u.worldViewProjection, 1, GL_FALSE, &all.m[0][0]);
  glUniformMatrix4fv(u.worldView, 1, GL_FALSE, &worldView.m[0][0]);
  const Viewport& vp = d.viewport;
  // Device coordinates span 2 units across the viewport, so 1 / width is half a pixel: 0.0015625
  // at width 640.
  glUniform2f(u.viewportShift, 1.0F / static_cast<float>(vp.width), 1.0F / static_cast<float>(vp.height));
  const auto& rs = d.renderStates;
  glUniform1i(u.lighting, rs[RS_LIGHTING] != 0 ? 1 : 0);
  glUniform1i(u.normalise, rs[RS_NORMALIZENORMALS] != 0 ? 1 : 0);
  glUniform1i(u.specularOn, rs[RS_SPECULARENABLE] != 0 ? 1 : 0);
  const Light& l = d.light;
  // A light that is off is sent as kind 0; its other values are uploaded regardless.
  glUniform1i(u.lightKind, d.lightOn ? l.type : 0);
  float p[3], dir[3];
  // The light goes through the view matrix only, which puts it in the same space as worldView puts
  // the vertices.
  Transform(l.position, 1.0F, view, p);
  Transform(l.direction, 0.0F, view, dir);
  glUniform3f(u.lightPosition, p[0], p[1], p[2]);
  glUniform3f(u.lightDirection, dir[0], dir[1], dir[2]);
  Uniform(u.lightDiffuse, l.diffuse);
  Uniform(u.lightAmbient, l.ambient);
  Uniform(u.lightSpecular, l.specular);
  glUniform1f(u.lightRange, l.range);
  glUniform3f(u.lightAttenuation, l.attenuation0, l.attenuation1, l.attenuation2);
  Uniform(u.materialDiffuse, d.material.diffuse);
  Uniform(u.materialAmbient, d.material.ambient);
  Uniform(u.materialSpecular, d.material.specular);
  Uniform(u.materialEmissive, d.material.emissive);
  glUniform1f(u.materialPower, d.material.power);
  // The colour is packed as alpha, red, green, blue from the top byte down: 0xFF804000 gives red
  // 128/255, green 64/255, blue 0 and alpha 1.
  const std::uint32_t ambient = rs[RS_AMBIENT];
  glUniform4f(u.ambient, static_cast<float>(ambient >> 16 & 255) / 255.0F,
              static_cast<float>(ambient >> 8 & 255) / 255.0F, static_cast<float>(ambient & 255) / 255.0F,
              static_cast<float>(ambient >> 24) / 255.0F);

  d.BindOwnBuffers();
  // Uploading from start onwards makes the caller's indices valid unchanged. Start 10 at stride 32
  // skips 320 bytes.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * stride,
               buffer.data_.data() + static_cast<std::size_t>(start) * static_cast<std::size_t>(stride),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount) * 2, indices, GL_STREAM_DRAW);
  // With an array buffer bound, GL takes the pointer argument as a byte offset into it.
  auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(kAttrPosition);
  glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, stride, at(0));
  glEnableVertexAttribArray(kAttrDiffuse);  // the normal, in this layout
  glVertexAttribPointer(kAttrDiffuse, 3, GL_FLOAT, GL_FALSE, stride, at(12));
  glDisableVertexAttribArray(kAttrSpecular);
  glEnableVertexAttribArray(kAttrUv0);
  glVertexAttribPointer(kAttrUv0, 2, GL_FLOAT, GL_FALSE, stride, at(24));
  if (buffer.fvf_ == kFvfVertex2) {
    glEnableVertexAttribArray(kAttrUv1);
    glVertexAttribPointer(kAttrUv1, 2, GL_FLOAT, GL_FALSE, stride, at(32));
  } else {
    // Without a second texture coordinate set the attribute reads a constant, so it must not keep
    // an array from an earlier layout.
    glDisableVertexAttribArray(kAttrUv1);
    glVertexAttrib2f(kAttrUv1, 0.0F, 0.0F);
  }
  d.attributeFvf = 0;  // the screen-space draws set theirs again
  // These vertices are placed by the viewport and its depth range.
  // and are clipped at the near and far planes, unlike screen-space ones.
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glDepthRange(vp.minZ, vp.maxZ);
  glDisable(GL_DEPTH_CLAMP);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
  ++DrawCallCount();
  // Restores depth clamping, the full-size viewport and the 0 to 1 depth range, so that this
  // draw's placement does not carry over to later ones.
  glEnable(GL_DEPTH_CLAMP);
  glViewport(0, 0, d.width, d.height);
  glDepthRange(0.0, 1.0);
  d.LeaveUnlessInScene();
  return D3D_OK;
}

}  // namespace platform::d3d
