// Pack animations: single files, the animation pack "Data\AllAnims.anm" with
// its members' frames loaded on demand and dropped when memory runs short.
#include "tw3dlib/anim/anim.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/win/clock.h"
#include "tw3dlib/anim/anim_image.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "twfile/tw_file.h"
#include "twfile/tw_os_file.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

constexpr std::int32_t kLoadedLimit = 1048576;
constexpr std::int32_t kIdleTime = 10000;

struct PackState {
  TW3DAnim** table = nullptr;
  int count = 0;
  // Sum of loadedSize over the members whose frames are in memory. It counts segment bytes only,
  // not the frame and part records built in front of them.
  std::int32_t loadedTotal = 0;
  std::uint32_t (*clock)() = nullptr;
};

PackState& P() {
  static PackState state;
  return state;
}

std::int32_t Now() {
  return static_cast<std::int32_t>(P().clock != nullptr ? P().clock() : platform::GetTickCount());
}

// Rounds up to a multiple of 8: 13 gives 20 & ~7 = 16, and 16 stays 16. Pieces sized this way can
// follow one another in a block without losing the alignment of its start.
std::size_t Round8(std::size_t n) { return (n + 7) & ~static_cast<std::size_t>(7); }

std::size_t FramesBytes(std::size_t pairs) { return Round8(sizeof(TW3DAnimFrames)) + Round8(pairs * sizeof(TW3DAnimPart)); }

// Lays out the frame records at `at` over `copy`, a copy of the record's
// bytes from record offset `base` on.
TW3DAnimFrames* BuildFrames(std::uint8_t* at, const std::uint8_t* copy, std::uint32_t base,
                            const tw3danim::Header& h, const std::vector<tw3danim::PartRef>& refs) {
  auto* frames = new (at) TW3DAnimFrames{};
  auto* parts = reinterpret_cast<TW3DAnimPart*>(at + Round8(sizeof(TW3DAnimFrames)));
  for (std::size_t i = 0; i < refs.size(); ++i) {
    parts[i].boneCount = refs[i].boneCount;
    // Stored offsets count from the record's first byte, while copy starts at base: with base 84,
    // offset 100 becomes copy + 16. ParseFrames has already refused offsets below base. The
    // pointer leads into copy, so the records and the copied bytes must live and be freed
    // together.
    parts[i].matrices =
        refs[i].boneCount > 0 ? reinterpret_cast<const TW3DMatrix*>(copy + (refs[i].matrices - base)) : nullptr;
  }
  frames->frameCount = h.frameCount;
  frames->partCount = h.partCount;
  frames->parts = parts;
  return frames;
}

void FillRecord(TW3DAnim* anim, const tw3danim::Header& h) {
  std::memcpy(anim->name, h.name, sizeof anim->name);
  anim->duration = h.duration;
  anim->motion = h.motion;
  anim->travelDistance = h.travelDistance;
  anim->travel.Set(h.travel[0], h.travel[1], h.travel[2]);
  anim->frameCount = h.frameCount;
  anim->partCount = h.partCount;
  std::memcpy(anim->spare, h.spare, sizeof anim->spare);
  // Load attaches frames straight after this call; a pack member keeps null until GetData first
  // needs them.
  anim->frames = nullptr;
  // Membership of the pack is given only by the pack.
  anim->flags = h.flags & ~TW3DAnim::kPackMember;
  // The sign does not matter, so -0.03 counts as stationary too. The flag is only ever added here:
  // one already set in the file stays, whatever the distance.
  if (std::fabs(h.travelDistance) < 0.05F) anim->flags |= TW3DAnim::kStationary;
  anim->lastUse = 0;
  anim->loadedSize = 0;
  anim->packIndex = -1;
}

}  // namespace

TWFile& TW3DAnimPackFile() {
  static TWReleasedFile file;
  static const bool named = file.SetName("Data\\AllAnims.anm") == TW_OK;
  (void)named;
  return file;
}

void TW3DAnim::SetClock(std::uint32_t (*clock)()) { P().clock = clock; }
std::int32_t TW3DAnim::LoadedTotal() { return P().loadedTotal; }

