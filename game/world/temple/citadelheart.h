// The temple's heart: the building whose life stands for the temple's. It
// widens the temple's influence, plans the worship sites of the player's
// towns, decides who suffers a hit on the temple (the towns' buildings
// first, then homeless villagers, then itself), draws power from the victim
// with plasma bolts on a two-second rhythm and throws damage sparks while
// hurt.
// Contract: main (game) thread only. GAME STATE: every rule here runs in the
// game turn, alike on every machine; the bolts' sound is LOCAL (the sound's
// provider). Its entrance and three leash posts are made with its display
// set-up (game/world/temple/leashobj.h); its destruction sequence runs in
// the turn (game/world/temple/citadelheartdeath.cpp); its look is the
// frame's (game/world/display/citadelheartdisplay.h).
#pragma once

#include <cstdint>

#include "game/world/temple/citadel.h"
#include "tw3dlib/maths/vector.h"

class CitadelEntrance;
class GParticleContainer;
class GCitadelHeartInfo;
class Villager;
struct CitadelLeash;

// The heart's mesh point the worship-site slots are measured from, and the
// point of its centre.
inline constexpr int32_t kHeartSlotPoint = 9;
inline constexpr int32_t kHeartCentrePoint = 0;
// Without mesh points (a headless game) the slot point lies this far out
// along the slot's angle (world units), where the site's footprint circle is.
inline constexpr float kHeartSlotDistance = 24.0f;

// One plasma bolt as the heart hands it to its particle container (the
// container and its drawing are the particle system's; the heart keeps the
// last bolt and counts them).
struct PlasmaBolt {
  TW3DVector start{0.0f, 0.0f, 0.0f};
  TW3DVector end{0.0f, 0.0f, 0.0f};
  TW3DVector startDirection{0.0f, 0.0f, 0.0f};
  TW3DVector endDirection{0.0f, 0.0f, 0.0f};
  float width = 0.0f;
  float spread = 0.0f;
  uint8_t intensity = 0;
};

class CitadelHeart : public CitadelPart {
 public:
  static constexpr int32_t kSaveType = 58;
  CitadelHeart() = default;  // the save-game factory's form
  ~CitadelHeart() override;
  CitadelHeart(const MapCoords& at, GCitadelHeartInfo* record, Citadel* temple, float newAngle, float newScale,
               float progress, int startAsSite);
  static CitadelHeart* Create(const MapCoords& at, GCitadelHeartInfo* record, Citadel* temple, float newAngle,
                              float newScale, float progress, int startAsSite);

  const char* GetDebugName() override { return "CitadelHeart:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetBuildingType() override { return 2052; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  // The game display object, then the entrance (made when missing, a loaded
  // one taken again) and the leash posts.
  void InitDisplay(const MapCoords& at) override;
  int ProcessTurn() override;
  int CompleteConstruction() override;
  void HitBy(PhysicsObject* record, int how) override { TakeHit(record, how); }
  Object* GetDamageTarget(int32_t attacker, bool draw) override { return ChooseDamageTarget(attacker, draw); }
  // Its player is its temple's, else its town's.
  int32_t OwnerNumber() const;

  // Point n of the mesh turned to an angle, as map coordinates; without the
  // mesh point the slot place (point 9) or the heart's position. 1 when the
  // mesh point was used.
  int GetMeshPoint(int32_t point, float atAngle, MapCoords* out);
  void GetCentrePoint(MapCoords* out) { GetMeshPoint(kHeartCentrePoint, angle, out); }

  Object* ChooseDamageTarget(int32_t attacker, bool draw);
  void TakeHit(PhysicsObject* record, int passedOn);
  void DrawPowerFrom(Object* target, bool draw);
  void ShieldSelf(bool draw);
  void UpdateDamageSparks();
  void DropDeadPlasmaLinks();
  void UpdateAnimalFlock(float alignment, bool changed);
  void PlanWorshipSitesForTowns(float value);
  // The set-up line's site for a tribe, completed; the first town of the
  // tribe linked to it (null when no town has that tribe).
  WorshipSite* CreateWorshipSiteForTribe(int32_t tribe);
  // ---- its death ----
  // The destroy request: the 22-second sequence starts (once: a request
  // while it runs changes nothing) and every other part of the temple goes.
  int Destroy() {
    StartDestruction();
    return 1;
  }
  void StartDestruction();
  float GetDestructionTime() const { return destructionTime; }
  // The sequence's turn (the first of the heart's turn).
  void UpdateDestruction();

  // The three leash posts (once; none when the game heap is exhausted).
  void CreateLeash();
  // Modes 1, 2 and 3 choose posts 0, 1 and 2; any other changes nothing.
  void SetLeashMode(int32_t mode);
  // The chosen post's mode, -1 without a leash or a chosen post.
  int32_t GetLeashMode() const;
  // Where post n stands: beside the entrance, in the heart's frame.
  MapCoords LeashPostPoint(int32_t n) const;
  // The temple's step for its heart (alignment and influence weights, the
  // animals); only with a display.
  void TempleStep();

  int32_t lastHitTurn = 0;
  Town* town = nullptr;
  uint32_t glowColour = 0;
  uint32_t displayColour = 0xFFFFFFFFu;
  GameThing* plasmaTarget = nullptr;
  int32_t lastPlasmaTurn = 0;
  uint8_t destroying = 0;
  float destructionTime = 0.0f;
  float nextBoltTime = 0.0f;
  // The bolts made (the particle container's record) and the last one.
  int32_t boltCount = 0;
  PlasmaBolt lastBolt;
  // The animals the heart would keep (the flock is not built).
  int32_t wantedAnimals = 0;
  CitadelEntrance* entrance = nullptr;
  GParticleContainer* plasmaContainer = nullptr;  // the bolts of its power drawn and its shield
  GParticleContainer* boltContainer = nullptr;   // the sequence's bolts
  GParticleContainer* burstContainer = nullptr;  // made 10 s into it
  int32_t destructionBolts = 0;                  // bolts of the sequence made (not saved)
  CitadelLeash* leash = nullptr;  // not saved: made again with the display

 private:
  bool PlasmaDue(int32_t turns) const;
  // The bolt recorded and handed to the container's effect as one plasma arc
  // (its width the arc's time, its spread the arc's wiggle speed).
  void AddBolt(const PlasmaBolt& bolt, GParticleContainer* container);
  // The container of the bolts drawing power: made when missing (spot
  // visual 21 at the heart, without time limit, the heart's player's).
  GParticleContainer* PlasmaContainer();
  TW3DVector TopPoint();
  GParticleContainer* MakeVisual(int32_t kind, int32_t turns);
  // A point of the heart's surface and its outward normal (the synchronised
  // generator: the bolts are the game's).
  TW3DVector RandomSurfacePoint(TW3DVector* normal);
};

// The turns of one second at the game's turn length (100 ms).
inline constexpr int32_t kTurnsPerSecond = 10;
