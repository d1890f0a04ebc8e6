/*
 * Builds the pictures that stand for players: a sheet with a tile for each player slot, the local
 * user's logo file, and the greyscale markings drawn on creatures. Set-up writes fresh working
 * files and paints the user's own bitmaps into them. A session update then fills the slots from
 * chosen tiles, packed drawings, rivals' files or online pictures, and saves the sheet to the
 * files its texture is made from. Sheet texels hold four 4-bit channels with alpha on top; packed
 * drawings hold two pixels to a byte, low half first. Textures, user symbols and marking images
 * are kept in file-level state.
 */
#include "game/boot/playersymbols.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/gdi/gdi.h"
#include "tw3dlib/texture/texture.h"

#include "twfile/tw_os_file.h"

namespace {

constexpr int32_t kFilePixels = kSymbolFileSide * kSymbolFileSide;

// Repeats the nibble in all four channels, alpha included, so a dark pixel is also a transparent
// one: 0xA gives 0xAAAA.
uint16_t Grey(uint8_t nibble) { return static_cast<uint16_t>((nibble & 0xF) * 0x1111); }

// Rows of the marking's mips, each from the one above.
void MakeMips(std::array<uint8_t, kMarkingImageBytes>* image) {
  // The levels lie one after another: 64x64 at 0, then 32 at 4096, 16 at 5120, 8 at 5376 and 4 at
  // 5440, ending at 5456. kMarkingImageBytes must cover them all.
  size_t from = 0, to = 64 * 64;
  for (int32_t side = 32; side >= 4; side /= 2) {
    const int32_t above = side * 2;
    for (int32_t r = 0; r < side; ++r)
      for (int32_t c = 0; c < side; ++c) {
        const size_t a = from + static_cast<size_t>(2 * r * above + 2 * c);
        // Averages a 2x2 block of the level above. Pixels are 0 to 15, so the sum is at most 60
        // and the result stays in the same range.
        const int32_t sum = (*image)[a] + (*image)[a + 1] + (*image)[a + static_cast<size_t>(above)] +
                            (*image)[a + static_cast<size_t>(above) + 1];
        (*image)[to + static_cast<size_t>(r * side + c)] = static_cast<uint8_t>(sum >> 2);
      }
    from = to;
    to += static_cast<size_t>(side * side);
  }
}

}  // namespace

SymbolSheet SymbolSheet::Blank(bool lowMemory) {
  SymbolSheet s;
  // The tile side sets the size of the whole sheet. Zero texels are black and fully transparent,
  // which is how an unpainted slot looks.
  s.tile = lowMemory ? 32 : 64;
  s.texels.assign(static_cast<size_t>(s.Side() * s.Side()), 0);
  return s;
}

// The sheet is made blank before anything is read, so after a false return it is still a valid
// sheet of the right size. UpdatePlayerSymbols relies on this and ignores the result.
bool LoadSymbolSheet(const std::string& rgbPath, const std::string& alphaPath, bool lowMemory, SymbolSheet* sheet) {
  *sheet = SymbolSheet::Blank(lowMemory);
  std::vector<uint8_t> rgb(static_cast<size_t>(kFilePixels * 3)), alpha(static_cast<size_t>(kFilePixels));
  // A shorter file loads too: only whole files are taken.
  uint32_t rgbPlaced = 0, alphaPlaced = 0;
  TWOSFile::LoadFile(rgbPath.c_str(), rgb.data(), static_cast<uint32_t>(rgb.size()), &rgbPlaced);
  TWOSFile::LoadFile(alphaPath.c_str(), alpha.data(), static_cast<uint32_t>(alpha.size()), &alphaPlaced);
  if (rgbPlaced < rgb.size() || alphaPlaced < alpha.size()) return false;
  // The files keep one size whatever the memory mode, so a smaller sheet takes every step-th pixel
  // and row without averaging.
  const int32_t step = kSymbolFileSide / sheet->Side();
  for (int32_t y = 0; y < sheet->Side(); ++y)
    for (int32_t x = 0; x < sheet->Side(); ++x) {
      const size_t p = static_cast<size_t>(y * step * kSymbolFileSide + x * step);
      // Keeps the top four bits of each byte, in the order alpha, then the file's three colour
      // bytes. Alpha FF with colours 80, 40, 10 gives 0xF841.
      sheet->At(x, y) = static_cast<uint16_t>((alpha[p] >> 4) << 12 | (rgb[3 * p] >> 4) << 8 |
                                              (rgb[3 * p + 1] >> 4) << 4 | (rgb[3 * p + 2] >> 4));
    }
  return true;
}

