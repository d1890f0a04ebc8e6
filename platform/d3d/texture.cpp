// Textures: system-memory pixels uploaded to GL on Unlock (or, for one never
// written, when it is first drawn with).
#include <algorithm>

#include "platform/d3d/device_impl.h"
#include "platform/d3d/gl.h"
#include "platform/d3d/texels.h"
#include "platform/win/window.h"

namespace platform::d3d {

// Keeps each texture's texels in system memory in their own format and mirrors them to GL as 8-bit
// RGBA. CreateTexture registers a texture with the device; Lock hands out the memory, and Unlock
// or Blt passes it to Upload, which converts and sends the whole image. The device holds plain
// pointers to textures, so the destructor has Forget remove them before the GL name is deleted. GL
// work is preceded by a check that the window's context can be made current.
PixelFormatInfo DescribeFormat(TextureFormat format) {
  switch (format) {
    case TextureFormat::R5G6B5:
      return {format, kPfRgb, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    case TextureFormat::X1R5G5B5:
      return {format, kPfRgb, 0, 16, 0x7C00, 0x03E0, 0x001F, 0};
    case TextureFormat::A1R5G5B5:
      return {format, kPfRgb | kPfAlphaPixels, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000};
    case TextureFormat::A4R4G4B4:
      return {format, kPfRgb | kPfAlphaPixels, 0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
    case TextureFormat::A8R8G8B8:
      return {format, kPfRgb | kPfAlphaPixels, 0, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000u};
    case TextureFormat::DXT1:
      return {format, kPfFourCC, 0x31545844u, 0, 0, 0, 0, 0};
    case TextureFormat::DXT3:
      return {format, kPfFourCC, 0x33545844u, 0, 0, 0, 0, 0};
  }
  return {};
}

int EnumTextureFormats(TextureFormatCallback callback, void* context) {
  if (callback == nullptr) return D3DERR_INVALIDCALL;
  constexpr TextureFormat kOrder[] = {TextureFormat::R5G6B5,   TextureFormat::X1R5G5B5, TextureFormat::A1R5G5B5,
                                      TextureFormat::A4R4G4B4, TextureFormat::A8R8G8B8, TextureFormat::DXT1,
                                      TextureFormat::DXT3};
  // A callback ends the enumeration by returning 0, which still counts as success.
  for (TextureFormat f : kOrder)
    if (callback(DescribeFormat(f), context) == 0) break;
  return D3D_OK;
}

int EnumZBufferFormats(ZBufferFormatCallback callback, void* context) {
  if (callback == nullptr) return D3DERR_INVALIDCALL;
  // There is a single depth format to offer, so the callback's answer has nothing to stop.
  callback(ZBufferFormat{}, context);
  return D3D_OK;
}

Texture::Texture(Device* device, int width, int height, TextureFormat format)
    : device_(device), width_(width), height_(height), format_(format) {
  pitch_ = FormatPitch(format, width);
  // Needs a current GL context, which CreateTexture makes sure of. Pixel memory is left until
  // Pixels is first called.
  glGenTextures(1, &glName_);
}

std::uint8_t* Texture::Pixels() const {
  // Allocated on first use and zero-filled, so a texture never written reads as all zero bytes.
  if (pixels_.empty()) pixels_.assign(FormatSize(format_, width_, height_), 0);
  return pixels_.data();
}

Texture::~Texture() {
  // Must precede the deletion: Forget flushes waiting draws that may still use the GL name, and
  // compares that name with the device's bindings.
  if (device_ != nullptr) device_->impl_->Forget(this);
  if (glName_ != 0 && WindowMakeGLCurrent()) glDeleteTextures(1, &glName_);
}

int Texture::Lock(void** bits, int* pitchBytes) {
  if (bits == nullptr || pitchBytes == nullptr) return D3DERR_INVALIDCALL;
  // Locks do not nest; the first must be released before another is granted.
  if (locked_) return D3DERR_LOCKED;
  locked_ = true;
  *bits = Pixels();
  *pitchBytes = pitch_;
  return D3D_OK;
}

int Texture::Unlock() {
  if (!locked_) return D3DERR_NOTLOCKED;
  locked_ = false;
  // The whole image is sent, since Lock does not record which part was written.
  Upload();
  return D3D_OK;
}

int Texture::Blt(const Texture& source) {
  if (locked_ || source.locked_) return D3DERR_LOCKED;
  std::vector<std::uint8_t> rgba;
  // Passing through RGBA lets any pair of formats be combined. The expanded copy is separate
  // memory, so a texture may even be its own source.
  ExpandToRgba(source.format_, source.Pixels(), source.pitch_, source.width_, source.height_, &rgba);
  if (source.width_ != width_ || source.height_ != height_) {
    std::vector<std::uint8_t> stretched(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        // Takes the nearest source texel, rounding down: stretching width 4 to 8, column 5 reads 5
        // * 4 / 8 = 2. The result stays below the source size.
        const int sx = x * source.width_ / width_, sy = y * source.height_ / height_;
        std::copy_n(&rgba[(static_cast<std::size_t>(sy) * source.width_ + sx) * 4], 4,
                    &stretched[(static_cast<std::size_t>(y) * width_ + x) * 4]);
      }
    rgba.swap(stretched);
  }
  PackFromRgba(format_, rgba.data(), width_, height_, Pixels(), pitch_);
  Upload();
  return D3D_OK;
}

void Texture::Upload() {
  // Without a context the system-memory copy is kept and `uploaded_` does not change.
  if (!WindowMakeGLCurrent()) return;
  // Draws waiting in the device read this texture as it was.
  if (device_ != nullptr) device_->impl_->Flush();
  std::vector<std::uint8_t> rgba;
  ExpandToRgba(format_, Pixels(), pitch_, width_, height_, &rgba);
  GLint previous = 0;
  glActiveTexture(GL_TEXTURE0);
  // Unit 0's binding is saved and put back below, so an upload does not disturb the texture bound
  // there.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, glName_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // Just one level is supplied; without this cap a mipmapping filter would find the texture
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  uploaded_ = true;
}

void Device::Impl::Forget(Texture* texture) {
  // Waiting draws are finished while the texture still exists; the pointers to it are cleared only
  // afterwards.
  if (WindowMakeGLCurrent()) Flush();
  for (Texture*& t : textures)
    if (t == texture) t = nullptr;
  // GL may hand the name out again: make the next draw bind afresh.
  for (unsigned& name : boundNames)
    if (name == texture->glName_) name = ~0u;
  // State blocks, stored or still being recorded, keep texture pointers too. Clearing them stops a
  // later use of the block from reaching a destroyed texture.
  for (auto& block : blocks)
    if (block)
      for (StateBlockEntry& e : *block)
        if (e.texture == texture) e.texture = nullptr;
  if (recording)
    for (StateBlockEntry& e : *recording)
      if (e.texture == texture) e.texture = nullptr;
  liveTextures.erase(std::remove(liveTextures.begin(), liveTextures.end(), texture), liveTextures.end());
}

std::unique_ptr<Texture> Device::CreateTexture(int width, int height, TextureFormat format) {
  const bool dxt = format == TextureFormat::DXT1 || format == TextureFormat::DXT3;
  if (width < 1 || height < 1 || width > 2048 || height > 2048) return nullptr;
  // DXT sizes must be whole blocks: 6 x 8 is refused, 8 x 8 accepted.
  if (dxt && (width % 4 != 0 || height % 4 != 0)) return nullptr;
  if (!WindowMakeGLCurrent()) return nullptr;
  std::unique_ptr<Texture> texture(new Texture(this, width, height, format));
  // The list does not own the texture, the caller does. Forget takes the entry out on destruction.
  impl_->liveTextures.push_back(texture.get());
  return texture;
}

Device::TextureMemory Device::MeasureTextures() const {
  TextureMemory m;
  for (const Texture* t : impl_->liveTextures) {
    ++m.textures;
    // Zero until the pixels are first needed, because allocation is deferred.
    m.systemBytes += t->pixels_.size();
    if (t->uploaded_) {
      ++m.uploaded;
      // GL storage is counted at four bytes a texel whatever the format: a 256 x 256 DXT1 texture
      // takes 32768 bytes of system memory but counts as 262144 here.
      m.glBytes += static_cast<std::size_t>(t->width_) * static_cast<std::size_t>(t->height_) * 4;
    }
  }
  return m;
}

}  // namespace platform::d3d
