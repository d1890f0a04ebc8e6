/*
 * Runs the life of a mist: creation puts it on the global mist list and gives it its shown size
 * and alpha, StartFade sets up a linear change of both, and UpdateAll moves each listed mist one
 * step along it. The size in force also decides the radius and so the distance queries. Saving
 * keeps the fade's progress, and AfterLoad rebuilds the shown values from it. Removal takes the
 * mist off the list before the base class finishes the job.
 */
#include "game/world/things/mist.h"

#include <cmath>
#include <cstdio>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/world/things/displayobject.h"
#include "twlib/simd/float_to_int.h"
#include "game/world/things/globallists.h"

Mist::Mist(const MapCoords& at, float newSize, uint32_t newColour, float newStrength) {
  position = at;
  size = newSize;
  colour = newColour;
  strength = newStrength;
  fadeFlags = 0;
  TheGlobalLists().PushMist(this);
}

Mist* Mist::Create(const MapCoords& at, float newSize, uint32_t newColour, float newStrength) {
  auto* made = new (__FILE__, __LINE__) Mist(at, newSize, newColour, newStrength);
  if (made != nullptr) made->InitDisplay(at);
  return made;
}

Mist* Mist::CreateFromComponents(const MapCoords& at, float newSize, int32_t c1, int32_t c2, int32_t c3,
                                 int32_t alpha, float newStrength) {
  // Alpha goes on top, then c1, c3 and c2: alpha 255 with c1 = 1, c2 = 2, c3 = 3 packs to
  // 0xFF010302. Each part keeps only its low 8 bits, so 256 becomes 0.
  const uint32_t colour = (static_cast<uint32_t>(alpha & 0xFF) << 24) | (static_cast<uint32_t>(c1 & 0xFF) << 16) |
                          (static_cast<uint32_t>(c3 & 0xFF) << 8) | static_cast<uint32_t>(c2 & 0xFF);
  return Create(at, newSize, colour, newStrength);
}

void Mist::InitDisplay(const MapCoords&) {
  if ((flags & kThingRemoved) != 0) return;
  hasDisplay = true;
  shownSize = size;
  shownAlpha = static_cast<int32_t>(colour >> 24);
}

void Mist::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  hasDisplay = false;
  TheGlobalLists().UnlinkMist(this);
  GameThingWithPos::Remove(deleteNow);
}

int32_t Mist::StartFade(float fromSize, float toSize, float fromAlpha, float toAlpha, float seconds) {
  // The length is counted in UpdateFade steps: 2 seconds make 20 steps, and a size going from 1 to
  // 3 then grows by 0.1 a step. A length of 0 gets steps of 0 instead of a division by zero.
  fadeLength = seconds * 10.0f;
  // Bit 0: the fade runs; bit 1: a fade has set the shown alpha.
  fadeFlags |= 3;
  fadeDone = 0.0f;
  size = fromSize;
  shownSize = size;
  sizeStep = fadeLength != 0.0f ? (toSize - fromSize) / fadeLength : 0.0f;
  shownAlpha = TWFloatToInt(fromAlpha);
  currentAlpha = fromAlpha;
  alphaStep = fadeLength != 0.0f ? (toAlpha - fromAlpha) / fadeLength : 0.0f;
  return shownAlpha;
}

void Mist::UpdateFade() {
  if ((fadeFlags & 1) == 0) return;
  // A length of 20 gives 20 steps, and the 21st call clears bit 0. Bit 1 stays set, because
  // AfterLoad needs it to know that the alpha no longer comes from the colour.
  if (fadeDone + 1.0f > fadeLength) {
    fadeFlags = static_cast<uint8_t>(fadeFlags & ~1);
    return;
  }
  fadeDone += 1.0f;
  size += sizeStep;
  shownSize = size;
  currentAlpha += alphaStep;
  if (currentAlpha < 0.0f) currentAlpha = 0.0f;
  if (currentAlpha > 255.0f) currentAlpha = 255.0f;
  shownAlpha = TWFloatToInt(currentAlpha);
}

namespace {
struct MistModelState {
  int32_t modelMesh = 0;
};
const PerGame<MistModelState> kPerGame;
}  // namespace

void Mist::SetModelMesh(int32_t index) { kPerGame->modelMesh = index; }
int32_t Mist::ModelMesh() { return kPerGame->modelMesh; }

float Mist::GetRadius() const {
  if (!hasDisplay) return 0.0f;
  // The mesh's half-extents are for size 1: with 3 and 5 across and a size of 2 the radius is 10.
  const MeshBounds& model = MeshListEntry(kPerGame->modelMesh);
  const float h = model.halfExtent[0] > model.halfExtent[2] ? model.halfExtent[0] : model.halfExtent[2];
  return size * h;
}

float Mist::DistanceFrom(const MapCoords& point) { return position.Distance(point) - GetRadius(); }

void Mist::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  ar.Field(size);
  ar.Field(colour);
  ar.Field(strength);
  // A fade under way is kept, so a mist saved mid-fade goes on fading after a
  // load instead of staying half faded (its size feeds distance queries).
  uint32_t fading = fadeFlags & 3u;
  ar.Field(fading);
  ar.Field(fadeLength);
  ar.Field(fadeDone);
  ar.Field(sizeStep);
  ar.Field(alphaStep);
  ar.Field(currentAlpha);
  if (!ar.Reading()) return;
  // The flags are checked while still 32 bits wide, since narrowing them first could hide a bad
  // value. After a failure fadeFlags is left unset from the archive.
  if (fading > 3 || !std::isfinite(size) || !std::isfinite(fadeLength) || !std::isfinite(fadeDone) ||
      !std::isfinite(sizeStep) || !std::isfinite(alphaStep) || !std::isfinite(currentAlpha)) {
    ar.Fail("a mist's fade is damaged");
    return;
  }
  fadeFlags = static_cast<uint8_t>(fading);
}

void Mist::AfterLoad() {
  InitDisplay(position);
  // Must follow InitDisplay, which has just set the shown alpha from the colour's top byte and
  // would undo the faded value.
  if ((fadeFlags & 2) != 0) shownAlpha = TWFloatToInt(currentAlpha);
}

void Mist::UpdateAll() {
  for (Mist* m = TheGlobalLists().mistHead; m != nullptr; m = m->next) m->UpdateFade();
}

int Mist::WriteSetupLine(std::string* out, const MapCoords* offset) {
  const int visited = MarkVisited();
  if (visited == 0) return 0;
  MapCoords at = position;
  if (offset != nullptr) {
    at.x -= offset->x;
    at.z -= offset->z;
  }
  char where[64];
  at.ToText(where, sizeof where);
  char line[256];
  // The colour is written as a signed number, so 0xFF010302 appears as -16710910. The offset moves
  // x and z only; the height is written unchanged.
  std::snprintf(line, sizeof line, "CREATE_MIST(%s, %f, %d, %f, %f)\n", where, static_cast<double>(position.height),
                static_cast<int32_t>(colour), static_cast<double>(size), static_cast<double>(strength));
  *out += line;
  return visited;
}

void Mist::WriteAllSetupLines(std::string* out, const MapCoords* offset) {
  for (Mist* m = TheGlobalLists().mistHead; m != nullptr; m = m->next) m->WriteSetupLine(out, offset);
}
