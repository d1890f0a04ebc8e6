// Texel conversions, including the DXT1 and DXT3 block decoders and encoders.
#include "platform/d3d/texels.h"

#include <algorithm>
#include <cstring>

namespace platform::d3d {

namespace {

// Bit replication widens an n-bit channel to 8 bits with 0 -> 0 and max -> 255.
std::uint8_t Widen(std::uint32_t v, int bits) {
  switch (bits) {
    case 1:
      return v != 0 ? 255 : 0;
    case 4:
      // The nibble is repeated: 0xA becomes 0xAA.
      return static_cast<std::uint8_t>(v << 4 | v);
    case 5:
      // The top bits fill the gap below: 16 becomes 128 | 4 = 132, and 31 becomes 248 | 7 = 255.
      return static_cast<std::uint8_t>(v << 3 | v >> 2);
    case 6:
      return static_cast<std::uint8_t>(v << 2 | v >> 4);
    default:
      return static_cast<std::uint8_t>(v);
  }
}

// Assembles the value byte by byte, low byte first, so `p` needs no alignment.
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

struct Rgba {
  std::uint8_t r, g, b, a;
};

// Shifts bind tighter than `&`, so each field is moved down before masking; 0xF800 gives red 31,
// widened to 255, with green and blue 0.
Rgba From565(std::uint16_t c) { return {Widen(c >> 11 & 31, 5), Widen(c >> 5 & 63, 6), Widen(c & 31, 5), 255}; }

// Decodes one colour block (8 bytes) into 16 texels; `threeColour` allows the
// DXT1 mode with a transparent fourth entry.
void DecodeColourBlock(const std::uint8_t* block, bool allowThreeColour, Rgba out[16]) {
  const std::uint16_t c0 = Read16(block), c1 = Read16(block + 2);
  Rgba p[4] = {From565(c0), From565(c1), {}, {}};
  auto mix = [](std::uint8_t a, std::uint8_t b, int wa, int wb, int d) {
    return static_cast<std::uint8_t>((a * wa + b * wb) / d);
  };
  // The order of the two end points selects the mode: c0 <= c1 means three colours plus
  // transparent, if the caller allows it. DXT3 colour blocks pass false and get four colours
  // whatever the order.
  if (c0 > c1 || !allowThreeColour) {
    // Entries 2 and 3 lie at one third and two thirds between the end points, rounded down: 255
    // and 0 give 170 and 85.
    p[2] = {mix(p[0].r, p[1].r, 2, 1, 3), mix(p[0].g, p[1].g, 2, 1, 3), mix(p[0].b, p[1].b, 2, 1, 3), 255};
    p[3] = {mix(p[0].r, p[1].r, 1, 2, 3), mix(p[0].g, p[1].g, 1, 2, 3), mix(p[0].b, p[1].b, 1, 2, 3), 255};
  } else {
    p[2] = {mix(p[0].r, p[1].r, 1, 1, 2), mix(p[0].g, p[1].g, 1, 1, 2), mix(p[0].b, p[1].b, 1, 1, 2), 255};
    p[3] = {0, 0, 0, 0};
  }
  std::uint32_t bits = 0;
  std::memcpy(&bits, block + 4, 4);
  // Each texel has a two-bit entry number, the first texel in the lowest bits; a low byte of 0xE4
  // picks entries 0, 1, 2, 3 for the top row.
  for (int i = 0; i < 16; ++i) out[i] = p[bits >> (2 * i) & 3];
}


// Drops the low bits, which exactly undoes Widen, so a colour expanded from 565 packs back to the
// same value.
std::uint16_t To565(const std::uint8_t* c) {
  return static_cast<std::uint16_t>((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | c[2] >> 3);
}

void Write16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Encodes 16 texels (RGBA, row by row) into one colour block: the end points
// are the 565 corners of the texels' colour box, each texel takes the
// nearest entry of the palette the decoder will build.
void EncodeColourBlock(const std::uint8_t texels[16][4], bool threeColour, std::uint8_t* block) {
  // Starts as an inverted box, so the first texel counted sets both corners.
  std::uint8_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (int i = 0; i < 16; ++i) {
    // These texels will take the transparent entry, so their colour must not stretch the box.
    if (threeColour && texels[i][3] < 128) continue;
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], texels[i][c]);
      hi[c] = std::max(hi[c], texels[i][c]);
    }
  }
  // The box is still inverted only if no texel was counted. Both end points then become 0, and
  // equal end points select the three-colour mode, as wanted.
  if (lo[0] > hi[0]) lo[0] = lo[1] = lo[2] = hi[0] = hi[1] = hi[2] = 0;  // all transparent
  std::uint16_t c0 = To565(hi), c1 = To565(lo);
  // The decoder reads the mode from this order. `hi` is at least `lo` in each channel, so
  // three-colour blocks with differing end points are swapped: 0xFFFF and 0x0000 are stored as
  // 0x0000, 0xFFFF.
  if (threeColour ? c0 > c1 : c0 < c1) std::swap(c0, c1);
  Write16(block, c0);
  Write16(block + 2, c1);
  // Entries 2 and 3 exactly as the decoder will build them.
  Rgba palette[16];
  Rgba p[4] = {From565(c0), From565(c1), {}, {}};
  for (int e = 2; e < 4; ++e) {
    std::uint8_t one[8] = {};
    Write16(one, c0);
    Write16(one + 2, c1);
    // Repeats entry number `e` for all 16 texels (2 gives 0xAAAAAAAA), so the first decoded texel
    // is that palette entry.
    const std::uint32_t bits = 0x55555555u * static_cast<std::uint32_t>(e);
    std::memcpy(one + 4, &bits, 4);
    DecodeColourBlock(one, threeColour, palette);
    p[e] = palette[0];
  }
  std::uint32_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    int best = 0;
    if (threeColour && texels[i][3] < 128) {
      best = 3;
    } else {
      // Larger than any possible distance, which is at most 3 * 255 * 255 = 195075.
      int bestDistance = 1 << 30;
      // With three colours, entry 3 is the transparent one and an opaque texel must not choose it,
      // however dark it is.
      for (int e = 0; e < (threeColour ? 3 : 4); ++e) {
        const int dr = p[e].r - texels[i][0], dg = p[e].g - texels[i][1], db = p[e].b - texels[i][2];
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest entry on a tie. A block with equal end points
        // therefore stores only zeros, which matters in DXT1: the decoder reads such a block as
        // three-colour, where entry 3 would be transparent.
        if (d < bestDistance) bestDistance = d, best = e;
      }
    }
    bits |= static_cast<std::uint32_t>(best) << (2 * i);
  }
  std::memcpy(block + 4, &bits, 4);
}

}  // namespace

