// The device: states, scenes, clear, drawing and the buffers behind them.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/d3d/device_impl.h"
#include "platform/d3d/draw_observer.h"
#include "platform/d3d/gl.h"
#include "platform/d3d/states.h"
#include "platform/win/window.h"

namespace platform::d3d {

namespace {

// BLEND_ONE has no case of its own and takes the default. Values 12 and 13, which ValueAllowed
// lets through, land there too, but ApplyRasterStates replaces both factors when the source state
// holds one of them.
GLenum GlBlend(std::uint32_t b) {
  switch (b) {
    case BLEND_ZERO:
      return GL_ZERO;
    case BLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case BLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    default:
      return GL_ONE;
  }
}

GLenum GlCompare(std::uint32_t f) {
  switch (f) {
    case CMP_NEVER:
      return GL_NEVER;
    case CMP_LESS:
      return GL_LESS;
    case CMP_EQUAL:
      return GL_EQUAL;
    case CMP_LESSEQUAL:
      return GL_LEQUAL;
    case CMP_GREATER:
      return GL_GREATER;
    case CMP_NOTEQUAL:
      return GL_NOTEQUAL;
    case CMP_GREATEREQUAL:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

// SetTextureStageState does not check the range of addressing values, so the default also catches
// unknown ones and repeats the texture.
GLint GlAddress(std::uint32_t a) {
  switch (a) {
    case TADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case TADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    default:
      return GL_REPEAT;
  }
}

// Values the device refuses for the states it maps to GL.
bool ValueAllowed(int state, std::uint32_t v) {
  switch (state) {
    case RS_SRCBLEND:
    case RS_DESTBLEND:
      return v >= 1 && v <= 13;
    case RS_ZFUNC:
    case RS_ALPHAFUNC:
      return v >= 1 && v <= 8;
    case RS_CULLMODE:
    case RS_FILLMODE:
      return v >= 1 && v <= 3;
    case RS_ALPHAREF:
      return v <= 255;
    default:
      return true;
  }
}

// Stage operations the fragment program carries out.
bool OpSupported(std::uint32_t op) { return op >= TOP_DISABLE && op <= 16; }
// Buffers GL keeps mapped while it draws from them: GL 4.4, or the
// extension before it.
bool GLHasBufferStorage() {
  // Asks the current context, so one must be current. Version 4.4 or 5.0 answers at once; 4.3 goes
  // on to search the extension list.
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  if (major > 4 || (major == 4 && minor >= 4)) return true;
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (name != nullptr && std::strcmp(name, "GL_ARB_buffer_storage") == 0) return true;
  }
  return false;
}

// The low four bits name the source and must be 0..4; 0x10 and 0x20 are modifier flags. So 0x12
// passes, 5 fails on the source and 0x42 on the stray bit.
bool ArgSupported(std::uint32_t a) { return (a & 15) <= TA_SPECULAR && (a & ~0x3Fu) == 0; }

}  // namespace

Device::Device(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Alpha masks are not compared. Create relies on the answer: after it, the bit count alone tells
// the 32-bit layout from 565.
bool TargetFormatAccepted(const ddraw::PixelFormat& f) {
  const ddraw::PixelFormat f565 = ddraw::Format565(), f32 = ddraw::Format32();
  auto same = [&f](const ddraw::PixelFormat& g) {
    return f.bits == g.bits && f.redMask == g.redMask && f.greenMask == g.greenMask && f.blueMask == g.blueMask;
  };
  return same(f565) || same(f32);
}

// Makes the GL objects, then the default states, then one program as a trial, and becomes the
// surface's observer only when nothing can fail any more.
std::unique_ptr<Device> Device::Create(ddraw::Surface* target, int* result) {
  int ignored = 0;
  if (result == nullptr) result = &ignored;
  if (target == nullptr || !TargetFormatAccepted(target->Format())) {
    *result = D3DERR_INVALIDCALL;
    return nullptr;
  }
  if (!WindowMakeGLCurrent()) {
    *result = D3DERR_NODEVICE;
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  Impl& d = *impl;
  d.target = target;
  d.width = target->Width();
  d.height = target->Height();
  d.wide = target->Format().bits == 32;
  // A colour buffer of the target's own precision (565, or 8 bits a channel)
  // makes reads of the back surface exact; the 16-bit depth buffer reads
  // back as the values the engine compares against. Neither has alpha: a
  // destination alpha reads as 1 at both depths.
  glGenTextures(1, &d.colourTex);
  glBindTexture(GL_TEXTURE_2D, d.colourTex);
  if (d.wide)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, d.width, d.height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, d.width, d.height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
  // GL's default minifying filter wants mipmaps, and this texture has a single level; without a
  // plain filter it would count as incomplete when sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenTextures(1, &d.depthTex);
  glBindTexture(GL_TEXTURE_2D, d.depthTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, d.width, d.height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &d.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d.colourTex, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.depthTex, 0);
  // Only noted here: the return waits until the Device exists, so that its destructor deletes what
  // was made.
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGenVertexArrays(1, &d.vao);
  glGenBuffers(1, &d.vbo);
  glGenBuffers(1, &d.ibo);
  glGenSamplers(kTexturedStages, d.samplers.data());
  d.persistentStores = GLHasBufferStorage();
  std::unique_ptr<Device> device(new Device(std::move(impl)));
  for (int s = 0; s < kRenderStateCount; ++s) d.renderStates[s] = RenderStateDefault(s, true);
  for (int st = 0; st < kStageCount; ++st)
    for (int t = 0; t < kStageStateCount; ++t) d.stageStates[st][t] = StageStateDefault(st, t);
  // Building the program for the default states shows at once whether the shaders work here. The
  // early return destroys device, which cleans up.
  if (!complete || d.ProgramFor(d.KeyOfStates(kVertexPretransformed)) == nullptr) {
    *result = D3DERR_NODEVICE;
    return nullptr;
  }
  d.caps.devCaps = 0;             // no transform and lighting, no non-local video memory
  d.caps.textureOpCaps = 0xFFFF;  // operations 1..16
  d.caps.maxTextureWidth = d.caps.maxTextureHeight = 2048;
  d.caps.maxSimultaneousTextures = kTexturedStages;
  d.caps.deviceKind = 1;
  d.viewport = Viewport{0, 0, d.width, d.height, 0.0F, 1.0F};
  for (Matrix& m : d.transforms)
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0F;
  // What the surface held before the device came is the picture so far.
  d.writtenSinceUpload = true;
  target->SetObserver(&d);
  *result = D3D_OK;
  return device;
}

Device::~Device() {
  // Textures may outlive the device, so they lose their back pointer, and the surface lets go of
  // its observer. Both steps stand before the context check, so they happen even when GL is gone;
  // the deletions need a context and are passed over without one.
  Impl& d = *impl_;
  for (Texture* t : d.liveTextures) t->device_ = nullptr;
  if (d.target != nullptr) d.target->RemoveObserver(&d);
  if (!WindowMakeGLCurrent()) return;
  d.Leave();
  d.DeleteStreams();
  glDeleteSamplers(kTexturedStages, d.samplers.data());
  glDeleteBuffers(1, &d.vbo);
  glDeleteBuffers(1, &d.ibo);
  glDeleteVertexArrays(1, &d.vao);
  glDeleteFramebuffers(1, &d.fbo);
  glDeleteTextures(1, &d.colourTex);
  glDeleteTextures(1, &d.depthTex);
  for (auto& [key, program] : d.programs) glDeleteProgram(program.name);
}

const DeviceCaps& Device::Caps() const { return impl_->caps; }
int Device::Width() const { return impl_->width; }
int Device::Height() const { return impl_->height; }

namespace {

// The render states the raster set-up (ApplyRasterStates) reads; the others
// reach GL through the program and its uniforms at the next draw.
bool IsRasterState(int state) {
  switch (state) {
    case RS_ZENABLE:
    case RS_ZFUNC:
    case RS_ZWRITEENABLE:
    case RS_ALPHABLENDENABLE:
    case RS_SRCBLEND:
    case RS_DESTBLEND:
    case RS_CULLMODE:
    case RS_FILLMODE:
      return true;
    default:
      return false;
  }
}

// The stage states a stage's sampler object holds.
bool IsSamplerState(int type) {
  return type == TSS_ADDRESS || type == TSS_ADDRESSU || type == TSS_ADDRESSV || type == TSS_MAGFILTER ||
         type == TSS_MINFILTER;
}

}  // namespace

int Device::SetRenderState(int state, std::uint32_t value) {
  Impl& d = *impl_;
  if (state < 0 || state >= kRenderStateCount || !RenderStateExists(state) || !ValueAllowed(state, value))
    return D3DERR_INVALIDCALL;
  // StateMoves takes the old and the new value, so it must run before the store. Nothing goes to
  // GL here: a raster state only marks rasterDirty, and the next draw that opens a batch applies
  // it.
  if (d.renderStates[state] != value) {
    d.StateMoves(state, d.renderStates[state], value);
    if (IsRasterState(state)) d.rasterDirty = true;
  }
  d.renderStates[state] = value;
  // Recorded even when the value did not change, because the current value may be another by the
  // time the block is applied.
  d.Record({StateBlockEntry::Render, 0, state, value, nullptr});
  return D3D_OK;
}

int Device::GetRenderState(int state, std::uint32_t* value) const {
  if (value == nullptr || state < 0 || state >= kRenderStateCount || !RenderStateExists(state))
    return D3DERR_INVALIDCALL;
  *value = impl_->renderStates[state];
  return D3D_OK;
}

int Device::SetTextureStageState(int stage, int type, std::uint32_t value) {
  Impl& d = *impl_;
  if (stage < 0 || stage >= kStageCount || !StageStateExists(type)) return D3DERR_INVALIDCALL;
  auto& s = d.stageStates[stage];
  // States share one flat numbering for StateMoves: stage 1, type 4 is kStageSlots + 1 * 32 + 4,
  // or kStageSlots + 36.
  auto set = [&d, &s, stage](int t, std::uint32_t v) {
    if (s[t] != v) d.StateMoves(Impl::kStageSlots + stage * kStageStateCount + t, s[t], v);
    s[t] = v;
  };
  // TSS_ADDRESS stands for both axes. The samplers read only the U and V entries, so the value is
  // copied into both; a later TSS_ADDRESSU then changes one axis alone.
  if (type == TSS_ADDRESS) {
    set(TSS_ADDRESSU, value);
    set(TSS_ADDRESSV, value);
  }
  if (IsSamplerState(type)) d.samplersDirty = true;
  set(type, value);
  d.Record({StateBlockEntry::Stage, stage, type, value, nullptr});
  return D3D_OK;
}

int Device::GetTextureStageState(int stage, int type, std::uint32_t* value) const {
  if (value == nullptr || stage < 0 || stage >= kStageCount || !StageStateExists(type)) return D3DERR_INVALIDCALL;
  *value = impl_->stageStates[stage][type];
  return D3D_OK;
}

int Device::SetTexture(int stage, Texture* texture) {
  Impl& d = *impl_;
  if (stage < 0 || stage >= kStageCount) return D3DERR_INVALIDCALL;
  // This also refuses a texture whose device has died, since ~Device set its device_ to null. A
  // null texture is accepted and unbinds the stage.
  if (texture != nullptr && texture->device_ != this) return D3DERR_INVALIDCALL;
  if (d.textures[stage] != texture)
    d.StateMoves(Impl::kTextureSlots + stage, reinterpret_cast<std::uintptr_t>(d.textures[stage]),
                 reinterpret_cast<std::uintptr_t>(texture));
  d.textures[stage] = texture;
  d.Record({StateBlockEntry::Bind, stage, 0, 0, texture});
  return D3D_OK;
}

Texture* Device::GetTexture(int stage) const {
  return stage >= 0 && stage < kStageCount ? impl_->textures[stage] : nullptr;
}

int Device::SetViewport(const Viewport& v) {
  Impl& d = *impl_;
  // The rectangle must lie wholly inside the buffers. The depth range is a negated chain so that a
  // NaN, for which these comparisons are false, is refused.
  if (v.x < 0 || v.y < 0 || v.width < 1 || v.height < 1 || v.x + v.width > d.width || v.y + v.height > d.height ||
      !(v.minZ >= 0.0F && v.minZ <= v.maxZ && v.maxZ <= 1.0F))
    return D3DERR_INVALIDCALL;
  // An open batch was collected under the old rectangle, so it is drawn before the scissor moves.
  // Setting the same viewport again leaves the batch open.
  const Viewport& o = d.viewport;
  if (o.x != v.x || o.y != v.y || o.width != v.width || o.height != v.height || o.minZ != v.minZ || o.maxZ != v.maxZ)
    d.Flush();
  d.viewport = v;
  if (d.entered) glScissor(v.x, v.y, v.width, v.height);
  return D3D_OK;
}

Viewport Device::GetViewport() const { return impl_->viewport; }

// Binds the device's GL state, once until the next Leave. The upload comes first because
// UploadTarget calls Leave and clears drawnSinceRead; later on it would undo the bindings and the
// flag set here.
void Device::Impl::Enter() {
  if (writtenSinceUpload) UploadTarget();
  drawnSinceRead = true;
  if (entered) return;
  entered = true;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  // GL's viewport covers the whole buffer, since vertices come in whole-screen pixels. The
  // device's viewport acts through the scissor.
  glViewport(0, 0, width, height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
  glDisable(GL_DITHER);
  glUseProgram(current != nullptr ? current->name : 0);
  // The vertex array goes first: the element buffer that BindOwnBuffers binds is recorded in the
  // vertex array bound at that moment.
  glBindVertexArray(vao);
  BindOwnBuffers();
  for (int i = 0; i < kTexturedStages; ++i) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
    glBindSampler(static_cast<GLuint>(i), samplers[i]);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  // The units were just emptied, so the cached names must say 0; stale ones would make ApplyStages
  // skip a bind it needs.
  boundNames.fill(0);
  rasterDirty = true;
}

void Device::Impl::Leave() {
  // Runs before anything is unbound, as the batch draws with the bound program, buffers and
  // textures.
  Flush();
  if (!entered) return;
  entered = false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glUseProgram(0);
  // Done while the vertex array is still bound, so its own element binding is cleared; Enter sets
  // it again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  for (int i = kTexturedStages - 1; i >= 0; --i) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
    glBindSampler(static_cast<GLuint>(i), 0);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_DEPTH_CLAMP);
  glDepthMask(GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

int Device::Clear(std::uint32_t flags, std::uint32_t colour, float z, std::uint32_t /*stencil*/) {
  Impl& d = *impl_;
  if ((flags & (kClearTarget | kClearZBuffer)) == 0) return D3D_OK;
  if (!WindowMakeGLCurrent()) return D3DERR_NODEVICE;
  d.Flush();
  // A clear of the whole picture makes the processor's last writes moot.
  const Viewport& v = d.viewport;
  if ((flags & kClearTarget) != 0 && v.x == 0 && v.y == 0 && v.width == d.width && v.height == d.height)
    d.writtenSinceUpload = false;
  // With the flag dropped above, a full clear uploads nothing, while a clear of part of the
  // picture still needs the surface's pixels around it. The scissor in force once entered keeps
  // glClear inside the viewport.
  d.Enter();
  GLbitfield mask = 0;
  if ((flags & kClearTarget) != 0) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(static_cast<float>(colour >> 16 & 255) / 255.0F, static_cast<float>(colour >> 8 & 255) / 255.0F,
                 static_cast<float>(colour & 255) / 255.0F, static_cast<float>(colour >> 24) / 255.0F);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if ((flags & kClearZBuffer) != 0) {
    // glClear obeys the depth mask, which an earlier draw with RS_ZWRITEENABLE off may have
    // closed.
    glDepthMask(GL_TRUE);
    // Depths outside 0..1 are clamped: -1 clears to 0 and 2 to 1.
    glClearDepth(z < 0.0F ? 0.0 : z > 1.0F ? 1.0 : static_cast<double>(z));
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  glClear(mask);
  // The clear changed the depth mask; the next draw sets it again.
  d.rasterDirty = true;
  d.LeaveUnlessInScene();
  return D3D_OK;
}

int Device::BeginScene() {
  if (impl_->inScene) return D3DERR_INSCENE;
  impl_->inScene = true;
  return D3D_OK;
}

int Device::EndScene() {
  if (!impl_->inScene) return D3DERR_NOTINSCENE;
  // The scene ends even without a context. With one, Leave draws the last open batch and hands GL
  // back.
  impl_->inScene = false;
  if (WindowMakeGLCurrent()) impl_->Leave();
  return D3D_OK;
}

bool Device::InScene() const { return impl_->inScene; }

void Device::Impl::ApplyRaster() {
  if (!rasterDirty) return;
  rasterDirty = false;
  ApplyRasterStates(renderStates);
}

void ApplyRasterStates(const std::array<std::uint32_t, kRenderStateCount>& rs) {
  if (rs[RS_ZENABLE] != 0) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GlCompare(rs[RS_ZFUNC]));
    glDepthMask(rs[RS_ZWRITEENABLE] != 0 ? GL_TRUE : GL_FALSE);
  } else {
    // With the depth test disabled GL writes no depth either, so the write mask can stay as it is.
    glDisable(GL_DEPTH_TEST);
  }
  // Pre-transformed vertices are never clipped against depth.
  glEnable(GL_DEPTH_CLAMP);
  if (rs[RS_ALPHABLENDENABLE] != 0) {
    glEnable(GL_BLEND);
    GLenum src = GlBlend(rs[RS_SRCBLEND]), dst = GlBlend(rs[RS_DESTBLEND]);
    // These two source values set both factors, whatever RS_DESTBLEND holds.
    if (rs[RS_SRCBLEND] == 12) {  // both source alpha
      src = GL_SRC_ALPHA;
      dst = GL_ONE_MINUS_SRC_ALPHA;
    } else if (rs[RS_SRCBLEND] == 13) {  // both inverse source alpha
      src = GL_ONE_MINUS_SRC_ALPHA;
      dst = GL_SRC_ALPHA;
    }
    glBlendFunc(src, dst);
  } else {
    glDisable(GL_BLEND);
  }
  // Screen rows run top first in the device's buffers, so a triangle that is
  // clockwise on screen has positive area for GL (front with GL_CCW).
  switch (rs[RS_CULLMODE]) {
    // Clockwise triangles are the front faces here, so removing them means culling the front; case
    // 3 removes the others. Value 1 takes the default and culls nothing.
    case 2:
      glEnable(GL_CULL_FACE);
      glFrontFace(GL_CCW);
      glCullFace(GL_FRONT);
      break;
    case 3:
      glEnable(GL_CULL_FACE);
      glFrontFace(GL_CCW);
      glCullFace(GL_BACK);
      break;
    default:
      glDisable(GL_CULL_FACE);
      break;
  }
  glPolygonMode(GL_FRONT_AND_BACK, rs[RS_FILLMODE] == 1 ? GL_POINT : rs[RS_FILLMODE] == 2 ? GL_LINE : GL_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void ApplySamplerStates(unsigned sampler, const std::array<std::uint32_t, kStageStateCount>& s) {
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GlAddress(s[TSS_ADDRESSU]));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GlAddress(s[TSS_ADDRESSV]));
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, s[TSS_MAGFILTER] == TFILTER_POINT ? GL_NEAREST : GL_LINEAR);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, s[TSS_MINFILTER] == TFILTER_POINT ? GL_NEAREST : GL_LINEAR);
}

// Packs the states that shape the program. Slots 0..11 hold colour operation, two arguments and
// coordinate set for three stages, 12..23 the alpha side with a has-texture flag, 24..28 the
// switches and the vertex kind. Stage 1's alpha operation is slot 12 + 1 * 4 = 16. Set-ups with
// equal keys share a program.
ProgramKey Device::Impl::KeyOfStates(int vertexKind, bool specular) const {
  ProgramKey key;
  auto& k = key.values;
  for (int i = 0; i < kTexturedStages; ++i) {
    const auto& s = stageStates[i];
    k[i * 4 + 0] = static_cast<int>(s[TSS_COLOROP]);
    k[i * 4 + 1] = static_cast<int>(s[TSS_COLORARG1]);
    k[i * 4 + 2] = static_cast<int>(s[TSS_COLORARG2]);
    // Only the low 16 bits choose the coordinate set, and any number but 0 there means the second
    // one.
    k[i * 4 + 3] = (s[TSS_TEXCOORDINDEX] & 0xFFFF) != 0 ? 1 : 0;
    k[12 + i * 4 + 0] = static_cast<int>(s[TSS_ALPHAOP]);
    k[12 + i * 4 + 1] = static_cast<int>(s[TSS_ALPHAARG1]);
    k[12 + i * 4 + 2] = static_cast<int>(s[TSS_ALPHAARG2]);
    k[12 + i * 4 + 3] = textures[i] != nullptr ? 1 : 0;
  }
  const auto& rs = renderStates;
  k[24] = rs[RS_SPECULARENABLE] != 0 && specular ? 1 : 0;
  k[25] = rs[RS_ALPHATESTENABLE] != 0 ? 1 : 0;
  k[26] = static_cast<int>(rs[RS_ALPHAFUNC]);
  k[27] = rs[RS_TEXTUREPERSPECTIVE] != 0 ? 1 : 0;
  // Stages after the first disabled one never run: one program serves them all.
  for (int i = 0; i < kTexturedStages; ++i)
    if (k[i * 4] == TOP_DISABLE) {
      // With stage 1 disabled, arguments left over in stages 1 and 2 would give different keys for
      // the same picture, so they are zeroed.
      for (int j = i; j < kTexturedStages; ++j) {
        for (int n = 0; n < 4; ++n) k[j * 4 + n] = 0;
        for (int n = 0; n < 4; ++n) k[12 + j * 4 + n] = 0;
        k[j * 4] = TOP_DISABLE;
      }
      break;
    }
  // The comparison function has no effect without the alpha test, so it is folded to one value as
  // well.
  if (k[25] == 0) k[26] = CMP_ALWAYS;
  k[28] = vertexKind;
  return key;
}

// Finds the program by its key or builds and keeps it. A failed build gives null and is not kept,
// so the next request tries again.
Device::Impl::Program* Device::Impl::ProgramFor(const ProgramKey& key) {
  auto it = programs.find(key);
  if (it != programs.end()) return &it->second;
  Program p;
  p.name = BuildProgram(key, &p.uniforms);
  if (p.name == 0) return nullptr;
  GLint previous = 0;
  // glUniform acts on the program in use, so the new one is put in use for a moment and the
  // earlier one restored.
  glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
  glUseProgram(p.name);
  // Sent once per program, as Create fixes the size. For 640 x 480 the factors are 0.003125 and
  // about 0.004167, so 640 pixels span the 2 units of GL's clip range.
  glUniform2f(p.uniforms.pixelToNdc, 2.0F / static_cast<float>(width), 2.0F / static_cast<float>(height));
  glUseProgram(static_cast<GLuint>(previous));
  return &programs.emplace(key, p).first->second;
}

void Device::Impl::ApplyStages(int vertexKind, bool specular) {
  const ProgramKey key = KeyOfStates(vertexKind, specular);
  if (current == nullptr || key.values != currentKey.values) {
    Program* p = ProgramFor(key);
    if (p == nullptr) p = ProgramFor(ProgramKey{});  // cannot happen for valid stage values
    current = p;
    currentKey = key;
    glUseProgram(current != nullptr ? current->name : 0);
  }
  if (current != nullptr) {
    const std::uint32_t factor = renderStates[RS_TEXTUREFACTOR];
    // Uniform values live in the program object, so the last ones sent are remembered per program.
    // Going to another program and back resends nothing unless the state changed meanwhile.
    if (!current->factorSet || factor != current->factor) {
      glUniform4f(current->uniforms.factor, static_cast<float>(factor >> 16 & 255) / 255.0F,
                  static_cast<float>(factor >> 8 & 255) / 255.0F, static_cast<float>(factor & 255) / 255.0F,
                  static_cast<float>(factor >> 24) / 255.0F);
      current->factor = factor;
      current->factorSet = true;
    }
    const int ref = static_cast<int>(renderStates[RS_ALPHAREF]);
    if (ref != current->alphaRef) {
      glUniform1i(current->uniforms.alphaRef, ref);
      current->alphaRef = ref;
    }
  }

  for (int i = 0; i < kTexturedStages; ++i) {
    if (samplersDirty) ApplySamplerStates(samplers[i], stageStates[i]);
    // The upload precedes the reading of glName_, so a texture drawn with for the first time is
    // bound under the name it has afterwards.
    if (textures[i] != nullptr) textures[i]->EnsureUploaded();
    const unsigned name = textures[i] != nullptr ? textures[i]->glName_ : 0;
    if (name != boundNames[i]) {
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
      glBindTexture(GL_TEXTURE_2D, name);
      boundNames[i] = name;
    }
  }
  samplersDirty = false;
}

namespace {
DrawObserver gDrawObserver = nullptr;
}  // namespace

// Tells whether vertices of diffuse alpha 0 would leave the colour buffer unchanged. Blending with
// source alpha and its inverse then gives 0 * source + 1 * destination. A false answer is the
// cautious one: the draw writes colour as usual.
bool Device::Impl::AlphaDecidesColour() const {
  const auto& rs = renderStates;
  if (rs[RS_ALPHABLENDENABLE] == 0) return false;
  const bool sourceAlpha = rs[RS_SRCBLEND] == 12 || (rs[RS_SRCBLEND] == BLEND_SRCALPHA && rs[RS_DESTBLEND] == BLEND_INVSRCALPHA);
  if (!sourceAlpha) return false;
  // The stage pipeline's alpha: the diffuse alpha when the first stage is
  // off or keeps it; a product with it stays 0 (every argument lies in 0..1).
  const auto& s0 = stageStates[0];
  if (s0[TSS_COLOROP] != TOP_DISABLE) {
    // Arguments are compared whole, so diffuse with the complement flag (0x10) does not count, as
    // it would turn 0 into 1. Diffuse 0 modulated by a texture alpha of 0.7 is still 0.
    const std::uint32_t op = s0[TSS_ALPHAOP], a1 = s0[TSS_ALPHAARG1], a2 = s0[TSS_ALPHAARG2];
    const bool diffuse = op == TOP_DISABLE || (op == TOP_SELECTARG1 && a1 == TA_DIFFUSE) ||
                         (op == TOP_SELECTARG2 && a2 == TA_DIFFUSE) ||
                         (op == TOP_MODULATE && (a1 == TA_DIFFUSE || a2 == TA_DIFFUSE));
    if (!diffuse || stageStates[1][TSS_COLOROP] != TOP_DISABLE) return false;
  }
  return true;
}

void SetDrawObserver(DrawObserver observer) { gDrawObserver = observer; }

// Collects pre-transformed draws in one open batch, which Flush sends as a single GL call. A draw
// first tries to append itself; if it cannot, the old batch is flushed, GL is set up for the
// current states and the draw opens a new batch. Draw order is kept this way, and state changes
// reach GL when a draw needs them.
int Device::DrawIndexedPrimitive(int primitiveType, std::uint32_t fvf, const void* vertices, std::uint32_t vertexCount,
                                 const std::uint16_t* indices, std::uint32_t indexCount) {
  Impl& d = *impl_;
  if (primitiveType != kTriangleList || (fvf != kFvfTLVertex && fvf != kFvfTLVertex2)) return D3DERR_INVALIDCALL;
  // Zero indices succeed before the pointers are looked at, so null pointers pass here.
  if (indexCount == 0) return D3D_OK;
  if (vertices == nullptr || indices == nullptr || indexCount % 3 != 0) return D3DERR_INVALIDCALL;
  const std::size_t stride = fvf == kFvfTLVertex ? 32 : 40;
  Impl::Batch& b = d.batch;
  // A draw joins the open batch when nothing since it opened can change how
  // it is drawn (its colour writes and specular addition too, below);
  // processor writes to the target waiting to go up make the next draw
  // upload them first. 16-bit indices bound a batch's vertices.
  const bool mayJoin = DrawMergingOn() && b.open && b.fvf == fvf && !d.writtenSinceUpload &&
                       std::uint64_t{b.vertexCount} + vertexCount <= 65536 &&
                       std::uint64_t{b.indexCount} + indexCount <= b.indexRoom && d.statesDiffering == 0;
  VertexColours colours;
  bool checked = false;
  if (mayJoin && b.vertexOut != nullptr) {
    // One pass over the indices and one over the vertices, straight into
    // the open batch's buffers past its draws: what a refused or parted draw
    // leaves there is never drawn, and the next draw writes over it.
    const auto base = static_cast<std::uint16_t>(b.vertexCount);
    if (RebaseIndicesTakingHighest(b.indexOut + b.indexCount, indices, indexCount, base) >= vertexCount)
      return D3DERR_INVALIDCALL;
    colours = CopyVertices(b.vertexOut + std::size_t{b.vertexCount} * stride, vertices, vertexCount, stride);
    const bool colour = d.WritesColour(colours), specular = d.AddsSpecular(colours);
    if (colour == b.colour && specular == b.specular) {
      if (gDrawObserver != nullptr) gDrawObserver(fvf, vertices, vertexCount, indices, indexCount, colour, specular);
      b.vertexCount += vertexCount;
      b.indexCount += indexCount;
      if (!d.inScene) d.Leave();
      return D3D_OK;
    }
    // The indices are checked and colours is filled, so neither is done again below; the flags
    // differ, so this draw must open its own batch.
    checked = true;
  }
  if (!checked) {
    // The index check first: a refused draw changes nothing.
    if (HighestIndex(indices, indexCount) >= vertexCount) return D3DERR_INVALIDCALL;
    if (d.AlphaDecidesColour() || d.renderStates[RS_SPECULARENABLE] != 0)
      colours = ScanVertexColours(vertices, vertexCount, stride);
  }
  const bool colour = d.WritesColour(colours);
  const bool specular = d.AddsSpecular(colours);
  if (gDrawObserver != nullptr) gDrawObserver(fvf, vertices, vertexCount, indices, indexCount, colour, specular);
  // A join on this path is for a batch kept in the system-memory vectors, where vertexOut is null.
  const bool joins = mayJoin && !checked && b.colour == colour && b.specular == specular;
  if (!joins) {
    if (!WindowMakeGLCurrent()) return D3DERR_NODEVICE;
    // The order matters. Flush draws the old batch under the old GL state, Enter may upload the
    // surface and rebind, and only then do the new raster, program and texture states go in.
    // OpenBatchStreams comes last because Enter can bind the device's own buffers.
    d.Flush();
    d.Enter();
    d.ApplyRaster();
    d.ApplyStages(kVertexPretransformed, specular);
    b.open = true;
    b.fvf = fvf;
    b.colour = colour;
    b.specular = specular;
    ++d.batchNumber;
    // From here on, state changes are measured against this batch; mayJoin asks for 0.
    d.statesDiffering = 0;
    d.OpenBatchStreams(stride, vertexCount, indexCount);
  }
  const std::size_t vertexBytes = static_cast<std::size_t>(vertexCount) * stride;
  unsigned char* vertexOut = nullptr;
  std::uint16_t* indexOut = nullptr;
  if (b.vertexOut != nullptr) {
    vertexOut = b.vertexOut + static_cast<std::size_t>(b.vertexCount) * stride;
    indexOut = b.indexOut + b.indexCount;
  } else {
    // Pointers are taken after the resize, which may move the storage.
    b.vertices.resize(b.vertices.size() + vertexBytes);
    b.indices.resize(b.indices.size() + indexCount);
    vertexOut = b.vertices.data() + static_cast<std::size_t>(b.vertexCount) * stride;
    indexOut = b.indices.data() + b.indexCount;
  }
  std::memcpy(vertexOut, vertices, vertexBytes);
  // Indices count from the draw's own first vertex, so they are shifted by the vertices already in
  // the batch: with 100 there, index 2 becomes 102. The bound of 65536 in mayJoin keeps a joined
  // draw's sums within 16 bits.
  RebaseIndices(indexOut, indices, indexCount, static_cast<std::uint16_t>(b.vertexCount));
  b.vertexCount += vertexCount;
  b.indexCount += indexCount;
  // Outside a scene every draw is drawn at once and GL handed back.
  if (!d.inScene) d.Leave();
  return D3D_OK;
}

// Hands out a reference so that Flush can raise the count, which all devices share. It counts GL
// draws, not calls to DrawIndexedPrimitive: three draws joined in one batch add 1.
std::uint64_t& DrawCallCount() {
  static std::uint64_t count = 0;
  return count;
}

std::uint64_t DeviceDrawCalls() { return DrawCallCount(); }

namespace {
// Turning this off stops further joins; a batch already open stays so until something flushes it.
bool gMerging = true;
}  // namespace

bool DrawMergingOn() { return gMerging; }
void SetDrawMerging(bool on) { gMerging = on; }

namespace {
bool gPersistentStreams = true;
}  // namespace

bool PersistentStreamsOn() { return gPersistentStreams; }
void SetPersistentStreams(bool on) { gPersistentStreams = on; }

void FinishDrawing() {
  // Waits for the commands GL has been given. A device's open batch is not among them until it is
  // flushed.
  if (WindowMakeGLCurrent()) glFinish();
}

namespace {
// A batch's room when its first draw needs less: the most vertices 16-bit
// indices reach, and as many triangles.
constexpr std::uint32_t kBatchVertices = 65536;
constexpr std::uint32_t kBatchIndices = 3 * 65536;
// Each pair's stores: room for several batches at their fullest.
constexpr std::size_t kStreamVertexBytes = std::size_t{8} << 20;
// A full batch takes 393216 index bytes, so five fit here. Its 65536 vertices take 2 MiB at 32
// bytes each, four to a vertex store, or 2621440 bytes at 40, three to a store.
constexpr std::size_t kStreamIndexBytes = std::size_t{2} << 20;
}  // namespace

// The own buffers serve batches kept in the vectors. Attribute pointers remember the buffer that
// was bound when they were set, so after a stream pair attributeFvf is zeroed to make Flush set
// them anew.
void Device::Impl::BindOwnBuffers() {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  if (streamBound) attributeFvf = 0;  // the attributes read the pair's buffer
  streamBound = false;
}

void Device::Impl::DeleteStreams() {
  for (StreamPair& pair : streams) {
    if (pair.fence != nullptr) glDeleteSync(static_cast<GLsync>(pair.fence));
    if (pair.vertices != 0) glDeleteBuffers(1, &pair.vertices);
    if (pair.indices != 0) glDeleteBuffers(1, &pair.indices);
    pair = StreamPair{};
  }
  streamBound = false;
}

// Finds a place for a new batch in the current pair of stores and points vertexOut and indexOut at
// it. When both stay null, the batch goes through the vectors and the own buffers. Room is asked
// for a full batch, but Flush moves the used marks on only by what was written.
void Device::Impl::OpenBatchStreams(std::size_t stride, std::uint32_t vertices, std::uint32_t indices) {
  Batch& b = batch;
  b.vertexRoom = std::max(vertices, kBatchVertices);
  b.indexRoom = std::max(indices, kBatchIndices);
  b.vertexOut = nullptr;
  b.indexOut = nullptr;
  const std::size_t vertexBytes = std::size_t{b.vertexRoom} * stride, indexBytes = std::size_t{b.indexRoom} * 2;
  // Such a draw would not fit even an empty store: 2 MiB holds 1048576 indices, for example.
  if (vertexBytes + stride > kStreamVertexBytes || indexBytes > kStreamIndexBytes) {
    BindOwnBuffers();
    return;
  }
  StreamPair* pair = &streams[streamAt];
  // Rounded up to a multiple of the stride so that Flush can express the start as a whole base
  // vertex. With 96 bytes used and a stride of 40 the start is 120, base vertex 3.
  std::size_t vertexAt = (pair->verticesUsed + stride - 1) / stride * stride;
  if (pair->vertices != 0 && (vertexAt + vertexBytes > kStreamVertexBytes ||
                              pair->indicesUsed + indexBytes > kStreamIndexBytes)) {
    // The old batch has been flushed by now, so this fence lies behind the last draw that reads
    // the pair. It is waited for when the pair's turn comes round again.
    pair->fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    streamAt = (streamAt + 1) % streams.size();
    pair = &streams[streamAt];
    if (pair->fence != nullptr) {
      const auto fence = static_cast<GLsync>(pair->fence);
      // Writing before the GPU is past the pair's last draw would change vertices still being
      // read. The wait goes in steps of one second, and the flush bit sends the fence itself off,
      // or it might never be reached. A failed wait also ends the loop.
      GLenum waited = GL_TIMEOUT_EXPIRED;
      while (waited == GL_TIMEOUT_EXPIRED) waited = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000u);
      glDeleteSync(fence);
      pair->fence = nullptr;
    }
    pair->verticesUsed = pair->indicesUsed = 0;
    vertexAt = 0;
    streamBound = false;
  }
  if (!streamBound) {
    if (pair->vertices == 0) {
      MakeStreamStores(pair);
    } else {
      glBindBuffer(GL_ARRAY_BUFFER, pair->vertices);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pair->indices);
    }
    streamBound = true;
    attributeFvf = 0;  // the attributes read another buffer now
  }
  b.vertexAt = vertexAt;
  b.indexAt = pair->indicesUsed;
  if (pair->vertexMap != nullptr) {
    b.vertexOut = pair->vertexMap + vertexAt;
    b.indexOut = reinterpret_cast<std::uint16_t*>(pair->indexMap + pair->indicesUsed);
    return;
  }
  // Unsynchronised mapping does not wait for the GPU. That holds because the range starts behind
  // what earlier batches wrote, and the fence covers the pair's reuse. With explicit flushing,
  // Flush names the part really written.
  constexpr GLbitfield kAccess =
      GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_FLUSH_EXPLICIT_BIT;
  b.vertexOut = static_cast<unsigned char*>(glMapBufferRange(
      GL_ARRAY_BUFFER, static_cast<GLintptr>(vertexAt), static_cast<GLsizeiptr>(vertexBytes), kAccess));
  if (b.vertexOut == nullptr) {
    BindOwnBuffers();
    return;
  }
  b.indexOut = static_cast<std::uint16_t*>(glMapBufferRange(
      GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(pair->indicesUsed), static_cast<GLsizeiptr>(indexBytes), kAccess));
  // Both maps or neither: the draw and Flush look at vertexOut alone to tell a mapped batch from
  // one in the vectors.
  if (b.indexOut == nullptr) {
    glUnmapBuffer(GL_ARRAY_BUFFER);
    b.vertexOut = nullptr;
    BindOwnBuffers();
    return;
  }
}

// Leaves both new buffers bound, which OpenBatchStreams needs when it maps a range right
// afterwards.
void Device::Impl::MakeStreamStores(StreamPair* pair) {
  auto makeAndBind = [pair] {
    glGenBuffers(1, &pair->vertices);
    glGenBuffers(1, &pair->indices);
    glBindBuffer(GL_ARRAY_BUFFER, pair->vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pair->indices);
  };
  makeAndBind();
  if (PersistentStreamsOn() && persistentStores) {
    // The flags go to the storage call and to the mapping alike, as GL maps a fixed store only in
    // ways it was created for.
    constexpr GLbitfield kPersistent = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glBufferStorage(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kStreamVertexBytes), nullptr, kPersistent);
    glBufferStorage(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kStreamIndexBytes), nullptr, kPersistent);
    pair->vertexMap = static_cast<unsigned char*>(
        glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(kStreamVertexBytes), kPersistent));
    pair->indexMap = static_cast<unsigned char*>(
        glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(kStreamIndexBytes), kPersistent));
    if (pair->vertexMap != nullptr && pair->indexMap != nullptr) return;
    // A store GL will not keep mapped is made again as a plain one (a fixed
    // store cannot be given new storage), and so is every later pair.
    persistentStores = false;
    pair->vertexMap = pair->indexMap = nullptr;
    glDeleteBuffers(1, &pair->vertices);
    glDeleteBuffers(1, &pair->indices);
    makeAndBind();
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kStreamVertexBytes), nullptr, GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kStreamIndexBytes), nullptr, GL_STREAM_DRAW);
}