// The inverse of LoadSymbolSheet: each texel is repeated to fill the file's size and each nibble
// goes to the top half of its byte. A nibble of F is written as F0, not FF, and loads back as F.
void SymbolSheetBytes(const SymbolSheet& sheet, std::vector<uint8_t>* rgb, std::vector<uint8_t>* alpha) {
  rgb->assign(static_cast<size_t>(kFilePixels * 3), 0);
  alpha->assign(static_cast<size_t>(kFilePixels), 0);
  const int32_t step = kSymbolFileSide / sheet.Side();
  for (int32_t y = 0; y < kSymbolFileSide; ++y)
    for (int32_t x = 0; x < kSymbolFileSide; ++x) {
      const uint16_t t = sheet.At(x / step, y / step);
      const auto p = static_cast<size_t>(y * kSymbolFileSide + x);
      (*alpha)[p] = static_cast<uint8_t>((t >> 12 & 0xF) << 4);
      (*rgb)[3 * p] = static_cast<uint8_t>((t >> 8 & 0xF) << 4);
      (*rgb)[3 * p + 1] = static_cast<uint8_t>((t >> 4 & 0xF) << 4);
      (*rgb)[3 * p + 2] = static_cast<uint8_t>((t & 0xF) << 4);
    }
}

// The colour file is written first, and a failure there leaves the alpha file unwritten.
bool SaveSymbolTextureRaw(const SymbolSheet& sheet, const std::string& rgbPath, const std::string& alphaPath) {
  std::vector<uint8_t> rgb, alpha;
  SymbolSheetBytes(sheet, &rgb, &alpha);
  return TWOSFile::SaveFile(rgbPath.c_str(), rgb.data(), static_cast<uint32_t>(rgb.size())) == TW_OK &&
         TWOSFile::SaveFile(alphaPath.c_str(), alpha.data(), static_cast<uint32_t>(alpha.size())) == TW_OK;
}

// `grey` must hold twice kPackedSymbolBytes bytes. The even pixel's top four bits go in the low
// half and the odd pixel's in the high half: A7 and 3C pack to 3A. PaintPlayerTile and
// MarkingFromPacked unpack in this order.
std::array<uint8_t, kPackedSymbolBytes> PackUserSymbol(const uint8_t* grey) {
  std::array<uint8_t, kPackedSymbolBytes> out{};
  for (int32_t i = 0; i < kPackedSymbolBytes; ++i)
    out[static_cast<size_t>(i)] = static_cast<uint8_t>((grey[2 * i] >> 4) | (grey[2 * i + 1] & 0xF0));
  return out;
}

// A record with the drawn flag uses its own packed drawing and ignores `source`; otherwise the
// chosen tile is copied texel for texel. A slot outside 0 to 7 paints nothing.
void PaintPlayerTile(SymbolSheet* players, const SymbolSheet& source, const SymbolRecord& record, int32_t slot) {
  if (slot < 0 || slot > 7) return;
  const int32_t tile = players->tile, x0 = players->TileX(slot), y0 = players->TileY(slot);
  if ((record.flags & kDrawnSymbolFlag) != 0) {
    const int32_t step = kUserSymbolSide / tile;
    for (int32_t y = 0; y < tile; ++y)
      for (int32_t x = 0; x < tile; ++x) {
        // `i` is a pixel number in the full-size drawing and two pixels share a byte, hence i / 2
        // for the byte and the low bit of `i` for the half.
        const int32_t i = y * step * kUserSymbolSide + x * step;
        const uint8_t b = record.drawing[static_cast<size_t>(i / 2)];
        players->At(x0 + x, y0 + y) = Grey((i & 1) != 0 ? b >> 4 : b & 0xF);
      }
    return;
  }
  // The copy does not scale, so both sheets must have the same tile size. On a mismatch, or a
  // chosen number outside the sheet, the tile is left as it was.
  if (record.chosen < 0 || record.chosen >= kSymbolTiles || source.tile != tile) return;
  const int32_t sx = source.TileX(record.chosen), sy = source.TileY(record.chosen);
  for (int32_t y = 0; y < tile; ++y)
    for (int32_t x = 0; x < tile; ++x) players->At(x0 + x, y0 + y) = source.At(sx + x, sy + y);
}

