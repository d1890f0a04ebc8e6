// The pegs and blocks of the tower puzzle: a mobile object that knows the
// place it belongs (on its peg or on the piece below it), the pieces above
// and below it and its puzzle. Only the top block of a settled, unsolved
// tower may be lifted by the hand.
// Contract: main (game) thread. GAME STATE: every field is saved; the hand's
// questions and the pick-up run inside command handlers on every machine.
#pragma once

#include <cstdint>

#include "game/world/things/mobile.h"

class PuzzleGame;

class HanoiBlock : public MobileObject {
 public:
  static constexpr int32_t kSaveType = 47;
  // The piece kinds: the peg, then the blocks largest first.
  static constexpr int32_t kPeg = 26;
  static constexpr int32_t kLargest = 27;
  static constexpr int32_t kSmallest = 30;

  HanoiBlock() = default;  // the save-game factory's form
  HanoiBlock(PuzzleGame* game, const MapCoords& at, GObjectInfo* record, int32_t kind);
  static HanoiBlock* Create(PuzzleGame* owner, const MapCoords& at, GObjectInfo* record, int32_t kind);

  // The height a piece resting on this one adds: 0 for a peg, 4 to 1 for
  // the blocks largest first.
  float Thickness() const;
  bool IsPeg() const { return pieceKind == kPeg; }
  // 1: the hand may not take it.
  int IsFixed();
  // Taken by the hand: the links to the pieces above and below are cut.
  int Detach();

  const char* GetDebugName() override { return "HanoiBlock:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Archive(GameArchive& ar) override;
  int CanPickUp(GInterfaceStatus* /*status*/) override { return IsFixed() == 0 ? 1 : 0; }
  int PickUp(GInterfaceStatus* status) override;
  int CanBeThrown() override { return IsFixed() == 0 ? 1 : 0; }

  MapCoords home;
  HanoiBlock* above = nullptr;
  HanoiBlock* below = nullptr;
  PuzzleGame* puzzle = nullptr;
  int32_t pieceKind = kPeg;
  // Set when the tower is solved: no block may be lifted any more.
  uint8_t locked = 0;
};
