// The video-memory texture cache: format choice, slot creation at open,
// least-recently-used eviction and the film slots.
#include "tw3dlib/texture/vram_tex.h"

#include <cstring>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/texture/texture.h"
#include "platform/twlog/tw_debug_printf.h"

using platform::d3d::PixelFormatInfo;
using platform::d3d::Texture;

namespace {

// A format stays provisional while settled is false, so a later offer can replace it. Once
// settled, it holds until Open resets the entries.
struct FormatEntry {
  PixelFormatInfo format;
  bool settled = false;
};

// Open resets the slot list, the counts and the format entries. The budget, the AGP flag, the
// wanted number of opaque slots and the enumerator carry over from one open to the next, so they
// can be set before Open.
struct Cache {
  bool open = false;
  TW3DVRAMTex* head = nullptr;
  int count = 0;
  std::uint32_t localBytes = 0, agpBytes = 0;
  int wantedOpaque = 3;
  std::uint32_t budget = 268435456u;
  int agpAvailable = 0;
  FormatEntry entries[3];
  TW3DVRAMTex::Enumerator enumerate = platform::d3d::EnumTextureFormats;
};

Cache& C() {
  static Cache cache;
  return cache;
}

const char* AlphaText(const PixelFormatInfo& f) {
  return (f.flags & platform::d3d::kPfAlphaPixels) != 0 ? "ALPHA " : "      ";
}
const char* RgbText(const PixelFormatInfo& f) { return (f.flags & platform::d3d::kPfRgb) != 0 ? "RGB " : "    "; }

void PrintFormat(const char* lead, const PixelFormatInfo& f) {
  // The PAL label is judged from the bit depth alone, 4 or 8, not from a flag in the format.
  const char* pal = f.bits == 4 || f.bits == 8 ? "PAL " : "    ";
  DebugPrintf("%s: (%2d bits) %s%s%s %08X %08X %08X %08X \n", lead, static_cast<int>(f.bits), AlphaText(f), RgbText(f),
              pal, f.alphaMask, f.redMask, f.greenMask, f.blueMask);
}

}  // namespace

// Takes one offer and returns 1 even when it ignores it, so that the enumeration goes on. If the
// device offers 565 and then 555, entry 1 first holds 565 provisionally and then settles on 555.
// If only 565 is offered, it stays, and Open reads it back from the green mask.
int TW3DVRAMTex::FindTexture(const PixelFormatInfo& f, void*) {
  PrintFormat("FindTexture", f);
  const bool rgb = (f.flags & platform::d3d::kPfRgb) != 0;
  const bool alpha = (f.flags & platform::d3d::kPfAlphaPixels) != 0;
  if (!rgb) return 1;
  FormatEntry* entry = nullptr;
  bool exact = false;
  if (f.bits == 16 && alpha) {
    entry = &C().entries[0];
    exact = f.alphaMask == 0xF000 && f.redMask == 0x0F00 && f.greenMask == 0x00F0 && f.blueMask == 0x000F;
  } else if (f.bits == 16) {
    entry = &C().entries[1];
    exact = f.redMask == 0x7C00 && f.greenMask == 0x03E0 && f.blueMask == 0x001F;
  } else if (f.bits == 32 && alpha) {
    entry = &C().entries[2];
    exact = true;
  }
  // Without an exact match the last fitting offer wins. The 32-bit alpha entry counts any offer as
  // exact, so there the first one wins.
  if (entry != nullptr && !entry->settled) {
    entry->format = f;
    entry->settled = exact;
  }
  return 1;
}

const PixelFormatInfo& TW3DVRAMTex::ChosenFormat(int entry) {
  // An entry number outside 0 to 2 falls back to entry 0, so the reference is valid for any
  // argument.
  return C().entries[entry < 0 || entry > 2 ? 0 : entry].format;
}

int TW3DVRAMTex::Open() {
  Cache& c = C();
  if (c.open) {
    DebugPrintf("TW3DVRAMTex::Open already open!!\n");
    return 0;
  }
  DebugPrintf(">> tw3dvram open\n");
  c.open = true;
  c.head = nullptr;
  c.count = 0;
  c.localBytes = c.agpBytes = 0;
  // Choices from an earlier open must go, or a settled entry would refuse the formats offered now.
  for (FormatEntry& e : c.entries) e = FormatEntry{};
  if (c.enumerate != nullptr) c.enumerate(FindTexture, nullptr);
  for (const FormatEntry& e : c.entries) PrintFormat("We choose  ", e.format);
  // A green mask of 0x07E0 has six bits, which tells 565 from 555 (0x03E0). This can be read only
  // after the enumeration has filled entry 1.
  TW3DTexture::Set565Mode(c.entries[1].format.greenMask == 0x07E0);
  DebugPrintf("\n");
  AllocSlots();
  return 1;
}

int TW3DVRAMTex::Close() {
  if (!C().open) {
    DebugPrintf("TW3DVRAMTex::Close not open.\n");
    return 0;
  }
  DebugPrintf(">> tw3dvram close\n");
  ReleaseAll();
  C().open = false;
  return 1;
}