// Draws the open batch with the program, textures and raster states set in GL when it opened, so
// code about to change those must call this first.
void Device::Impl::Flush() {
  if (!batch.open) return;
  Batch& b = batch;
  b.open = false;
  const auto stride = static_cast<GLsizei>(b.fvf == kFvfTLVertex ? 32 : 40);
  // Blending every pixel with source alpha 0 would read and write back the
  // colour buffer unchanged: the rasteriser skips the colour instead.
  if (!b.colour) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  const std::size_t vertexBytes = static_cast<std::size_t>(b.vertexCount) * static_cast<std::size_t>(stride);
  const std::size_t indexBytes = static_cast<std::size_t>(b.indexCount) * 2;
  GLint baseVertex = 0;
  std::size_t indexAt = 0;
  if (b.vertexOut != nullptr) {
    // A pair's coherent, kept mapping shows GL what was written without a
    // call; a range mapped for the batch is flushed and unmapped.
    if (streams[streamAt].vertexMap == nullptr) {
      // Offsets here count from the start of the mapped range, not of the buffer, hence 0.
      glFlushMappedBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes));
      glUnmapBuffer(GL_ARRAY_BUFFER);
      glFlushMappedBufferRange(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes));
      glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    }
    // The marks move past what was written, not past the whole room: 100 vertices of 32 bytes use
    // 3200 bytes, and the next batch starts close behind.
    streams[streamAt].verticesUsed = b.vertexAt + vertexBytes;
    streams[streamAt].indicesUsed = b.indexAt + indexBytes;
    // vertexAt is a multiple of the stride, so the division is exact. The base vertex lets indices
    // stay relative to the batch, within 16 bits, wherever it lies in the store.
    baseVertex = static_cast<GLint>(b.vertexAt / static_cast<std::size_t>(stride));
    indexAt = b.indexAt;
    b.vertexOut = nullptr;
    b.indexOut = nullptr;
  } else {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), b.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), b.indices.data(), GL_STREAM_DRAW);
  }
  // The attributes name offsets into the vertex buffer object, whose new
  // contents above they then read: set only when the format changes.
  if (attributeFvf != b.fvf) {
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    // The offsets follow TLVertex: position and rhw at 0, diffuse at 16, specular at 20, u and v
    // at 24, then the second pair of TLVertex2 at 32.
    glEnableVertexAttribArray(kAttrPosition);
    glVertexAttribPointer(kAttrPosition, 4, GL_FLOAT, GL_FALSE, stride, at(0));
    glEnableVertexAttribArray(kAttrDiffuse);
    glVertexAttribPointer(kAttrDiffuse, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(16));
    glEnableVertexAttribArray(kAttrSpecular);
    glVertexAttribPointer(kAttrSpecular, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(20));
    glEnableVertexAttribArray(kAttrUv0);
    glVertexAttribPointer(kAttrUv0, 2, GL_FLOAT, GL_FALSE, stride, at(24));
    if (b.fvf == kFvfTLVertex2) {
      glEnableVertexAttribArray(kAttrUv1);
      glVertexAttribPointer(kAttrUv1, 2, GL_FLOAT, GL_FALSE, stride, at(32));
    } else {
      // The attribute would otherwise read past the 32-byte vertex; a constant 0, 0 takes its
      // place.
      glDisableVertexAttribArray(kAttrUv1);
      glVertexAttrib2f(kAttrUv1, 0.0F, 0.0F);
    }
    attributeFvf = b.fvf;
  }
  glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(indexAt), baseVertex);
  ++DrawCallCount();
  // The mask held back colour only: depth was still tested and written as the states say. It is
  // opened here because rasterDirty was not set for this change.
  if (!b.colour) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  b.vertices.clear();
  b.indices.clear();
  b.vertexCount = 0;
  b.indexCount = 0;
}

