// A Direct3D 7 style device over OpenGL: render states and texture-stage
// states with Direct3D 7's defaults, pre-transformed vertices drawn as indexed
// triangle lists, untransformed vertex buffers through the device transforms
// and light 0, textures in 16-bit, 32-bit and DXT formats, a 16-bit depth
// buffer that can be read in the middle of a frame, viewport, clear, scenes
// and state blocks.
//
// Contract: main thread only, on the window's GL context (platform/win).
// The device draws into its own colour buffer, of its target's precision (565
// for a 16-bit surface, 8 bits a channel for a 32-bit one), and its own 16-bit
// depth buffer, and keeps them in step with the back surface it was created
// on, as that surface's observer (platform/ddraw): a Lock, fill, copy or
// presentation of the surface sees what was drawn, and what the processor
// wrote reaches the next draw. Only a side that changed is copied. The caller
// owns that surface (it may die before the device, which then stops copying)
// and every Texture and VertexBuffer it creates. Local-only: rendering never
// feeds game state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ddraw/ddraw.h"

namespace platform::d3d {

enum Result : int {
  D3D_OK = 0,
  D3DERR_INVALIDCALL = 1,  // bad argument, state number or index
  D3DERR_NOTINSCENE = 2,   // EndScene without BeginScene
  D3DERR_INSCENE = 3,      // BeginScene twice
  D3DERR_NOTLOCKED = 4,
  D3DERR_LOCKED = 5,
  D3DERR_UNSUPPORTED = 6,  // ValidateDevice: a stage operation the device lacks
  D3DERR_NODEVICE = 7,     // no GL context, or the buffers could not be made
};

// Vertex formats. Positions are screen pixels with Direct3D's pixel centres
// (pixel (0, 0) is centred on 0.0, 0.0), z in 0..1, rhw = 1 / w.
constexpr std::uint32_t kFvfTLVertex = 0x1C4;   // TLVertex
constexpr std::uint32_t kFvfTLVertex2 = 0x2C4;  // TLVertex2
constexpr std::uint32_t kFvfVertex = 0x112;     // untransformed: Vertex, through a VertexBuffer
constexpr std::uint32_t kFvfVertex2 = 0x212;    // untransformed with two coordinate sets: Vertex2
constexpr int kTriangleList = 4;

struct TLVertex {
  float x, y, z, rhw;
  std::uint32_t diffuse, specular;  // 0xAARRGGBB
  float u, v;
};
static_assert(sizeof(TLVertex) == 32);
struct TLVertex2 {
  float x, y, z, rhw;
  std::uint32_t diffuse, specular;
  float u, v, u2, v2;
};
static_assert(sizeof(TLVertex2) == 40);

struct Vertex {
  float x, y, z, nx, ny, nz, u, v;
};
static_assert(sizeof(Vertex) == 32);
struct Vertex2 {
  float x, y, z, nx, ny, nz, u, v, u2, v2;
};
static_assert(sizeof(Vertex2) == 40);

// Render-state numbers the engine uses (Direct3D 7 numbering).
enum RenderState : int {
  RS_TEXTUREPERSPECTIVE = 4,
  RS_ZENABLE = 7,
  RS_FILLMODE = 8,  // 1 point, 2 wireframe, 3 solid
  RS_SHADEMODE = 9,
  RS_ZWRITEENABLE = 14,
  RS_ALPHATESTENABLE = 15,
  RS_SRCBLEND = 19,
  RS_DESTBLEND = 20,
  RS_CULLMODE = 22,  // 1 none, 2 clockwise, 3 counter-clockwise (as seen on screen)
  RS_ZFUNC = 23,
  RS_ALPHAREF = 24,
  RS_ALPHAFUNC = 25,
  RS_DITHERENABLE = 26,
  RS_ALPHABLENDENABLE = 27,
  RS_SPECULARENABLE = 29,
  RS_COLORKEYENABLE = 41,
  RS_ZBIAS = 47,
  RS_TEXTUREFACTOR = 60,
  RS_AMBIENT = 139,
  RS_CLIPPING = 136,
  RS_LIGHTING = 137,
  RS_COLORVERTEX = 141,
  RS_LOCALVIEWER = 142,
  RS_NORMALIZENORMALS = 143,
};
constexpr int kRenderStateCount = 256;

// Blend factors (RS_SRCBLEND / RS_DESTBLEND).
enum Blend : int {
  BLEND_ZERO = 1,
  BLEND_ONE = 2,
  BLEND_SRCCOLOR = 3,
  BLEND_INVSRCCOLOR = 4,
  BLEND_SRCALPHA = 5,
  BLEND_INVSRCALPHA = 6,
  BLEND_DESTALPHA = 7,
  BLEND_INVDESTALPHA = 8,
  BLEND_DESTCOLOR = 9,
  BLEND_INVDESTCOLOR = 10,
  BLEND_SRCALPHASAT = 11,
};
// Comparison functions (RS_ZFUNC / RS_ALPHAFUNC).
enum Cmp : int {
  CMP_NEVER = 1,
  CMP_LESS = 2,
  CMP_EQUAL = 3,
  CMP_LESSEQUAL = 4,
  CMP_GREATER = 5,
  CMP_NOTEQUAL = 6,
  CMP_GREATEREQUAL = 7,
  CMP_ALWAYS = 8,
};

// Texture-stage state types.
enum StageState : int {
  TSS_COLOROP = 1,
  TSS_COLORARG1 = 2,
  TSS_COLORARG2 = 3,
  TSS_ALPHAOP = 4,
  TSS_ALPHAARG1 = 5,
  TSS_ALPHAARG2 = 6,
  TSS_TEXCOORDINDEX = 11,
  TSS_ADDRESS = 12,
  TSS_ADDRESSU = 13,
  TSS_ADDRESSV = 14,
  TSS_MAGFILTER = 16,
  TSS_MINFILTER = 17,
  TSS_MIPFILTER = 18,
};
constexpr int kStageCount = 8;
constexpr int kStageStateCount = 32;  // types 1..24 exist
constexpr int kTexturedStages = 3;    // stages that can sample a texture

// Stage operations and arguments.
enum TextureOp : int {
  TOP_DISABLE = 1,
  TOP_SELECTARG1 = 2,
  TOP_SELECTARG2 = 3,
  TOP_MODULATE = 4,
  TOP_MODULATE2X = 5,
  TOP_MODULATE4X = 6,
  TOP_ADD = 7,
  TOP_ADDSIGNED = 8,
  TOP_ADDSIGNED2X = 9,
  TOP_SUBTRACT = 10,
  TOP_ADDSMOOTH = 11,
  TOP_BLENDDIFFUSEALPHA = 12,
  TOP_BLENDTEXTUREALPHA = 13,
  TOP_BLENDFACTORALPHA = 14,
  TOP_BLENDTEXTUREALPHAPM = 15,
  TOP_BLENDCURRENTALPHA = 16,
};
enum TextureArg : int {
  TA_DIFFUSE = 0,
  TA_CURRENT = 1,
  TA_TEXTURE = 2,
  TA_TFACTOR = 3,
  TA_SPECULAR = 4,
  TA_COMPLEMENT = 0x10,
  TA_ALPHAREPLICATE = 0x20,
};
enum TextureAddress : int { TADDRESS_WRAP = 1, TADDRESS_MIRROR = 2, TADDRESS_CLAMP = 3 };
enum TextureFilter : int { TFILTER_POINT = 1, TFILTER_LINEAR = 2 };

// Clear flags.
constexpr std::uint32_t kClearTarget = 1;
constexpr std::uint32_t kClearZBuffer = 2;

// Pixel-format records as the format enumerations hand them out.
constexpr std::uint32_t kPfAlphaPixels = 0x1;
constexpr std::uint32_t kPfFourCC = 0x4;
constexpr std::uint32_t kPfRgb = 0x40;
constexpr std::uint32_t kPfZBuffer = 0x400;

enum class TextureFormat { R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, A8R8G8B8, DXT1, DXT3 };

struct PixelFormatInfo {
  TextureFormat format = TextureFormat::R5G6B5;
  std::uint32_t flags = 0;
  std::uint32_t fourCC = 0;  // "DXT1" / "DXT3" little-endian, else 0
  std::uint32_t bits = 0;    // bits per pixel (0 for compressed)
  std::uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
};
PixelFormatInfo DescribeFormat(TextureFormat format);

struct ZBufferFormat {
  std::uint32_t flags = kPfZBuffer;
  std::uint32_t bits = 16;
  std::uint32_t stencilBits = 0;
  std::uint32_t zMask = 0xFFFF;
  std::uint32_t stencilMask = 0;
};

// Enumeration call-backs answer 1 to go on, 0 to stop.
using TextureFormatCallback = int (*)(const PixelFormatInfo& format, void* context);
using ZBufferFormatCallback = int (*)(const ZBufferFormat& format, void* context);
int EnumTextureFormats(TextureFormatCallback callback, void* context);
int EnumZBufferFormats(ZBufferFormatCallback callback, void* context);

constexpr std::uint32_t kDevCapsTextureNonLocalVidMem = 0x1000;
constexpr std::uint32_t kDevCapsHwTransformAndLight = 0x10000;

struct DeviceCaps {
  std::uint32_t devCaps = 0;
  std::uint32_t textureOpCaps = 0;  // bit (op - 1) set: stage operation op is supported
  std::uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
  std::uint32_t maxSimultaneousTextures = 0;
  std::uint32_t deviceKind = 0;  // 1: hardware rasteriser (no transform and lighting)
};

struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  float minZ = 0.0F, maxZ = 1.0F;
};