TW3DAnim* TW3DAnim::Load(const char* path) {
  std::uint32_t size = 0;
  if (TWOSFile::GetLoadSize(path, &size) != TW_OK) return nullptr;
  auto* file = static_cast<std::uint8_t*>(TW3DMem::Alloc(size));
  if (file == nullptr) return nullptr;
  // Parsing and copying go by the count the load reports in placed, not by the size asked for
  // beforehand.
  std::uint32_t placed = 0;
  if (TWOSFile::LoadFile(path, file, size, &placed) != TW_OK) {
    TW3DMem::Free(file);
    return nullptr;
  }
  tw3danim::Header h;
  std::vector<tw3danim::PartRef> refs;
  std::string error;
  if (!tw3danim::ParseHeader(file, placed, &h, &error) ||
      !tw3danim::ParseFrames(file, placed, 0, h.frameTable, h.frameCount, h.partCount, &refs, &error)) {
    DebugPrintf("TW3DAnim: %s refused: %s\n", path, error.c_str());
    TW3DMem::Free(file);
    return nullptr;
  }
  // One block: the record, the frame records and the file's bytes.
  const std::size_t head = Round8(sizeof(TW3DAnim));
  const std::size_t frames = FramesBytes(refs.size());
  const std::uint64_t total = head + frames + placed;
  // The sum is formed in 64 bits and compared before narrowing, so a huge file cannot turn into a
  // small allocation.
  auto* block = total < 0xFFFFFFF0u ? static_cast<std::uint8_t*>(TW3DMem::Alloc(static_cast<std::uint32_t>(total))) : nullptr;
  if (block == nullptr) {
    TW3DMem::Free(file);
    return nullptr;
  }
  std::uint8_t* copy = block + head + frames;
  std::memcpy(copy, file, placed);
  TW3DMem::Free(file);
  auto* anim = new (block) TW3DAnim{};
  FillRecord(anim, h);
  // The whole file was copied, header included, so base is 0 and the stored offsets apply
  // unchanged.
  anim->frames = BuildFrames(block + head, copy, 0, h, refs);
  return anim;
}

const TW3DAnimFrames* TW3DAnim::GetData(TW3DAnim* anim) {
  if (anim == nullptr) return nullptr;
  if ((anim->flags & kPackMember) == 0) return anim->frames;
  // A failed load leaves frames null, so the next call tries again.
  if (anim->frames == nullptr) LoadSegment(anim);
  // This stamp is what keeps a member in use away from EvictIdle. The returned pointer lasts only
  // until the member has been idle long enough and another load passes the limit, so fetch it anew
  // for each use instead of keeping it.
  anim->lastUse = Now();
  return anim->frames;
}

int TW3DAnim::GetPackIndex(const TW3DAnim* anim) { return (anim->flags & kPackMember) != 0 ? anim->packIndex : -1; }

// The table is published only at the very end. A failure on the way leaves it null, so the call
// can be repeated and PackCount and PackAnim go on reporting no pack.
void TW3DAnim::CreatePack() {
  PackState& s = P();
  if (s.table != nullptr) {
    DebugPrintf("CreatePack Anim: ERROR already created.\n");
    return;
  }
  TWFile& file = TW3DAnimPackFile();
  if (!file.IsOpen() && file.Open(TW_FILE_READ_ONLY) != TW_OK) return;
  TWFileSegmentInfo info;
  if (file.GetSegment("Body", &info, 1) != TW_OK) return;
  const auto* body = static_cast<const std::uint8_t*>(info.Data);
  std::vector<tw3danim::BodyEntry> entries;
  std::vector<tw3danim::Header> headers;
  std::string error;
  bool ok = tw3danim::ParseBody(body, info.Size, &entries, &error);
  for (std::size_t i = 0; ok && i < entries.size(); ++i) {
    headers.emplace_back();
    // ParseBody has checked that a full header fits at this offset, so the subtraction cannot go
    // below zero.
    ok = tw3danim::ParseHeader(body + entries[i].header, info.Size - entries[i].header, &headers.back(), &error);
  }
  // body points into the segment buffer and is not used after this; headers holds copies of all
  // that the records need.
  file.FreeSegmentBuffer();
  if (!ok) {
    DebugPrintf("CreatePack Anim: animation pack refused: %s\n", error.c_str());
    return;
  }
  const auto count = static_cast<std::uint32_t>(headers.size());
  // An empty pack still gets one slot, because a non-null table is what marks the pack as created.
  auto** table = static_cast<TW3DAnim**>(TW3DMem::Alloc((count == 0 ? 1 : count) * static_cast<std::uint32_t>(sizeof(TW3DAnim*))));
  if (table == nullptr) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    void* memory = TW3DMem::Alloc(sizeof(TW3DAnim));
    if (memory == nullptr) {
      for (std::uint32_t k = 0; k < i; ++k) TW3DMem::Free(table[k]);
      TW3DMem::Free(table);
      return;
    }
    TW3DAnim* anim = new (memory) TW3DAnim{};
    FillRecord(anim, headers[i]);
    // The stored upper half is cleared before the index goes in: stored flags 0x100 at index 3
    // become 0x00030900. The member flag is set here because FillRecord strips it.
    anim->flags = (anim->flags & 0xFFFFu) | i << 16 | kPackMember;
    anim->packIndex = static_cast<std::int32_t>(i);
    table[i] = anim;
  }
  s.table = table;
  s.count = static_cast<int>(count);
}