int Device::BeginStateBlock() {
  if (impl_->recording) return D3DERR_INVALIDCALL;
  impl_->recording.emplace();
  return D3D_OK;
}

int Device::EndStateBlock(std::uint32_t* handle) {
  Impl& d = *impl_;
  // A null handle is refused before anything is moved, so the recording stays open and can still
  // be ended.
  if (!d.recording || handle == nullptr) return D3DERR_INVALIDCALL;
  // The handle is the list's new size, that is index + 1: the first block gets 1, and 0 is never a
  // handle.
  d.blocks.push_back(std::move(d.recording));
  d.recording.reset();
  *handle = static_cast<std::uint32_t>(d.blocks.size());
  return D3D_OK;
}

int Device::ApplyStateBlock(std::uint32_t handle) {
  Impl& d = *impl_;
  // Refused while recording, as the Set calls below would then record themselves into the new
  // block.
  if (handle == 0 || handle > d.blocks.size() || !d.blocks[handle - 1] || d.recording) return D3DERR_INVALIDCALL;
  const std::vector<StateBlockEntry> entries = *d.blocks[handle - 1];
  // Entries are replayed in the order they were set, so the later of two wins. The results are not
  // looked at: a refused entry is passed over and the rest still applied.
  for (const StateBlockEntry& e : entries) {
    switch (e.kind) {
      case StateBlockEntry::Render:
        SetRenderState(e.state, e.value);
        break;
      case StateBlockEntry::Stage:
        SetTextureStageState(e.stage, e.state, e.value);
        break;
      case StateBlockEntry::Bind:
        SetTexture(e.stage, e.texture);
        break;
    }
  }
  return D3D_OK;
}

