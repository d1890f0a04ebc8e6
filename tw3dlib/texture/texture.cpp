// Texture records: the module's open and close, the staging surfaces,
// creation, release, lookup, and the CPU lock with its 64 x 64 alpha mask.
#include "tw3dlib/texture/texture.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/win/clock.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/texture/compressed_image.h"
#include "tw3dlib/texture/sram_tex.h"
#include "tw3dlib/texture/texture_state.h"
#include "tw3dlib/texture/vram_tex.h"
#include "twfile/tw_file.h"
#include "twfile/tw_os_file.h"
#include "platform/twlog/tw_debug_printf.h"
#include "twlib/window/tw_win.h"

using platform::d3d::Texture;
using platform::d3d::TextureFormat;

namespace tw3dtexture {

// Built on first use, so code running during static start-up can reach it too.
ModuleState& State() {
  static ModuleState state;
  return state;
}

// The time source for use stamps: the clock given to SetClock, or the system tick count when that
// is null.
std::uint32_t Now() {
  const ModuleState& s = State();
  return s.clock != nullptr ? s.clock() : platform::GetTickCount();
}

// True means missing. An empty file counts as missing too, and the set of reported names keeps the
// log to one line per name however often it is asked for.
bool CheckPictureFile(const char* name) {
  std::uint32_t size = 0;
  if (TWOSFile::GetLoadSize(name, &size) == TW_OK && size != 0) return false;
  if (State().missingReported.insert(name).second)
    DebugPrintf("TW3DTexture: picture file %s is missing; it is drawn as the missing-picture checks\n", name);
  return true;
}

}  // namespace tw3dtexture

using tw3dtexture::State;

namespace {

// Unlinks `texture` from the list by a walk from the head.
void Unlink(TW3DTexture* texture) {
  // The walk goes over the links, so the head needs no case of its own; a texture that is not
  // listed changes nothing.
  for (TW3DTexture** link = &State().head; *link != nullptr; link = &(*link)->next)
    if (*link == texture) {
      *link = texture->next;
      return;
    }
}

}  // namespace

// Formats 2 and 3 have fixed widths, while the rest follow the low-resolution flag at the moment
// of the call.
int TW3DTexture::FormatWidth(std::uint32_t format) {
  switch (format) {
    case 2:
      return 32;
    case 3:
      return 256;
    default:
      return State().lowResolution != 0 ? 128 : 256;
  }
}

Texture* TW3DTexture::CreateSurface(std::uint32_t format, int width, int height) {
  platform::d3d::Device* device = TW3DRender::Device();
  if (device == nullptr || format >= kFormats) return nullptr;
  // Three pixel layouts serve all formats: formats 0, 2 and 3 share entry 0, format 1 has entry 1
  // and format 4 has entry 2.
  const int entry = format == 1 ? 1 : format == 4 ? 2 : 0;
  TextureFormat f = TW3DVRAMTex::ChosenFormat(entry).format;
  if (TW3DVRAMTex::ChosenFormat(entry).bits == 0)  // nothing chosen yet
    f = entry == 1 ? TextureFormat::X1R5G5B5 : entry == 2 ? TextureFormat::A8R8G8B8 : TextureFormat::A4R4G4B4;
  // The caller owns the result and returns it through FreeSurface; it is null when there is no
  // device or the format is out of range.
  return device->CreateTexture(width, height, f).release();
}

void TW3DTexture::FreeSurface(Texture* surface) { delete surface; }

void TW3DTexture::CreateStagingSurfaces() {
  // A repeated call replaces the surfaces instead of leaking them, as is needed after the
  // resolution changes.
  ReleaseStagingSurfaces();
  auto& staging = State().staging;
  const int w = FormatWidth(0);
  staging[0] = CreateSurface(0, w, w);
  staging[1] = CreateSurface(1, w, w);
  // Made only in low resolution; otherwise StagingSurface lends format 0's surface for format 3.
  if (State().lowResolution != 0) staging[3] = CreateSurface(3, 256, 256);
  staging[2] = CreateSurface(2, 32, 32);
}

void TW3DTexture::ReleaseStagingSurfaces() {
  for (Texture*& s : State().staging) {
    FreeSurface(s);
    s = nullptr;
  }
}

Texture* TW3DTexture::StagingSurface(std::uint32_t format) {
  if (format >= kFormats) return nullptr;
  // Format 3 is the one that stays 256 when the others are halved; while
  // they are not halved, format 0's surface is the same size and pixel format.
  if (format == 3 && State().lowResolution == 0) return State().staging[0];
  return State().staging[format];
}

