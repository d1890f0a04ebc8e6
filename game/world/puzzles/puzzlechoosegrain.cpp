// The choosing puzzle (kind 16): eighteen pieces lie in a ring round a
// centre piece and the player drops one on the centre, which decides it for
// good (piece 8 is the right one). The grain puzzle (kind 17): eight piles
// carry the values 8 to 15 shuffled; a pile dropped on its sibling's home
// merges into the parent value, a wrong merge shuffles all eight again, and
// one pile left is the solution.
#include "game/core/balance/inforecords.h"
#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gdata.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/puzzles/puzzlepieces.h"
#include "twlib/util/twrandom.h"

namespace {

// The centre piece and the choice pieces borrow a plain mobile-object record.
constexpr int32_t kCentreRecord = 0;
constexpr int32_t kChoiceRecord = 0;
constexpr int32_t kRightPiece = 8;
constexpr int32_t kUndecided = 4;
constexpr uint32_t kPieceSeed = 795587;
// The board's divisor for the halved steps.
constexpr double kHalfSteps = 1073741824.0;
constexpr float kTwoPi = 6.28318530717958647692f;

struct Feel {
  int32_t period, magnitude;
};
constexpr Feel kFeels[10] = {{742, 5000}, {65, 9000}, {50, 6000}, {50, 10000}, {13, 5000},
                             {340, 5000}, {17, 8000}, {18, 8000}, {13, 10000}, {20, 5000}};

bool AtHome(const Object* o, const MapCoords& home) { return o->position.x == home.x && o->position.z == home.z; }

}  // namespace

// ---------------------------------------------------------------- the pieces

bool PuzzleMobileObject::Feel(int32_t* period, int32_t* magnitude) const {
  if (index < 0 || index >= 18) return false;
  const ::Feel& f = kFeels[index < 9 ? index : 9];
  *period = f.period;
  *magnitude = f.magnitude;
  return true;
}

void PuzzleMobileObject::Archive(GameArchive& ar) {
  MobileObject::Archive(ar);
  ar.Field(index);
  if (ar.Reading() && ar.Ok() && (index < -1 || index >= 18)) ar.Fail("a choice piece's index is outside 0 to 17");
}

int32_t PuzzleGrain::BitLength(int32_t v) {
  if (v <= 0) return 0;
  int32_t n = 1;
  while (v > 1) {
    v /= 2;
    ++n;
  }
  return n;
}

bool PuzzleGrain::CanMerge(int32_t other) const { return BitLength(other) == BitLength(value) && other / 2 == value / 2; }

void PuzzleGrain::Archive(GameArchive& ar) {
  PileFood::Archive(ar);
  ar.Field(value);
  if (ar.Reading() && ar.Ok() && (value < 0 || value > 15)) ar.Fail("a grain pile's value is outside 0 to 15");
}

// ---------------------------------------------------------------- choosing

MapCoords PuzzleGame::GetChoicePieceHome(int32_t i) const {
  uint32_t seed = static_cast<uint32_t>(i) * kPieceSeed;
  const int32_t j = 2500 - static_cast<int32_t>(TWRandom(5000, &seed));
  const float f = 0.8f + (0.05f - static_cast<float>(TWRandom(6553, &seed)) / 65535.0f);
  const int32_t a = (i * 2048) / 18;
  MapCoords home = position;
  home.x = position.x + static_cast<int32_t>(scale * f * static_cast<float>(SineTable[a]) + static_cast<float>(j));
  home.z = position.z + static_cast<int32_t>(scale * f * static_cast<float>(SineTable[a + 512]) + static_cast<float>(j));
  return home;
}

void PuzzleGame::MakeCentrePiece() {
  if (PuzzlePieceLive(centrePiece)) FadeAndRemovePiece(centrePiece);
  const float turn = static_cast<float>(angle) * (kTwoPi / 2048.0f);
  centrePiece = MobileObject::Create(position, &MobileObjectInfoTable()[kCentreRecord], nullptr, turn, scale);
  if (centrePiece != nullptr) centrePiece->mapFlags |= kMapFlagMarked | kMapFlagFixedInPlace;
}

void PuzzleGame::MakeChoicePiece(int32_t i) {
  uint32_t seed = static_cast<uint32_t>(i) * kPieceSeed;
  const float pieceScale = 0.4f - static_cast<float>(TWRandom(52428, &seed)) / 65535.0f + scale;
  const float pieceAngle = static_cast<float>(TWRandom(205884, &seed)) / 65535.0f;
  if (PuzzlePieceLive(choicePieces[i])) FadeAndRemovePiece(choicePieces[i]);
  const MapCoords home = GetChoicePieceHome(i);
  auto* piece = new (__FILE__, __LINE__)
      PuzzleMobileObject(home, &MobileObjectInfoTable()[kChoiceRecord], pieceAngle, pieceScale);
  choicePieces[i] = piece;
  if (piece == nullptr) return;
  piece->mapFlags &= static_cast<uint16_t>(~kMapFlagFixedInPlace);
  piece->InitDisplay(home);
  piece->index = i;
}

void PuzzleGame::SetUpChoice() {
  stepX /= 2;
  stepZ /= 2;
  choiceResult = kUndecided;
  for (int32_t& v : grainValues) v = 0;
  MakeCentrePiece();
  for (int32_t i = 0; i < 18; ++i) MakeChoicePiece(i);
}

