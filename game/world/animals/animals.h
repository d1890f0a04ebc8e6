// The game's animals as a whole: its flocks (the game-wide flock list, in
// making order), and the answers the rest of the game asks of flocks and
// animals (the FlockSystem provider, game/core/kernel/systems/flocks.h).
// Contract: main (game) thread only. GAME STATE: the record is the game's
// own (the game state holds it, binds it and installs it as the flock
// provider; a test binds its own), so a new game starts with no flocks. The
// flock list is the global list of flocks (20): it is saved, read and wiped
// in its place among the others (InstallListHooks).
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/kernel/systems/flocks.h"

class Animal;
class Flock;

inline constexpr int32_t kGlobalListFlock = 20;

class Animals : public FlockSystem {
 public:
  Animals() = default;
  Animals(const Animals&) = delete;
  Animals& operator=(const Animals&) = delete;
  ~Animals() override = default;

  const std::vector<Flock*>& Flocks() const { return flocks_; }
  void List(Flock* flock);
  void Unlist(Flock* flock);
  // Forgets the list (the flocks go with the world's things).
  void Clear() { flocks_.clear(); }
  // The flock of the list whose centre is nearest the point and nearer than
  // the distance.
  Flock* FindNearest(const MapCoords& at, float distance) const;
  // The animals of the game's list of livings that are a town's livestock.
  std::vector<Animal*> LivestockOf(const Town* town) const;
  // The flocks that belong to a town.
  std::vector<Flock*> FlocksOf(const Town* town) const;

  // The global list's hooks for the bound record's flocks (game state).
  static void InstallListHooks();
  static void UninstallListHooks();

  // ---- FlockSystem ----
  void FlockRemoveMember(GameThing* flock, Living* living) override;
  MapCoords FlockPosition(GameThing* flock) override;
  Living* FlockLeader(GameThing* flock) override;
  uint16_t FlockRadius(GameThing* flock, int32_t which) override;
  MapCoords FlockFreeSpot(GameThing* flock, Living* living, const MapCoords& centre, float radius) override;
  bool IsAnimal(GameThing* thing) override;
  float AnimalSize(GameThing* thing) override;
  bool IsFlock(GameThing* thing) override;
  GameThing* FindNearestFlock(const MapCoords& at, float distance) override;
  int32_t FlockMemberCount(GameThing* flock) override;
  Town* FlockTown(GameThing* flock) override;
  void SetFlockCentre(GameThing* flock, const MapCoords& at) override;
  Living* FlockHerder(GameThing* flock) override;
  void SetFlockHerder(GameThing* flock, Living* herder) override;

 private:
  std::vector<Flock*> flocks_;
};

// The record the flocks join: the game binds its own (null unbinds). Without
// one, a flock joins no list.
void BindAnimals(Animals* animals);
Animals* BoundAnimals();
