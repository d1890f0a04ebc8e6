/*
 * Keeps a creature's glows in a fixed set of slots and draws one mesh for each. Action codes or
 * direct calls switch a slot on and give it a size and an intensity. Draw has Place turn the
 * current pose into a matrix for each slot it can place, then creates the slot's object on first
 * need and renders it. The slot owns that object until Delete releases it. Place also advances the
 * spin of slot 3, so an extra call in the same frame turns that glow further.
 */
#include "tw3dlib/creature/creature_glow.h"

#include <cmath>

#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"

namespace {

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < CreatureGlowSet::kSlots; }

// The rows of a bone's frame made unit length (a degenerate row is kept).
void NormaliseRows(TW3DMatrix* m) {
  for (int r = 0; r < 3; ++r) {
    float* row = &m->m[r * 3];
    const float length = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
    if (length > 0.0f)
      for (int j = 0; j < 3; ++j) row[j] /= length;
  }
}

}  // namespace

CreatureGlowSet::~CreatureGlowSet() { Clear(); }

// Codes 95 to 109 form three groups of five, each group one slot and each step a quarter level.
// Code 102 is offset 7: group 1, so slot 2, and step 2, so level 0.5 and size 1.0. The first code
// of a group, such as 105, removes the glow.
void CreatureGlowSet::SetFromAction(int32_t code) {
  if (code < 95 || code > 109) return;
  static constexpr int32_t kGroupSlot[3] = {0, 2, 1};
  const int32_t slot = kGroupSlot[(code - 95) / 5];
  const float level = static_cast<float>((code - 95) % 5) * 0.25f;
  if (level == 0.0f) {
    Delete(slot);
    return;
  }
  Make(slot);
  glows_[static_cast<size_t>(slot)].size = 2.0f * level;
  glows_[static_cast<size_t>(slot)].intensity = 1.0f;
}

void CreatureGlowSet::Make(int32_t slot) {
  if (!ValidSlot(slot)) return;
  Glow& g = glows_[static_cast<size_t>(slot)];
  // A glow already present keeps its object and spin, so a change of level does not restart it.
  if (g.present) return;
  g = Glow{};
  g.present = true;
}

void CreatureGlowSet::Delete(int32_t slot) {
  if (!ValidSlot(slot)) return;
  Glow& g = glows_[static_cast<size_t>(slot)];
  // Released before the slot is wiped, as the reset would otherwise lose the pointer.
  if (g.object != nullptr) g.object->Release();
  g = Glow{};
}

void CreatureGlowSet::Set(int32_t slot, float intensity, float size) {
  if (!ValidSlot(slot) || !std::isfinite(intensity) || !std::isfinite(size)) return;
  // A size of zero or less removes the glow, while an intensity of zero keeps the slot on. Values
  // that are not finite were ignored above and change nothing.
  if (!(size > 0.0f)) {
    Delete(slot);
    return;
  }
  Make(slot);
  glows_[static_cast<size_t>(slot)].intensity = intensity;
  glows_[static_cast<size_t>(slot)].size = size;
}

void CreatureGlowSet::Query(int32_t slot, float* intensity, float* size) const {
  const bool on = ValidSlot(slot) && glows_[static_cast<size_t>(slot)].present;
  if (intensity != nullptr) *intensity = on ? glows_[static_cast<size_t>(slot)].intensity : 0.0f;
  if (size != nullptr) *size = on ? glows_[static_cast<size_t>(slot)].size : 0.0f;
}

bool CreatureGlowSet::Has(int32_t slot) const { return ValidSlot(slot) && glows_[static_cast<size_t>(slot)].present; }

bool CreatureGlowSet::AnyGlowing() const {
  for (const Glow& g : glows_)
    if (g.present && g.size > 0.0f) return true;
  return false;
}

void CreatureGlowSet::Clear() {
  for (int32_t slot = 0; slot < kSlots; ++slot) Delete(slot);
}

