// The crop field of a town: a flat square building that its farmers prepare,
// that grows by itself every ten turns (faster on good land and in rain),
// that holds the food its farmers, the creature and the hand harvest, and
// that is reset when harvested bare or burnt.
// Contract: main (game) thread only. GAME STATE, as the abodes (abode.h):
// the growth offset and the work points are the synchronized generator's;
// the land's alignment, the rain and the food pots are asked of their
// providers. The crop's look (FieldCropLook) is drawing only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/world/things/abode.h"

class GFieldTypeInfo;
class GInterfaceStatus;
class Living;

// A field: made from a field-type record (no scale), never given stocks.
// It sits on the fields' list (12), whose per-turn step runs its turn (its
// town's building step does not: a field grows once a turn at most), on its
// town's list of fields and among the town's buildings; walkers cross it
// (never an obstacle).
class Field : public Abode {
 public:
  Field() = default;  // the save-game factory's form: on no list
  Field(const MapCoords& at, GObjectInfo* record, TownStandIn* home, float newAngle, float newScale,
        float progress = 1.0f, int startAsSite = 0);
  void Remove(bool deleteNow) override;
  void Delete() override;
  // A field of the kind for the town (may be null), at scale 1: on the
  // game's, the town's and the town's buildings' lists, its growth offset
  // drawn, placed, empty; a built one joins its town. Null when the heap is
  // full or no kind is given.
  static Field* Create(const MapCoords& at, GFieldTypeInfo* record, TownStandIn* home, float angle, float progress,
                       int startAsSite);
  const char* GetDebugName() override { return "Field:"; }
  int32_t GetSaveType() override { return 50; }
  int32_t GetKindNumber() override { return 11; }

  // ---- the turn ----
  // The fields' list step: the abode's turn, then the growth.
  void ProcessFieldTurn();
  // Asked by the town's building step: nothing (see ProcessFieldTurn).
  int ProcessTurn() override { return 1; }
  // On the turns where (turn + offset) is a multiple of 10, when not
  // burning, prepared to the steps needed and not past ripe growth: growth
  // and food rise by the land's and the rain's rate.
  void Grow(int32_t turn);

  // ---- the farmers' questions ----
  void AddFarmer(Living* villager);
  // Every entry of the villager out; the villager's field is cleared.
  void RemoveFarmer(Living* villager);
  bool NeedsPreparing() const;
  // One preparation step when some are still needed.
  bool Prepare();
  float GetPreparedFraction() const;
  // 1 needs preparing, 2 in the late stage, else 0.
  int32_t GetWorkState() const;
  float GetWorkDesirability();
  bool IsRipe() const;
  float GetHarvestableFood() const { return IsRipe() ? food : 0.0f; }
  float GetFoodFraction() const;
  // A random point of the field when ripe (two draws), else false.
  bool GetHarvestPoint(MapCoords* out);
  MapCoords GetRandomWorkPoint();
  // Within 5 world units of the centre in x and z ([-5, 5)).
  bool ContainsPoint(const MapCoords& at) const;
  // Takes `amount` of the crop; the food obtained (see field.cpp).
  float Harvest(float amount);
  // What Harvest(amount) would give, without taking it: so that no pot is
  // filled with food the field does not give up, and the field loses
  // nothing when no pot can be made.
  float HarvestYield(float amount) const;
  // The field gives up `amount` whole units of its crop, with no waste (a
  // god's hand taking the whole crop with its pick-up). What it gives is
  // min(amount, food) truncated; the units given. When less than one unit
  // is left the field is bare, as the last of a harvest leaves it: a ripe
  // one is reset to be prepared again (else it would stand ripe with no
  // food, which its farmers reap for nothing and never prepare), an unripe
  // one keeps its preparation and growth and grows on.
  float TakeCrop(int32_t amount);

  // ---- the hand ----
  // A food pot of the kind's hand portion goes into the hand and the field
  // is harvested by it; 0: the field itself is never held.
  int CanPickUp(GInterfaceStatus* status) override;
  int PickUp(GInterfaceStatus* status) override;
  // The hand starts taking from the field: the smaller of the food pot's
  // hand portion and the food (halved on a ripe field) is harvested into a
  // new pot in the hand. The amount taken (0: nothing).
  int32_t TakeHandful(GInterfaceStatus* status, const MapCoords& hand);
  // A pot held over the field for `turnsHeld` turns is filled by the scoop
  // amount (capped by the food and the pot's room, halved on a ripe field).
  // The amount delivered; 0 stops the scoop.
  int32_t ScoopInto(Object* heldPot, int32_t turnsHeld);
  bool HasCrop() const { return growth > 0.0f && food > 0.0f; }
  bool HasCropToGrab() const { return growth > 0.0f && food > 1.0f; }

  // ---- other things done to it ----
  // A spell: a creature's player is told; when not burning, an unprepared
  // field is prepared past its steps, a prepared one grows by the spell.
  void SpellHit(GPlayer* creaturePlayer, Object* creature);
  // Trampled: harvested by the share of a full field; 1.
  float Trample(float share);
  // A fire on the field burns it down: no crop, not prepared, cooled (its
  // fire goes out); the field stays.
  void TakeFireDamage(float damage, GPlayer* player) override;
  void BurnOut(GPlayer* /*player*/, int /*flag*/) override { BurnDown(); }
  void BurnDown();
  // Never damaged: the life as it is.
  float ReduceLife(float amount, GPlayer* player) override;
  float GetRadius() override { return 5.0f; }
  MapCoords* GetPositionInto(MapCoords* out) override {
    *out = position;
    return out;
  }
  void GetAccessPosition(MapCoords* out) override { *out = position; }
  int32_t GetInteraction(GameThing* other, Living* living) override;
  int32_t GetHelpTextId() override { return 3699; }
  // Its farmers are sent off, it leaves its town's list of fields and the
  // game's.
  void EvictAllInhabitants() override;

  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  // With a town that has a set-up number, CREATE_NEW_TOWN_FIELD (town,
  // position, kind, angle), else CREATE_FIELD (position, kind); once per
  // pass.
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;

  GFieldTypeInfo* Kind() const { return fieldType; }
  // The index of its kind in the field-type table (-1 when none).
  int32_t KindIndex() const;

  GFieldTypeInfo* fieldType = nullptr;
  int32_t spareWord = 0;  // saved and restored; nothing reads it
  uint8_t prepared = 0;
  float growth = 0.0f;
  std::vector<Living*> farmers;
  float food = 0.0f;
  uint8_t spareByte = 0;  // saved and restored; nothing reads it
  int32_t growthOffset = 0;

 private:
  void LeaveLists();
};

// What the crop of a field looks like (drawing only): shown, how far it has
// sunk (0..1), its tint (RGB) and, when ripe, its stretch in x and z.
struct FieldCropLook {
  bool shown = false;
  float sink = 0.0f;
  uint8_t tint[3] = {255, 255, 255};
  float stretchX = 1.0f;
  float stretchZ = 1.0f;
};
FieldCropLook LookOfCrop(Field& field, float foodPileHandPortion);

// The game's fields, newest first (the fields' list, 12).
std::vector<Field*> GameFields();
