// System-memory images of raw textures: the image list, copies into staging
// surfaces, the 256 x 256 working view, the 2 x 2 reduction and the blends.
#include "tw3dlib/texture/sram_tex.h"

#include <cstring>
#include <new>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/texture/texture.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

// The list links every image made by Create and not yet released. `failed` stays set after one
// refused pixel block, whatever succeeds later, until the next Open clears it.
struct Images {
  bool open = false;
  int count = 0;
  TW3DSRAMTex* head = nullptr;
  bool failed = false;
};

// Held in a function so that the state exists on first use, whatever order the program's static
// objects are built in.
Images& I() {
  static Images images;
  return images;
}

// Channel layout of a 16-bit pixel: shift and width of each channel.
struct Layout {
  int shift[4];
  int bits[4];
  std::uint16_t extra;  // bits set in every result (555's top bit)
};
// Channels run from the highest bits down. A width of 0 marks a channel that is absent, and the
// loops skip it; 555 and 565 have no fourth channel.
constexpr Layout k4444{{12, 8, 4, 0}, {4, 4, 4, 4}, 0};
constexpr Layout k555{{10, 5, 0, 0}, {5, 5, 5, 0}, 0x8000};
constexpr Layout k565{{11, 5, 0, 0}, {5, 6, 5, 0}, 0};

// The reduction's rule: 4-bit channels except for format 1 (555, or 565 in
// 565 mode unless the mesh loader hands over 555 pixels).
const Layout& ReductionLayout(int format) {
  if (format != 1) return k4444;
  return TW3DTexture::Is565Mode() != 0 && TW3DTexture::MeshSource555() == 0 ? k565 : k555;
}

// The blend's rule: format 1 holds 555 pixels, or 565 in 565 mode.
const Layout& PixelLayout(int format) {
  if (format != 1) return k4444;
  return TW3DTexture::Is565Mode() != 0 ? k565 : k555;
}

// Each channel is summed on its own in 32 bits, so no carry reaches its neighbour, and the quarter
// is cut, not rounded: 15, 15, 0 and 1 sum to 31 and give 7.
std::uint16_t Average4(const Layout& l, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
  std::uint32_t out = l.extra;
  for (int ch = 0; ch < 4; ++ch) {
    if (l.bits[ch] == 0) continue;
    const std::uint32_t mask = (1u << l.bits[ch]) - 1;
    const int s = l.shift[ch];
    const std::uint32_t sum = (a >> s & mask) + (b >> s & mask) + (c >> s & mask) + (d >> s & mask);
    out |= (sum >> 2) << s;
  }
  return static_cast<std::uint16_t>(out);
}

}  // namespace

// Worked out from the low-resolution flag at each call, not stored. The pixel block was sized by
// the width at creation, so the flag must not change while images are alive.
int TW3DSRAMTex::Width() const { return TW3DTexture::FormatWidth(static_cast<std::uint32_t>(format)); }

int TW3DSRAMTex::Open() {
  if (I().open) {
    DebugPrintf("TW3DSRAMTex::Open already open!\n");
    return 0;
  }
  I().count = 0;
  I().head = nullptr;
  I().failed = false;
  I().open = true;
  return 1;
}

int TW3DSRAMTex::Close() {
  if (!I().open) {
    DebugPrintf("TW3DSRAMTex::Close not open!\n");
    return 0;
  }
  // Images still listed here are released before the module is marked closed, so none outlives it.
  if (I().head != nullptr) ReleaseAll();
  I().open = false;
  return 1;
}

// Release unlinks the image it is given, so the head moves on each time and the loop ends with an
// empty list.
void TW3DSRAMTex::ReleaseAll() {
  DebugPrintf("TW3DSRAMTex::ReleaseAll %d\n", I().count);
  while (I().head != nullptr) Release(I().head);
}

