/*
 * Creates the pieces of the tower puzzle, decides whether one may be lifted and unlinks it when
 * the hand takes it. Create refuses kinds outside the valid range, and Archive applies the same
 * limits when loading.
 */
#include "game/world/puzzles/hanoiblock.h"

#include "game/core/kernel/gamearchive.h"
#include "game/world/puzzles/puzzlegame.h"

HanoiBlock::HanoiBlock(PuzzleGame* game, const MapCoords& at, GObjectInfo* record, int32_t kind)
    : MobileObject(at, record, nullptr, 0.0f, 1.0f), home(at), puzzle(game), pieceKind(kind) {
  if (kind == kPeg) mapFlags |= kMapFlagFixedInPlace;
}

HanoiBlock* HanoiBlock::Create(PuzzleGame* owner, const MapCoords& at, GObjectInfo* record, int32_t kind) {
  if (record == nullptr || kind < kPeg || kind > kSmallest) return nullptr;
  auto* made = new (__FILE__, __LINE__) HanoiBlock(owner, at, record, kind);
  if (made != nullptr) made->InitDisplay(at);
  return made;
}

float HanoiBlock::Thickness() const {
  switch (pieceKind) {
    case 27: return 4.0f;
    case 28: return 3.0f;
    case 29: return 2.0f;
    case 30: return 1.0f;
    default: return 0.0f;
  }
}

int HanoiBlock::IsFixed() {
  // A piece without a live puzzle counts as fixed, and so does one whose puzzle has a settle
  // counter below 5.
  if (IsPeg() || above != nullptr || puzzle == nullptr || !PuzzlePieceLive(puzzle)) return 1;
  if (puzzle->settleCounter <= 4) return 1;
  return locked != 0 ? 1 : 0;
}

int HanoiBlock::Detach() {
  // The lower piece's link is cleared only if it still points here, so another piece's link
  // survives. The piece above isn't updated; IsFixed refuses the hand while there is one.
  if (below != nullptr && below->above == this) below->above = nullptr;
  above = nullptr;
  below = nullptr;
  return 1;
}

int HanoiBlock::PickUp(GInterfaceStatus* status) {
  Detach();
  return MobileObject::PickUp(status);
}

void HanoiBlock::Archive(GameArchive& ar) {
  MobileObject::Archive(ar);
  ar.Coords12(home);
  ar.Thing(above);
  ar.Thing(below);
  ar.Thing(puzzle);
  ar.Field(pieceKind);
  ar.Field(locked);
  if (ar.Reading() && ar.Ok() && (pieceKind < kPeg || pieceKind > kSmallest))
    ar.Fail("a tower piece's kind is outside 26 to 30");
  if (ar.Reading() && ar.Ok() && (above == this || below == this)) ar.Fail("a tower piece rests on itself");
}