int FormatPitch(TextureFormat format, int width) {
  switch (format) {
    case TextureFormat::DXT1:
      // Partial blocks count as whole ones: width 5 needs two blocks, 16 bytes here and 32 for
      // DXT3.
      return (width + 3) / 4 * 8;
    case TextureFormat::DXT3:
      return (width + 3) / 4 * 16;
    case TextureFormat::A8R8G8B8:
      return width * 4;
    default:
      return width * 2;
  }
}

std::size_t FormatSize(TextureFormat format, int width, int height) {
  const bool dxt = format == TextureFormat::DXT1 || format == TextureFormat::DXT3;
  // `FormatPitch` covers a row of blocks for DXT, so the height is counted in blocks too: 8 x 8 in
  // DXT1 is 16 * 2 = 32 bytes.
  const int rows = dxt ? (height + 3) / 4 : height;
  return static_cast<std::size_t>(FormatPitch(format, width)) * static_cast<std::size_t>(rows);
}

void ExpandToRgba(TextureFormat format, const std::uint8_t* src, int pitch, int width, int height,
                  std::vector<std::uint8_t>* rgba) {
  rgba->assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  auto put = [&](int x, int y, Rgba c) {
    std::uint8_t* o = rgba->data() + (static_cast<std::size_t>(y) * width + x) * 4;
    o[0] = c.r;
    o[1] = c.g;
    o[2] = c.b;
    o[3] = c.a;
  };
  if (format == TextureFormat::DXT1 || format == TextureFormat::DXT3) {
    const bool dxt3 = format == TextureFormat::DXT3;
    for (int by = 0; by < (height + 3) / 4; ++by) {
      for (int bx = 0; bx < (width + 3) / 4; ++bx) {
        const std::uint8_t* block = src + static_cast<std::size_t>(by) * pitch + bx * (dxt3 ? 16 : 8);
        Rgba texels[16];
        // A DXT3 block is 8 bytes of alpha followed by 8 of colour; a DXT1 block is colour alone.
        DecodeColourBlock(dxt3 ? block + 8 : block, !dxt3, texels);
        for (int i = 0; i < 16; ++i) {
          const int x = bx * 4 + i % 4, y = by * 4 + i / 4;
          // Blocks at the right and bottom edges may reach past the image. At width 6 the second
          // block's columns 6 and 7 are dropped.
          if (x >= width || y >= height) continue;
          // Replaces the opaque alpha from the colour decoder. Two texels share a byte, the even
          // one in the low half: texel 5 is the high half of byte 2.
          if (dxt3) texels[i].a = Widen(block[i / 2] >> (4 * (i % 2)) & 15, 4);
          put(x, y, texels[i]);
        }
      }
    }
    return;
  }
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = src + static_cast<std::size_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      if (format == TextureFormat::A8R8G8B8) {
        const std::uint8_t* p = row + x * 4;
        // The 32-bit value lies in memory as B, G, R, A.
        put(x, y, {p[2], p[1], p[0], p[3]});
        continue;
      }
      const std::uint16_t c = Read16(row + x * 2);
      switch (format) {
        case TextureFormat::R5G6B5:
          put(x, y, From565(c));
          break;
        case TextureFormat::X1R5G5B5:
          put(x, y, {Widen(c >> 10 & 31, 5), Widen(c >> 5 & 31, 5), Widen(c & 31, 5), 255});
          break;
        case TextureFormat::A1R5G5B5:
          put(x, y, {Widen(c >> 10 & 31, 5), Widen(c >> 5 & 31, 5), Widen(c & 31, 5), Widen(c >> 15, 1)});
          break;
        default:  // A4R4G4B4
          put(x, y, {Widen(c >> 8 & 15, 4), Widen(c >> 4 & 15, 4), Widen(c & 15, 4), Widen(c >> 12, 4)});
          break;
      }
    }
  }
}

