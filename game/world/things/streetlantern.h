// Street lanterns and street lights: a lantern is a small object with a
// lantern model and a sound that lights a town at night (the land set-up,
// scripts and buildings put them up); a street light is an invisible lit
// area of 20 world units round a point (the land set-up places them). The
// game keeps one list of each (global lists 18 and 17, newest first) and
// one lantern sound state (1 plays, 0 stops; saved with every lantern).
// Contract: main (game) thread. GAME STATE: the lists, the lanterns' kinds
// and places, the lights' places and the sound state are saved and alike on
// every machine; the lanterns' sound is LOCAL.
#pragma once

#include <cstdint>
#include <string>

#include "game/world/things/object.h"

class GMobileStaticInfo;

class GStreetLantern : public Object {
 public:
  static constexpr int32_t kSaveType = 254;
  // Two lanterns stand at least this far apart (world units).
  static constexpr float kMinimumSpacing = 0.5f;
  // The mobile-static record of the buildings' own lanterns (kind 0).
  static constexpr int32_t kBuildingLanternRecord = 0;
  static constexpr int32_t kLanternSound = 147;

  GStreetLantern() = default;  // the save-game factory's form
  GStreetLantern(const MapCoords& at, GObjectInfo* record);
  // Null when another lantern of the place's map cell stands less than 0.5
  // from it (or the heap is full); else listed and placed.
  static GStreetLantern* Create(const MapCoords& at, GObjectInfo* record);
  // Whether a lantern stands within the radius (distance not above it).
  static bool AnyWithin(const MapCoords& at, float radius);
  // Stores the state and gives it to every lantern's sound.
  static void SetSoundState(uint8_t state);
  static uint8_t SoundState();
  // Once a writing pass per lantern: CREATE_STREET_LANTERN(position, record).
  static void WriteAllSetupLines(std::string* out, const MapCoords* offset);

  const char* GetDebugName() override { return "GStreetLantern:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // Mesh 398 for the buildings' lantern, 148 for any other (0 when the
  // mesh list is shorter).
  int32_t GetMeshIndex() override;
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;

  int32_t kind = 1;
};

class GStreetLight : public GameThingWithPos {
 public:
  static constexpr int32_t kSaveType = 255;
  static constexpr float kRadius = 20.0f;
  GStreetLight() = default;  // the save-game factory's form
  explicit GStreetLight(const MapCoords& at);
  // Listed at the head of the game's street lights.
  static GStreetLight* Create(const MapCoords& at);
  // The distance from the light to the point less its radius: 0 or less
  // means the point is lit.
  float DistanceFrom(const MapCoords& at) override;
  static bool IsLit(const MapCoords& at);
  // Once a writing pass per light: CREATE_STREET_LIGHT(position).
  static void WriteAllSetupLines(std::string* out, const MapCoords* offset);

  const char* GetDebugName() override { return "StreetLight:"; }
  const char* GetKindName() override { return "StreetLight"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
};