// The path depends on the memory mode because PaintRivalSymbol reads a tile at the sheet's own
// size: the "L" files serve the small tiles. A number outside 0 to 2 gives an empty path.
std::string RivalSymbolFile(int32_t rival, bool lowMemory) {
  static const char* const kNames[3] = {"Vorlane", "Dusket", "morvane"};
  if (rival < 0 || rival > 2) return {};
  return std::string("Data\\Textures\\") + kNames[rival] + (lowMemory ? "L" : "") + ".cps";
}

// The file holds one grey byte per texel, row by row: 4096 bytes for a 64 tile and 1024 for a 32
// one. The tile is painted only after a complete read, so a failure leaves it unchanged.
bool PaintRivalSymbol(SymbolSheet* players, int32_t slot, const std::string& path) {
  if (slot < 0 || slot > 7) return false;
  const int32_t tile = players->tile;
  std::vector<uint8_t> bytes(static_cast<size_t>(tile * tile));
  uint32_t size = 0;
  // A file whose size cannot be found is skipped; a short one too (the tile
  // would be read past the file's end).
  if (TWOSFile::GetLoadSize(path.c_str(), &size) != TW_OK || size < bytes.size()) return false;
  uint32_t placed = 0;
  TWOSFile::LoadFile(path.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()), &placed);
  if (placed < bytes.size()) return false;
  const int32_t x0 = players->TileX(slot), y0 = players->TileY(slot);
  for (int32_t y = 0; y < tile; ++y)
    for (int32_t x = 0; x < tile; ++x) players->At(x0 + x, y0 + y) = Grey(bytes[static_cast<size_t>(y * tile + x)] >> 4);
  return true;
}

// The picture comes from the alpha channel of the slot's finished tile, so the tile must be
// painted first. Multiplying by 17 spreads a nibble over the whole byte: A gives 170 and F gives
// 255. Small tiles are enlarged by repeating texels.
std::vector<uint8_t> UserLogoBytes(const SymbolSheet& players, int32_t slot, const SymbolRecord& record) {
  std::vector<uint8_t> out(static_cast<size_t>(kUserLogoBytes), 0);
  const int32_t step = kUserSymbolSide / players.tile;
  const int32_t x0 = players.TileX(slot & 7), y0 = players.TileY(slot & 7);
  for (int32_t y = 0; y < kUserSymbolSide; ++y)
    for (int32_t x = 0; x < kUserSymbolSide; ++x)
      out[static_cast<size_t>(y * kUserSymbolSide + x)] =
          static_cast<uint8_t>((players.At(x0 + x / step, y0 + y / step) >> 12) * 17);
  // The record's logo block follows directly after the picture, so kUserLogoBytes must have room
  // for both.
  std::copy(record.logoBlock.begin(), record.logoBlock.end(), out.begin() + kUserSymbolSide * kUserSymbolSide);
  return out;
}

// Packs the user symbols that the markings refer to, each stored once however many markings share
// it. BuildCreatureMarkingImages reads the result, so the 40-byte header must match in both
// places.
std::vector<uint8_t> BuildMarkingsPack(const Markings& markings,
                                       const std::array<const uint8_t*, kSymbolTiles>& userSymbols) {
  std::vector<int32_t> used;  // user symbol numbers in first-use order
  uint8_t flags = 0;
  std::array<uint32_t, 8> offsets{};
  for (int32_t i = 0; i < 8; ++i) {
    const uint8_t m = markings[static_cast<size_t>(i)];
    // The top bit means there is no marking. A marking whose user symbol is not loaded is left out
    // too; its flag stays clear, so the reader falls back to the symbol sheet's tile.
    if ((m & 0x80) != 0 || userSymbols[m & 0xF] == nullptr) continue;
    const int32_t symbol = m & 0xF;
    auto it = std::find(used.begin(), used.end(), symbol);
    if (it == used.end()) it = used.insert(used.end(), symbol);
    flags = static_cast<uint8_t>(flags | 1u << i);
    // Markings 3, 5, 3 put symbol 3 first and symbol 5 second, so their offsets are 40, 40 +
    // kPackedSymbolBytes and 40 again.
    offsets[static_cast<size_t>(i)] = static_cast<uint32_t>(40 + kPackedSymbolBytes * (it - used.begin()));
  }
  const auto total = static_cast<uint32_t>(40 + kPackedSymbolBytes * used.size());
  std::vector<uint8_t> pack(total, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int b = 0; b < 4; ++b) pack[at + static_cast<size_t>(b)] = static_cast<uint8_t>(v >> (8 * b));
  };
  // The header is the total size at 0, the number of stored symbols at 4, the flag bits at 5 and
  // eight 32-bit offsets from 8 to 39. Numbers are written low byte first, whatever the machine's
  // order.
  put32(0, total);
  pack[4] = static_cast<uint8_t>(used.size());
  pack[5] = flags;
  for (size_t i = 0; i < 8; ++i) put32(8 + 4 * i, offsets[i]);
  for (size_t k = 0; k < used.size(); ++k) {
    const std::array<uint8_t, kPackedSymbolBytes> packed = PackUserSymbol(userSymbols[static_cast<size_t>(used[k])]);
    std::copy(packed.begin(), packed.end(), pack.begin() + static_cast<std::ptrdiff_t>(40 + kPackedSymbolBytes * k));
  }
  return pack;
}

