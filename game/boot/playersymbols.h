// Player symbols and creature markings: the 4 x 4 sheets of 64 x 64 symbol
// tiles (32 x 32 with low texture memory) held as 16-bit ARGB 4:4:4:4
// texels, their raw file pairs (RGB and alpha, always 256 x 256), each
// player slot's tile painted from a chosen built-in symbol, a drawn one or a
// rival god's symbol file, the user logo file the logo screen shows, the
// packed user symbols and the creature markings' images and pack.
//
// Contract: main thread; every sheet, image and pack is a value its caller
// owns. Local-only: symbols are what this machine shows; the markings pack
// travels with the creature but is built from this machine's user symbols.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kSymbolTiles = 16;
inline constexpr int32_t kSymbolFileSide = 256;
inline constexpr int32_t kUserSymbolSide = 64;
inline constexpr int32_t kPackedSymbolBytes = 2048;
inline constexpr int32_t kMarkingImageBytes = 64 * 64 + 32 * 32 + 16 * 16 + 8 * 8 + 4 * 4;  // 5,456
inline constexpr int32_t kUserLogoBytes = 64 * 64 + 512;
inline constexpr int32_t kProfileSymbolRecordBytes = 2088;
inline constexpr uint8_t kDrawnSymbolFlag = 2;

// One symbol sheet: side = 4 x tile texels square.
struct SymbolSheet {
  int32_t tile = 64;
  std::vector<uint16_t> texels;
  int32_t Side() const { return 4 * tile; }
  uint16_t& At(int32_t x, int32_t y) { return texels[static_cast<size_t>(y * Side() + x)]; }
  uint16_t At(int32_t x, int32_t y) const { return texels[static_cast<size_t>(y * Side() + x)]; }
  // The top-left texel of tile n: column (n AND 3) x tile, row (n >> 2) x tile.
  int32_t TileX(int32_t n) const { return (n & 3) * tile; }
  int32_t TileY(int32_t n) const { return (n >> 2) * tile; }
  static SymbolSheet Blank(bool lowMemory);
};

// The raw pair as the texture loader reads it: each colour byte's and the
// alpha byte's top nibble; a low-memory sheet takes every other pixel. False
// (the sheet left blank) when either file is missing or short.
bool LoadSymbolSheet(const std::string& rgbPath, const std::string& alphaPath, bool lowMemory, SymbolSheet* sheet);
// The raw pair of a sheet: 256 x 256 pixels, every nibble shifted into the
// top of its byte; a 128 x 128 sheet with every texel doubled both ways.
void SymbolSheetBytes(const SymbolSheet& sheet, std::vector<uint8_t>* rgb, std::vector<uint8_t>* alpha);
bool SaveSymbolTextureRaw(const SymbolSheet& sheet, const std::string& rgbPath, const std::string& alphaPath);

// A 64 x 64 grey image packed into 2,048 bytes: two 4-bit pixels a byte (the
// grey value's top nibble), the first in the low nibble.
std::array<uint8_t, kPackedSymbolBytes> PackUserSymbol(const uint8_t* grey);

// The profile's symbol record (the fields the symbols use): the chosen tile
// of the choose-symbol sheet, the flag byte (bit 1: drawn) and, when drawn,
// the packed drawing; bytes 512..1023 of the record go into the user logo.
struct SymbolRecord {
  int32_t chosen = 0;
  uint8_t flags = 0;
  std::array<uint8_t, kPackedSymbolBytes> drawing{};
  std::array<uint8_t, 512> logoBlock{};  // the record from its byte 512 (the name first)
};

// Paints a player slot's tile: the drawing (p -> p x 0x1111, every other
// pixel with 32-pixel tiles) or the chosen tile copied from `source`.
void PaintPlayerTile(SymbolSheet* players, const SymbolSheet& source, const SymbolRecord& record, int32_t slot);
// Paints a rival god's symbol (tile x tile bytes, the top nibble as grey with
// equal alpha) into the slot's tile; false (the tile kept) without the file.
bool PaintRivalSymbol(SymbolSheet* players, int32_t slot, const std::string& path);
// The rival symbol file of rival 0..2 ("...L.cps" with low texture memory).
std::string RivalSymbolFile(int32_t rival, bool lowMemory);
// The user logo file's bytes: the slot tile's alpha nibble x 17 for each of
// 64 x 64 pixels (a 32-pixel tile stretched by repetition), then the record's
// 512-byte block.
std::vector<uint8_t> UserLogoBytes(const SymbolSheet& players, int32_t slot, const SymbolRecord& record);

