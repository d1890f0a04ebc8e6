// TW3DCreature's body file: loading, checking and writing.
#include "tw3dlib/creature/creature_body.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "tw3dlib/anim/morph_spec.h"
#include "tw3dlib/mesh/mesh.h"

namespace {

// The field order must match WritePoint. The part number is not stored; it is set to 0, the same
// part that PointFits checks against.
bool ReadPoint(TW3DByteReader& in, TW3DSurfacePoint* p) {
  bool ok = in.I32(&p->group);
  p->part = 0;
  for (int k = 0; k < 3; ++k) ok = ok && in.I32(&p->vertex[k]);
  for (int k = 0; k < 3; ++k) ok = ok && in.I32(&p->run[k]);
  return ok && in.F32(&p->w1) && in.F32(&p->w2);
}

void WritePoint(TW3DByteWriter& out, const TW3DSurfacePoint& p) {
  out.I32(p.group);
  for (int k = 0; k < 3; ++k) out.I32(p.vertex[k]);
  for (int k = 0; k < 3; ++k) out.I32(p.run[k]);
  out.F32(p.w1);
  out.F32(p.w2);
}

// A kept mesh point must name a primitive, vertices and skin runs of the
// base mesh's part.
bool PointFits(const TW3DSurfacePoint& p, const TW3DMesh* mesh) {
  if (mesh == nullptr || mesh->partCount < 1) return false;
  const TW3DPart* part = mesh->parts[0];
  // The group is checked before it indexes the primitives, and the vertex and run limits then come
  // from that one primitive.
  if (p.group < 0 || p.group >= part->primitiveCount) return false;
  const TW3DPrimitive* primitive = part->primitives[p.group];
  for (int k = 0; k < 3; ++k) {
    if (p.vertex[k] < 0 || p.vertex[k] >= primitive->vertexCount) return false;
    // Run 0 is accepted even when the primitive has no skin runs at all; any other run must exist.
    if (p.run[k] < 0 || (p.run[k] >= primitive->skinRunCount && p.run[k] != 0)) return false;
  }
  return true;
}

}  // namespace

std::int32_t TW3DCreature::GetMirrorBone(std::int32_t bone) const {
  // Before a body is loaded the table is empty, so every bone comes back as its own twin.
  if (bone < 0 || bone >= static_cast<std::int32_t>(keys.mirror.size())) return bone;
  return keys.mirror[static_cast<std::size_t>(bone)];
}