int TW3DTexture::Open() {
  auto& s = State();
  if (s.open) {
    DebugPrintf("TW3DTexture::Open already open.\n");
    return 0;
  }
  // Set before the image modules are opened, because Close refuses to run on a module that is not
  // open and is needed for the clean-up below.
  s.open = true;
  s.live = 0;
  s.head = nullptr;
  s.pack = nullptr;
  s.packCount = 0;
  // If the system images fail to open, the video side is not tried. Close asks each module whether
  // it is open, so it copes with either half being missing.
  if (TW3DSRAMTex::Open() == 0 || TW3DVRAMTex::Open() == 0) {
    Close();
    return 0;
  }
  CreateStagingSurfaces();
  return 1;
}

int TW3DTexture::Close() {
  auto& s = State();
  if (!s.open) {
    DebugPrintf("XJ: TW3DTexture::Close without open.\n");
    return 0;
  }
  // Pack textures belong to this module and go first. Whatever is still live after them was left
  // behind by its creator, which is what the message below reports.
  for (int i = 0; i < s.packCount; ++i)
    if (s.pack[i] != nullptr) Release(s.pack[i]);
  TW3DMem::Free(s.pack);
  s.pack = nullptr;
  s.packCount = 0;
  if (s.live != 0 || s.head != nullptr) {
    DebugPrintf("XJ: TW3DTexture Close: bad release\n");
    ReleaseAll();
  }
  // Closed after the textures, since releasing a texture releases its system image and clears its
  // slot's owner.
  if (TW3DSRAMTex::IsOpen()) TW3DSRAMTex::Close();
  if (TW3DVRAMTex::IsOpen()) TW3DVRAMTex::Close();
  ReleaseStagingSurfaces();
  TW3DMem::Free(s.rawBuffer);
  s.rawBuffer = nullptr;
  s.open = false;
  return 1;
}

void TW3DTexture::ReleaseAll() {
  DebugPrintf("TW3DTexture RELEASE ALL: %d bad thing...\n", State().live);
  while (State().head != nullptr) Release(State().head);
}

// `source` depends on the kind: a file name for file, image-file and painted textures, 256 x 256
// pixels or null for raw ones. `user` is the key GetThisTexture searches by, and for pack textures
// also the pack id. A raw texture is returned even when its pixels were refused, so callers must
// check for them.
TW3DTexture* TW3DTexture::Create(const void* source, std::uint32_t flags, std::int32_t user,
                                 const std::uint32_t* format) {
  const std::uint32_t fmt = format != nullptr ? *format : 0;
  if (fmt >= kFormats) return nullptr;
  auto* t = static_cast<TW3DTexture*>(TW3DMem::Alloc(sizeof(TW3DTexture)));
  if (t == nullptr) return nullptr;
  // The block comes from TW3DMem without a constructor, so zeroing is what gives every pointer and
  // flag its starting value.
  std::memset(static_cast<void*>(t), 0, sizeof(TW3DTexture));
  t->flags = flags;
  t->format = fmt;
  t->user = user;
  std::strcpy(t->name, "UNDEF");
  t->packId = -1;
  t->fill = DefaultFill;
  t->pinned = flags & kPinned;
  // A null source leaves the name as "UNDEF". strncpy writes no terminator when the text fills the
  // buffer, hence the explicit one.
  const auto copyName = [t](const void* text) {
    if (text == nullptr) return;
    std::strncpy(t->name, static_cast<const char*>(text), sizeof t->name - 1);
    t->name[sizeof t->name - 1] = '\0';
  };
  switch (flags & kKindMask) {
    case kFile:
    case kImageFile:
      copyName(source);
      tw3dtexture::CheckPictureFile(t->name);
      break;
    case kPack:
      t->packId = user;
      break;
    case kRaw: {
      t->sram = TW3DSRAMTex::Create(t);
      std::uint16_t* pixels = TW3DSRAMTex::GetPixels(t->sram);
      if (pixels == nullptr) break;
      const int w = t->sram->Width();
      if (source == nullptr) {
        std::memset(pixels, 0, static_cast<std::size_t>(w) * w * 2);
      } else if (w == 256) {
        std::memcpy(pixels, source, 256 * 256 * 2);
      } else if (w == 128) {
        // A half-size image gets the 256 source averaged 2 x 2, not its top left quarter.
        TW3DSRAMTex::SetPixels(t->sram, static_cast<const std::uint16_t*>(source), 256, 256);
      }
      if (fmt == 1 && State().mode565 != 0)
        for (int i = 0; i < w * w; ++i) pixels[i] = tw3dtexture::To565(pixels[i]);
      break;
    }
    case kPainted:
      copyName(source);
      // There is no picture yet, so the texture starts out asking for its fill.
      t->needsRefill = 1;
      break;
    default:
      break;
  }
  // The newest texture goes to the head, so GetThisTexture finds the latest one when several share
  // a user value.
  t->next = State().head;
  State().head = t;
  ++State().live;
  if (t->pinned != 0) {
    TW3DVRAMTex* slot = TW3DVRAMTex::FindSlot(static_cast<int>(fmt), 1);
    if (slot != nullptr) {
      // The previous owner must forget the slot before it is handed over, or two textures would
      // point at the same one.
      if (slot->owner != nullptr) DetachVRAM(slot->owner);
      // A pinned texture holds its slot from creation on; when FindSlot has none to give, it
      // simply starts without one.
      slot->swappable = 0;
      slot->owner = t;
      t->vram = slot;
    }
  }
  return t;
}