// A creature's eight markings: bit 7 set for an empty slot, else the low
// four bits name a symbol tile.
using Markings = std::array<uint8_t, 8>;
// The markings pack: 40 + 2,048 x n bytes (total size, count, flags, eight
// offsets, then the user symbols the markings use, each once, in first-use
// order). `userSymbols[n]` is null when user symbol n is not loaded.
std::vector<uint8_t> BuildMarkingsPack(const Markings& markings, const std::array<const uint8_t*, kSymbolTiles>& userSymbols);
// A marking image (64 x 64 values 0..15, then mips down to 4 x 4, each value
// the mean of the four above it, truncated): from a packed image, or from a
// sheet tile's low nibbles.
std::array<uint8_t, kMarkingImageBytes> MarkingFromPacked(const uint8_t* packed);
std::array<uint8_t, kMarkingImageBytes> MarkingFromTile(const SymbolSheet& source, int32_t tile);

// The user's own symbols: image n (64 x 64 grey bytes, top row first) or
// empty when not loaded.
using UserSymbols = std::array<std::vector<uint8_t>, kSymbolTiles>;
// A bitmap file image drawn into a 64 x 64 grey image (each pixel the mean
// of its red, green and blue, the picture stretched by nearest pixels);
// false for a file that is not an uncompressed 24-bit bitmap.
bool GreySymbolFromBitmap(const uint8_t* data, size_t size, std::vector<uint8_t>* grey);
// For n = 0..15 loads "<profileDir>\Symbol<n + 1>.bmp" when it holds at
// least 4,096 bytes and pastes it into tile n of both choose-symbol files
// (the grey as the alpha byte and as all three colour bytes); a missing,
// short or undecodable file leaves its tile as it was. The number loaded;
// the images are kept (LoadedUserSymbols).
int32_t LoadUserSymbols(const std::string& profileDir);
const UserSymbols& LoadedUserSymbols();
// Once per run: blank (zero) players' symbol files, the shipped
// choose-symbol files copied over the working ones, then LoadUserSymbols.
// Later calls do nothing and answer the first one's count.
int32_t InitPlayerSymbols(const std::string& profileDir);

// The symbol record as a session carries it (the player data block): the
// chosen symbol (0..15) in the low bits of its first 32-bit word, bytes
// 512..1023 the logo block (the player's name first, as 128 two-byte
// characters), the flag word last (byte 2,084, bit 1: drawn); a drawn
// symbol's 2,048 packed bytes follow the 2,088-byte block. A block shorter
// than 2,088 bytes holds no record (false); a drawn flag without the whole
// drawing behind it is taken as not drawn.
inline constexpr size_t kSymbolRecordLogoAt = 512;
inline constexpr size_t kSymbolRecordFlagsAt = kProfileSymbolRecordBytes - 4;
bool SymbolRecordFromBlock(const uint8_t* data, size_t size, SymbolRecord* record);
std::vector<uint8_t> SymbolRecordBlock(const SymbolRecord& record);

// Player kinds as the session's players carry them.
inline constexpr int32_t kSymbolSlotNone = 0;
inline constexpr int32_t kSymbolSlotPerson = 1;
inline constexpr int32_t kSymbolSlotRival = 2;  // a computer-played rival god
// The session's players as far as the symbols need them: each slot's kind;
// for a person bound to a session player, that player's data block (empty:
// the session carries none); a network player's picture; the land; the
// texture memory mode.
struct SessionSymbolSlots {
  std::array<int32_t, 8> kind{};
  std::array<std::vector<uint8_t>, 8> playerData;
  std::array<std::vector<uint8_t>, 8> onlinePicture;
  int32_t land = 0;
  bool lowMemory = false;
};
// Paints every player slot's tile, then saves the players' sheet to its raw
// pair and writes the user logo (the local tile and the local record's logo
// block) to `logoPath`. A rival god shows its rival symbol
// (RivalSymbolForSlot). A person shows the record of its session data: the
// local player's own slot is first painted from the local profile's record
// through the working choose-symbol sheet, then from a copy marked drawn
// (with the user's own symbol of the chosen number packed into it) when
// that symbol is loaded, through the shipped sheet. A network picture is
// painted over its slot. False when a file cannot be written.
bool UpdatePlayerSymbols(int32_t localSlot, const SymbolRecord& localProfile, const std::string& logoPath,
                         const SessionSymbolSlots& slots);
