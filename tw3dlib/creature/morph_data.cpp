// The morph data of a body file: the mesh names, one animation table per
// stored form, the extra word, the hair patches and the animation events.
// Only the layout this engine writes (morph version 6) is read; every
// offset, count and index is checked before it is used.
#include <cstring>

#include "tw3dlib/anim/morph_spec.h"
#include "tw3dlib/creature/morphable.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/rope/chain_set.h"

namespace {

// Reads and writes a body's morph data as one stream: version, mesh names, animation tables, extra
// word, hair patches, then events. Loading follows that order because later parts are checked
// against earlier ones: tables need the base mesh's bone count, and events need the hair patch
// count and the base table's states. The tables leave only offsets behind, and the animations
// themselves are read later through ReadStoredAnimation. Saving has to mirror the loading order
// field by field.
constexpr std::uint32_t kMorphVersion = 6;
// A table holds one 32-bit offset per animation id and a last one for the end of its records.
constexpr std::uint32_t kTableBytes = kMorphAnimIds * 4 + 4;

}  // namespace

bool Morphable::ReadAnimationTable(TW3DByteReader& in, int form, const MorphSpec& spec, const char* path) {
  TW3DAnimSet& set = animSet[static_cast<std::size_t>(form)];
  // Offsets count from the start of the reader's data. The first record can begin no earlier than
  // the byte after the table, so a smaller offset would point into the table or before it.
  const std::uint32_t first = in.Position() + kTableBytes;
  const int items = MorphSpecItemTotal(spec);
  for (int id = 0; id < kMorphAnimIds; ++id) {
    std::uint32_t w = 0;
    if (!in.U32(&w)) {
      SetLoadErrorText("Animation table cut short : ", path);
      return false;
    }
    const auto slot = static_cast<std::size_t>(id);
    DropAnimation(form, id);
    set.state[slot] = w != 0 ? 1 : 0;
    set.filePos[slot] = w;
    if (w == 0) continue;
    if (id >= items) {
      SetLoadErrorText("Animation beyond the specification : ", path);
      return false;
    }
    if (w < first || w >= in.Size()) {
      SetLoadErrorText("Animation offset past its segment : ", path);
      return false;
    }
  }
  std::uint32_t end = 0;
  // The end offset bounds this form's records and is where the next part of the stream begins.
  if (!in.U32(&end) || end < in.Position() || end > in.Size()) {
    SetLoadErrorText("Animation offset past its segment : ", path);
    return false;
  }
  // Every stored record must read where the table says and fit the
  // skeleton, so that the reads on first use cannot fail.
  for (int id = 0; id < kMorphAnimIds; ++id) {
    const std::uint32_t at = set.filePos[static_cast<std::size_t>(id)];
    if (at == 0) continue;
    TW3DJointAnim anim;
    std::string why;
    std::uint32_t used = 0;
    // Testing at against end first keeps the unsigned end - at from wrapping. The parsed animation
    // is thrown away; only the verdict counts, and the state stays at 1 until first use.
    if (at >= end || !TW3DJointAnim::Parse(in.Data() + at, end - at, &anim, &used, &why) ||
        anim.channelCount > boneCount || anim.frameCount < 1 || anim.duration < 1) {
      SetLoadErrorText("Animation record invalid : ", path);
      return false;
    }
  }
  // The records were reached by offset, so the reader still stands just behind the table and has
  // to be moved past them.
  in.Skip(end - in.Position());
  return true;
}