// Reads in exactly the order WriteBodySegment writes. The fields gather in a local k, so a refusal
// at any point leaves the keys of the previous body as they were.
int TW3DCreature::ReadBodySegment(TW3DByteReader& in, const MorphSpec& spec, const char* path) {
  std::uint32_t creatureVersion = 0, dataVersion = 0;
  if (!in.U32(&creatureVersion) || creatureVersion != kCreatureBodyVersion) {
    SetLoadErrorText("Unknown creature version : ", path);
    return 0;
  }
  if (!in.U32(&dataVersion) || dataVersion != kCreatureDataVersion) {
    SetLoadErrorText("Unknown data version : ", path);
    return 0;
  }
  // Must come before the rest: boneCount gives the mirror table its length, and the later checks
  // measure against boneCount and formMesh[1].
  if (LoadMorphData(in, spec, path) == 0) return 0;
  TW3DCreatureKeys k;
  // This list is the file order of twenty words, repeated in WriteBodySegment; a name moved in one
  // list alone would swap values without any error.
  for (std::int32_t* w : {&k.rightHand, &k.rightFoot, &k.rightArmpit, &k.bellyBone, &k.headBone, &k.freezeBone, &k.anus,
                          &k.leashBone, &k.itchBone, &k.pickUpTime, &k.graspTime, &k.catchTime, &k.reachHoldTime,
                          &k.destroyTime, &k.discardTime, &k.eatTime, &k.throwTime, &k.putDownTime, &k.kickTime,
                          &k.kissTime})
    in.I32(w);
  for (int i = 0; i < 2; ++i) {
    in.I32(&k.skinPointPresent[static_cast<std::size_t>(i)]);
    // The point follows only when its flag is set, so the flag decides where the next field
    // begins. The eyes below differ: their points are stored whether present or not.
    if (k.skinPointPresent[static_cast<std::size_t>(i)] != 0) ReadPoint(in, &k.skinPoint[static_cast<std::size_t>(i)]);
  }
  in.F32(&k.eyeScale);
  for (auto& eye : k.eyes) {
    ReadPoint(in, &eye.point);
    in.I32(&eye.present);
    in.F32(&eye.value);
  }
  for (auto& axis : k.lidAngles)
    for (float& f : axis) in.F32(&f);
  in.Name(k.soundBank.data());
  for (std::int32_t& m : k.danceMultipliers) in.I32(&m);
  for (auto& move : k.fightMoves) {
    in.I32(&move.strikeTime);
    in.I32(&move.strikeBone);
    in.I32(&move.markKind);
  }
  for (auto& mark : k.markings) {
    // A disabled marking takes one word in the file, an enabled one five.
    in.I32(&mark.enabled);
    if (mark.enabled != 0) {
      in.U32(&mark.place);
      in.I32(&mark.size);
      in.I32(&mark.a);
      in.I32(&mark.b);
    }
  }
  in.I32(&k.boneOneFlip);
  // The file holds no count for this table; its length is the skeleton's bone count.
  k.mirror.assign(static_cast<std::size_t>(boneCount), 0);
  for (std::int32_t& twin : k.mirror) in.I32(&twin);
  // The single reads above go unchecked and rely on this test. It has to come before the range
  // checks, because fields left at zero by short data would pass as bone 0.
  if (!in.Ok()) {
    SetLoadErrorText("Body data cut short : ", path);
    return 0;
  }
  // Every bone number must name a bone of this skeleton.
  auto bone = [this](std::int32_t b, bool noneAllowed) { return (noneAllowed && b == -1) || (b >= 0 && b < boneCount); };
  // Only the leash, itch and strike bones may be -1 for none; the others must name a real bone.
  bool bonesFit = bone(k.rightHand, false) && bone(k.rightFoot, false) && bone(k.rightArmpit, false) &&
                  bone(k.bellyBone, false) && bone(k.headBone, false) && bone(k.freezeBone, false) &&
                  bone(k.anus, false) && bone(k.leashBone, true) && bone(k.itchBone, true);
  for (const auto& move : k.fightMoves) bonesFit = bonesFit && bone(move.strikeBone, true);
  for (std::int32_t twin : k.mirror) bonesFit = bonesFit && bone(twin, false);
  if (!bonesFit) {
    SetLoadErrorText("Bone number out of range : ", path);
    return 0;
  }
  bool pointsFit = true;
  for (int i = 0; i < 2; ++i)
    if (k.skinPointPresent[static_cast<std::size_t>(i)] != 0)
      pointsFit = pointsFit && PointFits(k.skinPoint[static_cast<std::size_t>(i)], formMesh[1]);
  // An absent eye's point is kept unchecked, so code using it has to look at present first.
  for (const auto& eye : k.eyes)
    if (eye.present != 0) pointsFit = pointsFit && PointFits(eye.point, formMesh[1]);
  if (!pointsFit) {
    SetLoadErrorText("Mesh point out of range : ", path);
    return 0;
  }
  for (const auto& mark : k.markings)
    if (mark.enabled != 0 && static_cast<std::int32_t>((mark.place >> 16 & 0xFFU) >> 6) >= formMesh[1]->textureCount) {
      SetLoadErrorText("Marking texture out of range : ", path);
      return 0;
    }
  // The only write to keys, reached once every check has passed.
  keys = std::move(k);
  return 1;
}

std::vector<std::uint8_t> TW3DCreature::WriteBodySegment() {
  TW3DByteWriter out;
  out.U32(kCreatureBodyVersion);
  out.U32(kCreatureDataVersion);
  SaveMorphData(out, 0);
  const TW3DCreatureKeys& k = keys;
  for (std::int32_t w : {k.rightHand, k.rightFoot, k.rightArmpit, k.bellyBone, k.headBone, k.freezeBone, k.anus,
                         k.leashBone, k.itchBone, k.pickUpTime, k.graspTime, k.catchTime, k.reachHoldTime,
                         k.destroyTime, k.discardTime, k.eatTime, k.throwTime, k.putDownTime, k.kickTime, k.kissTime})
    out.I32(w);
  for (int i = 0; i < 2; ++i) {
    out.I32(k.skinPointPresent[static_cast<std::size_t>(i)]);
    if (k.skinPointPresent[static_cast<std::size_t>(i)] != 0) WritePoint(out, k.skinPoint[static_cast<std::size_t>(i)]);
  }
  out.F32(k.eyeScale);
  for (const auto& eye : k.eyes) {
    WritePoint(out, eye.point);
    out.I32(eye.present);
    out.F32(eye.value);
  }
  for (const auto& axis : k.lidAngles)
    for (float f : axis) out.F32(f);
  out.Name(k.soundBank.data());
  for (std::int32_t m : k.danceMultipliers) out.I32(m);
  for (const auto& move : k.fightMoves) {
    out.I32(move.strikeTime);
    out.I32(move.strikeBone);
    out.I32(move.markKind);
  }
  for (const auto& mark : k.markings) {
    out.I32(mark.enabled);
    if (mark.enabled != 0) {
      out.U32(mark.place);
      out.I32(mark.size);
      out.I32(mark.a);
      out.I32(mark.b);
    }
  }
  out.I32(k.boneOneFlip);
  // Exactly boneCount entries are written, since the reader expects that many. Bones beyond the
  // table become their own twins: three bones and an empty table give 0, 1, 2.
  for (std::size_t b = 0; b < static_cast<std::size_t>(boneCount); ++b)
    out.I32(b < k.mirror.size() ? k.mirror[b] : static_cast<std::int32_t>(b));
  // A member of a local is not moved by a plain return, so without std::move the bytes would be
  // copied.
  return std::move(out.bytes);
}

