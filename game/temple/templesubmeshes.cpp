/*
 * Turns the room-part block of a temple mesh into entries the table owns, found by index or by
 * name. Parse starts from raw image bytes and Read from a loaded mesh, and both hand the records
 * to ReadRecords, which does the decoding. All three empty the table before they check anything,
 * so after a refusal the old entries are gone and why holds the reason.
 */
#include "game/temple/templesubmeshes.h"

#include <cstring>

#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_image.h"

namespace {

constexpr size_t kRecordBytes = t3d::kRoomPartSize;

// Copied rather than cast, since a record is plain bytes with no promised float alignment.
float FloatAt(const uint8_t* p, size_t at) {
  float f;
  std::memcpy(&f, p + at, 4);
  return f;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool TempleSubMeshTable::ReadRecords(const uint8_t* records, size_t count, std::string* why) {
  entries_.clear();
  if (count > kTempleMaxSubMeshes) {
    *why = "the room mesh has " + std::to_string(count) + " sub-meshes, more than the " +
           std::to_string(kTempleMaxSubMeshes) + " a room can address";
    return false;
  }
  // Filled aside and moved in at the end, so a bad name in a late record leaves the table empty,
  // not half filled.
  std::vector<TempleSubMeshEntry> entries(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* r = records + i * kRecordBytes;
    // The search stays within the name field, and the terminator it finds bounds the length taken
    // below, so no name runs on into the flags.
    const void* end = std::memchr(r, 0, kTempleSubMeshNameBytes);
    if (end == nullptr) {
      *why = "sub-mesh " + std::to_string(i) + " of the room mesh has a name without its end";
      return false;
    }
    TempleSubMeshEntry& e = entries[i];
    e.name.assign(reinterpret_cast<const char*>(r), static_cast<size_t>(static_cast<const uint8_t*>(end) - r));
    e.flags = r[64];
    e.glowPosition = {FloatAt(r, 72), FloatAt(r, 76), FloatAt(r, 80)};
    e.glowSize = FloatAt(r, 84);
    for (size_t k = 0; k < 12; ++k) e.matrix.m[k] = FloatAt(r, 104 + 4 * k);
    e.boxMin = {FloatAt(r, 200), FloatAt(r, 204), FloatAt(r, 208)};
    e.boxMax = {FloatAt(r, 212), FloatAt(r, 216), FloatAt(r, 220)};
  }
  entries_ = std::move(entries);
  return true;
}

bool TempleSubMeshTable::Parse(const std::vector<uint8_t>& image, std::string* why) {
  entries_.clear();
  t3d::MeshLayout layout;
  std::string error;
  if (!t3d::ParseMeshImage(image.data(), static_cast<uint32_t>(image.size()), &layout, &error)) {
    *why = "the room mesh is damaged (" + error + ")";
    return false;
  }
  if ((layout.flags & t3d::kRoomParts) == 0) {
    *why = "the room mesh has no sub-mesh table";
    return false;
  }
  // The layout checked that the records lie inside the image.
  const size_t count = layout.roomPartCount;
  // Too large a count is refused before a record is touched, so the null pointer is never read;
  // the call only sets the message.
  if (count > kTempleMaxSubMeshes) return ReadRecords(nullptr, count, why);
  return ReadRecords(image.data() + layout.roomParts, count, why);
}

bool TempleSubMeshTable::Read(const TW3DMesh* mesh, std::string* why) {
  entries_.clear();
  if (mesh == nullptr || mesh->roomParts == nullptr) {
    *why = "the room mesh has no sub-mesh table";
    return false;
  }
  return ReadRecords(mesh->roomParts, static_cast<size_t>(mesh->roomPartCount), why);
}

int32_t TempleSubMeshTable::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (SameName(entries_[i].name, name)) return static_cast<int32_t>(i);
  return -1;
}
