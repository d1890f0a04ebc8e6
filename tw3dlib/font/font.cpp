/*
 * Loads the fonts into fixed slots, hands out handles to them, finds glyph records and measures
 * text. A load reads the whole metrics file into temporary vectors, checks it and the bitmap
 * file's length, and only then fills the slot; any refusal goes through Close, which empties it.
 * The slots and handles live in one shared state for the whole module. Cached glyphs refer to a
 * slot's table by index, so the glyph cache is reset whenever a table goes away.
 */
#include "tw3dlib/font/font.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/font/glyph_cache.h"
#include "tw3dlib/font/panel.h"
#include "tw3dlib/font/thai_shaping.h"
#include "twfile/tw_os_file.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

// A ".met" larger than this is not a font (65536 records take 1.8 MB).
constexpr std::uint32_t kMaxMetricsBytes = 16u << 20;
// The index is the slot number. The names carry no extension because LoadMetrics adds both ".met"
// and ".fnt".
const char* const kFontNames[TW3DFont::kSlots] = {"data\\j0", "data\\f1", "data\\fneutral", "data\\f3"};

struct FontState {
  TW3DFont slots[TW3DFont::kSlots] = {};
  TW3DFontHandle* handles[TW3DFont::kSlots] = {};
  int handleCount = 0;
};
// Built on the first call, so it does not depend on the order in which static objects of different
// files are constructed.
FontState& F() {
  static FontState state;
  return state;
}

bool ValidSlot(int slot) { return slot >= 0 && slot < TW3DFont::kSlots; }

// The file object was built with placement new in an engine block, so it is destroyed by hand and
// its memory goes back to TW3DMem; delete would hand it to the wrong heap.
void CloseFile(TW3DFont& font) {
  if (font.file == nullptr) return;
  font.file->Close();
  font.file->~TWReleasedOSFile();
  TW3DMem::Free(font.file);
  font.file = nullptr;
  font.fileSize = 0;
}

TWReleasedOSFile* OpenReadOnly(const std::string& path) {
  void* block = TW3DMem::Alloc(sizeof(TWReleasedOSFile));
  if (block == nullptr) return nullptr;
  auto* file = new (block) TWReleasedOSFile;
  if (file->Open(path.c_str(), TW_OSFILE_READ_ONLY) != TW_OK) {
    file->~TWReleasedOSFile();
    TW3DMem::Free(block);
    return nullptr;
  }
  return file;
}

// An empty file counts as read and leaves an empty vector; the header parser then refuses it as
// too short.
bool ReadWhole(TWReleasedOSFile& file, std::vector<std::uint8_t>* bytes, std::string* error) {
  std::uint32_t size = 0;
  if (file.GetSize(&size) != TW_OK || size > kMaxMetricsBytes) {
    *error = "cannot size the file, or it is too large";
    return false;
  }
  bytes->resize(size);
  std::uint32_t got = 0;
  if (size > 0 && (file.Read(bytes->data(), size, &got) != TW_OK || got != size)) {
    *error = "short read";
    return false;
  }
  return true;
}

// Closing the slot also closes a ".fnt" already opened and frees its block, so LoadMetrics can
// return from any step without cleaning up itself. The 0 is LoadMetrics' own failure answer.
int Refuse(int slot, const std::string& name, const char* what, const std::string& why) {
  DebugPrintf("TW3DFont::LoadMetrics: slot %d: %s%s refused: %s\n", slot, name.c_str(), what, why.c_str());
  TW3DFont::Close(slot);
  return 0;
}

}  // namespace

// An out-of-range number yields slot 0, so the reference is valid but may belong to another font;
// Handle answers null instead.
TW3DFont& TW3DFont::Slot(int slot) { return F().slots[ValidSlot(slot) ? slot : 0]; }

TW3DFontHandle* TW3DFont::Handle(int slot) { return ValidSlot(slot) ? F().handles[slot] : nullptr; }

int TW3DFont::HandleCount() { return F().handleCount; }

void TW3DFont::Close(int slot) {
  if (!ValidSlot(slot)) return;
  TW3DFont& font = F().slots[slot];
  // Cached glyphs name records of the table about to go: forget them all.
  if (font.glyphs != nullptr && TW3DGlyphCache::IsOpen()) TW3DGlyphCache::Reset();
  TW3DMem::Free(font.glyphs);
  CloseFile(font);
  // Zeroes the pointers, count and bearings together, so a second Close finds nothing left to
  // free.
  font = TW3DFont{};
}