void TW3DVRAMTex::ReleaseAll() {
  DebugPrintf(">> tw3dvram releaseall\n");
  int freed = 0;
  // Free unlinks the slot it is given, so the head moves on by itself and the loop ends with an
  // empty list.
  while (C().head != nullptr) {
    Free(C().head);
    ++freed;
  }
  DebugPrintf("TW3DVRAMTex::ReleaseAll: %d/%d\n", C().count, freed);
  C().localBytes = 0;
}

// Makes one slot, links it at the head of the list and returns it without an owner. Null means
// that AGP was asked for but is not available, that the format is out of range, or that the record
// or its surface could not be had.
TW3DVRAMTex* TW3DVRAMTex::CreateSlot(int agpWanted, int swappable, int format) {
  Cache& c = C();
  if (agpWanted != 0 && c.agpAvailable == 0) return nullptr;
  if (format < 0 || format >= static_cast<int>(TW3DTexture::kFormats)) return nullptr;
  auto* slot = static_cast<TW3DVRAMTex*>(TW3DMem::Alloc(sizeof(TW3DVRAMTex)));
  if (slot == nullptr) return nullptr;
  // The count and the link are made before the surface, so that Free can undo both if the surface
  // fails.
  ++c.count;
  std::memset(static_cast<void*>(slot), 0, sizeof(TW3DVRAMTex));
  slot->next = c.head;
  c.head = slot;
  slot->swappable = swappable;
  slot->format = format;
  const int w = TW3DTexture::FormatWidth(static_cast<std::uint32_t>(format));
  slot->surface = TW3DTexture::CreateSurface(static_cast<std::uint32_t>(format), w, w);
  if (slot->surface == nullptr) {
    DebugPrintf("Create VRAM Surface FAILED %d\n", c.count);
    Free(slot);
    return nullptr;
  }
  // This platform has one kind of texture memory: a slot lies where it was asked for.
  slot->inAgp = agpWanted != 0;
  (slot->inAgp != 0 ? c.agpBytes : c.localBytes) += static_cast<std::uint32_t>(w * w * 2);
  slot->textureInterface = slot->surface;
  return slot;
}

// Unlinks and destroys a slot whether or not a texture is using it. A caller walking the list must
// read next beforehand, because the record is gone on return.
void TW3DVRAMTex::Free(TW3DVRAMTex* slot) {
  if (slot == nullptr) return;
  // The walk holds the address of the link rather than the slot, so removing the head needs no
  // special case.
  for (TW3DVRAMTex** link = &C().head; *link != nullptr; link = &(*link)->next)
    if (*link == slot) {
      *link = slot->next;
      break;
    }
  --C().count;
  // A stage still showing the surface must not keep a pointer to it.
  for (int stage = 0; stage < TW3DRender::kStages; ++stage)
    if (slot->surface != nullptr && TW3DRender::StageTexture(stage) == slot->surface)
      TW3DRender::BindStageTexture(stage, nullptr);
  TW3DTexture::FreeSurface(slot->surface);
  if (slot->owner != nullptr) TW3DTexture::DetachVRAM(slot->owner);
  TW3DMem::Free(slot);
}

// Fills the cache in a fixed order, with the budget-bound format 0 last so that the other formats
// get their slots first. It then sorts the list and makes the staging surfaces.
void TW3DVRAMTex::AllocSlots() {
  Cache& c = C();
  // Each of the 16 slots is tried in AGP memory and falls back to local memory when that fails.
  for (int i = 0; i < 16; ++i)
    if (CreateSlot(1, 1, 2) == nullptr) CreateSlot(0, 1, 2);
  if (TW3DTexture::LowResolution() != 0)
    for (int i = 0; i < 6; ++i) CreateSlot(0, 1, 3);
  for (int i = 0; i < c.wantedOpaque; ++i)
    if (CreateSlot(0, 1, 1) == nullptr) DebugPrintf("Alloc 555 failed.\n");
  // The total is tested before each creation, so the last slot may pass the budget. At two bytes a
  // pixel, a slot 256 wide would count 131072 bytes.
  while (c.localBytes < c.budget && CreateSlot(0, 1, 0) != nullptr) {
  }
  DebugPrintf("After VRAM: %d\n", c.count);
  if (c.agpAvailable != 0) DebugPrintf("After AGP: %d\n", c.count);
  // Local slots first, then AGP ones, each oldest first (the list holds them newest first).
  TW3DVRAMTex* local = nullptr;
  TW3DVRAMTex* agp = nullptr;
  // Pushing each slot on the front of its new list reverses the order: a list of C, B, A made in
  // the order A, B, C becomes A, B, C.
  for (TW3DVRAMTex* s = c.head; s != nullptr;) {
    TW3DVRAMTex* next = s->next;
    TW3DVRAMTex*& list = s->inAgp != 0 ? agp : local;
    s->next = list;
    list = s;
    s = next;
  }
  TW3DVRAMTex** tail = &local;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = agp;
  c.head = local;
  TW3DTexture::CreateStagingSurfaces();
}