TW3DSRAMTex* TW3DSRAMTex::Create(TW3DTexture* texture) {
  auto* image = new (std::nothrow) TW3DSRAMTex{};
  if (image == nullptr) return nullptr;
  image->format = static_cast<std::int32_t>(texture->format);
  // Linked before the pixels are allocated, so an image whose pixels were refused is still counted
  // and still has to be released. Create then returns it with null pixels; callers must test the
  // pixels, not just the image.
  image->next = I().head;
  I().head = image;
  ++I().count;
  const int w = image->Width();
  image->pixels = static_cast<std::uint16_t*>(TW3DMem::Alloc(static_cast<std::uint32_t>(w * w * 2)));
  if (image->pixels == nullptr) {
    DebugPrintf("Create SRAM Surface FAILED %d\n", I().count);
    I().failed = true;
  }
  image->owner = texture;
  return image;
}

void TW3DSRAMTex::Release(TW3DSRAMTex* image) {
  if (image == nullptr) return;
  // TW3DTexture::Release clears the owner before coming here. An owner still set means the image
  // goes first, so its texture has to be told below or it would keep a dangling pointer.
  if (image->owner != nullptr) DebugPrintf("TW3DSRAMTex::Release contains a TW3DTexture.\n");
  // Walking the links instead of the images lets the head be removed like any other element.
  for (TW3DSRAMTex** link = &I().head; *link != nullptr; link = &(*link)->next)
    if (*link == image) {
      *link = image->next;
      break;
    }
  --I().count;
  TW3DMem::Free(image->pixels);
  TW3DMem::Free(image->work);
  if (image->owner != nullptr) TW3DTexture::DetachSRAM(image->owner);
  delete image;
}

void TW3DSRAMTex::CopyToSurface(TW3DSRAMTex* image, platform::d3d::Texture* surface) {
  void* bits = nullptr;
  int pitch = 0;
  const int locked = TW3DLockSurface(surface, &bits, &pitch);
  if (locked != 0 || bits == nullptr || image == nullptr || image->pixels == nullptr) {
    // The surface may have been locked although the image is missing, and then it must be unlocked
    // before leaving.
    if (locked == 0) surface->Unlock();
    return;
  }
  auto* out = static_cast<std::uint8_t*>(bits);
  const int w = image->Width();
  // Never past the surface: a smaller surface takes what fits.
  const int rows = surface->Height() < w ? surface->Height() : w;
  // A half-size image on a 256 surface is doubled, each pixel filling a 2 x 2 block: surface row
  // 5, column 7 reads image row 2, column 3. The pitch of 512 confirms 16-bit rows without
  // padding.
  if (pitch == 512 && w == 128 && surface->Width() == 256) {
    for (int i = 0; i < 256 && i < surface->Height(); ++i) {
      auto* row = reinterpret_cast<std::uint16_t*>(out + static_cast<std::size_t>(i) * pitch);
      for (int j = 0; j < 256; ++j) row[j] = image->pixels[(i / 2) * 128 + j / 2];
    }
  } else {
    // Copied row by row because the surface's pitch may differ from the image's packed rows. When
    // the sizes differ, the top left corner they share is copied.
    const int bytes = (surface->Width() < w ? surface->Width() : w) * 2;
    for (int i = 0; i < rows; ++i)
      std::memcpy(out + static_cast<std::size_t>(i) * pitch, image->pixels + static_cast<std::size_t>(i) * w,
                  static_cast<std::size_t>(bytes));
  }
  surface->Unlock();
}

// `out` must hold 256 x 256 pixels. It is left untouched when the image is not 128 wide or has no
// pixels.
void TW3DSRAMTex::Expand128To256(const TW3DSRAMTex* image, std::uint16_t* out) {
  if (image->pixels == nullptr || image->Width() != 128) return;
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j) out[i * 256 + j] = image->pixels[(i / 2) * 128 + j / 2];
}

// For a 256 image this is the image itself, so edits count at once. For others it is a separate
// block whose edits reach the image only through ReleasePixels256.
std::uint16_t* TW3DSRAMTex::GetPixels256(TW3DSRAMTex* image, int writeOnly) {
  if (image->Width() == 256) return image->pixels;
  // A view still out is dropped here with its edits, and pointers to it become invalid.
  TW3DMem::Free(image->work);
  image->work = static_cast<std::uint16_t*>(TW3DMem::Alloc(256 * 256 * 2));
  // With writeOnly set the block is not filled from the image, so the caller must write every
  // pixel before handing it back.
  if (image->work != nullptr && writeOnly == 0) Expand128To256(image, image->work);
  return image->work;
}