// `packed` must hold 2048 bytes, which the caller checks. The result has one pixel of 0 to 15 per
// byte, the range MakeMips needs.
std::array<uint8_t, kMarkingImageBytes> MarkingFromPacked(const uint8_t* packed) {
  std::array<uint8_t, kMarkingImageBytes> image{};
  for (int32_t i = 0; i < 64 * 64; ++i) {
    const uint8_t b = packed[i / 2];
    image[static_cast<size_t>(i)] = static_cast<uint8_t>((i & 1) != 0 ? b >> 4 : b & 0xF);
  }
  MakeMips(&image);
  return image;
}

// Takes the lowest nibble of each texel, which is blue by LoadSymbolSheet's packing, as the grey
// value. The marking is always 64 pixels a side, so a 32 tile has each texel repeated twice both
// ways.
std::array<uint8_t, kMarkingImageBytes> MarkingFromTile(const SymbolSheet& source, int32_t tile) {
  std::array<uint8_t, kMarkingImageBytes> image{};
  const int32_t step = kUserSymbolSide / source.tile;
  const int32_t x0 = source.TileX(tile & 15), y0 = source.TileY(tile & 15);
  for (int32_t r = 0; r < 64; ++r)
    for (int32_t c = 0; c < 64; ++c)
      image[static_cast<size_t>(r * 64 + c)] = static_cast<uint8_t>(source.At(x0 + c / step, y0 + r / step) & 0xF);
  MakeMips(&image);
  return image;
}

// `grey` is resized only once the bitmap has decoded to a non-empty picture, so on failure it
// keeps what the caller had in it.
bool GreySymbolFromBitmap(const uint8_t* data, size_t size, std::vector<uint8_t>* grey) {
  platform::gdi::Bitmap24 bitmap;
  std::string error;
  if (!platform::gdi::DecodeBmp(data, size, &bitmap, &error) || bitmap.width <= 0 || bitmap.height <= 0) return false;
  grey->assign(static_cast<size_t>(kUserSymbolSide * kUserSymbolSide), 0);
  for (int32_t y = 0; y < kUserSymbolSide; ++y)
    for (int32_t x = 0; x < kUserSymbolSide; ++x) {
      // Scales a bitmap of any size by picking the nearest lower pixel: with a width of 128, x =
      // 63 reads column 126. The index stays below the width because x is below kUserSymbolSide.
      const int32_t sx = x * bitmap.width / kUserSymbolSide, sy = y * bitmap.height / kUserSymbolSide;
      const uint8_t* p = &bitmap.pixels[static_cast<size_t>(sy * bitmap.width + sx) * 3];
      (*grey)[static_cast<size_t>(y * kUserSymbolSide + x)] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
    }
  return true;
}

namespace {

// Each entry is either empty or a full grey picture, and users test the size to tell which.
// LoadUserSymbols refills them all.
UserSymbols gUserSymbols;
int32_t gUserSymbolCount = 0;
bool gSymbolsInitialised = false;

// A whole file of `bytes` bytes, zeros where it is missing or short.
std::vector<uint8_t> LoadWhole(const char* path, size_t bytes) {
  std::vector<uint8_t> data(bytes, 0);
  uint32_t placed = 0;
  TWOSFile::LoadFile(path, data.data(), static_cast<uint32_t>(data.size()), &placed);
  return data;
}

}  // namespace

