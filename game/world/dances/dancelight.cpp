/*
 * Keeps the dance lights of the running game in one list and reads the five small textures that go
 * with them. A light joins the list in its constructor and leaves it in Release, which the
 * destructor also runs, so the list holds no destroyed light. In between, Update moves a light to
 * the centre of its attached group. List and textures share one per-game state.
 */
#include "game/world/dances/dancelight.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/core/kernel/gameworldstate.h"
#include "game/world/dances/dancegroup.h"
#include "game/world/things/groupbehaviour.h"
#include "twfile/tw_os_file.h"

namespace {

struct LightState {
  std::vector<DanceLight*> lights;
  // Local drawing data: the five textures once read.
  std::vector<uint8_t> textures[kDanceLightColours];
};
const PerGame<LightState> kLights;

const char* const kTextureNames[kDanceLightColours] = {"DanceLightRed", "DanceLightGreen", "DanceLightYellow",
                                                        "DanceLightBlue", "DanceLightWhite"};

TW3DVector WorldOf(const MapCoords& at) {
  TW3DVector v;
  at.ToWorld(&v);
  return v;
}

}  // namespace

DanceLight::DanceLight(GroupBehaviour* owner) : behaviour(owner) {
  if (owner != nullptr) current = previous = WorldOf(owner->position);
  kLights->lights.push_back(this);
  listed_ = true;
}

DanceLight::~DanceLight() { Release(); }

void DanceLight::Release() {
  // The flag lets Release run twice: after an explicit call the destructor comes here again, and
  // the group's count must drop only once.
  if (!listed_) return;
  listed_ = false;
  auto& list = kLights->lights;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // The count belongs to the group at groupSlot, while Update follows attachedGroup. The behaviour
  // is read here, so it must still exist when a light goes.
  if (behaviour != nullptr && groupSlot >= 0 && groupSlot < static_cast<int32_t>(behaviour->groups.size()) &&
      attachedGroup != -1) {
    DanceGroup* g = behaviour->groups[static_cast<size_t>(groupSlot)];
    if (g->lightCount > 0) --g->lightCount;
  }
}

void DanceLight::Update() {
  if (attachedGroup == -1 || behaviour == nullptr) return;
  if (attachedGroup < 0 || attachedGroup >= static_cast<int32_t>(behaviour->groups.size())) return;
  // Must come before current is overwritten, so that the pair spans one Update.
  previous = current;
  current = WorldOf(behaviour->groups[static_cast<size_t>(attachedGroup)]->GetCentre());
}

namespace DanceLights {

const std::vector<DanceLight*>& All() { return kLights->lights; }

const char* TextureName(int32_t colour) { return kTextureNames[std::clamp(colour, 0, kDanceLightColours - 1)]; }

bool LoadTextures() {
  bool all = true;
  for (int32_t i = 0; i < kDanceLightColours; ++i) {
    char path[96];
    std::snprintf(path, sizeof path, "Data\\Textures\\%s.raw", kTextureNames[i]);
    std::vector<uint8_t>& texture = kLights->textures[i];
    texture.assign(kDanceLightTextureBytes, 0);
    TWReleasedOSFile file;
    uint32_t done = 0;
    if (file.Open(path, TW_OSFILE_READ_ONLY) != TW_OK ||
        file.Read(texture.data(), kDanceLightTextureBytes, &done) != TW_OK || done != kDanceLightTextureBytes) {
      // An empty vector marks a texture that was not read whole, for which Texture returns null;
      // the loop still tries the others.
      texture.clear();
      all = false;
    }
    if (file.IsOpen()) file.Close();
  }
  return all;
}

void FreeTextures() {
  for (auto& t : kLights->textures) t.clear();
}

const uint8_t* Texture(int32_t colour) {
  if (kLights->textures[0].empty()) LoadTextures();  // read on first use in a world
  const std::vector<uint8_t>& t = kLights->textures[std::clamp(colour, 0, kDanceLightColours - 1)];
  return t.empty() ? nullptr : t.data();
}

}  // namespace DanceLights