// A slot without an owner is returned at once; otherwise the one whose owner has the smallest
// lastUse is chosen, and the earlier in the list wins a tie. With agpOnly set, the first AGP slot
// of the format is returned even if it is owned.
TW3DVRAMTex* TW3DVRAMTex::FindSlot(int format, int agpOnly) {
  // Without low-resolution textures format 3 has no slots of its own: it is
  // then the same size and pixel format as format 0 and shares its slots.
  if (format == 3 && TW3DTexture::LowResolution() == 0) format = 0;
  TW3DVRAMTex* best = nullptr;
  for (TW3DVRAMTex* s = C().head; s != nullptr; s = s->next) {
    if (s->format != format) continue;
    if (agpOnly != 0) {
      if (s->inAgp != 0) return s;
      continue;
    }
    if (s->owner == nullptr) return s;
    if (best == nullptr || s->owner->lastUse < best->owner->lastUse) best = s;
  }
  return best;
}

// The old owner is detached before the slot changes hands. The surface is not filled here, so it
// still holds the earlier picture.
TW3DVRAMTex* TW3DVRAMTex::Acquire(TW3DTexture* texture) {
  TW3DVRAMTex* slot = FindSlot(static_cast<int>(texture->format), 0);
  if (slot == nullptr) return nullptr;
  if (slot->owner != nullptr) TW3DTexture::DetachVRAM(slot->owner);
  slot->owner = texture;
  return slot;
}

void TW3DVRAMTex::CopyFrom(TW3DVRAMTex* slot, Texture* source) {
  if (slot == nullptr || slot->surface == nullptr || source == nullptr) return;
  slot->surface->Blt(*source);
}

// Trades format 0 slots for opaque ones. With 3 opaque slots and n = 8, it frees up to 5 format 0
// slots and tries to create 5 opaque ones.
void TW3DVRAMTex::ReserveVideoSlots(int n) {
  Cache& c = C();
  int count = 0;
  for (TW3DVRAMTex* s = c.head; s != nullptr; s = s->next) count += s->format == 1;
  DebugPrintf("\nZK: find %d 555\n", count);
  if (count >= n) return;
  // AllocSlots reads this number, so a cache reopened meanwhile is built with the larger opaque
  // share.
  c.wantedOpaque = n;
  const int need = n - count;
  int freed = 0;
  for (TW3DVRAMTex* s = c.head; s != nullptr && freed < need;) {
    TW3DVRAMTex* next = s->next;
    if (s->format == 0 && s->owner == nullptr) {
      Free(s);
      ++freed;
    }
    s = next;
  }
  // Only if the free slots did not suffice are slots taken from textures, in list order and not by
  // last use.
  for (TW3DVRAMTex* s = c.head; s != nullptr && freed < need;) {
    TW3DVRAMTex* next = s->next;
    if (s->format == 0) {
      Free(s);
      ++freed;
    }
    s = next;
  }
  if (freed < need) DebugPrintf("Couldn't free all textures");
  DebugPrintf("try alloc %d 555s.\n", need);
  for (int i = 0; i < need; ++i) CreateSlot(0, 1, 1);
}

// The reverse trade, back to 3 opaque slots: with 8 present it frees 5, in use or not, and tries
// to create 5 of format 0.
void TW3DVRAMTex::ReturnVideoSlots() {
  Cache& c = C();
  int count = 0;
  for (TW3DVRAMTex* s = c.head; s != nullptr; s = s->next) count += s->format == 1;
  if (count < 4) return;
  const int extra = count - 3;
  DebugPrintf("Release %d 555s\n", extra);
  int freed = 0;
  for (TW3DVRAMTex* s = c.head; s != nullptr && freed < extra;) {
    TW3DVRAMTex* next = s->next;
    if (s->format == 1) {
      Free(s);
      ++freed;
    }
    s = next;
  }
  for (int i = 0; i < extra; ++i) CreateSlot(0, 1, 0);
  c.wantedOpaque = 3;
}

bool TW3DVRAMTex::IsOpen() { return C().open; }
TW3DVRAMTex* TW3DVRAMTex::Head() { return C().head; }
int TW3DVRAMTex::SlotCount() { return C().count; }
std::uint32_t TW3DVRAMTex::LocalBytes() { return C().localBytes; }
std::uint32_t TW3DVRAMTex::AgpBytes() { return C().agpBytes; }
int TW3DVRAMTex::WantedOpaqueSlots() { return C().wantedOpaque; }
void TW3DVRAMTex::SetLocalBudget(std::uint32_t bytes) { C().budget = bytes; }
void TW3DVRAMTex::SetAgpAvailable(int on) { C().agpAvailable = on != 0; }
void TW3DVRAMTex::SetFormatEnumerator(Enumerator enumerate) {
  // Null restores the device's own enumeration, so Open has a function to call.
  C().enumerate = enumerate != nullptr ? enumerate : platform::d3d::EnumTextureFormats;
}