struct Matrix {
  float m[4][4] = {};
};
enum class TransformKind { World, View, Projection };
struct Colour4 {
  float r = 0, g = 0, b = 0, a = 0;
};
struct Light {
  int type = 1;  // 1 point, 2 spot, 3 directional
  Colour4 diffuse, specular, ambient;
  float position[3] = {}, direction[3] = {};
  float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0, theta = 0, phi = 0;
};
struct Material {
  Colour4 diffuse, ambient, specular, emissive;
  float power = 0;
};

class Device;

// The back surfaces the device draws for, as Direct3D 7 did: 16-bit 5-6-5
// and 32-bit X8R8G8B8 (ddraw::Format565 and ddraw::Format32).
bool TargetFormatAccepted(const ddraw::PixelFormat& format);

// A texture: system-memory pixels in its format, uploaded to GL on Unlock.
// Owned by its creator; it may outlive or die before the device (a bound
// texture is unbound when it dies).
class Texture {
 public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  TextureFormat Format() const { return format_; }
  // Pitch in bytes of a row (of 4 x 4 blocks for DXT formats).
  int Pitch() const { return pitch_; }
  int Lock(void** bits, int* pitchBytes);
  int Unlock();
  bool IsLocked() const { return locked_; }
  // Copies the whole of `source` onto the whole texture, converting the
  // format (a DXT target is compressed, a DXT source expanded) and
  // stretching by nearest texel when the sizes differ, as a driver's blit
  // does. D3DERR_LOCKED when either texture is locked.
  int Blt(const Texture& source);