// Paints the user's bitmaps over the working choose-symbol files and keeps the grey versions in
// memory. File names count from 1, so tile 0 comes from Symbol1.bmp. A bitmap that cannot be
// found, read or decoded is skipped, and its tile keeps what the working file had.
int32_t LoadUserSymbols(const std::string& profileDir) {
  std::vector<uint8_t> rgb = LoadWhole(kChooseSymbolFile, static_cast<size_t>(kFilePixels * 3));
  std::vector<uint8_t> alpha = LoadWhole(kChooseSymbolAlpha, static_cast<size_t>(kFilePixels));
  int32_t count = 0;
  for (int32_t n = 0; n < kSymbolTiles; ++n) {
    gUserSymbols[static_cast<size_t>(n)].clear();
    const std::string path = profileDir + "\\Symbol" + std::to_string(n + 1) + ".bmp";
    uint32_t size = 0;
    if (TWOSFile::GetLoadSize(path.c_str(), &size) != TW_OK || size < 4096) continue;
    std::vector<uint8_t> file(size);
    uint32_t placed = 0;
    if (TWOSFile::LoadFile(path.c_str(), file.data(), size, &placed) != TW_OK) continue;
    std::vector<uint8_t> grey;
    if (!GreySymbolFromBitmap(file.data(), placed, &grey)) continue;
    // The file's tiles are 64 pixels whatever the texture's size.
    const int32_t x0 = (n & 3) * kUserSymbolSide, y0 = (n >> 2) * kUserSymbolSide;
    for (int32_t y = 0; y < kUserSymbolSide; ++y)
      for (int32_t x = 0; x < kUserSymbolSide; ++x) {
        const auto p = static_cast<size_t>((y0 + y) * kSymbolFileSide + x0 + x);
        const uint8_t g = grey[static_cast<size_t>(y * kUserSymbolSide + x)];
        // The grey value goes into alpha as well as the colours, so dark parts of the user's
        // bitmap also become transparent.
        alpha[p] = g;
        rgb[3 * p] = rgb[3 * p + 1] = rgb[3 * p + 2] = g;
      }
    gUserSymbols[static_cast<size_t>(n)] = std::move(grey);
    ++count;
  }
  // With no bitmap loaded the files have not changed and are not rewritten.
  if (count > 0) {
    TWOSFile::SaveFile(kChooseSymbolFile, rgb.data(), static_cast<uint32_t>(rgb.size()));
    TWOSFile::SaveFile(kChooseSymbolAlpha, alpha.data(), static_cast<uint32_t>(alpha.size()));
  }
  gUserSymbolCount = count;
  return count;
}

const UserSymbols& LoadedUserSymbols() { return gUserSymbols; }

// Does its work once per run: later calls return the stored count and ignore `profileDir`.
int32_t InitPlayerSymbols(const std::string& profileDir) {
  if (gSymbolsInitialised) return gUserSymbolCount;
  gSymbolsInitialised = true;
  const std::vector<uint8_t> blankRgb(static_cast<size_t>(kFilePixels * 3), 0), blankAlpha(kFilePixels, 0);
  TWOSFile::SaveFile(kPlayersSymbolsFile, blankRgb.data(), static_cast<uint32_t>(blankRgb.size()));
  TWOSFile::SaveFile(kPlayersSymbolsAlpha, blankAlpha.data(), static_cast<uint32_t>(blankAlpha.size()));
  // The working files are reset from the originals before LoadUserSymbols runs, so symbols painted
  // in an earlier run do not linger.
  const std::vector<uint8_t> rgb = LoadWhole(kOriginalChooseFile, static_cast<size_t>(kFilePixels * 3));
  const std::vector<uint8_t> alpha = LoadWhole(kOriginalChooseAlpha, static_cast<size_t>(kFilePixels));
  TWOSFile::SaveFile(kChooseSymbolFile, rgb.data(), static_cast<uint32_t>(rgb.size()));
  TWOSFile::SaveFile(kChooseSymbolAlpha, alpha.data(), static_cast<uint32_t>(alpha.size()));
  const int32_t count = LoadUserSymbols(profileDir);
  // Comes last because the textures are created from the files written above.
  CreatePlayerSymbolTextures();
  return count;
}