// Ends the life of every record handed out by PackAnim and of any member frames obtained from
// GetData. With the table null again, CreatePack can build a new pack.
void TW3DAnim::FreePack() {
  PackState& s = P();
  for (int i = 0; i < s.count; ++i) {
    TW3DMem::Free(s.table[i]->frames);
    TW3DMem::Free(s.table[i]);
  }
  TW3DMem::Free(s.table);
  s.table = nullptr;
  s.count = 0;
  s.loadedTotal = 0;
  if (TW3DAnimPackFile().IsOpen()) TW3DAnimPackFile().Close();
}

int TW3DAnim::PackCount() { return P().table != nullptr ? P().count : 0; }

TW3DAnim* TW3DAnim::PackAnim(int index) {
  PackState& s = P();
  if (s.table == nullptr || s.count == 0) return nullptr;
  if (index < 0 || index >= s.count) index = 0;
  return s.table[index];
}

// Expects a member whose frames are null, as GetData ensures, since the new block simply takes the
// place of the old pointer. On any failure it returns with frames still null, and that is how
// GetData's caller learns of it.
void TW3DAnim::LoadSegment(TW3DAnim* anim) {
  TWFile& file = TW3DAnimPackFile();
  if ((anim->flags & kPackMember) == 0 || !file.IsOpen()) return;
  TWFileSegmentInfo info;
  const std::string name = tw3danim::SegmentName(anim->packIndex);
  if (file.GetSegment(name.c_str(), &info, 1) != TW_OK) return;
  // The segment is the animation's file without its header, so its first
  // byte is record offset 84: the frame table.
  std::vector<tw3danim::PartRef> refs;
  std::string error;
  const auto* data = static_cast<const std::uint8_t*>(info.Data);
  if (!tw3danim::ParseFrames(data, info.Size, tw3danim::kHeaderSize, tw3danim::kHeaderSize, anim->frameCount,
                             anim->partCount, &refs, &error)) {
    DebugPrintf("TW3DAnim: %s refused: %s\n", name.c_str(), error.c_str());
    file.FreeSegmentBuffer();
    return;
  }
  const std::size_t frames = FramesBytes(refs.size());
  const std::uint64_t total = frames + info.Size;
  auto* block = total < 0xFFFFFFF0u ? static_cast<std::uint8_t*>(TW3DMem::Alloc(static_cast<std::uint32_t>(total))) : nullptr;
  if (block == nullptr) {
    file.FreeSegmentBuffer();
    return;
  }
  std::uint8_t* copy = block + frames;
  std::memcpy(copy, data, info.Size);
  // A stand-alone header that only carries the two counts to BuildFrames; the other fields are not
  // read there.
  tw3danim::Header h;
  h.frameCount = anim->frameCount;
  h.partCount = anim->partCount;
  TW3DAnimFrames* built = BuildFrames(block, copy, tw3danim::kHeaderSize, h, refs);
  anim->loadedSize = static_cast<std::int32_t>(info.Size);
  P().loadedTotal += anim->loadedSize;
  // The member is stored after the pass, so its own load never drops it.
  EvictIdle();
  anim->frames = built;
  file.FreeSegmentBuffer();
}

void TW3DAnim::EvictIdle() {
  PackState& s = P();
  // A total of exactly the limit still evicts nothing. The pass may also end above the limit,
  // because recently used members stay however large the total is.
  if (s.loadedTotal <= kLoadedLimit) return;
  const std::int32_t now = Now();
  for (int i = 0; i < s.count; ++i) {
    TW3DAnim* anim = s.table[i];
    if (anim->frames == nullptr) continue;
    // Subtracting as unsigned keeps the difference right when the clock wraps: lastUse 0xFFFFFFF0
    // and now 0x10 give 32 ms. A stamp slightly ahead of now comes out negative and keeps the
    // member.
    const auto idle = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(anim->lastUse));
    if (idle <= kIdleTime) continue;
    TW3DMem::Free(anim->frames);
    anim->frames = nullptr;
    s.loadedTotal -= anim->loadedSize;
    anim->loadedSize = 0;
  }
}
