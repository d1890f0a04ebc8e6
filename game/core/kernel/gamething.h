// GameThing and GameThingWithPos: the bases of every world object, with the
// 16-bit serial number, removal and one-pass deferred deletion, the shared
// virtual operations and their save records.
// Contract: main (game) thread only. GAME STATE: things live in the game
// heap (Base::operator new); Remove marks a thing removed and, unless asked
// to delete now, queues it: the turn's deferred deletion pass only marks it,
// the next pass deletes it, so every machine frees it in the same turn.
#pragma once

#include <cstdint>

#include "game/core/kernel/base.h"
#include "game/core/kernel/mapcoords.h"

struct TW3DVector;
class GameArchive;
class GameOSFile;
class GPlayer;
class Town;
class GFootpathLink;
class GResource;
class Creature;
class OneOffSpellSeed;
class Abode;
class MultiMapFixed;
class SpellIcon;
class Tree;

// GameThing flag bits (the others belong to the subclasses).
inline constexpr uint8_t kThingRemoved = 0x01;
inline constexpr uint8_t kThingDeletionGrace = 0x02;

class GameThing : public Base {
 public:
  GameThing();
  // Takes the thing off the deferred-delete list if it is still there.
  ~GameThing() override;

  // Removes the thing once: sets the removed flag and either deletes it now
  // or queues it for deferred deletion.
  void Remove(bool deleteNow) override;
  // World position of the thing; 0 when it has none.
  virtual int GetWorldPosition(TW3DVector* out);
  // The neutral player's record by default (null until the game provides it).
  virtual GPlayer* GetPlayer();
  virtual void SetLinkedThing(GameThing* thing);
  virtual int IsActive();
  virtual Town* GetTown();
  virtual int HasFootpathLink();
  virtual GFootpathLink* GetFootpathLink();
  virtual int EnsureFootpathLink();
  virtual int AddResource(int32_t kind, float amount);
  virtual GResource* GetResource(int32_t kind);
  virtual Creature* AsCreature();
  virtual GPlayer* AsPlayer();
  virtual OneOffSpellSeed* AsOneOffSpellSeed();
  virtual Abode* AsAbode();
  virtual MultiMapFixed* AsMultiMapFixed();
  virtual SpellIcon* AsSpellIcon();
  virtual Tree* AsTree();
  // The reach a distance to the thing is measured to (0.0: the thing is a
  // point; a reaction answers the range it took when made).
  virtual float GetRange();
  virtual const char* GetDebugName();
  // The thing's record in a saved game: Save writes the save type and the
  // instance index (the object factory reads them to build the thing), then
  // the body; Load runs the body on the thing the factory built. Both answer
  // 0 once their stream failed (Save also for a thing that is not saved).
  int Save(GameOSFile* file);
  int Load(GameOSFile* file);
  // The record's body, for writing, reading and hashing alike
  // (game/core/kernel/gamearchive.h): each class runs its base's body first,
  // then its own fields in file order.
  virtual void Archive(GameArchive& ar);
  // 0: the thing is not saved.
  virtual int32_t GetSaveType();
  virtual void SaveInstanceIndex(GameOSFile* file);
  virtual void AfterLoad();

  // 1 and stamps the thing when not yet visited in the current pass, else 0.
  int MarkVisited();

  uint16_t serial = 0;
  uint8_t flags = 0;
  uint16_t passStamp = 0;
  GameThing* deferredNext = nullptr;
  // Bookkeeping only (never saved): whether the thing is on the deferred-delete list.
  bool onDeferredList = false;
};

// Starts a new visiting pass (MarkVisited answers 1 once more for every thing).
void BeginThingPass();
// The game turn's pass (deleteAll false: a thing queued since the last pass
// is only marked) or loading's (deleteAll true: every queued thing goes).
void ProcessDeferredDeletions(bool deleteAll);
int32_t DeferredDeleteCount();
// The next serial number a GameThing will take (wraps from 65535 to 0).
uint16_t NextThingSerial();

// GameThingWithPos map flags.
inline constexpr uint16_t kMapFlagInMap = 0x0001;
inline constexpr uint16_t kMapFlagUnnoticed = 0x0004;
inline constexpr uint16_t kMapFlagInFlight = 0x0040;
inline constexpr uint16_t kMapFlagClearedOnLoad = 0x0100;
inline constexpr uint16_t kMapFlagHeld = 0x0200;
inline constexpr uint16_t kMapFlagTakenByScript = 0x0400;
inline constexpr uint16_t kMapFlagFixedInPlace = 0x1000;
inline constexpr uint16_t kMapFlagMarked = 0x2000;
inline constexpr uint16_t kMapFlagListKind = 0x8000;

