// T3D images, mesh packs, animation files and animation packs, written field
// by field.
#include "tools/meshbuild/mesh_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "tw3dlib/mesh/mesh.h"
#include "twfile/tw_file.h"

namespace meshbuild {

namespace {

// Builds each file image in memory, low byte first, and hands it to disk only when complete. The
// writers reserve zeroed room for a header, record or table, append what it points to, then patch
// in the counts and offsets, which are measured from the start of the buffer. Places are held as
// offsets, not pointers, because an append may move the storage. WriteMesh and WriteAnim make
// single images; the pack writers gather such images into segments.
class Bytes {
 public:
  std::uint32_t Size() const { return static_cast<std::uint32_t>(data_.size()); }
  // Returns the offset of the new bytes. They start as zero, so a field that is never patched
  // reads 0 in the file.
  std::uint32_t Reserve(std::size_t n) {
    const std::uint32_t at = Size();
    data_.resize(data_.size() + n, 0);
    return at;
  }
  // Pads to a multiple of 4 counted from the buffer's start: size 10 becomes 12, size 12 stays.
  // Needed after 16-bit, 8-bit or raw data, before anything that is read as 32-bit words.
  void Align4() {
    while (data_.size() % 4 != 0) data_.push_back(0);
  }
  void U32(std::uint32_t v) { Put32(Reserve(4), v); }
  void F32(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    U32(bits);
  }
  void U16(std::uint16_t v) {
    data_.push_back(static_cast<std::uint8_t>(v));
    data_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void U8(std::uint8_t v) { data_.push_back(v); }
  void Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    data_.insert(data_.end(), b, b + n);
  }
  // Overwrites in place and never grows the buffer, so the four bytes at `at` must already have
  // been reserved or appended.
  void Put32(std::uint32_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) data_[at + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  void PutF32(std::uint32_t at, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Put32(at, bits);
  }
  std::vector<std::uint8_t>& Data() { return data_; }

 private:
  std::vector<std::uint8_t> data_;
};

void Matrix(Bytes& out, const std::array<float, 12>& m) {
  for (float f : m) out.F32(f);
}

// Sixteen bytes; the zero 16-bit word fills the gap after the two single bytes so that the texture
// id falls on a 4-byte boundary.
void Material(Bytes& out, const MaterialRecord& m) {
  out.U32(static_cast<std::uint32_t>(m.mode));
  out.U8(m.alphaRef);
  out.U8(m.flags);
  out.U16(0);
  out.U32(static_cast<std::uint32_t>(m.textureId));
  out.U32(m.colour);
}

// A primitive's arrays after its record; the record's offsets are patched.
void PrimitiveArrays(Bytes& out, std::uint32_t record, const Primitive& p) {
  out.Align4();
  // An empty array is skipped and its offset in the record stays 0, beside the count of 0 that
  // WriteMesh has stored.
  if (!p.vertices.empty()) {
    out.Put32(record + 20, out.Size());
    for (const Vertex& v : p.vertices)
      for (float f : {v.x, v.y, v.z, v.u, v.v, v.nx, v.ny, v.nz}) out.F32(f);
  }
  if (!p.triangles.empty()) {
    out.Put32(record + 28, out.Size());
    for (const auto& t : p.triangles)
      for (std::uint16_t i : t) out.U16(i);
    // A triangle takes 6 bytes, so an odd count ends off the boundary: 3 triangles fill 18 bytes
    // and are padded to 20. The runs (4 bytes) and pairs (8 bytes) after it need no padding.
    out.Align4();
  }
  if (!p.skinRuns.empty()) {
    out.Put32(record + 36, out.Size());
    for (const SkinRun& r : p.skinRuns) {
      out.U16(r.count);
      out.U16(r.bone);
    }
  }
  if (!p.blendPairs.empty()) {
    out.Put32(record + 44, out.Size());
    for (const BlendPair& b : p.blendPairs) {
      out.U16(b.from);
      out.U16(b.to);
      out.F32(b.weight);
    }
  }
}

std::uint32_t Write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open stays failed through the write, so this one test covers both.
  if (!file) {
    if (error != nullptr) *error = "cannot write " + path;
    return 0;
  }
  return 1;
}

}  // namespace

std::array<float, 12> Identity() { return {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}; }
// The first nine floats are the 3 x 3 rotation; the translation takes the last three, indices 9 to
// 11.
std::array<float, 12> Translation(float x, float y, float z) { return {1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z}; }

// Order in the image: 76-byte header, part table, parts with their primitives and bones, textures,
// points, optional blocks. With one part of one primitive the part table is at 76, the part's
// record at 80, its primitive table at 100, the primitive's record at 104 and its arrays from 152.
std::vector<std::uint8_t> WriteMesh(const Mesh& mesh) {
  Bytes out;
  out.Reserve(76);
  // The eight optional-block bits are cleared from the caller's flags and set again from the
  // booleans below, so a bit cannot announce a block that is not written.
  std::uint32_t flags = mesh.flags & ~0x1FC8000u & ~0x80000000u;
  if (!mesh.packTextureIds.empty()) flags |= 0x1000;
  const std::pair<bool, std::uint32_t> blocks[] = {
      {mesh.extHeader, 0x8000},       {mesh.lightmaps, 0x40000},        {mesh.roomParts, 0x80000},
      {mesh.blendMatrices, 0x100000}, {mesh.shadowShape, 0x200000},     {mesh.vertexBufferSlots, 0x400000},
      {mesh.anchors, 0x800000},       {mesh.faces, 0x1000000}};
  for (const auto& [present, bit] : blocks)
    if (present) flags |= bit;
  std::memcpy(out.Data().data(), "T3D0", 4);
  out.Put32(4, flags);
  out.Put32(12, static_cast<std::uint32_t>(mesh.parts.size()));
  out.Put32(52, 0xFFFFFFFFu);
  // Stays 0xFFFFFFFF when no optional block is present; otherwise it is replaced by the region's
  // offset further down.
  out.Put32(72, 0xFFFFFFFFu);

  // Parts.
  const std::uint32_t partTable = out.Reserve(4 * mesh.parts.size());
  out.Put32(16, partTable);
  // Counted over all parts, because the vertex buffer block needs one slot per primitive.
  std::uint32_t totalPrimitives = 0;
  for (std::size_t i = 0; i < mesh.parts.size(); ++i) {
    const Part& part = mesh.parts[i];
    const std::uint32_t record = out.Reserve(20);
    out.Put32(partTable + 4 * static_cast<std::uint32_t>(i), record);
    out.Put32(record, part.flags);
    out.Put32(record + 4, static_cast<std::uint32_t>(part.primitives.size()));
    out.Put32(record + 12, static_cast<std::uint32_t>(part.bones.size()));
    const std::uint32_t table = out.Reserve(4 * part.primitives.size());
    out.Put32(record + 8, table);
    for (std::size_t j = 0; j < part.primitives.size(); ++j) {
      const Primitive& p = part.primitives[j];
      const std::uint32_t prim = out.Reserve(48);
      out.Put32(table + 4 * static_cast<std::uint32_t>(j), prim);
      out.Put32(prim, static_cast<std::uint32_t>(p.mode));
      // Shift binds before or: alphaRef 0x80 with materialFlags 0x01 gives 0x0180, the same byte
      // order Material writes one byte at a time.
      out.Put32(prim + 4, static_cast<std::uint32_t>(p.alphaRef | p.materialFlags << 8));
      out.Put32(prim + 8, static_cast<std::uint32_t>(p.textureId));
      out.Put32(prim + 12, p.colour);
      out.Put32(prim + 16, static_cast<std::uint32_t>(p.vertices.size()));
      out.Put32(prim + 24, static_cast<std::uint32_t>(p.triangles.size()));
      out.Put32(prim + 32, static_cast<std::uint32_t>(p.skinRuns.size()));
      out.Put32(prim + 40, static_cast<std::uint32_t>(p.blendPairs.size()));
      PrimitiveArrays(out, prim, p);
      ++totalPrimitives;
    }
    if (!part.bones.empty()) {
      out.Align4();
      out.Put32(record + 16, out.Size());
      // Sixty bytes per bone: three links and a 48-byte matrix. A link of -1 is stored as
      // 0xFFFFFFFF.
      for (const Bone& b : part.bones) {
        out.U32(static_cast<std::uint32_t>(b.parent));
        out.U32(static_cast<std::uint32_t>(b.firstChild));
        out.U32(static_cast<std::uint32_t>(b.nextSibling));
        Matrix(out, b.rest);
      }
    }
  }

  // Textures.
  out.Align4();
  // Pack ids take precedence: when both lists are filled, the embedded textures are not written.
  // The offset at 60 leads to the ids themselves here, but to a table of offsets in the embedded
  // case.
  if (!mesh.packTextureIds.empty()) {
    out.Put32(56, static_cast<std::uint32_t>(mesh.packTextureIds.size()));
    out.Put32(60, out.Size());
    for (std::uint32_t id : mesh.packTextureIds) out.U32(id);
  } else if (!mesh.textures.empty()) {
    out.Put32(56, static_cast<std::uint32_t>(mesh.textures.size()));
    const std::uint32_t table = out.Reserve(4 * mesh.textures.size());
    out.Put32(60, table);
    for (std::size_t i = 0; i < mesh.textures.size(); ++i) {
      out.Put32(table + 4 * static_cast<std::uint32_t>(i), out.Size());
      out.U32(mesh.textures[i].typeWord);
      // Always 65536 pixels after the type word, whatever the vector holds: missing ones are 0 and
      // surplus ones are dropped.
      for (std::size_t k = 0; k < 65536; ++k) out.U16(k < mesh.textures[i].pixels.size() ? mesh.textures[i].pixels[k] : 0);
    }
  }

  if (mesh.hasPoints) {
    out.Put32(64, 1);
    out.Put32(68, out.Size());
    for (float f : mesh.points) out.F32(f);
  }

  // The optional region: the present blocks back to back.
  out.Align4();
  // The blocks carry no tag. The header's flag bits tell which are there, they follow in rising
  // order of those bits, and each stores its own length, so a new block must keep to the same
  // order.
  if ((flags & 0x1FC8000u) != 0) out.Put32(72, out.Size());
  if (mesh.extHeader) {
    const std::uint32_t block = out.Reserve(12);
    out.Put32(block, static_cast<std::uint32_t>(mesh.extRecords.size()));
    out.Put32(block + 4, mesh.extRecords.empty() ? 0xFFFFFFFFu : block + 12);
    for (const ExtRecord& r : mesh.extRecords) {
      out.U32(r.width);
      out.U32(r.height);
      out.U32(0);
      out.U32(0);
      out.U32(0);
      // Only whole 48-byte entries count: 100 bytes give 2 entries, and the last 4 bytes are left
      // out.
      out.U32(static_cast<std::uint32_t>(r.entries.size() / 48));
      out.Raw(r.entries.data(), r.entries.size() / 48 * 48);
      for (std::size_t k = 0; k < static_cast<std::size_t>(r.width) * r.height; ++k) out.U16(k < r.grid.size() ? r.grid[k] : 0);
    }
    out.Align4();
    // The length is this block's third word; in the blocks below it is the first.
    out.Put32(block + 8, out.Size() - block);
  }
  if (mesh.lightmaps) {
    const std::uint32_t block = out.Reserve(20);
    out.Put32(block + 8, static_cast<std::uint32_t>(mesh.lightmapRecords.size()));
    out.Put32(block + 12, out.Size());
    for (float f : mesh.lightmapCoords) out.F32(f);
    out.Put32(block + 16, out.Size());
    for (const auto& pair : mesh.lightmapRecords) {
      Material(out, pair[0]);
      Material(out, pair[1]);
    }
    out.Put32(block, out.Size() - block);
  }
  if (mesh.roomParts) {
    const std::uint32_t block = out.Reserve(12);
    out.Put32(block + 4, static_cast<std::uint32_t>(mesh.roomPartRecords.size()));
    out.Put32(block + 8, out.Size());
    for (const auto& record : mesh.roomPartRecords)
      for (std::uint32_t w : record) out.U32(w);
    out.Put32(block, out.Size() - block);
  }
  if (mesh.blendMatrices) {
    const std::uint32_t block = out.Reserve(12);
    out.Put32(block + 4, static_cast<std::uint32_t>(mesh.matrices.size()));
    out.Put32(block + 8, out.Size());
    for (const auto& m : mesh.matrices) Matrix(out, m);
    out.Put32(block, out.Size() - block);
  }
  if (mesh.shadowShape) {
    const std::uint32_t block = out.Reserve(4);
    out.Raw(mesh.shadowBytes.data(), mesh.shadowBytes.size());
    out.Align4();
    // The length includes its own word and the padding: 10 shadow bytes give 4 + 10, padded to 16.
    out.Put32(block, out.Size() - block);
  }
  if (mesh.vertexBufferSlots) {
    // One length word and 8 zero bytes per primitive, so 3 primitives make a block of 28 bytes.
    const std::uint32_t block = out.Reserve(4 + 8 * static_cast<std::size_t>(totalPrimitives));
    out.Put32(block, out.Size() - block);
  }
  if (mesh.anchors) {
    const std::uint32_t block = out.Reserve(8);
    out.Put32(block + 4, static_cast<std::uint32_t>(mesh.anchorEntries.size()));
    for (const Anchor& a : mesh.anchorEntries) {
      for (float f : a.orientation) out.F32(f);
      for (float f : a.position) out.F32(f);
      out.U32(a.id);
      out.U32(a.mask);
    }
    out.Put32(block, out.Size() - block);
  }
  if (mesh.faces) {
    const std::uint32_t block = out.Reserve(8);
    out.Put32(block + 4, static_cast<std::uint32_t>(mesh.parts.size()));
    for (const Part& part : mesh.parts) out.F32(part.size);
    // One byte per triangle with no offsets between primitives, so a byte is found only by walking
    // parts, primitives and triangles in the order they were written above.
    for (const Part& part : mesh.parts)
      for (const Primitive& p : part.primitives)
        for (std::size_t t = 0; t < p.triangles.size(); ++t)
          out.U8(t < p.faceFlags.size() ? p.faceFlags[t] : 0);
    out.Align4();
    out.Put32(block, out.Size() - block);
  }
  out.Put32(8, out.Size());
  // Data() returns a reference to a member, so without the explicit move the whole image would be
  // copied.
  return std::move(out.Data());
}

bool WriteMeshFile(const std::string& path, const Mesh& mesh, std::string* error) {
  return Write(path, WriteMesh(mesh), error) != 0;
}

std::vector<std::uint8_t> WriteMeshPackSegment(const std::vector<std::vector<std::uint8_t>>& images) {
  Bytes out;
  out.U32(0);
  out.U32(static_cast<std::uint32_t>(images.size()));
  const std::uint32_t table = out.Reserve(4 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    out.Align4();
    // Offsets count from the segment's start, while those inside an image still count from that
    // image's start. With two images the table fills bytes 8 to 15 and the first image begins at
    // 16.
    out.Put32(table + 4 * static_cast<std::uint32_t>(i), out.Size());
    out.Raw(images[i].data(), images[i].size());
  }
  return std::move(out.Data());
}

bool WriteMeshPack(const std::string& path, const std::vector<TW3DPackSource>& textures,
                   const std::vector<std::vector<std::uint8_t>>& images, std::string* error) {
  const std::vector<std::uint8_t> segment = WriteMeshPackSegment(images);
  if (TW3DMesh::WritePack(path.c_str(), textures.data(), static_cast<std::uint32_t>(textures.size()),
                          static_cast<std::uint32_t>(segment.size()), segment.data()) != TW_OK) {
    if (error != nullptr) *error = "cannot write the mesh pack " + path;
    return false;
  }
  return true;
}

std::vector<std::uint8_t> WriteAnim(const Anim& anim) {
  Bytes out;
  out.Reserve(84);
  // At most 31 characters go into the 32-byte field, so the reserved zero after them ends the
  // name.
  std::memcpy(out.Data().data(), anim.name.c_str(), std::min<std::size_t>(anim.name.size(), 31));
  out.Put32(32, static_cast<std::uint32_t>(anim.duration));
  out.PutF32(36, anim.motion);
  out.PutF32(40, anim.travelDistance);
  for (int i = 0; i < 3; ++i) out.PutF32(44 + 4 * static_cast<std::uint32_t>(i), anim.travel[static_cast<std::size_t>(i)]);
  // The first frame sets the part count for all frames: a later frame's extra parts are dropped,
  // and parts it lacks are written with no bones.
  const std::size_t parts = anim.frames.empty() ? 0 : anim.frames[0].size();
  out.Put32(56, static_cast<std::uint32_t>(anim.frames.size()));
  out.Put32(60, static_cast<std::uint32_t>(parts));
  out.Put32(80, anim.flags);
  // Must come directly after the header, at 84: WriteAnimPackFiles cuts each file at that point.
  const std::uint32_t frameTable = out.Reserve(4 * anim.frames.size());
  out.Put32(76, frameTable);
  for (std::size_t f = 0; f < anim.frames.size(); ++f) {
    const std::uint32_t block = out.Reserve(4);
    out.Put32(frameTable + 4 * static_cast<std::uint32_t>(f), block);
    const std::uint32_t partTable = out.Reserve(4 * parts);
    out.Put32(block, partTable);
    for (std::size_t p = 0; p < parts; ++p) {
      // The conditional yields a temporary, which the reference keeps alive until the end of this
      // pass.
      const auto& bones = p < anim.frames[f].size() ? anim.frames[f][p] : std::vector<std::array<float, 12>>{};
      const std::uint32_t record = out.Reserve(8);
      out.Put32(partTable + 4 * static_cast<std::uint32_t>(p), record);
      out.Put32(record, static_cast<std::uint32_t>(bones.size()));
      out.Put32(record + 4, out.Size());
      for (const auto& m : bones) Matrix(out, m);
    }
  }
  out.Reserve(anim.padding);
  return std::move(out.Data());
}

bool WriteAnimFile(const std::string& path, const Anim& anim, std::string* error) {
  return Write(path, WriteAnim(anim), error) != 0;
}

bool WriteAnimPack(const std::string& path, const std::vector<Anim>& anims, std::string* error) {
  std::vector<std::vector<std::uint8_t>> files;
  // Each image has at least its 84 reserved bytes, so the length check in WriteAnimPackFiles
  // accepts it.
  for (const Anim& a : anims) files.push_back(WriteAnim(a));
  return WriteAnimPackFiles(path, files, error);
}

bool WriteAnimPackFiles(const std::string& path, const std::vector<std::vector<std::uint8_t>>& files,
                        std::string* error) {
  // Checked before the pack is opened, so a refusal leaves an existing file untouched. A shorter
  // file would also make the size minus 84 below wrap around.
  for (const auto& f : files)
    if (f.size() < 84) {
      if (error != nullptr) *error = "an animation file shorter than its header";
      return false;
    }
  Bytes body;
  body.U32(0);
  body.U32(static_cast<std::uint32_t>(files.size()));
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Offset of the file's header within "Body", past the 8 leading bytes and all the 8-byte table
    // entries: with 3 files the headers lie at 32, 116 and 200.
    body.U32(static_cast<std::uint32_t>(8 + 8 * files.size() + 84 * i));
    // The full file size, header included, although the file's own segment holds 84 bytes less.
    body.U32(static_cast<std::uint32_t>(files[i].size()));
  }
  for (const auto& f : files) body.Raw(f.data(), 84);

  TWFile file;
  file.SetName(path.c_str());
  bool ok = file.Open(TW_FILE_NEW) == TW_OK;
  // The first failure clears `ok`, and later calls then do nothing, so the calls below need no
  // checks of their own.
  auto segment = [&file, &ok](const char* name, const std::uint8_t* data, std::size_t size) {
    if (!ok) return;
    TWFileSegmentInfo info;
    std::snprintf(info.Name, sizeof info.Name, "%s", name);
    info.Size = static_cast<std::uint32_t>(size);
    info.Data = const_cast<std::uint8_t*>(data);
    ok = file.WriteSegment(&info) == TW_OK;
  };
  segment("Body", body.Data().data(), body.Size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Vesper%d", static_cast<int>(i));
    // The offsets inside the data are not rewritten: they still count from the start of the whole
    // file, so 84 must be subtracted to find a place in this segment.
    segment(name, files[i].data() + 84, files[i].size() - 84);
  }
  // The file is closed even after a failed segment, and a failed close also fails the pack.
  if (file.IsOpen() && file.Close() != TW_OK) ok = false;
  if (!ok && error != nullptr) *error = "cannot write the animation pack " + path;
  return ok;
}

}  // namespace meshbuild