int TW3DFont::LoadMetrics(int slot, const char* name) {
  if (!ValidSlot(slot) || name == nullptr) return 0;
  // The old font goes first, so a failed load leaves the slot empty rather than keeping the
  // previous font.
  Close(slot);
  TW3DFont& font = F().slots[slot];
  const std::string base(name);
  std::string error;
  std::vector<std::uint8_t> met;
  {
    TWReleasedOSFile* file = OpenReadOnly(base + ".met");
    if (file == nullptr) return Refuse(slot, base, ".met", "cannot open it");
    const bool read = ReadWhole(*file, &met, &error);
    file->Close();
    file->~TWReleasedOSFile();
    TW3DMem::Free(file);
    if (!read) return Refuse(slot, base, ".met", error);
  }
  TW3DFontMetricsHeader header;
  const auto metSize = static_cast<std::uint32_t>(met.size());
  if (!TW3DParseFontHeader(met.data(), metSize, &header, &error)) return Refuse(slot, base, ".met", error);
  // The header check has already bounded count by the file's real length, so a damaged count
  // cannot ask for a huge vector here.
  std::vector<TW3DGlyphRecord> records(header.count);
  for (std::uint32_t i = 0; i < header.count; ++i)
    if (!TW3DParseGlyphRecord(met.data(), metSize, i, &records[i], &error))
      return Refuse(slot, base, ".met", error);

  // Stored in the slot at once, so that Refuse can close it if a later check fails.
  font.file = OpenReadOnly(base + ".fnt");
  if (font.file == nullptr) return Refuse(slot, base, ".fnt", "cannot open it");
  if (font.file->GetSize(&font.fileSize) != TW_OK) return Refuse(slot, base, ".fnt", "cannot size it");
  // Checked for every record before any is published, so each bitmap range in a loaded slot lies
  // within the file size just read.
  for (std::uint32_t i = 0; i < header.count; ++i)
    if (!TW3DGlyphInsideFile(records[i], font.fileSize))
      return Refuse(slot, base, ".fnt",
                    "the bitmap of glyph record " + std::to_string(i) + " lies past the end of the file");

  font.height = header.height;
  std::copy(std::begin(header.table), std::end(header.table), font.table);
  // A font without glyphs still loads and answers 1; its table stays null and FindGlyph finds
  // nothing in it.
  if (header.count > 0) {
    font.glyphs = static_cast<TW3DGlyphRecord*>(TW3DMem::Alloc(header.count * sizeof(TW3DGlyphRecord)));
    if (font.glyphs == nullptr) return Refuse(slot, base, ".met", "out of memory");
    std::copy(records.begin(), records.end(), font.glyphs);
  }
  // Must be set before the lookup of the space below, because FindGlyph searches only the first
  // count records.
  font.count = header.count;
  if (const TW3DGlyphRecord* space = FindGlyph(slot, 32)) {
    font.spaceA = space->a;
    font.spaceB = space->b;
    font.spaceC = space->c;
  }
  return 1;
}

const TW3DGlyphRecord* TW3DFont::FindGlyph(int slot, std::uint16_t code, int* index) {
  if (!ValidSlot(slot)) return nullptr;
  const TW3DFont& font = F().slots[slot];
  if (font.glyphs == nullptr) return nullptr;
  // Narrows to the first record whose code is not below the wanted one, so among equal codes the
  // first wins. With codes 32, 65, 66 and a search for 65, mid is 1, then 0, and lo ends at 1.
  std::uint32_t lo = 0, hi = font.count;
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    if (font.glyphs[mid].code < code) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo >= font.count || font.glyphs[lo].code != code) return nullptr;
  if (index != nullptr) *index = static_cast<int>(lo);
  return &font.glyphs[lo];
}

void TW3DFont::LoadAll() {
  // Frees the earlier handles too, so a pointer kept from before a reload is stale and must be
  // fetched again with Handle.
  UnloadAll();
  TW3DGlyphCache::Open();
  for (int k = 0; k < kSlots; ++k) {
    char name[64];
    std::snprintf(name, sizeof name, "%s.met", kFontNames[k]);
    // A missing file is skipped quietly, without the debugger line a refused one gets, and the
    // slot's handle stays null.
    if (TWOSFile::Exists(name) != TW_OK) continue;
    if (LoadMetrics(k, kFontNames[k]) == 0) continue;  // a refused font draws nothing, like a missing one
    FontState& f = F();
    if (f.handles[k] != nullptr) {
      TW3DMem::Free(f.handles[k]);
      --f.handleCount;
    }
    f.handles[k] = static_cast<TW3DFontHandle*>(TW3DMem::Alloc(sizeof(TW3DFontHandle)));
    if (f.handles[k] == nullptr) continue;
    f.handles[k]->slot = k;
    ++f.handleCount;
  }
  TW3DGlyphCache::Reset();
  TW3DPanel::CreateResources();
}

void TW3DFont::UnloadAll() {
  // The cache is emptied and closed before the loop frees the glyph tables its entries point into.
  if (TW3DGlyphCache::IsOpen()) TW3DGlyphCache::Reset();
  TW3DGlyphCache::Close();
  FontState& f = F();
  for (int k = 0; k < kSlots; ++k) {
    Close(k);
    TW3DMem::Free(f.handles[k]);
    f.handles[k] = nullptr;
  }
  f.handleCount = 0;
  TW3DPanel::ReleaseResources();
}

float TW3DFont::GetTextWidth(const TW3DFontHandle* handle, const char16_t* text, int count, float size) {
  if (handle == nullptr || text == nullptr || count < 1 || !ValidSlot(handle->slot)) return 0.0F;
  const int slot = handle->slot;
  TWResetThaiShaping();
  float sum = 0.0F;
  // Stops at the terminating zero or at count, whichever comes first, so count may exceed the
  // string's length.
  for (int i = 0; i < count && text[i] != 0; ++i) {
    // Shaping comes before the tests below, so line ends and characters without a glyph pass
    // through it as well.
    const int shaped = TWShapeThai(text[i]);
    // Line ends take no room, as in the drawing.
    if (shaped == kBreak || shaped == 10 || shaped == 13) continue;
    const TW3DGlyphEntry* e = TW3DGlyphCache::Get(static_cast<std::uint16_t>(shaped), slot);
    if (e == nullptr) continue;
    const TW3DGlyphRecord& g = F().slots[slot].glyphs[e->glyph];
    sum += g.a + g.b + g.c;
  }
  // 0.0125 is 1/80, the size at which bitmaps draw 1:1: bearings summing to 40 at size 20 give a
  // width of 10.
  return sum * size * 0.0125F;
}