// The record is reset first, so a false return never leaves it half filled. Multi-byte values are
// read low byte first.
bool SymbolRecordFromBlock(const uint8_t* data, size_t size, SymbolRecord* record) {
  *record = SymbolRecord{};
  if (data == nullptr || size < static_cast<size_t>(kProfileSymbolRecordBytes)) return false;
  auto word = [data](size_t at) {
    return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
           static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
  };
  record->chosen = static_cast<int32_t>(word(0) & 15u);
  std::copy_n(data + kSymbolRecordLogoAt, record->logoBlock.size(), record->logoBlock.begin());
  // The drawing follows the fixed part of the block. A block that claims a drawing but is too
  // short to hold it still succeeds, without the flag, and the chosen tile is shown instead.
  const bool drawn = (word(kSymbolRecordFlagsAt) & kDrawnSymbolFlag) != 0 &&
                     size >= static_cast<size_t>(kProfileSymbolRecordBytes + kPackedSymbolBytes);
  if (drawn) {
    record->flags = kDrawnSymbolFlag;
    std::copy_n(data + kProfileSymbolRecordBytes, record->drawing.size(), record->drawing.begin());
  }
  return true;
}

// The inverse of SymbolRecordFromBlock. The drawing is appended only when the flag is set, so the
// block's length and its flag agree, as the reader requires.
std::vector<uint8_t> SymbolRecordBlock(const SymbolRecord& record) {
  const bool drawn = (record.flags & kDrawnSymbolFlag) != 0;
  std::vector<uint8_t> block(static_cast<size_t>(kProfileSymbolRecordBytes + (drawn ? kPackedSymbolBytes : 0)), 0);
  block[0] = static_cast<uint8_t>(record.chosen & 15);
  std::copy(record.logoBlock.begin(), record.logoBlock.end(), block.begin() + kSymbolRecordLogoAt);
  block[kSymbolRecordFlagsAt] = record.flags;
  if (drawn) std::copy(record.drawing.begin(), record.drawing.end(), block.begin() + kProfileSymbolRecordBytes);
  return block;
}

SymbolRecord LocalSymbolRecord(uint32_t chosenSymbol, const std::u16string& name) {
  SymbolRecord record;
  record.chosen = static_cast<int32_t>(chosenSymbol & 15u);
  // Stores the name as UTF-16, low byte first, and cuts it where the block is full. A name that
  // fills the block gets no terminator.
  for (size_t c = 0; c < name.size() && 2 * c + 1 < record.logoBlock.size(); ++c) {
    record.logoBlock[2 * c] = static_cast<uint8_t>(name[c]);
    record.logoBlock[2 * c + 1] = static_cast<uint8_t>(name[c] >> 8);
  }
  return record;
}

// The form for a game with one person: only the local slot is marked as used, so no rival or other
// player is painted.
bool UpdatePlayerSymbols(int32_t localSlot, const std::u16string& name, uint32_t chosenSymbol,
                         const std::string& logoPath) {
  SessionSymbolSlots slots;
  if (localSlot >= 0 && localSlot < 8) slots.kind[static_cast<size_t>(localSlot)] = kSymbolSlotPerson;
  return UpdatePlayerSymbols(localSlot, LocalSymbolRecord(chosenSymbol, name), logoPath, slots);
}