int Morphable::LoadMorphData(TW3DByteReader& in, const MorphSpec& spec, const char* path) {
  if (MorphSpecItemTotal(spec) > kMorphAnimIds) {
    SetLoadErrorText("Specification holds more than 232 animations : ", path);
    return 0;
  }
  std::uint32_t version = 0;
  if (!in.U32(&version) || version != kMorphVersion) {
    SetLoadErrorText("Unknown morph version : ", path);
    return 0;
  }
  // A body loaded again starts from nothing of the old one.
  for (int set = 0; set < kMorphAnimSets; ++set) {
    DropSet(set);
    animSet[static_cast<std::size_t>(set)].state.fill(0);
    animSet[static_cast<std::size_t>(set)].filePos.fill(0);
  }
  firstFrame = nullptr;
  layerAnim.fill(nullptr);
  for (auto& list : animEvents) list.clear();
  for (auto& patch : hairPatch) patch.reset();
  hairPatchCount = 0;
  char names[7][32];
  for (auto& name : names)
    if (!in.Name(name) || !MorphSpecPlainName(name)) {
      SetLoadErrorText("Mesh name invalid : ", path);
      return 0;
    }
  // LoadBaseMesh sets its own error text, so only the empty name needs one here. It has to come
  // before the other meshes and the tables, which are checked against its bones.
  if (names[0][0] == 0 || LoadBaseMesh(names[0]) == 0) {
    if (names[0][0] == 0) SetLoadErrorText("Mesh name invalid : ", path);
    return 0;
  }
  for (int form = 2; form < kMorphForms; ++form) {
    formName[static_cast<std::size_t>(form)].fill(0);
    if (formMesh[static_cast<std::size_t>(form)] != nullptr) TW3DMesh::Release(formMesh[static_cast<std::size_t>(form)]);
    // The slot is emptied before the new mesh is loaded, so a form without a name stays null and
    // TargetForm falls back to the base.
    formMesh[static_cast<std::size_t>(form)] = nullptr;
    if (names[form - 1][0] != 0 && LoadFormMesh(names[form - 1], form) == 0) return 0;
  }
  if (!ReadAnimationTable(in, 1, spec, path)) return 0;
  // Animation 0 of the base is the reference pose that ReferenceRest reads and that derived
  // animations are moved from, so a body cannot do without it.
  if (animSet[1].state[0] == 0) {
    SetLoadErrorText("No reference animation : ", path);
    return 0;
  }
  for (int form = 2; form <= 5; ++form) {
    animSet[static_cast<std::size_t>(form)].state.fill(0);
    // A form without a mesh name has no table in the stream. Its states stay 0 and its animations
    // are derived from the base.
    if (names[form - 1][0] != 0 && !ReadAnimationTable(in, form, spec, path)) return 0;
  }
  std::uint32_t hairCount = 0;
  if (!in.I32(&extraWord) || !in.U32(&hairCount)) {
    SetLoadErrorText("Morph data cut short : ", path);
    return 0;
  }
  // Checking the count first means that AddHairPatch cannot refuse below, so hairPatchCount - 1 is
  // the new patch each time.
  if (hairCount > static_cast<std::uint32_t>(kMorphHairPatches - hairPatchCount)) {
    SetLoadErrorText("Too many hair patches : ", path);
    return 0;
  }
  for (std::uint32_t i = 0; i < hairCount; ++i) {
    AddHairPatch();
    std::size_t used = 0;
    if (!hairPatch[static_cast<std::size_t>(hairPatchCount - 1)]->Load(in.Here(), in.Left(), &used)) {
      SetLoadErrorText("Hair patch invalid : ", path);
      return 0;
    }
    in.Skip(static_cast<std::uint32_t>(used));
  }
  for (int id = 0; id < kMorphAnimIds; ++id) {
    auto& list = animEvents[static_cast<std::size_t>(id)];
    list.clear();
    if (animSet[1].state[static_cast<std::size_t>(id)] == 0) continue;
    // Each event is preceded by a word that is nonzero while another follows. Only ids stored for
    // the base form have such a list, even an empty one.
    std::uint32_t more = 0;
    if (!in.U32(&more)) break;
    while (more != 0) {
      TW3DAnimEvent e;
      if (!in.I32(&e.kind) || !in.I32(&e.position) || !in.I32(&e.a) || !in.I32(&e.b) || !in.U32(&more)) break;
      // CollectEvents uses a as a patch index, so one without a patch fails the load.
      if (e.kind == 1 && (e.a < 0 || e.a >= hairPatchCount)) {
        SetLoadErrorText("Hair patch event out of range : ", path);
        return 0;
      }
      // Inserting at the front reverses the file order: events A, B in the file are held as B, A.
      list.insert(list.begin(), e);
    }
    if (!in.Ok()) break;
    // An item to discard after loading goes in every form, with its events.
    if (MorphSpecItemAt(spec, id) == 16) {
      // This comes after the event records have been read, because the next id's list follows them
      // directly in the stream.
      for (int form = 1; form <= 5; ++form) {
        DropAnimation(form, id);
        animSet[static_cast<std::size_t>(form)].state[static_cast<std::size_t>(id)] = 0;
      }
      list.clear();
    }
  }
  if (!in.Ok()) {
    SetLoadErrorText("Animation events cut short : ", path);
    return 0;
  }
  return 1;
}

