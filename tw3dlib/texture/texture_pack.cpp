// Texture packs: the "INFO" index and the "%x" / "LOW%x" entries of the mesh
// pack, read into pack textures on demand, and the writer our tools use.
#include <cstdio>
#include <cstring>
#include <vector>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/texture/compressed_image.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/texture/texture_state.h"
#include "twfile/tw_file.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

// A 4-byte count and 512 slots of 8 bytes (id, then kind) make 4 + 512 * 8 = 4100, so this size
// must change together with kMaxPackTextures.
constexpr std::uint32_t kInfoSize = 4100;
// Three 32-bit words stand before the data of an entry: the payload's total size, the id and the
// kind.
constexpr std::uint32_t kEntryHeader = 12;
constexpr std::uint32_t kRawFull = 256 * 256 * 2;
constexpr std::uint32_t kRawLow = 128 * 128 * 2;

// Stores the low byte first whatever the host's byte order, and p needs no alignment: 0x1004 is
// written as 04 10 00 00.
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// 2 x 2 box reduction of 256 x 256 555 pixels (little-endian bytes).
std::vector<std::uint8_t> Reduce555(const std::uint8_t* full) {
  std::vector<std::uint8_t> low(kRawLow);
  auto px = [full](int x, int y) {
    const std::uint8_t* p = full + (static_cast<std::size_t>(y) * 256 + x) * 2;
    return static_cast<unsigned>(p[0] | p[1] << 8);
  };
  for (int i = 0; i < 128; ++i)
    for (int j = 0; j < 128; ++j) {
      const unsigned a = px(2 * j, 2 * i), b = px(2 * j + 1, 2 * i), c = px(2 * j, 2 * i + 1),
                     d = px(2 * j + 1, 2 * i + 1);
      unsigned out = 0;
      // Each 5-bit channel is summed on its own, so no carry reaches its neighbour, and the shift
      // drops the remainder: 31, 31, 31 and 30 make 123, which gives 30. Bit 15 of the source
      // pixels is dropped.
      for (int s : {10, 5, 0}) out |= (((a >> s & 31) + (b >> s & 31) + (c >> s & 31) + (d >> s & 31)) >> 2) << s;
      low[(i * 128 + j) * 2] = static_cast<std::uint8_t>(out);
      low[(i * 128 + j) * 2 + 1] = static_cast<std::uint8_t>(out >> 8);
    }
  return low;
}

// Joins header and data in one buffer, because a segment is written from a single pointer and
// size. The size word counts the header too: a full raw entry stores 131072 + 12 = 131084.
TW_RETURN WriteEntry(TWFile& file, std::uint32_t id, std::uint32_t kind, bool low, const std::uint8_t* data,
                     std::uint32_t length) {
  std::vector<std::uint8_t> payload(kEntryHeader + length);
  Put32(payload.data(), static_cast<std::uint32_t>(payload.size()));
  Put32(payload.data() + 4, id);
  Put32(payload.data() + 8, kind);
  std::memcpy(payload.data() + kEntryHeader, data, length);
  TWFileSegmentInfo info;
  const std::string name = TW3DPackSegmentName(id, low);
  std::memcpy(info.Name, name.c_str(), name.size() + 1);
  info.Size = static_cast<std::uint32_t>(payload.size());
  info.Data = payload.data();
  return file.WriteSegment(&info);
}

}  // namespace

// Only the index is read here; the pixels of an entry wait for LoadSegment, which Select calls
// when the texture has neither slot nor image. If the pack file is closed or has no "INFO", the
// old set is gone all the same and the count stays 0.
void TW3DTexture::RegisterPackTextures() {
  auto& s = tw3dtexture::State();
  // A second registration replaces the first instead of losing it.
  for (int i = 0; i < s.packCount; ++i)
    if (s.pack[i] != nullptr) Release(s.pack[i]);
  TW3DMem::Free(s.pack);
  s.pack = nullptr;
  s.packCount = 0;

  TWFile& file = TW3DPackFile();
  TWFileSegmentInfo info;
  if (!file.IsOpen() || file.GetSegment("INFO", &info, 1) != TW_OK) return;
  auto* index = new TW3DPackIndex;
  std::string error;
  const bool ok = TW3DParsePackIndex(static_cast<const std::uint8_t*>(info.Data), info.Size, index, &error);
  // Must follow the parse, which still reads info.Data; after this only the parsed index is used.
  file.FreeSegmentBuffer();
  if (!ok) {
    DebugPrintf("TW3DTexture: bad texture index in %s (%s)\n", file.GetName(), error.c_str());
  } else if (index->count > 0) {
    s.pack = static_cast<TW3DTexture**>(TW3DMem::Alloc(index->count * static_cast<std::uint32_t>(sizeof(void*))));
    if (s.pack != nullptr) {
      std::memset(static_cast<void*>(s.pack), 0, index->count * sizeof(void*));
      // Set only once the array exists, so the count never promises slots that were not allocated.
      // Create can return null, which is why the release loop above tests each slot.
      s.packCount = static_cast<int>(index->count);
      for (std::uint32_t i = 0; i < index->count; ++i) {
        // Raw entries become opaque format 1 textures. Both compressed kinds take format 0, even
        // the one without alpha.
        const std::uint32_t format = index->kind[i] == 0 ? 1 : 0;
        s.pack[i] = Create(nullptr, kPack, static_cast<std::int32_t>(index->id[i]), &format);
      }
    }
  }
  delete index;
}