int Device::DeleteStateBlock(std::uint32_t handle) {
  Impl& d = *impl_;
  if (handle == 0 || handle > d.blocks.size() || !d.blocks[handle - 1]) return D3DERR_INVALIDCALL;
  // Only the slot is emptied. The list keeps its length, so other handles still find their blocks
  // and this number is refused from now on.
  d.blocks[handle - 1].reset();
  return D3D_OK;
}

int Device::ValidateDevice(std::uint32_t* passes) const {
  if (passes == nullptr) return D3DERR_INVALIDCALL;
  const Impl& d = *impl_;
  for (int i = 0; i < kStageCount; ++i) {
    const auto& s = d.stageStates[i];
    if (s[TSS_COLOROP] == TOP_DISABLE) break;
    // A fourth active stage fails, as stages 0..2 alone can sample a texture. The low 16 bits of
    // the coordinate index must be 0 or 1, the two sets a vertex can carry.
    if (i >= kTexturedStages || !OpSupported(s[TSS_COLOROP]) || !OpSupported(s[TSS_ALPHAOP]) ||
        !ArgSupported(s[TSS_COLORARG1]) || !ArgSupported(s[TSS_COLORARG2]) || !ArgSupported(s[TSS_ALPHAARG1]) ||
        !ArgSupported(s[TSS_ALPHAARG2]) || (s[TSS_TEXCOORDINDEX] & 0xFFFF) > 1)
      return D3DERR_UNSUPPORTED;
  }
  *passes = 1;
  return D3D_OK;
}