void TW3DTexture::Release(TW3DTexture* t) {
  if (t == nullptr) return;
  if (t->sram != nullptr) {
    // Cleared first so that the image's Release neither logs an owned image nor calls back into
    // DetachSRAM for a texture that is going away.
    t->sram->owner = nullptr;
    TW3DSRAMTex::Release(t->sram);
    t->sram = nullptr;
  }
  if (t->vram != nullptr) {
    // The slot itself stays in the video module; only the link is cut, from both ends.
    t->vram->owner = nullptr;
    t->vram = nullptr;
  }
  TW3DMem::Free(t->alphaMask);
  t->alphaMask = nullptr;
  TW3DCompressedImage::Release(t->image);
  t->image = nullptr;
  FreeSurface(t->lockSurface);
  t->lockSurface = nullptr;
  // Must happen before the record is freed, since the list runs through the records themselves.
  Unlink(t);
  --State().live;
  auto& s = State();
  for (int i = 0; i < s.packCount; ++i)
    if (s.pack[i] == t) s.pack[i] = nullptr;  // released by hand: Close must not release it again
  TW3DMem::Free(t);
}

// Clears only the texture's side; the caller sets the slot's owner. A painted texture loses its
// picture with the slot, so it is marked to be painted again.
std::uint32_t TW3DTexture::DetachVRAM(TW3DTexture* t) {
  t->vram = nullptr;
  if (t->Kind() == kPainted) t->needsRefill = 1;
  return t->Kind();
}

void TW3DTexture::DetachSRAM(TW3DTexture* t) {
  t->sram = nullptr;
  // A painted texture that still has a video slot keeps its picture there and needs no refill.
  if (t->Kind() == kPainted && t->vram == nullptr) t->needsRefill = 1;
}

// Null for kinds other than raw, and also for a raw texture whose image was never made.
TW3DSRAMTex* TW3DTexture::GetSystemImage(const TW3DTexture* t) {
  return t != nullptr && t->Kind() == kRaw ? t->sram : nullptr;
}

// Zero means locked, as the callers here test it; a missing surface gives 1, a failure.
int TW3DLockSurface(Texture* surface, void** pixels, int* pitchBytes) {
  if (surface == nullptr) return 1;
  return surface->Lock(pixels, pitchBytes);
}

namespace {

// Makes the record's lock surface (format 0's size, 16-bit alpha) and locks
// it into `lock`; false when no surface can be had.
bool LockNewSurface(TW3DTexture* t, TW3DTextureLock* lock) {
  // A surface left from an earlier lock is dropped, so the record holds one at most.
  TW3DTexture::FreeSurface(t->lockSurface);
  // Format 3 stays 256 wide in low resolution, where the others drop to 128.
  const int w = TW3DTexture::FormatWidth(t->format == 3 ? 3 : 0);
  t->lockSurface = TW3DTexture::CreateSurface(0, w, w);
  if (t->lockSurface == nullptr) return false;
  void* pixels = nullptr;
  int pitch = 0;
  // The unlockable surface stays on the record; Lock still marks the texture as locked, so the
  // matching Unlock frees it.
  if (TW3DLockSurface(t->lockSurface, &pixels, &pitch) != 0) return false;
  lock->pixels = static_cast<std::uint16_t*>(pixels);
  lock->pitch = pitch;
  lock->width = t->lockSurface->Width();
  lock->height = t->lockSurface->Height();
  return true;
}

// A copy of the record's image in a new lock surface.
void LockImageCopy(TW3DTexture* t, TW3DTextureLock* lock) {
  TW3DTexture::FreeSurface(t->lockSurface);
  const int w = TW3DTexture::FormatWidth(t->format == 3 ? 3 : 0);
  t->lockSurface = TW3DTexture::CreateSurface(0, w, w);
  if (t->lockSurface == nullptr) return;
  // The blit goes into a separate surface, so edits made through the lock do not touch the stored
  // image.
  if (t->image != nullptr && t->image->surface != nullptr) t->lockSurface->Blt(*t->image->surface);
  void* pixels = nullptr;
  int pitch = 0;
  if (TW3DLockSurface(t->lockSurface, &pixels, &pitch) != 0) return;
  lock->pixels = static_cast<std::uint16_t*>(pixels);
  lock->pitch = pitch;
  lock->width = t->lockSurface->Width();
  lock->height = t->lockSurface->Height();
}

}  // namespace

