// Pots and resource piles: the food and wood that travel through the world.
// A pot holds an amount of one resource kind (0 food, 1 wood): the portion
// the hand or a villager carries, a heap on the ground, the piles beside a
// store, a building site's wood pile. The kinds come from the pot table
// (GPotInfo, DETAIL_POT_INFO): the class follows the kind's pile kind (0 a
// plain Pot, 1 a PileFood, 2 a PileWood; the free piles of entries 10 and 9
// are MagicFood and MagicWood). A pile standing at a container (a store, a
// building) routes deliveries and withdrawals through it.
// Contract: main (game) thread. GAME STATE: amounts, flags and the spill's
// cell order are alike on every machine; the pile sound's choice reads the
// local tick count and feeds nothing back. The map and the game's lists own
// placed pots; a removed pot is deleted with the turn's deferred deletions.
#pragma once

#include <cstdint>
#include <string>

#include "game/world/things/mobile.h"

class GInterfaceStatus;
class GPlayer;
class GPotInfo;
class GParticleContainer;
class Town;

// The pot kinds with fixed roles.
inline constexpr int32_t kPotStoreFood = 2;      // a storage pit's food pot
inline constexpr int32_t kPotStoreWoodFirst = 3;  // its five wood piles, 3..7
inline constexpr int32_t kPotFreeWood = 9;       // spills, miracles, building sites
inline constexpr int32_t kPotFreeFood = 10;
inline constexpr int32_t kPotWoodPile = 11;      // what the hand and villagers carry
inline constexpr int32_t kPotFoodPile = 12;

// The pot flag bits.
inline constexpr uint8_t kPotVariety = 0x01;   // travels with the resource
inline constexpr uint8_t kPotReacted = 0x02;   // its reaction is posted
inline constexpr uint8_t kPotOpen = 0x08;      // villagers may collect from it
inline constexpr uint8_t kPotGlow = 0x10;

// The shared scoop rules of the pot table (also asked by fields and fish farms).
namespace potinfo {
// The record of an entry; null outside the table.
GPotInfo* Record(int32_t entry);
// (1000 / turn length in ms, as whole numbers) x the scoop time, truncated.
int32_t ScoopTurns(int32_t entry);
// (turns held / scoop turns) clamped to 0..1, squared.
float ScoopFraction(int32_t entry, int32_t turnsHeld);
// scoop minimum + (maximum - minimum) x the fraction, truncated.
float ScoopAmount(int32_t entry, int32_t turnsHeld);
// The pick-up portion: whole for the wood entries 9 and 11, a float for
// the food entries 10 and 12, 0 for the others.
float Portion(int32_t entry);
}  // namespace potinfo

class Pot : public MobileObject {
 public:
  static constexpr int32_t kSaveType = 88;
  Pot() = default;  // the save-game factory's form
  Pot(const MapCoords& at, GPotInfo* record, GameThing* potOwner, float angle, float scale);

  // A pot of the entry's class holding the amount at the point, placed; the
  // reaction source 1 asks it to post its reaction once placed (dropped when
  // the entry has no reaction). Null for an entry outside the table, one
  // that holds nothing (capacity 0) or when allocation fails.
  static Pot* Create(const MapCoords& at, int32_t entry, float amount, GameThing* potOwner, Town* town,
                     int32_t reactionSource, float angle, float scale, bool open);