int TW3DCreature::LoadBody(const char* name, int appear) {
  const std::string path = std::string("data\\ctr\\") + name + ".cbn";
  // An empty message keeps the reason already recorded by ReadBodySegment. Every failure also
  // closes the body file, so a refused body does not leave it open.
  auto fail = [this](const std::string& message, const std::string& where) {
    if (!message.empty()) SetLoadErrorText(message, where);
    if (bodyFile.IsOpen()) bodyFile.Close();
    return 0;
  };
  if (bodyFile.IsOpen()) bodyFile.Close();
  // The name must be 1 to 31 characters with no separator, colon or dot, so that the path built
  // from it stays within data\ctr.
  const bool plain = name[0] != 0 && std::strpbrk(name, "/\\:.") == nullptr && std::strlen(name) < 32;
  if (!plain || bodyFile.SetName(path.c_str()) != TW_OK || bodyFile.Open(TW_FILE_READ_ONLY) != TW_OK)
    return fail("Can't open creature : ", path);
  if (bodyFile.OpenSegment("Creature") != TW_OK) return fail("Can't open segment Creature : ", path);
  const std::uint32_t size = bodyFile.GetSegmentSize();
  std::vector<std::uint8_t> bytes;
  // Tested before the resize, so that a bad size does not lead to a huge allocation. An empty
  // segment passes here and fails at the version read.
  if (size >= TW_MAX_SEGMENT_SIZE) return fail("Can't open segment Creature : ", path);
  bytes.resize(size);
  if (size > 0 && bodyFile.ReadSegmentBytes(bytes.data(), size, 0) != TW_OK)
    return fail("Can't open segment Creature : ", path);
  // Versions first, so that an unknown file does not wait on a spec text.
  TW3DByteReader versions(bytes.data(), size);
  std::uint32_t creatureVersion = 0, dataVersion = 0;
  if (!versions.U32(&creatureVersion) || creatureVersion != kCreatureBodyVersion)
    return fail("Unknown creature version : ", path);
  if (!versions.U32(&dataVersion) || dataVersion != kCreatureDataVersion) return fail("Unknown data version : ", path);
  char specPath[40];
  std::snprintf(specPath, sizeof specPath, "data\\ctrspec%u.txt", kCreatureDataVersion);
  auto spec = std::make_unique<MorphSpec>();
  if (spec->Read(specPath) == 0) return fail("Can't read : ", specPath);
  // A second reader from the first byte, because ReadBodySegment reads both versions again.
  TW3DByteReader in(bytes.data(), size);
  if (ReadBodySegment(in, *spec, path.c_str()) == 0) return fail("", path);
  // From here nothing fails: the body is put into its starting form, and the first entry of forms
  // 1 to 5 is requested.
  SetForm(0);
  for (int form = 1; form <= 5; ++form) GetFormAnimation(0, form, 0);
  for (int id = 16; id <= 27; ++id) SetAnimationLength(id, 250);
  ClearPosed();
  moveState = 0;
  // The appearing state is entered only if its animation can be had; otherwise the body starts in
  // state 0.
  if (appear != 0 && GetAnimation(kAppearAnimation) != nullptr) moveState = kAppearingState;
  bodyName = name;
  // Runs last, so that an override finds the keys, name and move state already set.
  BodyLoaded();
  return 1;
}

int TW3DCreature::SaveBody(const char* path) {
  // Stored animations are read from the open body file on first use, so all are fetched before a
  // file is created that may carry the same path.
  LoadAllAnimations();
  TWFile file;
  if (file.SetName(path) != TW_OK || file.Open(TW_FILE_NEW) != TW_OK) {
    SetLoadErrorText("Can't create file : ", path);
    return 0;
  }
  if (file.OpenSegment("Creature") != TW_OK) {
    SetLoadErrorText("Can't open segment Creature : ", path);
    file.Close();
    return 0;
  }
  const std::vector<std::uint8_t> bytes = WriteBodySegment();
  const bool ok = file.WriteSegmentData(bytes.data(), static_cast<std::uint32_t>(bytes.size())) == TW_OK &&
                  file.CloseSegment() == TW_OK;
  // Close stands first in the test so that it runs even when the write failed.
  if (file.Close() != TW_OK || !ok) {
    SetLoadErrorText("Can't create file : ", path);
    return 0;
  }
  return 1;
}
