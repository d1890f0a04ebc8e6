/*
 * Reads picture files into memory and turns them into TWImage pictures. A BMP becomes either one
 * picture or, through WalkSheet, a run of sprites cut from a sheet; other data is decoded as FLC
 * frames painted one after another on a canvas of palette indexes. New pictures collect in a local
 * Pictures object and reach the caller's set in one step at the end, so an error on the way frees
 * them and leaves the set alone. The FLC path also keeps header fields, palette, key colour and
 * offsets in the TWFlic object, and these outlive the call.
 */
#include "twlib/draw2d/tw_flic.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/win/file.h"
#include "platform/win/path.h"
#include "twlib/draw2d/tw_blit.h"
#include "twlib/memory/twalloc.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

// Pictures beyond this many pixels on a side, or frame sets beyond this many
// output bytes, are refused as absurd.
constexpr int kMaxSide = 4096;
// 268,435,456 bytes. At 640 x 480 and 3 bytes a pixel a frame takes 921,600 bytes, so 291 frames
// pass and 292 are refused.
constexpr std::size_t kMaxOutputBytes = 256u << 20;

// Builds the value byte by byte, low byte first, so p needs no alignment: 0x34 0x12 gives 0x1234.
// The caller must have checked that the bytes exist.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) {
  // Each byte is widened before its shift; a plain int would have its sign bit disturbed by the
  // top byte shifted by 24.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Succeeds only when the whole file arrived. On failure out may already be resized, so its
// contents count only after true.
bool ReadHost(const std::string& hostPath, std::vector<std::uint8_t>* out) {
  platform::FileHandle f =
      platform::FileOpen(hostPath.c_str(), platform::FileAccess::Read, platform::FileCreation::OpenExisting);
  if (f == nullptr) return false;
  std::uint64_t size = 0;
  // The limit keeps the size within the 32-bit count that FileRead takes.
  bool ok = platform::FileGetSize(f, &size) && size < (1ull << 31);
  if (ok) {
    out->resize(static_cast<std::size_t>(size));
    std::uint32_t done = 0;
    // An empty file succeeds without a read, as the vector may have no buffer to read into. A
    // short read counts as failure.
    ok = size == 0 || (platform::FileRead(f, out->data(), static_cast<std::uint32_t>(size), &done) && done == size);
  }
  platform::FileClose(f);
  return ok;
}

// A run of pictures made by one load; freed unless handed to the set.
struct Pictures {
  std::vector<TWImage> images;
  ~Pictures() {
    // Runs on each early return of a loader. After HandTo the vector is empty and nothing is freed
    // here.
    for (TWImage& im : images) TWImageFreePixels(im.Pixels);
  }
  // The pointer given back points into the vector, so use it before the next Add, which may move
  // the elements. Width and height must fit 16 bits; the callers check that.
  TW_RETURN Add(int width, int height, int bytes, TWImage** out) {
    TWImage im;
    im.Width = static_cast<std::uint16_t>(width);
    im.Height = static_cast<std::uint16_t>(height);
    im.Pixels = TWImageAllocPixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                   static_cast<std::size_t>(bytes));
    if (im.Pixels == nullptr) return TW_NO_MEMORY;
    images.push_back(im);
    *out = &images.back();
    return TW_OK;
  }
  // Appends every picture to the set; the set owns them afterwards.
  TW_RETURN HandTo(TWSpriteSet* set) {
    const std::size_t total = static_cast<std::size_t>(set->Count) + images.size();
    auto* array = static_cast<TWImage*>(TWAlloc(sizeof(TWImage) * (total == 0 ? 1 : total), __FILE__, __LINE__));
    if (array == nullptr) return TW_NO_MEMORY;
    if (set->Count > 0) std::memcpy(array, set->Images, sizeof(TWImage) * static_cast<std::size_t>(set->Count));
    std::memcpy(array + set->Count, images.data(), sizeof(TWImage) * images.size());
    if (set->Images != nullptr) TWFree(set->Images, __FILE__, __LINE__);
    set->Images = array;
    set->Count = static_cast<std::int32_t>(total);
    // Gives up ownership: without this the destructor would free pixels that the set now holds.
    images.clear();
    return TW_OK;
  }
};