 private:
  friend class Device;
  Texture(Device* device, int width, int height, TextureFormat format);
  void Upload();
  // A texture goes to GL when first drawn with or first written: the many
  // cache slots made at start-up and never used cost no GL memory or time.
  void EnsureUploaded() {
    if (!uploaded_) Upload();
  }
  // The system-memory pixels, all zero, made when first locked, copied or
  // uploaded: the cache's slots made at start-up and never used hold none.
  std::uint8_t* Pixels() const;
  Device* device_;
  int width_, height_;
  TextureFormat format_;
  int pitch_ = 0;
  mutable std::vector<std::uint8_t> pixels_;
  bool locked_ = false;
  bool uploaded_ = false;
  unsigned glName_ = 0;
};

// Untransformed vertices in system memory, drawn with the device's
// transforms and light 0. Owned by its creator; locks hand out the whole
// buffer (the discard and no-overwrite hints need nothing here).
class VertexBuffer {
 public:
  VertexBuffer(const VertexBuffer&) = delete;
  VertexBuffer& operator=(const VertexBuffer&) = delete;
  std::uint32_t Fvf() const { return fvf_; }
  std::uint32_t Capacity() const { return capacity_; }
  int Lock(void** data, std::uint32_t* sizeBytes);
  int Unlock();

