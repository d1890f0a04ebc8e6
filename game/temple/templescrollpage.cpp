#include "game/temple/templescrollpage.h"

#include "tw3dlib/font/font.h"
#include "tw3dlib/font/glyph_cache.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/texture.h"

namespace {

constexpr float kScrollTextSize = 10.0f;
// The pictures' blend, as the rooms' other pages.
constexpr int kPageBlendMode = 5;
constexpr size_t kPagePixels = static_cast<size_t>(kScrollSize) * kScrollSize;

}  // namespace

float TempleEngineScrollFont::Width(const std::u16string& text) {
  return TW3DFont::GetTextWidth(TW3DFont::Handle(0), text.c_str(), static_cast<int>(text.size()), kScrollTextSize);
}

void TempleEngineScrollFont::Draw(uint16_t* pixels, int32_t x, int32_t y, const std::u16string& text,
                                  float widthFactor, uint16_t colour) {
  TW3DFont::DrawTextToBuffer(TW3DFont::Handle(0), pixels, kScrollSize, text.c_str(), static_cast<int>(text.size()),
                             static_cast<float>(x), static_cast<float>(y), kScrollTextSize, widthFactor, colour);
}

void TempleEngineScrollFont::Draw3D(const TW3DVector frame[4], float x, float y, float z, const std::u16string& text,
                                    float size, float widthFactor, uint32_t colour) {
  // The 3-D drawing takes only glyphs already in the cache: put them there.
  for (const char16_t c : text) TW3DGlyphCache::Get(static_cast<std::uint16_t>(c), 0);
  TW3DFont::DrawTextAt3D(TW3DFont::Handle(0), frame, 0, 1, text.c_str(), static_cast<int>(text.size()), x, y, z, size,
                         widthFactor, &colour, 1, nullptr);
}

TempleScrollPage::TempleScrollPage() : pixels_(kPagePixels, 0) {}

bool TempleScrollPage::Create() {
  Release();
  // The 4444 format: the page's pixels carry their alpha.
  const std::uint32_t format = 0;
  texture_ = TW3DTexture::Create(pixels_.data(), TW3DTexture::kRaw, 0, &format);
  if (texture_ != nullptr) material_ = TW3DMaterial::Create(kPageBlendMode, texture_);
  if (material_ == nullptr) {
    Release();
    return false;
  }
  textureStale_ = true;
  uploads_ = 0;
  return true;
}

void TempleScrollPage::Release() {
  TW3DMaterial::FreeWithTexture(material_, texture_);
  texture_ = nullptr;
}

int32_t TempleScrollPage::Render(const TempleParchment& parchment, TempleScrollFont& font,
                                 const std::u16string& text, const TempleScrollFace* face) {
  // A parchment not read yet (or cut short) lays the text on blank rows.
  const bool read = parchment.Rgb().size() >= kPagePixels * 3;
  const bool faced = face != nullptr;
  const uint32_t stamp = read ? parchment.Stamp() : 0;
  // On the face the text is drawn in 3-D, so the pixels hold the parchment
  // alone whatever it says.
  const bool same = laid_.valid && laid_.faced == faced && laid_.parchment == stamp && laid_.offset == offset_ &&
                    (faced || laid_.text == text);
  if (same) {
    if (faced) height_ = DrawScrollLines(nullptr, font, text, offset_, face);
  } else {
    std::vector<uint8_t> blank;
    if (!read) blank.assign(kPagePixels * 3, 0);
    height_ = RenderScrollText(pixels_.data(), read ? parchment.Rgb().data() : blank.data(), font, text, offset_,
                               face);
    laid_.valid = true;
    laid_.faced = faced;
    laid_.parchment = stamp;
    laid_.offset = offset_;
    laid_.text = faced ? std::u16string() : text;
    textureStale_ = true;
    ++lays_;
  }
  Upload();
  return height_;
}

bool TempleScrollPage::Drag(int32_t delta) {
  const int32_t before = offset_;
  offset_ = ClampScrollOffset(height_, offset_ - delta);
  return offset_ != before;
}

bool TempleScrollPage::DragMovement(int32_t delta) {
  const bool moved = delta != 0 && Drag(delta);
  const bool starts = moved && !moving_;
  moving_ = moved;
  return starts;
}

void TempleScrollPage::Upload() {
  if (texture_ == nullptr || !textureStale_) return;
  TW3DTextureLock lock;
  if (TW3DTexture::Lock(texture_, &lock) == 0 || lock.pixels == nullptr) return;
  const int32_t rows = lock.height < kScrollSize ? lock.height : kScrollSize;
  const int32_t columns = lock.width < kScrollSize ? lock.width : kScrollSize;
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < columns; ++x) lock.pixels[y * (lock.pitch / 2) + x] = PixelAt(x, y);
  TW3DTexture::Unlock(texture_);
  textureStale_ = false;
  ++uploads_;
  // Copied again into the page's video-memory slot at its next selection:
  // the slot stays the page's, even when the pixels change while a frame
  // draws.
  texture_->needsRefill = 1;
}