// Packs the three bytes so that StorePixel, which writes the low byte first, puts them back in the
// same order.
std::uint32_t Transparent24Value() {
  return static_cast<std::uint32_t>(TWTransparentColour24[0]) |
         static_cast<std::uint32_t>(TWTransparentColour24[1]) << 8 |
         static_cast<std::uint32_t>(TWTransparentColour24[2]) << 16;
}

// Writes 2 or 3 bytes at p. rgb is 0x00RRGGBB, so the 24-bit form stores blue, green, red. A
// transparent pixel loses its own colour and takes the shared transparent value.
void StorePixel(std::uint8_t* p, std::uint32_t rgb, bool transparent, bool sixteen) {
  if (sixteen) {
    const std::uint16_t v = transparent ? TWTransparentColour16 : TWPack24To16(rgb);
    // Copied as bytes because p is a byte pointer with no promise of alignment.
    std::memcpy(p, &v, 2);
  } else {
    if (transparent) rgb = Transparent24Value();
    p[0] = static_cast<std::uint8_t>(rgb);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb >> 16);
  }
}

// Borrows the bitmap by reference, so the bitmap must outlive it. At does no range check and
// leaves the top byte zero, which lets its result be compared directly with a masked background
// colour.
struct Sheet {
  const platform::gdi::Bitmap24& bm;
  std::uint32_t At(int x, int y) const {
    const std::uint8_t* p = bm.pixels.data() + (static_cast<std::size_t>(y) * bm.width + x) * 3;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16;
  }
};

// Walks the sheet's sprites (bands top to bottom, sprites left to right),
// calling visit(left, top, width, height, markerColour).
template <class Visit>
TW_RETURN WalkSheet(const Sheet& s, std::uint32_t bg, Visit visit) {
  const int w = s.bm.width, h = s.bm.height;
  int bandTop = 0;
  // A pixel in column 0 that is not background closes a band: the band's rows run from bandTop to
  // the row above it. Rows below the last such pixel belong to no band and are never visited.
  for (int marker = 0; marker < h; ++marker) {
    if (s.At(0, marker) == bg) continue;
    const std::uint32_t markerColour = s.At(0, marker);
    int x = 0;
    while (x < w) {
      auto gap = [&](int col) {
        // The marker row is tested too, so a line drawn there under a sprite joins its columns
        // into one range even where the sprite itself has blank columns.
        for (int y = bandTop; y <= marker; ++y)
          if (s.At(col, y) != bg) return false;
        return true;
      };
      if (gap(x)) {
        ++x;
        continue;
      }
      // Takes a run of columns that are not blank. With columns 5 to 9 in use and 10 blank, left
      // is 5, right is 10 and the width is 10 - 5 = 5.
      const int left = x;
      while (x < w && !gap(x)) ++x;
      const int right = x;  // exclusive
      auto blankRow = [&](int y) {
        for (int c = left; c < right; ++c)
          if (s.At(c, y) != bg) return false;
        return true;
      };
      int top = bandTop;
      while (top < marker && blankRow(top)) ++top;
      // x already stands at right, so the walk still moves on.
      if (top == marker) continue;  // the marker column itself, or an empty range
      // The sprite ends at its first blank row; anything lower in the same columns of this band is
      // not part of it.
      int bottom = top;
      while (bottom < marker && !blankRow(bottom)) ++bottom;
      // An error from visit ends the whole walk and becomes its result.
      if (TW_RETURN r = visit(left, top, right - left, bottom - top, markerColour); r != TW_OK) return r;
    }
    bandTop = marker + 1;
  }
  return TW_OK;
}

}  // namespace