  const char* GetDebugName() override { return "Pot:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Archive(GameArchive& ar) override;
  void Remove(bool deleteNow) override;

  GPotInfo* PotRecord() const;
  // The entry of the pot table; -1 outside it.
  int32_t PotEntry() const;

  // ---- amounts ----
  // Cut to the room left while the entry's capacity index is below 19;
  // whole units; the amount added.
  virtual float AddAmount(int32_t kind, float amount, bool variety);
  // Up to the amount held (everything empties the pot: its reactions go and
  // the variety flag clears); the amount taken.
  virtual float TakeAmount(int32_t kind, float amount, bool* variety);
  float AmountOf(int32_t kind) const { return kind == resourceKind ? static_cast<float>(amount) : 0.0f; }
  // The object layer's delivery pair.
  int AddResource(int32_t kind, float amount) override;
  int32_t GetResourceKind() override { return resourceKind; }
  float GetResourceAmount() override { return static_cast<float>(amount); }
  bool AcceptsResource(int32_t kind) override { return kind == resourceKind; }
  float Capacity() const;
  // The room a held pot has left for scooping (its held capacity; no limit: a large value).
  float RoomLeft() const;

  // ---- display ----
  // Scale: amount / units per step + 0.25, at most 5.
  virtual void UpdateSize();
  virtual Object* GetContainer() { return nullptr; }
  virtual void SetContainer(Object* /*container*/) {}
  virtual void SetGlow(bool on);
  // The glow flag: the display lights a glowing pot with the fixed glow.
  int IsGlowing() override { return (potFlags & kPotGlow) != 0 ? 1 : 0; }
  // A refresh at once shows nothing while the pot is empty.
  void UpdateDisplayNow(bool offer) override;

  // ---- reactions ----
  // Once, when the entry has a reaction kind: posted at the pot for its player.
  void PostReaction();
  void RemoveReactions();

  // ---- the hand ----
  int32_t GetPhysicsMaterial() override;
  // Dropped gently (speed squared at most 5): spills where it is and goes;
  // else thrown.
  PhysicsObject* Drop(const ReleaseRecord& release) override;
  // Let go of by the hand on a thing that takes its kind (a store, a
  // workshop): the thing takes it in, as it does a pot that lands on it.
  // The computer player's hand carries food and wood to a store so.
  int CanApplyTo(GInterfaceStatus* status, Object* target) override;
  int32_t ApplyTo(GInterfaceStatus* status, Object* target, const uint8_t* record) override;
  // A landed pot goes into a store of its kind in its cell, else posts its
  // reaction and lands.
  Object* Land(PhysicsObject* record, int insert) override;
  // Flying, it meets a pot of its kind or a thing that takes its kind:
  // that thing takes it in.
  void HitBy(PhysicsObject* record, int how) override;
  // The hand's hint: 3838 for a pot (3837 for a food pile).
  int32_t GetHelpTextId() override { return 3838; }

  // Spilling: up to 9 cells in the square spiral from the point; each thing
  // that takes the kind within its spill reach (2 x radius) takes what is
  // left; a rest not over water becomes a free pile for the giver's player
  // (the given player when there is one: the hand that set it down). Off
  // the map nothing happens. Answers the amount that went into stores.
  static float SpillAt(const MapCoords& at, GameThing* giver, int32_t kind, float amount, bool variety, bool glow,
                       GPlayer* giverPlayer = nullptr);

  // CREATE_POT(position, entry, kind, amount); a pot in a container is not written.
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;

  int32_t resourceKind = 0;
  GameThing* potOwner = nullptr;
  uint32_t amount = 0;
  uint8_t potFlags = 0;
};

// A pot that stands at a container (a building or a store) or alone; its
// town and player are its container's (alone: the stored player, else the
// neutral player).
class PotStructure : public Pot {
 public:
  using Pot::Pot;
  float AddAmount(int32_t kind, float amount, bool variety) override;
  float TakeAmount(int32_t kind, float amount, bool* variety) override;
  Object* GetContainer() override { return container; }
  void SetContainer(Object* newContainer) override { container = newContainer; }
  GPlayer* GetPlayer() override;
  // The linked thing of a structure is its stored player (a thing that is
  // no player clears it); its container still answers first.
  void SetLinkedThing(GameThing* thing) override { player = thing != nullptr ? thing->AsPlayer() : nullptr; }
  Town* GetTown() override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;

  Object* container = nullptr;
  GPlayer* player = nullptr;
  uint8_t reactOnPlacement = 0;
};

// A heap of one resource: it sinks into the ground as it empties.
class PileResource : public PotStructure {
 public:
  using PotStructure::PotStructure;
  // 0..1 (a wood heap shows from 0.05).
  virtual float GetFullness() const;
  virtual int32_t GetPotInfoIndex() const = 0;
  // The creature's test for the wood it may carry to a storage pit as magic wood.
  virtual int IsMagicWood() { return 0; }
  float AddAmount(int32_t kind, float amount, bool variety) override;
  void UpdateSize() override;
  void SetLife(float value) override;
  void Archive(GameArchive& ar) override;