int Device::SetTransform(TransformKind kind, const Matrix& matrix) {
  // No flush is needed: the open batch holds pre-transformed vertices, which no matrix touches.
  impl_->transforms[static_cast<int>(kind)] = matrix;
  return D3D_OK;
}

int Device::GetTransform(TransformKind kind, Matrix* matrix) const {
  if (matrix == nullptr) return D3DERR_INVALIDCALL;
  *matrix = impl_->transforms[static_cast<int>(kind)];
  return D3D_OK;
}

int Device::SetLight(int index, const Light& light) {
  if (index != 0) return D3DERR_INVALIDCALL;
  impl_->light = light;
  return D3D_OK;
}

int Device::LightEnable(int index, bool on) {
  if (index != 0) return D3DERR_INVALIDCALL;
  impl_->lightOn = on;
  return D3D_OK;
}

int Device::SetMaterial(const Material& material) {
  impl_->material = material;
  return D3D_OK;
}

int Device::LockDepth(const std::uint16_t** values, int* pitchBytes) {
  Impl& d = *impl_;
  if (values == nullptr || pitchBytes == nullptr) return D3DERR_INVALIDCALL;
  if (d.depthLocked) return D3DERR_LOCKED;
  if (!WindowMakeGLCurrent()) return D3DERR_NODEVICE;
  d.depthCopy.resize(static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height));
  // Draws the open batch, so the values include the draws made so far, even in the middle of a
  // scene. The next draw enters again.
  d.Leave();
  glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
  // Rows must be packed tightly to match pitchBytes. GL's default alignment of 4 would pad a row
  // of 641 values from 1282 to 1284 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 2);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadPixels(0, 0, d.width, d.height, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, d.depthCopy.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  d.depthLocked = true;
  *values = d.depthCopy.data();
  *pitchBytes = d.width * 2;
  return D3D_OK;
}