void PuzzleGame::StepChoice() {
  for (int32_t i = 0; i < 18; ++i)
    if (choicePieces[i] != nullptr && !PuzzlePieceLive(choicePieces[i])) MakeChoicePiece(i);
  if (centrePiece != nullptr && (!PuzzlePieceLive(centrePiece) || !AtHome(centrePiece, position))) MakeCentrePiece();
  for (int32_t i = 0; i < 18; ++i) {
    Object* piece = choicePieces[i];
    if (piece == nullptr || piece->IsInHand() != 0) continue;
    const MapCoords home = GetChoicePieceHome(i);
    if (AtHome(piece, home)) continue;
    changed = 1;
    int32_t u = 0, v = 0;
    BoardCoords(piece->position, kHalfSteps, true, &u, &v);
    if (u == 0 && v == 0) {
      // Dropped on the centre: decided for good.
      choiceResult = i == kRightPiece ? 0 : 1;
      FadeAndRemovePiece(piece);
      choicePieces[i] = nullptr;
      continue;
    }
    MakeChoicePiece(i);  // dropped elsewhere: back home
  }
}

bool PuzzleGame::ChoiceSolved() {
  if (choiceResult == kUndecided) return false;
  // The pieces stay in the world; the puzzle lets them go.
  for (auto& piece : choicePieces) piece = nullptr;
  centrePiece = nullptr;
  return true;
}

// ---------------------------------------------------------------- grain

MapCoords PuzzleGame::GetGrainHome(int32_t i) const { return GetCellPos(2 * (i % 4), 2 * (i / 4)); }

void PuzzleGame::MakeGrainPile(int32_t i) {
  // A pile made again keeps the value it had (its slot follows every merge).
  if (auto* old = dynamic_cast<PuzzleGrain*>(grainPiles[i])) grainValues[i] = old->value;
  if (PuzzlePieceLive(grainPiles[i])) FadeAndRemovePiece(grainPiles[i]);
  grainPiles[i] = nullptr;
  if (i >= 8) return;
  const MapCoords home = GetGrainHome(i);
  GPotInfo* record = potinfo::Record(kPotFoodPile);
  if (record == nullptr) return;
  auto* pile = new (__FILE__, __LINE__) PuzzleGrain(home, record, 0.0f, 1.0f);
  if (pile == nullptr) return;
  pile->resourceKind = 0;
  pile->InitDisplay(home);
  pile->Pot::AddAmount(0, 10.0f, false);
  pile->UpdateSize();
  pile->value = grainValues[i];
  grainPiles[i] = pile;
}

void PuzzleGame::SetUpGrain() {
  for (int32_t i = 0; i < 8; ++i) grainValues[i] = 8 + i;
  for (int32_t i = 0; i < 7; ++i) {
    const int32_t k = i + static_cast<int32_t>(GameRand(static_cast<uint32_t>(8 - i), __FILE__, __LINE__));
    const int32_t t = grainValues[i];
    grainValues[i] = grainValues[k];
    grainValues[k] = t;
  }
  for (int32_t i = 0; i < 8; ++i) {
    // A new shuffle: no pile keeps an old value.
    if (PuzzlePieceLive(grainPiles[i])) FadeAndRemovePiece(grainPiles[i]);
    grainPiles[i] = nullptr;
    MakeGrainPile(i);
  }
}

void PuzzleGame::StepGrain() {
  for (int32_t i = 0; i < 8; ++i)
    if (grainPiles[i] != nullptr && !PuzzlePieceLive(grainPiles[i])) MakeGrainPile(i);
  for (int32_t i = 0; i < 8; ++i) {
    auto* pile = dynamic_cast<PuzzleGrain*>(grainPiles[i]);
    if (pile == nullptr || pile->IsInHand() != 0 || AtHome(pile, GetGrainHome(i))) continue;
    changed = 1;
    int32_t u = 0, v = 0;
    BoardCoords(pile->position, kHalfSteps, true, &u, &v);
    int32_t onto = -1;
    for (int32_t j = 0; j < 8 && onto < 0; ++j) {
      if (j == i || grainPiles[j] == nullptr) continue;
      const MapCoords home = GetGrainHome(j);
      int32_t hu = 0, hv = 0;
      BoardCoords(home, kHalfSteps, true, &hu, &hv);
      if (hu == u && hv == v) onto = j;
    }
    if (onto >= 0) {
      auto* target = dynamic_cast<PuzzleGrain*>(grainPiles[onto]);
      if (target != nullptr && target->CanMerge(pile->value)) {
        FadeAndRemovePiece(pile);
        grainPiles[i] = nullptr;
        grainValues[i] = 0;
        target->value /= 2;
        grainValues[onto] = target->value;
        continue;
      }
      SetUpGrain();  // not siblings: all eight shuffled and made anew
      return;
    }
    MakeGrainPile(i);  // dropped anywhere else: back home with its value
  }
}

bool PuzzleGame::GrainSolved() {
  int32_t left = 0;
  for (int32_t i = 0; i < 8; ++i) left += grainPiles[i] != nullptr ? 1 : 0;
  if (left != 1) return false;
  for (auto& pile : grainPiles) pile = nullptr;  // the last pile stays in the world
  return true;
}