bool TWReadWholeFile(const char* path, std::vector<std::uint8_t>* out) {
  if (path == nullptr) return false;
  platform::HostPath host;
  // A file that resolves but cannot be read in full also falls through to the CD folder.
  if (platform::ResolvePath(path, &host) && ReadHost(host.path, out)) return true;
  // Second try: the same path under the CD folder.
  const std::string cd = platform::GetCDRoot();
  if (cd.empty()) return false;
  std::string relative = path;
  // Makes the path relative for the join below: "..\Data\a.bmp" becomes "../Data/a.bmp", and
  // dropping the leading dots and slashes leaves "Data/a.bmp".
  std::replace(relative.begin(), relative.end(), '\\', '/');
  while (!relative.empty() && (relative[0] == '/' || relative[0] == '.')) relative.erase(0, 1);
  return platform::ResolvePath(cd + "/" + relative, &host) && ReadHost(host.path, out);
}

// Writes to out only after every step has succeeded, so a failed load leaves it unchanged. The
// caller then owns the pixels and frees them with TWImageFreePixels.
static TW_RETURN LoadBmpImpl(const char* path, TWImage* out, bool forScreen) {
  std::vector<std::uint8_t> data;
  if (out == nullptr || !TWReadWholeFile(path, &data)) return TW_ERROR;
  platform::gdi::Bitmap24 bm;
  if (!platform::gdi::DecodeBmp(data.data(), data.size(), &bm, nullptr)) return TW_ERROR;
  // Larger sides would be cut off by the 16-bit Width and Height of TWImage.
  if (bm.width > 0xFFFF || bm.height > 0xFFFF) return TW_ERROR;
  // The 2-byte form is used only when the caller asked for screen format and the screen is at 16
  // bits; otherwise the pixels stay at 3 bytes.
  const bool sixteen = forScreen && TWWin::Screen().BitsPerPixel == 16;
  const int bytes = sixteen ? 2 : 3;
  std::uint8_t* pixels = TWImageAllocPixels(bm.pixels.size() / 3 * static_cast<std::size_t>(bytes));
  if (pixels == nullptr) return TW_ERROR;
  if (sixteen) {
    for (std::size_t i = 0; i < bm.pixels.size() / 3; ++i) {
      const std::uint8_t* p = &bm.pixels[i * 3];
      StorePixel(pixels + i * 2, static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16), false, true);
    }
  } else {
    std::memcpy(pixels, bm.pixels.data(), bm.pixels.size());
  }
  out->Width = static_cast<std::uint16_t>(bm.width);
  out->Height = static_cast<std::uint16_t>(bm.height);
  out->Pixels = pixels;
  return TW_OK;
}

TW_RETURN TWFlic::LoadBmp(const char* path, TWImage* out) { return LoadBmpImpl(path, out, false); }
TW_RETURN TWFlic::LoadBmpForScreen(const char* path, TWImage* out) { return LoadBmpImpl(path, out, true); }

TW_RETURN TWFlic::LoadSheet(const std::uint8_t* data, std::size_t size, TWSpriteSet* set,
                            const std::uint32_t* marker, int mode, int* count) {
  platform::gdi::Bitmap24 bm;
  if (!platform::gdi::DecodeBmp(data, size, &bm, nullptr)) return TW_ERROR;
  const Sheet sheet{bm};
  // The top byte is masked off because Sheet::At never sets it; a marker with that byte set would
  // otherwise match no pixel.
  const std::uint32_t bg = marker != nullptr ? (*marker & 0xFFFFFF) : sheet.At(0, 0);
  const bool sixteen = (mode & TW_LOAD_16BIT) != 0;
  const int bytes = sixteen ? 2 : 3;
  int sprites = 0;
  // First pass, counting only. It lets a sheet without sprites end with TW_FAIL before anything is
  // allocated, and gives the size to reserve for the second pass.
  WalkSheet(sheet, bg, [&](int, int, int, int, std::uint32_t) {
    ++sprites;
    return TW_OK;
  });
  if (sprites == 0) return TW_FAIL;
  Pictures made;
  made.images.reserve(static_cast<std::size_t>(sprites));
  TW_RETURN r = WalkSheet(sheet, bg, [&](int left, int top, int w, int h, std::uint32_t markerColour) {
    if (w > 0xFFFF || h > 0xFFFF) return TW_ERROR;
    TWImage* im = nullptr;
    if (TW_RETURN a = made.Add(w, h, bytes, &im); a != TW_OK) return a;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint32_t c = sheet.At(left + x, top + y);
        // markerColour is the column 0 pixel that closed this sprite's band, so it can differ from
        // band to band. It turns transparent only with mode bit 1; the background always does.
        const bool transparent = c == bg || ((mode & TW_LOAD_MARKER_TRANSPARENT) && c == markerColour);
        StorePixel(im->Pixels + (static_cast<std::size_t>(y) * w + x) * bytes, c, transparent, sixteen);
      }
    return TW_OK;
  });
  if (r != TW_OK) return r;
  if ((r = made.HandTo(set)) != TW_OK) return r;
  if (count != nullptr) *count = sprites;
  return TW_OK;
}