void PackFromRgba(TextureFormat format, const std::uint8_t* rgba, int width, int height, std::uint8_t* dst,
                  int pitch) {
  // Clamping repeats the last column and row to fill out edge blocks: at width 6, column 7 reads
  // column 5.
  auto at = [&](int x, int y) {
    x = std::min(x, width - 1);
    y = std::min(y, height - 1);
    return rgba + (static_cast<std::size_t>(y) * width + x) * 4;
  };
  if (format == TextureFormat::DXT1 || format == TextureFormat::DXT3) {
    const bool dxt3 = format == TextureFormat::DXT3;
    for (int by = 0; by < (height + 3) / 4; ++by)
      for (int bx = 0; bx < (width + 3) / 4; ++bx) {
        std::uint8_t texels[16][4];
        bool transparent = false;
        for (int i = 0; i < 16; ++i) {
          std::memcpy(texels[i], at(bx * 4 + i % 4, by * 4 + i / 4), 4);
          // Decided per block, so a DXT1 block without such texels keeps the finer four-colour
          // palette.
          transparent = transparent || texels[i][3] < 128;
        }
        std::uint8_t* block = dst + static_cast<std::size_t>(by) * pitch + bx * (dxt3 ? 16 : 8);
        if (dxt3) {
          for (int i = 0; i < 8; ++i)
            block[i] = static_cast<std::uint8_t>(texels[2 * i][3] >> 4 | (texels[2 * i + 1][3] >> 4) << 4);
          EncodeColourBlock(texels, false, block + 8);
        } else {
          EncodeColourBlock(texels, transparent, block);
        }
      }
    return;
  }
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = dst + static_cast<std::size_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* c = at(x, y);
      std::uint32_t v = 0;
      switch (format) {
        case TextureFormat::A8R8G8B8:
          row[x * 4 + 0] = c[2];
          row[x * 4 + 1] = c[1];
          row[x * 4 + 2] = c[0];
          row[x * 4 + 3] = c[3];
          // The four bytes are already in place, so this skips the 16-bit write below the switch.
          continue;
        case TextureFormat::R5G6B5:
          v = To565(c);
          break;
        case TextureFormat::X1R5G5B5:
          v = (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | c[2] >> 3;
          break;
        case TextureFormat::A1R5G5B5:
          v = (c[3] >= 128 ? 0x8000u : 0u) | (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | c[2] >> 3;
          break;
        default:  // A4R4G4B4
          // Keeps the top four bits of each channel: R 255, G 128, B 0, A 255 packs to 0xFF80.
          v = (c[3] >> 4) << 12 | (c[0] >> 4) << 8 | (c[1] >> 4) << 4 | c[2] >> 4;
          break;
      }
      Write16(row + x * 2, v);
    }
  }
}

}  // namespace platform::d3d