class GameThingWithPos : public GameThing {
 public:
  GameThingWithPos() { Clear(); }

  // Position, height offset, cell link and map flags to zero.
  void Clear();
  // Leaves the map, then GameThing::Remove.
  void Remove(bool deleteNow) override;
  // World x, z from the map position, y = ground + height offset; returns 1.
  int GetWorldPosition(TW3DVector* out) override;
  const char* GetDebugName() override;
  // The position as one 12-byte field, then the map flags; a loaded thing
  // starts out of the map (placing it is its class's business).
  void Archive(GameArchive& ar) override;
  int32_t GetSaveType() override;

  virtual void SetPosition(const MapCoords& position);
  virtual float GetLife();
  virtual float GetScale();
  virtual void SetScale(float scale);
  // The attitude (0..4) a creature's action aimed at this thing impresses on
  // the town watching it: ignore (1) for most things.
  virtual int32_t CreatureActionImpression() { return 1; }
  virtual int IsInMap();
  virtual void LeaveMap(bool deleteNow);
  virtual int32_t GetHelpTextId();
  virtual int32_t GetHelpTextParameter();
  virtual MapCoords GetMapPosition();
  // The map distance from a point to the thing's position less its reach
  // (GetRange); objects answer the plain distance, mists less their radius.
  virtual float DistanceFrom(const MapCoords& point);
  // The class-wide answers other subsystems ask of a positioned thing (the
  // building sites, the creature, the physics, the particle effects, the
  // scripts): the kind number (21 unless the class names its own), the
  // kind's short display name (objects answer their record's name; ""
  // when the class gives none), the kind code (27 by default) and whether
  // the thing is a mist.
  virtual int32_t GetKindNumber();
  virtual const char* GetKindName();
  virtual int32_t GetKindCode();
  virtual int IsMist();
  // Puts the thing down where it is (the argument skips the landscape
  // test); nothing for things that are never put down.
  virtual void Settle(int /*skipLandscapeTest*/) {}

  // Class-wide defaults every positioned class keeps unless it answers
  // otherwise. The position copied into the caller's coordinates (the
  // three words), returning `out`: the plain copy, the point others go to
  // (an abode answers its door) and the point others look at.
  virtual MapCoords* CopyPositionInto(MapCoords* out);
  virtual MapCoords* GetPositionInto(MapCoords* out);
  virtual MapCoords* GetFocusPoint(MapCoords* out);
  virtual void ClearHeightOffset();
  // Map flags: held by a hand (0x200), taken over by a script (0x400),
  // marked (0x2000); a thing with flag 0x4 is not noticed by the living.
  virtual int IsInHand();
  virtual void SetInHand(bool on);
  virtual void SetScripted(bool on);
  virtual int IsMapFlagged();
  virtual int CanBeNoticed();
  // The height of the thing's body above its position (0 without one).
  virtual float GetDisplayHeight();
  // The rank the thing's class takes when things are ordered by kind (10;
  // abodes 5, mobile statics 8).
  virtual int32_t GetSortClass();
  // 1 while the thing has less than full life.
  virtual int IsDamaged();
  // What a creature may do with the thing: none of it by default. A class a
  // creature can act on answers IsCreatureTarget; the combined tests follow
  // from the single ones. HasDealtWith is the creature's own list of things
  // it has dealt with (the creature answers it; nothing else has one).
  virtual int IsCreatureTarget(GameThingWithPos* creature);
  virtual int IsCreatureTargetFor(GameThingWithPos* creature);
  virtual int CreatureMayUse(GameThingWithPos* creature);
  virtual int CreatureMayReach(GameThingWithPos* creature);
  virtual int CreatureMayUseAndReach(GameThingWithPos* creature);
  virtual int CreatureMayDealWith(GameThingWithPos* creature);
  virtual int CreatureMayDealWithAnew(GameThingWithPos* creature);
  virtual int CreatureMayUseTarget(GameThingWithPos* creature);
  virtual int HasDealtWith(GameThingWithPos* thing);
  // Two class-wide words of the thing's kind and a test on the word that
  // lies between them in its record (1 when that word is set and `other`
  // is not the thing itself); 0 for things without a kind record.
  virtual int32_t GetKindValueA();
  virtual int PassesKindTest(GameThingWithPos* other);
  virtual int32_t GetKindValueB();
  // Whether the thing burns as `creature` sees it (objects: on fire).
  virtual int IsBurningFor(GameThingWithPos* creature);
  virtual int IsNotBurningFor(GameThingWithPos* creature);

  MapCoords position;
  GameThingWithPos* nextInCell = nullptr;
  uint16_t mapFlags = 0;
};