// The first two bytes choose the decoder, not the file name. For FLC data marker has no effect.
// Without a reader the palette and offsets vanish with the temporary, so pass one if they are
// needed.
TW_RETURN TWFlic::LoadImage(const char* path, TWSpriteSet* set, const std::uint32_t* marker, int mode, int* count,
                            TWFlic* reader) {
  if (set == nullptr) return TW_ERROR;
  std::vector<std::uint8_t> data;
  if (!TWReadWholeFile(path, &data)) return TW_ERROR;
  if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M')
    return LoadSheet(data.data(), data.size(), set, marker, mode, count);
  TWFlic temporary;
  return (reader != nullptr ? reader : &temporary)->DecodeFlc(data.data(), data.size(), set, mode, count);
}

TW_RETURN TWFlic::ReadFlc(const char* path, TWSpriteSet* set, int mode, int* count) {
  std::vector<std::uint8_t> data;
  if (set == nullptr || !TWReadWholeFile(path, &data)) return TW_ERROR;
  return DecodeFlc(data.data(), data.size(), set, mode, count);
}

// Fills the four header fields and decodes nothing. The values are taken as they stand; the range
// checks are in DecodeFlc.
TW_RETURN TWFlic::ReadFlcHeader(const char* path) {
  std::vector<std::uint8_t> data;
  if (!TWReadWholeFile(path, &data) || data.size() < 128) return TW_ERROR;
  Frames = U16(&data[6]);
  Width = U16(&data[8]);
  Height = U16(&data[10]);
  FirstFrameOffset = U32(&data[80]);
  return TW_OK;
}

