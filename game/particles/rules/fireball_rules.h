// Fireballs: an atom that is also a thing of the world. AttatchFireBallToAtom
// gives every atom of its collection a MagicFireBall, a hot object (it sets
// fire through the fire model) that keeps the atom's place and size, belongs
// to the effect's player, can be caught by another player's hand (it becomes
// a fireball seed there) and merged into a spell seed. The two are bound:
// removing the fireball removes its atom, and the atom's data going removes
// the fireball.
//
// Contract: main thread, inside the game turn (UpdateAll: once a drawn
// frame, local). GAME STATE: fireballs live in the game heap on a per-game
// list (newest first) and are saved as the atoms' data reference them; they
// are in no map cell, so map searches never find one. The atom's reference
// to its fireball is weak: renewed each step while the fireball is active.
#pragma once

#include <cstdint>

#include "game/particles/modifier.h"
#include "game/world/things/object.h"

class AtomCore;
class GMagicFireBallInfo;

class MagicFireBall : public Object {
 public:
  static constexpr int32_t kSaveType = 32;

  // The save-game factory's form: on the fireball list already.
  MagicFireBall();
  ~MagicFireBall() override;
  // At the map position with the row, following the atom; null when the
  // heap is exhausted. Its temperature is the effect's scale times the row's
  // factor, set for the spell's caster.
  static MagicFireBall* Create(const MapCoords& at, GMagicFireBallInfo* row, AtomCore* atom);
  static MagicFireBall* First();
  MagicFireBall* Next() const { return nextFireBall_; }
  static int32_t Count();
  // Whether the thing is a live fireball of the list.
  static bool IsListed(const GameThing* thing);
  // LOCAL, once a drawn frame: every fireball whose atom shows (alpha above
  // 30) is reported to the screen test; the burning ones advance their fire.
  static void UpdateAll();
  // A world reset: every fireball removed.
  static void RemoveAll();

  // A seed used on the fireball: its charge grows by (1 + the row's merge
  // bonus) and the fireball goes. 1.
  int MergeIntoSeed(GameThing* seed);
  // A hand (its interface status) takes the fireball: another player's hand
  // catches it as a fireball seed and the fireball goes. 1 when caught.
  int TakeByHand(GameThing* status);
  int TryTakeByHand(GameThing* status);
  // The hand may act on it unless it is the fireball's own player's.
  int MayInterfaceAct(GPlayer* player);

  void Remove(bool deleteNow) override;
  GPlayer* GetPlayer() override;
  float GetRadius() override { return GetScale(); }
  const char* GetDebugName() override { return "FireBall:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Archive(GameArchive& ar) override;
  float GetDisplayHeight() override { return GetRadius(); }
  void InsertInMap() override {}
  int RemoveFromMap() override { return 1; }
  int HasDisplayObject() override { return 0; }
  void UpdateDisplay() override {}
  int CanBeThrown() override { return 0; }
  int AllowsHandTake() override { return 0; }
  int IsHandPointTarget() override { return 1; }
  int WriteSetupLine(std::string* /*out*/, const MapCoords* /*offset*/) override { return 0; }
  // The fire model's heat: radius squared x 0.0625 x the row's heat base x
  // the effect's scale; it burns at the object rate unless it is the
  // neutral player's.
  float GetFireHeat();
  float GetBurnRate() { return fireFlag != 0 ? 0.01f : 0.0f; }

  uint8_t fireFlag = 1;
  AtomCore* atom = nullptr;

 private:
  MagicFireBall(const MapCoords& at, GMagicFireBallInfo* row);
  void Link();
  void Unlink();
  MagicFireBall* nextFireBall_ = nullptr;
  bool listed_ = false;
};

class AttatchFireBallToAtom : public UpdateRule {
 public:
  explicit AttatchFireBallToAtom(PersistentOwner* owner) : UpdateRule(owner) {}
  const char* ClassName() const override { return "AttatchFireBallToAtom"; }
  bool ApplyToCollection(AtomCollection* c) override;

  class AtomData : public BaseAtomModifierData {
   public:
    explicit AtomData(AtomCollectionModifier* owningRule = nullptr) : BaseAtomModifierData(owningRule) {}
    // The fireball goes with its atom's data.
    ~AtomData() override;
    int32_t GetSaveType() override { return 219; }
    void Archive(GameArchive& ar) override;
    void ForgetLinks() override;

    uint8_t firstStep = 1;
    int32_t stamp = 0;
    MagicFireBall* fireBall = nullptr;
  };
};

// The save class of fireballs (type 32).
void RegisterFireBallSaveClass();