std::array<CreatureGlowSet::Placement, CreatureGlowSet::kSlots> CreatureGlowSet::Place(
    const std::vector<TW3DMatrix>& pose, const TW3DMesh* mesh, int32_t partA, int32_t partB, float bodyScale,
    const TW3DVector& creaturePosition, float creatureSize, float seconds) {
  std::array<Placement, kSlots> out{};
  const auto bone = [&pose](int32_t b) { return b >= 0 && b < static_cast<int32_t>(pose.size()); };
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    Glow& g = glows_[static_cast<size_t>(slot)];
    if (!g.present) continue;
    TW3DMatrix m;
    m.SetIdentity();
    if (slot == 3) {
      // Slot 3 follows no bone: it turns about the vertical axis above the creature, 19.5 units up
      // at size 1.
      g.spin += seconds;
      m.SetAxisAngle(TW3DVector{0.0f, 1.0f, 0.0f}, g.spin);
      m.m[9] = creaturePosition.x;
      m.m[10] = creaturePosition.y + creatureSize * 1.3f * 15.0f;
      m.m[11] = creaturePosition.z;
    } else {
      const int32_t part = slot == 1 ? partB : partA;
      // A part outside the pose only skips the slot for this call; the glow itself stays.
      if (!bone(part)) continue;
      m = pose[static_cast<size_t>(part)];
      // Takes out any scale in the bone's rows, so that bodyScale and intensity alone set the
      // drawn size.
      NormaliseRows(&m);
      // Slots 0 and 2 share partA and move to the centre of its mesh group; slot 1 stays at its
      // bone's origin.
      if (slot != 1 && mesh != nullptr) {
        TW3DVector centre{0.0f, 0.0f, 0.0f};
        TW3DMesh::GetPartGroupCentre(pose.data(), mesh, &centre, part);
        m.m[9] = centre.x;
        m.m[10] = centre.y;
        m.m[11] = centre.z;
      }
    }
    // Only the nine row values are scaled; the position in 9 to 11 is left alone. With bodyScale 2
    // and intensity 0.5 a bone's rows end at length 1.
    for (int i = 0; i < 9; ++i) m.m[i] *= bodyScale;
    // Reversing one row mirrors the frame, which changes its handedness.
    for (int j = 6; j < 9; ++j) m.m[j] = -m.m[j];
    for (int i = 0; i < 9; ++i) m.m[i] *= g.intensity;
    out[static_cast<size_t>(slot)] = Placement{true, m, bodyScale * g.intensity};
  }
  return out;
}

// Stand-in: the texture scroller over the particles' sprite sheet (its speed twice the glow's size) is not
// drawn: our content has no sprite-sheet material for it, so a glow shows its mesh alone. Replaced by: the
// scroller of the sprite-sheet material.
void CreatureGlowSet::Draw(const std::vector<TW3DMatrix>& pose, const TW3DMesh* mesh, int32_t partA, int32_t partB,
                           float bodyScale, const TW3DVector& creaturePosition, float creatureSize, float seconds,
                           uint32_t light) {
  const std::array<Placement, kSlots> placed =
      Place(pose, mesh, partA, partB, bodyScale, creaturePosition, creatureSize, seconds);
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    const Placement& p = placed[static_cast<size_t>(slot)];
    if (!p.present) continue;
    Glow& g = glows_[static_cast<size_t>(slot)];
    // If the mesh or the object can't be had, the pointer stays null and the next Draw tries
    // again.
    if (g.object == nullptr) {
      TW3DMesh* glowMesh = TW3DMesh::PackMesh(kGlowMesh);
      if (glowMesh == nullptr) continue;
      g.object = TW3DObject::Create(0);
      if (g.object == nullptr) continue;
      g.object->SetMesh(glowMesh);
    }
    g.object->matrix = p.matrix;
    g.object->scale = p.scale;
    // The top byte of the light is forced full, whatever the caller passed there.
    TW3DObject::UpdateLighting(g.object, light | 0xFF000000u, 0);
    g.object->Render();
  }
}
