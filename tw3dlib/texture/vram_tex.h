// TW3DVRAMTex: the video-memory texture cache. A fixed population of slot
// surfaces made at open (32 x 32 slots first in AGP memory, the rest in local
// memory up to a byte budget); textures borrow a slot of their format when
// selected and lose it to the texture whose need is newer. The open also
// chooses the engine's three pixel formats from those the device offers, and
// the video player borrows extra opaque slots while a film plays.
//
// Contract: game thread only. Slot records are TW3DMem blocks owned by the
// cache, and each owns its surface; a slot's owner texture is not owned.
// Local-only.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d.h"

struct TW3DTexture;

struct TW3DVRAMTex {
  platform::d3d::Texture* surface;
  TW3DTexture* owner;  // null: free
  TW3DVRAMTex* next;
  platform::d3d::Texture* textureInterface;  // the same surface, as the device binds it
  std::int32_t inAgp;
  std::int32_t swappable;
  std::int32_t useCount;
  std::int32_t format;

  static int Open();
  static int Close();
  static void ReleaseAll();
  static void AllocSlots();
  static TW3DVRAMTex* CreateSlot(int agpWanted, int swappable, int format);
  static void Free(TW3DVRAMTex* slot);
  static TW3DVRAMTex* FindSlot(int format, int agpOnly);
  static TW3DVRAMTex* Acquire(TW3DTexture* texture);
  static void CopyFrom(TW3DVRAMTex* slot, platform::d3d::Texture* source);
  static void ReserveVideoSlots(int count);
  static void ReturnVideoSlots();

  // The format enumeration's call-back: sorts one offered format into the
  // three entries; always 1 (go on).
  static int FindTexture(const platform::d3d::PixelFormatInfo& format, void* context);
  // The chosen pixel formats: 0 16-bit alpha, 1 16-bit opaque, 2 32-bit alpha.
  static const platform::d3d::PixelFormatInfo& ChosenFormat(int entry);

  static bool IsOpen();
  static TW3DVRAMTex* Head();
  static int SlotCount();
  static std::uint32_t LocalBytes();
  static std::uint32_t AgpBytes();
  static int WantedOpaqueSlots();
  // The local byte budget (268435456 at start; "MaxVRAM" and a script
  // command set it) and whether the device has AGP memory.
  static void SetLocalBudget(std::uint32_t bytes);
  static void SetAgpAvailable(int on);
  // Where Open enumerates formats (the device's enumeration by default).
  using Enumerator = int (*)(platform::d3d::TextureFormatCallback callback, void* context);
  static void SetFormatEnumerator(Enumerator enumerate);

  // Names the rest of the engine calls these services by.
  static void AllocateAll() { AllocSlots(); }
  static void Reserve555(int count) { ReserveVideoSlots(count); }
  static void Release555() { ReturnVideoSlots(); }
};