// The return value is the locked flag, not proof of an image: file, pack, raw and image kinds give
// 1 even when no surface could be had. Callers must test lock->pixels, and call Unlock in every
// case so that a surface is freed.
int TW3DTexture::Lock(TW3DTexture* t, TW3DTextureLock* lock) {
  *lock = TW3DTextureLock{};
  if (t == nullptr) return 0;
  switch (t->Kind()) {
    case kFile:
      if (LockNewSurface(t, lock)) ReadRawFile(lock, t->name, t->format, (t->flags & kAlphaFile) != 0);
      break;
    case kPack:
      TWSetFpuExceptions(0xFFFFFFFFu);  // every exception masked while the image is expanded
      // The segment is loaded on the first lock and kept on the record, so later locks only copy
      // it.
      if (t->image == nullptr) LoadSegment(t);
      LockImageCopy(t, lock);
      break;
    case kRaw:
      if (t->sram != nullptr && t->sram->pixels != nullptr) {
        // Raw textures hand out their own pixels, so writes last after Unlock; the rows are
        // packed, which makes the pitch twice the width in bytes.
        lock->pixels = t->sram->pixels;
        lock->width = lock->height = t->sram->Width();
        lock->pitch = lock->width * 2;
      }
      break;
    case kImage:
      LockImageCopy(t, lock);
      break;
    default:
      // Other kinds, painted ones among them, have no pixels to offer: the lock stays empty and
      // the flag is left as it was.
      return t->locked;
  }
  t->locked = 1;
  return t->locked;
}

void TW3DTexture::Unlock(TW3DTexture* t) {
  if (t == nullptr || t->locked == 0) return;
  t->locked = 0;
  const std::uint32_t kind = t->Kind();
  if (kind == kFile || kind == kPack || kind == kImage) {
    // The surface can exist without being locked, when its own lock failed.
    if (t->lockSurface != nullptr && t->lockSurface->IsLocked()) t->lockSurface->Unlock();
    // Pixels from the lock are gone after this for file, pack and image kinds, so they must not be
    // kept.
    FreeSurface(t->lockSurface);
    t->lockSurface = nullptr;
  }
}

// Built once and kept until the texture is released, so later edits do not show in it. The texture
// owns the result. It must not be asked for the first time while the caller holds a lock, since
// the Lock and Unlock inside would free that surface.
const std::uint8_t* TW3DTexture::GetAlphaMask(TW3DTexture* t) {
  if (t == nullptr) return nullptr;
  if (t->alphaMask != nullptr) return t->alphaMask;
  auto* mask = static_cast<std::uint8_t*>(TW3DMem::Alloc(4096));
  if (mask == nullptr) return nullptr;
  // A texture that gives no pixels ends up with this zero mask, and it is kept like any other.
  std::memset(mask, 0, 4096);
  TW3DTextureLock lock;
  Lock(t, &lock);
  if (lock.pixels != nullptr) {
    for (int r = 0; r < 64; ++r)
      for (int c = 0; c < 64; ++c) {
        // 0.015625 is 1/64, so each cell samples the top left texel of its block: in a 256 image
        // column 63 reads texel 252, in a 128 image texel 126.
        const int x = static_cast<int>(static_cast<float>(c * lock.width) * 0.015625F);
        const int y = static_cast<int>(static_cast<float>(r * lock.height) * 0.015625F);
        const std::uint16_t p = lock.pixels[static_cast<std::size_t>(y) * (lock.pitch / 2) + x];
        // Moves the 4 alpha bits to the top of the byte: 0xA123 gives 0xA0.
        mask[r * 64 + c] = static_cast<std::uint8_t>((p >> 8) & 0xF0);
      }
  }
  Unlock(t);
  t->alphaMask = mask;
  return mask;
}