// Rebuilds the whole sheet from blank, slot by slot, then saves it, refreshes the texture and
// writes the local user's logo. The order matters: the logo is taken from the finished tile, and
// the texture's video copy is dropped only after the new files are on disk.
bool UpdatePlayerSymbols(int32_t localSlot, const SymbolRecord& localProfile, const std::string& logoPath,
                         const SessionSymbolSlots& slots) {
  CreatePlayerSymbolTextures();  // the renderer's textures are open by session set-up
  SymbolSheet shipped, working;
  LoadSymbolSheet(kOriginalChooseFile, kOriginalChooseAlpha, slots.lowMemory, &shipped);
  LoadSymbolSheet(kChooseSymbolFile, kChooseSymbolAlpha, slots.lowMemory, &working);
  SymbolSheet players = SymbolSheet::Blank(slots.lowMemory);
  SymbolRecord logoRecord = localProfile;
  for (int32_t k = 0; k < 8; ++k) {
    const auto slot = static_cast<size_t>(k);
    if (slots.kind[slot] == kSymbolSlotRival) {
      const int32_t rival = RivalSymbolForSlot(k, slots.land);
      if (rival >= 0) PaintRivalSymbol(&players, k, RivalSymbolFile(rival, slots.lowMemory));
    } else if (slots.kind[slot] == kSymbolSlotPerson) {
      SymbolRecord record;
      if (k == localSlot) {
        PaintPlayerTile(&players, working, localProfile, k);
        // The copy the session shows: the user's own symbol of the chosen
        // number stands for it when it is loaded.
        record = localProfile;
        // Only a loaded symbol has the full size; an empty entry leaves the record pointing at the
        // shipped tile. The drawing must be packed here because PaintPlayerTile reads it two
        // pixels to a byte.
        const std::vector<uint8_t>& own = gUserSymbols[static_cast<size_t>(record.chosen & 15)];
        if (own.size() == static_cast<size_t>(kUserSymbolSide * kUserSymbolSide)) {
          record.flags = kDrawnSymbolFlag;
          record.drawing = PackUserSymbol(own.data());
        }
        logoRecord = record;
      } else if (!SymbolRecordFromBlock(slots.playerData[slot].data(), slots.playerData[slot].size(), &record)) {
        continue;  // the session carries no data for this player: its tile stays blank
      }
      PaintPlayerTile(&players, shipped, record, k);
    }
    // Painted after the switch on the slot's kind, so an online picture replaces whatever the slot
    // got above, and a bitmap that does not decode leaves that in place.
    const std::vector<uint8_t>& picture = slots.onlinePicture[slot];
    if (!picture.empty()) PaintOnlinePicture(&players, k, picture.data(), picture.size());
  }
  // A failed save stops here, with the texture's video copy kept and the logo file not rewritten.
  if (!SaveSymbolTextureRaw(players, kPlayersSymbolsFile, kPlayersSymbolsAlpha)) return false;
  DropPlayersSymbolsVideoCopy();
  const std::vector<uint8_t> logo = UserLogoBytes(players, localSlot, logoRecord);
  return TWOSFile::SaveFile(logoPath.c_str(), logo.data(), static_cast<uint32_t>(logo.size())) == TW_OK;
}

// Rivals normally follow the slots: 1, 2 and 3 give 0, 1 and 2. Slot 1 is the exception on land 3,
// which gives 1, and on land 5, which gives 2. Other slots have no rival and give -1.
int32_t RivalSymbolForSlot(int32_t slot, int32_t land) {
  if (slot == 1 && land == 3) return 1;
  if (slot == 1 && land == 5) return 2;
  return slot >= 1 && slot <= 3 ? slot - 1 : -1;
}

bool PaintOnlinePicture(SymbolSheet* players, int32_t slot, const uint8_t* data, size_t size) {
  if (slot < 0 || slot > 7 || data == nullptr) return false;
  std::vector<uint8_t> grey;
  if (!GreySymbolFromBitmap(data, size, &grey)) return false;
  const int32_t tile = players->tile, step = kUserSymbolSide / tile;
  const int32_t x0 = players->TileX(slot), y0 = players->TileY(slot);
  for (int32_t y = 0; y < tile; ++y)
    for (int32_t x = 0; x < tile; ++x) {
      const uint8_t g = grey[static_cast<size_t>(y * step * kUserSymbolSide + x * step)];
      // The grey value's top nibble becomes the alpha and the colours are all set to white, so the
      // picture shows as a white shape: A7 gives 0xAFFF. This differs from Grey, which darkens the
      // colours too.
      players->At(x0 + x, y0 + y) = static_cast<uint16_t>((g << 8 | 0xFFF) & 0xFFFF);
    }
  return true;
}

namespace {

using MarkingImageBuffer = std::array<uint8_t, kMarkingImageBytes>;
// Indexed by player slot, then by marking. The images are owned here and made on first use.
std::array<std::array<std::unique_ptr<MarkingImageBuffer>, 8>, 8> gMarkingImages;
MarkingPainter gMarkingPainter = nullptr;

// Gives 0 when the four bytes are not all inside the pack. An offset below 40 points into the
// header, so the caller then uses the tile.
uint32_t ReadPack32(const std::vector<uint8_t>& pack, size_t at) {
  if (at + 4 > pack.size()) return 0;
  return static_cast<uint32_t>(pack[at]) | static_cast<uint32_t>(pack[at + 1]) << 8 |
         static_cast<uint32_t>(pack[at + 2]) << 16 | static_cast<uint32_t>(pack[at + 3]) << 24;
}

}  // namespace