int Device::UnlockDepth() {
  if (!impl_->depthLocked) return D3DERR_NOTLOCKED;
  impl_->depthLocked = false;
  return D3D_OK;
}

// Copies the colour buffer over the surface's pixels, with the open batch drawn first by Leave.
// What the surface held is lost, so callers first rule out a lock and newer writes.
void Device::Impl::ReadTarget() {
  Leave();
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  const int bytes = wide ? 4 : 2;
  glPixelStorei(GL_PACK_ALIGNMENT, bytes);
  // GL counts the row length in pixels: a pitch of 1288 bytes at 2 bytes a pixel gives 644, so
  // padding at a row's end is stepped over.
  glPixelStorei(GL_PACK_ROW_LENGTH, target->PitchBytes() / bytes);
  if (wide)
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, target->Pixels());
  else
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, target->Pixels());
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  drawnSinceRead = false;
}

void Device::Impl::UploadTarget() {
  writtenSinceUpload = false;
  if (target == nullptr) return;
  // The open batch must be drawn before its picture is overwritten. This also leaves the device's
  // GL state, which is why Enter uploads before it binds.
  Leave();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colourTex);
  const int bytes = wide ? 4 : 2;
  glPixelStorei(GL_UNPACK_ALIGNMENT, bytes);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, target->PitchBytes() / bytes);
  if (wide)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, target->Pixels());
  else
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, target->Pixels());
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Both sides now show the same picture, so neither flag stays up; Enter raises this one again
  // for the draw that follows.
  drawnSinceRead = false;
}

