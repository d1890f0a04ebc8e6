// The totem lock (kinds 6 to 9): six totems whose levels the player sets
// with the hand; every change also turns the hidden states of the other
// totems through a fixed coupling table. Solved when every state is 4.
#include <cstdlib>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/fixedtables.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/puzzles/puzzletotem.h"
#include "game/world/things/particlecontainer.h"

namespace {

constexpr int32_t kTotemRecord = 54;
constexpr int32_t kTotemLevels = 4;
constexpr int32_t kMarkKind = 12;
constexpr float kMarkScale = 5.0f;

// How many times a change of totem m is added to totem j.
constexpr int32_t kTableA[6][6] = {
    {0, 4, 0, 0, 0, 2}, {0, 0, 0, 0, 0, 0}, {1, 1, 0, 2, 0, 0},
    {0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 1}, {0, 3, 0, 1, 0, 0},
};
// A row is the totem that moved and a column is one that follows it. StepTotems skips the moved
// totem itself, so the diagonal entries of both tables have no effect.
constexpr int32_t kTableB[6][6] = {
    {1, 0, 0, 0, 0, 3}, {1, 1, 1, 1, 0, 0}, {1, 1, 0, 0, 0, 0},
    {1, 1, 1, 0, 1, 0}, {1, 1, 1, 0, 0, 0}, {2, 0, 0, 0, 0, 1},
};

// The heading (2048ths of a turn) of the vector (x, z) from the game's
// arctangent table: the same bits on every machine.
int32_t TableAtan2(double z, double x) {
  if (x == 0.0 && z == 0.0) return 0;
  const double ax = x < 0 ? -x : x;
  const double az = z < 0 ? -z : z;
  // The first octant's angle, then unfolded.
  const bool steep = az > ax;
  // The larger part is the divisor, so the ratio stays within 0 to 1 and the index within 0 to
  // 256. An exact diagonal reads entry 256, which the table must therefore have.
  const double ratio = steep ? ax / az : az / ax;
  int32_t a = AtanTable[static_cast<int32_t>(ratio * 256.0)];
  if (steep) a = 512 - a;
  if (x < 0) a = 1024 - a;
  if (z < 0) a = 2048 - a;
  // A slightly negative z can give angle 0 from the table, which the line above turns into 2048;
  // the mask brings that back to 0.
  return a & 2047;
}

}  // namespace

const int32_t (*PuzzleGame::GetTotemTable() const)[6] {
  return kind == kTotemRowA || kind == kTotemArcA ? kTableA : kTableB;
}

MapCoords PuzzleGame::TotemPlace(int32_t k) const {
  if (kind == kTotemRowA || kind == kTotemRowB) return GetCellPos(k, 0);
  // Spreads the six over half a turn of 2048: k = 0 to 5 gives 0, 170, 341, 512, 682 and 853. The
  // second lookup adds 512, so it reaches index 1365.
  const int32_t a = (k * 1024) / 6;
  MapCoords at = position;
  at.x += static_cast<int32_t>(2.0f * scale * static_cast<float>(SineTable[a]));
  at.z += static_cast<int32_t>(2.0f * scale * static_cast<float>(SineTable[a + 512]));
  return at;
}

void PuzzleGame::SetUpTotems() {
  for (int32_t& s : totemStates) s = 0;
  for (int32_t k = 0; k < 6; ++k) {
    const MapCoords at = TotemPlace(k);
    float facing = 0.0f;
    if (kind == kTotemArcA || kind == kTotemArcB) {
      // Turned to face the puzzle's point (minus a quarter turn).
      const int32_t heading = TableAtan2(static_cast<double>(position.z) - at.z, static_cast<double>(position.x) - at.x);
      facing = static_cast<float>(heading) * (6.28318530717958647692f / 2048.0f) - 1.5707964f;
    }
    PuzzleTotem* totem = PuzzleTotem::Create(at, &AbodeInfoTable()[kTotemRecord], facing, 1.0f);
    totems[k] = totem;
    // A totem that could not be made leaves a null slot. Its state still exists, and StepTotems
    // passes over the slot.
    if (totem == nullptr) continue;
    // The count must be set before the level, because SetLevel limits the level to the count in
    // force.
    totem->levelCount = kTotemLevels;
    totem->SetLevel(static_cast<float>(totemStates[k]));
    totem->mapFlags |= kMapFlagFixedInPlace;
    totem->UpdateStatueHeight();
  }
}