// Palette, KeyColour and KeySet are not reset here, so a second decode with the same object starts
// from those of the first. The header fields are overwritten before they are checked and change
// even when the call fails.
TW_RETURN TWFlic::DecodeFlc(const std::uint8_t* data, std::size_t size, TWSpriteSet* set, int mode, int* count) {
  if (data == nullptr || size < 128) return TW_ERROR;
  Frames = U16(data + 6);
  Width = U16(data + 8);
  Height = U16(data + 10);
  FirstFrameOffset = U32(data + 80);
  const int w = Width, h = Height;
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || Frames == 0) return TW_ERROR;
  if (FirstFrameOffset < 128 || FirstFrameOffset > size) return TW_ERROR;
  // Counted at 3 bytes a pixel and before cropping, so it is an upper bound for the 16-bit form
  // and for cropped frames.
  if (static_cast<std::size_t>(Frames) * static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3 >
      kMaxOutputBytes)
    return TW_ERROR;
  const bool sixteen = (mode & TW_LOAD_16BIT) != 0;
  // Holds palette indexes, not colours, and lives across all frames, because a delta chunk changes
  // only part of the previous picture.
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(w) * h, 0);
  Pictures made;
  std::vector<Offset> offsets;
  std::size_t pos = FirstFrameOffset;
  for (int frame = 0; frame < Frames; ++frame) {
    // pos never exceeds size, thanks to the checks on FirstFrameOffset and frameSize, so this
    // subtraction cannot wrap round.
    if (size - pos < 16) return TW_ERROR;
    const std::uint32_t frameSize = U32(data + pos);
    const std::uint16_t chunks = U16(data + pos + 6);
    if (frameSize < 16 || frameSize > size - pos) return TW_ERROR;
    const std::size_t frameEnd = pos + frameSize;
    std::size_t c = pos + 16;
    for (int k = 0; k < chunks; ++k) {
      if (frameEnd - c < 6) return TW_ERROR;
      const std::uint32_t chunkSize = U32(data + c);
      const std::uint16_t type = U16(data + c + 4);
      // A size below 6 would not even cover the chunk's own header, and zero would leave c
      // standing still.
      if (chunkSize < 6 || chunkSize > frameEnd - c) return TW_ERROR;
      const std::uint8_t* p = data + c + 6;
      const std::uint8_t* end = data + c + chunkSize;
      // Bytes left in this chunk, measured from the current p. Each read below asks first, so a
      // bad count cannot run into the next chunk.
      auto need = [&](std::size_t n) { return static_cast<std::size_t>(end - p) >= n; };
      if (type == 4) {  // colour packets
        if (!need(2)) return TW_ERROR;
        int packets = U16(p);
        p += 2;
        int index = 0;
        while (packets-- > 0) {
          if (!need(2)) return TW_ERROR;
          // The first byte skips entries and the second counts them, with 0 meaning 256. A packet
          // of 0, 0 thus replaces the whole palette and needs 768 bytes.
          index += p[0];
          const int n = p[1] == 0 ? 256 : p[1];
          p += 2;
          if (index + n > 256 || !need(static_cast<std::size_t>(n) * 3)) return TW_ERROR;
          for (int i = 0; i < n; ++i, p += 3) std::memcpy(Palette[index + i], p, 3);
          index += n;
        }
      } else if (type == 15) {  // byte run-length: a full picture
        for (int y = 0; y < h; ++y) {
          if (!need(1)) return TW_ERROR;
          ++p;  // packet count, not used
          int x = 0;
          while (x < w) {
            if (!need(1)) return TW_ERROR;
            // The sign picks the form: 5 repeats the next byte five times, -5 copies the next five
            // bytes as they are.
            const int n = static_cast<std::int8_t>(*p++);
            if (n >= 0) {
              if (!need(1) || x + n > w) return TW_ERROR;
              // The first repeated run ever met sets the key colour, looked up in the palette as
              // it is now. A later palette change does not alter it, as the colour and not the
              // index is kept.
              if (!KeySet && n > 0) {
                std::memcpy(KeyColour, Palette[*p], 3);
                KeySet = true;
              }
              std::memset(&canvas[static_cast<std::size_t>(y) * w + x], *p++, static_cast<std::size_t>(n));
              x += n;
              if (n == 0) return TW_ERROR;  // no progress: a corrupt line
            } else {
              if (x - n > w || !need(static_cast<std::size_t>(-n))) return TW_ERROR;
              std::memcpy(&canvas[static_cast<std::size_t>(y) * w + x], p, static_cast<std::size_t>(-n));
              p += -n;
              // n is negative here, so this moves x forward: at x = 10 with n = -5 it becomes 15.
              x -= n;
            }
          }
        }
      } else if (type == 7) {  // word delta on the previous picture
        if (!need(2)) return TW_ERROR;
        int lines = U16(p);
        p += 2;
        int y = 0;
        while (lines-- > 0) {
          if (!need(2)) return TW_ERROR;
          std::uint16_t word = U16(p);
          p += 2;
          // Words with a top bit set come before the packet count and can repeat; the loop ends at
          // the first word with both bits clear, which is the count.
          while ((word & 0xC000) != 0) {
            if ((word & 0xC000) == 0xC000) {
              // The skip is stored negative: 0xFFFE reads as -2 and moves y down two lines.
              y += -static_cast<std::int16_t>(word);
            } else if (y < h) {  // 10: the line's last byte
              canvas[static_cast<std::size_t>(y) * w + (w - 1)] = static_cast<std::uint8_t>(word);
            }
            if (!need(2)) return TW_ERROR;
            word = U16(p);
            p += 2;
          }
          // Checked after the skips, since they alone can carry y past the picture.
          if (y >= h) return TW_ERROR;
          int x = 0;
          for (int packet = 0; packet < word; ++packet) {
            if (!need(2)) return TW_ERROR;
            x += p[0];
            // Counts pairs of bytes, not pixels: 3 copies six bytes from the data, -3 writes the
            // next two bytes three times. Both cover six pixels.
            const int n = static_cast<std::int8_t>(p[1]);
            p += 2;
            std::uint8_t* row = &canvas[static_cast<std::size_t>(y) * w];
            if (n >= 0) {
              if (x + 2 * n > w || !need(static_cast<std::size_t>(2 * n))) return TW_ERROR;
              std::memcpy(row + x, p, static_cast<std::size_t>(2 * n));
              p += 2 * n;
              x += 2 * n;
            } else {
              if (x + 2 * -n > w || !need(2)) return TW_ERROR;
              for (int i = 0; i < -n; ++i) {
                row[x++] = p[0];
                row[x++] = p[1];
              }
              p += 2;
            }
          }
          ++y;
        }
      }
      // Steps by the stated size, not by what was read, so padding and chunk types not handled
      // above are passed over.
      c += chunkSize;
    }
    pos = frameEnd;
    // The frame's picture, cropped to what differs from its border colours.
    auto colourAt = [&](int x, int y) {
      const std::uint8_t* pal = Palette[canvas[static_cast<std::size_t>(y) * w + x]];
      return static_cast<std::uint32_t>(pal[2]) | static_cast<std::uint32_t>(pal[1]) << 8 |
             static_cast<std::uint32_t>(pal[0]) << 16;
    };
    // Top and left edges are trimmed against the top-left colour, the right edge against the
    // top-right and the bottom against the bottom-right, so the borders may differ in colour.
    const std::uint32_t topLeft = colourAt(0, 0), topRight = colourAt(w - 1, 0), bottomRight = colourAt(w - 1, h - 1);
    auto rowIs = [&](int y, std::uint32_t colour) {
      for (int x = 0; x < w; ++x)
        if (colourAt(x, y) != colour) return false;
      return true;
    };
    int top = 0, bottom = h;
    while (top < h && rowIs(top, topLeft)) ++top;
    while (bottom > top && rowIs(bottom - 1, bottomRight)) --bottom;
    // Starts inside out so that the first row sets both limits. The widest extent over all rows
    // wins, and right is exclusive.
    int left = w, right = 0;
    for (int y = top; y < bottom; ++y) {
      int l = 0;
      while (l < w && colourAt(l, y) == topLeft) ++l;
      int r = w;
      while (r > 0 && colourAt(r - 1, y) == topRight) --r;
      left = std::min(left, l);
      right = std::max(right, r);
    }
    if (top >= bottom || left >= right) {  // one colour throughout: keep the whole picture
      top = 0;
      bottom = h;
      left = 0;
      right = w;
    }
    TWImage* im = nullptr;
    if (TW_RETURN a = made.Add(right - left, bottom - top, sixteen ? 2 : 3, &im); a != TW_OK) return a;
    // Without a key the value has its top byte set, which colourAt never returns, so no pixel
    // becomes transparent.
    const std::uint32_t key = KeySet ? (static_cast<std::uint32_t>(KeyColour[2]) |
                                        static_cast<std::uint32_t>(KeyColour[1]) << 8 |
                                        static_cast<std::uint32_t>(KeyColour[0]) << 16)
                                     : 0xFFFFFFFFu;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const std::uint32_t rgb = colourAt(x, y);
        StorePixel(im->Pixels + (static_cast<std::size_t>(y - top) * (right - left) + (x - left)) * (sixteen ? 2 : 3),
                   rgb, rgb == key, sixteen);
      }
    // The cropped corner measured from the canvas centre: with w = 320 and left = 100 X is -60,
    // with h = 200 and top = 150 Y is 50. kMaxSide keeps both within 16 bits.
    offsets.push_back(Offset{static_cast<std::int16_t>(left - w / 2), static_cast<std::int16_t>(top - h / 2)});
  }
  if (TW_RETURN r = made.HandTo(set); r != TW_OK) return r;
  // Added only once the set has its pictures, so a failed decode adds none. Offsets grow over
  // repeated calls and are not cleared here.
  Offsets.insert(Offsets.end(), offsets.begin(), offsets.end());
  if (count != nullptr) *count = Frames;
  return TW_OK;
}