void Morphable::WriteAnimationSet(TW3DByteWriter& out, int form, std::uint32_t segmentStart) {
  TW3DAnimSet& set = animSet[static_cast<std::size_t>(form)];
  const TW3DJointRest rest = ReferenceRest(form);
  // Offset of the first record, just behind this table. If the table starts 240 bytes into the
  // segment, the first record is at 240 + kTableBytes, and after a record of 100 bytes the next is
  // at 340 + kTableBytes.
  std::uint32_t at = static_cast<std::uint32_t>(out.bytes.size()) - segmentStart + kTableBytes;
  std::vector<std::uint8_t> records;
  for (int id = 0; id < kMorphAnimIds; ++id) {
    const auto slot = static_cast<std::size_t>(id);
    // Derived animations have state 0 and are written as absent, since loading can derive them
    // again.
    if (set.state[slot] == 0 || !set.anim[slot]) {
      out.U32(0);
      continue;
    }
    // Stored relative to the form's reference pose: only what moves.
    if (id != 0) *set.anim[slot] = TW3DJointAnim::Compress(*set.anim[slot], rest.Frame());
    out.U32(at);
    const std::vector<std::uint8_t> bytes = set.anim[slot]->Serialise();
    records.insert(records.end(), bytes.begin(), bytes.end());
    at += static_cast<std::uint32_t>(bytes.size());
  }
  // The running offset now stands behind the last record, which is the end offset the reader
  // expects.
  out.U32(at);
  out.Bytes(records.data(), records.size());
}

// Stored animations must have been read before this call, for instance by LoadAllAnimations:
// WriteAnimationSet writes an unread one as absent, while the event lists below go by state alone.
void Morphable::SaveMorphData(TW3DByteWriter& out, std::uint32_t segmentStart) {
  out.U32(kMorphVersion);
  for (int form = 1; form < kMorphForms; ++form) out.Name(formName[static_cast<std::size_t>(form)].data());
  WriteAnimationSet(out, 1, segmentStart);
  for (int form = 2; form <= 5; ++form)
    if (formName[static_cast<std::size_t>(form)][0] != 0) WriteAnimationSet(out, form, segmentStart);
  out.I32(extraWord);
  out.U32(static_cast<std::uint32_t>(hairPatchCount));
  for (int i = 0; i < hairPatchCount; ++i) hairPatch[static_cast<std::size_t>(i)]->Save(&out.bytes);
  for (int id = 0; id < kMorphAnimIds; ++id) {
    if (animSet[1].state[static_cast<std::size_t>(id)] == 0) continue;
    // The list holds its events in the reverse of file order.
    const auto& list = animEvents[static_cast<std::size_t>(id)];
    // Walking backwards restores the file order, so a saved and reloaded body holds its events as
    // before.
    for (auto e = list.rbegin(); e != list.rend(); ++e) {
      out.U32(1);
      out.I32(e->kind);
      out.I32(e->position);
      out.I32(e->a);
      out.I32(e->b);
    }
    out.U32(0);
  }
}