void Device::Impl::BeforeCpuAccess(const ddraw::Surface& surface) {
  // A locked surface is the locker's: a read now would undo its writes.
  if (&surface != target || !drawnSinceRead || target->IsLocked()) return;
  if (!WindowMakeGLCurrent()) return;
  ReadTarget();
}

void Device::Impl::AfterCpuWrite(const ddraw::Surface& surface) {
  if (&surface != target) return;
  // The surface is now the newer side. The next Enter uploads it, and a read before that would
  // overwrite the new pixels, so drawnSinceRead falls.
  writtenSinceUpload = true;
  drawnSinceRead = false;
}

bool Device::Impl::HoldsNewerPicture(const ddraw::Surface& surface) {
  if (&surface != target || !drawnSinceRead || target->IsLocked()) return false;
  // The presentation draws next, on GL's default framebuffer.
  if (WindowMakeGLCurrent()) Leave();
  return true;
}

void Device::Impl::CopyPictureInto(const ddraw::Surface& surface, unsigned texture) {
  if (&surface != target) return;
  Leave();
  // Texture to texture of one format is a plain copy where the driver has it.
  static const bool copyImage = [] {
    // glCopyImageSubData is core from GL 4.3 on. The version is asked at the first call and the
    // answer kept for all devices.
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major > 4 || (major == 4 && minor >= 3);
  }();
  if (copyImage) {
    glCopyImageSubData(colourTex, GL_TEXTURE_2D, 0, 0, 0, 0, texture, GL_TEXTURE_2D, 0, 0, 0, 0, width, height, 1);
    return;
  }
  // Otherwise the picture is read through the framebuffer into the given texture, which must
  // already have storage of at least this size.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void Device::Impl::Detached(const ddraw::Surface& surface) {
  if (&surface != target) return;
  // The device goes on drawing into its own buffers. With target null, UploadTarget and ~Device
  // pass the surface over, and ReadBackTarget and WriteBackTarget refuse.
  target = nullptr;
  writtenSinceUpload = false;
  drawnSinceRead = false;
}

int Device::ReadBackTarget() {
  Impl& d = *impl_;
  if (d.target == nullptr) return D3DERR_INVALIDCALL;
  if (d.target->IsLocked()) return D3DERR_LOCKED;
  if (!WindowMakeGLCurrent()) return D3DERR_NODEVICE;
  // Writes of the processor not yet drawn back are newer than the buffer.
  if (d.writtenSinceUpload)
    d.UploadTarget();
  else
    d.ReadTarget();
  return D3D_OK;
}

int Device::WriteBackTarget() {
  Impl& d = *impl_;
  if (d.target == nullptr) return D3DERR_INVALIDCALL;
  if (d.target->IsLocked()) return D3DERR_LOCKED;
  if (!WindowMakeGLCurrent()) return D3DERR_NODEVICE;
  // Uploads whatever the flags say, because a caller who wrote through Pixels() without a Lock has
  // raised none.
  d.UploadTarget();
  return D3D_OK;
}

}  // namespace platform::d3d
