// Flock: a group of animals that live, move and feed together (a herd, a
// pride, a pack, a flight of birds). Its members are kept in ascending order
// of their flock rank (the living's rank byte, FlockRank) and the last of
// them leads; its position is the herd's centre. Flocks merge when herds of
// one species meet and split when an animal is taken away. The flock has no
// turn of its own: its members run it.
// Contract: main (game) thread only. GAME STATE: the game's flocks are one
// list in the game's animals record (animals.h), in making order; every
// member is a living the flock does not own (each member's flock link names
// its flock, and the flock is saved with its members' references).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/gamething.h"

class GameArchive;
class Living;
class Object;
class Town;

// The flock rank of a living (the byte of Living that ranks it in its flock).
uint8_t FlockRank(const Living* living);
void SetFlockRank(Living* living, uint8_t rank);

class Flock : public GameThingWithPos {
 public:
  static constexpr int32_t kSaveType = 126;
  // The flock's map flag while a script made or controls it.
  static constexpr uint16_t kScriptedFlag = kMapFlagTakenByScript;
  static constexpr uint16_t kDefaultRadius = 80;
  static constexpr uint16_t kDefaultSpacing = 30;
  static constexpr int32_t kDefaultMemberState = 43;

  // The save-game factory's form.
  Flock();
  // A flock at a position for an owner player, with its set-up number.
  Flock(const MapCoords& at, int32_t ownerPlayer, int32_t setupNumber);
  // A flock around a living (the neutral player's), which joins it.
  explicit Flock(Living* first);
  ~Flock() override;
  // The game heap's flocks (null when it is exhausted).
  static Flock* Create(const MapCoords& at, int32_t ownerPlayer, int32_t setupNumber);
  static Flock* CreateAround(Living* first);

  const char* GetDebugName() override { return "Flock:"; }
  int32_t GetSaveType() override { return kSaveType; }
  GPlayer* GetPlayer() override;
  Town* GetTown() override { return town; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;

  // Dwell counter 0, flight height 0, member state 43, flight phase 0, not
  // driven, not busy.
  void Reset();
  // 1 when the living joined (it leaves its old flock, whose herder it
  // stops being; an emptied old flock goes); 0 when it is a member already.
  int32_t AddMember(Living* living);
  // 1 when the living was a member (its flock link is cleared either way);
  // an emptied flock removes itself when asked.
  int32_t RemoveMember(Living* living, bool deleteWhenEmpty);
  // The living becomes the last member, ranked one above the leader (5 in
  // an empty flock); a living outside the flock joins with that rank.
  void MakeLeader(Living* living);
  Living* Leader() const { return members_.empty() ? nullptr : members_.back(); }
  bool IsMember(const Living* living) const;
  // The centre and, with a leader, the leader's destination.
  void SetCentre(const MapCoords& at);
  MapCoords GetLeaderPos() const;
  // The living leaves (as RemoveMember) into a new flock of this flock's
  // radius and spacing; answers the new flock (null when the heap is full).
  Flock* SplitOff(Living* living, bool deleteWhenEmpty);
  // Every member of the other flock moves here; for each, the target size
  // grows by the other's and is held at the member's largest flock size.
  void Absorb(Flock* other);
  // The second absorbs the first unless the first is at least as large and
  // the second carries no script flag; answers the flock that remains.
  static Flock* Merge(Flock* first, Flock* second);
  // The member nearest the point and nearer than the distance, past the
  // excepted one and every villager.
  Living* FindNearestMember(const MapCoords& at, float distance, const Living* except) const;
  // Every member within the spacing of the leader's position.
  bool IsGathered() const;
  // A member drawn at random (the synchronized generator), past the
  // excepted one; null for an empty flock or a lone excepted member.
  Living* PickRandomMember(const Living* except);
  // The first animal member for which the test answers true.
  Living* FindMember(bool (*test)(Living*, int32_t, int32_t), int32_t a, int32_t b) const;
  // The same over every member.
  Living* FindAnyMember(bool (*test)(Living*, int32_t, int32_t), int32_t a, int32_t b) const;
  // Every member removes itself.
  void RemoveAllMembers();
  // The flock's CREATE_FLOCK line (nothing for one owned by an object or
  // without members); the number is the flock's written number.
  int WriteSetupLine(std::string* out, const MapCoords* origin, int32_t writtenNumber);
  bool IsScripted() const { return (mapFlags & kScriptedFlag) != 0; }

  const std::vector<Living*>& Members() const { return members_; }
  int32_t MemberCount() const { return static_cast<int32_t>(members_.size()); }

  Living* herder = nullptr;
  Town* town = nullptr;
  // An object that holds this flock and points back at it.
  GameThing* ownerObject = nullptr;
  uint32_t dwellCounter = 0;
  uint16_t radius = kDefaultRadius;
  uint16_t spacing = kDefaultSpacing;
  float flightHeight = 0.0f;
  int32_t driven = 0;
  int32_t busy = 0;
  MapCoords home;
  MapCoords target;
  int32_t memberState = kDefaultMemberState;
  int32_t arrivalState = 0;
  int32_t flightPhase = 0;
  GameThing* targetObject = nullptr;
  uint32_t targetSize = 0;
  int32_t number = 0;
  int32_t ownerPlayer = 0;
  // The member a bird following the flock's members in turn follows next
  // (not saved: a loaded flock starts again from its first member).
  uint32_t cursor = 0;

 private:
  void Release();
  // Puts the living in rank order: before the first member of no lower rank
  // (a newcomer), or after the last of no higher rank (a loaded member).
  void Insert(Living* living, bool afterEqualRanks);
  void Join();

  std::vector<Living*> members_;
};