void TW3DSRAMTex::ReleasePixels256(TW3DSRAMTex* image) {
  if (image->Width() == 256 || image->work == nullptr) return;
  // The reduction writes the edited view into the half-size pixels, and has to run before the
  // block is freed.
  SetPixels(image, image->work, 256, 256);
  TW3DMem::Free(image->work);
  image->work = nullptr;
}

// sourcePitch counts pixels, not bytes. Only a 256 source for a 128 image, or a source of the
// image's own width, is taken; other sizes change nothing.
void TW3DSRAMTex::SetPixels(TW3DSRAMTex* image, const std::uint16_t* source, int sourceWidth, int sourcePitch) {
  if (image == nullptr || image->pixels == nullptr || source == nullptr) return;
  const int w = image->Width();
  if (w == 128 && sourceWidth == 256) {
    // Averaging whole 16-bit words would mix channels, so the layout is picked first.
    const Layout& l = ReductionLayout(image->format);
    for (int i = 0; i < 128; ++i)
      for (int j = 0; j < 128; ++j) {
        const std::uint16_t* r0 = source + static_cast<std::size_t>(2 * i) * sourcePitch + 2 * j;
        const std::uint16_t* r1 = r0 + sourcePitch;
        image->pixels[i * 128 + j] = Average4(l, r0[0], r0[1], r1[0], r1[1]);
      }
  } else if (w == sourceWidth) {
    for (int i = 0; i < w; ++i)
      std::memcpy(image->pixels + static_cast<std::size_t>(i) * w, source + static_cast<std::size_t>(i) * sourcePitch,
                  static_cast<std::size_t>(w) * 2);
  }
}

void TW3DSRAMTex::Blend(TW3DSRAMTex* destination, int weight, const TW3DSRAMTex* first, const TW3DSRAMTex* second) {
  if (destination == nullptr || first == nullptr || second == nullptr) return;
  if (destination->pixels == nullptr || first->pixels == nullptr || second->pixels == nullptr) return;
  // The scale runs from 0 to 255, so 256 is taken as full weight, which yields exactly the second
  // image.
  if (weight >= 256) weight = 255;
  // Each channel of the destination's own layout (opaque images have 5- and
  // 6-bit channels, not four 4-bit ones).
  const Layout& l = PixelLayout(destination->format);
  // All three images are indexed by the destination's width, so they must be of the same size.
  // Each pixel is read before it is written, so the destination may also be one of the sources.
  const int w = destination->Width();
  for (int i = 0; i < w * w; ++i) {
    std::uint32_t out = 0;
    for (int ch = 0; ch < 4; ++ch) {
      if (l.bits[ch] == 0) continue;
      const std::uint32_t mask = (1u << l.bits[ch]) - 1;
      const int s = l.shift[ch];
      const int a = first->pixels[i] >> s & mask, b = second->pixels[i] >> s & mask;
      // Weight 128 between 15 and 0 gives 15 x 127 / 255 = 7, cut down.
      out |= (static_cast<std::uint32_t>((a * (255 - weight) + b * weight) / 255) & mask) << s;
    }
    destination->pixels[i] = static_cast<std::uint16_t>(out);
  }
}

void TW3DSRAMTex::BlendF(TW3DSRAMTex* destination, float weight, const TW3DSRAMTex* first, const TW3DSRAMTex* second) {
  // Weight 0.5 becomes 127.5 and then 127; 1.0 becomes 255.
  const float scaled = weight * 255.0F;
  int w = 255;
  if (scaled >= 0.0F && scaled < 256.0F) w = static_cast<int>(scaled);  // NaN and out of range: 255
  Blend(destination, w, first, second);
}

bool TW3DSRAMTex::IsOpen() { return I().open; }
int TW3DSRAMTex::Count() { return I().count; }
TW3DSRAMTex* TW3DSRAMTex::Head() { return I().head; }
bool TW3DSRAMTex::AllocationFailed() { return I().failed; }