  // ---- the hand ----
  int CanPickUp(GInterfaceStatus* /*status*/) override { return amount > 0 ? 1 : 0; }
  // A pile of its class's own entry goes into the hand whole (1); another
  // (a store's, a site's) hands out a portion pot instead (0).
  int PickUp(GInterfaceStatus* status) override;
  // The hand's grab of the class's entry, at most the stock, as a new pot
  // credited to the pile's player; the amount taken.
  int32_t TakeHandful(GInterfaceStatus* status, const MapCoords& hand);
  // A held pot of the same entry over the pile for some turns takes the
  // scoop amount (at most the stock and the held pot's room); the amount moved.
  int32_t ScoopInto(Object* heldPot, int32_t turnsHeld);
  // Splits up to the amount off as a new pot of the class's entry; null when
  // nothing was taken.
  Pot* SplitOff(float amount);

  // The heap display state: the sink curve as a motion curve record (in
  // this order: time, duration, value, rate, start value, rate, acceleration,
  // jerk and snap coefficients, end value, end rate, running 0 or 1). The
  // fullness restarts it towards display height x (fullness - 1); the
  // display advances it by frame time. Saved with the pile, never hashed:
  // no rule reads it and the display writes it.
  enum HeapCurve : int32_t {
    kHeapTime, kHeapDuration, kHeapValue, kHeapRate, kHeapStart, kHeapR, kHeapA, kHeapJ, kHeapK,
    kHeapEnd, kHeapEndRate, kHeapRunning, kHeapValues
  };
  // The seconds the heap takes to sink (or rise) to a new fullness.
  static constexpr float kHeapSinkSeconds = 1.0f;
  float heap[kHeapValues] = {};
};

class PileFood : public PileResource {
 public:
  static constexpr int32_t kSaveType = 89;
  using PileResource::PileResource;
  const char* GetDebugName() override { return "PileFood:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetPotInfoIndex() const override { return kPotFoodPile; }
  int32_t GetHelpTextId() override { return 3837; }
  float GetFullness() const override;
  float GetRadius() override;
  void SetGlow(bool on) override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;

  GParticleContainer* glow = nullptr;
};

class PileWood : public PileResource {
 public:
  static constexpr int32_t kSaveType = 90;
  using PileResource::PileResource;
  const char* GetDebugName() override { return "PileWood:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetPotInfoIndex() const override { return kPotWoodPile; }
};

// The free piles miracles, spills and building sites make. They remember
// the thing (a player) that made them and answer the creature's test for
// magic wood; their own rules are in game/world/magic/magicfood.cpp.
class MagicFood : public PileFood {
 public:
  static constexpr int32_t kSaveType = 30;
  static constexpr float kInitialScale = 0.3f;
  using PileFood::PileFood;
  const char* GetDebugName() override { return "MagicFood:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetKindCode() override { return 16; }
  void InitDisplay(const MapCoords& at) override;
  void Archive(GameArchive& ar) override;
  GameThing* GetCreator() const { return creator; }
  void SetCreator(GameThing* maker) { creator = maker; }

  GameThing* creator = nullptr;
};

class MagicWood : public PileWood {
 public:
  static constexpr int32_t kSaveType = 31;
  static constexpr float kInitialScale = 0.7f;
  using PileWood::PileWood;
  const char* GetDebugName() override { return "MagicWood:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetKindCode() override { return 20; }
  int IsMagicWood() override { return 1; }
  // Every reaction posted for it ends, then it goes as a wood pile.
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  GameThing* GetCreator() const { return creator; }
  void SetCreator(GameThing* maker) { creator = maker; }

  GameThing* creator = nullptr;
};

// The nearest active free pile (no container, not held) of the kind within
// the distance of the point, first in the game's list on equal distances.
PileResource* NearestFreePile(int32_t kind, const MapCoords& at, float within);

// The food piles' turn (game state, in the global lists' step): a pile lets
// go of a glow visual that has ended, before the visual is deleted.
void ProcessFoodPiles();