// Does nothing when the image is already loaded. On any failure the image stays null, and Select
// tries again the next time it finds the texture without a slot.
void TW3DTexture::LoadSegment(TW3DTexture* t) {
  if (t == nullptr || t->Kind() != kPack || t->image != nullptr) return;
  TWFile& file = TW3DPackFile();
  const auto id = static_cast<std::uint32_t>(t->packId);
  const std::string name = TW3DPackSegmentName(id, LowResolution() != 0);
  TWFileSegmentInfo info;
  if (!file.IsOpen() || file.GetSegment(name.c_str(), &info, 1) != TW_OK) return;
  TW3DPackEntry entry;
  std::string error;
  if (!TW3DParsePackEntry(static_cast<const std::uint8_t*>(info.Data), info.Size, id, &entry, &error)) {
    DebugPrintf("TW3DTexture: bad texture segment %s (%s)\n", name.c_str(), error.c_str());
  } else if (entry.kind == 0) {
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(entry.rawWidth) * entry.rawWidth);
    // Pixels are put together from bytes, low byte first, so the segment data needs no alignment:
    // 1F 7C becomes 0x7C1F.
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<std::uint16_t>(entry.data[2 * i] | entry.data[2 * i + 1] << 8);
    t->image = TW3DCompressedImage::CreateRaw(pixels.data(), entry.rawWidth);
  } else {
    t->image = TW3DCompressedImage::Create(entry.data, entry.dataLength, entry.kind == 2);
  }
  // Stays last, after both branches have read the entry's data, and also runs when the entry was
  // rejected.
  file.FreeSegmentBuffer();
}

TW_RETURN TW3DTexture::WritePackSegments(TWFile& file, const TW3DPackSource* entries, std::uint32_t count) {
  if (count > static_cast<std::uint32_t>(kMaxPackTextures) || (count != 0 && entries == nullptr)) return TW_ERROR;
  // The whole list is checked before the first write, so a rejected list leaves the file
  // untouched.
  for (std::uint32_t i = 0; i < count; ++i) {
    const TW3DPackSource& e = entries[i];
    if (e.kind == 0) {
      if (e.full == nullptr || e.fullSize != kRawFull || (e.low != nullptr && e.lowSize != kRawLow)) return TW_ERROR;
    } else if (e.kind == 1 || e.kind == 2) {
      if (!TW3DParseBlob(e.full, e.fullSize, nullptr, nullptr)) return TW_ERROR;
      if (e.low != nullptr && !TW3DParseBlob(e.low, e.lowSize, nullptr, nullptr)) return TW_ERROR;
    } else {
      return TW_ERROR;
    }
  }
  std::vector<std::uint8_t> index(kInfoSize, 0);
  Put32(index.data(), count);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Entry i has its id at 4 + 8 * i and its kind 4 bytes later, so entry 1 uses offsets 12 and
    // 16. Slots past the count stay zero, and the segment keeps its full size.
    Put32(index.data() + 4 + 8 * i, entries[i].id);
    Put32(index.data() + 8 + 8 * i, entries[i].kind);
  }
  TWFileSegmentInfo info;
  std::memcpy(info.Name, "INFO", 5);
  info.Size = kInfoSize;
  info.Data = index.data();
  if (file.WriteSegment(&info) != TW_OK) return TW_ERROR;
  // A failed write ends the loop at once; segments written before it are not taken back.
  for (std::uint32_t i = 0; i < count; ++i) {
    const TW3DPackSource& e = entries[i];
    if (WriteEntry(file, e.id, e.kind, false, e.full, e.fullSize) != TW_OK) return TW_ERROR;
    if (e.low != nullptr) {
      if (WriteEntry(file, e.id, e.kind, true, e.low, e.lowSize) != TW_OK) return TW_ERROR;
    } else if (e.kind == 0) {
      const std::vector<std::uint8_t> low = Reduce555(e.full);
      if (WriteEntry(file, e.id, e.kind, true, low.data(), kRawLow) != TW_OK) return TW_ERROR;
    }
  }
  return TW_OK;
}

TW_RETURN TW3DTexture::WritePack(const TW3DPackSource* entries, std::uint32_t count, const char* fileName) {
  TWFile file;
  if (file.SetName(fileName) != TW_OK || file.Open(TW_FILE_NEW) != TW_OK) return TW_ERROR;
  const TW_RETURN written = WritePackSegments(file, entries, count);
  // The file is closed even after a failed write, and the write's error takes precedence over the
  // result of closing.
  const TW_RETURN closed = file.Close();
  return written != TW_OK ? written : closed;
}
