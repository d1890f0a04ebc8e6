// Town artifacts: a thing thrown into a town (or onto a worship site), or
// declared by the land script, becomes the town's artifact. Villagers of the
// town come to dance round it; each finished dance charges it, with
// diminishing returns; once its power passes 1.0 it shows a spot visual and
// a glow in its player's colour. Picking the thing up detaches it.
// Contract: main (game) thread. GAME STATE: saved (save type 259), on the
// game-wide artifact list (global list 48) and its town's list; stepped by
// its town's turn and checked by the global lists' turn. The glow is a flag
// the local display draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/gamething.h"

class Dance;
class Fixed;
class GParticleContainer;
class GPlayer;
class Object;
class Town;
class Villager;

// The balance the artifacts read from their thing (the object record's two
// artifact values are not in our balance tables yet).
inline constexpr float kArtifactInitialPower = 0.0f;
inline constexpr float kArtifactChargeRate = 0.01f;
// The land balance entry of the artifacts' charge.
inline constexpr int32_t kArtifactLandBalance = 6;
// The villager states of a dance at an artifact: dancing, dancing on, leaving.
inline constexpr int32_t kArtifactDancingState = 230;
inline constexpr int32_t kArtifactDanceOnState = 253;
inline constexpr int32_t kArtifactLeaveState = 163;
inline constexpr int32_t kArtifactSpotVisual = 18;

class TownArtifact : public GameThing {
 public:
  TownArtifact() = default;  // the save-game factory's form
  TownArtifact(Object* thing, Town* holder, GPlayer* owner);
  TownArtifact(Object* thing, Object* site, GPlayer* owner);
  ~TownArtifact() override;
  int32_t GetSaveType() override { return 259; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  void Remove(bool deleteNow) override;
  GPlayer* GetPlayer() override { return player; }
  Town* GetTown() override { return town; }

  void Init(Object* thing, Town* holder, Object* site, GPlayer* owner);
  bool IsCharged() const { return power > 1.0f; }
  bool IsChargedElsewhere(const Town* other) const { return IsCharged() && town != other; }
  bool IsChargedElsewhereSite(const Object* site) const { return IsCharged() && worshipSite != site; }
  void SetPower(float p);
  void AddCharge(float x);
  float GetImpression() const;
  float GetAttraction(Villager* villager);
  int AddVisitor(Villager* villager);
  float GetFreePlaceFraction() const;
  int32_t GetTurnsLeft() const;
  void ProcessTurn();
  void RemoveIfObjectGone();
  void Detach();
  void UpdateEffect();
  void EndDance(bool forced);
  void ChargeFromDance();
  // The land editor's line with the player's name in the land script's
  // table; false (nothing written) without a player.
  bool WriteSetupLine(std::string* out, bool relative, const char* playerName) const;

  Object* object = nullptr;
  Town* town = nullptr;
  Object* worshipSite = nullptr;
  GPlayer* player = nullptr;
  float power = 0.0f;
  Dance* dance = nullptr;
  int32_t dancing = 0;
  int32_t danceStart = 0;
  GParticleContainer* spotVisual = nullptr;
  int32_t glow = 0;

 private:
  void Join();
  bool listed_ = false;
};

// The artifact recorded in a thing (null when it has none).
TownArtifact* ArtifactOf(Object* thing);
// A town takes the thing as its artifact (a new one, or the thing's own
// re-homed); at the head of the town's list.
TownArtifact* TownAddArtifact(Town* town, Fixed* thing, GPlayer* player);
TownArtifact* WorshipSiteAddArtifact(Object* site, Fixed* thing, GPlayer* player);
// The land script's mark on the thing it made last: with a town, the
// town's; without, a free artifact; then the power.
TownArtifact* MakeArtifactFromSetup(Fixed* thing, Town* town, GPlayer* player, float power);
// The power of the thing's artifact (0 without), and its factor (power + 1
// when charged, else 1).
float ArtifactPowerOf(Object* thing);
float ArtifactFactorOf(Object* thing);
// A worship site's periodic growth: every artifact kept at the site whose
// thing is still there takes the charge t (as a finished dance's).
void GrowSiteArtifacts(Object* site, float t);
// The artifacts kept at a site, in the order the site took them (newest
// first).
std::vector<TownArtifact*> SiteArtifactsOf(const Object* site);
// A site that goes lets go of its artifacts: they stay with their things,
// kept by no site.
void ForgetSiteArtifacts(Object* site);
// The global lists' turn: every artifact whose thing went removes itself.
void ArtifactsRemoveIfObjectGone();
int32_t ArtifactCount();