 private:
  friend class Device;
  VertexBuffer(std::uint32_t fvf, std::uint32_t capacity);
  std::uint32_t fvf_, capacity_;
  std::vector<std::uint8_t> data_;
  bool locked_ = false;
};

class Device {
 public:
  // Makes the device on the window's GL context, drawing for `target` (a
  // surface TargetFormatAccepted takes: its size is the device's; its pixels
  // are the picture the first draw starts from). The device becomes the
  // surface's observer, in place of an earlier device. Null with *result set
  // when there is no GL context or no such surface.
  static std::unique_ptr<Device> Create(ddraw::Surface* target, int* result);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  const DeviceCaps& Caps() const;
  int Width() const;
  int Height() const;

  // What the device's live textures hold: their count, the system-memory
  // pixels made (a slot never written holds none), and how many went to GL
  // with the bytes GL keeps for them (8 bits a channel).
  struct TextureMemory {
    int textures = 0, uploaded = 0;
    std::size_t systemBytes = 0, glBytes = 0;
  };
  TextureMemory MeasureTextures() const;

  // Width and height: 1..2048; DXT sizes are multiples of 4. Null when refused.
  std::unique_ptr<Texture> CreateTexture(int width, int height, TextureFormat format);

  int SetRenderState(int state, std::uint32_t value);
  int GetRenderState(int state, std::uint32_t* value) const;
  int SetTextureStageState(int stage, int type, std::uint32_t value);
  int GetTextureStageState(int stage, int type, std::uint32_t* value) const;
  int SetTexture(int stage, Texture* texture);
  Texture* GetTexture(int stage) const;

  int SetViewport(const Viewport& viewport);
  Viewport GetViewport() const;
  // Clears the viewport: colour 0xAARRGGBB, z 0..1; stencil is ignored.
  int Clear(std::uint32_t flags, std::uint32_t colour, float z, std::uint32_t stencil);

  int BeginScene();
  int EndScene();
  bool InScene() const;

  // Indexed triangle list of kFvfTLVertex or kFvfTLVertex2 vertices; every
  // index must be below vertexCount.
  int DrawIndexedPrimitive(int primitiveType, std::uint32_t fvf, const void* vertices, std::uint32_t vertexCount,
                           const std::uint16_t* indices, std::uint32_t indexCount);

  // kFvfVertex or kFvfVertex2, 1..65536 vertices. Null when refused.
  static std::unique_ptr<VertexBuffer> CreateVertexBuffer(std::uint32_t fvf, std::uint32_t vertexCount);
  // Indexed triangle list of the buffer's vertices start..start+count-1;
  // indices count from start and must be below count. The buffer must be
  // unlocked. Positions go through world x view x projection into the
  // viewport; with RS_LIGHTING on, light 0 and the material colour them.
  int DrawIndexedPrimitiveVB(int primitiveType, const VertexBuffer& buffer, std::uint32_t start, std::uint32_t count,
                             const std::uint16_t* indices, std::uint32_t indexCount);

  // State blocks record render states, stage states and textures set between
  // Begin and End (the sets also take effect as they are made).
  int BeginStateBlock();
  int EndStateBlock(std::uint32_t* handle);
  int ApplyStateBlock(std::uint32_t handle);
  int DeleteStateBlock(std::uint32_t handle);
  // D3D_OK with the number of passes when the stage set-up can be drawn.
  int ValidateDevice(std::uint32_t* passes) const;

  // Used by DrawIndexedPrimitiveVB only; pre-transformed drawing ignores them.
  int SetTransform(TransformKind kind, const Matrix& matrix);
  int GetTransform(TransformKind kind, Matrix* matrix) const;
  int SetLight(int index, const Light& light);
  int LightEnable(int index, bool on);
  int SetMaterial(const Material& material);

  // The depth buffer as 16-bit values (0 near, 65535 far), rows top first,
  // as drawn so far. Read-only: the values are not written back.
  int LockDepth(const std::uint16_t** values, int* pitchBytes);
  int UnlockDepth();

  // For code that touches the surface's Pixels() without a Lock: makes the
  // pixels show what was drawn (exact, in the surface's format), and copies
  // them back into the colour buffer. A lock of the surface needs neither.
  int ReadBackTarget();
  int WriteBackTarget();

 private:
  struct Impl;
  friend class Texture;
  explicit Device(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::d3d