// Puts a new totem where a lost one stood. The level is copied from the old object, not from
// totemStates, so a change made just before the loss is still noticed by StepTotems.
void PuzzleGame::ReplaceTotem(int32_t k) {
  PuzzleTotem* old = totems[k];
  if (old == nullptr || PuzzlePieceLive(old)) return;
  MapCoords at = old->homePosition;
  at.height = 0.0f;
  PuzzleTotem* made = PuzzleTotem::Create(at, dynamic_cast<GAbodeInfo*>(old->info), 0.0f, 1.0f);
  totems[k] = made;
  if (made == nullptr) return;
  made->levelCount = old->levelCount;
  made->level = old->level;
  made->mapFlags |= kMapFlagFixedInPlace;
  made->SetScripted(true);
}

void PuzzleGame::StepTotems() {
  int32_t moved = -1;
  for (int32_t k = 0; k < 6; ++k) {
    if (totems[k] != nullptr && !PuzzlePieceLive(totems[k])) ReplaceTotem(k);
    PuzzleTotem* totem = totems[k];
    if (totem == nullptr) continue;
    // A level that differs from the stored state is how a player's change is recognised. The first
    // one found is handled alone; a second totem changed in the same turn is set back to its state
    // below.
    if (totem->level != totemStates[k]) {
      moved = k;
      break;
    }
    if (totem->easeCountdown > 0) totem->UpdateStatueHeight();
  }
  if (moved < 0) return;
  changed = 1;
  const int32_t (*table)[6] = GetTotemTable();
  // Adding 5 keeps the remainder from going negative. From state 3 to level 1, d is 3 and (3 + 3)
  // % 5 is 1; in table A a move of totem 0 then adds 4 * 3 = 12 to totem 1, taking it from 0 to 2.
  const int32_t d = (totems[moved]->level - totemStates[moved]) + 5;
  totemStates[moved] = (totemStates[moved] + d) % 5;
  for (int32_t j = 0; j < 6; ++j)
    if (j != moved) totemStates[j] = (totemStates[j] + d * table[moved][j]) % 5;
  for (int32_t k = 0; k < 6; ++k) {
    PuzzleTotem* totem = totems[k];
    if (totem == nullptr) continue;
    // The old level must be kept before the new one is written, as the easing runs between them.
    // The moved totem already shows its new level, so both are equal and it does not ease.
    totem->previousLevel = totem->level;
    totem->level = totemStates[k];
    if (k != moved) totem->easeCountdown = PuzzleTotem::kEaseTurns;
    totem->UpdateStatueHeight();
  }
  for (int32_t k = 0; k < 6; ++k) {
    if (PuzzlePieceLive(spotVisuals[k])) spotVisuals[k]->Remove(false);
    spotVisuals[k] = nullptr;
    if (totemStates[k] == 4)
      spotVisuals[k] = GParticleContainer::CreateSpotVisual(TotemPlace(k), kMarkKind, kMarkScale, nullptr);
  }
}

// More than a query: on success it swaps the marks for new ones that spotVisuals does not hold, so
// later steps cannot remove them.
bool PuzzleGame::TotemsSolved() {
  for (int32_t s : totemStates)
    if (s != 4) return false;
  for (int32_t k = 0; k < 6; ++k) {
    if (PuzzlePieceLive(spotVisuals[k])) spotVisuals[k]->Remove(false);
    spotVisuals[k] = nullptr;
    GParticleContainer::CreateSpotVisualFor(TotemPlace(k), kMarkKind, kMarkScale, 3, nullptr);
  }
  return true;
}

void PuzzleGame::RestartTotems() {
  for (int32_t k = 0; k < 6; ++k) {
    if (totems[k] != nullptr) FadeAndRemovePiece(totems[k]);
    totems[k] = nullptr;
    if (PuzzlePieceLive(spotVisuals[k])) spotVisuals[k]->Remove(false);
    spotVisuals[k] = nullptr;
  }
  // Must come last, since it overwrites the totem slots without removing what they held.
  SetUpTotems();
}