// The local profile's record: its chosen symbol and the name in the logo block.
SymbolRecord LocalSymbolRecord(uint32_t chosenSymbol, const std::u16string& name);
// The local slot alone (every other slot blank).
bool UpdatePlayerSymbols(int32_t localSlot, const std::u16string& name, uint32_t chosenSymbol,
                         const std::string& logoPath);

// The rival symbol (0..2) a computer-played rival god in player slot `slot`
// shows on land `land`: rival slot - 1, except slot 1 on land 3 (rival 1)
// and on land 5 (rival 2); -1 for a slot with no rival symbol.
int32_t RivalSymbolForSlot(int32_t slot, int32_t land);
// A network player's picture (a bitmap file image) painted over the slot's
// tile: texel = (grey << 8) OR 0xFFF (white, the grey's top nibble as
// alpha), sampling every (64 / tile)-th pixel of the 64 x 64 grey image.
// False (the tile kept) for a picture that is not a bitmap.
bool PaintOnlinePicture(SymbolSheet* players, int32_t slot, const uint8_t* data, size_t size);

// The marking images of each player slot and marking slot (8 x 8), made on
// first use and kept until ReleaseMarkingImages. BuildCreatureMarkingImages
// fills the slot's images of every marking that exists: from the markings
// pack's image when its flag bit says a user symbol, else from the source
// sheet's tile (marking AND 15).
void BuildCreatureMarkingImages(int32_t slot, const Markings& markings, const std::vector<uint8_t>& pack,
                                const SymbolSheet& source);
// Null when (slot, marking) is out of range or has no image yet.
const std::array<uint8_t, kMarkingImageBytes>* MarkingImage(int32_t slot, int32_t marking);
void ReleaseMarkingImages();

// One marking to paint onto a creature's skin.
struct MarkingDrawRecord {
  float x = 0.0f, y = 0.0f;  // screen or skin position
  void* skin = nullptr;      // the skin texture
  float values[3] = {};
  uint8_t colour[3] = {};
  int32_t playerSlot = 0, markingSlot = 0;
  const uint8_t* image = nullptr;  // or null: the kept image of (player slot, marking slot)
};
// The skin's texture painter: the record, the image (5,456 bytes) and the
// colour as ARGB with alpha 255.
using MarkingPainter = void (*)(const MarkingDrawRecord& record, const uint8_t* image, uint32_t argb);
// Installs the painter (null: the stand-in that paints nothing).
void SetMarkingPainter(MarkingPainter painter);
// Hands one marking to the painter; false (nothing painted) for a player or
// marking slot outside 0..7 or a slot with no image.
bool DrawCreatureMarking(const MarkingDrawRecord& record);

// The three symbol textures (file textures with flags 0x41: the players',
// the choose-symbol and the shipped choose-symbol sheets), made once the
// renderer's textures are open; the players' video copy is dropped after
// each repaint so that it reloads its files. Released at shut-down.
void CreatePlayerSymbolTextures();
void DropPlayersSymbolsVideoCopy();
void ReleasePlayerSymbolTextures();
// The number of symbol textures held (0 after the release).
int32_t PlayerSymbolTextureCount();

// The game's files.
inline constexpr char kPlayersSymbolsFile[] = "Data\\Textures\\PlayersSymbols.raw";
inline constexpr char kPlayersSymbolsAlpha[] = "Data\\Textures\\PlayersSymbolsa.raw";
inline constexpr char kChooseSymbolFile[] = "Data\\Textures\\ChooseSymbol.raw";
inline constexpr char kChooseSymbolAlpha[] = "Data\\Textures\\ChooseSymbola.raw";
inline constexpr char kOriginalChooseFile[] = "Data\\Textures\\OriginalChooseSymbol.raw";
inline constexpr char kOriginalChooseAlpha[] = "Data\\Textures\\OriginalChooseSymbola.raw";
