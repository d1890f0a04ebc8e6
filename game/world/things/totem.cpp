// The totem pole: a town's building whose height shows the town's worship
// level. At level 1 it stands at its home height; at 0 it has sunk by its
// depth.
#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"
#include "game/world/things/displayobject.h"

// Builds the totem pole and ties its height to its town's worship level: HeightForLevel turns a
// level into a height and LevelForHeight turns a height back. Both measure from homePosition over
// GetDepth, so Create sets that place first. JoinTown and AfterLoad make the town point at its
// pole, and EvictAllInhabitants takes that pointer back.
Totem* Totem::Create(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float angle, float scale,
                     float progress, int startAsSite) {
  auto* totem = new (__FILE__, __LINE__) Totem(at, record, home, angle, scale, progress, startAsSite);
  if (totem == nullptr) return nullptr;
  totem->homePosition = at;
  totem->grabPosition = at;
  totem->InitDisplay(at);
  // Its display is drawn with the sunk-into-the-ground flag.
  if (totem->display != nullptr) totem->display->flags |= 0x4000;
  return totem;
}

float Totem::GetLevel() {
  auto* t = dynamic_cast<Town*>(town);
  return t != nullptr ? t->worshipLevel : 0.0f;
}

void Totem::SetLevel(float level) {
  if (auto* t = dynamic_cast<Town*>(town)) t->SetWorshipLevel(level);
}

float Totem::GetDepth() {
  const MeshBounds& mesh = MeshListEntry(GetMeshIndex());
  // Comes to 1.3 times the scaled mesh height: a half extent of 5 at scale 1 gives 13.
  return 2.0f * 0.65f * (2.0f * mesh.halfExtent[1]) * GetScale();
}

float Totem::HeightForLevel(float level) {
  const float depth = GetDepth();
  // With a depth of 13, level 1 is the home height, 0.5 is 6.5 below and 0 is 13 below.
  return homePosition.height + (level * depth - depth);
}

float Totem::LevelForHeight(float height) {
  const float depth = GetDepth();
  if (!(depth > 0.0f) || !std::isfinite(height)) return 0.0f;
  return std::clamp((depth - std::fabs(height - homePosition.height)) / depth, 0.0f, 1.0f);
}

void Totem::JoinTown(TownStandIn* home) {
  Abode::JoinTown(home);
  if (town != nullptr) town->totemPole = this;
}

void Totem::EvictAllInhabitants() {
  // Clears the pointer only while it is this pole's, so another pole of the town keeps its place.
  if (town != nullptr && town->totemPole == this) town->totemPole = nullptr;
  Abode::EvictAllInhabitants();
}

bool Totem::MayGrab(int32_t handPlayer) {
  auto* t = dynamic_cast<Town*>(town);
  return t != nullptr && t->OwnerNumber() == handPlayer && IsActive() != 0 && IsBuilt() != 0;
}

void Totem::Drag(float delta) {
  const float depth = GetDepth();
  // The shift counts from the grab height, not the present one, so repeating a call with the same
  // delta moves nothing further.
  const float moved = std::clamp(grabPosition.height - homePosition.height + delta, -depth, 0.0f);
  position.height = homePosition.height + moved;
}

void Totem::Archive(GameArchive& ar) {
  Abode::Archive(ar);
  if (!ar.Since(kSaveFormatTownBuildings)) {
    // Older saves lack both places, so the loaded position stands in for them.
    if (ar.Reading()) homePosition = grabPosition = position;
    return;
  }
  ar.Coords12(grabPosition);
  ar.Coords12(homePosition);
}

void Totem::AfterLoad() {
  Abode::AfterLoad();
  if (town != nullptr && IsBuilt() != 0) town->totemPole = this;
}