// Prepares the images that DrawCreatureMarking falls back on when its record brings none. Each
// marking comes from the pack when its flag is set and its offset is valid, and otherwise from the
// sheet's tile. Buffers are reused, so a rebuild changes the contents behind a pointer from
// MarkingImage without moving it.
void BuildCreatureMarkingImages(int32_t slot, const Markings& markings, const std::vector<uint8_t>& pack,
                                const SymbolSheet& source) {
  if (slot < 0 || slot > 7) return;
  // A pack shorter than its header counts as having no images at all.
  const uint8_t packFlags = pack.size() >= 40 ? pack[5] : 0;
  for (size_t i = 0; i < 8; ++i) {
    if ((markings[i] & 0x80) != 0) continue;
    std::unique_ptr<MarkingImageBuffer>& image = gMarkingImages[static_cast<size_t>(slot)][i];
    if (image == nullptr) image = std::make_unique<MarkingImageBuffer>();
    const uint32_t at = ReadPack32(pack, 8 + 4 * i);
    // A pack image that would run past the pack's end is not trusted: the
    // tile stands in for it.
    if ((packFlags >> i & 1) != 0 && at >= 40 && static_cast<size_t>(at) + kPackedSymbolBytes <= pack.size())
      *image = MarkingFromPacked(pack.data() + at);
    else
      *image = MarkingFromTile(source, markings[i] & 15);
  }
}

// The pointer belongs to the table and is valid until ReleaseMarkingImages. Null means the numbers
// are out of range or no image has been built.
const std::array<uint8_t, kMarkingImageBytes>* MarkingImage(int32_t slot, int32_t marking) {
  if (slot < 0 || slot > 7 || marking < 0 || marking > 7) return nullptr;
  return gMarkingImages[static_cast<size_t>(slot)][static_cast<size_t>(marking)].get();
}

void ReleaseMarkingImages() {
  for (auto& row : gMarkingImages)
    for (auto& image : row) image.reset();
}

void SetMarkingPainter(MarkingPainter painter) { gMarkingPainter = painter; }

// An image in the record comes before the kept one. True means an image was found for the marking;
// it is also returned when no painter is installed and nothing is drawn.
bool DrawCreatureMarking(const MarkingDrawRecord& record) {
  if (record.playerSlot < 0 || record.playerSlot > 7 || record.markingSlot < 0 || record.markingSlot > 7) return false;
  const uint8_t* image = record.image;
  if (image == nullptr) {
    const MarkingImageBuffer* kept = MarkingImage(record.playerSlot, record.markingSlot);
    if (kept == nullptr) return false;
    image = kept->data();
  }
  // Alpha is always full here; the three colour bytes go into red, green and blue in that order.
  const uint32_t argb = 0xFF000000u | static_cast<uint32_t>(record.colour[0]) << 16 |
                        static_cast<uint32_t>(record.colour[1]) << 8 | record.colour[2];
  if (gMarkingPainter != nullptr) gMarkingPainter(record, image, argb);
  return true;
}

namespace {

// Entry 0 is the players' sheet, 1 the working choose sheet and 2 the original one. Entry 0 also
// serves as the sign that the textures have been made.
std::array<TW3DTexture*, 3> gSymbolTextures{};

}  // namespace

// Does nothing until the renderer's textures are open or once the players' texture exists, so
// set-up and each session update can both call it.
void CreatePlayerSymbolTextures() {
  if (gSymbolTextures[0] != nullptr || !TW3DTexture::IsOpen()) return;
  const char* const names[3] = {kPlayersSymbolsFile, kChooseSymbolFile, kOriginalChooseFile};
  for (size_t i = 0; i < 3; ++i)
    gSymbolTextures[i] = TW3DTexture::Create(names[i], TW3DTexture::kAlphaFile | TW3DTexture::kFile, -1, nullptr);
}

void DropPlayersSymbolsVideoCopy() {
  if (gSymbolTextures[0] != nullptr) TW3DTexture::DetachVRAM(gSymbolTextures[0]);
}

void ReleasePlayerSymbolTextures() {
  for (TW3DTexture*& t : gSymbolTextures) {
    // Each entry is set to null after its release, so a second call does nothing and
    // CreatePlayerSymbolTextures can make the textures again.
    if (t != nullptr) TW3DTexture::Release(t);
    t = nullptr;
  }
}

int32_t PlayerSymbolTextureCount() {
  int32_t n = 0;
  for (const TW3DTexture* t : gSymbolTextures) n += t != nullptr ? 1 : 0;
  return n;
}