std::uint8_t TW3DTexture::GetAlphaAt(TW3DTexture* t, float u, float v) {
  // Textures other than pack ones, or without a mask, answer 1, so a caller testing for zero never
  // takes them as transparent.
  if (t == nullptr || t->Kind() != kPack) return 1;
  const std::uint8_t* mask = GetAlphaMask(t);
  if (mask == nullptr) return 1;
  // Clamped in float first, so that a huge coordinate (or NaN, taken as 0)
  // cannot overflow the conversion.
  const auto cell = [](float f) {
    const float scaled = f * 64.0F;
    // 0.5 gives cell 32, and 1.0 stops at 63 instead of running into the next row.
    return scaled >= 63.0F ? 63 : scaled > 0.0F ? static_cast<int>(scaled) : 0;
  };
  const int x = cell(u), y = cell(v);
  return mask[y * 64 + x];
}

// Stands in until a texture gets a fill of its own, so `fill` can be called without a null test;
// it writes nothing and reports 1.
int TW3DTexture::DefaultFill(std::uint16_t*, int, std::int32_t) { return 1; }

// An unknown id still yields a texture, the head of the list, as long as one exists; null comes
// back only from an empty list. A non-null result does not prove that the id was found.
TW3DTexture* GetThisTexture(std::int32_t id) {
  TW3DTexture* head = State().head;
  for (TW3DTexture* t = head; t != nullptr; t = t->next)
    if (t->user == id) return t;
  if (head != nullptr) {
    DebugPrintf("#### GetThisTexture: can't found this texture %x bad id\n", static_cast<unsigned>(id));
    return head;
  }
  DebugPrintf("#### GetThisTexture: can't found this texture %x\n", static_cast<unsigned>(id));
  return nullptr;
}

bool TW3DTexture::IsOpen() { return State().open; }
int TW3DTexture::LiveCount() { return State().live; }
TW3DTexture* TW3DTexture::Head() { return State().head; }
std::uint32_t TW3DTexture::UploadCount() { return State().uploads; }
// Changes widths from the next call on but rebuilds nothing; the staging surfaces match again only
// after CreateStagingSurfaces.
void TW3DTexture::SetLowResolution(int on) { State().lowResolution = on != 0; }
int TW3DTexture::LowResolution() { return State().lowResolution; }
void TW3DTexture::Set565Mode(int on) { State().mode565 = on != 0; }
int TW3DTexture::Is565Mode() { return State().mode565; }
// Returned by reference, as are the two settings below, so callers both read and set the value
// through it.
int& TW3DTexture::MeshSource555() { return State().meshSource555; }
int& TW3DTexture::CompressedBlitQuirk() { return State().compressedBlitQuirk; }
int& TW3DTexture::PrepareOnly() { return State().prepareOnly; }
void TW3DTexture::SetClock(std::uint32_t (*clock)()) { State().clock = clock; }

void TW3DTexture::HoldUseStamp() {
  tw3dtexture::ModuleState& s = State();
  // Holders nest, and only the first one reads the clock, so all work inside the outermost hold
  // shares one stamp.
  if (s.stampHolders++ == 0) s.heldStamp = tw3dtexture::Now();
}

void TW3DTexture::ReleaseUseStamp() {
  tw3dtexture::ModuleState& s = State();
  // A release without a matching hold is ignored, which keeps the count from going negative.
  if (s.stampHolders > 0) --s.stampHolders;
}
int TW3DTexture::PackCount() { return State().packCount; }
// Null for an index out of range and also for an entry that was released by hand.
TW3DTexture* TW3DTexture::PackTexture(int index) {
  return index >= 0 && index < State().packCount ? State().pack[index] : nullptr;
}

TWFile& TW3DPackFile() {
  static TWReleasedFile file;
  // The initialiser of this static runs once, so the name is set on the first call and every
  // caller shares the same file object.
  static const bool named = file.SetName("Data\\AllMeshes.g3d") == TW_OK;
  (void)named;
  return file;
}

namespace TW3DRender {
namespace {
TW3DMaterial* gDefaultMaterial = nullptr;
}  // namespace

TW3DMaterial* DefaultMaterial() { return gDefaultMaterial; }

void CreateDefaultMaterial() {
  // Frees the earlier material first, so calling this again replaces it.
  FreeDefaultMaterial();
  gDefaultMaterial = TW3DMaterial::Create(1, nullptr);
  if (gDefaultMaterial != nullptr) gDefaultMaterial->flags |= TW3DMaterial::kTwoSided;
}

void FreeDefaultMaterial() {
  if (gDefaultMaterial == nullptr) return;
  // Cleared so that Free is handed a material without a texture.
  gDefaultMaterial->texture = nullptr;
  TW3DMaterial::Free(gDefaultMaterial);
  gDefaultMaterial = nullptr;
}
}  // namespace TW3DRender
